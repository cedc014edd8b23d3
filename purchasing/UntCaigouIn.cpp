/*
 * Adapts the trade document entry to purchases from suppliers: it adds a plan number and a pick-up
 * to the header, and fills, saves and pays through the base's hooks. The tick of the pick-up
 * governs the address, both on screen and in what document() hands over for saving. The return,
 * approval and correction forms build on the protected constructor, so a change here reaches them
 * too.
 */
#include "purchasing/UntCaigouIn.h"

#include "core/DataModule.h"
#include "core/OrdersRecord.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouInDetail.h"
#include "purchasing/UntOrderInOutChaXun.h"
#include "widgets/FormSkin.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>

namespace {
// suppliers; the receiving person only kept (written empty); storekeepers
// (the default person); the contact, the phone and the pick-up address
const OneRowHeaderSpec ReceiptHeader{
    .partnerLabel = QStringLiteral("供 应 商"),
    .partnerFilter = QStringLiteral(" and LeixingFlag = 0"),
    .partnerScope = PartnerKinds::Suppliers,
    .receivingPersonShown = false,
    .customerLabels = {QStringLiteral("联 系 人"), QStringLiteral("联系电话"), QStringLiteral("拉货地址")}};
} // namespace

DocumentEntryConfig TFrmCaigouIn::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReceipt, QStringLiteral("DBGrid1_CaigouInKd"), {QStringLiteral("采购入库明细导入")});
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.enterRemark = QStringLiteral("进入采购入库单");
    c.editRight = 600402;
    return c;
}

TFrmCaigouIn::TFrmCaigouIn(QWidget* parent)
    : TFrmCaigouIn(entryConfig(), &EditPurchaseReceiptLine, 1, parent)
{
}

// Does the work for both constructors. With a fillSign of 1 a plan quantity of 5 fills the line as
// 5, with -1 as -5.
TFrmCaigouIn::TFrmCaigouIn(const DocumentEntryConfig& config, LineEditor lineEditor,
                           int fillSign, QWidget* parent)
    : TFrmTradeDocumentEntry(config, {ReceiptHeader, true, fillSign}, parent)
{
    // A derived form sets its own object name afterwards, as its constructor body runs later.
    setObjectName(QStringLiteral("FrmCaigouIn"));
    addOrderNumberField(1, 2, QStringLiteral("计划单号"));
    Pickup = new TickedDate(QStringLiteral("需拉货"), QStringLiteral("CBLahuo"), QStringLiteral("SonghuoDate"),
                            PanelHeader);
    addHeaderField(1, 3, QStringLiteral("拉货日期"), Pickup->makeLayout());
    // the pick-up address goes with the tick, as its date does
    Pickup->tick->installEventFilter(this);
    // The toggled signal covers a click on the tick but not its being enabled or disabled; the
    // event filter covers that.
    connect(Pickup->tick, &QCheckBox::toggled, this, &TFrmCaigouIn::enablePickupAddress);

    setLineEditor(std::move(lineEditor));
    // Kept in a member so that setPlanPicker can replace it; pickOrder() asks it each time.
    m_planPicker = [](int mode) { return PickPurchasePlan(mode); };
    // The kind is asked for when the payment is gathered, not now, so a derived form's payment is
    // gathered for the kind it then holds.
    setVoucherGatherer([this](int key) { return GatherPurchasePayment(key, documentKind()); });
    ApplyFormSkin(this);
    resize(1000, 620);
}

void TFrmCaigouIn::showHeader(const QSqlRecord* row)
{
    TFrmTradeDocumentEntry::showHeader(row);
    // The tick is one bit of YewuFlag, tested by mask so that other bits don't matter. Without a
    // row, as for an empty form, it counts as not set.
    const bool ticked = row && (row->value(QStringLiteral("YewuFlag")).toInt() & yfDelivery);
    Pickup->show(ticked, row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
    if (!ticked)
        EdtUserAddress->clear();
    // Called outright because toggled stays silent when the new document has the same tick as the
    // one before.
    enablePickupAddress();
}

QList<QWidget*> TFrmCaigouIn::headerEditors() const
{
    // Only the tick joins the base's list. The address follows it through the event filter, so it
    // needs no entry of its own.
    return TFrmTradeDocumentEntry::headerEditors() << Pickup->tick;
}

bool TFrmCaigouIn::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched: it still goes on to the base, whose answer decides whether it is
    // swallowed.
    if (watched == Pickup->tick && event->type() == QEvent::EnabledChange)
        enablePickupAddress();
    return TFrmTradeDocumentEntry::eventFilter(watched, event);
}

void TFrmCaigouIn::enablePickupAddress()
{
    // Both tests are needed: a ticked box on a locked form must not leave the address open for
    // typing.
    EdtUserAddress->setEnabled(Pickup->tick->isEnabled() && Pickup->tick->isChecked());
}

StockDocument TFrmCaigouIn::document(int key) const
{
    StockDocument doc = TFrmTradeDocumentEntry::document(key);
    // the receiving person is never written; the pick-up's date and address
    // only with its tick
    doc.shiyongMan.clear();
    const bool pickup = Pickup->tick->isChecked();
    // The flag is set afresh rather than merged: ticked gives yfDelivery alone, unticked gives 0,
    // whatever the base had put there.
    doc.yewuFlag = pickup ? yfDelivery : 0;
    doc.songhuoDate = Pickup->value();
    if (!pickup)
        doc.userAddress.clear();
    return doc;
}

QString TFrmCaigouIn::pickOrder()
{
    // An empty picker function gives an empty number, the same answer as when no plan was chosen.
    return m_planPicker ? m_planPicker(2) : QString();
}

std::optional<OrderFill> TFrmCaigouIn::readOrder(const QString& number, QSqlError* error) const
{
    return FillFromOrder(DM_data->db(), number, odPurchasePlan, DM_data->SysParams[23], error);
}

TradeDocumentSteps TFrmCaigouIn::stepsOf(TStockDocType kind) const
{
    // The kind comes from the caller, so the return gets its own steps without overriding this.
    return PurchaseSteps::ofLogin(kind);
}

TFrmCaigouIn* CreatePurchaseReceipt(int key, int mode)
{
    return CreateTradeEntry<TFrmCaigouIn>(key, mode);
}

void ShowPurchaseReceiptEntry(int key, int mode, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchaseReceipt(key, mode), nullptr);
}
