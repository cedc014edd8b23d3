/*
 * Sets up three service reports, on commission, margin and ranking, as RankingReportConfig values
 * for TFrmRankingReport. ServiceSummaryConfig makes the common part, and each config function then
 * adds its default type, columns and total panes. The columns, the always-shown list and the panes
 * refer to result fields by name, so the three must agree with each other and with the report's
 * spec.
 */
#include "service/UntFixSumLists.h"

#include "service/ServiceOrderList.h"
#include "service/ServiceReportColumns.h"
#include "service/ServiceSummaryReports.h"
#include "service/UntFixRepSum.h"

namespace {
// Describes a single order, for the commission and margin reports. Neither lists these fields in
// alwaysShown, so whether they appear depends on the chosen type.
const QList<GridColumn> OrderColumns{{QStringLiteral("FixDate"), QStringLiteral("单据日期"), 110},
                                     {QStringLiteral("FixCode"), QStringLiteral("服务单号"), 100},
                                     {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                                     {QStringLiteral("MobilePhone"), QStringLiteral("用户电话"), 90},
                                     {QStringLiteral("SPModel"), QStringLiteral("商品型号"), 90}};


// 笔数 adds the rows' unrounded shares: two halves make 1.0
const RankingPane CountPane{QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Tenths};

RankingReportConfig commissionConfig()
{
    RankingReportConfig c = ServiceSummaryConfig(QStringLiteral("FrmFixmanSumList"), QStringLiteral("服务提成统计"),
                                                 ServiceCommissionSpec());
    // Types are counted from 0, so 1 selects the second one.
    c.defaultKey = 1;  // 明细表
    // The list type is written out because a bare brace list cannot be an operand of +. The joined
    // order is the order of the columns: rank and person, then the order's fields, then the sums.
    c.columns = QList<GridColumn>{{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                                  {QStringLiteral("SellManName"), QStringLiteral("服务人员"), 70}}
                + OrderColumns
                + ServiceReportColumns({{"SumDan", "笔数"},
                           {"SumAmount", "总数量"},
                           {"SumMoneyes", "总金额"},
                           {"sumFixTc", "服务提成"},
                           {"sumShangMenTc", "上门提成"},
                           {"sumCailiaoTc", "材料提成"},
                           {"sumOntherTc", "其他提成"},
                           {"sumSelfTc", "给定提成"},
                           {"TcMoney", "总提成"}}, 80);
    // Field names are matched as text, so their spelling must be the same here and in the columns
    // above, irregular ones such as sumOntherTc included. SellManName is left out, like the order
    // fields, so it follows the chosen type.
    c.alwaysShown = {QStringLiteral("mc"),           QStringLiteral("SumDan"),        QStringLiteral("SumAmount"),
                     QStringLiteral("SumMoneyes"),   QStringLiteral("sumFixTc"),      QStringLiteral("sumShangMenTc"),
                     QStringLiteral("sumCailiaoTc"), QStringLiteral("sumOntherTc"),   QStringLiteral("sumSelfTc"),
                     QStringLiteral("TcMoney")};
    c.panes = {CountPane,
               {QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("提成："), QStringLiteral("TcMoney")}};
    c.exportBy = false;
    c.exportMeasure = false;
    return c;
}

// The sums the margin and the ranking share after their type.
QList<GridColumn> marginColumns()
{
    return ServiceReportColumns({{"sumClCbmoneys", "材料成本"},
                    {"sumTcMoney", "人工提成"},
                    {"sumWtMoneys", "分包支出"},
                    {"sumCBMoney", "总成本"},
                    {"Maoli", "毛利"}}, 80);
}

RankingReportConfig marginConfig()
{
    RankingReportConfig c = ServiceSummaryConfig(QStringLiteral("FrmFixMaoliSumList"), QStringLiteral("服务毛利分析"),
                                                 ServiceMarginSpec());
    // The default is the last type, taken from the spec: with five types it is 4. Adding a type
    // before the last keeps the default right, adding one after it does not. The spec must hold at
    // least one type, or the index would be -1.
    c.defaultKey = static_cast<int>(c.spec.keys.size()) - 1;  // 明细表
    c.columns = QList<GridColumn>{{QStringLiteral("TypeName"), QString(), 100}} + OrderColumns
                + ServiceReportColumns({{"SumDan", "笔数"}, {"SumAmount", "总数量"}, {"SumMoneyes", "总金额"}}, 80) + marginColumns()
                + ServiceReportColumns({{"MaoliLv", "毛利率(%)"}}, 80);
    c.alwaysShown = {QStringLiteral("SumDan"),     QStringLiteral("SumAmount"),  QStringLiteral("SumMoneyes"),
                     QStringLiteral("sumClCbmoneys"), QStringLiteral("sumTcMoney"), QStringLiteral("sumWtMoneys"),
                     QStringLiteral("sumCBMoney"), QStringLiteral("Maoli"),      QStringLiteral("MaoliLv")};
    // The rate pane names two fields because percentages of rows cannot be added up. Margins of 10
    // on 100 and 450 on 900 are 10% and 50%, but together 460 on 1000, which is 46%.
    c.panes = {CountPane,
               {QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("成本："), QStringLiteral("sumCBMoney")},
               {QStringLiteral("毛利："), QStringLiteral("Maoli")},
               {QStringLiteral("毛利率："), QStringLiteral("Maoli"), RankingPane::Kind::Rate, QStringLiteral("SumMoneyes")}};
    c.exportBy = false;
    c.exportMeasure = false;
    return c;
}

RankingReportConfig rankingConfig()
{
    RankingReportConfig c = ServiceSummaryConfig(QStringLiteral("FrmFixOderSumList"), QStringLiteral("服务排行榜"),
                                                 ServiceRankingSpec());
    // Both defaults are positions counted from 0, so each picks the third entry. Reordering the
    // types or the measures in the spec would silently change what the report opens with.
    c.defaultKey = 2;  // 日期
    c.defaultMeasure = 2;  // 收款金额
    c.columns = QList<GridColumn>{{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                                  {QStringLiteral("TypeName"), QString(), 100}}
                + ServiceReportColumns({{"SumDan", "笔数"},
                           {"SumAmount", "总数量"},
                           {"SumMoneyes", "收款金额"},
                           {"sumSKMoneys", "已收金额"},
                           {"sumQKMoneys", "未收金额"},
                           {"sumBaoneiClFee", "免材料费"},
                           {"sumBaoWaiClFee", "收材料费"},
                           {"sumWtMoneys", "分包金额"},
                           {"sumWtFkMoneys", "分包已付"},
                           {"sumWtQkMoneys", "分包未付"},
                           {"sumClCbmoneys", "材料成本"},
                           {"sumTcMoney", "人工提成"},
                           {"sumCBMoney", "总成本"},
                           {"Maoli", "毛利"}}, 80);
    // The measures come from ServiceMeasureFields instead of a list written here. A measure added
    // there also needs a column above, or there is nothing to show for it. TypeName is not in the
    // list.
    c.alwaysShown = {QStringLiteral("mc")};
    c.alwaysShown += ServiceMeasureFields();
    c.panes = {CountPane,
               {QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("成本："), QStringLiteral("sumCBMoney")},
               {QStringLiteral("毛利："), QStringLiteral("Maoli")}};
    return c;
}
} // namespace

// Callers set their own values on the returned config, so what they assign wins over the defaults
// here. The spec is taken by value and moved in, which spares a second copy.
RankingReportConfig ServiceSummaryConfig(const QString& objectName, const QString& caption, RankingSpec spec)
{
    RankingReportConfig c;
    c.objectName = objectName;
    c.caption = caption;
    c.spec = std::move(spec);
    // The daily config serves only as a source for the panel; ServicePeriodConfig gives every
    // bucket the same filters, so another bucket would do as well.
    c.usePanelOf(ServicePeriodConfig(PeriodBucket::Day));
    c.clearConditions = ClearServiceOrderFilter;
    c.keyLabel = QStringLiteral("报表类型 → ");
    c.measureLabel = QStringLiteral("  排名方式 → ");
    c.blankZeros = true;
    // The configs with a TypeName column give it no heading of their own; this names it as the
    // field titled after the chosen type.
    c.keyTitledField = QStringLiteral("TypeName");
    return c;
}

// The three forms add nothing after the base constructor, so a change to a report belongs in its
// config function.
TFrmFixmanSumList::TFrmFixmanSumList(QWidget* parent) : TFrmRankingReport(commissionConfig(), parent) {}

TFrmFixMaoliSumList::TFrmFixMaoliSumList(QWidget* parent) : TFrmRankingReport(marginConfig(), parent) {}

TFrmFixOderSumList::TFrmFixOderSumList(QWidget* parent) : TFrmRankingReport(rankingConfig(), parent) {}
