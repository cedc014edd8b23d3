/*
 * Supplies the purchase plan's names and texts to the general order approval form and opens that
 * form modally. The entry routine goes through CreatePurchasePlanCheck, which sets the plan key
 * before the form is shown.
 */
#include "purchasing/UntInOrderCheck.h"

#include "masterdata/OrderPickers.h"
#include "widgets/ModuleForm.h"

namespace {
OrderCheckSpec PurchasePlanCheck()
{
    // These values are matched to the members by position, so their order matters; sessionModule
    // is set by name afterwards.
    OrderCheckSpec s{odPurchasePlan,
                     QStringLiteral("FrmInOrderCheck"),
                     QStringLiteral("采购计划审核"),
                     QStringLiteral("DBGrid1_InOrderInfoKd"),
                     QStringLiteral("计划单号 → "),
                     QStringLiteral("PickPurchasePlan"),
                     QStringLiteral("采购计划单"),
                     QStringLiteral("审核采购计划单单号："),
                     QStringLiteral("拒审采购计划单单号：")};
    s.sessionModule = QStringLiteral("计划审核");
    return s;
}
} // namespace

TFrmInOrderCheck::TFrmInOrderCheck(QWidget* parent)
    : TFrmOrderCheck(PurchasePlanCheck(), OrderEntryPickers(), parent)
{
}

TFrmInOrderCheck* CreatePurchasePlanCheck(int key)
{
    auto* form = new TFrmInOrderCheck;
    // A negative key becomes 0, which stands for no plan: -1 gives 0, while 42 stays 42.
    form->setDocumentKey(std::max(0, key));
    return form;
}

void ShowPurchasePlanCheck(int key, int mode, int modal)
{
    Q_UNUSED(mode);
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchasePlanCheck(key), nullptr);
}
