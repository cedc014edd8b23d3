#pragma once

#include "warehouse/UntGoodsCodeInoutChaXun.h"

// "生产出入库查询": the goods lines of production's stock documents
// (material returns, material issues, production receipts), the movement
// query's twin with production's rights and panel and without "修改".
class TFrmMadeInoutChaXun : public TFrmGoodsCodeInoutChaXun
{
    Q_OBJECT
public:
    explicit TFrmMadeInoutChaXun(QWidget* parent = nullptr);
};
