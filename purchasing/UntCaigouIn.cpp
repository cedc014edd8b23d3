#include "purchasing/UntCaigouIn.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/OrdersRecord.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouInDetail.h"
#include "purchasing/UntOrderInOutChaXun.h"
#include "warehouse/StockDocumentPrint.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString PromptTitle = QStringLiteral("系统提示");

// suppliers; the receiving person only kept (written empty); storekeepers;
// the contact, the phone and the pick-up address
const OneRowHeaderSpec ReceiptHeader{QStringLiteral("供 应 商"),
                                     0,
                                     QStringLiteral(" and LeixingFlag = 0"),
                                     PartnerKinds::Suppliers,
                                     false,
                                     3,
                                     QStringLiteral("责 任 人"),
                                     {QStringLiteral("联 系 人"), QStringLiteral("联系电话"), QStringLiteral("拉货地址")}};

// Parameter 32: approval is a step of its own.
bool ApprovalStep()
{
    return DM_data->SysParams[32] != 0;
}
} // namespace

DocumentEntryConfig TFrmCaigouIn::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReceipt, QStringLiteral("DBGrid1_CaigouInKd"), 6);
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.enterRemark = QStringLiteral("进入采购入库单");
    c.editRight = 600402;
    return c;
}

TFrmCaigouIn::TFrmCaigouIn(QWidget* parent)
    : TFrmCaigouIn(entryConfig(), QStringLiteral("采购入库单"), &EditPurchaseReceiptLine, 1, parent)
{
}

TFrmCaigouIn::TFrmCaigouIn(const DocumentEntryConfig& config, const QString& printCaption, LineEditor lineEditor,
                           int fillSign, QWidget* parent)
    : TFrmOneRowStockEntry(
          config, ReceiptHeader,
          [printCaption](QSqlDatabase db, int document) { return RenderStockDocument(db, document, printCaption); },
          parent),
      m_fillSign(fillSign)
{
    setObjectName(QStringLiteral("FrmCaigouIn"));
    OldInOutNo = headerEdit("OldInOutNo", [this](QLineEdit*) { BtnOldInOutNoClick(); });
    BtnOldInOutNo = headerPicker("BtnOldInOutNo");
    bindHeader({QStringLiteral("OldInOutNo"), OldInOutNo, HeaderBinding::Text, BtnOldInOutNo});
    connect(BtnOldInOutNo, &QPushButton::clicked, this, &TFrmCaigouIn::BtnOldInOutNoClick);
    connect(OldInOutNo, &QLineEdit::returnPressed, this, &TFrmCaigouIn::OldInOutNoEnter);
    Pickup = new TickedDate(QStringLiteral("需拉货"), QStringLiteral("CBLahuo"), QStringLiteral("SonghuoDate"),
                            PanelHeader);
    addHeaderField(1, 2, QStringLiteral("计划单号"), withPicker(OldInOutNo, BtnOldInOutNo));
    addHeaderField(1, 3, QStringLiteral("拉货日期"), Pickup->makeLayout());
    // the pick-up address goes with the tick, as its date does
    Pickup->tick->installEventFilter(this);
    connect(Pickup->tick, &QCheckBox::toggled, this, &TFrmCaigouIn::enablePickupAddress);

    // without the approval step a printed receipt is done
    if (!ApprovalStep())
        BtnCheck->hide();

    setLineEditor(std::move(lineEditor));
    m_planPicker = [](int mode) { return PickPurchasePlan(mode); };
    m_paymentGatherer = [this](int key) { return GatherPurchasePayment(key, documentKind()); };
    ApplyFormSkin(this);
    resize(1000, 620);
}

SqlCondition TFrmCaigouIn::listCondition() const
{
    const int closed = ApprovalStep() ? dsChecked : dsPrinted;
    return {QStringLiteral(" where a.InOutFlags & %1 = 0 and a.InOutType = %2").arg(closed).arg(int(kind())), {}};
}

