#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;

// Whose material (辅料) line the dialog edits.
enum class MaterialLineOf { Plan, Order };

// A production plan's ("生产计划明细") or a production order's ("生产辅料明细")
// material line: the order family's line dialog of a production plan. A new
// material starts at its purchase price; the stock shown is the plain
// balance of the store; negative quantities pass. An order's line keeps
// three places on quantity and price and its lines in `MadeInfo_Stuff`.
class TFrmMaterialLine : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmMaterialLine(MaterialLineOf of, int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                     QWidget* parent = nullptr);

    static LineEntryConfig config(MaterialLineOf of);
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a
// production plan or order of that store; modal.
void EditMaterialLine(MaterialLineOf of, int goodsCode, int storeId, const QString& goodsState,
                      DocumentLines& lines);
