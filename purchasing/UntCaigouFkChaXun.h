#pragma once

#include "masterdata/PaymentQuery.h"

// The statement of the purchase payments (journal rows of kind 11).
SqlCondition PurchasePaymentStatement(const std::function<void(FilterBuilder&)>& panel);

// "采购付款查询": the payment query of the purchase payments.
class TFrmCaigouFkChaXun : public TFrmPaymentQuery
{
    Q_OBJECT
public:
    explicit TFrmCaigouFkChaXun(QWidget* parent = nullptr);
};
