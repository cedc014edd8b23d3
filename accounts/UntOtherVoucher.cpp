/*
 * Opens the voucher dialogs for other receipts and for payments, one dialog class whose texts and
 * rules come from a twin. The Show functions pick the twin and then go one of two ways. On its
 * own, the dialog is prepared and run, and writeInput passes the entry to OtherVouchers::write.
 * For a document, the dialog just gathers the entry, which goes back to the caller with its total.
 * A record id above zero means the voucher has a source, and that decides captions, remarks and
 * editable fields.
 */
#include "accounts/UntOtherVoucher.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs before the base class is constructed, so it works from its arguments alone and must not
// need the dialog. An id of -1 or 0 gives freeCaption and an editable source; an id of 7 gives
// caption and a locked one.
MoneyVoucherConfig configOf(const OtherVoucherTwin& twin, int recordId, int kind)
{
    MoneyVoucherConfig c;
    c.caption = recordId > 0 ? twin.caption : twin.freeCaption;
    c.kind = kind;
    c.rules.payment = twin.payment;
    c.rules.leads = {{MoneyVoucherField::Department, twin.departMessage}};
    c.defaultNote = twin.defaultNote;
    c.hasSummary = true;
    c.summaryHoldsNote = twin.summaryHoldsNote;
    c.word = twin.word;
    c.tendersTitle = twin.word + QStringLiteral("明细>>");
    c.sourceEditable = recordId <= 0;
    return c;
}

} // namespace

// The twin is kept by reference, so it has to outlive the dialog.
TFrmOtherVoucher::TFrmOtherVoucher(const OtherVoucherTwin& twin, int recordId, int kind, QWidget* parent)
    : TFrmMoneyVoucher(configOf(twin, recordId, kind), parent), m_twin(twin), m_kind(kind)
{
    setObjectName(twin.formName);
    setSource(recordId, {});
    // 客户名称 without the member's code; no document picker
    for (QWidget* w : {static_cast<QWidget*>(EdtCustomCode), EdtCustomCode->property("RowLabel").value<QWidget*>(),
                       static_cast<QWidget*>(SPCarCode)})
        if (w)
            w->hide();
    EdtCustomCode->setEnabled(false);
    EdtUserName->setReadOnly(recordId > 0);
    EdtUserName->setMaxLength(100);
    EdtCarCode->setMaxLength(50);
}

MoneyVoucherResult TFrmOtherVoucher::writeInput(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return OtherVouchers::write(db, input);
}

void TFrmOtherVoucher::loadSource()
{
    if (isFree())
        return;
    OtherVouchers::Source source;
    QSqlError error;
    // If the read fails, the error is logged and the code, name and department stay as they were.
    if (!OtherVouchers::readSource(DM_data->db(), m_twin, m_kind, sourceId(), source, &error)) {
        LogError(error, objectName(), QStringLiteral("loadSource"), caption());
        return;
    }
    // A code passed to setShownCode has an effect only if it was set before this runs.
    EdtCarCode->setText(m_shownCode.isEmpty() ? source.code : m_shownCode);
    EdtUserName->setText(source.userName);
    if (source.departId > 0)
        ComboSelectID(CmbDepart, source.departId);
    else
        CmbDepart->setCurrentIndex(-1);
}

QString TFrmOtherVoucher::logModule() const
{
    return isFree() ? m_twin.freeCaption : m_twin.logModuleWithSource;
}

QString TFrmOtherVoucher::enterRemark() const
{
    // The code belongs to the second branch alone: a free entry gets enterFree with nothing
    // appended.
    return isFree() ? m_twin.enterFree : m_twin.enterWithSource + EdtCarCode->text().trimmed();
}

QString TFrmOtherVoucher::exitRemark() const
{
    // Decided by the kind and not by isFree() as in enterRemark, so the two remarks agree as long
    // as free entries are the ones of this kind.
    return m_kind == stOtherReceiptPayment ? m_twin.exitFree : m_twin.exitWithSource + EdtCarCode->text().trimmed();
}

namespace {

TFrmOtherVoucher* newVoucher(const OtherVoucherTwin& twin, int recordId, int kind, const QString& note,
                             Decimal4 fixedAmount, bool lock)
{
    auto* dialog = new TFrmOtherVoucher(twin, recordId, kind);
    dialog->setCallerNote(note);
    dialog->setFixedAmount(fixedAmount, lock);
    return dialog;
}

void showOwn(const OtherVoucherTwin& twin, int recordId, int kind, const QString& note, Decimal4 fixedAmount)
{
    // the dialog frees itself when it closes
    TFrmOtherVoucher* dialog = newVoucher(twin, recordId, kind, note, fixedAmount, true);
    dialog->prepare();
    ModalHost::exec(dialog, QApplication::activeWindow());
}

// On false, `amount` and `entry` keep the caller's values; they are assigned after the dialog has
// returned an entry.
bool showForDocument(const OtherVoucherTwin& twin, int recordId, int kind, Decimal4& amount, Decimal4 fixedAmount,
                     bool lock, const QString& note, MoneyVoucherInput* entry, const QString& shownCode)
{
    TFrmOtherVoucher* dialog = newVoucher(twin, recordId, kind, note, fixedAmount, lock);
    dialog->setShownCode(shownCode);
    dialog->setQuiet(true);
    const std::optional<MoneyVoucherInput> gathered = GatherVoucherInput(dialog);
    if (!gathered)
        return false;
    // A total that does not parse falls back to a default Decimal4, and the call still returns
    // true.
    amount = MoneyAmount(gathered->totalText).value_or(Decimal4());
    if (entry)
        *entry = *gathered;
    return true;
}

} // namespace

void ShowOtherReceipt(int recordId, int kind, const QString& note, Decimal4 fixedAmount)
{
    showOwn(OtherVouchers::receipt(), recordId, kind, note, fixedAmount);
}

void ShowPayment(int recordId, int kind, const QString& note, Decimal4 fixedAmount)
{
    showOwn(OtherVouchers::payment(), recordId, kind, note, fixedAmount);
}

bool ShowOtherReceiptForDocument(int recordId, int kind, Decimal4& amount, Decimal4 fixedAmount, bool lock,
                                 const QString& note, MoneyVoucherInput* entry, const QString& shownCode)
{
    return showForDocument(OtherVouchers::receipt(), recordId, kind, amount, fixedAmount, lock, note, entry, shownCode);
}

bool ShowPaymentForDocument(int recordId, int kind, Decimal4& amount, Decimal4 fixedAmount, bool lock,
                            const QString& note, MoneyVoucherInput* entry, const QString& shownCode)
{
    return showForDocument(OtherVouchers::payment(), recordId, kind, amount, fixedAmount, lock, note, entry, shownCode);
}
