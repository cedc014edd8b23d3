/*
 * Sets up the payment query for outsourcing payments: labels, rights, layout key and batch
 * printing go into a spec, and the base form does the work. The statement is also available
 * without the form.
 */
#include "production/UntMadeEntrustCx.h"

namespace {
// Shared by the form's scope and the statement, so both select the same payments.
const int OutsourcingPaymentKind = 13;

PaymentQuerySpec OutsourcingPaymentQuery()
{
    PaymentQuerySpec s;
    s.objectName = QStringLiteral("FrmMadeEntrustCX");
    s.caption = QStringLiteral("委托付款查询");
    s.scope.kinds = {OutsourcingPaymentKind};
    s.numberLabel = QStringLiteral("委托单号");
    s.partnerLabel = QStringLiteral("委托单位");
    s.layoutKey = QStringLiteral("DBGrid1_MadeEntrustCx");
    s.exportTitle = QStringLiteral("委托付款信息表");
    s.printRight = 201802;
    s.reconcileRight = 201803;
    s.undoRight = 201804;
    s.batch.printKind = 28;
    s.batch.templateName = QStringLiteral("委托付款单");
    return s;
}
} // namespace

SqlCondition OutsourcingPaymentStatement(const std::function<void(FilterBuilder&)>& panel)
{
    return PaymentQueryStatement(OutsourcingPaymentKind, panel);
}

TFrmMadeEntrustCX::TFrmMadeEntrustCX(QWidget* parent) : TFrmPaymentQuery(OutsourcingPaymentQuery(), parent) {}
