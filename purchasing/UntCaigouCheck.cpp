/*
 * Builds the approval form for purchase documents by running the receipt entry form read-only
 * inside the document check template. A number from the lookup becomes the SQL condition of
 * listCondition, while a caller that already has a key goes through CreatePurchaseCheck, which
 * ShowPurchaseCheck runs modally.
 */
#include "purchasing/UntCaigouCheck.h"

#include "purchasing/PurchaseKinds.h"
#include "purchasing/UntCaigouInDetail.h"
#include "widgets/ModuleForm.h"

#include <QPushButton>

DocumentEntryConfig TFrmCaigouCheck::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReceipt, QStringLiteral("DBGrid1_CaigouInKd"), {});
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.caption = QStringLiteral("入库审核");
    c.enterRemark = QStringLiteral("进入入库审核");
    c.readOnly = true;
    return c;
}

TFrmCaigouCheck::TFrmCaigouCheck(QWidget* parent)
    : TFrmDocumentCheck<TFrmCaigouIn>({QStringLiteral("采购单号 → "), QStringLiteral("该单号不存在或已经审核！"),
                                       QStringLiteral("PickPurchaseDocument"), QStringLiteral("1")},
                                      entryConfig(), &EditPurchaseReceiptLine, 1, parent)
{
    setObjectName(QStringLiteral("FrmCaigouCheck"));
    // approval is this form's one step, whatever parameter 32 says
    BtnCheck->show();
}

// printed, not approved; a receipt or a return
SqlCondition TFrmCaigouCheck::listCondition() const
{
    // The mask takes both bits and compares them with the printed one alone, so an approved
    // document fails the test just as an unprinted one does. The number is bound to the
    // placeholder and never becomes part of the SQL text.
    return {QStringLiteral(" where a.InOutFlags & %1 = %2 and a.InOutType in (%3, %4) and a.InOutNo = ?")
                .arg(dsPrinted | dsChecked)
                .arg(int(dsPrinted))
                .arg(int(sdPurchaseReceipt))
                .arg(int(sdPurchaseReturn)),
            {lookupNumber()}};
}

TFrmCaigouCheck* CreatePurchaseCheck(int key)
{
    auto* form = new TFrmCaigouCheck;
    // A negative key becomes 0, which opens the form without a document.
    form->setDocumentKey(std::max(0, key));
    return form;
}

void ShowPurchaseCheck(int key, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchaseCheck(key), nullptr);
}