void TFrmCaigouIn::showHeader(const QSqlRecord* row)
{
    TFrmOneRowStockEntry::showHeader(row);
    const bool ticked = row && (row->value(QStringLiteral("YewuFlag")).toInt() & yfDelivery);
    Pickup->show(ticked, row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
    if (!ticked)
        EdtUserAddress->clear();
    enablePickupAddress();
}

// a new receipt is neither printed nor approved, and says so
void TFrmCaigouIn::prepareNewDocument()
{
    showMakerAndState({}, DocumentStateText(QVariant(), QVariant()));
}

QList<QWidget*> TFrmCaigouIn::headerEditors() const
{
    return TFrmOneRowStockEntry::headerEditors() << Pickup->tick;
}

bool TFrmCaigouIn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Pickup->tick && event->type() == QEvent::EnabledChange)
        enablePickupAddress();
    return TFrmOneRowStockEntry::eventFilter(watched, event);
}

void TFrmCaigouIn::enablePickupAddress()
{
    EdtUserAddress->setEnabled(Pickup->tick->isEnabled() && Pickup->tick->isChecked());
}

StockDocument TFrmCaigouIn::document(int key) const
{
    StockDocument doc = TFrmOneRowStockEntry::document(key);
    // the receiving person is never written; the pick-up's date and address
    // only with its tick
    doc.shiyongMan.clear();
    const bool pickup = Pickup->tick->isChecked();
    doc.yewuFlag = pickup ? yfDelivery : 0;
    doc.songhuoDate = Pickup->value();
    if (!pickup)
        doc.userAddress.clear();
    return doc;
}

void TFrmCaigouIn::BtnOldInOutNoClick()
{
    if (!m_planPicker || !OldInOutNo->isEnabled())
        return;
    const QString number = m_planPicker(2).trimmed();
    if (number.isEmpty())
        return;
    OldInOutNo->setText(number);
    OldInOutNoEnter();
}

void TFrmCaigouIn::OldInOutNoEnter()
{
    const QString number = OldInOutNo->text().trimmed();
    if (!isEditing() || number.isEmpty())
        return;
    QSqlError error;
    const std::optional<OrderFill> plan =
        FillFromOrder(DM_data->db(), number, odPurchasePlan, DM_data->SysParams[23], &error);
    if (!plan) {
        if (error.isValid())
            LogIgnoredError(error, metaObject()->className(), number);
        ShowMessage(QStringLiteral("该单不存在或未审核！"), PromptTitle, MsgIcon::Information);
        return;
    }
    askToClearLines();
    selectId(CmbStore, plan->storeId);
    selectId(CmbClient, plan->clientId);
    selectId(CmbDepart, plan->departId);
    selectCode(CmbSellMan, plan->sellMan);
    EdtNote->setText(plan->note);
    EdtUserName->setText(plan->userName);
    EdtUserTele->setText(plan->userTele);
    lines().appendLines(m_fillSign < 0 ? negatedLines(plan->lines) : plan->lines);
}

StepOutcome TFrmCaigouIn::saveDocument(int key)
{
    return PurchaseSteps::ofLogin(kind()).save(document(key));
}

// The payment is gathered before the step's transaction, so that no lock
// waits on the cashier.
std::optional<MoneyVoucherInput> TFrmCaigouIn::gatherPayment(int key, DocumentStep step)
{
    if (shownFlagsRefuse(step) || !m_paymentGatherer || !PurchaseSteps::ofLogin(documentKind()).paymentAt(step))
        return std::nullopt;
    return m_paymentGatherer(key);
}

StepOutcome TFrmCaigouIn::printDocument(int key, const PrintOutput& output)
{
    const std::optional<MoneyVoucherInput> payment = gatherPayment(key, StepPrint);
    return PurchaseSteps::ofLogin(documentKind()).print(shownRecord(key), render(), output, payment);
}

StepOutcome TFrmCaigouIn::approveDocument(int key)
{
    const std::optional<MoneyVoucherInput> payment = gatherPayment(key, StepApprove);
    return PurchaseSteps::ofLogin(documentKind()).approve(shownRecord(key), payment);
}

StepOutcome TFrmCaigouIn::removeDocument(int key)
{
    return PurchaseSteps::ofLogin(documentKind()).remove(shownRecord(key));
}

TFrmCaigouIn* CreatePurchaseReceipt(int key, int mode)
{
    auto* form = new TFrmCaigouIn;
    form->setDocumentKey(key);
    form->setEditMode(mode);
    return form;
}

void ShowPurchaseReceiptEntry(int key, int mode, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreatePurchaseReceipt(key, mode), nullptr);
}
