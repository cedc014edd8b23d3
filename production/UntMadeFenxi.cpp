/*
 * Builds the daily, weekly and monthly production reports from one spec. MadePeriodSpec()
 * describes the source, groupings and measures for a bucket, MadePeriodConfig() adds the filter
 * panel and its conditions, and the three forms differ only in the bucket they pass.
 */
#include "production/UntMadeFenxi.h"

#include "core/DataModule.h"
#include "production/ProductionReport.h"

PeriodReportSpec MadePeriodSpec(PeriodBucket bucket, bool withCost)
{
    using G = PeriodGrouping;
    const QString date = QStringLiteral("a.InOutDate");
    PeriodReportSpec s;
    s.bucket = bucket;
    s.dateColumn = date;
    // The closing "where true" lets every further condition be appended as " and ...", with no
    // special case for the first one.
    s.source = QStringLiteral("from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode where true");
    // the period, partner, store and department types of every document report
    s.groupings = DocumentHeaderGroupings(bucket, date, QStringLiteral("门店|委托单位"));
    s.groupings += {G::person(QStringLiteral("负责人"), QStringLiteral("a.SellMan")),
                    G::person(QStringLiteral("制单员"), QStringLiteral("a.InputMan")),
                    G::person(QStringLiteral("打印员"), QStringLiteral("a.PrintMan")),
                    G::person(QStringLiteral("审核员"), QStringLiteral("a.CheckMan")),
                    G::person(QStringLiteral("安全员"), QStringLiteral("a.SafeMan")),
                    G::person(QStringLiteral("质量员"), QStringLiteral("a.MassMan")),
                    G::person(QStringLiteral("完工人员"), QStringLiteral("a.SuccEndMan")),
                    G::person(QStringLiteral("成本核算员"), QStringLiteral("a.CBHSMan")),
                    // a blank number is none: one row without a label
                    G::keyed(QStringLiteral("设计单号"), QStringLiteral("nullif(trim(a.DesignCode), '')"), {}),
                    G::keyed(QStringLiteral("报价单号"), QStringLiteral("nullif(trim(a.MadeBaoCode), '')"), {})};
    // Each measure is a per-order expression. The constant 1 makes 笔数 a count: three orders in a
    // group add up to 3.
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("1")},
                  {QStringLiteral("数量"), QStringLiteral("a.MadeNumber")},
                  {QStringLiteral("入库数量"), QStringLiteral("a.SuccNumber")},
                  {QStringLiteral("半成品数量"), QStringLiteral("a.BanCengNumber")},
                  {QStringLiteral("损坏数量"), QStringLiteral("a.SHLV")},
                  {QStringLiteral("金额"), QStringLiteral("a.DJMoneys"), true}};
    s.orderBy = QStringLiteral("hj desc nulls last");  // the rows without a label after the named ones
    // Added last, so the other measures keep their positions with or without the cost.
    if (withCost)
        s.measures << PeriodMeasure{QStringLiteral("成本"), QStringLiteral("a.CBMoneys"), true};
    return s;
}

PeriodReportConfig MadePeriodConfig(PeriodBucket bucket)
{
    PeriodReportConfig c = NamedPeriodConfig(bucket, QStringLiteral("Made"), QStringLiteral("生产"));
    // The cost right is read once, while the form is being constructed, so DM_data must exist by
    // then and a later change of the right does not reach an open report.
    c.spec = MadePeriodSpec(bucket, DM_data->RightCostPrice);
    c.filters = ProductionFilterControls();
    c.panelHeight = 147;
    c.panelConditions = AppendMadeOrderConditions;
    // the scopes are the production filter's
    return c;
}

TFrmMadeFenxi::TFrmMadeFenxi(QWidget* parent) : TFrmPeriodReport(MadePeriodConfig(PeriodBucket::Day), parent) {}

TFrmMadeWeeks::TFrmMadeWeeks(QWidget* parent) : TFrmPeriodReport(MadePeriodConfig(PeriodBucket::Week), parent) {}

TFrmMadeMonths::TFrmMadeMonths(QWidget* parent) : TFrmPeriodReport(MadePeriodConfig(PeriodBucket::Month), parent)
{
}
