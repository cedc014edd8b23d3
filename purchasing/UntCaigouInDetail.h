#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "采购入库明细": the purchase receipt's line dialog, priced from the goods'
// purchase price, with the receipt store's stock only (no open quantity).
class TFrmCaigouInDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmCaigouInDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                       QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();

protected:
    TFrmCaigouInDetail(const LineEntryConfig& config, int goodsCode, int storeId, const QString& goodsState,
                       DocumentLines& lines, QWidget* parent);
};

// "采购退货明细": the purchase return's line dialog, the receipt's with the
// quantity returned typed positive and stored negated.
class TFrmCaigouOutDetail : public TFrmCaigouInDetail
{
    Q_OBJECT
public:
    TFrmCaigouOutDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                        QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();
};

// Adds lines (goodsCode 0) or edits the current line of `lines`; modal.
void EditPurchaseReceiptLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
// Adds lines (goodsCode 0) or edits the current line of `lines` of a
// purchase return; modal.
void EditPurchaseReturnLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
