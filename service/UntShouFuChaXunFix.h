#pragma once

#include "masterdata/PaymentQuery.h"

// "服务收付款查询": the service money of the journal, customer receipts of
// service orders (kind 20) and payments to subcontractors (kind 21), with
// 分包单位 by the name the payment stores; batch print (each kind its own
// voucher), reconcile and undo from the "打印对账" menu.
class TFrmShouFuChaXunFix : public TFrmPaymentQuery
{
    Q_OBJECT
public:
    explicit TFrmShouFuChaXunFix(QWidget* parent = nullptr);
    static PaymentQuerySpec spec();
};
