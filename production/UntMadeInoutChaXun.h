#pragma once

#include "widgets/MovementQuery.h"

// The kinds production's stock documents are of (material return, material
// issue, production receipt), as a condition over `StoreGoodsInOut a`.
QString ProductionMovementKinds();

// "生产出入库查询": the goods lines of production's stock documents
// (material returns, material issues, production receipts): a movement
// query over the stock documents with production's rights and panel and
// without "修改".
class TFrmMadeInoutChaXun : public TFrmMovementQuery
{
    Q_OBJECT
public:
    explicit TFrmMadeInoutChaXun(QWidget* parent = nullptr);
};
