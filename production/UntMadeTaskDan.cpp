/*
 * Ties the shared order entry form and the shared material line editor to production orders: the
 * constructor fixes the order kind, grid layout key and pages, and the free functions open either
 * one modally or create the form unshown.
 */
#include "production/UntMadeTaskDan.h"

#include "core/DocumentLines.h"
#include "production/MaterialLine.h"
#include "widgets/ModuleForm.h"

TFrmMadeTaskDan::TFrmMadeTaskDan(QWidget* parent)
    : TFrmMadeOrderEntry(moProductionOrder, QStringLiteral("DBGrid1_MadeTaskDanKd"), OrderEntryPickers(),
                         AllOrderPages(), parent)
{
    setObjectName(QStringLiteral("FrmMadeTaskDan"));
}

TFrmMadeTaskDan* CreateProductionOrderEntry(int key, int editOnOpen)
{
    return TFrmMadeOrderEntry::create<TFrmMadeTaskDan>(key, editOnOpen);
}

void ShowProductionOrder(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateProductionOrderEntry(key, editOnOpen), nullptr);
}

// Fixes only the line kind; the other arguments pass through unchanged.
void EditOrderMaterialLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    EditMaterialLine(MaterialLineOf::Order, goodsCode, storeId, goodsState, lines);
}
