#pragma once

#include "core/FilterBuilder.h"
#include "core/SqlFilters.h"

#include <QString>
#include <optional>

// The statements of the sales reports, without a window (the report forms
// and the benchmark read the same ones).

// The report types of the commission statistics, in the box's order.
enum class CommissionReport { Summary, ByGoods, Detail };

// The commissions stored on the sales lines per salesperson (汇总表), per
// salesperson and goods (商品汇总表) or per salesperson, goods and document
// (明细表), ranked by commission (`mc`).  Each line gives its first
// salesperson a count of 1 and the whole quantity and amount, or 0.5 and
// the halves when a second salesperson is named (a blank one is none), with
// the commission `Amount` × `TcMoney`; the second salesperson the other
// halves with `Amount` × `TcMoney2`.  Split pieces are left out.  Without a
// window: the benchmark reads the same statement.
SqlCondition SalesCommissionStatement(CommissionReport report, const FilterBuilder& filters);
// Whether a grouping column of the rows shows in a report type; none for
// the other columns.
std::optional<bool> CommissionKeyShown(CommissionReport report, const QString& column);

// One row per sales target (`SellTypeSet` class 3) with its salesperson and
// department, and what the person sold within the target's days: sales
// documents and returns naming the person as first or second salesperson,
// dated from the begin date up to the end of the end date (split pieces
// out).  A document with two different salespersons gives each half of its
// line quantities (`SellNumber`) and of its amount (`SellMoney`); the rates
// are NULL for a target of NULL or 0; a person no longer in the list keeps
// his targets by his stored code.  Without a window: the benchmark reads
// the same statement.
SqlCondition SalesTargetStatement(const FilterBuilder& filters);

// The detail view's statement text: every sales line, newest document
// first, with its cost (0 without a cost price), margin and the line's rate.
QString SalesMarginDetailDesign();
