#pragma once

#include "widgets/OrderEntry.h"

class DocumentLines;

// "销售订单明细": a sales order's line dialog.  A new goods item starts at
// its catalogue sales price; the stock shown is the plain balance of the
// order's store; no discount, cost or commission; negative quantities pass.
class TFrmSellOrderDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmSellOrderDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                        QWidget* parent = nullptr);
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a sales
// order of that store; modal.
void EditSalesOrderLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
