/*
 * Builds the SQL text and the values to bind for two reports over FinSyInfo; no query is run here.
 * The account balance splits a journal row into one line per money part, sums the lines per
 * account and joins them to CanshuInit. The statistics group whole journal rows by one chosen key
 * and look up names afterwards. The values are bound by position, so a placeholder and its value
 * must be added at the same place. The two grouping lists and the date column list are indexed by
 * enum value and must keep the enum's order.
 */
#include "accounts/JournalReports.h"

#include "masterdata/PaymentQuery.h"

#include <QDateTime>

QString JournalDateColumn(JournalDateKind kind, const QString& alias)
{
    // Indexed by the number of JournalDateKind: Printed with alias x gives x.PrintDate. A new kind
    // needs its column at the same position.
    static const char* const columns[] = {"SyDate", "InputDate", "PrintDate", "DuizhangDate"};
    return alias + QLatin1Char('.') + QLatin1String(columns[static_cast<int>(kind)]);
}

SqlCondition AccountBalanceStatement(const AccountBalanceQuery& query)
{
    // Each part of a row on its own line: the cash part and the three bank
    // parts, signed by direction (no direction: a receipt).  Only rows dated
    // before the period's end are read at all.
    const QString date = JournalDateColumn(query.dateKind, QStringLiteral("x"));
    QString parts;
    const char* const partColumns[][2] = {{"CashID", "CashMoney"}, {"BankID", "BankMoney"},
                                    {"BankID2", "BankMoney2"}, {"BankID3", "BankMoney3"}};
    // A row naming one account in two slots must count twice, so the selects are joined by "union
    // all"; a plain union would merge two equal lines of 100 into one. A NULL date fails the
    // comparison with the period's end, which drops the line.
    for (const auto& slot : partColumns) {
        if (!parts.isEmpty())
            parts += QStringLiteral(" union all ");
        parts += QStringLiteral("select x.%1 as KemuID, coalesce(x.%2, 0) as amount, coalesce(x.SyInout, 0) as inout, "
                                "%3 as d from FinSyInfo x where x.%1 is not null and %3 < ?")
                     .arg(QLatin1String(slot[0]), QLatin1String(slot[1]), date);
    }
    // The upper date limit is already applied in parts, so the sums only compare with the start.
    // Opening 100, earlier receipts 50 and payments 20 give SQ 30 and OldInitMoney 130; receipts
    // 40 and payments 10 in the period then give Yue 160. The left join keeps accounts that have
    // no journal line.
    QString sql = QStringLiteral(
                      "with parts as (%1),\n"
                      "sums as (select KemuID,\n"
                      " sum(case when d < ? then case inout when 0 then amount when 1 then -amount else 0 end "
                      "else 0 end) as SQ,\n"
                      " sum(case when d >= ? and inout = 0 then amount else 0 end) as Sk,\n"
                      " sum(case when d >= ? and inout = 1 then amount else 0 end) as Fk\n"
                      " from parts group by KemuID)\n"
                      "select aaa.* from (select a.KemuID, a.KemuCode, a.KemuName, "
                      "coalesce(a.InitMoney, 0) as InitMoney, coalesce(s.SQ, 0) as SQInitMoney, "
                      "coalesce(a.InitMoney, 0) + coalesce(s.SQ, 0) as OldInitMoney, "
                      "coalesce(s.Sk, 0) as SkMoney, coalesce(s.Fk, 0) as FkMoney, "
                      "coalesce(a.InitMoney, 0) + coalesce(s.SQ, 0) + coalesce(s.Sk, 0) - coalesce(s.Fk, 0) as Yue\n"
                      " from CanshuInit a left join sums s on s.KemuID = a.KemuID where a.KemuFlag in (2, 3)")
                      .arg(parts);
    // in the order of their places: the period's end in each part, its start
    // in the three sums, then the accounts
    QVariantList values;
    // The end is exclusive, so a time of day on the last day still counts: a period to 31 March
    // reads everything before 1 April.
    const QDate end = query.to.addDays(1);
    const QDate start = query.from;
    values << end << end << end << end << start << start << start;
    // An id of 0 or less adds no condition. Text and value are appended together, after the seven
    // dates, to keep the positions matched.
    if (query.cashAccount > 0) {
        sql += QStringLiteral(" and a.KemuID = ?");
        values << query.cashAccount;
    }
    if (query.bankAccount > 0) {
        sql += QStringLiteral(" and a.KemuID = ?");
        values << query.bankAccount;
    }
    // The statement already admits just flags 2 and 3, so with both switches off no account is
    // left.
    if (!query.cash)
        sql += QStringLiteral(" and a.KemuFlag <> 2");
    if (!query.banks)
        sql += QStringLiteral(" and a.KemuFlag <> 3");
    // The outer select exists so that the computed columns can be tested by name. Receipts and
    // payments are tested separately: 50 in and 50 out within the period still lists the account.
    // Yue needs no test, being made of the tested figures.
    sql += QStringLiteral(") aaa where aaa.InitMoney <> 0 or aaa.SQInitMoney <> 0 or aaa.OldInitMoney <> 0 "
                          "or aaa.FkMoney <> 0 or aaa.SkMoney <> 0\n"
                          "order by aaa.KemuCode, aaa.KemuName, aaa.InitMoney");
    return {sql, values};
}

