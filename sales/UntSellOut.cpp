/*
 * Runs the sales document form on top of TFrmSalesDocumentEntry. Because line prices depend on the
 * store partner, and with parameter 18 on the customer, the form demands a partner before lines
 * and then guards both against change. The order picker is one function shared by all these forms
 * and registered from outside. The batch discount reprices the whole list or leaves it as it was.
 */
#include "sales/UntSellOut.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/PriceDiscount.h"
#include "core/QueryServices.h"
#include "sales/SalesKinds.h"
#include "sales/UntSellOutDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/InputText.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
const QString PromptTitle = QStringLiteral("系统提示");

// A local static is built on first use, so a picker can be registered even while other globals are
// still being set up.
SalesOrderPicker& orderPicker()
{
    static SalesOrderPicker picker;
    return picker;
}
} // namespace

void SetSalesOrderPicker(SalesOrderPicker picker)
{
    orderPicker() = std::move(picker);
}

DocumentEntryConfig TFrmSellOut::entryConfig()
{
    DocumentEntryConfig c = salesConfig(sdSalesIssue, QStringLiteral("DBGrid1_SellOutKd"), SalesIssueLines());
    c.caption = QStringLiteral("销售单");
    c.enterRemark = QStringLiteral("进入销售单");
    c.editRight = 700402;
    return c;
}

TFrmSellOut::TFrmSellOut(QWidget* parent)
    : TFrmSalesDocumentEntry(entryConfig(), true, parent)
{
    setObjectName(QStringLiteral("FrmSellOut"));
    lockWhileLines(CmbClient, QStringLiteral("已有商品列表，不能修改门店,否则容易造成价格差异！"));
    BtnOldInOutNo->setEnabled(false);  // until the order queries give their picker

    PopupLines->addSeparator();
    ActBatchDiscount = PopupLines->addAction(QStringLiteral("批量折扣"));
    ActBatchDiscount->setObjectName(QStringLiteral("ActBatchDiscount"));
    connect(ActBatchDiscount, &QAction::triggered, this, &TFrmSellOut::BatchDiscountClick);

    // Partner and customer are read each time a line is opened, not when the form is built; a
    // negative partner id is passed as 0.
    setLineEditor([this](int goods, int store, const QString& state, DocumentLines& lines) {
        ShowSalesLineDialog(goods, store, std::max(0, CmbClient->selectedID()), customerId(), state, lines);
    });
}

QList<QWidget*> TFrmSellOut::headerEditors() const
{
    QList<QWidget*> editors = TFrmSalesDocumentEntry::headerEditors();
    // Takes the button out of the editors while no picker is registered, so that it is not enabled
    // along with them.
    if (!orderPicker())
        editors.removeAll(BtnOldInOutNo);
    return editors;
}

bool TFrmSellOut::checkLineStores(int grid)
{
    if (!TFrmSalesDocumentEntry::checkLineStores(grid))
        return false;
    if (CmbClient->selectedID() > 0)
        return true;
    ShowMessage(QStringLiteral("请选择销售门店!"), PromptTitle, MsgIcon::Information);
    CmbClient->setFocus();
    return false;
}

bool TFrmSellOut::acceptCustomerCode(const QString& code, const QString& held)
{
    // A first code may still be entered with lines present, and a change of case alone passes:
    // with A01 held, a01 is accepted, but A02 is refused once there is a line and parameter 18 is
    // not 0.
    if (DM_data->SysParams[18] == 0 || held.isEmpty() || code.compare(held, Qt::CaseInsensitive) == 0
        || lines().count() == 0)
        return true;
    ShowMessage(QStringLiteral("已有商品列表，不能修改客户信息,否则容易造成价格差异！"), PromptTitle,
                MsgIcon::Information);
    return false;
}

QString TFrmSellOut::pickOrder()
{
    return orderPicker() ? orderPicker()(2) : QString();
}

void TFrmSellOut::BatchDiscountClick()
{
    if (!isEditing())
        return;
    const QString text =
        InputText(QStringLiteral("批量折扣"), QStringLiteral("提示:请输入折扣(如9折输入0.9)...")).trimmed();
    if (text.isEmpty() || !IsCurrency(text))
        return;
    const std::optional<Decimal4> discount = Decimal4::parse(text);
    // Without a value, because the text did not parse or the discounting failed, the lines stay
    // untouched. At 0.9 a list price of 200 becomes 180.
    const std::optional<QList<DocumentLine>> discounted =
        discount ? PriceDiscount::atDiscount(lines().lines(), *discount) : std::nullopt;
    if (!discounted) {
        ShowMessage(AmountOutOfRangeText, PromptTitle, MsgIcon::Warning);
        return;
    }
    // Keeps the user on the same line, since setLines replaces the whole list.
    const int current = lines().currentRow();
    lines().setLines(*discounted);
    lines().setCurrentRow(current);
}

TFrmSellOut* CreateSalesDocument(int key, int editOnOpen)
{
    return CreateTradeEntry<TFrmSellOut>(key, editOnOpen);
}

void ShowSalesDocument(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesDocument(key, editOnOpen), nullptr);
}
