/*
 * Defines the purchase ranking on top of the purchase period report: it borrows that report's
 * source and filter panel and adds ranking keys and three sums. The specification stands apart
 * from the form, so the statement can be had without a window.
 */
#include "purchasing/UntCaigouOrderList.h"

#include "purchasing/UntCaogouFenxi.h"
#include "warehouse/TradeLists.h"
#include "widgets/PeriodReport.h"

RankingSpec PurchaseRankingSpec()
{
    const PeriodReportSpec period = PurchasePeriodSpec(PeriodBucket::Day);
    const QList<RankingKey> singles = TradeRankingSingles(
        period, {QStringLiteral("责任人"),
                 {RankingDimension::person(QStringLiteral("SellManName"), QStringLiteral("a.SellMan"))}});
    // Each source row adds 1, its quantity and quantity times price. A receipt line of 10 at 2.50
    // adds 1, 10 and 25.00; a return line of -4 at the same price adds 1, -4 and -10.00, so
    // returns raise the count while lowering the other two.
    return DocumentRankingSpec(period.source, RankingKeysWithGoods(singles, RankingDimension::goods(QStringLiteral("c"))),
                               {{QStringLiteral("SumDan"), QStringLiteral("1")},
                                {QStringLiteral("SumAmount"), QStringLiteral("b.Amount")},
                                {QStringLiteral("SumMoneyes"), QStringLiteral("b.Amount * b.SalePrice")}});
}

RankingReportConfig PurchaseRankingConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmCaigouOrderList");
    c.caption = QStringLiteral("采购排行榜");
    c.spec = PurchaseRankingSpec();
    // The panel comes from the same report and day bucket as the source, so its conditions fit the
    // statement's aliases.
    c.usePanelOf(PurchasePeriodConfig(PeriodBucket::Day));
    c.defaultKey = 13;  // 日期和商品
    // Counted from 0 in the specification's measures: 1 is SumAmount. Reordering them would change
    // the default.
    c.defaultMeasure = 1;
    c.columns = RankingColumns(QStringLiteral("供应商"), QStringLiteral("责任人"), false);
    c.alwaysShown = {QStringLiteral("mc"), QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                     QStringLiteral("AvePrice"), QStringLiteral("SumMoneyes")};
    c.panes = {{QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")}};
    return c;
}

TFrmCaigouOrderList::TFrmCaigouOrderList(QWidget* parent) : TFrmRankingReport(PurchaseRankingConfig(), parent) {}
