/*
 * Composes the SQL from which the cross-tab reports over service orders are built: row sources,
 * grouping keys with labels, and measure expressions. No query runs here. Both row sources expose
 * the aliases a, p, m and s, so a measure written with s.Fuwunum and s.OwnFee works unchanged on
 * order rows and on staff rows. ServicePeriodSpec joins the pieces over the order rows, while the
 * 服务员 grouping brings the staff rows as its own source. The constants are built from one another,
 * so their order matters.
 */
#include "service/ServicePeriodReports.h"

namespace {
// The mode and the material cost every reading of an order joins.
const QString Joined = QStringLiteral(
    "cross join (select coalesce((select ValueInt from Sysbase where SysID = 62), 0) as Mode) p "
    "left join (select h.YewuCode, sum(coalesce(d.Amount, 0) * coalesce(d.CBPrice, 0)) as ClCbmoneys "
    "from StoreGoodsInOut h join StoreGoodsInOutDetail d on d.InOutRecnum = h.InOutRecnum "
    "where h.YewuFlag in (4, 8) group by h.YewuCode) m on m.YewuCode = a.FixCode ");

// Each order once, its own part the sum over its staff.
const QString OrderRows = QStringLiteral("from FixRepInfo a ") + Joined
                          + QStringLiteral("cross join lateral (select 1::numeric as Fuwunum, "
                                           "case when p.Mode in (1, 2) then coalesce((select sum(x.FuwuFee) "
                                           "from FixRepInfo_Penson x where x.FixNum = a.FixNum), 0) else 0 end "
                                           "as OwnFee) s where 1 = 1");

// One row per staff row (left: an order without staff once, without a person).
QString staffRows(const QString& join)
{
    // The window count runs inside the lateral part and so counts one order's staff: two staff
    // rows both carry Fuwunum 2 and each its own fee. With "left join" an order without staff
    // gives one row with Fuwunum 1, a null C_code and OwnFee 0; with "join" it drops out.
    return QStringLiteral("from FixRepInfo a ") + Joined + join
           + QStringLiteral(" lateral (select x.C_code, x.FuwuFee, count(*) over () as n "
                            "from FixRepInfo_Penson x where x.FixNum = a.FixNum) st on true "
                            "cross join lateral (select coalesce(st.n, 1)::numeric as Fuwunum, "
                            "st.C_code, case when p.Mode in (1, 2) then coalesce(st.FuwuFee, 0) "
                            "else 0 end as OwnFee) s where 1 = 1");
}

// An empty key or label reads "其他".
QString orOther(const QString& label)
{
    // The cast lets nullif compare a numeric key with the empty string. A lookup that finds no row
    // gives null and so also reads "其他".
    return QStringLiteral("coalesce(nullif((%1)::text, ''), '其他')").arg(label);
}

PeriodGrouping serviceGrouping(const QString& caption, const QString& key, const QString& lookup = QStringLiteral("%1"))
{
    // A %1 inside the lookup survives as the key's place, because arg does not replace markers in
    // text it has just inserted.
    return {caption, key, orOther(lookup), {}, {}};
}

QString dictionaryName(int list)
{
    // The second arg turns %2 back into %1 for the key, so list 34 ends as "x.ItemID = 34 and
    // x.ValueOrder = %1".
    return QStringLiteral("(select x.SBValues from SBItemValue x where x.ItemID = %1 and x.ValueOrder = %2 limit 1)")
        .arg(list)
        .arg(QStringLiteral("%1"));
}

const QString PersonName = QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = %1::citext limit 1)");

// An order's value shared by its persons.
QString perPerson(const QString& value)
{
    // The numeric cast prevents integer division: 1 shared by two persons gives 0.5, not 0.
    return QStringLiteral("(%1)::numeric / s.Fuwunum").arg(value);
}

const QString Commissions = QStringLiteral("case when p.Mode in (0, 2) then coalesce(a.FixTc, 0) + "
                                           "coalesce(a.ShangMenTc, 0) + coalesce(a.CailiaoTc, 0) + "
                                           "coalesce(a.OntherTc, 0) else 0 end");
// An open sum, so whatever subtracts it must bracket it, as 毛利 does.
const QString Costs = Commissions + QStringLiteral(" + coalesce(m.ClCbmoneys, 0) + coalesce(a.WtMoneys, 0)");
} // namespace

QString ServiceCommissionSql()
{
    // With mode 2, commission columns of 30 and two staff fees of 10 and 20, the staff rows give
    // 15 + 10 and 15 + 20; the order row gives 30 + 30, the same 60.
    return perPerson(Commissions) + QStringLiteral(" + s.OwnFee");
}

QString ServiceOrderRows()
{
    return OrderRows;
}

QString ServiceStaffRows(bool keepUnstaffed)
{
    return staffRows(keepUnstaffed ? QStringLiteral("left join") : QStringLiteral("join"));
}

