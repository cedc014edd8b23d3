#pragma once

#include "widgets/OrderPendingList.h"

// "采购计划未审核": purchase plans waiting for approval, one row per plan,
// filled as the form is shown; "进入审核" opens the plan approval form on
// the row.
class TFrmOrderInNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmOrderInNoCheck(QWidget* parent = nullptr);

    static PendingListConfig config();
};
