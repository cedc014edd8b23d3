/*
 * Seeds and saves monthly workloads, lists a month's depreciation, books it and takes it back. The
 * amounts are worked out by database functions; the code here binds year, month and operator and
 * wraps the writes of workloads and bookings in transactions. Seeding comes before listing or
 * saving workloads, because both work only on rows that exist. Booking adds its figures to the
 * asset's running totals and keeps them in the month's row, from which the reversal later
 * subtracts exactly the same figures.
 */
#include "assets/Depreciation.h"

#include "core/FilterBuilder.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Depreciation {

namespace {
const QString kWorkload = QStringLiteral("工作量法");

// Leaves `error` untouched on success, so callers go by the returned flag and not by the error.
bool run(QSqlQuery& q, QSqlError& error)
{
    if (q.exec())
        return true;
    error = q.lastError();
    return false;
}

// Runs a statement whose "?" take `values` in order.
bool runBound(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError& error)
{
    q.prepare(sql);
    for (const QVariant& v : values)
        AddBindValue(q, v);
    return run(q, error);
}

// Runs a step that reports how many assets it moved.
int counted(QSqlDatabase db, const QList<std::pair<QString, QVariantList>>& statements, QString* error)
{
    int moved = 0;
    QSqlError e;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // One query object runs the statements in turn, and each new prepare drops the result
        // before it. Only the last statement's row can be read afterwards, so the one that selects
        // the count must stand last.
        for (const auto& [sql, values] : statements)
            if (!runBound(q, sql, values, stepError))
                return false;
        moved = q.next() ? q.value(0).toInt() : 0;
        return true;
    }, &e);
    if (ok)
        return moved;
    if (error)
        *error = e.text();
    // -1 keeps a failure apart from 0, which means that the run succeeded and found nothing to
    // move.
    return -1;
}
} // namespace

bool seedWorkload(QSqlDatabase db, int year, int month, QString* error)
{
    QSqlQuery q(db);
    QSqlError e;
    // The placeholders fill the select list first and the where clause after it, hence year,
    // month, method. In PostgreSQL `&` binds tighter than `=`, unlike in C++, so the test reads
    // (FixFlag & 1) = 0. Skipping conflicts lets the seeding be repeated within a month without
    // touching workloads already entered.
    if (runBound(q,
                 QStringLiteral("insert into Fixed_WorkValue (FixID, LYear, LMonth) select a.FixID, ?, ? "
                                "from FixedListInfo a where a.FixFlag & 1 = 0 and a.ZheOldType = ? "
                                "on conflict do nothing"),
                 {year, month, kWorkload}, e))
        return true;
    if (error)
        *error = e.text();
    return false;
}

SqlCondition workloadList(int year, int month)
{
    FilterBuilder f;
    f.add(QStringLiteral(" and b.LYear = ? and b.LMonth = ?"), {year, month});
    f.departScope(QStringLiteral("a"));
    // The fixed text ends inside its where clause, so the collected conditions, which begin with
    // "and", can follow it directly. The inner join on Fixed_WorkValue leaves out assets without a
    // row for the month.
    return f.appended(QStringLiteral("select c.FixClassName, d.DepartName, a.FixID, a.FixCode, a.FixName, a.FixModel, "
                                     "a.FixUnit, a.WorkValue, a.YiWorkValue, b.WorkValues "
                                     "from FixedListInfo a join Fixed_WorkValue b on b.FixID = a.FixID "
                                     "left join FixedClass c on c.FixClassID = a.FixClassID "
                                     "left join Department d on d.DepartID = a.DepartID "
                                     "where a.FixFlag & 1 = 0 and a.ZheOldType = '工作量法'"),
                      QStringLiteral(" order by a.FixCode, a.FixName"));
}

bool saveWorkload(QSqlDatabase db, int year, int month, const QList<Workload>& rows, const QString& operatorId,
                  QString* error)
{
    // a negative workload would give used workload back without an amount
    for (const Workload& r : rows) {
        const std::optional<ExactDecimal> value = ExactDecimal::parse(r.value.toString());
        // A null value means "cleared" and passes, while -0.5 is refused. The whole list is tested
        // before the transaction opens, so nothing has to be rolled back.
        if (!r.value.isNull() && value && *value < ExactDecimal()) {
            if (error)
                *error = QStringLiteral("当期工作量不能为负数！");
            return false;
        }
    }
    QSqlError e;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // Prepared once and run for each row. The cast gives the parameter a type, which a bare "?
        // is null" would not supply.
        q.prepare(QStringLiteral("update Fixed_WorkValue set WorkValues = ?, "
                                 "InputMan = case when ?::numeric is null then null else ? end, "
                                 "InputDate = case when ?::numeric is null then null else localtimestamp end "
                                 "where LYear = ? and LMonth = ? and FixID = ?"));
        for (const Workload& r : rows) {
            // Seven values in placeholder order: the workload stands for three of them, since a
            // positional placeholder cannot be used twice, with the operator between the second
            // and third.
            for (const QVariant& v : {r.value, r.value, QVariant(operatorId), r.value, QVariant(year),
                                      QVariant(month), QVariant(r.fixId)})
                AddBindValue(q, v);
            if (!run(q, stepError))
                return false;
            // the asset was deleted at another workstation since the list was read
            if (q.numRowsAffected() != 1) {
                // An update that matches no row is no database error, so the message is made here;
                // otherwise the caller would get a failure without a text.
                stepError = QSqlError(QStringLiteral("工作量记录已不存在，请重新查询！"), QString(),
                                      QSqlError::StatementError);
                return false;
            }
        }
        return true;
    }, &e);
    if (!ok && error)
        *error = e.text();
    return ok;
}

