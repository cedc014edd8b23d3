/*
 * Runs the subcontract payment dialog in two ways. ShowSubcontractPayment lets the dialog save by
 * itself and hands back the amount paid, while GatherSubcontractPayment returns the checked input
 * for its caller to write. Both create the dialog and then call prepareWith, which has to run
 * before the dialog is shown.
 */
#include "service/UntFenbaoFkInfo.h"

#include "masterdata/Journal.h"
#include "service/ServiceMoney.h"
#include "service/Subcontracting.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

TFrmDocumentVoucher::Documents subcontractDocuments()
{
    return {.kinds = {}, .outstandingLabel = QStringLiteral("应付余款："), .select = SubcontractOrderSelect};
}

MoneyVoucherConfig paymentConfig(int kind)
{
    MoneyVoucherConfig c = SupplierPaymentConfig(kind);
    c.caption = QStringLiteral("分包付款");
    c.rules.leads = {{MoneyVoucherField::Partner, QStringLiteral("请选择分包单位！")},
                     {MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    // The subcontractor counts by name, so it may be typed as well as picked among the suppliers.
    c.rules.partnerByName = true;
    c.defaultNote = QStringLiteral("分包付款");
    c.sourceLabel = QStringLiteral("分包单号");
    c.partnerLabel = QStringLiteral("分包单位");
    // no road opens it without an order: the order's number is never typed
    c.sourceEditable = false;
    return c;
}

} // namespace

TFrmFenbaoFkInfo::TFrmFenbaoFkInfo(int fixNum, int kind, bool fixedAmount, QWidget* parent)
    : TFrmDocumentVoucher(paymentConfig(kind), subcontractDocuments(), SubcontractPaymentMember(fixedAmount), fixNum,
                          parent)
{
    setObjectName(QStringLiteral("TFrmFenbaoFkInfo"));
    // Caps a typed name at 100 characters. The combo has to be editable here, as Qt returns no
    // line edit for one that is not.
    CmbClient->lineEdit()->setMaxLength(100);
}

void TFrmFenbaoFkInfo::prepareWith(const QString& note, Decimal4 fixedAmount, bool lock)
{
    // The note is set before prepare and the fixed amount after it, so prepare already knows the
    // note and cannot overwrite the amount.
    setCallerNote(note);
    prepare();
    // Zero units means no amount is fixed, and the balance banner stays as prepare left it. The
    // sign does not matter: 0 returns here, -1 goes on as a fixed amount.
    if (qAbs(fixedAmount.units()) < 1)
        return;
    setFixedAmount(fixedAmount, lock);
    LblOutstanding->clear();
    LblOutstanding->hide();
}

bool ShowSubcontractPayment(int fixNum, int kind, Decimal4& paid, Decimal4 fixedAmount, bool lock,
                            const QString& note)
{
    // The same test as in prepareWith, so the member chosen in the constructor and the amount
    // handling agree.
    auto* dialog = new TFrmFenbaoFkInfo(fixNum, kind, qAbs(fixedAmount.units()) >= 1);
    dialog->setQuiet(true);
    dialog->prepareWith(note, fixedAmount, lock);
    // taken as it closes, before it frees itself
    bool saved = false;
    QPointer<TFrmFenbaoFkInfo> guarded = dialog;
    // The lambda writes to this function's locals and to paid by reference, which holds because
    // exec returns only after the dialog has closed. When nothing was saved, paid keeps the
    // caller's value.
    QObject::connect(dialog, &TFrmMoneyVoucher::voucherFinished, dialog, [&, guarded] {
        saved = guarded->saved();
        if (saved)
            paid = guarded->receivedAmount();
    });
    ModalHost::exec(dialog, QApplication::activeWindow());
    return saved;
}

std::optional<MoneyVoucherInput> GatherSubcontractPayment(int fixNum, Decimal4 amount, const QString& note,
                                                          const QString& subcontractor)
{
    auto* dialog = new TFrmFenbaoFkInfo(fixNum, stSubcontractPayment, true);
    dialog->prepareWith(note, amount, false);
    // Set after prepareWith, so the name from the order form stands over one that prepare took
    // from the stored order.
    ComboShowText(dialog->CmbClient, subcontractor);
    return GatherVoucherInput(dialog);
}
