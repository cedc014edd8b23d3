#pragma once

#include "core/DataScope.h"
#include "core/FilterBuilder.h"
#include "widgets/QueryFilterPanel.h"

#include <QList>
#include <QString>
#include <functional>

// The statements of the journal lists (masterdata/PaymentQuery.h and the
// lists built on it): their rows, conditions and the kinds' names.

// Which rows of the cash and bank journal a list reads and what it names.
struct JournalListScope
{
    QList<int> kinds;                               // SyType; empty: every kind
    PartnerKinds partners = PartnerKinds::Suppliers;  // the partner scope
    bool typeNames = false;                         // adds SFname (收款/付款) and TypeName
    bool receipts = true;                           // SyInout 0 listed (the 收款 box)
    bool payments = true;                           // SyInout 1 listed (the 付款 box)
};

// The name of a row's kind by SyType and direction ("采购付款", "账务转出"
// …; NULL for a kind without a name), over the journal's alias: as the
// kind's owner names it in JournalKindName (fn_JournalKindName).
QString JournalTypeNameSql(const QString& alias);

// The conditions every journal list starts with: its kinds, the
// department scope, with `RightOwnOnly` the rows the operator entered or
// paid, the partner scope, the directions; then `panel` appends the filter
// panel's fragments.  Over alias a.
FilterBuilder JournalListConditions(const JournalListScope& scope, const std::function<void(FilterBuilder&)>& panel);

// The journal rows with the names of persons, department, partner and
// accounts (and with `typeNames` the direction and kind names), newest
// first.
SqlCondition JournalListStatement(const JournalListScope& scope, const std::function<void(FilterBuilder&)>& panel);
// The payments of one kind in the supplier scope.
SqlCondition PaymentQueryStatement(int syType, const std::function<void(FilterBuilder&)>& panel);

// The "单据类型" box of the journal lists: the entries the kinds' owners
// declare in JournalKindChoice, in their order (empty when none is there or
// the read failed).
FilterControl JournalKindFilter();
// An account filter by the account's name: the cash part (`bank` false) or
// any of the three bank parts.
FilterControl JournalAccountNameFilter(const QString& name, const QString& caption, bool bank);
