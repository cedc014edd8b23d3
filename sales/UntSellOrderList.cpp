#include "sales/UntSellOrderList.h"

#include "sales/UntSellFenxi.h"
#include "widgets/PeriodReport.h"

namespace {
// A key named by the lookup of the period reports' type of that caption.
RankingKey periodTyped(const PeriodReportSpec& period, const QString& caption, const QString& nameField)
{
    for (const PeriodGrouping& g : period.groupings) {
        if (g.caption == caption)
            return {caption, {RankingDimension::keyed(nameField, g.key, g.label)}};
    }
    return {caption, {}};
}
} // namespace

QList<RankingKey> SalesRankingSingles(bool withIntroducer)
{
    using D = RankingDimension;
    const QString date = QStringLiteral("a.InOutDate");
    const PeriodReportSpec period = SalesPeriodSpec(PeriodBucket::Day, false);
    QList<RankingKey> keys{
        {QStringLiteral("年"), {D::period(1, date)}},
        {QStringLiteral("年月"), {D::period(2, date)}},
        {QStringLiteral("日期"), {D::period(3, date)}},
        periodTyped(period, QStringLiteral("门店"), QStringLiteral("ClientName")),
        periodTyped(period, QStringLiteral("库房"), QStringLiteral("StoreName")),
        periodTyped(period, QStringLiteral("部门"), QStringLiteral("DepartName")),
        {QStringLiteral("销售员"),
         {D::shared(QStringLiteral("SellManName"), {QStringLiteral("a.SellMan"), QStringLiteral("a.SellMan2")})}},
        {QStringLiteral("制单员"), {D::person(QStringLiteral("ZDManName"), QStringLiteral("a.ZDMan"))}},
        {QStringLiteral("打印员"), {D::person(QStringLiteral("PrintManName"), QStringLiteral("a.PrintMan"))}},
        {QStringLiteral("审核员"), {D::person(QStringLiteral("CheckManName"), QStringLiteral("a.CheckMan"))}},
    };
    if (withIntroducer)
        keys << RankingKey{QStringLiteral("介绍人"),
                           {D::requiredText(QStringLiteral("Introducer"), QStringLiteral("a.Introducer"))}};
    return keys;
}

RankingSpec SalesRankingSpec()
{
    RankingSpec s;
    s.source = SalesPeriodSpec(PeriodBucket::Day, false).source;
    s.keys = RankingKeysWithGoods(SalesRankingSingles(true), RankingDimension::goods(QStringLiteral("c")));
    // a share of a line counts a part of it, so the count is a number with places
    s.values = {{QStringLiteral("SumDan"), QStringLiteral("1.0")},
                {QStringLiteral("SumAmount"), QStringLiteral("b.Amount")},
                {QStringLiteral("SumMoneyes"), QStringLiteral("b.Amount * b.SalePrice")},
                {QStringLiteral("Maoli"), QStringLiteral("b.Amount * (b.SalePrice - coalesce(b.CBPrice, 0))")}};
    s.derived = {{QStringLiteral("AvePrice"), QStringLiteral("case when coalesce(g.SumAmount, 0) <> 0 then "
                                                             "coalesce(g.SumMoneyes, 0) / g.SumAmount end")}};
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("SumDan")},
                  {QStringLiteral("数量"), QStringLiteral("SumAmount")},
                  {QStringLiteral("金额"), QStringLiteral("SumMoneyes")},
                  {QStringLiteral("毛利"), QStringLiteral("Maoli")}};
    return s;
}

QList<GridColumn> RankingColumns(const QString& partner, const QString& person, bool withIntroducer)
{
    QList<GridColumn> columns{{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                              {QStringLiteral("DayData"), QStringLiteral("日期"), 100},
                              {QStringLiteral("ClientName"), partner, 100},
                              {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                              {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                              {QStringLiteral("SellManName"), person, 70},
                              {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 70},
                              {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 70},
                              {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 70}};
    if (withIntroducer)
        columns << GridColumn{QStringLiteral("Introducer"), QStringLiteral("介绍人"), 70};
    columns += {{QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                {QStringLiteral("LSelfCode"), QStringLiteral("商品编号"), 90},
                {QStringLiteral("LChucangCode"), QStringLiteral("出厂编码"), 90},
                {QStringLiteral("LGoodsName"), QStringLiteral("商品名称"), 120},
                {QStringLiteral("LModel"), QStringLiteral("型号"), 80},
                {QStringLiteral("LStyle"), QStringLiteral("规格"), 80},
                {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
                {QStringLiteral("SumDan"), QStringLiteral("笔数"), 60},
                {QStringLiteral("SumAmount"), QStringLiteral("总数量"), 70},
                {QStringLiteral("AvePrice"), QStringLiteral("均价"), 70},
                {QStringLiteral("SumMoneyes"), QStringLiteral("总金额"), 90}};
    return columns;
}

RankingReportConfig SalesRankingConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmSellOrderList");
    c.caption = QStringLiteral("销售排行榜");
    c.spec = SalesRankingSpec();
    c.usePanelOf(SalesPeriodConfig(PeriodBucket::Day));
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
    c.costMeasure = 3;
    c.costRefusal = QStringLiteral("没有成本查看权限，不能看毛利排名！");
    c.refusedMeasure = 2;
    return c;
}

TFrmSellOrderList::TFrmSellOrderList(QWidget* parent) : TFrmRankingReport(SalesRankingConfig(), parent) {}