QList<PeriodGrouping> ServiceGroupings()
{
    const QString date = QStringLiteral("a.FixDate");
    // The 年月 label with the day number appended, without a leading zero: the fifth adds "5日".
    const QString day = QStringLiteral("(%1 || extract(day from %2)::int || '日')")
                            .arg(PeriodLabelSql(PeriodBucket::Day, date), date);
    PeriodGrouping staff = serviceGrouping(QStringLiteral("服务员"), QStringLiteral("s.C_code"), PersonName);
    // s.C_code exists on the staff rows alone, so this type cannot read the order rows. Keeping
    // unstaffed orders lets its totals match the other types'.
    staff.source = ServiceStaffRows(true);
    return {serviceGrouping(QStringLiteral("年"), PeriodLabelSql(PeriodBucket::Month, date)),
            serviceGrouping(QStringLiteral("年月"), PeriodLabelSql(PeriodBucket::Day, date)),
            serviceGrouping(QStringLiteral("日期"), day),
            serviceGrouping(QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                            QStringLiteral("(select x.DepartName from Department x where x.DepartID = %1 limit 1)")),
            serviceGrouping(QStringLiteral("购买门店"), QStringLiteral("a.BuyStore")),
            serviceGrouping(QStringLiteral("售后类型"), QStringLiteral("a.FixType"), dictionaryName(34)),
            serviceGrouping(QStringLiteral("服务性质"), QStringLiteral("a.ServiceType"), dictionaryName(35)),
            serviceGrouping(QStringLiteral("制单员"), QStringLiteral("a.ZDMan"), PersonName),
            staff,
            serviceGrouping(QStringLiteral("分包单位"), QStringLiteral("a.WtDanwei")),
            serviceGrouping(QStringLiteral("商品型号"), QStringLiteral("a.SPModel"))};
}

PeriodReportSpec ServicePeriodSpec(PeriodBucket bucket)
{
    PeriodReportSpec spec;
    spec.bucket = bucket;
    spec.source = OrderRows;
    spec.dateColumn = QStringLiteral("a.FixDate");
    // the period reports have no 日期, and 年月 in the daily report only
    for (const PeriodGrouping& g : ServiceGroupings()) {
        // Of the eleven groupings the daily report keeps ten, the other buckets nine. The match is
        // on the caption text, so renaming a caption in ServiceGroupings means changing it here.
        if (g.caption != QStringLiteral("日期") && (g.caption != QStringLiteral("年月") || bucket == PeriodBucket::Day))
            spec.groupings << g;
    }
    const auto measure = [](const char* caption, const QString& value, bool money = true) {
        return PeriodMeasure{QString::fromUtf8(caption), value, money, !money};
    };
    // OwnFee stays outside perPerson because a staff row already holds just its own share. On an
    // order row, DJMoneys 500, commissions 30, material 100, subcontract 50 and OwnFee 20 give 总成本
    // 200 and 毛利 300.
    spec.measures = {measure("笔数", perPerson(QStringLiteral("1")), false),
                     measure("数量", perPerson(QStringLiteral("coalesce(a.SPnumber, 1)")), false),
                     measure("收款金额", perPerson(QStringLiteral("coalesce(a.DJMoneys, 0)"))),
                     measure("已收金额", perPerson(QStringLiteral("coalesce(a.SKMoneys, 0)"))),
                     measure("未收金额", perPerson(QStringLiteral("coalesce(a.DJMoneys, 0) - coalesce(a.SKMoneys, 0)"))),
                     measure("免材料费", perPerson(QStringLiteral("coalesce(a.BaoneiClFee, 0)"))),
                     measure("收材料费", perPerson(QStringLiteral("coalesce(a.BaoWaiClFee, 0)"))),
                     measure("分包金额", perPerson(QStringLiteral("coalesce(a.WtMoneys, 0)"))),
                     measure("分包已付", perPerson(QStringLiteral("coalesce(a.WtFkMoneys, 0)"))),
                     measure("分包未付", perPerson(QStringLiteral("coalesce(a.WtMoneys, 0) - coalesce(a.WtFkMoneys, 0)"))),
                     measure("材料成本", perPerson(QStringLiteral("coalesce(m.ClCbmoneys, 0)"))),
                     measure("人工提成", ServiceCommissionSql()),
                     measure("总成本", perPerson(Costs) + QStringLiteral(" + s.OwnFee")),
                     measure("毛利", perPerson(QStringLiteral("coalesce(a.DJMoneys, 0) - (") + Costs + QLatin1Char(')'))
                                         + QStringLiteral(" - s.OwnFee"))};
    // Counts from zero, so a measure inserted before this one has to move the index.
    spec.unchosenMeasure = 2;  // 收款金额
    return spec;
}
