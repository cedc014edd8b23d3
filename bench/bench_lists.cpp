// The lists of list forms on a large company: each list is read the way its
// form reads it (the statement, then every row into the grid's model)
// against the bare reading of the same statement's rows on the same server;
// the ratio is ours / bare time, best of several alternating runs.
//
// Operation log viewer: 10^5 log rows of the listed category by 20
// operators over three years.
// Other-issue pending list: on the generated company (bench_gen), with the
// panel's defaults and with a month of print dates.
// Stock queries on the generated company: stock by store without a filter
// (10^4 goods x 20 stores), the distribution, a month's in/out summary and
// the stock alarm (levels given to every fifth goods item for the run).

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DataModule.h"
#include "shell/SysLogService.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/StockQueries.h"
#include "widgets/GridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDate>
#include <QTextStream>
#include <functional>
#include <limits>
#include <memory>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench_lists");

bool run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
        return false;
    }
    return true;
}

bool addLogRows(QSqlDatabase& db, int rows)
{
    return run(db, QStringLiteral("insert into z_sys_user (C_userid, C_username) "
                                  "select 'BENCH' || g, '操作员' || g from generate_series(1, 20) g "
                                  "on conflict do nothing"))
           && run(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb, dt_date) "
                                     "select 'BENCH' || (g % 20 + 1), '销售单', '修改单号XS' || g, '设备', "
                                     "localtimestamp - (g * interval '15 minutes') "
                                     "from generate_series(1, %1) g")
                              .arg(rows))
           && run(db, QStringLiteral("analyze z_sys_log"));
}

// Seconds of one reading; -1 when it failed.
using Reading = std::function<bool(QSqlDatabase& db, int* rows)>;

double bestSeconds(QSqlDatabase& db, const Reading& reading, int* rows)
{
    QElapsedTimer timer;
    timer.start();
    if (!reading(db, rows))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

bool openStatement(QSqlDatabase& db, const SqlCondition& list, QSqlQuery& q)
{
    q.setForwardOnly(true);
    if (!q.prepare(list.sql))
        return false;
    for (const QVariant& v : list.values)
        q.addBindValue(v);
    return q.exec();
}
// Reads a list into the grid's model against the bare reading of every
// field of the same statement; prints the ratio.  False when a reading failed.
bool compareList(QSqlDatabase& db, const QString& name, const SqlCondition& list, int rounds, QTextStream& out)
{
    // The grid keeps its rows while the form shows them: the model is freed
    // outside the timed reading (as the goods benchmark does).
    std::unique_ptr<GridModel> shown;
    const Reading ours = [&](QSqlDatabase& c, int* rows) {
        QSqlQuery q(c);
        if (!openStatement(c, list, q))
            return false;
        shown = std::make_unique<GridModel>();
        shown->loadQuery(q);
        SetFieldFormats(shown.get(), 0);
        *rows = shown->recordCount();
        return true;
    };
    const Reading bare = [&](QSqlDatabase& c, int* rows) {
        QSqlQuery q(c);
        if (!openStatement(c, list, q))
            return false;
        const int fields = q.record().count();
        int n = 0;
        while (q.next()) {
            for (int f = 0; f < fields; ++f)
                q.value(f);
            ++n;
        }
        *rows = n;
        return true;
    };
    double bestOurs = std::numeric_limits<double>::max();
    double bestBare = std::numeric_limits<double>::max();
    int oursRows = 0, bareRows = 0;
    for (int r = 0; r < rounds; ++r) {
        const double a = bestSeconds(db, ours, &oursRows);
        shown.reset();
        const double b = bestSeconds(db, bare, &bareRows);
        if (a < 0 || b < 0 || oursRows != bareRows) {
            out << name << ": failed " << db.lastError().text() << "\n";
            return false;
        }
        bestOurs = qMin(bestOurs, a);
        bestBare = qMin(bestBare, b);
    }
    out << QStringLiteral("%1: %2 rows, list %3 s, bare reading %4 s, ratio %5 (best of %6)\n")
               .arg(name)
               .arg(oursRows)
               .arg(bestOurs, 0, 'f', 3)
               .arg(bestBare, 0, 'f', 3)
               .arg(bestOurs / bestBare, 0, 'f', 2)
               .arg(rounds);
    return true;
}

// The pending list of other issues as an unrestricted operator sees it.
bool benchPendingList(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.PartnerScopeNonSupplier = QStringLiteral("ClientID <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_pending"), database);
        const PendingListQuery query = OtherIssuePendingQuery();
        const SqlCondition defaults = query.statement([](FilterBuilder& f) {
            f.choice(1, ApprovalStateFragments()).choice(2, PrintStateFragments());
        });
        const QDate today = QDate::currentDate();
        const SqlCondition month = query.statement([today](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.PrintDate"), today.addMonths(-1), today)
                .choice(1, ApprovalStateFragments())
                .choice(0, PrintStateFragments());
        });
        good = compareList(db, QStringLiteral("other-issue pending list, defaults"), defaults, rounds, out)
               && compareList(db, QStringLiteral("other-issue pending list, a month of print dates"), month, rounds, out);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_pending"));
    return good;
}

