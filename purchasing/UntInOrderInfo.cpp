/*
 * Makes the general order entry form into the purchase plan form and opens it modally. Its lines
 * are edited through EditPurchasePlanLine, installed as the line editor in the constructor.
 */
#include "purchasing/UntInOrderInfo.h"

#include "masterdata/OrderPickers.h"
#include "purchasing/UntOrderInDetail.h"
#include "widgets/ModuleForm.h"

TFrmInOrderInfo::TFrmInOrderInfo(QWidget* parent)
    : TFrmOrderEntry(odPurchasePlan, QStringLiteral("DBGrid1_InOrderInfoKd"), OrderEntryPickers(), parent)
{
    setObjectName(QStringLiteral("FrmInOrderInfo"));
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditPurchasePlanLine(goodsCode, storeId, state, lines);
    });
}

TFrmInOrderInfo* CreatePurchasePlanEntry(int key, int editOnOpen)
{
    auto* form = new TFrmInOrderInfo;
    // Key and edit flag are set while the form is still hidden, so both are in place when it is
    // shown.
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowPurchasePlanEntry(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchasePlanEntry(key, editOnOpen), nullptr);
}
