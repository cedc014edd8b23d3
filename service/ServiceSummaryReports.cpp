/*
 * Builds the specifications of three rankings over service orders: commission, margin and a
 * general one. Nothing is queried here; each public spec function fills a RankingSpec with a row
 * source, the keys to group by, the value columns and the measures to rank on. Value expressions
 * and groupings come from the period reports, so that a figure is worked out alike in both
 * families. The SQL pieces rely on the aliases a, s and p, which the row sources have to supply.
 */
#include "service/ServiceSummaryReports.h"

#include "service/ServicePeriodReports.h"

namespace {
using D = RankingDimension;

const QString TypeName = QStringLiteral("TypeName");

// A part of the order's commission: divided among its staff, present only
// while parameter 62 counts the order's commissions.
RankingColumn commissionPart(const QString& field, const QString& column)
{
    // A FixTc of 90 with a Fuwunum of 2 gives 45 on each staff row. The cast to numeric stands
    // before the division so that no fraction is cut off. With Mode 1 no branch matches and the
    // value is NULL, not 0.
    return {field, QStringLiteral("case when p.Mode in (0, 2) then coalesce(a.%1, 0)::numeric / s.Fuwunum end").arg(column)};
}

QList<RankingColumn> commissionParts()
{
    // Mode 2 meets both conditions and fills all five columns; 0 fills only the four shares, 1
    // only sumSelfTc.
    return {commissionPart(QStringLiteral("sumFixTc"), QStringLiteral("FixTc")),
            commissionPart(QStringLiteral("sumShangMenTc"), QStringLiteral("ShangMenTc")),
            commissionPart(QStringLiteral("sumCailiaoTc"), QStringLiteral("CailiaoTc")),
            commissionPart(QStringLiteral("sumOntherTc"), QStringLiteral("OntherTc")),
            // the own part, undivided, present only while the own values count
            {QStringLiteral("sumSelfTc"), QStringLiteral("case when p.Mode in (1, 2) then s.OwnFee end")}};
}

// The per-row value of a measure field, as the period reports sum it.
RankingColumn measureValue(const QString& field)
{
    // The field's place in ServiceMeasureFields() picks the measure: SumMoneyes stands at index 2
    // and takes measures.at(2). A name missing from that list gives -1, which at() does not
    // accept, so only listed fields may be passed.
    const PeriodReportSpec period = ServicePeriodSpec(PeriodBucket::Month);
    return {field, period.measures.at(ServiceMeasureFields().indexOf(field)).value};
}

// The order a detail row stands for.
D orderDimension()
{
    D d;
    // Each column is both grouped on and shown, and is read from alias a; a source used with this
    // dimension must carry all five there.
    for (const char* column : {"FixDate", "FixCode", "UserName", "MobilePhone", "SPModel"}) {
        const QString field = QString::fromLatin1(column);
        d.groups << RankingColumn{field, QStringLiteral("a.") + field};
        d.shown << field;
    }
    return d;
}

// The types of the period reports by caption, named in TypeName.
QList<RankingKey> typeKeys(const QStringList& captions, const QString& suffix)
{
    // The keys come out in the order of `captions`, not in that of ServiceGroupings(), and a
    // caption without a grouping adds no key. The suffix is joined on after the match: 部门 finds
    // its grouping and becomes 部门汇总表.
    const QList<PeriodGrouping> all = ServiceGroupings();
    QList<RankingKey> keys;
    for (const QString& caption : captions) {
        for (const PeriodGrouping& g : all) {
            if (g.caption == caption)
                keys << RankingKeyOf(g, caption + suffix, TypeName);
        }
    }
    return keys;
}

// Read while no type is chosen: one row "其他".
RankingKey noType()
{
    // NULL::text is the same for every row, so all rows fall into one group, and the coalesce
    // gives that group its name.
    return {QString(), {D::keyed(TypeName, QStringLiteral("NULL::text"), QStringLiteral("coalesce(%1, '其他')"))}};
}

// typeKeys() looks these up by their exact text, so a grouping renamed in the period reports
// silently drops out of the margin and the ranking report.
const QStringList CategoryCaptions{QStringLiteral("年"),      QStringLiteral("年月"),     QStringLiteral("日期"),
                                   QStringLiteral("部门"),    QStringLiteral("购买门店"), QStringLiteral("售后类型"),
                                   QStringLiteral("服务性质"), QStringLiteral("制单员"),   QStringLiteral("服务员"),
                                   QStringLiteral("分包单位")};
} // namespace

