#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "组装拆分商品明细": the assembly's line dialog for both its grids, as the
// other receipt's (latest purchase price, the store's stock only), except
// that a passed state not listed stays unselected.
class TFrmStoreZuCaiDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmStoreZuCaiDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                         QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();
};

// Adds lines (goodsCode 0) or edits the current line of `lines` with the
// store of the grid it is opened from; modal.
void EditAssemblyLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