// The four stock queries as an unrestricted operator sees them.
bool benchStockQueries(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.GoodsScope = QStringLiteral("MuluID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_stock_queries"), database);
        const QDate today = QDate::currentDate();
        const SqlCondition month = StockQueries::inOutSummary({}, [today](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.CheckDate"), today.addMonths(-1), today);
        });
        good = compareList(db, QStringLiteral("stock by store, no filter"), StockQueries::storeStock({}), rounds, out)
               && compareList(db, QStringLiteral("stock distribution"),
                              StockQueries::stockDistribution(StockQueries::distributionStores(db), {}, {}), rounds,
                              out)
               && compareList(db, QStringLiteral("in/out summary, a month"), month, rounds, out);
        // levels for the alarm, taken back after the run
        good = good && db.transaction()
               && run(db, QStringLiteral("update GoodsInfoList set MaxNumber = 20 + GoodsCode % 40, "
                                         "MinNumber = GoodsCode % 7 where GoodsCode % 5 = 0"))
               && compareList(db, QStringLiteral("stock alarm"),
                              StockQueries::stockAlarm({}, StockQueries::AlarmTest::Either, {}), rounds, out);
        db.rollback();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_stock_queries"));
    return good;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_lists <socket-folder> [log-rows] [rounds] [stock-database]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n"
                               "  the pending list reads the company of bench_gen (velmora_stock)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int logRows = args.size() > 2 ? args[2].toInt() : 100000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 5;
    const QString stock = args.size() > 4 ? args[4] : QStringLiteral("velmora_stock");

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    int status = 0;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_lists"), BenchDatabase);
        if (!addLogRows(db, logRows))
            status = 1;

        const SqlCondition list = SysLog::deviceList();
        const Reading ours = [&](QSqlDatabase& c, int* rows) {
            QSqlQuery q(c);
            if (!openStatement(c, list, q))
                return false;
            GridModel model;
            model.loadQuery(q);
            SetFieldFormats(&model, 0);
            *rows = model.recordCount();
            return true;
        };
        const Reading bare = [&](QSqlDatabase& c, int* rows) {
            QSqlQuery q(c);
            if (!openStatement(c, list, q))
                return false;
            int n = 0;
            while (q.next()) {
                for (int f = 0; f < 5; ++f)
                    q.value(f);
                ++n;
            }
            *rows = n;
            return true;
        };
        double bestOurs = std::numeric_limits<double>::max();
        double bestBare = std::numeric_limits<double>::max();
        int oursRows = 0, bareRows = 0;
        for (int r = 0; r < rounds && status == 0; ++r) {
            const double a = bestSeconds(db, ours, &oursRows);
            const double b = bestSeconds(db, bare, &bareRows);
            if (a < 0 || b < 0 || oursRows != bareRows)
                status = 1;
            bestOurs = qMin(bestOurs, a);
            bestBare = qMin(bestBare, b);
        }
        if (status == 0)
            out << QStringLiteral("operation log viewer: %1 rows, list %2 s, bare reading %3 s, ratio %4 "
                                  "(best of %5)\n")
                       .arg(oursRows)
                       .arg(bestOurs, 0, 'f', 3)
                       .arg(bestBare, 0, 'f', 3)
                       .arg(bestOurs / bestBare, 0, 'f', 2)
                       .arg(rounds);
        else
            out << "operation log viewer: failed\n";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_lists"));
    Bench::dropDatabase(BenchDatabase);
    if (!StockDatabaseExists(args[1], stock))
        out << "other-issue pending list: no database " << stock << " (run bench_gen first)\n";
    else if (!benchPendingList(stock, rounds, out) || !benchStockQueries(stock, rounds, out))
        status = 1;
    return status;
}
