/*
 * Sets up a ranking of sales by introducer on top of the shared ranking report.
 * IntroducerRankingSpec says what is grouped and summed, IntroducerFilters adapts the sales
 * reports' panel, and IntroducerReportConfig joins both with the columns, totals and cost rules
 * that the form passes to its base class. The config refers to report kinds and measures by
 * position, so reordering them in the spec means adjusting the numbers there.
 */
#include "accounts/UntIntroducerList.h"

#include "sales/SalesReportPanel.h"

namespace {
// One spelling shared by the sum, the measure, the column, the total and the cost rule; they find
// each other by this name.
const QString Margin = QStringLiteral("Maoli");

// Gives the position of the first filter with this name, or -1. The removal and the replacement in
// IntroducerFilters need a real position, so SalesReportFilters must keep offering cmbPrint and
// COMcheck.
int indexOf(const QList<FilterControl>& filters, const QString& name)
{
    for (int i = 0; i < filters.size(); ++i)
        if (filters.at(i).name == name)
            return i;
    return -1;
}
} // namespace

RankingSpec IntroducerRankingSpec()
{
    using D = RankingDimension;
    const D introducer = D::requiredText(QStringLiteral("Introducer"), QStringLiteral("a.Introducer"));
    // A line of 3 pieces sold at 50 with a cost of 30 adds 1 to SumDan, 150 to SumMoneyes and 60
    // to the margin. With a null cost price coalesce takes 0, so the whole 150 counts as margin.
    RankingSpec s = DocumentRankingSpec(
        SalesPeriodSpec(PeriodBucket::Day, false).source,
        {RankingKey{QStringLiteral("汇总表"), {introducer}},
         RankingKey{QStringLiteral("明细表"), {introducer, D::goods(QStringLiteral("c"))}}},
        {{QStringLiteral("SumDan"), QStringLiteral("1")},
         {QStringLiteral("SumAmount"), QStringLiteral("b.Amount")},
         {QStringLiteral("SumMoneyes"), QStringLiteral("b.Amount * b.SalePrice")},
         {Margin, QStringLiteral("b.Amount * (b.SalePrice - coalesce(b.CBPrice, 0))")}});
    s.measures << RankingMeasure{QStringLiteral("毛利"), Margin};
    return s;
}

QList<FilterControl> IntroducerFilters()
{
    using F = FilterControl;
    QList<FilterControl> filters = SalesReportFilters();
    filters.insert(indexOf(filters, QStringLiteral("Notes")) + 1,
                   F::text(QStringLiteral("Introducer"), QStringLiteral("介 绍 人"), QStringLiteral("a.Introducer")));
    // Positions are searched anew for each change, because the insertion above and this removal
    // shift the entries behind them.
    filters.removeAt(indexOf(filters, QStringLiteral("cmbPrint")));
    // Texts and fragments pair up by position: the approval fragments must come first and the
    // print fragments second, as the texts do. Being one combo, it filters by approval or by print
    // state, not by both at once.
    filters[indexOf(filters, QStringLiteral("COMcheck"))] =
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("打印审核"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未打印"), QStringLiteral("已打印")},
                  ApprovalStateFragments() + PrintStateFragments());
    return filters;
}

RankingReportConfig IntroducerReportConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmIntroducerList");
    c.caption = QStringLiteral("介绍分析");
    c.spec = IntroducerRankingSpec();
    // Called before the filters and the panel height are assigned, so that this report's own
    // values stand.
    c.usePanelOf(SalesPeriodConfig(PeriodBucket::Day));
    c.filters = IntroducerFilters();
    c.panelHeight = 170;
    c.keyLabel = QStringLiteral("报表类型 → ");
    c.defaultKey = 1;  // 明细表
    c.defaultMeasure = 1;
    c.exportFront = QStringLiteral("介绍人分析");
    c.exportMeasure = false;
    c.columns = {{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                 {QStringLiteral("Introducer"), QStringLiteral("介绍人"), 90},
                 {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("LSelfCode"), QStringLiteral("商品编号"), 90},
                 {QStringLiteral("LGoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("LModel"), QStringLiteral("型号"), 80},
                 {QStringLiteral("LStyle"), QStringLiteral("规格"), 80},
                 {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("SumAmount"), QStringLiteral("总数量"), 70},
                 {QStringLiteral("AvePrice"), QStringLiteral("均价"), 70},
                 {QStringLiteral("SumMoneyes"), QStringLiteral("总金额"), 90},
                 {Margin, QStringLiteral("毛利"), 90}};
    // Left out are the introducer and the goods columns, which belong to the grouping: 汇总表 groups
    // by introducer alone and has no goods to show.
    c.alwaysShown = {QStringLiteral("mc"),         QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                     QStringLiteral("AvePrice"),   QStringLiteral("SumMoneyes"), Margin};
    c.panes = {{QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")},
               {QStringLiteral("毛利："), Margin}};
    // The margin gives the cost away: sales of 150 with a margin of 60 mean a cost of 90. It
    // therefore falls under the cost right.
    c.costFields = {Margin};
    // The place of 毛利, which IntroducerRankingSpec appends last; a measure put in before it moves
    // this number.
    c.costMeasure = 3;
    c.costRefusal = QStringLiteral("没有成本查看权限，不能看毛利排名！");
    c.refusedMeasure = 2;
    return c;
}

TFrmIntroducerList::TFrmIntroducerList(QWidget* parent) : TFrmRankingReport(IntroducerReportConfig(), parent) {}

QString TFrmIntroducerList::logModule() const
{
    return QStringLiteral("介绍人分析");
}

QString TFrmIntroducerList::enterRemark() const
{
    return QStringLiteral("进入介绍人分析");
}
