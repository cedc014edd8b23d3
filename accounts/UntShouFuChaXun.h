#pragma once

#include "masterdata/PaymentQuery.h"

// "账务明细对账": every receipt and payment of the journal, with its
// direction and kind names, the 收款/付款 boxes and 单据类型; batch print
// (receipt or payment voucher by direction), reconcile and undo from the
// "打印对账" menu.
class TFrmShouFuChaXun : public TFrmPaymentQuery
{
    Q_OBJECT
public:
    explicit TFrmShouFuChaXun(QWidget* parent = nullptr);
    static PaymentQuerySpec spec();
};

// "销售收款查询": the sales receipts (kind 12) in the store scope, batch
// print of the sales receipt voucher from the "批量" menu.
class TFrmShouyinChaXun : public TFrmPaymentQuery
{
    Q_OBJECT
public:
    explicit TFrmShouyinChaXun(QWidget* parent = nullptr);
    static PaymentQuerySpec spec();
};
