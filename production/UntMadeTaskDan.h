#pragma once

#include "production/MadeOrderEntry.h"
#include "widgets/LineEntry.h"

class DocumentLines;

// "生产单": one product to be made in a quantity at a price, for a store and
// a shop, from an approved production plan or not, with the materials (辅料)
// that go into it.  The production member of the order entry family.
class TFrmMadeTaskDan : public TFrmMadeOrderEntry
{
    Q_OBJECT
public:
    explicit TFrmMadeTaskDan(QWidget* parent = nullptr);
};

// Creates the order form with the states of its entry routine (order key,
// edit-on-open flag: 0 views the order, any other changes it at once), not
// yet shown.
TFrmMadeTaskDan* CreateProductionOrderEntry(int key, int editOnOpen);
// The entry routine of the order lists: shows the order modally and returns
// when the form has closed; the work area's tabs are never touched.
void ShowProductionOrder(int key, int editOnOpen, int modal);

// Adds lines (goodsCode 0) or edits the current line of `lines` of a
// production order of that store; modal.
void EditOrderMaterialLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines);
