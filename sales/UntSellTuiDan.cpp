#include "sales/UntSellTuiDan.h"

#include "sales/SalesKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "sales/UntSellTuiDetail.h"
#include "widgets/ModuleForm.h"

#include <QLineEdit>

DocumentEntryConfig TFrmSellTuiDan::entryConfig()
{
    DocumentEntryConfig c = salesConfig(sdSalesReturn, QStringLiteral("DBGrid1_SellTuiDanKd"),
                                        {QStringLiteral("销售退货单明细导入")});
    c.caption = QStringLiteral("销售退货单");
    c.enterRemark = QStringLiteral("进入销售退货单");
    c.editRight = 700502;
    return c;
}

TFrmSellTuiDan::TFrmSellTuiDan(QWidget* parent)
    : TFrmSalesDocumentEntry(entryConfig(), false, parent)
{
    setObjectName(QStringLiteral("FrmSellTuiDan"));
    // the sales queries' picker, mode 2: printed sales documents
    const NumberLookupBar bar =
        addReturnLink({QStringLiteral("按销售单号退货→"), QStringLiteral("PickSalesDocument")});
    LblInOutNoCode = bar.label;
    InOutNoCode = bar.number;
    BtnInOutNoCode = bar.picker;
    BtnQuery = bar.query;

    // a return needs only a store for its lines, priced at the list price
    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        ShowSalesReturnLineDialog(goods, store, state, lines);
    });
}

void TFrmSellTuiDan::showHeader(const QSqlRecord* row)
{
    TFrmSalesDocumentEntry::showHeader(row);
    // neither printed nor approved: the state pane says nothing
    if (row && row->value(QStringLiteral("PrintDate")).isNull() && row->value(QStringLiteral("CheckDate")).isNull())
        showMakerAndState(makerName(*row), QString());
}

void TFrmSellTuiDan::showSourceHeader(const QSqlRecord& source)
{
    showHeader(&source);
    EdtUserAddress->clear();
    ReceMoneys->clear();
    showMakerAndState(DM_data->LoginUserName, QString());
}

TFrmSellTuiDan* CreateSalesReturn(int key, int editOnOpen, int sourceSalesDocument)
{
    return CreateTradeEntry<TFrmSellTuiDan>(key, editOnOpen, sourceSalesDocument);
}

void ShowSalesReturn(int key, int editOnOpen, int modal, int sourceSalesDocument)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesReturn(key, editOnOpen, sourceSalesDocument), nullptr);
}
