#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "采购计划明细": a purchase plan's line dialog, the sales order line dialog
// with the goods' latest purchase price as a new line's price.
class TFrmOrderInDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmOrderInDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                      QWidget* parent = nullptr);

    static LineEntryConfig config();
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a
// purchase plan into that store; modal.
void EditPurchasePlanLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
