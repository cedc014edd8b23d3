#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantMap>

#include <array>

// The reminder counters of the main window's first page: 24 counts, each
// under its own right, fetched by one statement of 24 scalar subqueries.
inline constexpr int DashboardRowCount = 24;

using DashboardCounts = std::array<QString, DashboardRowCount>;

struct DashboardStatement
{
    QString sql;          // one row, columns Tishi01 … Tishi24
    QVariantMap values;   // ":op" (the operator) and the day windows ":dNN"
};

// The statement for the logged-in operator: a row without its right is
// "select '*'", a held row its count restricted by the operator's data scope,
// own documents (104060), own jobs (150910) and, for a service technician
// with parameter 60 = 1, the orders the technician works on.
DashboardStatement BuildDashboardStatement();

// A condition on a count's rows that the rows' owner declares when it
// registers ("{name}" in the count's statement), so that the engine names
// no kind of another subsystem: production's "productionOrder". A name no
// owner declared counts nothing: without its owner there are no such rows.
void DeclareDashboardCondition(const QString& name, const QString& condition);

// Runs it through the statement cache.  False with `error` set on failure;
// `counts` is then left as it was.
bool ReadDashboard(const QSqlDatabase& db, const DashboardStatement& statement, DashboardCounts& counts,
                   QSqlError* error = nullptr);
