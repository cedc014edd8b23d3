#include "purchasing/UntCaigouOut.h"

#include "purchasing/PurchaseKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "purchasing/UntCaigouInDetail.h"
#include "widgets/DocumentCheck.h"
#include "widgets/ModuleForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DocumentEntryConfig TFrmCaigouOut::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReturn, QStringLiteral("DBGrid1_CaigouOutKd"), 7);
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.enterRemark = QStringLiteral("进入采购退货单");
    c.editRight = 600502;
    return c;
}

TFrmCaigouOut::TFrmCaigouOut(QWidget* parent)
    : TFrmCaigouIn(entryConfig(), QStringLiteral("采购退货单"), &EditPurchaseReturnLine, -1, parent)
{
    setObjectName(QStringLiteral("FrmCaigouOut"));
    // the purchase query's picker, mode 2: checked receipts
    const NumberLookupBar bar(this, QStringLiteral("按采购单号退货→"), QStringLiteral("PickPurchaseDocument"),
                              QStringLiteral("2"), [this] { BtnQueryClick(); });
    LblTuiInOutNo = bar.label;
    TuiInOutNo = bar.number;
    BtnTuiInOutNo = bar.picker;
    BtnQuery = bar.query;
    for (QWidget* w : bar.widgets())
        addToolbarWidget(w, BtnAdd);
}

StockDocument TFrmCaigouOut::document(int key) const
{
    StockDocument doc = TFrmCaigouIn::document(key);
    const QString returned = TuiInOutNo->text().trimmed();
    doc.extra.insert(QStringLiteral("TuiInOutNo"), returned.isEmpty() ? QVariant() : QVariant(returned));
    return doc;
}

// A stored return shows the receipt it took back, so that a re-save keeps
// it; a new one starts without.
void TFrmCaigouOut::showHeader(const QSqlRecord* row)
{
    TFrmCaigouIn::showHeader(row);
    TuiInOutNo->setText(row ? row->value(QStringLiteral("TuiInOutNo")).toString().trimmed() : QString());
}

void TFrmCaigouOut::showEvent(QShowEvent* event)
{
    TFrmCaigouIn::showEvent(event);
    if (m_sourceReceipt > 0) {
        const int source = m_sourceReceipt;
        m_sourceReceipt = 0;
        fillFromReceipt(source);
    }
}

void TFrmCaigouOut::BtnQueryClick()
{
    const QString number = TuiInOutNo->text().trimmed();
    if (number.isEmpty())
        return;
    const SqlCondition lookup = scopedStatement(
        {QStringLiteral(" where a.InOutFlags & %1 = %1 and a.InOutType = %2 and a.InOutNo = ?")
             .arg(int(dsPrinted | dsChecked))
             .arg(int(sdPurchaseReceipt)),
         {number}});
    const QSqlRecord found = readRecord(lookup);
    if (found.isEmpty()) {
        ShowMessage(QStringLiteral("该单号不存在！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    fillFromReceipt(found.value(QStringLiteral("InOutRecnum")).toInt());
}

void TFrmCaigouOut::fillFromReceipt(int receiptKey)
{
    if (!isEditing())
        return;
    const QSqlRecord receipt = readRecord({documentSelect() + QStringLiteral(" where a.InOutRecnum = ?"), {receiptKey}});
    if (receipt.isEmpty())
        return;
    askToClearLines();
    // the receipt's header with its plan number; the return keeps its own
    // state and takes the receipt's number as the one it returns
    TFrmCaigouIn::showHeader(&receipt);
    TuiInOutNo->setText(receipt.value(QStringLiteral("InOutNo")).toString().trimmed());
    prepareNewDocument();
    lines().appendLines(negatedLines(storedLines(receiptKey)));
}

TFrmCaigouOut* CreatePurchaseReturn(int key, int mode, int sourceReceipt)
{
    auto* form = new TFrmCaigouOut;
    form->setDocumentKey(std::max(0, key));
    form->setEditMode(mode);
    form->setSourceReceipt(sourceReceipt);
    return form;
}

void ShowPurchaseReturnEntry(int key, int mode, int modal, int sourceReceipt)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchaseReturn(key, mode, sourceReceipt), nullptr);
}