const QStringList& ServiceMeasureFields()
{
    // measureValue() and ServiceRankingSpec() pair these with the period measures by index. A
    // field inserted here without its counterpart there would shift the later ones onto another
    // measure's expression.
    static const QStringList fields{
        QStringLiteral("SumDan"),         QStringLiteral("SumAmount"),      QStringLiteral("SumMoneyes"),
        QStringLiteral("sumSKMoneys"),    QStringLiteral("sumQKMoneys"),    QStringLiteral("sumBaoneiClFee"),
        QStringLiteral("sumBaoWaiClFee"), QStringLiteral("sumWtMoneys"),    QStringLiteral("sumWtFkMoneys"),
        QStringLiteral("sumWtQkMoneys"),  QStringLiteral("sumClCbmoneys"),  QStringLiteral("sumTcMoney"),
        QStringLiteral("sumCBMoney"),     QStringLiteral("Maoli")};
    return fields;
}

RankingSpec ServiceCommissionSpec()
{
    RankingSpec s;
    // The added text begins with "and", so the SQL of ServiceStaffRows() must end inside a where
    // clause.
    s.source = ServiceStaffRows(false) + QStringLiteral(" and a.PaidanDate is not null");
    const D person = D::person(QStringLiteral("SellManName"), QStringLiteral("s.C_code"));
    s.keys = {{QStringLiteral("汇总表"), {person}}, {QStringLiteral("明细表"), {person, orderDimension()}}};
    // Taken from the list just filled, so the assignment of the keys has to come first.
    s.unchosenKey = s.keys.first();
    s.values = {measureValue(QStringLiteral("SumDan")), measureValue(QStringLiteral("SumAmount")),
                measureValue(QStringLiteral("SumMoneyes"))};
    s.values += commissionParts();
    s.values << RankingColumn{QStringLiteral("TcMoney"), ServiceCommissionSql()};
    // The measure names its column by field, so TcMoney must be among the values above.
    s.measures = {{QStringLiteral("总提成"), QStringLiteral("TcMoney")}};
    return s;
}

RankingSpec ServiceMarginSpec()
{
    RankingSpec s;
    s.source = ServiceOrderRows();
    s.keys = typeKeys(CategoryCaptions, QStringLiteral("汇总表"));
    s.keys << RankingKey{QStringLiteral("明细表"), {orderDimension()}};
    s.unchosenKey = noType();
    for (const char* field :
         {"SumDan", "SumAmount", "SumMoneyes", "sumClCbmoneys", "sumTcMoney", "sumWtMoneys", "sumCBMoney", "Maoli"})
        s.values << measureValue(QString::fromLatin1(field));
    // The rate is worked out from two values of the finished row: a margin of 30 on a charge of
    // 120 gives 25. A charge of 0 yields NULL instead of a division error.
    s.derived = {{QStringLiteral("MaoliLv"),
                  QStringLiteral("case when g.SumMoneyes <> 0 then g.Maoli * 100.0 / g.SumMoneyes end")}};
    s.measures = {{QStringLiteral("毛利"), QStringLiteral("Maoli")}};
    return s;
}

RankingSpec ServiceRankingSpec()
{
    RankingSpec s;
    s.source = ServiceOrderRows();
    s.keys = typeKeys(CategoryCaptions + QStringList{QStringLiteral("商品型号")}, {});
    s.unchosenKey = noType();
    const PeriodReportSpec period = ServicePeriodSpec(PeriodBucket::Month);
    // One index serves the field, its value and its caption, so a measure ranks by the column it
    // is labelled with.
    for (qsizetype i = 0; i < ServiceMeasureFields().size(); ++i) {
        s.values << measureValue(ServiceMeasureFields().at(i));
        s.measures << RankingMeasure{period.measures.at(i).caption, ServiceMeasureFields().at(i)};
    }
    // Counts from 0 in the order filled by the loop: SumDan, SumAmount, SumMoneyes. Reordering
    // ServiceMeasureFields() would change the default.
    s.unchosenMeasure = 2;  // 收款金额
    return s;
}
