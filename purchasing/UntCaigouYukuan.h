#pragma once

#include "widgets/PendingCheckList.h"

// The statement of the unpaid purchases, without a window: purchase
// receipts, returns and price changes without a fully-paid date whose amount
// differs from the paid amount, one row per document (`WKmoneys` unpaid).
PendingListQuery PurchaseBalanceQuery();

// A filter of the sales lists made its purchase twin: the supplier for the
// store partner, the 联系人/拉货/计划单号/采购单号 texts, the payment state
// ("付款状态": 未付款, 已付部分) for the customer code, the purchase kinds
// (采购入库单, 采购退货单, 采购调价单).  Other filters stay as they are.
void MakePurchaseTwinFilter(FilterControl& f);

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
