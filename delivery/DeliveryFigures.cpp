/*
 * Describes the delivery statistics as data: what jobs can be grouped by, which values each job
 * contributes and which of them can be ranked. The result is a RankingSpec over the source that
 * the delivery query uses, so both work with the aliases a and b. The grouping by porter brings
 * its own source and values, because there a row stands for a porter and not for a job.
 */
#include "delivery/DeliveryFigures.h"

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
    // The name is read after grouping, by the plate of the grouped row g. The limit keeps the
    // subquery to one value even if a plate is listed twice.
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
    // Only the keys added so far get the job fields. The porter key follows this loop so that it
    // is left out, and kind, which comes after it, gets them separately.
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
    // Null fees count as 0 in SumFee, as one null would otherwise make the whole sum null: 100
    // freight, 20 porterage, 5 toll and no other fee give 125.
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
    // The second name of each measure has to be one of the value names above.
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
