/*
 * Builds the sales ranking: its keys, its summed values and the report shown over them. The margin
 * report reuses the keys and the statement, so changes here reach it too. SalesRankingConfig
 * refers to keys and measures by number, which ties it to the order in which the lists are put
 * together.
 */
#include "sales/UntSellOrderList.h"

#include "sales/UntSellFenxi.h"
#include "warehouse/TradeLists.h"
#include "widgets/PeriodReport.h"

QList<RankingKey> SalesRankingSingles(bool withIntroducer)
{
    using D = RankingDimension;
    QList<RankingKey> keys = TradeRankingSingles(
        SalesPeriodSpec(PeriodBucket::Day, false),
        {QStringLiteral("销售员"),
         {D::shared(QStringLiteral("SellManName"), {QStringLiteral("a.SellMan"), QStringLiteral("a.SellMan2")})}});
    // Appended last so that the other single keys keep their positions. Documents without an
    // introducer are left out, so this key's totals can differ from the others'.
    if (withIntroducer)
        keys << RankingKey{QStringLiteral("介绍人"),
                           {D::requiredText(QStringLiteral("Introducer"), QStringLiteral("a.Introducer"))}};
    return keys;
}

// A missing cost price counts as 0 in the margin: 2 sold at 50 and costing 30 give 40, without a
// cost price they give 100.
RankingSpec SalesRankingSpec()
{
    // a share of a line counts a part of it, so the count is a number with places
    RankingSpec s = DocumentRankingSpec(
        SalesPeriodSpec(PeriodBucket::Day, false).source,
        RankingKeysWithGoods(SalesRankingSingles(true), RankingDimension::goods(QStringLiteral("c"))),
        {{QStringLiteral("SumDan"), QStringLiteral("1.0")},
         {QStringLiteral("SumAmount"), QStringLiteral("b.Amount")},
         {QStringLiteral("SumMoneyes"), QStringLiteral("b.Amount * b.SalePrice")},
         {QStringLiteral("Maoli"), QStringLiteral("b.Amount * (b.SalePrice - coalesce(b.CBPrice, 0))")}});
    s.measures << RankingMeasure{QStringLiteral("毛利"), QStringLiteral("Maoli")};
    return s;
}

RankingReportConfig SalesRankingConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmSellOrderList");
    c.caption = QStringLiteral("销售排行榜");
    c.spec = SalesRankingSpec();
    c.usePanelOf(SalesPeriodConfig(PeriodBucket::Day));
    // Eleven single keys take 0 to 10 and the goods 11, then the pairs begin: year 12, month 13,
    // date 14. Adding or removing a single key moves this position.
    c.defaultKey = 14;  // 日期和商品
    c.defaultMeasure = 1;
    c.columns = RankingColumns(QStringLiteral("门店"), QStringLiteral("销售员"), true);
    c.columns << GridColumn{QStringLiteral("Maoli"), QStringLiteral("毛利"), 90};
    c.alwaysShown = {QStringLiteral("mc"), QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                     QStringLiteral("AvePrice"), QStringLiteral("SumMoneyes"), QStringLiteral("Maoli")};
    c.panes = {{QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("毛利："), QStringLiteral("Maoli")}};
    c.costFields = {QStringLiteral("Maoli")};
    // Position of the margin, which SalesRankingSpec appends after the document measures.
    c.costMeasure = 3;
    c.costRefusal = QStringLiteral("没有成本查看权限，不能看毛利排名！");
    c.refusedMeasure = 2;
    return c;
}

TFrmSellOrderList::TFrmSellOrderList(QWidget* parent) : TFrmRankingReport(SalesRankingConfig(), parent) {}
