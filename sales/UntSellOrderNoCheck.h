#pragma once

#include "widgets/OrderPendingList.h"

// "销售订单未审核": sales orders waiting for approval, one row per order;
// "进入审核" opens the sales order approval form on the row.
class TFrmSellOrderNoCheck : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellOrderNoCheck(QWidget* parent = nullptr);
};
