// The steps of the stock document service under load:
//  (b) approval of printed five-line other issues through the service, by 1
//      and 8 connections, against the bare UPDATE that approves a document
//      (the same balance moves, done by the triggers) on the same server;
//      the ratio service/bare should stay at or above 0.5;
//  (c) eight connections saving, printing and approving one-piece issues of
//      one goods with 500 in stock until the stock refuses them (time).
// With the statements each step sends.

#include "bench/BenchSupport.h"
#include "warehouse/StockDocumentService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <atomic>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench_docs");
constexpr int Goods = 2000;
constexpr int Stores = 4;

StockDocSettings benchSettings()
{
    StockDocSettings s;
    s.operatorId = QStringLiteral("ADMIN");
    s.approveSeparately = 1;  // printed apart, approved apart
    s.postOnApproval = 0;
    s.allowNegativeStock = 0;
    return s;
}

bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

// Stores, goods and a large approved stock of every goods in every store.
bool prepareCompany(QSqlDatabase& db)
{
    return exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) "
                                   "select s, '库' || s, 0 from generate_series(1, %1) s").arg(Stores))
           && exec(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                      "select g, 'G' || g, '雕像' || g from generate_series(1, %1) g").arg(Goods))
           && exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                      "select 0, 0, s, 'R' || s from generate_series(1, %1) s").arg(Stores))
           && exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                      "select a.InOutRecnum, g, '成品', 1000000, 10 from StoreGoodsInOut a, "
                                      "generate_series(1, %1) g where a.InOutType = 0").arg(Goods))
           && exec(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = localtimestamp "
                                      "where InOutType = 0"));
}

// `count` printed five-line other issues, tagged in YewuCode; their keys.
QList<int> printedIssues(QSqlDatabase& db, const QString& tag, int count)
{
    QList<int> keys;
    if (!exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo, YewuCode, "
                                 "SellMan, PrintDate, PrintMan, PrintNum, DJMoneys) "
                                 "select 1, 3, 1 + mod(n, %1), '%2' || n, '%2', 'P01', localtimestamp, 'ADMIN', 1, 50 "
                                 "from generate_series(1, %3) n").arg(Stores).arg(tag).arg(count))
        || !exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, CBPrice) "
                                    "select a.InOutRecnum, 1 + mod(a.InOutRecnum * 37 + i * 401, %1), '成品', 1, 10, 10 "
                                    "from StoreGoodsInOut a, generate_series(1, 5) i where a.YewuCode = '%2'")
                         .arg(Goods).arg(tag)))
        return keys;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select InOutRecnum from StoreGoodsInOut where YewuCode = '%1' order by InOutRecnum").arg(tag)))
        while (q.next())
            keys << q.value(0).toInt();
    return keys;
}

// Hands out keys to the workers of a run.
struct Pool
{
    QList<int> keys;
    std::atomic<int> next{0};
    int take() { int i = next++; return i < keys.size() ? keys[i] : 0; }
};

// Statements each step sends, averaged over `units` documents on one
// connection (after a first document that prepares the statements).
struct StepStatements
{
    double save = -1, print = -1, approve = -1;
};

// One piece at 10.
DocumentLine benchLine(int goods)
{
    DocumentLine l;
    l.goodsCode = goods;
    l.goodsState = QStringLiteral("成品");
    l.amount = Decimal4::fromUnits(Decimal4::Scale);
    l.salePrice = Decimal4::fromUnits(10 * Decimal4::Scale);
    return l;
}

