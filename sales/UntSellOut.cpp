#include "sales/UntSellOut.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/PriceDiscount.h"
#include "core/QueryServices.h"
#include "customers/CustomerService.h"
#include "customers/UntCustomList.h"
#include "sales/SalesDocument.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellOutDetail.h"
#include "warehouse/StockDocumentPrint.h"
#include "widgets/FormSkin.h"
#include "widgets/InputText.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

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
const QString SalesTemplate = QStringLiteral("销售单");
const QString PromptTitle = QStringLiteral("系统提示");

// store partners (kind 1) in the operator's store-partner scope; no
// receiving person; salespersons
const OneRowHeaderSpec SalesHeader{QStringLiteral("销售门店"),
                                   1,
                                   QStringLiteral(" and LeixingFlag = 1"),
                                   PartnerKinds::Stores,
                                   false,
                                   1,
                                   QStringLiteral("销售人员"),
                                   {QStringLiteral("用户姓名"), QStringLiteral("联系电话"), QStringLiteral("用户地址")}};

SalesOrderPicker& orderPicker()
{
    static SalesOrderPicker picker;
    return picker;
}

// Parameter 32: approval is a step of its own.
bool approvalStep()
{
    return DM_data->SysParams[32] != 0;
}
} // namespace

void SetSalesOrderPicker(SalesOrderPicker picker)
{
    orderPicker() = std::move(picker);
}

DocumentEntryConfig TFrmSellOut::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdSalesIssue, QStringLiteral("DBGrid1_SellOutKd"), 9);
    c.caption = SalesTemplate;
    c.enterRemark = QStringLiteral("进入销售单");
    c.editRight = 700402;
    c.headerColumns << QStringLiteral("SonghuoDate");
    const QString quantity = QStringLiteral("数量：");
    c.columns = {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 70},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 70},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
                 {QStringLiteral("Amount"), QStringLiteral("数量"), 60, LineColumn::Default, quantity, -1},
                 {QStringLiteral("OldSalePrice"), QStringLiteral("原价"), 70, LineColumn::Money},
                 {QStringLiteral("Discount"), QStringLiteral("折扣"), 60, LineColumn::Quantity},
                 {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
                 {QStringLiteral("Moneys"), QStringLiteral("金额"), 80, LineColumn::Default, QStringLiteral("金额：")},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    return c;
}

