/*
 * Turns the receipt form into the return form by giving it the return's kind, rights, line dialog
 * and fill sign, while the rest of the work stays in the inherited code. A source receipt arrives
 * either by number through the added lookup bar or by key through the two functions at the end.
 */
#include "purchasing/UntCaigouOut.h"

#include "purchasing/PurchaseKinds.h"
#include "purchasing/UntCaigouInDetail.h"
#include "widgets/ModuleForm.h"

DocumentEntryConfig TFrmCaigouOut::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReturn, QStringLiteral("DBGrid1_CaigouOutKd"), {QStringLiteral("采购退货明细导入")});
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.enterRemark = QStringLiteral("进入采购退货单");
    c.editRight = 600502;
    return c;
}

// The sign of -1 fits the return's line dialog, which also stores negated: a plan quantity of 8
// fills as -8.
TFrmCaigouOut::TFrmCaigouOut(QWidget* parent)
    : TFrmCaigouIn(entryConfig(), &EditPurchaseReturnLine, -1, parent)
{
    setObjectName(QStringLiteral("FrmCaigouOut"));
    // the purchase query's picker, mode 2: checked receipts
    const NumberLookupBar bar =
        addReturnLink({QStringLiteral("按采购单号退货→"), QStringLiteral("PickPurchaseDocument")});
    LblTuiInOutNo = bar.label;
    TuiInOutNo = bar.number;
    BtnTuiInOutNo = bar.picker;
    BtnQuery = bar.query;
}

TFrmCaigouOut* CreatePurchaseReturn(int key, int mode, int sourceReceipt)
{
    return CreateTradeEntry<TFrmCaigouOut>(key, mode, sourceReceipt);
}

void ShowPurchaseReturnEntry(int key, int mode, int modal, int sourceReceipt)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchaseReturn(key, mode, sourceReceipt), nullptr);
}
