/*
 * Runs the receipt dialog in two ways. ShowReceipt opens it on an existing record and reports
 * whether it saved and how much, while GatherReceipt has no record yet, passes -1 with a
 * transaction code and hands the checked input back for the caller to write. Both go through
 * showReceiptDialog, which keeps the order of the set-up steps. The static write() and member()
 * give both paths the same print kind and template.
 */
#include "customers/UntFinSyInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "customers/MemberLedger.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

MoneyVoucherConfig homeConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("收款");
    c.kind = kind;
    c.rules.payment = false;
    c.rules.leads = {{MoneyVoucherField::Department, QStringLiteral("请选择门店部门！")}};
    // kinds above 0 (the top-up) take cash, banks and other only
    c.rules.offersBalance = kind <= 0;
    // Kind 0 turns both this flag and offersBalance on, kind 1 turns both off.
    c.rules.offersVouchers = kind <= 0;
    c.defaultNote = QStringLiteral("收款");
    return c;
}

} // namespace

TFrmFinSyInfo::TFrmFinSyInfo(int recordId, int kind, QWidget* parent) : TFrmMoneyVoucher(homeConfig(kind), parent)
{
    setObjectName(QStringLiteral("TFrmFinSyInfo"));
    setSource(recordId, {});
    // Disabling stops typing only; loadSource() and GatherReceipt still fill these edits by
    // setText().
    EdtCustomCode->setEnabled(false);
    EdtUserName->setEnabled(false);
    EdtCarCode->setEnabled(false);
}

MoneyVoucherMember TFrmFinSyInfo::member()
{
    MoneyVoucherMember m;
    m.printKind = 14;
    m.templateName = QStringLiteral("收款单");
    return m;
}

MoneyVoucherResult TFrmFinSyInfo::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

MoneyVoucherResult TFrmFinSyInfo::writeInput(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return write(db, input);
}

// Without a row the edits and the department stay as they were; a failed query is logged as well,
// a row that is simply absent is not.
void TFrmFinSyInfo::loadSource()
{
    QSqlError error;
    const std::optional<MemberLedger::ReceiptSource> source = MemberLedger::receiptSource(DM_data->db(), sourceId(), &error);
    if (!source) {
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("loadSource"), caption());
        return;
    }
    EdtCarCode->setText(source->code);
    EdtCustomCode->setText(source->customCode);
    EdtUserName->setText(source->customName);
    if (source->departId > 0)
        ComboSelectID(CmbDepart, source->departId);
    else
        CmbDepart->setCurrentIndex(-1);
}

QString TFrmFinSyInfo::enterRemark() const
{
    return QStringLiteral("进入收银 单号：") + EdtCarCode->text().trimmed();
}

namespace {

// Shows the dialog modally once it is prepared (with the department, when
// given, chosen); `finished` reads it as it closes.
void showReceiptDialog(TFrmFinSyInfo* dialog, const QString& note, bool locked, Decimal4 fixedAmount, int departId,
                       const std::function<void()>& finished)
{
    // Note and quiet mode are set before prepare(). The department and the amount follow it, so
    // that they replace whatever prepare() left in the controls.
    dialog->setCallerNote(note);
    dialog->setQuiet(true);
    dialog->prepare();
    if (departId > 0)
        ComboSelectID(dialog->CmbDepart, departId);
    dialog->setFixedAmount(fixedAmount, locked);
    QObject::connect(dialog, &TFrmMoneyVoucher::voucherFinished, dialog, finished);
    ModalHost::exec(dialog, QApplication::activeWindow());
}

} // namespace

ReceiptShown ShowReceipt(int recordId, int kind, const QString& note, bool locked, Decimal4 fixedAmount)
{
    // the dialog frees itself when it closes
    auto* dialog = new TFrmFinSyInfo(recordId, kind);
    ReceiptShown shown;
    // The values are copied while the dialog still exists; after showReceiptDialog returns the
    // pointer may be dangling. Capturing the local by reference works because the modal call lasts
    // until the dialog closes.
    showReceiptDialog(dialog, note, locked, fixedAmount, 0, [dialog, &shown] {
        shown.saved = dialog->saved();
        shown.amount = shown.saved ? dialog->receivedAmount() : Decimal4();
    });
    return shown;
}

std::optional<MoneyVoucherInput> GatherReceipt(const QString& customCode, const QString& transactionCode, int departId,
                                               int kind, const QString& note, bool locked, Decimal4 fixedAmount)
{
    auto* dialog = new TFrmFinSyInfo(-1, kind);
    dialog->setGatherOnly(true);
    // Replaces the empty code that the constructor passed to setSource().
    dialog->setSource(-1, transactionCode.trimmed());
    // prepare() looks the code up and shows the name
    dialog->EdtCustomCode->setText(customCode.trimmed());
    std::optional<MoneyVoucherInput> gathered;
    showReceiptDialog(dialog, note, locked, fixedAmount, departId, [dialog, &gathered] {
        gathered = dialog->gathered();
    });
    return gathered;
}