TFrmSellOut::TFrmSellOut(QWidget* parent)
    : TFrmOneRowStockEntry(entryConfig(), SalesHeader,
                           [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, SalesTemplate); },
                           parent)
{
    setObjectName(QStringLiteral("FrmSellOut"));
    LblInOutDate->setText(QStringLiteral("销售日期"));

    CMBSellMan2 = personField("CMBSellMan2", "BtnSellMan2", QStringLiteral("SellMan2"), 1, &BtnSellMan2);
    OldInOutNo = headerEdit("OldInOutNo", "OldInOutNo", [this](QLineEdit*) { BtnOldInOutNoClick(); });
    BtnOldInOutNo = headerPicker("BtnOldInOutNo");
    CustomCode = headerEdit("CustomCode", "CustomCode", [this](QLineEdit*) { BtnCustomCodeClick(); });
    BtnCustomCode = headerPicker("BtnCustomCode");
    Invoice = headerEdit("Invoice", "Invoice");
    Introducer = headerEdit("Introducer", "Introducer");
    ReceMoneys = headerEdit("ReceMoneys", "ReceMoneys");
    bindHeader({QStringLiteral("OldInOutNo"), OldInOutNo, HeaderBinding::Text, BtnOldInOutNo});
    bindHeader({QStringLiteral("CustomCode"), CustomCode, HeaderBinding::Text, BtnCustomCode});
    bindHeader({QStringLiteral("Invoice"), Invoice});
    bindHeader({QStringLiteral("Introducer"), Introducer});
    bindHeader({QStringLiteral("ReceMoneys"), ReceMoneys});
    Delivery = new TickedDate(QStringLiteral("需送货"), QStringLiteral("CBLahuo"), QStringLiteral("SonghuoDate"),
                              PanelHeader);
    Installation = new TickedDate(QStringLiteral("需安装"), QStringLiteral("CBFix"), QStringLiteral("FixOrderDate"),
                                  PanelHeader);

    addHeaderField(1, 2, QStringLiteral("销售员二"), withPicker(CMBSellMan2, BtnSellMan2));
    addHeaderField(1, 3, QStringLiteral("订 单 号"), withPicker(OldInOutNo, BtnOldInOutNo));
    addHeaderField(4, 0, QStringLiteral("客户编号"), withPicker(CustomCode, BtnCustomCode));
    addHeaderField(4, 1, QStringLiteral("发 票 号"), Invoice);
    addHeaderField(4, 2, QStringLiteral("介绍人"), Introducer);
    addHeaderField(4, 3, QStringLiteral("实退金额"), ReceMoneys);
    addHeaderField(5, 0, QStringLiteral("送货日期"), Delivery->makeLayout());
    addHeaderField(5, 1, QStringLiteral("安装日期"), Installation->makeLayout());

    try {
        FillPersonCombo(CMBSellMan2, 1);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
    lockWhileLines(CmbClient, QStringLiteral("已有商品列表，不能修改门店,否则容易造成价格差异！"));

    connect(OldInOutNo, &QLineEdit::returnPressed, this, &TFrmSellOut::OldInOutNoEnter);
    connect(BtnOldInOutNo, &QPushButton::clicked, this, &TFrmSellOut::BtnOldInOutNoClick);
    connect(BtnCustomCode, &QPushButton::clicked, this, &TFrmSellOut::BtnCustomCodeClick);
    CustomCode->installEventFilter(this);
    BtnOldInOutNo->setEnabled(false);  // until the order queries give their picker

    PopupLines->addSeparator();
    ActBatchDiscount = PopupLines->addAction(QStringLiteral("批量折扣"));
    ActBatchDiscount->setObjectName(QStringLiteral("ActBatchDiscount"));
    connect(ActBatchDiscount, &QAction::triggered, this, &TFrmSellOut::BatchDiscountClick);

    // without the approval step a printed document is done: the list shows
    // only unprinted ones and there is nothing to approve
    if (!approvalStep())
        BtnCheck->hide();

    setLineEditor([this](int goods, int store, const QString& state, DocumentLines& lines) {
        ShowSalesLineDialog(goods, store, std::max(0, CmbClient->selectedID()), customerId(), state, lines);
    });
    m_customerPicker = [this] { return PickCustomerCode(this); };
    m_receiptGatherer = [](int key) { return GatherSalesReceipt(key); };
    ApplyFormSkin(this);
    resize(1100, 660);
}

SqlCondition TFrmSellOut::listCondition() const
{
    // open: neither approved (or, without the approval step, printed) nor
    // superseded by a split
    const int closed = (approvalStep() ? dsChecked : dsPrinted) | dsSuperseded;
    return {QStringLiteral(" where a.InOutFlags & %1 = 0 and a.InOutType = %2").arg(closed).arg(int(sdSalesIssue)),
            {}};
}

void TFrmSellOut::showHeader(const QSqlRecord* row)
{
    TFrmOneRowStockEntry::showHeader(row);
    const int flags = row ? row->value(QStringLiteral("YewuFlag")).toInt() : 0;
    Delivery->show((flags & yfDelivery) != 0, row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
    Installation->show((flags & yfInstallation) != 0, row ? row->value(QStringLiteral("FixOrderDate")) : QVariant());
    m_customerId = row ? row->value(QStringLiteral("CustomID")).toInt() : 0;
    m_customerIdCode = CustomCode->text().trimmed();
    m_heldCustomerCode = m_customerIdCode;
}

// a new document is neither printed nor approved, and says so
void TFrmSellOut::prepareNewDocument()
{
    showMakerAndState({}, DocumentStateText(QVariant(), QVariant()));
}

QList<QWidget*> TFrmSellOut::headerEditors() const
{
    QList<QWidget*> editors = TFrmOneRowStockEntry::headerEditors() << Delivery->tick << Installation->tick;
    if (!orderPicker())
        editors.removeAll(BtnOldInOutNo);
    return editors;
}

bool TFrmSellOut::checkLineStores(int grid)
{
    if (!TFrmOneRowStockEntry::checkLineStores(grid))
        return false;
    if (CmbClient->selectedID() > 0)
        return true;
    ShowMessage(QStringLiteral("请选择销售门店!"), PromptTitle, MsgIcon::Information);
    CmbClient->setFocus();
    return false;
}

int TFrmSellOut::customerId() const
{
    const bool sameCode = m_customerIdCode.compare(CustomCode->text().trimmed(), Qt::CaseInsensitive) == 0;
    return sameCode && !m_customerIdCode.isEmpty() ? m_customerId : 0;
}

StockDocument TFrmSellOut::document(int key) const
{
    StockDocument doc = TFrmOneRowStockEntry::document(key);
    if (doc.extra.value(QStringLiteral("SellMan2")).toString().trimmed().isEmpty())
        doc.extra.insert(QStringLiteral("SellMan2"), QVariant());
    // the id goes only with the code it was found by
    const int customer = customerId();
    doc.extra.insert(QStringLiteral("CustomID"), customer > 0 ? QVariant(customer) : QVariant());
    // a received amount that is no figure is the document's total
    const QString received = ReceMoneys->text().trimmed();
    const std::optional<Decimal4> amount = IsCurrency(received) ? Decimal4::parse(received) : std::nullopt;
    doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(amount.value_or(lines(0).totalMoneys())));
    // the ticks are the delivery and installation bits; the others stay
    const int stored = currentRecord().isEmpty() ? 0 : currentRecord().value(QStringLiteral("YewuFlag")).toInt();
    doc.yewuFlag = (stored & ~(yfDelivery | yfInstallation)) | (Delivery->tick->isChecked() ? yfDelivery : 0)
                   | (Installation->tick->isChecked() ? yfInstallation : 0);
    doc.songhuoDate = Delivery->value();
    const QDateTime installation = Installation->value();
    doc.extra.insert(QStringLiteral("FixOrderDate"), installation.isValid() ? QVariant(installation) : QVariant());
    return doc;
}

StepOutcome TFrmSellOut::saveDocument(int key)
{
    return SalesSteps::ofLogin().save(document(key));
}

// The receipt is gathered before the step's transaction, so that no lock
// waits on the cashier; a step the list's flags show refused is not asked
// about (the step re-reads them and decides).
std::optional<MoneyVoucherInput> TFrmSellOut::gatherReceipt(int key, DocumentStep step)
{
    const int flags = currentRecord().isEmpty() ? 0 : currentRecord().value(QStringLiteral("InOutFlags")).toInt();
    const bool refused = step == StepPrint ? (flags & dsPrinted) != 0 : (flags & (dsPrinted | dsChecked)) != dsPrinted;
    if (refused || !m_receiptGatherer || !SalesSteps::ofLogin().receiptAt(step))
        return std::nullopt;
    return m_receiptGatherer(key);
}

StepOutcome TFrmSellOut::printDocument(int key, const PrintOutput& output)
{
    const std::optional<MoneyVoucherInput> receipt = gatherReceipt(key, StepPrint);
    return SalesSteps::ofLogin().print(key, render(), output, receipt);
}

StepOutcome TFrmSellOut::approveDocument(int key)
{
    const std::optional<MoneyVoucherInput> receipt = gatherReceipt(key, StepApprove);
    return SalesSteps::ofLogin().approve(key, receipt);
}

void TFrmSellOut::BtnOldInOutNoClick()
{
    if (!orderPicker() || !OldInOutNo->isEnabled())
        return;
    const QString number = orderPicker()(2);
    if (number.trimmed().isEmpty())
        return;
    OldInOutNo->setText(number.trimmed());
    OldInOutNoEnter();
}

void TFrmSellOut::OldInOutNoEnter()
{
    const QString number = OldInOutNo->text().trimmed();
    if (!isEditing() || number.isEmpty())
        return;
    QSqlError error;
    const std::optional<SalesDocument::OrderFill> order =
        SalesDocument::orderFill(DM_data->db(), number, DM_data->SysParams[23], &error);
    if (!order) {
        if (error.isValid())
            LogIgnoredError(error, metaObject()->className(), number);
        ShowMessage(QStringLiteral("该单不存在或未审核！"), PromptTitle, MsgIcon::Information);
        return;
    }
    if (lines().count() > 0
        && ShowMessage(QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"), QStringLiteral("提示"),
                       MsgIcon::Question, MsgButtons::YesNo)
               == IDYES)
        lines().clear();
    selectId(CmbStore, order->storeId);
    selectId(CmbClient, order->clientId);
    selectId(CmbDepart, order->departId);
    selectCode(CmbSellMan, order->sellMan);
    EdtNote->setText(order->note);
    EdtUserName->setText(order->userName);
    EdtUserTele->setText(order->userTele);
    lines().appendLines(order->lines);
}

void TFrmSellOut::BtnCustomCodeClick()
{
    if (!CustomCode->isEnabled() || !m_customerPicker)
        return;
    const QString code = m_customerPicker();
    if (code.trimmed().isEmpty())
        return;
    CustomCode->setText(code.trimmed());
    CustomCodeExit();
}

void TFrmSellOut::CustomCodeExit()
{
    const QString code = CustomCode->text().trimmed();
    if (code.isEmpty()) {
        m_customerId = 0;
        m_customerIdCode.clear();
        return;
    }
    // the line prices depend on the customer
    if (DM_data->SysParams[18] != 0 && !m_heldCustomerCode.isEmpty()
        && code.compare(m_heldCustomerCode, Qt::CaseInsensitive) != 0 && lines().count() > 0) {
        ShowMessage(QStringLiteral("已有商品列表，不能修改客户信息,否则容易造成价格差异！"), PromptTitle,
                    MsgIcon::Information);
        CustomCode->setText(m_heldCustomerCode);
        return;
    }
    m_heldCustomerCode = code;
    lookUpCustomer();
}

void TFrmSellOut::lookUpCustomer()
{
    const QString code = CustomCode->text().trimmed();
    const std::optional<Customers::Contact> found = Customers::contactByCode(DM_data->db(), code);
    if (!found) {
        // a code that names nobody keeps no other customer's id
        m_customerId = 0;
        m_customerIdCode.clear();
        return;
    }
    EdtUserName->setText(found->name);
    EdtUserTele->setText(found->tel);
    EdtUserAddress->setText(found->address);
    m_customerId = found->id;
    m_customerIdCode = code;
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
    const std::optional<QList<DocumentLine>> discounted =
        discount ? PriceDiscount::atDiscount(lines().lines(), *discount) : std::nullopt;
    if (!discounted) {
        ShowMessage(AmountOutOfRangeText, PromptTitle, MsgIcon::Warning);
        return;
    }
    const int current = lines().currentRow();
    lines().setLines(*discounted);
    lines().setCurrentRow(current);
}

bool TFrmSellOut::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CustomCode && event->type() == QEvent::FocusOut && CustomCode->isEnabled()) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason)
            CustomCodeExit();
    }
    return TFrmOneRowStockEntry::eventFilter(watched, event);
}

TFrmSellOut* CreateSalesDocument(int key, int editOnOpen)
{
    auto* form = new TFrmSellOut;
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowSalesDocument(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesDocument(key, editOnOpen), nullptr);
}