SqlCondition depreciationList(int year, int month)
{
    // The three year and month pairs serve the function, the workload join and the booking join,
    // in that order. The month tests stand in the join conditions on purpose: in the where clause
    // they would drop the assets that have no workload or booking yet.
    return {QStringLiteral("select c.FixClassName, d.DepartName, a.*, w.WorkValues, v.DepValue as YZMonthMoneys, "
                           "fn_GetDepMoney(a.FixID, ?, ?) as MonthMoneys "
                           "from FixedListInfo a "
                           "left join FixedClass c on c.FixClassID = a.FixClassID "
                           "left join Department d on d.DepartID = a.DepartID "
                           "left join Fixed_WorkValue w on w.FixID = a.FixID and w.LYear = ? and w.LMonth = ? "
                           "left join Fixed_DepValue v on v.FixID = a.FixID and v.LYear = ? and v.LMonth = ? "
                           "where a.FixFlag & 1 = 0 and coalesce(a.ZheOldType, '') <> '' "
                           "order by a.FixCode, a.FixName"),
            {year, month, year, month, year, month}};
}

int book(QSqlDatabase db, int year, int month, const QString& operatorId, QString* error)
{
    // Serves the first statement only; the second binds the operator before the month, as InputMan
    // is set ahead of the month test.
    const QVariantList ym{year, month};
    // The insert makes sure each asset has a row, so the booking needs only an update. `booked`
    // hands the rows it filled to `moved` through "returning", because parts of one statement do
    // not see each other's changes in the tables. An asset at 11 months with a net value of 5000,
    // booked with one month and 200, goes to 12 months and 4800. Booking the month again finds no
    // empty DepValue and moves nothing.
    return counted(
        db,
        {{QStringLiteral("insert into Fixed_DepValue (FixID, LYear, LMonth) select a.FixID, ?, ? "
                         "from FixedListInfo a where a.FixFlag & 1 = 0 and coalesce(a.ZheOldType, '') <> '' "
                         "on conflict do nothing"),
          ym},
         // a row booked meanwhile elsewhere fails "DepValue is null" once its
         // booking commits, so it is neither booked nor moved again
         {QStringLiteral("with booked as ("
                         "update Fixed_DepValue d set (DepValue, DepMonth, WorkValue) = (select m.amount, m.months, "
                         "m.work from fn_DepMonth(d.FixID, d.LYear, d.LMonth) m), "
                         "InputMan = ?, InputDate = localtimestamp "
                         "from FixedListInfo a where a.FixID = d.FixID and a.FixFlag & 1 = 0 "
                         "and coalesce(a.ZheOldType, '') <> '' and d.LYear = ? and d.LMonth = ? "
                         "and d.DepValue is null returning d.FixID, d.DepValue, d.DepMonth, d.WorkValue), "
                         "moved as (update FixedListInfo f set YiMonth = coalesce(f.YiMonth, 0) + b.DepMonth, "
                         "YiZheMoneys = coalesce(f.YiZheMoneys, 0) + b.DepValue, "
                         "SyuMoneys = coalesce(f.SyuMoneys, 0) - b.DepValue, "
                         "YiWorkValue = case when b.WorkValue is null then f.YiWorkValue "
                         "else coalesce(f.YiWorkValue, 0) + b.WorkValue end "
                         "from booked b where f.FixID = b.FixID returning 1) "
                         "select count(*) from moved"),
          {operatorId, year, month}}},
        error);
}

int reverse(QSqlDatabase db, int year, int month, QString* error)
{
    // The delete returns the stored figures, and these are given back without a new calculation,
    // so later changes to the asset do not alter the result. A booking without a month count is
    // taken as one month; one without a workload leaves YiWorkValue alone. A second reversal finds
    // no booked row and returns 0.
    return counted(
        db,
        {{QStringLiteral("with gone as (delete from Fixed_DepValue d using FixedListInfo a "
                         "where a.FixID = d.FixID and a.FixFlag & 1 = 0 and d.LYear = ? and d.LMonth = ? "
                         "and d.DepValue is not null returning d.FixID, d.DepValue, d.DepMonth, d.WorkValue), "
                         "moved as (update FixedListInfo f "
                         "set YiMonth = coalesce(f.YiMonth, 0) - coalesce(g.DepMonth, 1), "
                         "YiZheMoneys = coalesce(f.YiZheMoneys, 0) - g.DepValue, "
                         "SyuMoneys = coalesce(f.SyuMoneys, 0) + g.DepValue, "
                         "YiWorkValue = case when g.WorkValue is null then f.YiWorkValue "
                         "else coalesce(f.YiWorkValue, 0) - g.WorkValue end "
                         "from gone g where f.FixID = g.FixID returning 1) "
                         "select count(*) from moved"),
          {year, month}}},
        error);
}

} // namespace Depreciation
