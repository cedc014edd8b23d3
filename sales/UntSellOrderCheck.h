#pragma once

#include "widgets/OrderCheck.h"

// "销售订单审核": approves or rejects one printed sales order, the order
// approval form of kind 1 (header of the sales order form, its line layout).
class TFrmSellOrderCheck : public TFrmOrderCheck
{
    Q_OBJECT
public:
    explicit TFrmSellOrderCheck(QWidget* parent = nullptr);
};

// Creates the approval form showing an order (0: none), not yet shown.
TFrmSellOrderCheck* CreateSalesOrderCheck(int key);
// The entry routine of the pending order list's "进入审核": shows the order
// on the approval form modally and returns when it has closed (the mode is
// not read).
void ShowSalesOrderCheck(int key, int mode, int modal);
