#pragma once

#include "warehouse/TradeLists.h"
#include "widgets/PendingCheckList.h"

// The purchase kinds with their names in a list, "需拉货" and the suppliers.
TradeListSide PurchaseListSide();

// The purchase words of the lists' columns.
TradeListWords PurchaseListWords();

// The statement of the unpaid purchases, without a window: purchase
// receipts, returns and price changes without a fully-paid date whose amount
// differs from the paid amount, one row per document (`WKmoneys` unpaid).
PendingListQuery PurchaseBalanceQuery();

// What the purchase lists' panels share: the supplier, the 联系人/拉货/
// 计划单号/采购单号 texts, the payment state ("付款状态": 未付款, 已付部分)
// last, "拉货情况", the purchase kinds (采购入库单, 采购退货单, 采购调价单) and
// the persons (责任人, 审核人 when `approver`, 制单员, 打印员).
TradeFilterParts PurchaseFilterParts(bool approver);

// "未付款处理" (`agreedOnly` false) or "约定付款" (true: the documents whose
// agreed payment date is due within parameter 14's days, queried when shown).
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
