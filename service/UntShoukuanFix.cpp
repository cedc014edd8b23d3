/*
 * Sets up the shared document voucher dialog as a service receipt: captions, field rules, the
 * orders to choose from and the journal member go to the base constructor, and write() stores
 * through the same member.
 */
#include "service/UntShoukuanFix.h"

#include "service/ServiceMoney.h"

namespace {

TFrmDocumentVoucher::Documents serviceReceiptDocuments()
{
    return {.kinds = {int(stServiceReceipt)},
            .outstandingLabel = QStringLiteral("应收余款："),
            .select = ServiceReceiptOrderSelect};
}

MoneyVoucherConfig receiptConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("服务收款");
    c.kind = kind;
    c.rules.leads = {{MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    c.defaultNote = QStringLiteral("服务收款");
    c.sourceLabel = QStringLiteral("服务单号");
    c.showsCustomer = false;
    c.freeUserName = true;
    c.hasSummary = true;
    c.showsNextDate = true;
    c.tellsPrintedSave = false;
    return c;
}

} // namespace

TFrmShoukuanFix::TFrmShoukuanFix(int fixNum, int kind, QWidget* parent)
    : TFrmDocumentVoucher(receiptConfig(kind), serviceReceiptDocuments(), member(), fixNum, parent)
{
    setObjectName(QStringLiteral("TFrmShoukuanFix"));
}

// Static, because the constructor's initialiser list and the static write() both need it without a
// finished object. Taking it from one place keeps dialog and direct write on the same member.
MoneyVoucherMember TFrmShoukuanFix::member()
{
    return ServiceReceiptMember();
}

MoneyVoucherResult TFrmShoukuanFix::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

void ShowServiceReceipt(int fixNum, int kind, const QString& note, Decimal4 fixedAmount)
{
    ExecDocumentVoucher(new TFrmShoukuanFix(fixNum, kind), note, fixedAmount);
}
