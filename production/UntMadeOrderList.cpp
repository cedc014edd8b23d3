/*
 * Turns the production period report into a ranking. The source, the filter panel and the grouping
 * expressions are taken from the period report's own spec and config, so a change there carries
 * over to the ranking. MadeRankingSpec() joins each grouping with a caption and name field and
 * adds the sums; MadeRankingConfig() wraps that spec with columns, status panes and the cost rules
 * for the form. Much of it works by position: names are matched to groupings by index, and the
 * default key and the measures are given as list positions.
 */
#include "production/UntMadeOrderList.h"

#include "production/UntMadeFenxi.h"
#include "widgets/PeriodReport.h"

#include <algorithm>

namespace {
// The ranking's caption and name field of each report type of the period
// reports after the period, in their order.
const QList<QPair<QString, QString>>& KeyNames()
{
    // Entry i describes period grouping i + 1, because grouping 0 is the period itself: 门店委托 (0)
    // goes with grouping 1 and 报价单号 (12) with grouping 13. Adding, removing or moving an entry
    // without the same change in the period report gives the later keys wrong captions. The list
    // is static, so the returned reference stays valid after the call.
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("门店委托"), QStringLiteral("ClientName")},
        {QStringLiteral("库房"), QStringLiteral("StoreName")},
        {QStringLiteral("部门"), QStringLiteral("DepartName")},
        {QStringLiteral("负责人"), QStringLiteral("SellManName")},
        {QStringLiteral("制单员"), QStringLiteral("ZDManName")},
        {QStringLiteral("打印员"), QStringLiteral("PrintManName")},
        {QStringLiteral("审核员"), QStringLiteral("CheckManName")},
        {QStringLiteral("安全员"), QStringLiteral("SafeManName")},
        {QStringLiteral("质检员"), QStringLiteral("MassManName")},
        {QStringLiteral("完工人员"), QStringLiteral("SuccEndManName")},
        {QStringLiteral("成本核算员"), QStringLiteral("CBHSManName")},
        {QStringLiteral("设计单号"), QStringLiteral("LDesignCode")},
        {QStringLiteral("报价单号"), QStringLiteral("LMadeBaoCode")}};
    return names;
}

// The field has to be present: a missing one yields columns.size(), which is no valid position for
// removeAt().
int columnAt(const QList<GridColumn>& columns, const QString& field)
{
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const GridColumn& c) { return c.field == field; });
    return int(it - columns.begin());
}
} // namespace

RankingSpec MadeRankingSpec()
{
    // Only the source and groupings 1 to 13 are used from this spec. Its period grouping is passed
    // over, as RankingPeriodKeys() supplies the period keys.
    const PeriodReportSpec period = MadePeriodSpec(PeriodBucket::Day, false);
    QList<RankingKey> singles = RankingPeriodKeys(QStringLiteral("a.InOutDate"));
    // the period reports' keys and names (a number is its own name)
    for (int i = 0; i < KeyNames().size(); ++i)
        singles << RankingKeyOf(period.groupings.at(i + 1), KeyNames().at(i).first, KeyNames().at(i).second);
    // SumDan adds up the constant 1, so every order contributes one and the sum is the number of
    // orders.
    RankingSpec s = DocumentRankingSpec(period.source, RankingKeysWithGoods(singles, RankingDimension::goods(QStringLiteral("c"))),
                                        {{QStringLiteral("SumDan"), QStringLiteral("1")},
                                         {QStringLiteral("SumAmount"), QStringLiteral("a.MadeNumber")},
                                         {QStringLiteral("SuccNumber"), QStringLiteral("a.SuccNumber")},
                                         {QStringLiteral("BanCengNumber"), QStringLiteral("a.BanCengNumber")},
                                         {QStringLiteral("SHLV"), QStringLiteral("a.SHLV")},
                                         {QStringLiteral("SumMoneyes"), QStringLiteral("a.DJMoneys")},
                                         {QStringLiteral("CBMoneys"), QStringLiteral("a.CBMoneys")}});
    // Cost has to be the fourth measure, at position 3, because MadeRankingConfig() refers to it
    // by that number.
    s.measures << RankingMeasure{QStringLiteral("成本"), QStringLiteral("CBMoneys")};
    return s;
}

RankingReportConfig MadeRankingConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmMadeOrderList");
    c.caption = QStringLiteral("生产排行榜");
    c.spec = MadeRankingSpec();
    c.usePanelOf(MadePeriodConfig(PeriodBucket::Day));
    // The keys run: 3 periods and 13 names at 0 to 15, the product alone at 16, then each single
    // key with the product from 17 on. So 17 is 年, 18 年月 and 19 日期, each with the product. A
    // further single key moves this number.
    c.defaultKey = 19;  // 日期和商品
    c.defaultMeasure = 1;
    QList<GridColumn> columns = RankingColumns(QStringLiteral("门店|委托单位"), QStringLiteral("负责人"), false);
    columns.removeAt(columnAt(columns, QStringLiteral("LChucangCode")));
    const QList<GridColumn> roles{{QStringLiteral("SafeManName"), QStringLiteral("安全员"), 70},
                                  {QStringLiteral("MassManName"), QStringLiteral("质量员"), 70},
                                  {QStringLiteral("SuccEndManName"), QStringLiteral("完工人员"), 70},
                                  {QStringLiteral("CBHSManName"), QStringLiteral("成本核算员"), 70},
                                  {QStringLiteral("LDesignCode"), QStringLiteral("设计单号"), 90},
                                  {QStringLiteral("LMadeBaoCode"), QStringLiteral("报价单号"), 90}};
    // The anchor is looked up again on each pass but does not move, since the insertions land
    // behind it. Adding i keeps the order of roles: with CheckManName at 10, they go to 11 through
    // 16.
    for (int i = 0; i < roles.size(); ++i)
        columns.insert(columnAt(columns, QStringLiteral("CheckManName")) + 1 + i, roles.at(i));
    const QList<GridColumn> quantities{{QStringLiteral("SuccNumber"), QStringLiteral("已入数量"), 70},
                                       {QStringLiteral("BanCengNumber"), QStringLiteral("半成品数"), 70},
                                       {QStringLiteral("SHLV"), QStringLiteral("损坏数量"), 70}};
    for (int i = 0; i < quantities.size(); ++i)
        columns.insert(columnAt(columns, QStringLiteral("SumAmount")) + 1 + i, quantities.at(i));
    columns << GridColumn{QStringLiteral("CBMoneys"), QStringLiteral("总成本"), 90};
    c.columns = columns;
    c.alwaysShown = {QStringLiteral("mc"),         QStringLiteral("SumDan"),        QStringLiteral("SumAmount"),
                     QStringLiteral("SuccNumber"), QStringLiteral("BanCengNumber"), QStringLiteral("SHLV"),
                     QStringLiteral("AvePrice"),   QStringLiteral("SumMoneyes"),    QStringLiteral("CBMoneys")};
    c.panes = {{QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("成本："), QStringLiteral("CBMoneys")}};
    c.costFields = {QStringLiteral("CBMoneys")};
    // This and refusedMeasure are positions in the spec's measures, 3 being the CBMoneys entry
    // appended in MadeRankingSpec(). Changing the order of the measures means changing both.
    c.costMeasure = 3;
    c.costRefusal = QStringLiteral("没有成本查看权限，不能看成本排名！");
    c.refusedMeasure = 2;
    return c;
}

TFrmMadeOrderList::TFrmMadeOrderList(QWidget* parent) : TFrmRankingReport(MadeRankingConfig(), parent) {}
