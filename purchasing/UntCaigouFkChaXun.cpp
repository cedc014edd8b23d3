/*
 * Sets up the generic payment query for purchase payments, as a form and as a bare statement, both
 * limited to the same journal kind.
 */
#include "purchasing/UntCaigouFkChaXun.h"

namespace {
const int PurchasePaymentKind = 11;

PaymentQuerySpec PurchasePaymentQuery()
{
    PaymentQuerySpec s;
    s.objectName = QStringLiteral("FrmCaigouFkChaXun");
    s.caption = QStringLiteral("采购付款查询");
    s.scope.kinds = {PurchasePaymentKind};
    s.numberLabel = QStringLiteral("采购单号");
    s.partnerLabel = QStringLiteral("供 应 商");
    s.layoutKey = QStringLiteral("DBGrid1_FixCaigouFKCX");
    s.exportTitle = QStringLiteral("采购付款信息表");
    s.printRight = 601002;
    s.reconcileRight = 601003;
    s.undoRight = 601004;
    // Print kind and template name equal those in TFrmCaigouFkInfo::member(); change them together
    // so that the list and the voucher keep naming the same template.
    s.batch.printKind = 24;
    s.batch.templateName = QStringLiteral("采购付款单");
    return s;
}
} // namespace

SqlCondition PurchasePaymentStatement(const std::function<void(FilterBuilder&)>& panel)
{
    return PaymentQueryStatement(PurchasePaymentKind, panel);
}

TFrmCaigouFkChaXun::TFrmCaigouFkChaXun(QWidget* parent) : TFrmPaymentQuery(PurchasePaymentQuery(), parent) {}
