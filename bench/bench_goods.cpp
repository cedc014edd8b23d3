// The goods list on 10^4 goods: the list of one catalog node and "查询全部",
// each read the way the goods form reads it (its statement, then every row
// into the grid's model, which the first page shows) against the bare
// reading of the same statement's rows on the same server.  The ratio is
// ours / bare time, best of alternating runs.  The goods are loaded by COPY
// with the benchmark company's generator (bench/StockData.h), without
// documents.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "masterdata/GoodsService.h"
#include "widgets/GridModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <functional>
#include <limits>
#include <memory>

namespace {
const QString GoodsBenchDatabase = QStringLiteral("velmora_bench_goods");

bool openGoodsList(QSqlDatabase& db, const SqlCondition& list, QSqlQuery& q)
{
    q.setForwardOnly(true);
    ReadNumericExactly(q);  // as the grids read
    if (!q.prepare(list.sql))
        return false;
    for (const QVariant& v : list.values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    QTextStream(stderr) << list.sql << ": " << q.lastError().text() << "\n";
    return false;
}

using GoodsReading = std::function<bool(QSqlDatabase& db, int* rows)>;

double secondsOf(QSqlDatabase& db, const GoodsReading& reading, int* rows)
{
    QElapsedTimer timer;
    timer.start();
    if (!reading(db, rows))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Prints one list's figures; false when a reading failed or they differ.
bool compareList(QSqlDatabase& db, const QString& name, const SqlCondition& list, int rounds, QTextStream& out)
{
    // The grid keeps its rows after the first page shows: the model is freed
    // outside the timed reading.
    std::unique_ptr<GridModel> shown;
    const GoodsReading ours = [&](QSqlDatabase& c, int* rows) {
        QSqlQuery q(c);
        if (!openGoodsList(c, list, q))
            return false;
        shown = std::make_unique<GridModel>();
        shown->loadQuery(q);
        SetFieldFormats(shown.get(), 2);
        *rows = shown->recordCount();
        return true;
    };
    const GoodsReading bare = [&](QSqlDatabase& c, int* rows) {
        QSqlQuery q(c);
        if (!openGoodsList(c, list, q))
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
        const double a = secondsOf(db, ours, &oursRows);
        shown.reset();
        const double b = secondsOf(db, bare, &bareRows);
        if (a < 0 || b < 0 || oursRows != bareRows) {
            out << name << ": failed\n";
            return false;
        }
        bestOurs = qMin(bestOurs, a);
        bestBare = qMin(bestBare, b);
    }
    out << QStringLiteral("%1: %2 rows, list %3 s, bare reading %4 s, ratio %5 (best of %6; goal <= 1.2)\n")
               .arg(name)
               .arg(oursRows)
               .arg(bestOurs, 0, 'f', 4)
               .arg(bestBare, 0, 'f', 4)
               .arg(bestOurs / bestBare, 0, 'f', 2)
               .arg(rounds);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_goods <socket-folder> [goods] [rounds]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    StockDataSize size;
    size.goods = args.size() > 2 ? args[2].toInt() : 10000;
    size.partners = 1;
    size.stores = 1;
    size.documents = 0;
    const int rounds = args.size() > 3 ? args[3].toInt() : 7;
    if (!GenerateStockData(args[1], GoodsBenchDatabase, size, out))
        return 1;
    int status = 0;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_goods"), GoodsBenchDatabase);
        QSqlQuery q(db);
        // the fullest node: what a user waits longest for
        if (!q.exec(QStringLiteral("select MuluID, count(*) from GoodsInfoList group by MuluID "
                                   "order by count(*) desc limit 1"))
            || !q.next()) {
            out << "no catalog node with goods\n";
            status = 1;
        } else {
            const int node = q.value(0).toInt();
            q.finish();
            if (!compareList(db, QStringLiteral("goods list of one node"), {Goods::listStatement(), {node}}, rounds, out)
                || !compareList(db, QStringLiteral("goods list, 查询全部"), Goods::searchStatement({}), rounds, out))
                status = 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_goods"));
    Bench::dropDatabase(GoodsBenchDatabase);
    return status;
}
