/*
 * Works out the dates of a pay month, starts the server's commission run for it and builds the
 * statements that list the results. The period comes from the stored settings through readPeriod,
 * or from periodOf when the caller has them already. The run is one call of a database function
 * inside a transaction, together with its log entry. The two list functions read nothing
 * themselves: they return SQL with its values for the caller to open.
 */
#include "personnel/CommissionPay.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace CommissionPay {

std::optional<PayPeriod> periodOf(int year, int month, int dayFlag, int day1, QString* refusal)
{
    const QDate first(year, month, 1);
    QDate start = first;
    // An odd flag moves the start into the previous month. With day 26, pay month 2024-03 runs
    // from 2024-02-26 to 2024-03-25; day 30 is refused there, as February has none.
    if (dayFlag % 2 != 0) {
        const QDate before = first.addMonths(-1);
        start = QDate(before.year(), before.month(), day1);
        if (!start.isValid()) {
            if (refusal)
                *refusal = QStringLiteral("系统设置的工资计算日期“跨月 从上月%1日”不是%2年%3月的日期，请在系统设置中修改！")
                               .arg(day1)
                               .arg(before.year())
                               .arg(before.month(), 2, 10, QLatin1Char('0'));
            return std::nullopt;
        }
    }
    // QDate::addMonths keeps the day or takes the month's last
    return PayPeriod{start, start.addMonths(1).addDays(-1)};
}

std::optional<PayPeriod> readPeriod(int year, int month, QString* refusal)
{
    QSqlQuery& q = OpenQuery(DM_data->db(), QStringLiteral("select DayFlag, Day1 from SysSetInfo order by RecNum limit 1"));
    // Without a settings row both values are 0, and an even flag gives the plain calendar month.
    const int dayFlag = q.next() ? q.value(0).toInt() : 0;
    const int day1 = q.isValid() ? q.value(1).toInt() : 0;
    return periodOf(year, month, dayFlag, day1, refusal);
}

bool isComputed(int year, int month)
{
    QSqlQuery& q = OpenQuery(DM_data->db(),
                             QStringLiteral("select 1 from FixRepGs where GzYear = :y and GzMonth = :m limit 1"),
                             {{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}});
    return q.next();
}

bool run(const PayPeriod& period, int year, int month, const QString& operatorId, QString* error)
{
    QSqlDatabase db = DM_data->db();
    QSqlError failure;
    const bool ok = RunInTransaction(db, [&](QSqlError& e) {
        // The `true` passed to set_config limits the setting to this transaction, so the
        // connection returns to its usual time limit afterwards.
        QSqlQuery q(db);
        // set before the call: a limit changed inside it would not hold for it
        if (!ExecBound(q, QStringLiteral("select set_config('statement_timeout', ?, true)"),
                       {QStringLiteral("%1s").arg(RunTimeout)}, e)
            || !ExecBound(q, QStringLiteral("select P_InertRepCalGs(?, ?, ?, ?, ?)"),
                          {period.start, period.end, operatorId, year, month}, e))
            return false;
        write_sys_log(db, operatorId, QStringLiteral("提成核算"),
                      QStringLiteral("核算%1年%2月 提成").arg(year).arg(month, 2, 10, QLatin1Char('0')));
        return true;
    }, &failure);
    if (!ok && error)
        *error = DatabaseFailureText(failure);
    return ok;
}

SqlCondition monthList(int year, int month, const SqlCondition& panel)
{
    // The placeholders are positional, so the values must be added in the order of their
    // conditions: year and month first, then the panel's.
    FilterBuilder f;
    f.add(QStringLiteral(" and a.GzYear = ? and a.GzMonth = ?"), {year, month});
    f.add(panel.sql, panel.values);
    // The inner join drops rows whose person is not in DepartPeson, while a missing department or
    // maker only leaves that name null. `where true` gives the added conditions something to
    // follow.
    return f.appended(
        QStringLiteral("select d.DepartName, b.C_name, i.C_name as InputManName, a.*\n"
                       " from FixRepGs a join DepartPeson b on b.C_code = a.C_code\n"
                       " left join Department d on d.DepartID = b.DepartID\n"
                       " left join DepartPeson i on i.C_code = a.InputMan::citext where true"),
        QStringLiteral(" order by b.DepartID, b.C_code, b.C_name"));
}

SqlCondition rewardList(int kind, const SqlCondition& panel)
{
    FilterBuilder f;
    f.add(panel.sql, panel.values);
    // The sign of JCtype is ignored: kind 2 lists rows with 2 and with -2. Kind 0 adds no
    // condition and leaves the fixed range of 1 to 3.
    if (kind != 0)
        f.add(QStringLiteral(" and abs(a.JCtype) = ?"), {kind});
    return f.appended(
        QStringLiteral("select d.DepartName, b.C_name,\n"
                       " (case abs(a.JCtype) when 1 then '投诉' when 2 then '回访满意' when 3 then '回访不满意' end)"
                       " as JCtypeName,\n"
                       " i.C_name as InputManName, a.*\n"
                       " from FixRepGs_Detail a join DepartPeson b on b.C_code = a.C_code\n"
                       " left join Department d on d.DepartID = b.DepartID\n"
                       " left join DepartPeson i on i.C_code = a.InputMan::citext\n"
                       " where abs(a.JCtype) in (1, 2, 3)"),
        QStringLiteral(" order by b.DepartID, b.C_code, b.C_name, a.DanjuDate, a.DetailNum"));
}

} // namespace CommissionPay
