#pragma once

#include "bench/BenchSupport.h"
#include "core/SqlFilters.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class TDM_data;
class TFrmQueryList;

namespace Bench {

// A list read as its grid reads it (DataGrid::open: the statement run in one
// round trip, the rows into the grid's model, the display formats set) against the bare reading of the same statement on
// the same connection (BareConnection: one round trip, the rows kept in
// libpq's result, every cell read).  Each side reads once before its clock runs; the timed
// reading frees the rows of that one, as a list read again does.  Medians of
// `rounds` (or more) readings alternating which side reads first; the figure fails when the two read a
// different number of rows.
Figure compareList(QSqlDatabase& db, const QString& name, const SqlCondition& list, int rounds,
                   Goal goal = Goal::ratioAtMost(1.2), int decimals = 2);

// A query form's "查询" until its rows are in the grid (QueryClick: the
// statement the panel gives, the grid's reading, the status line and the
// buttons) against the bare reading of the statement it sends.  `makeForm`
// gives the form shown with its panel set; it is made, and "查询" clicked
// once, before the first clock runs (the bare side reads once too); each
// timed "查询" replaces the rows of the one before, as a user's next does;
// the form is deleted after.  Needs the
// program's connection (DM_data) logged in on the database of `bare`.
// `alsoRead` names the statements "查询" reads besides (a second page's):
// the bare side reads them too.  The figure's name gives the round trips of
// one "查询" (counted apart) and the bare side's.
Figure compareQuery(BareConnection& bare, const QString& name,
                    const std::function<std::unique_ptr<TFrmQueryList>()>& makeForm, int rounds,
                    Goal goal = Goal::ratioAtMost(1.2),
                    const std::function<QList<SqlCondition>(const TFrmQueryList&)>& alsoRead = {});

// A list's "查询" clicked and waited for to its end: a long list's rest is
// read after the click returns, its sums and count after its last row.
void queryToEnd(TFrmQueryList& form);

// The program's connection (DM_data) open again after a server restart
// ended it, as the program reopens a lost one; false when it cannot.
bool reconnect();

// A list's first "查询" against the bare first reading of `statement` (one
// round trip on a connection of its own, opened again after each restart),
// `samples` pairs from `state` (firstReadings).  `ours` makes the program's
// side ready (reconnect(), the form made) and times its "查询" until the rows
// are read.  The readings fail when ours reads another number of rows than
// the bare side (`oursRows`, set by `ours`).
struct FirstQuery
{
    CacheState state = CacheState::Cold;
    Readings readings;
    QString why;  // why they failed
    int rows = -1;
};
FirstQuery compareFirstQuery(CacheState state, const QString& database, const SqlCondition& statement, int samples,
                             const FirstReading& ours, const int& oursRows);

// Its figure: ours ÷ bare against `goal`, the state and samples named.
void printFirstQuery(QTextStream& out, const QString& name, const FirstQuery& first, Goal goal);

} // namespace Bench
