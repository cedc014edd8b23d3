#pragma once

#include "widgets/MovementQuery.h"

// "出入查询": the goods lines of the stock documents of every kind with
// their headers, a movement query over the stock documents
// (BindStockMovements).  The twin "材料出入查询" (TFrmGoodsCodeClChaXun)
// lists receipts and issues only.
class TFrmGoodsCodeInoutChaXun : public TFrmMovementQuery
{
    Q_OBJECT
public:
    explicit TFrmGoodsCodeInoutChaXun(QWidget* parent = nullptr);

protected:
    TFrmGoodsCodeInoutChaXun(MovementQuerySpec spec, QWidget* parent);
};

// "材料出入查询".
class TFrmGoodsCodeClChaXun : public TFrmGoodsCodeInoutChaXun
{
    Q_OBJECT
public:
    explicit TFrmGoodsCodeClChaXun(QWidget* parent = nullptr);
};
