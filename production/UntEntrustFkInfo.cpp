/*
 * Provides the payment dialog for outsourcing orders by configuring a general document voucher
 * form. The constructor passes the base the payment texts and rules, the description of the orders
 * that can be picked, and the member that does the writing. ShowOutsourcePayment opens the dialog,
 * while the static write lets other code post a payment without it.
 */
#include "production/UntEntrustFkInfo.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FollowOn.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "production/OutsourcePayment.h"
#include "production/ProductionOrderRecord.h"
#include "widgets/ScopedCombo.h"


namespace {

// The orders as the payment's picker offers them.
TFrmDocumentVoucher::Documents orderDocuments()
{
    return {.kinds = {int(moOutsourcingOrder)},
            .outstandingLabel = QStringLiteral("应付余款："),
            .partners = PartnerKinds::Suppliers,
            .select = OutsourcingOrderSelect,
            .ownColumn = QStringLiteral("InputMan"),
            .goodsOf = OutsourcingOrderGoods};
}

// The supplier payment settling an order made outside.
MoneyVoucherConfig paymentConfig(int kind)
{
    // Starts from the ordinary supplier payment and replaces only what differs. Assigning leads
    // drops the whole inherited list, so both required fields are named here.
    MoneyVoucherConfig c = SupplierPaymentConfig(kind);
    c.caption = QStringLiteral("委托付款");
    c.rules.leads = {{MoneyVoucherField::Partner, QStringLiteral("请选择委托单位！")},
                     {MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    c.defaultNote = QStringLiteral("委托付款");
    c.sourceLabel = QStringLiteral("委托单号");
    c.partnerLabel = QStringLiteral("委托单位");
    c.documentPicker = QStringLiteral("PickProductionOrder");
    c.documentPickerMode = QStringLiteral("-2");
    return c;
}

} // namespace

// member() is static, so it can be called here while the base is still being constructed.
TFrmEntrustFkInfo::TFrmEntrustFkInfo(int orderId, int kind, QWidget* parent)
    : TFrmDocumentVoucher(paymentConfig(kind), orderDocuments(), member(), orderId, parent)
{
    setObjectName(QStringLiteral("TFrmEntrustFkInfo"));
}

MoneyVoucherMember TFrmEntrustFkInfo::member()
{
    return OutsourcePaymentMember();
}

// Uses the connection it is given and the same member as the dialog, so both ways of paying follow
// one set of rules.
MoneyVoucherResult TFrmEntrustFkInfo::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

void ShowOutsourcePayment(int orderId, int kind, const QString& note, Decimal4 fixedAmount)
{
    ExecDocumentVoucher(new TFrmEntrustFkInfo(orderId, kind), note, fixedAmount);
}
