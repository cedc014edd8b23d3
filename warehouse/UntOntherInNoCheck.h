#pragma once

#include "widgets/PendingCheckList.h"

// "其他入库未审核": other receipts waiting for approval.  No stock test; the
// approval posts to the supplier as the receipt form's does.
PendingListConfig OtherReceiptPendingConfig();

class TFrmOntherInNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmOntherInNoCheck(QWidget* parent = nullptr);
};
