#pragma once

#include "core/DataScope.h"
#include "core/SqlFilters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The fragments of the usual state combos of the document lists, by item
// position after the empty first item.
QStringList ApprovalStateFragments();   // "未审核", "已审核"
QStringList PrintStateFragments();      // "未打印", "已打印"

// The WHERE text of a list, query or report, built from the fragments of its
// filter panel.  Every fragment begins with " and ", holds only the
// program's text with "?" placeholders, and is kept in the order the member
// appends it; typed values travel only as bound values.  A fragment whose
// control has no value adds nothing.
//
// Columns are named with the member's aliases ("a.StoreID", "c.SelfCode").
class FilterBuilder
{
public:
    // Starts with the member's kind condition (" and a.InOutType = 1 "), or nothing.
    explicit FilterBuilder(const QString& kindCondition = {});

    // A fragment of the program's own text with its values.
    FilterBuilder& add(const QString& sql, const QVariantList& values = {});

    // " and column >= from and column < to + 1 day": the whole last day is in
    // the range, and an end before the start selects nothing.
    FilterBuilder& dateRange(const QString& column, const QDate& from, const QDate& to);
    // Due within `days` of today, overdue ones included: " and column <
    // current_date + days + 1" (the same days as "column::date - current_date
    // <= days", but an index on the column serves it); no date, not due.
    FilterBuilder& dueWithin(const QString& column, int days);
    // " and column = id" for a selected item (id > 0).
    FilterBuilder& id(const QString& column, int id);
    // A contains-search of typed text (the shared helper: ', \, %, _ match
    // themselves); blank text, also one of control characters only, adds
    // nothing.
    FilterBuilder& contains(const QString& column, const QString& text);
    // " and column = text" for typed text (TypedText) that is not blank (a
    // code, the goods state).
    FilterBuilder& equals(const QString& column, const QString& text);
    // The catalog node and every node below it; node 0 adds nothing.
    FilterBuilder& catalogNode(const QString& column, int node);
    // A state combo: item position 1..n picks fragments[position - 1]; 0 (the
    // empty first item) and positions without a fragment add nothing.
    FilterBuilder& choice(int position, const QStringList& fragments);
    // " and column = kinds[position - 1]" (the member's position-to-kind map).
    FilterBuilder& kindOf(const QString& column, int position, const QList<int>& kinds);
    // " and column = code" for a chosen person.
    FilterBuilder& person(const QString& column, const QString& code);
    // The salesman of a document: " and (a.SellMan = code or a.SellMan2 = code)".
    FilterBuilder& salesman(const QString& alias, const QString& code);

    // The operator's scope (core/DataScope.h); rows whose department, store or
    // partner is null stay listed.
    FilterBuilder& departScope(const QString& alias);
    FilterBuilder& storeScope(const QString& alias);
    FilterBuilder& partnerScope(PartnerKinds kinds, const QString& alias);
    FilterBuilder& goodsScope(const QString& alias);
    // " and column = operator" when the operator holds the own-documents right.
    FilterBuilder& ownDocuments(const QString& column);

    // The conditions so far.
    SqlCondition conditions() const;
    bool isEmpty() const { return m_parts.isEmpty(); }

    // Appended: the design text (ending inside its WHERE clause) + the
    // conditions + the member's ORDER BY.
    SqlCondition appended(const QString& designText, const QString& orderBy = {}) const;
    // Placeholder: the design text holds "%s" where the conditions go and
    // "@GoodsState" wherever it uses the chosen goods state; the state is one
    // value, bound at each of its places.
    SqlCondition placeholder(const QString& designText, const QString& goodsState) const;
    // Statement lines: the base SELECT, each fragment on a line of its own,
    // the ORDER BY as the last line.
    SqlCondition statementLines(const QString& baseSelect, const QString& orderBy = {}) const;
    // A statement enclosed as the subquery aa of an outer SELECT
    // ("select … from (" inner ") aa where 1 = 1 "), followed by the outer
    // conditions and the outer ORDER BY.
    static SqlCondition wrapped(const QString& outerSelect, const SqlCondition& inner, const FilterBuilder& outer,
                                const QString& orderBy = {});

private:
    QList<SqlCondition> m_parts;
};
