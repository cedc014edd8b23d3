#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// "生产计划明细": a production plan's material (辅料) line.  A new material
// starts at its purchase price; the stock shown is the plain balance of the
// plan's store; negative quantities pass.
class TFrmMadePlaneDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmMadePlaneDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                        QWidget* parent = nullptr);

    // The line dialog's config: the order family's of a production plan,
    // under its own caption.
    static LineEntryConfig config();
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a
// production plan of that store; modal.
void EditProductionPlanLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
