/*
 * Extends the trade document form with the sales header and turns that header back into the
 * document a save writes. The constructor creates, binds and places the fields; showHeader() fills
 * what the bindings do not cover, and document() adds those same values to the base form's
 * document. The customer is kept as an id together with the code it was found by, so typing,
 * picking and loading all have to keep the two in step. Picked and typed codes both pass through
 * CustomCodeExit(), which asks the member's lock before the look-up. Saving steps and the reading
 * of an order are passed on to SalesSteps and SalesDocument.
 */
#include "sales/SalesDocumentEntry.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "customers/CustomerService.h"
#include "sales/SalesDocument.h"
#include "sales/SalesSteps.h"
#include "widgets/FormSkin.h"
#include "widgets/LeavingRule.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// store partners (kind 1) in the operator's store-partner scope; no
// receiving person; salespersons
const OneRowHeaderSpec SalesHeader{
    .partnerLabel = QStringLiteral("销售门店"),
    .partnerPickerKind = 1,
    .partnerFilter = QStringLiteral(" and LeixingFlag = 1"),
    .partnerScope = PartnerKinds::Stores,
    .receivingPersonShown = false,
    .personRole = 1,
    .personLabel = QStringLiteral("销售人员"),
    .customerLabels = {QStringLiteral("用户姓名"), QStringLiteral("联系电话"), QStringLiteral("用户地址")}};
} // namespace

