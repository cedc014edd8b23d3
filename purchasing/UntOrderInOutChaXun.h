#pragma once

#include "widgets/OrderQuery.h"

// "采购计划查询": the lines of the purchase plans with what has arrived, and
// the purchase plan picker.
class TFrmOrderInOutChaXun : public TFrmOrderQuery
{
    Q_OBJECT
public:
    explicit TFrmOrderInOutChaXun(QWidget* parent = nullptr);
};

// The picker: mode 1 printed plans not approved, mode 2 printed approved
// ones; the number taken, empty when the user closed without taking one.
QString PickPurchasePlan(int mode);
