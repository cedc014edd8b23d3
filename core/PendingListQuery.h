#pragma once

#include "core/FilterBuilder.h"

#include <functional>
#include <optional>

// The statement of a pending-check list (documents of one kind not yet
// approved): the base text kept by the form, the kind condition, the filter
// panel's fragments, the scope and the own-documents fragment, the order.
// Without a window, so that a benchmark reads the same statement.
struct PendingListQuery
{
    QString baseText;                          // ends inside its WHERE clause
    QString kindCondition;                     // " and InOutType = 1 "
    std::optional<PartnerKinds> partnerScope;  // none: the list has no partners
    bool goodsScope = false;                   // the goods (alias c) in the operator's goods scope
    QString orderBy = QStringLiteral(" ORDER BY a.InOutDate DESC ");
    QString ownColumn = QStringLiteral("a.ZDMan");  // who entered a document (104060)

    SqlCondition statement(const std::function<void(FilterBuilder&)>& panel) const;
};

// The header text every member of stock documents shares: DISTINCT
// headers over headers, lines and goods, not approved.  Without the amount,
// the list has no document-amount column; `moreColumns` ("a.SonghuoDate,
// a.OldInOutNo") are header columns a member lists besides.
QString PendingStockHeaderText(bool withAmount = true, const QString& moreColumns = {});

// The lines of one stock document (one "?": its key) with the goods and the
// amount `Moneys`, in their order.
QString PendingStockLinesText();

// The due condition of agreed receipts and payments: an agreed date
// (`a.NextSkDate`) no more than `daysAhead` days after today, overdue ones
// included.
void AddAgreedDateDue(FilterBuilder& filters, int daysAhead);
