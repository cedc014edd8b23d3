#pragma once

#include "masterdata/PaymentQuery.h"

// The statement of the outsourcing payments (journal rows of kind 13).
SqlCondition OutsourcingPaymentStatement(const std::function<void(FilterBuilder&)>& panel);

// "委托付款查询": the payment query of the outsourcing payments; the marks,
// sums and batches are the payment query's.
class TFrmMadeEntrustCX : public TFrmPaymentQuery
{
    Q_OBJECT
public:
    explicit TFrmMadeEntrustCX(QWidget* parent = nullptr);
};
