/*
 * Builds one SQL statement and its bound values for the expense balances, and runs nothing itself.
 * The inner query adds up seven sums per person from qtsk; the outer one joins name and
 * department, derives the balance and running totals, and drops persons without figures.
 * Placeholders are matched by position, so each value must be appended in the order its ? appears
 * in the text.
 */
#include "accounts/ExpenseBalance.h"

#include <QDateTime>

SqlCondition ExpenseBalanceStatement(const ExpenseBalanceQuery& query)
{
    // Indexed by the value of ExpenseDateKind, so the order must stay that of the enum.
    static const char* const columns[] = {"InOutDate", "PrintDate", "CheckDate"};
    const QString d = QStringLiteral("x.") + QLatin1String(columns[static_cast<int>(query.dateKind)]);
    // "before" and "within" by the chosen date; only documents dated before
    // the period's end are read at all
    const QString before = d + QStringLiteral(" < ?");
    // No upper bound is needed here, as the where clause already stops at the period's end.
    const QString within = d + QStringLiteral(" >= ?");
    const auto sum = [](const QString& when, const QString& value, const char* name) {
        return QStringLiteral(" sum(case when %1 then %2 end) as %3").arg(when, value, QLatin1String(name));
    };
    const QString application = QStringLiteral(" and x.InOutType = 2");
    const QString reimbursement = QStringLiteral(" and x.InOutType = 3");
    // Applications add, and reimbursements take away what they set off: 1000 applied and 600 set
    // off before the period give an InitMoney of 400.
    QString sql =
        QStringLiteral("with s as (select x.SellMan::citext as SellMan,\n")
        + sum(before, QStringLiteral("case when x.InOutType = 2 then x.SKMoneys else -x.DikouMoneys end"),
              "InitMoney")
        + QStringLiteral(",\n") + sum(within + application, QStringLiteral("x.SKMoneys"), "YwMoney")
        + QStringLiteral(",\n") + sum(within + reimbursement, QStringLiteral("x.DikouMoneys"), "SkMoney")
        + QStringLiteral(",\n") + sum(before + reimbursement, QStringLiteral("x.SKMoneys"), "InitBxMoney")
        + QStringLiteral(",\n") + sum(before + reimbursement, QStringLiteral("x.SjbxMoneys"), "InitSjbxMoneys")
        + QStringLiteral(",\n") + sum(within + reimbursement, QStringLiteral("x.SKMoneys"), "BxMoney")
        + QStringLiteral(",\n") + sum(within + reimbursement, QStringLiteral("x.SjbxMoneys"), "SjbxMoneys")
        + QStringLiteral("\n from qtsk x where x.InOutType in (2, 3) and ") + d + QStringLiteral(" < ?");
    // the period as wall dates: [from, the day after to)
    const QDate start = query.from;
    const QDate end = query.to.addDays(1);
    // One start date for each of the seven sums, then the end for the where clause.
    QVariantList values{start, start, start, start, start, start, start, end};
    const QString person = query.person.trimmed();
    if (!person.isEmpty()) {
        sql += QStringLiteral(" and x.SellMan::citext = ?");
        values << person;
    }
    // The coalesce calls keep one NULL sum from making the result NULL: 400 brought in, nothing
    // applied and 150 set off give a Yue of 250.
    sql += QStringLiteral(
        " group by x.SellMan::citext)\n"
        "select coalesce(a.C_code, s.SellMan) as C_code, a.C_name, a.C_addtel, a.DepartID, dp.DepartName,\n"
        " s.InitMoney, s.YwMoney, s.SkMoney,\n"
        " coalesce(s.InitMoney, 0) + coalesce(s.YwMoney, 0) - coalesce(s.SkMoney, 0) as Yue,\n"
        " s.InitBxMoney, s.InitSjbxMoneys, s.BxMoney, s.SjbxMoneys,\n"
        " coalesce(s.InitBxMoney, 0) + coalesce(s.BxMoney, 0) as LJBxMoney,\n"
        " coalesce(s.InitSjbxMoneys, 0) + coalesce(s.SjbxMoneys, 0) as LJSjbxMoneys\n"
        // a person gone from the list keeps his row, by his stored code
        "from s left join DepartPeson a on a.C_code = s.SellMan\n"
        " left join Department dp on dp.DepartID = a.DepartID\n"
        "where nullif(trim(s.SellMan), '') is not null\n"
        " and (coalesce(s.InitMoney, 0) <> 0 or coalesce(s.YwMoney, 0) <> 0 or coalesce(s.SkMoney, 0) <> 0\n"
        " or coalesce(s.InitBxMoney, 0) <> 0 or coalesce(s.InitSjbxMoneys, 0) <> 0\n"
        " or coalesce(s.BxMoney, 0) <> 0 or coalesce(s.SjbxMoneys, 0) <> 0)");
    // A person gone from the list has a NULL department here, so choosing a department leaves him
    // out.
    if (query.departId > 0) {
        sql += QStringLiteral(" and a.DepartID = ?");
        values << query.departId;
    }
    if (!person.isEmpty()) {
        // This ? follows the department's, so its value goes last.
        sql += QStringLiteral(" and s.SellMan = ?");
        values << person;
    }
    // persons without a department first, as the lists order them
    sql += QStringLiteral("\norder by a.DepartID nulls first, 1, a.C_name");
    return {sql, values};
}
