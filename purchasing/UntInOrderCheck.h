#pragma once

#include "widgets/OrderCheck.h"

// "采购计划审核": approves or rejects one printed purchase plan, the order
// approval form of kind 0 (header of the purchase plan form, its line layout).
class TFrmInOrderCheck : public TFrmOrderCheck
{
    Q_OBJECT
public:
    explicit TFrmInOrderCheck(QWidget* parent = nullptr);
};

// Creates the approval form showing a plan (0: none), not yet shown.
TFrmInOrderCheck* CreatePurchasePlanCheck(int key);
// The entry routine of the pending plan list's "进入审核": shows the plan on
// the approval form modally and returns when it has closed (the mode is not
// read).
void ShowPurchasePlanCheck(int key, int mode, int modal);
