/*
 * Drives the entry form that trade documents share: filling a new document from an order or from
 * the document it returns, and handing save, print, approval and removal to the member's steps.
 * Both fills run in the same order: read the source, ask about lines already entered, write the
 * header controls, then append the lines. The steps come from stepsOf, which a derived form
 * supplies, and print and approval also carry a money voucher gathered beforehand. OldInOutNo and
 * m_returnNumber stay null until addOrderNumberField and addReturnLink make them, so code that
 * reads them tests for null first.
 */
#include "warehouse/TradeDocumentEntry.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "warehouse/StockDocumentPrint.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString PromptTitle = QStringLiteral("系统提示");
} // namespace

bool TradeApprovalStep()
{
    return DM_data->SysParams[32] != 0;
}

TFrmTradeDocumentEntry::TFrmTradeDocumentEntry(const DocumentEntryConfig& config, const TradeEntrySpec& spec,
                                               QWidget* parent)
    : TFrmOneRowStockEntry(
          config, spec.header,
          [kind = config.inOutType](QSqlDatabase db, int document) {
              // Captures only the kind, by value: config is a reference that need not outlive the
              // constructor, while rendering happens later.
              return RenderStockDocument(db, document, RegisteredStockDocTraits(kind).templateName());
          },
          parent),
      m_spec(spec)
{
    // without the approval step a printed document is done: the list shows
    // only unprinted ones and there is nothing to approve
    if (!TradeApprovalStep())
        BtnCheck->hide();
}

void TFrmTradeDocumentEntry::addOrderNumberField(int row, int column, const QString& label)
{
    // Without the order fill the number is plain text to be stored: no picker, no Enter handling,
    // and BtnOldInOutNo stays null.
    if (!m_spec.fillsFromOrder) {
        OldInOutNo = headerEdit("OldInOutNo");
        bindHeader({QStringLiteral("OldInOutNo"), OldInOutNo});
        addHeaderField(row, column, label, OldInOutNo);
        return;
    }
    OldInOutNo = headerEdit("OldInOutNo", [this](QLineEdit*) { BtnOldInOutNoClick(); });
    BtnOldInOutNo = headerPicker("BtnOldInOutNo");
    bindHeader({QStringLiteral("OldInOutNo"), OldInOutNo, HeaderBinding::Text, BtnOldInOutNo});
    connect(BtnOldInOutNo, &QPushButton::clicked, this, &TFrmTradeDocumentEntry::BtnOldInOutNoClick);
    connect(OldInOutNo, &QLineEdit::returnPressed, this, &TFrmTradeDocumentEntry::OldInOutNoEnter);
    addHeaderField(row, column, label, withPicker(OldInOutNo, BtnOldInOutNo));
}

NumberLookupBar TFrmTradeDocumentEntry::addReturnLink(const TradeReturnSpec& spec)
{
    const NumberLookupBar bar(this, spec.label, spec.pickerKey, QStringLiteral("2"), [this] { returnLookUp(); });
    m_returnNumber = bar.number;
    // Each widget goes in before the same anchor, BtnAdd, so the bar keeps its own left-to-right
    // order.
    for (QWidget* w : bar.widgets())
        addToolbarWidget(w, BtnAdd);
    return bar;
}

SqlCondition TFrmTradeDocumentEntry::listCondition() const
{
    // One mask serves both set-ups: with the approval step a printed but unapproved document stays
    // listed, without it printing closes the document. A single set bit of the mask is enough to
    // drop the row.
    const int closed = (TradeApprovalStep() ? dsChecked : dsPrinted) | dsSuperseded;
    return {QStringLiteral(" where a.InOutFlags & %1 = 0 and a.InOutType = %2").arg(closed).arg(int(kind())), {}};
}

// A stored return shows the document it took back, so that a re-save keeps
// it; a new one starts without.
void TFrmTradeDocumentEntry::showHeader(const QSqlRecord* row)
{
    TFrmOneRowStockEntry::showHeader(row);
    if (m_returnNumber)
        m_returnNumber->setText(row ? row->value(QStringLiteral("TuiInOutNo")).toString().trimmed() : QString());
}

void TFrmTradeDocumentEntry::prepareNewDocument()
{
    showMakerAndState({}, DocumentStateText(QVariant(), QVariant()));
}

StockDocument TFrmTradeDocumentEntry::document(int key) const
{
    StockDocument doc = TFrmOneRowStockEntry::document(key);
    if (m_returnNumber) {
        // A blank number is passed as a null value and not as empty text. The TuiInOutNo entry
        // exists only on forms that have the return link.
        const QString returned = m_returnNumber->text().trimmed();
        doc.extra.insert(QStringLiteral("TuiInOutNo"), returned.isEmpty() ? QVariant() : QVariant(returned));
    }
    return doc;
}

std::optional<OrderFill> TFrmTradeDocumentEntry::readOrder(const QString& number, QSqlError* error) const
{
    // A form that fills from an order must override this. The default leaves the error unset, so
    // OldInOutNoEnter would report the number as not found.
    Q_UNUSED(number);
    Q_UNUSED(error);
    return std::nullopt;
}