DocumentEntryConfig TFrmSalesDocumentEntry::salesConfig(TStockDocType kind, const QString& layoutKey,
                                                       const LineImport::Kind& lineImport)
{
    DocumentEntryConfig c = kindConfig(kind, layoutKey, lineImport);
    // showHeader() takes the delivery date from this column of the row.
    c.headerColumns << QStringLiteral("SonghuoDate");
    const QString quantity = QStringLiteral("数量：");
    // The assignment replaces whatever line columns kindConfig() gave, while the header columns
    // above are only added to.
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

TFrmSalesDocumentEntry::TFrmSalesDocumentEntry(const DocumentEntryConfig& config, bool orderPicker, QWidget* parent)
    : TFrmTradeDocumentEntry(config, {SalesHeader, orderPicker}, parent)
{
    LblInOutDate->setText(QStringLiteral("销售日期"));

    // personField() hands the button back through its last argument, and withPicker() below needs
    // it, so this call comes before the layout.
    CMBSellMan2 = personField("CMBSellMan2", "BtnSellMan2", QStringLiteral("SellMan2"), 1, &BtnSellMan2);
    addOrderNumberField(1, 3, QStringLiteral("订 单 号"));
    CustomCode = headerEdit("CustomCode", [this](QLineEdit*) { BtnCustomCodeClick(); });
    BtnCustomCode = headerPicker("BtnCustomCode");
    Invoice = headerEdit("Invoice");
    Introducer = headerEdit("Introducer");
    ReceMoneys = headerEdit("ReceMoneys");
    bindHeader({QStringLiteral("CustomCode"), CustomCode, HeaderBinding::Text, BtnCustomCode});
    bindHeader({QStringLiteral("Invoice"), Invoice});
    bindHeader({QStringLiteral("Introducer"), Introducer});
    bindHeader({QStringLiteral("ReceMoneys"), ReceMoneys});
    Delivery = new TickedDate(QStringLiteral("需送货"), QStringLiteral("CBLahuo"), QStringLiteral("SonghuoDate"),
                              PanelHeader);
    Installation = new TickedDate(QStringLiteral("需安装"), QStringLiteral("CBFix"), QStringLiteral("FixOrderDate"),
                                  PanelHeader);

    addHeaderField(1, 2, QStringLiteral("销售员二"), withPicker(CMBSellMan2, BtnSellMan2));
    addHeaderField(4, 0, QStringLiteral("客户编号"), withPicker(CustomCode, BtnCustomCode));
    addHeaderField(4, 1, QStringLiteral("发 票 号"), Invoice);
    addHeaderField(4, 2, QStringLiteral("介绍人"), Introducer);
    LblReceMoneys = addHeaderField(4, 3, QStringLiteral("实退金额"), ReceMoneys);
    addHeaderField(5, 0, QStringLiteral("送货日期"), Delivery->makeLayout());
    LblInstallation = addHeaderField(5, 1, QStringLiteral("安装日期"), Installation->makeLayout());

    // A failed read of the salespersons is logged and the form still opens, with the second
    // salesperson's list left unfilled.
    try {
        FillPersonCombo(CMBSellMan2, 1);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
    connect(BtnCustomCode, &QPushButton::clicked, this, &TFrmSalesDocumentEntry::BtnCustomCodeClick);
    // The filter catches an ordinary loss of focus; the leaving rule set next covers the cases
    // where the focus does not move.
    CustomCode->installEventFilter(this);
    // a save or close that takes no focus looks the customer up first (the
    // lock's word puts the held code back, as leaving does, and the save goes on)
    SetLeavingRule(CustomCode, [this] {
        CustomCodeExit();
        return true;
    });

    // The default picker; setCustomerPicker() replaces it after construction.
    m_customerPicker = [this] { return Openers::choose(QStringLiteral("PickCustomerCode"), this); };
    setVoucherGatherer([](int key) { return GatherSalesReceipt(key); });
    ApplyFormSkin(this);
    resize(1100, 660);
}

// Without a row both ticks are shown off, both dates empty and the customer id 0. The base call
// has to come first, because keepCustomer() takes the code from the box that the base fills
// through its binding.
void TFrmSalesDocumentEntry::showHeader(const QSqlRecord* row)
{
    TFrmTradeDocumentEntry::showHeader(row);
    const int flags = row ? row->value(QStringLiteral("YewuFlag")).toInt() : 0;
    Delivery->show((flags & yfDelivery) != 0, row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
    Installation->show((flags & yfInstallation) != 0, row ? row->value(QStringLiteral("FixOrderDate")) : QVariant());
    keepCustomer(row ? row->value(QStringLiteral("CustomID")).toInt() : 0, CustomCode->text());
}

// Sets the id, the code it belongs to and the held code together. The code is trimmed because
// customerId() compares it with the trimmed text of the box.
void TFrmSalesDocumentEntry::keepCustomer(int id, const QString& code)
{
    m_customerId = id;
    m_customerIdCode = code.trimmed();
    m_heldCustomerCode = m_customerIdCode;
}

QList<QWidget*> TFrmSalesDocumentEntry::headerEditors() const
{
    return TFrmTradeDocumentEntry::headerEditors() << Delivery->tick << Installation->tick;
}

// With id 17 found by "K001", a box holding " k001 " gives 17, and "K002" not yet looked up gives
// 0. The test for an empty code is needed because an empty box equals an empty kept code and would
// otherwise let the kept id through.
int TFrmSalesDocumentEntry::customerId() const
{
    const bool sameCode = m_customerIdCode.compare(CustomCode->text().trimmed(), Qt::CaseInsensitive) == 0;
    return sameCode && !m_customerIdCode.isEmpty() ? m_customerId : 0;
}

StockDocument TFrmSalesDocumentEntry::document(int key) const
{
    StockDocument doc = TFrmTradeDocumentEntry::document(key);
    // A blank second salesperson is written as null, not as an empty text.
    if (doc.extra.value(QStringLiteral("SellMan2")).toString().trimmed().isEmpty())
        doc.extra.insert(QStringLiteral("SellMan2"), QVariant());
    // the id goes only with the code it was found by
    const int customer = customerId();
    doc.extra.insert(QStringLiteral("CustomID"), customer > 0 ? QVariant(customer) : QVariant());
    // a received amount that is no figure is the document's total
    const QString received = ReceMoneys->text().trimmed();
    // Text that passes IsCurrency() but cannot be parsed also ends at the total of the lines.
    const std::optional<Decimal4> amount = IsCurrency(received) ? Decimal4::parse(received) : std::nullopt;
    doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(amount.value_or(lines(0).totalMoneys())));
    // the ticks are the delivery and installation bits; the others stay
    const int stored = currentRecord().isEmpty() ? 0 : currentRecord().value(QStringLiteral("YewuFlag")).toInt();
    // If delivery was stored and now only installation is ticked, the mask clears both bits,
    // installation is set again and the remaining bits of the stored flag survive. A new document
    // starts from 0.
    doc.yewuFlag = (stored & ~(yfDelivery | yfInstallation)) | (Delivery->tick->isChecked() ? yfDelivery : 0)
                   | (Installation->tick->isChecked() ? yfInstallation : 0);
    doc.songhuoDate = Delivery->value();
    const QDateTime installation = Installation->value();
    doc.extra.insert(QStringLiteral("FixOrderDate"), installation.isValid() ? QVariant(installation) : QVariant());
    return doc;
}

TradeDocumentSteps TFrmSalesDocumentEntry::stepsOf(TStockDocType kind) const
{
    return SalesSteps::ofLogin(kind);
}

std::optional<OrderFill> TFrmSalesDocumentEntry::readOrder(const QString& number, QSqlError* error) const
{
    return SalesDocument::orderFill(DM_data->db(), number, DM_data->SysParams[23], error);
}

void TFrmSalesDocumentEntry::BtnCustomCodeClick()
{
    // The edit's own callback leads here as well as the button, so a disabled code box has to be
    // tested here.
    if (!CustomCode->isEnabled() || !m_customerPicker)
        return;
    const QString code = m_customerPicker();
    if (code.trimmed().isEmpty())
        return;
    CustomCode->setText(code.trimmed());
    // Setting the text does not look anybody up, so the exit is run by hand; a picked code thus
    // meets the same lock as a typed one.
    CustomCodeExit();
}

void TFrmSalesDocumentEntry::CustomCodeExit()
{
    const QString code = CustomCode->text().trimmed();
    // Emptying the box drops the id without asking the lock, and the held code stays as it was.
    if (code.isEmpty()) {
        m_customerId = 0;
        m_customerIdCode.clear();
        return;
    }
    // On refusal the id and the code it was found by are left untouched; only the text goes back.
    if (!acceptCustomerCode(code, m_heldCustomerCode)) {
        CustomCode->setText(m_heldCustomerCode);
        return;
    }
    // Held before the look-up, so a code that names nobody is held too.
    m_heldCustomerCode = code;
    lookUpCustomer();
}

// A customer found overwrites the name, phone and address in the header; when none is found those
// three stay as they are.
void TFrmSalesDocumentEntry::lookUpCustomer()
{
    const QString code = CustomCode->text().trimmed();
    QSqlError error;
    const std::optional<Customers::Contact> found = Customers::contactByCode(DM_data->db(), code, &error);
    if (!found) {
        // a code that names nobody keeps no other customer's id
        m_customerId = 0;
        m_customerIdCode.clear();
        // Only a failed read is logged; an unknown code is an ordinary answer.
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("lookUpCustomer"), code);
        return;
    }
    EdtUserName->setText(found->name);
    EdtUserTele->setText(found->tel);
    EdtUserAddress->setText(found->address);
    m_customerId = found->id;
    m_customerIdCode = code;
}

bool TFrmSalesDocumentEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, as only a focus event may be read as one. LeaveInput()
    // runs the rule set in the constructor, and the event still goes on to the base.
    if (watched == CustomCode && event->type() == QEvent::FocusOut && CustomCode->isEnabled()
        && FocusLeavesBox(static_cast<QFocusEvent*>(event)))
        LeaveInput(CustomCode);
    return TFrmTradeDocumentEntry::eventFilter(watched, event);
}
