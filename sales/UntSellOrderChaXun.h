#pragma once

#include "widgets/OrderQuery.h"

// "销售订单查询": the lines of the sales orders, and the sales order picker.
class TFrmSellOrderChaXun : public TFrmOrderQuery
{
    Q_OBJECT
public:
    explicit TFrmSellOrderChaXun(QWidget* parent = nullptr);
};

// The picker: mode 1 printed orders not approved, mode 2 printed approved
// ones; the number taken, empty when the user closed without taking one.
QString PickSalesOrder(int mode);
