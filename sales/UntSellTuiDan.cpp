#include "sales/UntSellTuiDan.h"

#include "sales/SalesKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/SqlBinding.h"
#include "sales/UntSellTuiDetail.h"
#include "widgets/ModuleForm.h"
#include "widgets/DocumentCheck.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString PromptTitle = QStringLiteral("系统提示");
} // namespace

DocumentEntryConfig TFrmSellTuiDan::entryConfig()
{
    DocumentEntryConfig c = salesConfig(sdSalesReturn, QStringLiteral("DBGrid1_SellTuiDanKd"), 10);
    c.caption = QStringLiteral("销售退货单");
    c.enterRemark = QStringLiteral("进入销售退货单");
    c.editRight = 700502;
    return c;
}

TFrmSellTuiDan::TFrmSellTuiDan(QWidget* parent)
    : TFrmSalesDocumentEntry(entryConfig(), QStringLiteral("销售退货单"), false, parent)
{
    setObjectName(QStringLiteral("FrmSellTuiDan"));
    // the sales queries' picker, mode 2: printed sales documents
    const NumberLookupBar bar(this, QStringLiteral("按销售单号退货→"), QStringLiteral("PickSalesDocument"),
                              QStringLiteral("2"), [this] { BtnQueryClick(); });
    LblInOutNoCode = bar.label;
    InOutNoCode = bar.number;
    BtnInOutNoCode = bar.picker;
    BtnQuery = bar.query;
    for (QWidget* w : bar.widgets())
        addToolbarWidget(w, BtnAdd);

    // a return needs only a store for its lines, priced at the list price
    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        ShowSalesReturnLineDialog(goods, store, state, lines);
    });
}

StockDocument TFrmSellTuiDan::document(int key) const
{
    StockDocument doc = TFrmSalesDocumentEntry::document(key);
    const QString returned = InOutNoCode->text().trimmed();
    doc.extra.insert(QStringLiteral("TuiInOutNo"), returned.isEmpty() ? QVariant() : QVariant(returned));
    return doc;
}

// A stored return shows the sales document it took back, so that a re-save
// keeps it; a new one starts without.
void TFrmSellTuiDan::showHeader(const QSqlRecord* row)
{
    TFrmSalesDocumentEntry::showHeader(row);
    InOutNoCode->setText(row ? row->value(QStringLiteral("TuiInOutNo")).toString().trimmed() : QString());
    // neither printed nor approved: the state pane says nothing
    if (row && row->value(QStringLiteral("PrintDate")).isNull() && row->value(QStringLiteral("CheckDate")).isNull())
        showMakerAndState(makerName(*row), QString());
}

void TFrmSellTuiDan::prepareNewDocument() {}

void TFrmSellTuiDan::showEvent(QShowEvent* event)
{
    TFrmSalesDocumentEntry::showEvent(event);
    if (m_sourceSalesDocument > 0) {
        const int source = m_sourceSalesDocument;
        m_sourceSalesDocument = 0;
        fillFromSalesDocument(source);
    }
}

void TFrmSellTuiDan::BtnQueryClick()
{
    const QString number = InOutNoCode->text().trimmed();
    if (number.isEmpty())
        return;
    // printed sales documents of the operator's scopes only
    const SqlCondition lookup = scopedStatement(
        {QStringLiteral(" where a.InOutFlags & %1 = %1 and a.InOutType = %2 and a.InOutNo = ?")
             .arg(int(dsPrinted))
             .arg(int(sdSalesIssue)),
         {number}});
    const QSqlRecord found = readRecord(lookup);
    if (found.isEmpty()) {
        ShowMessage(QStringLiteral("该单号不存在！"), PromptTitle, MsgIcon::Information);
        return;
    }
    fillFromSalesDocument(found.value(QStringLiteral("InOutRecnum")).toInt());
}

void TFrmSellTuiDan::fillFromSalesDocument(int salesKey)
{
    if (!isEditing())
        return;
    const QSqlRecord sale =
        readRecord({documentSelect() + QStringLiteral(" where a.InOutRecnum = ?"), {salesKey}});
    if (sale.isEmpty())
        return;
    askToClearLines();
    // the sales document's header, but not its number, state, address or
    // received amount: the refund defaults to the return's own total
    TFrmSalesDocumentEntry::showHeader(&sale);
    EdtUserAddress->clear();
    ReceMoneys->clear();
    InOutNoCode->setText(sale.value(QStringLiteral("InOutNo")).toString().trimmed());
    showMakerAndState(DM_data->LoginUserName, QString());
    lines().appendLines(negatedLines(storedLines(salesKey)));
}

TFrmSellTuiDan* CreateSalesReturn(int key, int editOnOpen, int sourceSalesDocument)
{
    auto* form = new TFrmSellTuiDan;
    form->setDocumentKey(std::max(0, key));
    form->setEditMode(editOnOpen);
    form->setSourceSalesDocument(sourceSalesDocument);
    return form;
}

void ShowSalesReturn(int key, int editOnOpen, int modal, int sourceSalesDocument)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesReturn(key, editOnOpen, sourceSalesDocument), nullptr);
}
