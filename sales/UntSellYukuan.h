#pragma once

#include "widgets/PendingCheckList.h"

// The statement of the outstanding sales balances, without a window (the
// form and the benchmark read the same one): sales documents and returns
// without a fully-received date whose amount differs from the received
// amount, one row per document, with the outstanding amount `WKmoneys`.
// Split pieces (bit 64) are left out; their sources and followed-up
// documents stay listed.
PendingListQuery SalesBalanceQuery();

// "余款处理" (`agreedOnly` false) or "约定收款" (true: the documents whose
// agreed receipt date is due within parameter 14's days, queried when shown).
PendingListConfig SalesBalanceConfig(bool agreedOnly);

class TFrmSellYukuan : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellYukuan(QWidget* parent = nullptr);
};

class TFrmSellYuYue : public TFrmPendingCheckList
{
    Q_OBJECT
public:
    explicit TFrmSellYuYue(QWidget* parent = nullptr);
};