QStringList JournalGroupingNames()
{
    // Position 0 belongs to JournalGrouping::Month; the order must match the enum and the columns
    // in JournalGroupingColumn.
    return {QStringLiteral("年月"), QStringLiteral("门店"), QStringLiteral("分类"),
            QStringLiteral("摘要"), QStringLiteral("收付款员"), QStringLiteral("对账员")};
}

QString JournalGroupingColumn(JournalGrouping grouping)
{
    static const char* const columns[] = {"Lyear", "DepartName", "LTypeName", "LComeNote", "SyManName",
                                          "DuizhangManName"};
    const int i = static_cast<int>(grouping);
    // NoGrouping is -1 and must be caught before it is used as an index.
    return i < 0 ? QString() : QLatin1String(columns[i]);
}

SqlCondition JournalStatisticsStatement(JournalGrouping grouping, const FilterBuilder& where)
{
    // The key expressions of the chosen grouping; the others stay NULL so
    // that every row of a group has the same keys.
    const auto key = [grouping](JournalGrouping g, const QString& expression, const QString& type) {
        // The NULL is cast so that an unused key keeps its column type, which the joins on
        // department and person code rely on.
        return grouping == g ? expression : QStringLiteral("null::") + type;
    };
    // The seven keys must stay the first seven columns, because the grouping names them by
    // position. A sum with a filter is NULL when no row matches, hence the coalesce in
    // YueSumMoneys: receipts of 300 without payments give 300, not NULL.
    const QString inner =
        QStringLiteral("select ") + key(JournalGrouping::Month, QStringLiteral("extract(year from a.SyDate)::int"), QStringLiteral("int"))
        + QStringLiteral(" as pxyear, ")
        + key(JournalGrouping::Month, QStringLiteral("extract(month from a.SyDate)::int"), QStringLiteral("int"))
        + QStringLiteral(" as pxmonth, ")
        + key(JournalGrouping::Department, QStringLiteral("a.DepartID"), QStringLiteral("int"))
        + QStringLiteral(" as LDepartID, ") + key(JournalGrouping::Kind, JournalTypeNameSql(QStringLiteral("a")), QStringLiteral("text"))
        + QStringLiteral(" as LTypeName, ") + key(JournalGrouping::Summary, QStringLiteral("a.ComeNote::text"), QStringLiteral("text"))
        + QStringLiteral(" as LComeNote, ") + key(JournalGrouping::Payer, QStringLiteral("a.SyMan::text"), QStringLiteral("text"))
        + QStringLiteral(" as LSyMan, ") + key(JournalGrouping::Reconciler, QStringLiteral("a.DuizhangMan::text"), QStringLiteral("text"))
        + QStringLiteral(" as LDuizhangMan,\n"
                         " count(*) as SumDan, count(*) filter (where a.SyInout = 1) as FkSumDan,\n"
                         " count(*) filter (where a.SyInout = 0) as SkSumDan,\n"
                         " sum(a.SumMoneys) as SumMoneys,\n"
                         " sum(a.SumMoneys) filter (where a.SyInout = 1) as FkSumMoneys,\n"
                         " sum(a.SumMoneys) filter (where a.SyInout = 0) as SkSumMoneys,\n"
                         " coalesce(sum(a.SumMoneys) filter (where a.SyInout = 0), 0)"
                         " - coalesce(sum(a.SumMoneys) filter (where a.SyInout = 1), 0) as YueSumMoneys,\n"
                         " sum(a.CashMoney) as CashMoney,\n"
                         " sum(coalesce(a.BankMoney, 0) + coalesce(a.BankMoney2, 0) + coalesce(a.BankMoney3, 0)) as BankMoney,\n"
                         " sum(a.HYMoney) as HYMoney, sum(a.DJQMoney) as DJQMoney, sum(a.OnthMoney) as OnthMoney\n"
                         " from FinSyInfo a where 1 = 1");
    // Without a chosen key all seven are NULL and the rows form one group; if no journal row is
    // selected, the grouping returns no row at all.
    SqlCondition body = where.appended(inner, QStringLiteral(" group by 1, 2, 3, 4, 5, 6, 7"));
    // Names are joined after the grouping, so two departments with the same name stay separate
    // groups, and a key without a match keeps its group with a NULL name. The wrapper adds no
    // placeholder, so the values in body keep their positions.
    body.sql = QStringLiteral(
                   "select case when g.pxyear is not null then g.pxyear || '年' || g.pxmonth || '月' end as Lyear,\n"
                   " d.DepartName, g.LTypeName, g.LComeNote, sp.C_name as SyManName, dp.C_name as DuizhangManName,\n"
                   " g.SumDan, g.FkSumDan, g.SkSumDan, g.SumMoneys, g.FkSumMoneys, g.SkSumMoneys, g.YueSumMoneys,\n"
                   " g.CashMoney, g.BankMoney, g.HYMoney, g.DJQMoney, g.OnthMoney\n"
                   "from (")
               + body.sql
               + QStringLiteral(") g\n"
                                "left join Department d on d.DepartID = g.LDepartID\n"
                                "left join DepartPeson sp on sp.C_code = g.LSyMan\n"
                                "left join DepartPeson dp on dp.C_code = g.LDuizhangMan\n"
                                "order by g.pxyear, g.pxmonth, g.LDepartID, g.LTypeName, g.LComeNote, g.LSyMan, "
                                "g.LDuizhangMan");
    return body;
}
