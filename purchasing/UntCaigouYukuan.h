#pragma once

#include "widgets/PendingCheckList.h"

// The statement of the unpaid purchases, without a window: purchase
// receipts, returns and price changes without a fully-paid date whose amount
// differs from the paid amount, one row per document (`WKmoneys` unpaid).
PendingListQuery PurchaseBalanceQuery();

// "未付款处理" (`agreedOnly` false) or "约定付款" (true): the purchasing twin
// of the outstanding sales balances; it states only what differs.
PendingListConfig PurchaseBalanceConfig(bool agreedOnly);

class TFrmCaigouYukuan : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmCaigouYukuan(QWidget* parent = nullptr);
};

class TFrmCaigouYuYue : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmCaigouYuYue(QWidget* parent = nullptr);
};