void TFrmTradeDocumentEntry::BtnOldInOutNoClick()
{
    if (!OldInOutNo || !OldInOutNo->isEnabled())
        return;
    const QString number = pickOrder().trimmed();
    if (number.isEmpty())
        return;
    // setText does not emit returnPressed, so the fill has to be started by hand.
    OldInOutNo->setText(number);
    OldInOutNoEnter();
}

void TFrmTradeDocumentEntry::OldInOutNoEnter()
{
    const QString number = OldInOutNo ? OldInOutNo->text().trimmed() : QString();
    if (!isEditing() || number.isEmpty())
        return;
    QSqlError error;
    // The order is read before any control changes, so a failed or empty look-up leaves the
    // document being edited as it was.
    const std::optional<OrderFill> order = readOrder(number, &error);
    if (!order) {
        // a look-up that did not run says why, not that the number names nothing
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("OldInOutNoEnter"), number);
        else
            ShowMessage(QStringLiteral("该单不存在或未审核！"), PromptTitle, MsgIcon::Information);
        return;
    }
    askToClearLines();
    selectId(CmbStore, order->storeId);
    selectId(CmbClient, order->clientId);
    selectId(CmbDepart, order->departId);
    selectCode(CmbSellMan, order->sellMan);
    EdtNote->setText(order->note);
    EdtUserName->setText(order->userName);
    EdtUserTele->setText(order->userTele);
    // With fillSign -1 a quantity of 5 on the order enters the document as -5. The order's lines
    // follow whatever lines remain after the clearing question.
    lines().appendLines(m_spec.fillSign < 0 ? negatedLines(order->lines) : order->lines);
}

void TFrmTradeDocumentEntry::showEvent(QShowEvent* event)
{
    TFrmOneRowStockEntry::showEvent(event);
    // The source is cleared before the fill, so a later show event, such as after hiding the form,
    // does not fill the document twice. It must therefore be set before the form is first shown.
    if (m_returnSource > 0) {
        const int source = m_returnSource;
        m_returnSource = 0;
        fillFromSource(source);
    }
}

void TFrmTradeDocumentEntry::returnLookUp()
{
    const QString number = m_returnNumber ? m_returnNumber->text().trimmed() : QString();
    if (number.isEmpty())
        return;
    QSqlError error;
    const int source = stepsOf(kind()).returnSource(number, &error);
    // The error is tested before the key, so a failed read is logged and not reported to the user
    // as a number that does not exist.
    if (error.isValid()) {
        LogError(error, objectName(), QStringLiteral("returnLookUp"), number);
        return;
    }
    if (source <= 0) {
        ShowMessage(QStringLiteral("该单号不存在！"), PromptTitle, MsgIcon::Information);
        return;
    }
    fillFromSource(source);
}

void TFrmTradeDocumentEntry::showSourceHeader(const QSqlRecord& source)
{
    // The order matters: showHeader puts in the source's maker and state, which prepareNewDocument
    // then replaces with those of a new document.
    showHeader(&source);
    prepareNewDocument();
}

void TFrmTradeDocumentEntry::fillFromSource(int sourceKey)
{
    if (!isEditing() || !m_returnNumber)
        return;
    // An empty record ends the fill before the clearing question, so nothing entered so far is
    // lost.
    const QSqlRecord source = readRecord({documentSelect() + QStringLiteral(" where a.InOutRecnum = ?"), {sourceKey}});
    if (source.isEmpty())
        return;
    askToClearLines();
    // the source's header; the return keeps its own state and takes the
    // source's number as the one it returns
    showSourceHeader(source);
    // Must come after showSourceHeader: showHeader sets this field from the source's own
    // TuiInOutNo, which would otherwise be saved as the document returned.
    m_returnNumber->setText(source.value(QStringLiteral("InOutNo")).toString().trimmed());
    lines().appendLines(negatedLines(storedLines(sourceKey)));
}

StepOutcome TFrmTradeDocumentEntry::saveDocument(int key)
{
    return stepsOf(kind()).save(document(key));
}

// The voucher is gathered before the step's transaction, so that no lock
// waits on the cashier; a step the shown flags show refused is not asked
// about (the step re-reads them and decides).
std::optional<MoneyVoucherInput> TFrmTradeDocumentEntry::gatherVoucher(int key, DocumentStep step)
{
    // The shown flags are tested first and voucherFor is asked last. The step still runs when no
    // voucher results, with an empty optional.
    if (shownFlagsRefuse(step) || !m_voucherGatherer || !stepsOf(documentKind()).voucherFor(key, step))
        return std::nullopt;
    return m_voucherGatherer(key);
}

StepOutcome TFrmTradeDocumentEntry::printDocument(int key, const PrintOutput& output)
{
    // A statement of its own, so the voucher is complete before the document is rendered and the
    // step starts.
    const std::optional<MoneyVoucherInput> voucher = gatherVoucher(key, StepPrint);
    return stepsOf(documentKind()).print(shownRecord(key), render(), output, voucher);
}

StepOutcome TFrmTradeDocumentEntry::approveDocument(int key)
{
    const std::optional<MoneyVoucherInput> voucher = gatherVoucher(key, StepApprove);
    return stepsOf(documentKind()).approve(shownRecord(key), voucher);
}

StepOutcome TFrmTradeDocumentEntry::removeDocument(int key)
{
    // Removal gathers no voucher, unlike print and approval.
    return stepsOf(documentKind()).remove(shownRecord(key));
}
