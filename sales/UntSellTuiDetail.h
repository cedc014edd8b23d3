#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "销售退货明细": the sales return's line dialog, the sales line dialog
// without store partner or customer: a found goods item is priced at its
// list price; the quantity returned is typed positive and stored negated.
class TFrmSellTuiDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmSellTuiDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                      QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a sales
// return of that store; modal.
void ShowSalesReturnLineDialog(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
