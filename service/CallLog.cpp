/*
 * Builds the SQL and report settings for the recorded calls, without running them: the call list,
 * the filter that finds one order's calls, and the daily statistics.
 */
#include "service/CallLog.h"

#include "core/SqlBinding.h"

SqlCondition CallLogStatement(const FilterBuilder& filters)
{
    // The left joins keep calls whose person or order is not found. "where 1 = 1" gives the
    // appended conditions, which start with " and ", something to follow, and TelID settles the
    // order of calls with equal times.
    return filters.appended(QStringLiteral("select a.*, p.C_name as ZdManName, f.UserName, f.FixNum\n"
                                           "from RepInfo_TelReced a\n"
                                           "left join DepartPeson p on p.C_code = a.ZdMan\n"
                                           "left join FixRepInfo f on f.FixCode = a.FixCode\n"
                                           "where 1 = 1"),
                            QStringLiteral(" order by a.TelDate, a.TelID"));
}

FilterBuilder OrderCallsFilter(const QString& code, const QString& phone1, const QString& phone2)
{
    QStringList parts;
    QVariantList values;
    // Adds a condition and its value together or not at all, so the question marks and values stay
    // in step. Code A1, no first phone and second phone 555 give "a.FixCode = ? or a.TelCode = ?"
    // with A1 and 555.
    const auto either = [&](const QString& condition, const QString& value) {
        const QString v = TypedText(value);
        if (v.isEmpty())
            return;
        parts << condition;
        values << v;
    };
    either(QStringLiteral("a.FixCode = ?"), code);
    either(QStringLiteral("a.TelCode = ?"), phone1);
    either(QStringLiteral("a.TelCode = ?"), phone2);
    // The parentheses keep the alternatives together; without them an "or" would let rows escape
    // the other conditions of the statement.
    FilterBuilder f;
    // nothing to look for lists nothing
    f.add(parts.isEmpty() ? QStringLiteral(" and false")
                          : QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')'),
          values);
    return f;
}

PeriodReportSpec CallStatisticsSpec()
{
    PeriodReportSpec s;
    s.bucket = PeriodBucket::Day;
    s.source = QStringLiteral("from RepInfo_TelReced a where 1 = 1");
    s.dateColumn = QStringLiteral("a.TelDate");
    s.groupings = {PeriodGrouping::period(PeriodBucket::Day, s.dateColumn),
                   PeriodGrouping::person(QStringLiteral("接听人员"), QStringLiteral("a.ZdMan"))};
    // Each call contributes the constant 1, so the sum is the number of calls.
    s.measures = {{QStringLiteral("数量"), QStringLiteral("1")}};
    s.orderBy = QStringLiteral("SumDay desc, hj");
    return s;
}
