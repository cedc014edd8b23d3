/*
 * Fits the shared order approval form to production plans by supplying captions, the grid layout
 * key and log texts; the approving itself is left to the base class. The free functions create the
 * form for a plan key and run it modally.
 */
#include "production/UntMadePlaneCheck.h"

#include "masterdata/OrderPickers.h"
#include "widgets/ModuleForm.h"

TFrmMadePlaneCheck::TFrmMadePlaneCheck(QWidget* parent)
    : TFrmOrderCheck({odProductionPlan, QStringLiteral("FrmMadePlaneCheck"), QStringLiteral("生产计划审核"),
                      QStringLiteral("DBGrid1_MadePlaneKd"), QStringLiteral("计划单号 → "),
                      QStringLiteral("PickProductionPlan"), QStringLiteral("生产计划单"),
                      QStringLiteral("审核生产计划单号："), QStringLiteral("拒审生产计划单号：")},
                     OrderEntryPickers(), parent)
{
}

QString TFrmMadePlaneCheck::logModule() const
{
    return QStringLiteral("生产计划单审核");
}

QString TFrmMadePlaneCheck::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}

TFrmMadePlaneCheck* CreateProductionPlanCheck(int key)
{
    auto* form = new TFrmMadePlaneCheck;
    // A negative key becomes 0, the value for no plan: -1 opens an empty form.
    form->setDocumentKey(std::max(0, key));
    return form;
}

void ShowProductionPlanCheck(int key, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateProductionPlanCheck(key), nullptr);
}
