#include "production/UntMadePlane.h"

#include "core/DocumentLine.h"
#include "masterdata/OrderPickers.h"
#include "production/MaterialLine.h"
#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"

TFrmMadePlane::TFrmMadePlane(QWidget* parent)
    : TFrmOrderEntry(odProductionPlan, QStringLiteral("DBGrid1_MadePlaneKd"), OrderEntryPickers(), parent)
{
    setObjectName(QStringLiteral("FrmMadePlane"));
    setEditWithoutLineAdds(true);
    // its lines are edited in the line dialog: the grid picks whole lines
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditMaterialLine(MaterialLineOf::Plan, goodsCode, storeId, state, lines);
    });
}

TFrmMadePlane* CreateProductionPlanEntry(int key, int editOnOpen)
{
    auto* form = new TFrmMadePlane;
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowProductionPlan(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateProductionPlanEntry(key, editOnOpen), nullptr);
}
