/*
 * Describes two payment list windows as data and leaves the running of them to TFrmPaymentQuery.
 * Each static spec() fills a PaymentQuerySpec with the scope of rows, the filter panel, the
 * columns, the rights and the batch print templates, and the constructor hands the result to the
 * base class. The first list takes both directions and partners of any kind, the second is
 * narrowed to sales receipts of stores. Both append the same closing columns, so a change in
 * TailColumns shows in both.
 */
#include "accounts/UntShouFuChaXun.h"

#include "masterdata/Journal.h"

namespace {
// The columns both lists end with, from 摘要 to 说明.
QList<GridColumn> TailColumns()
{
    // The parts written out here name QList<GridColumn> because a bare braced list cannot be an
    // operand of +. The order of the sum is the order of the columns: account columns follow the
    // summary, stamp columns end the list.
    return QList<GridColumn>{{QStringLiteral("ComeNote"), QStringLiteral("摘要"), 100}} + JournalAccountColumns()
           + QList<GridColumn>{{QStringLiteral("HYMoney"), QStringLiteral("余额抵扣"), 70},
                               {QStringLiteral("DJQCodeList"), QStringLiteral("代金券号"), 100},
                               {QStringLiteral("DJQMoney"), QStringLiteral("代金券额"), 70},
                               {QStringLiteral("OnthName"), QStringLiteral("其他项目"), 80},
                               {QStringLiteral("OnthMoney"), QStringLiteral("其他金额"), 70}}
           + JournalStampColumns();
}
} // namespace

// Stays static because the constructor calls it in its initializer list, before the base class has
// been constructed.
PaymentQuerySpec TFrmShouFuChaXun::spec()
{
    PaymentQuerySpec s;
    s.objectName = QStringLiteral("FrmShouFuChaXun");
    s.caption = QStringLiteral("账务明细对账");
    s.logModule = QStringLiteral("明细对账");
    s.scope.partners = PartnerKinds::Any;
    s.scope.typeNames = true;
    s.filters = JournalPanel({});
    s.columns = JournalKindColumns()
                + QList<GridColumn>{{QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                                    {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                                    {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                                    {QStringLiteral("SumMoneys"), QStringLiteral("发生金额"), 80}};
    s.columns += TailColumns();
    s.panelHeight = 122;
    s.directions = true;
    s.fullTotals = true;
    s.layoutKey = QStringLiteral("DBGrid1_FixShouFukuanCX");
    s.exportTitle = QStringLiteral("账务明细表");
    s.printRight = 500602;
    s.reconcileRight = 500603;
    s.undoRight = 500604;
    // Receipts and payments each need their own pair of print kind and template: 14 goes with 收款单,
    // 15 with 付款单. The sales list fills just the first pair, since its scope holds a single
    // receipt kind.
    s.batch.printKind = 14;
    s.batch.templateName = QStringLiteral("收款单");
    s.batch.paymentPrintKind = 15;
    s.batch.paymentTemplate = QStringLiteral("付款单");
    s.batchMenu = QStringLiteral("打印对账");
    return s;
}

TFrmShouFuChaXun::TFrmShouFuChaXun(QWidget* parent) : TFrmPaymentQuery(spec(), parent) {}

PaymentQuerySpec TFrmShouyinChaXun::spec()
{
    PaymentQuerySpec s;
    s.objectName = QStringLiteral("FrmShouyinChaXun");
    s.caption = QStringLiteral("销售收款查询");
    // With the scope fixed to one kind there is nothing to choose by kind or direction, so
    // directions and typeNames are not set and the panel's kinds are switched off below.
    s.scope.kinds = {stSalesReceipt};
    s.scope.partners = PartnerKinds::Stores;
    JournalPanelSpec panel;
    panel.dateFirst = QStringLiteral("收款日期");
    panel.personFirst = QStringLiteral("收银员");
    panel.salesReceipts = true;
    panel.summaryItems = {QStringLiteral("销售收款")};
    panel.kinds = false;
    // The panel settings have to be complete before this call, which turns them into the filters.
    s.filters = JournalPanel(panel);
    s.columns = {{QStringLiteral("Mark"), QStringLiteral("选择"), 36},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("SyDate"), QStringLiteral("收款日期"), 130},
                 {QStringLiteral("InputManName"), QStringLiteral("制单员"), 60},
                 {QStringLiteral("SyManName"), QStringLiteral("收银员"), 60},
                 {QStringLiteral("DanJucode"), QStringLiteral("收款单号"), 100},
                 {QStringLiteral("CarCode"), QStringLiteral("销售单号"), 100},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                 {QStringLiteral("SumMoneys"), QStringLiteral("收款金额"), 80}};
    // Has to follow the assignment above, which would otherwise replace the tail.
    s.columns += TailColumns();
    s.panelHeight = 123;
    s.fullTotals = true;
    s.layoutKey = QStringLiteral("DBGrid1_FixShouyinCX");
    s.exportTitle = QStringLiteral("收款信息表");
    s.printRight = 701302;
    s.reconcileRight = 701303;
    s.undoRight = 701304;
    s.batch.printKind = 23;
    s.batch.templateName = QStringLiteral("销售收款单");
    s.batchMenu = QStringLiteral("批量");
    return s;
}

TFrmShouyinChaXun::TFrmShouyinChaXun(QWidget* parent) : TFrmPaymentQuery(spec(), parent) {}