StepStatements countSteps(int units)
{
    StepStatements result;
    const QString name = QStringLiteral("bench_steps");
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        StockDocumentService issues(db, sdOtherIssue, benchSettings());
        StockDocument doc;
        doc.storeId = 2;
        doc.sellMan = QStringLiteral("P01");
        for (int i = 0; i < 5; ++i)
            doc.lines << benchLine(100 + i);
        auto once = [&](long long* counts, Bench::StatementCounter* counter) {
            long long before = counter ? counter->count() : 0;
            const StepOutcome saved = issues.save(doc);
            if (!saved.done())
                return false;
            long long after = counter ? counter->count() : 0;
            counts[0] += after - before;
            before = after;
            if (!issues.print(saved.key, {}).done())
                return false;
            after = counter ? counter->count() : 0;
            counts[1] += after - before;
            before = after;
            if (!issues.approve(saved.key).done())
                return false;
            after = counter ? counter->count() : 0;
            counts[2] += after - before;
            return true;
        };
        long long counts[3] = {0, 0, 0};
        if (db.isOpen() && once(counts, nullptr)) {
            Bench::StatementCounter counter(db);
            long long c[3] = {0, 0, 0};
            bool ok = counter.isValid();
            for (int i = 0; ok && i < units; ++i)
                ok = once(c, &counter);
            if (ok) {
                result.save = double(c[0]) / units;
                result.print = double(c[1]) / units;
                result.approve = double(c[2]) / units;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// (c): seconds until eight issuers have taken the last 500 pieces; -1 on a
// wrong outcome.
double lastPieces(int* approvedOut)
{
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_c_setup"), BenchDatabase);
        // goods 1 in store 4 holds exactly 500, nothing open
        if (!exec(db, QStringLiteral("delete from StoreGoodsInOut where StoreID = 4"))
            || !exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) values (0, 0, 4, 'C500')"))
            || !exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                        "select InOutRecnum, 1, '成品', 500, 10 from StoreGoodsInOut where InOutNo = 'C500'"))
            || !exec(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = localtimestamp where InOutNo = 'C500'")))
            return -1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_c_setup"));

    constexpr int Threads = 8;
    std::atomic<int> approved{0}, refused{0}, failed{0};
    QList<QThread*> workers;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < Threads; ++t) {
        workers << QThread::create([&, t] {
            const QString name = QStringLiteral("bench_c_%1").arg(t);
            {
                QSqlDatabase db = Bench::connect(name, BenchDatabase);
                StockDocumentService issues(db, sdOtherIssue, benchSettings());
                StockDocument doc;
                doc.storeId = 4;
                doc.sellMan = QStringLiteral("P01");
                doc.lines << benchLine(1);
                for (;;) {
                    const StepOutcome saved = issues.save(doc);
                    if (saved.status == StepOutcome::Refused) {
                        ++refused;
                        break;
                    }
                    if (!saved.done() || !issues.print(saved.key, {}).done() || !issues.approve(saved.key).done()) {
                        ++failed;
                        break;
                    }
                    ++approved;
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
        workers.last()->start();
    }
    for (QThread* w : workers) {
        w->wait();
        delete w;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    *approvedOut = approved;
    return failed > 0 || approved != 500 || refused != Threads ? -1 : seconds;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_stock_documents <socket-folder> [approvals-per-run] [rounds]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int total = args.size() > 2 ? args[2].toInt() : 2000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;
    constexpr int CountUnits = 50;

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    Pool ours, bare;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
        const int needed = 2 * rounds * total + CountUnits + 1;
        if (!prepareCompany(db))
            return 1;
        ours.keys = printedIssues(db, QStringLiteral("OURS"), needed);
        bare.keys = printedIssues(db, QStringLiteral("BARE"), needed);
        exec(db, QStringLiteral("analyze StoreGoodsInOut, StoreGoodsInOutDetail, StoreGoodsShu"));
        if (ours.keys.size() != needed || bare.keys.size() != needed)
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));

    const Bench::Work service = [&ours](QSqlDatabase& db) {
        const int key = ours.take();
        return key > 0 && StockDocumentService(db, sdOtherIssue, benchSettings()).approve(key).done();
    };
    const Bench::Work plain = [&bare](QSqlDatabase& db) {
        const int key = bare.take();
        QSqlQuery q(db);
        return key > 0
               && q.exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckMan = 'ADMIN', "
                                        "CheckDate = localtimestamp where InOutRecnum = %1")
                             .arg(key));
    };
    const double serviceStatements = Bench::statementsPerUnit(BenchDatabase, CountUnits, service, Bench::Wrap::OwnTransaction);
    const double bareStatements = Bench::statementsPerUnit(BenchDatabase, CountUnits, plain);
    int status = serviceStatements < 0 || bareStatements < 0 ? 1 : 0;

    out << "(b) approvals of printed five-line other issues per second, " << total << " per run, best of " << rounds
        << " runs\n";
    for (int threads : {1, 8}) {
        const Bench::Rates rates =
            Bench::bestRates(BenchDatabase, threads, total, service, plain, rounds, Bench::Wrap::OwnTransaction);
        if (rates.ours <= 0 || rates.bare <= 0) {
            out << threads << " connection(s): failed\n";
            status = 1;
            continue;
        }
        out << QStringLiteral("%1 connection(s): service %2/s, bare UPDATE %3/s, ratio service/bare %4 (goal >= 0.5); "
                              "statements per approval %5 (bare %6, both with BEGIN and COMMIT)\n")
                   .arg(threads)
                   .arg(rates.ours, 0, 'f', 0)
                   .arg(rates.bare, 0, 'f', 0)
                   .arg(rates.ours / rates.bare, 0, 'f', 2)
                   .arg(serviceStatements, 0, 'f', 2)
                   .arg(bareStatements, 0, 'f', 2);
        out.flush();
    }

    const StepStatements steps = countSteps(CountUnits);
    out << QStringLiteral("statements per step of a five-line other issue: save %1, print %2, approve %3 "
                          "(each with BEGIN and COMMIT)\n")
               .arg(steps.save, 0, 'f', 2)
               .arg(steps.print, 0, 'f', 2)
               .arg(steps.approve, 0, 'f', 2);
    if (steps.save < 0)
        status = 1;

    int approved = 0;
    const double seconds = lastPieces(&approved);
    if (seconds < 0) {
        out << "(c) eight issuers of the last 500 pieces: wrong outcome (" << approved << " approved)\n";
        status = 1;
    } else {
        out << QStringLiteral("(c) eight connections saving, printing and approving one-piece issues of the last 500 "
                              "pieces: %1 approved, all eight refused at the end, %2 s (%3 documents/s)\n")
                   .arg(approved)
                   .arg(seconds, 0, 'f', 2)
                   .arg(approved / seconds, 0, 'f', 0);
    }
    Bench::dropDatabase(BenchDatabase);
    return status;
}
