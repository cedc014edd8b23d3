#pragma once

#include "warehouse/StockDocument.h"
#include "widgets/PendingCheckList.h"

// What the pending lists of stock documents share, in warehouse and in the
// subsystems whose documents move stock.

// What a document step's outcome reports to the pending list.
PendingApproval PendingApprovalOf(const StepOutcome& step);

// Approval in place of a pending list through the stock document service,
// with the operator's parameters 27, 28 and 30.
std::function<PendingApproval(const ShownRecord& doc)> StockDocApprover(TStockDocType kind);

// The filters the stock pending lists share, in the order they show: the two
// date ranges under `label` (each on the document or the print date), the goods (number, name, model,
// catalog), the approval and print states (defaults 未审核, 已打印) and the
// document's persons (责任人, 制单员, 打印员).
QList<FilterControl> PendingDateRanges(const QString& label);
QList<FilterControl> PendingGoodsFilters();
QList<FilterControl> PendingStateFilters();
