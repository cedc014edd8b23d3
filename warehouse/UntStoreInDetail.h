#pragma once

#include "warehouse/OtherReceiptLines.h"
#include "widgets/LineEntry.h"

class DocumentLines;

// "其他入库明细": the other receipt's line dialog, priced from the latest
// purchase price, with the store's stock only (no open quantity).
class TFrmStoreInDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmStoreInDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                      QWidget* parent = nullptr);
};

// Adds lines (goodsCode 0) or edits the current line of `lines`; modal.
void EditOtherReceiptLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
