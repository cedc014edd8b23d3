#pragma once

#include "warehouse/StockDocument.h"
#include "widgets/PendingCheckList.h"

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

// "其他出库未审核": other issues printed and waiting for approval.
PendingListConfig OtherIssuePendingConfig();

class TFrmOntherOutNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmOntherOutNoCheck(QWidget* parent = nullptr);
};
