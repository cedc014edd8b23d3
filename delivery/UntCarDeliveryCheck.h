#pragma once

#include "warehouse/DocumentWorkList.h"

// "配送审批": the printed documents that ask for delivery or pick-up and
// await the delivery approval (a transfer by its receiving row); with
// parameter 35 = 0 nothing, with 2 only those whose delivery was cancelled.
// "配送批准" approves the marked documents.
class TFrmCarDeliveryCheck : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmCarDeliveryCheck(QWidget* parent = nullptr);

public slots:
    void ApproveClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
