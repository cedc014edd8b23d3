#include "production/UntEntrustFkInfo.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FollowOn.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "production/ProductionOrderRecord.h"
#include "widgets/ScopedCombo.h"


namespace {

// An outsourcing order as the family reads a document: key, number, no
// customer code, user name, supplier, department and its balance, with the
// store, product and maker the data scope looks at.
const QString OrderSelect = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, null::text as CustomCode, a.UserName, a.ClientID, a.DepartID, a.Outstanding "
    "from (select ScRecNum as InOutRecnum, InOutNo, UserName, ClientID, DepartID, StoreID, MadeGoodscode, InOutType, "
    "InputMan, (coalesce(DJMoneys, 0) - coalesce(SYmoneys, 0))::text as Outstanding from MadeInfoMaster) a "
    "where a.InOutType = any(cast(:kinds as integer[])) ");

// The orders as the payment's picker offers them.
TFrmDocumentVoucher::Documents orderDocuments()
{
    return {.kinds = {int(moOutsourcingOrder)},
            .outstandingLabel = QStringLiteral("应付余款："),
            .partners = PartnerKinds::Suppliers,
            .select = OrderSelect,
            .ownColumn = QStringLiteral("InputMan"),
            .goodsOf = QStringLiteral("GoodsInfoList c where c.GoodsCode = a.MadeGoodscode")};
}

// The supplier payment settling an order made outside.
MoneyVoucherConfig paymentConfig(int kind)
{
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

TFrmEntrustFkInfo::TFrmEntrustFkInfo(int orderId, int kind, QWidget* parent)
    : TFrmDocumentVoucher(paymentConfig(kind), orderDocuments(), member(), orderId, parent)
{
    setObjectName(QStringLiteral("TFrmEntrustFkInfo"));
}

MoneyVoucherMember TFrmEntrustFkInfo::member()
{
    return OutsourcePaymentMember();
}

MoneyVoucherResult TFrmEntrustFkInfo::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

void ShowOutsourcePayment(int orderId, int kind, const QString& note, Decimal4 fixedAmount)
{
    ExecDocumentVoucher(new TFrmEntrustFkInfo(orderId, kind), note, fixedAmount);
}
