#include "delivery/DeliveryStatistics.h"

#include "delivery/DeliveryQuery.h"

namespace {
// The fields every grouping but the porter's shows.
const QStringList JobFields{QStringLiteral("GoodsNumber"), QStringLiteral("TangNum"),  QStringLiteral("AreFee"),
                            QStringLiteral("GongliNum"),   QStringLiteral("GuolvFee"), QStringLiteral("OntherFee"),
                            QStringLiteral("SumFee")};
} // namespace

RankingSpec DeliveryStatisticsSpec()
{
    using D = RankingDimension;
    D car;
    car.groups = {{QStringLiteral("CarCPH"), QStringLiteral("b.CarCPH")}};
    car.names = {{QStringLiteral("CarName"),
                  QStringLiteral("(select x.CarName from CarListInfo x where x.CarCPH = g.CarCPH limit 1)")}};
    car.shown = {QStringLiteral("CarCPH"), QStringLiteral("CarName")};
    D kind;
    kind.groups = {{QStringLiteral("InOutTypeName"), DeliveryQueryKindName()}};
    kind.shown = {QStringLiteral("InOutTypeName")};

    RankingSpec s;
    s.source = DeliveryQuerySource();
    s.keys = RankingPeriodKeys(QStringLiteral("b.DelDate"));
    s.keys << RankingKey{QStringLiteral("车辆"), {car}}
           << RankingKey{QStringLiteral("送货员"), {D::person(QStringLiteral("SongLaManName"), QStringLiteral("b.SongLaMan"))}};
    for (RankingKey& k : s.keys)
        k.dimensions.first().shown += JobFields;
    // one row per porter of a job: his fee is its porterage, nothing else counts
    s.keys << RankingKey{QStringLiteral("搬运员"),
                         {D::person(QStringLiteral("TruckManName"), QStringLiteral("c.TruckMan"))},
                         DeliveryQuerySource(QStringLiteral("join CarDelivery_Detail c on c.DelID = b.DelID")),
                         {{QStringLiteral("SumDan"), QStringLiteral("1")},
                          {QStringLiteral("TruckageFee"), QStringLiteral("c.TruckFee")}}};
    kind.shown += JobFields;
    s.keys << RankingKey{QStringLiteral("单据类型"), {kind}};
    s.values = {{QStringLiteral("SumDan"), QStringLiteral("1")},
                {QStringLiteral("GoodsNumber"), QStringLiteral("b.GoodsNumber")},
                {QStringLiteral("TangNum"), QStringLiteral("b.TangNum")},
                {QStringLiteral("AreFee"), QStringLiteral("b.AreFee")},
                {QStringLiteral("GongliNum"), QStringLiteral("b.GongliNum")},
                {QStringLiteral("GuolvFee"), QStringLiteral("b.GuolvFee")},
                {QStringLiteral("OntherFee"), QStringLiteral("b.OntherFee")},
                {QStringLiteral("TruckageFee"), QStringLiteral("b.TruckageFee")},
                {QStringLiteral("SumFee"), QStringLiteral("coalesce(b.GuolvFee, 0) + coalesce(b.OntherFee, 0) + "
                                                          "coalesce(b.AreFee, 0) + coalesce(b.TruckageFee, 0)")}};
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("SumDan")},
                  {QStringLiteral("运费"), QStringLiteral("AreFee")},
                  {QStringLiteral("搬运费"), QStringLiteral("TruckageFee")},
                  {QStringLiteral("过路费"), QStringLiteral("GuolvFee")},
                  {QStringLiteral("其他费"), QStringLiteral("OntherFee")},
                  {QStringLiteral("合计费用"), QStringLiteral("SumFee")},
                  {QStringLiteral("运单总量"), QStringLiteral("GoodsNumber")},
                  {QStringLiteral("次数"), QStringLiteral("TangNum")}};
    return s;
}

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
        if (key == DeliveryStatisticsPorterKey)
            filters.equals(QStringLiteral("c.TruckMan"), DeliveryQueryPorter(panel));
    };
    c.tickedAtShow = {QStringLiteral("CBDate1")};
    c.keyLabel = QStringLiteral("统计方式 → ");
    c.defaultKey = 3;
    c.defaultMeasure = 1;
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
