#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "调价单明细": a line of the stock price adjustment.  "原单价" is the store's
// average cost (read-only), "新单价" is typed; the quantity starts as the
// whole current stock of the chosen state.
class TFrmStoreTiaojiaDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmStoreTiaojiaDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                           QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();

protected:
    void figuresShown() override;
};

// Adds lines (goodsCode 0) or edits the current line of `lines`; modal.
void EditPriceAdjustLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
