// The line dialog's goods look-ups on the generated company (bench_gen):
// the drop-down search while a number is typed and the exact look-up of a
// confirmed number, through the program's GoodsLookup against the bare
// prepared statement of the same SQL on the same server.  Prints the ratios.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/GoodsLookup.h"
#include "core/SqlFilters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
constexpr int Rounds = 7;

// What people type: every prefix of a goods number as it is typed, a name
// fragment, a model and a factory-code-like text that matches nothing.
QStringList searchTexts(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select SelfCode, GoodsName from GoodsInfoList order by md5(GoodsCode::text) limit 50"));
    QStringList names;
    while (q.next()) {
        codes << q.value(0).toString();
        names << q.value(1).toString();
    }
    QStringList texts;
    for (int i = 0; texts.size() < count && !codes.isEmpty(); ++i) {
        const QString code = codes[i % codes.size()];
        for (int n = 1; n <= code.size() && texts.size() < count; ++n)
            texts << code.left(n);
        texts << names[i % names.size()].left(2) << QStringLiteral("M%1").arg(i % 97) << QStringLiteral("无此%1").arg(i);
    }
    return texts.mid(0, count);
}

QStringList exactCodes(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select SelfCode from GoodsInfoList where GoodsFlag & 1 = 0 "
                             "order by md5(GoodsCode::text) limit ?"));
    q.addBindValue(count);
    q.exec();
    while (q.next())
        codes << q.value(0).toString().toLower(); // typed in lower case
    return codes;
}

// Seconds for one pass over the inputs; -1 on failure.
double timed(const std::function<bool(const QString&)>& call, const QStringList& inputs)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& input : inputs)
        if (!call(input))
            return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Reads every row and column, as the program's side does.
bool readAll(QSqlQuery& q)
{
    if (!q.exec()) {
        QTextStream(stderr) << q.lastError().text() << "\n";
        return false;
    }
    while (q.next())
        for (int c = 0; c < 10; ++c)
            (void)q.value(c);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_lines <socket-folder> [database] [calls]\n"
                               "  the database (velmora_stock) is made by bench_gen first\n";
        return 2;
    }
    const QString database = args.size() > 2 ? args[2] : QStringLiteral("velmora_stock");
    const int calls = args.size() > 3 ? args[3].toInt() : 300;
    if (!StockDatabaseExists(args[1], database)) {
        QTextStream(stderr) << "no database " << database << ": run bench_gen " << args[1] << " first\n";
        return 1;
    }
    Bench::setSocketFolder(args[1]);
    QSqlDatabase db = Bench::connect(QStringLiteral("lines"), database);
    if (!db.isOpen()) {
        QTextStream(stderr) << db.lastError().text() << "\n";
        return 1;
    }
    const QStringList texts = searchTexts(db, calls);
    const QStringList codes = exactCodes(db, calls);

    QSqlQuery bareSearch(db);
    QSqlQuery bareExact(db);
    if (!bareSearch.prepare(GoodsLookup::SearchSql) || !bareExact.prepare(GoodsLookup::ExactSql)) {
        QTextStream(stderr) << "prepare failed\n";
        return 1;
    }
    long long searchRows = 0;
    long long found = 0;
    const std::function<bool(const QString&)> work[2][2] = {
        {[&](const QString& t) {
             searchRows += GoodsLookup::search(db, t).size();
             return true;
         },
         [&](const QString& t) {
             bareSearch.bindValue(QStringLiteral(":p"), ContainsPattern(t));
             bareSearch.bindValue(QStringLiteral(":limit"), GoodsLookup::SearchLimit);
             return readAll(bareSearch);
         }},
        {[&](const QString& c) {
             found += GoodsLookup::exact(db, c).has_value();
             return true;
         },
         [&](const QString& c) {
             bareExact.bindValue(QStringLiteral(":code"), c.trimmed());
             return readAll(bareExact);
         }}};
    double best[2][2] = {{1e9, 1e9}, {1e9, 1e9}};
    // Alternating rounds, best of each: the machine's noise hits both alike.
    for (int round = 0; round < Rounds; ++round)
        for (int f = 0; f < 2; ++f)
            for (int side = 0; side < 2; ++side) {
                const double t = timed(work[f][side], f == 0 ? texts : codes);
                if (t < 0)
                    return 1;
                best[f][side] = std::min(best[f][side], t);
            }
    if (found != qint64(Rounds) * codes.size()) {
        QTextStream(stderr) << "the exact look-up missed goods typed in lower case\n";
        return 1;
    }

    QSqlQuery goods(db);
    goods.exec(QStringLiteral("select count(*) from GoodsInfoList"));
    goods.next();
    out << "goods look-ups on " << database << " (" << goods.value(0).toLongLong() << " goods), best of " << Rounds
        << " rounds\n";
    const char* names[2] = {"drop-down search", "exact look-up"};
    const int counts[2] = {int(texts.size()), int(codes.size())};
    for (int f = 0; f < 2; ++f) {
        const double oursUs = best[f][0] * 1e6 / counts[f];
        const double bareUs = best[f][1] * 1e6 / counts[f];
        out << names[f] << ": " << counts[f] << " calls, ours " << QString::number(oursUs, 'f', 1) << " us/call, bare "
            << QString::number(bareUs, 'f', 1) << " us/call, ratio " << QString::number(oursUs / bareUs, 'f', 2);
        if (f == 0)
            out << " (" << QString::number(double(searchRows) / Rounds / counts[f], 'f', 1) << " rows/call)";
        out << "\n";
    }
    bareSearch = QSqlQuery();
    bareExact = QSqlQuery();
    db.close();
    return 0;
}
