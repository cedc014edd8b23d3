#pragma once

#include "warehouse/StockDocument.h"
#include "widgets/PendingCheckList.h"

// Approval in place of a pending list through the stock document service,
// with the operator's parameters 27, 28 and 30.
std::function<PendingApproval(int key)> StockDocApprover(TStockDocType kind);

// "其他出库未审核": other issues printed and waiting for approval.
PendingListConfig OtherIssuePendingConfig();

class TFrmOntherOutNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmOntherOutNoCheck(QWidget* parent = nullptr);
};
