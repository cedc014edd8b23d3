/*
 * Sets up the delivery statistics as a ranking report and leaves the work to TFrmRankingReport.
 * One function fills a configuration with the query, the filter panel, the grid columns and the
 * totals, and the form's constructor hands it to the base class. The filters and their conditions
 * are those of the delivery query, so a change there alters this report too.
 */
#include "delivery/DeliveryStatistics.h"

#include "delivery/DeliveryQuery.h"

namespace {
RankingReportConfig SumConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmDeliverySum");
    c.caption = QStringLiteral("配送统计");
    c.spec = DeliveryStatisticsSpec();
    c.filters = DeliveryQueryFilters();
    c.panelHeight = 146;
    c.panelConditions = DeliveryQueryConditions;
    // the porter filter on the porters' rows takes the porter's own rows only
    c.keyConditions = [](const TQueryFilterPanel& panel, int key, FilterBuilder& filters) {
        // Applies only when the report is grouped by porter; with another key nothing is added
        // here, as the condition names the column of the porters' rows.
        if (key == DeliveryStatisticsPorterKey)
            filters.equals(QStringLiteral("c.TruckMan"), DeliveryQueryPorter(panel));
    };
    c.tickedAtShow = {QStringLiteral("CBDate1")};
    c.keyLabel = QStringLiteral("统计方式 → ");
    c.defaultKey = 3;
    c.defaultMeasure = 1;
    // Each entry is a field name, its caption and a width; the names must agree with the fields
    // the report's query delivers.
    c.columns = {{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                 {QStringLiteral("DayData"), QStringLiteral("日期"), 100},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                 {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 100},
                 {QStringLiteral("SongLaManName"), QStringLiteral("配送人员"), 80},
                 {QStringLiteral("TruckManName"), QStringLiteral("搬运员"), 80},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 90},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 60},
                 {QStringLiteral("GoodsNumber"), QStringLiteral("配送总量"), 70},
                 {QStringLiteral("TangNum"), QStringLiteral("配送次数"), 70},
                 {QStringLiteral("AreFee"), QStringLiteral("运费"), 80},
                 {QStringLiteral("TruckageFee"), QStringLiteral("搬运费"), 80},
                 {QStringLiteral("GongliNum"), QStringLiteral("公里数"), 70},
                 {QStringLiteral("GuolvFee"), QStringLiteral("公路费"), 80},
                 {QStringLiteral("OntherFee"), QStringLiteral("其他费"), 80},
                 {QStringLiteral("SumFee"), QStringLiteral("总费用"), 90}};
    c.alwaysShown = {QStringLiteral("mc"), QStringLiteral("SumDan"), QStringLiteral("TruckageFee")};
    // The 总费用 pane starts from AreFee and names the other three costs in its last list. A new cost
    // column needs an entry there to count in the total.
    c.panes = {{QStringLiteral("运费："), QStringLiteral("AreFee")},
               {QStringLiteral("过路费："), QStringLiteral("GuolvFee")},
               {QStringLiteral("搬运费："), QStringLiteral("TruckageFee")},
               {QStringLiteral("其他费："), QStringLiteral("OntherFee")},
               {QStringLiteral("总费用："), QStringLiteral("AreFee"), RankingPane::Kind::Money, {},
                {QStringLiteral("GuolvFee"), QStringLiteral("TruckageFee"), QStringLiteral("OntherFee")}},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole}};
    return c;
}
} // namespace

TFrmDeliverySum::TFrmDeliverySum(QWidget* parent) : TFrmRankingReport(SumConfig(), parent) {}
