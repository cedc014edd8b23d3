#include "bench/ListReading.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryListForm.h"

#include <QEventLoop>
#include <QSqlQuery>
#include <QTextStream>
#include <QToolButton>
#include <memory>

namespace Bench {

namespace {
// The medians of `rounds` (or more) timings of ours and of the bare reading of
// `more` (a second page's statements) and then `list`; the figure fails
// when the two read a different number of rows of `list`.
Figure compareReadings(BareConnection& bare, const QString& name, const SqlCondition& list, int rounds, Goal goal,
                       const std::function<double()>& ours, const int& oursRows, const std::function<void()>& free,
                       const QList<SqlCondition>& more = {})
{
    int bareRows = -1;
    const auto read = [&] {
        for (const SqlCondition& s : more)
            if (bare.run(s.sql, s.values) < 0)
                return false;
        bareRows = bare.run(list.sql, list.values);
        return bareRows >= 0;
    };
    // as ours: a reading before the clock runs, whose rows the timed one frees
    const auto plain = [&]() { return read() ? secondsOf(read) : -1; };
    Times median = medianTimes(rounds, ours, plain);
    free();
    bare.clear();
    if (oursRows != bareRows) {
        QTextStream(stderr) << name << ": " << oursRows << " rows shown, " << bareRows << " read bare\n";
        median.ours = -1;
    }
    return {QStringLiteral("%1 (%2 rows)").arg(name).arg(oursRows), Unit::Seconds, median.ours, median.bare, goal,
            median.spread};
}
} // namespace

Figure compareList(QSqlDatabase& db, const QString& name, const SqlCondition& list, int rounds, Goal goal,
                   int decimals)
{
    int oursRows = -1;
    // the grid is made, and reads once, before the first clock runs; each
    // timed reading replaces the rows of the one before, as a list read
    // again does
    auto grid = std::make_unique<DataGrid>();
    grid->setFieldDecimals(decimals);
    const bool ready = grid->open(db, list.sql, list.values);
    const auto ours = [&]() {
        if (!ready)
            return -1.0;
        return secondsOf([&] {
            if (!grid->open(db, list.sql, list.values)) {
                QTextStream(stderr) << name << ": the statement failed (see the error log)\n";
                return false;
            }
            oursRows = grid->recordCount();
            return true;
        });
    };
    // the bare reading on the grid's own connection: one server process
    // reads both sides (BareConnection)
    BareConnection bare(db);
    return compareReadings(bare, name, list, rounds, goal, ours, oursRows, [&] { grid.reset(); });
}

Figure compareQuery(BareConnection& bare, const QString& name,
                    const std::function<std::unique_ptr<TFrmQueryList>()>& makeForm, int rounds, Goal goal,
                    const std::function<QList<SqlCondition>(const TFrmQueryList&)>& alsoRead)
{
    int oursRows = -1;
    std::unique_ptr<TFrmQueryList> form = makeForm();
    const SqlCondition list = form->statement();
    const QList<SqlCondition> more = alsoRead ? alsoRead(*form) : QList<SqlCondition>();
    // a "查询" before the first clock runs, as the bare side's reading; each
    // timed one replaces the rows of the one before, as a user's next does
    queryToEnd(*form);
    const auto ours = [&]() {
        return secondsOf([&] {
            // a failed query leaves the grid empty: the row counts differ
            queryToEnd(*form);
            oursRows = form->DBGrid1->recordCount();
            return true;
        });
    };
    // the round trips of one "查询", counted apart
    long long statements = -1;
    const auto countStatements = [&] {
        if (!form)
            return;
        // a reading beside the window sends the list's one statement on a
        // connection of its own, which the counter does not see; each
        // begins by telling its rows cleared
        int beside = 0;
        const QMetaObject::Connection begun = QObject::connect(form->DBGrid1, &DataGrid::rowsArriving, [&](int rows) {
            if (rows == 0)
                ++beside;
        });
        StatementCounter counter(DM_data->db());
        queryToEnd(*form);
        statements = counter.isValid() ? counter.count() + beside : -1;
        QObject::disconnect(begun);
    };
    Figure figure = compareReadings(bare, name, list, rounds, goal, ours, oursRows,
                                    [&] { countStatements(); form.reset(); }, more);
    figure.name += QStringLiteral(" (%1 statements, bare %2)").arg(statements).arg(more.size() + 1);
    return figure;
}

void queryToEnd(TFrmQueryList& form)
{
    form.BtnQuery->click();
    if (!form.DBGrid1->isReading())
        return;
    // the form's end of 查询 (its sums and count) was connected first: it runs before the quit
    QEventLoop rest;
    QObject::connect(form.DBGrid1, &DataGrid::readingEnded, &rest, &QEventLoop::quit);
    rest.exec();
}

bool reconnect()
{
    // the first look finds the session the restart ended and opens a new one
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery probe(DM_data->db());
        if (probe.exec(QStringLiteral("select 1")))
            return true;
    }
    return false;
}

FirstQuery compareFirstQuery(CacheState state, const QString& database, const SqlCondition& statement, int samples,
                             const FirstReading& ours, const int& oursRows)
{
    FirstQuery first;
    first.state = state;
    // a connection of its own, as old as ours: opened after each restart
    // (cold), else once for every sample (warm; a new server process reads
    // its first statement slower)
    std::unique_ptr<BareConnection> bare;
    const FirstReading bareSide{
        [&] {
            if (state == CacheState::Cold || !bare)
                bare = std::make_unique<BareConnection>(database, BareConnection::Apart{});
            return bare->isOpen();
        },
        [&] {
            const double seconds = secondsOf([&] {
                first.rows = bare->run(statement.sql, statement.values);
                return first.rows >= 0;
            });
            bare->clear();
            return seconds;
        }};
    // both sides read the same rows, or the figure fails
    const FirstReading oursSide{ours.ready, [&] {
                                    const double seconds = ours.read();
                                    if (first.rows < 0 || oursRows == first.rows)
                                        return seconds;
                                    first.why = QStringLiteral("%1 rows shown, %2 read bare").arg(oursRows).arg(first.rows);
                                    return -1.0;
                                }};
    const auto warmUp = [&] {
        BareConnection warm(database, BareConnection::Apart{});
        warm.run(QStringLiteral("explain (analyze, timing off, summary off) ") + statement.sql, statement.values);
    };
    first.readings = firstReadings(state, samples, oursSide, bareSide, warmUp, &first.why);
    // after a restart the program's connection waits to be opened again
    reconnect();
    return first;
}

void printFirstQuery(QTextStream& out, const QString& name, const FirstQuery& first, Goal goal)
{
    const QString figure = QStringLiteral("%1 (%2 rows; %3; %4 samples)")
                               .arg(name)
                               .arg(first.rows)
                               .arg(describe(first.state))
                               .arg(first.readings.count());
    if (first.readings.failed())
        printFailed(out, figure, first.why);
    else
        print(out, {figure, Unit::Seconds, first.readings.ours(), first.readings.bare(), goal,
                    first.readings.spread()});
}

} // namespace Bench
