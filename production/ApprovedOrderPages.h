#pragma once

#include "widgets/GridLayout.h"

#include <QList>
#include <QString>

// The statements behind the pages of an approved order's view, each one
// query with its names by join (never a query per row), bound by :key.
namespace ApprovedOrderPages {

// The order's material lines with who prepared, issued, used and returned
// them and the remaining quantity 剩余数量 (`YuAmount`) by the material
// control parameter (1: issued, else issued, prepared or ordered).
QString linesSql(int materialControl);

// The steps of a category (:node) with this order's progress (:key) and
// `WcMixOf` = `SetMixOf` × 0.01 × `SetIDMixOf`.  The order is a condition of
// the join: a step other orders have progressed on, but not this one, is
// still listed.
extern const QString StepsSql;

// The order's system entries (SFlag 0), newest first.
extern const QString OrderLogSql;

// The order's dispatched work rows with the period's name (dictionary 24)
// and the worker's and the enterer's names, by date, period and worker.
extern const QString DispatchSql;

// The quality checks (:kind 1) or safety inspections (:kind 0) citing the
// order's number (:number), newest first, with the department's, the
// handler's and the inspection type's (dictionary 33) names.
extern const QString InspectionsSql;

// The order's material movements of one kind (:flag: 0 prepared, 1 issued,
// 2 used, 3 returned) with the goods and the name of who entered them.
extern const QString MovementsSql;

// One row per line of the order's stock documents (:number), newest first:
// material receipts (18), issues (19) and finished goods receipts (20)
// only, so a document of another kind citing the same number never shows.
// The cost amount `CBMoneyes` is given on the out side only.
extern const QString StockRecordsSql;

// The grid columns of `linesSql` (the progress of every material line) and
// of `StockRecordsSql`, for the order's view and the order query alike.
QList<GridColumn> materialColumns();
QList<GridColumn> stockRecordColumns();
// The cost columns of `StockRecordsSql`, withheld without the cost right.
extern const QStringList StockCostFields;

}  // namespace ApprovedOrderPages
