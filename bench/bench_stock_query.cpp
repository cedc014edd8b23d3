// Stock figures read by the save test: fn_StoreNumber_DQ and
// fn_StoreNumber_KD, one call per statement as the forms make them.
//
// Ours: the calls on the generated company (10^6 lines, bench_gen).  Bare:
// the same calls, prepared the same way, on a company of the same catalog
// with 10^3 lines (velmora_stock_small, made each run): the figures must not
// grow with the company's history.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "db/TestCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace {
struct StockKey
{
    int store;
    int goods;
    QString state;
    int exclude;
};

QString g_socketFolder;
constexpr int Rounds = 16;

// Balance rows to ask for (each database its own, so both find a row).
// For KD the lines of open documents, each asked with its own document left
// out, as a re-save asks.
QList<StockKey> sampleKeys(QSqlDatabase& db, bool openLines, int count)
{
    QList<StockKey> keys;
    QSqlQuery q(db);
    q.prepare(openLines
                  ? QStringLiteral("select a.StoreID, b.GoodsCode, b.GoodsState, a.InOutRecnum "
                                   "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                                   "where a.InOutFlags & 20 = 0 order by md5(b.MXRecNum::text) limit ?")
                  : QStringLiteral("select StoreID, GoodsCode, GoodsState, 0 from StoreGoodsShu "
                                   "order by md5(StoreID || '/' || GoodsCode || GoodsState) limit ?"));
    q.addBindValue(count);
    if (q.exec())
        while (q.next())
            keys << StockKey{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()};
    return keys;
}

// Seconds for `calls` statements over the keys.
double timeCalls(QSqlDatabase& db, const QString& sql, bool kd, const QList<StockKey>& keys, int calls)
{
    QSqlQuery q(db);
    q.prepare(sql);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const StockKey& k = keys[i % keys.size()];
        q.bindValue(0, k.store);
        q.bindValue(1, k.goods);
        q.bindValue(2, k.state);
        if (kd)
            q.bindValue(3, k.exclude);
        if (!q.exec() || !q.next()) {
            QTextStream(stderr) << q.lastError().text() << "\n";
            return -1;
        }
    }
    return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_stock_query"), QStringLiteral("<socket-folder> [large-database] [calls]"),
        QStringLiteral("fn_StoreNumber_DQ and fn_StoreNumber_KD (a re-save's call, its own document left out),\n"
                       "one call per statement, on the generated company (bench_gen; velmora_stock by default:\n"
                       "\"ours\") against a company of 10^3 lines made each run (\"bare\").  Defaults: 2000\n"
                       "calls, median of 16 rounds alternating which company is read first."),
        {QStringLiteral("each figure: time ratio large/small <= 1.5")},
        false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    g_socketFolder = options->socketFolder();
    const QString large = options->text(1, QStringLiteral("velmora_stock"));
    const int calls = options->number(2, 2000);
    const QString small = QStringLiteral("velmora_stock_small");
    if (!StockDatabaseExists(g_socketFolder, large)) {
        QTextStream(stderr) << "no database " << large << ": run bench_gen " << g_socketFolder << " first\n";
        return 1;
    }
    StockDataSize smallSize;
    smallSize.documents = 100; // 10^3 lines
    QString ignored;
    QTextStream quiet(&ignored);
    if (!GenerateStockData(g_socketFolder, small, smallSize, quiet)) {
        QTextStream(stderr) << ignored;
        return 1;
    }

    struct Side
    {
        QString database;
        QSqlDatabase db;
        QList<StockKey> keys[2];
    };
    Side sides[2] = {{small, {}, {}}, {large, {}, {}}};
    for (Side& s : sides) {
        s.db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s.database);
        s.db.setHostName(g_socketFolder);
        s.db.setDatabaseName(s.database);
        s.db.setUserName(TestCluster::Role);
        if (!s.db.open()) {
            QTextStream(stderr) << s.db.lastError().text() << "\n";
            return 1;
        }
        s.keys[0] = sampleKeys(s.db, false, 1000);
        s.keys[1] = sampleKeys(s.db, true, 1000);
        if (s.keys[0].isEmpty() || s.keys[1].isEmpty()) {
            QTextStream(stderr) << "no balances or no open documents in " << s.database << "\n";
            return 1;
        }
    }
    const QString statements[2] = {QStringLiteral("select fn_StoreNumber_DQ(?, ?, ?)"),
                                   QStringLiteral("select fn_StoreNumber_KD(?, ?, ?, 0, ?)")};
    // Rounds alternating which company is read first, the median of each:
    // the machine's noise hits both alike, and neither order favours one.
    Bench::Readings readings[2];
    for (int f = 0; f < 2; ++f) {
        readings[f] = Bench::alternate(
            Rounds, [&] { return timeCalls(sides[1].db, statements[f], f == 1, sides[1].keys[f], calls); },
            [&] { return timeCalls(sides[0].db, statements[f], f == 1, sides[0].keys[f], calls); });
        if (readings[f].failed())
            return 1;
    }

    QSqlQuery lines(sides[1].db);
    lines.exec(QStringLiteral("select count(*) from StoreGoodsInOutDetail"));
    lines.next();
    Bench::printSettings(out);
    out << "stock figures, " << calls << " calls each, median of " << Bench::evenRounds(Rounds) << "; " << large << ": "
        << lines.value(0).toLongLong() << " lines; times per call\n";
    lines.finish();
    Bench::printHead(out);
    const char* names[2] = {"fn_StoreNumber_DQ", "fn_StoreNumber_KD"};
    for (int f = 0; f < 2; ++f)
        Bench::print(out, {QStringLiteral("%1, the large company (ours) against 10^3 lines (bare)").arg(QLatin1String(names[f])),
                           Bench::Unit::Microseconds, readings[f].ours() / calls, readings[f].bare() / calls,
                           Bench::Goal::ratioAtMost(1.5), readings[f].spread()});
    for (Side& s : sides)
        s.db.close();
    return 0;
}
