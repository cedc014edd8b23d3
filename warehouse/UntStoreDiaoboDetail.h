#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "调拨单明细": the transfer's line dialog, a two-sided line: out and in
// states, out and in prices (both from the latest purchase price), the out
// store's stock and open quantity and the in store's stock.
class TFrmStoreDiaoboDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmStoreDiaoboDetail(int goodsCode, int outStoreId, int inStoreId, const QString& outState,
                          const QString& inState, DocumentLines& lines, QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();

protected:
    // Out state, quantity, out price, in state, in price, then the two
    // prices as typed compared.
    bool checkLine() override;
};

// Adds lines (goodsCode 0) or edits the current line of `lines`; modal.
void EditTransferLine(int goodsCode, int outStoreId, int inStoreId, const QString& outState, const QString& inState,
                      DocumentLines& lines);
