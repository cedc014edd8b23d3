#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "其他出库明细": the other issue's line dialog, priced from the list price.
class TFrmStoreOutDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmStoreOutDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                       QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();
};

// Adds lines (goodsCode 0) or edits the current line of `lines` in the
// document's store; modal.
void EditOtherIssueLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
