/*
 * Describes the sales margin report as data: SalesMarginSpec builds the statement,
 * SalesMarginConfig adds titles, columns, totals and the detail table, and the form hands it all
 * to TFrmRankingReport. The statement starts as the sales ranking's own, so a change to
 * SalesRankingSpec reaches this report too. The pieces are tied together by field names and list
 * positions, which have to stay in step.
 */
#include "sales/UntSellMaoliList.h"

#include "sales/UntSellFenxi.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntSellOrderList.h"
#include "warehouse/TradeDocumentQuery.h"
#include "widgets/PeriodReport.h"

namespace {
// Shared by the derived value, both column lists, alwaysShown and costFields; a different spelling
// in one of them would, for instance, leave the rate outside the cost right.
const QString MarginRate = QStringLiteral("MaoliLv");
} // namespace

RankingSpec SalesMarginSpec()
{
    RankingSpec s = SalesRankingSpec();
    // Rebuilds the inherited keys without the introducer, which shifts the later positions: 日期和商品,
    // 14 in the sales ranking, stands at 13 here.
    s.keys = RankingKeysWithGoods(SalesRankingSingles(false), RankingDimension::goods(QStringLiteral("c")),
                                  QStringLiteral("汇总表"));
    // Without coalesce a missing CBPrice makes the product null, which a sum skips, whereas the
    // inherited Maoli takes it as 0. A line of 2 at 50 without a cost price thus adds nothing to
    // the cost and 100 to the margin.
    s.values << RankingColumn{QStringLiteral("sumCBMoneyes"), QStringLiteral("b.Amount * b.CBPrice")};
    // Worked out from the finished sums, not line by line: sales of 200 with a margin of 50 give
    // 25. The case has no else, so a group whose sales add up to 0 gets null instead of a division
    // by zero.
    s.derived << RankingColumn{MarginRate, QStringLiteral("case when g.SumMoneyes <> 0 then "
                                                          "g.Maoli * 100.0 / g.SumMoneyes end")};
    // Replaces the inherited measures, leaving the margin alone at position 0, which
    // defaultMeasure in SalesMarginConfig relies on.
    s.measures = {{QStringLiteral("毛利"), QStringLiteral("Maoli")}};
    return s;
}

RankingReportConfig SalesMarginConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmSellMaoliList");
    c.caption = QStringLiteral("销售毛利");
    c.spec = SalesMarginSpec();
    c.usePanelOf(SalesPeriodConfig(PeriodBucket::Day));
    c.keyLabel = QStringLiteral("分析内容 → ");
    // One past the last key, so spec has to be set first: ten single keys, the goods and ten pairs
    // take 0 to 20, and the detail view is 21.
    c.defaultKey = static_cast<int>(c.spec.keys.size());  // the detail view
    c.defaultMeasure = 0;
    c.columns = RankingColumns(QStringLiteral("门店"), QStringLiteral("销售员"), false).mid(1);
    c.columns += {{QStringLiteral("sumCBMoneyes"), QStringLiteral("成本"), 90},
                  {QStringLiteral("Maoli"), QStringLiteral("毛利"), 90},
                  {MarginRate, QStringLiteral("毛利率(%)"), 70}};
    c.alwaysShown = {QStringLiteral("SumDan"),     QStringLiteral("SumAmount"),    QStringLiteral("AvePrice"),
                     QStringLiteral("SumMoneyes"), QStringLiteral("sumCBMoneyes"), QStringLiteral("Maoli"),
                     MarginRate};
    // The rate pane names the margin and the sales it is divided by, not the MarginRate field,
    // because the rates of rows cannot be added: 50 of 100 and 30 of 300 make 80 of 400, which is
    // 20%, not 60%.
    c.panes = {{QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("毛利："), QStringLiteral("Maoli")},
               {QStringLiteral("成本："), QStringLiteral("sumCBMoneyes")},
               {QStringLiteral("毛利率："), QStringLiteral("Maoli"), RankingPane::Kind::Rate, QStringLiteral("SumMoneyes")}};
    // the margin is the cost's other side: both follow the cost right
    c.costFields = {QStringLiteral("sumCBMoneyes"), QStringLiteral("Maoli"), MarginRate, QStringLiteral("CBPrice")};
    c.hasDetail = true;
    c.detail.caption = QStringLiteral("明细表");
    c.detail.design = SalesMarginDetailDesign();
    c.detail.layoutKey = QStringLiteral("DBGrid2_SellMaoliCX");
    c.detail.exportTitle = QStringLiteral("销售毛利明细表");
    // Uses the summaries' names for cost, margin and rate, so that one costFields list covers both
    // tables; CBPrice, also in that list, is a column here only.
    c.detail.columns = {{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 110},
                        {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 100},
                        {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                        {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                        {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                        {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                        {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                        {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                        {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                        {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                        {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                        {QStringLiteral("GoodsState"), QStringLiteral("商品状态"), 60},
                        {QStringLiteral("SumAmount"), QStringLiteral("数量"), 60},
                        {QStringLiteral("SalePrice"), QStringLiteral("单价"), 70},
                        {QStringLiteral("SumMoneyes"), QStringLiteral("金额"), 90},
                        {QStringLiteral("Notes"), QStringLiteral("说明"), 100},
                        {QStringLiteral("CBPrice"), QStringLiteral("成本价"), 70},
                        {QStringLiteral("sumCBMoneyes"), QStringLiteral("成本金额"), 90},
                        {QStringLiteral("Maoli"), QStringLiteral("毛利"), 90},
                        {MarginRate, QStringLiteral("毛利率(%)"), 70},
                        {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 110},
                        {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 70},
                        {QStringLiteral("SellManName"), QStringLiteral("销售员"), 70},
                        {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 70},
                        {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 70},
                        {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 110},
                        {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 70},
                        {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 110},
                        {QStringLiteral("OldInOutNo"), QStringLiteral("订单号"), 100},
                        {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90},
                        {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                        {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                        {QStringLiteral("UserAddress"), QStringLiteral("用户地址"), 150},
                        {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 110},
                        {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    return c;
}

TFrmSellMaoliList::TFrmSellMaoliList(QWidget* parent) : TFrmRankingReport(SalesMarginConfig(), parent) {}
