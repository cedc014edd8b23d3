/*
 * Configures the payment query for service receipts and subcontract payments. The panel and most
 * columns are taken from the journal's shared builders, so a change there reaches this form too.
 * spec() gathers filters, columns, rights and print settings, and the constructor passes the
 * result to the base class.
 */
#include "service/UntShouFuChaXunFix.h"

#include "masterdata/Journal.h"
#include "masterdata/Pickers.h"
#include "service/ServiceMoney.h"
#include "service/Subcontracting.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>

namespace {
// The journal panel with the subcontractor by name, without the customer
// codes and vouchers, and the two service kinds.
QList<FilterControl> ServiceMoneyPanel()
{
    using F = FilterControl;
    QList<FilterControl> panel;
    // Controls are matched by name. One not named here passes through unchanged, and a replacement
    // takes the place of the original, so the panel keeps its order.
    for (const FilterControl& c : JournalPanel({})) {
        if (c.name == QLatin1String("CustomCode") || c.name == QLatin1String("DJQCodeList"))
            continue;
        // The control stays ClientID but filters on a.UserName. In CBType, texts and conditions
        // pair by position: 服务收款 gives SyType 20, 外包付款 gives 21.
        if (c.name == QLatin1String("ClientID"))
            panel << F::masterName(QStringLiteral("ClientID"), QStringLiteral("分包单位"), QStringLiteral("a.UserName"),
                                   sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                                   [](QComboBox* combo) { SelectPartner(combo, 0); });
        else if (c.name == QLatin1String("CBType"))
            panel << F::choice(QStringLiteral("CBType"), QStringLiteral("单据类型"),
                               {QStringLiteral("服务收款"), QStringLiteral("外包付款")},
                               {QStringLiteral(" and a.SyType = 20 "), QStringLiteral(" and a.SyType = 21 ")});
        else
            panel << c;
    }
    return panel;
}
} // namespace

PaymentQuerySpec TFrmShouFuChaXunFix::spec()
{
    PaymentQuerySpec s;
    s.objectName = QStringLiteral("FrmShouFuChaXunFix");
    s.caption = QStringLiteral("服务收付款查询");
    // A further kind needs an entry here, in the CBType choices and in kindPrints.
    s.scope.kinds = {stServiceReceipt, stSubcontractPayment};
    s.scope.partners = PartnerKinds::Any;
    s.scope.typeNames = true;
    s.filters = ServiceMoneyPanel();
    s.columns = JournalKindColumns()
                + QList<GridColumn>{{QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                                    {QStringLiteral("SumMoneys"), QStringLiteral("发生金额"), 80},
                                    {QStringLiteral("ComeNote"), QStringLiteral("摘要"), 100}}
                + JournalAccountColumns()
                + QList<GridColumn>{{QStringLiteral("OnthName"), QStringLiteral("其他项目"), 80},
                                    {QStringLiteral("OnthMoney"), QStringLiteral("其他金额"), 70}}
                + JournalStampColumns();
    s.panelHeight = 122;
    s.layoutKey = QStringLiteral("DBGrid1_FixShouFukuanCXFix");
    s.exportTitle = QStringLiteral("服务收付款表");
    s.printRight = 151002;
    s.reconcileRight = 151003;
    s.undoRight = 151004;
    s.batch.printKind = 31;
    // the sheets the receipt and the subcontract payment print themselves
    const MoneyVoucherMember receipt = ServiceReceiptMember(), payment = SubcontractPaymentMember(false);
    // The receipt's template also fills the batch-wide field; kindPrints names print kind and
    // template per journal kind.
    s.batch.templateName = receipt.templateName;
    s.batch.kindPrints = {{stServiceReceipt, {receipt.printKind, receipt.templateName}},
                          {stSubcontractPayment, {payment.printKind, payment.templateName}}};
    s.batchMenu = QStringLiteral("打印对账");
    return s;
}

// spec() is static, so it can run before the base class is constructed.
TFrmShouFuChaXunFix::TFrmShouFuChaXunFix(QWidget* parent) : TFrmPaymentQuery(spec(), parent) {}
