// The steps of the stock document service under load:
//  (b) approvals of printed five-line other issues, by 1 and 8 connections;
//  (c) eight connections saving, printing and approving one-piece issues of
//      one goods with 500 in stock until the stock refuses them.
// Ours: the service's steps.  Bare: bench/BareRoad.h, the same effect as
// plainly as it can be done well (the document row and its balance rows
// locked in order, the stock tested, the marks written; the triggers move
// the balances), each step one transaction, statements prepared once.

#include "bench/BareRoad.h"
#include "bench/BenchSupport.h"
#include "warehouse/StockDocumentService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>

namespace {
// All connections of the run open this one database. Once main has created it, both later ways out
// of main drop it again, so nothing the steps below write has to be undone row by row.
const QString BenchDatabase = QStringLiteral("velmora_bench_docs");
// Upper bound of the goods codes: prepareCompany creates 1 to 2000 and stocks them, and
// printedIssues picks its lines within the same range.
constexpr int Goods = 2000;
constexpr int Stores = 4;
// (c)'s store, apart from the stores of (b): it holds only the last pieces
constexpr int LastPiecesStore = Stores + 1;

// One set of settings for (b) and (c). The operator is the same ADMIN that the bare road is given,
// so both sides write under one name.
StockDocSettings benchSettings()
{
    StockDocSettings s;
    s.operatorId = QStringLiteral("ADMIN");
    s.approveSeparately = 1;  // printed apart, approved apart
    s.postOnApproval = 0;
    // (c) depends on this: its workers loop until a save is refused or a step fails, so if stock
    // were allowed to go below zero they would have no refusal to stop at.
    s.allowNegativeStock = 0;
    return s;
}

// Runs one statement that returns nothing of interest. The failing SQL goes to stderr with the
// driver's message, so callers only chain the results with && or || and stop at the first false.
bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

// Stores, goods and a large approved stock of every goods in every store of
// (b); (c)'s store is empty.
bool prepareCompany(QSqlDatabase& db)
{
    // The order matters: the stock documents go in with flags 0, then get their lines, and only
    // the last update approves them, so that the triggers see the complete lines when they move
    // the balances. A million pieces of each goods per store is ample for (b): at the defaults one
    // pass prepares 2 * 16102 issues of five single pieces, about 161,000 pieces over all goods
    // and stores.
    return exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) "
                                   "select s, '库' || s, 0 from generate_series(1, %1) s").arg(LastPiecesStore))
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
    // Writes the issues straight in their printed state, without the save and print steps, since
    // (b) times approval alone. Stores are dealt out in turn by 1 + mod(n, 4): n = 1 goes to store
    // 2, n = 4 to store 1. The goods of the five lines lie 401 codes apart, wrapping at 2000, so
    // they never repeat within a document: key 100 gives 102, 503, 904, 1305 and 1706. DJMoneys 50
    // is five lines of one piece at 10.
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
    // Selects by the tag, so a tag must not be reused: the issues of an earlier call would come
    // back too. On a failed statement the list stays empty, which the caller notices by its size.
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
    // The atomic increment gives each caller its own index, so no two connections get the same
    // document. Past the end it returns 0, which the callers treat as a failed unit; with three
    // keys the fourth call already gets 0. Keys and counter may be replaced only while no worker
    // is running.
    int take() { int i = next++; return i < keys.size() ? keys[i] : 0; }
};

// One piece at 10.
DocumentLine benchLine(int goods)
{
    DocumentLine l;
    l.goodsCode = goods;
    l.goodsState = QStringLiteral("成品");
    // fromUnits counts in fractions of 1/Scale, so Scale units make the single piece and 10 *
    // Scale the price of 10.
    l.amount = Decimal4::fromUnits(Decimal4::Scale);
    l.salePrice = Decimal4::fromUnits(10 * Decimal4::Scale);
    return l;
}

// One issuer's road of a one-piece document: Done, Refused at save (no
// stock left) or Failed.
using Road = std::function<BareRoad::Outcome(QSqlDatabase& db)>;

// The service is built anew for each document, as in (b), so its construction is part of the
// measured time.
BareRoad::Outcome ourRoad(QSqlDatabase& db)
{
    StockDocumentService issues(db, sdOtherIssue, benchSettings());
    StockDocument doc;
    doc.storeId = LastPiecesStore;
    doc.sellMan = QStringLiteral("P01");
    doc.lines << benchLine(1);
    const StepOutcome saved = issues.save(doc);
    // Only a refusal at save counts as the stock running out. Once the save has gone through, a
    // refusal at print or approval falls into Failed below, because the piece had already been
    // granted.
    if (saved.status == StepOutcome::Refused)
        return BareRoad::Outcome::Refused;
    return BareRoad::done(saved) && BareRoad::done(issues.print(saved.key, {}))
                   && BareRoad::done(issues.approve(saved.key))
               ? BareRoad::Outcome::Done
               : BareRoad::Outcome::Failed;
}

BareRoad::Outcome bareRoad(QSqlDatabase& db)
{
    // The same document as in ourRoad, so the two rates differ only by the way the steps are done.
    StockDocument doc;
    doc.storeId = LastPiecesStore;
    doc.sellMan = QStringLiteral("P01");
    doc.lines << benchLine(1);
    int key = 0;
    const BareRoad::Outcome saved = BareRoad::save(db, doc, QStringLiteral("ADMIN"), 10, &key);
    // Passes on both Refused and Failed from the save; as in ourRoad, anything but Done in the two
    // later steps becomes Failed.
    if (saved != BareRoad::Outcome::Done)
        return saved;
    return BareRoad::print(db, key, QStringLiteral("ADMIN")) == BareRoad::Outcome::Done
                   && BareRoad::approve(db, key, QStringLiteral("ADMIN")) == BareRoad::Outcome::Done
               ? BareRoad::Outcome::Done
               : BareRoad::Outcome::Failed;
}

// (c): documents per second while eight issuers take the last 500 pieces;
// -1 on a wrong outcome (not exactly 500 approved, not all eight refused).
double lastPieces(const Road& road, const char* side)
{
    {
        // Clearing the store first also removes the previous run's C500, which the later
        // statements look up by its number. As in prepareCompany, the lines are in place before
        // the approving update.
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_c_setup"), BenchDatabase);
        // goods 1 in (c)'s store holds exactly 500, nothing open
        if (!exec(db, QStringLiteral("delete from StoreGoodsInOut where StoreID = %1").arg(LastPiecesStore))
            || !exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                        "values (0, 0, %1, 'C500')").arg(LastPiecesStore))
            || !exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                        "select InOutRecnum, 1, '成品', 500, 10 from StoreGoodsInOut where InOutNo = 'C500'"))
            || !exec(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = localtimestamp where InOutNo = 'C500'")))
            return -1;
    }
    // Qt wants no QSqlDatabase object or query left on a connection when it is removed, hence the
    // inner block that ends the life of db first. The same pattern recurs in the workers and in
    // main.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_c_setup"));

    constexpr int Threads = 8;
    std::atomic<int> approved{0}, refused{0}, failed{0};
    QList<QThread*> workers;
    QElapsedTimer timer;
    // Started before the workers, so the time includes opening and closing their connections,
    // equally for both roads.
    timer.start();
    for (int t = 0; t < Threads; ++t) {
        // t is copied because the loop changes it while the threads start. The rest is captured by
        // reference, which holds because every worker is waited for before this function returns.
        workers << QThread::create([&, t] {
            const QString name = QStringLiteral("bench_c_%1").arg(t);
            {
                // A Qt SQL connection may be used only in the thread that opened it, so each
                // worker opens its own under a name made unique by t.
                QSqlDatabase db = Bench::connect(name, BenchDatabase);
                // Each worker leaves the loop at its first refusal or failure, so refused and
                // failed together come to exactly eight.
                for (;;) {
                    const BareRoad::Outcome outcome = road(db);
                    if (outcome == BareRoad::Outcome::Refused) {
                        ++refused;
                        break;
                    }
                    if (outcome == BareRoad::Outcome::Failed) {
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
    // The check makes the rate trustworthy as a measure of the same work: more than 500 approved
    // would mean stock was oversold, fewer with eight refusals that issuers were turned away while
    // pieces remained.
    if (failed > 0 || approved != 500 || refused != Threads) {
        QTextStream(stderr) << "the last pieces, " << side << ": " << approved << " approved, " << refused << " refused, " << failed
                            << " failed\n";
        return -1;
    }
    // Refused attempts are not counted as documents, though their time is: 500 approvals in 2.5
    // seconds give 200.
    return approved / seconds;
}
} // namespace

int main(int argc, char** argv)
{
    // Needed before any connection is opened, as Qt loads its SQL drivers as plugins through the
    // application object.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_stock_documents"), QStringLiteral("<socket-folder> [approvals-per-run] [rounds]"),
        QStringLiteral("(b) Approvals of printed five-line other issues per second by 1 and 8 connections: the\n"
                       "service against the bare approval (bench/BareRoad.h: the document row and its balance\n"
                       "rows locked in order and read in one statement, the stock tested, the approving UPDATE;\n"
                       "the triggers move the balances), with the statements of each.\n"
                       "(c) Eight connections saving, printing and approving one-piece issues of the last 500\n"
                       "pieces until the stock refuses them: documents per second, service against the bare road.\n"
                       "Defaults: 2000 approvals per run, median of 4 runs."),
        {QStringLiteral("(b) approvals per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("(c) the last 500 pieces, documents per second: rate ratio ours/bare >= 0.5")},
        true};
    int exitCode = 0;
    // An empty result means there is nothing to run, and exitCode then holds what the process
    // should return.
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 2000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 3));
    constexpr int CountUnits = 50;

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    bool prepared = false;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
        prepared = prepareCompany(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
    if (!prepared) {
        Bench::dropDatabase(BenchDatabase);
        return 1;
    }

    // Separate pools, so that each side approves its own documents and neither finds one the other
    // has already approved.
    Pool ours, bare;
    // Called from several threads at once, each with its own db; the pool is all they share. An
    // empty pool yields key 0 and so a failed unit, not an approval of a missing document.
    const Bench::Work service = [&ours](QSqlDatabase& db) {
        const int key = ours.take();
        return key > 0 && BareRoad::done(StockDocumentService(db, sdOtherIssue, benchSettings()).approve(key));
    };
    const Bench::Work plain = [&bare](QSqlDatabase& db) {
        const int key = bare.take();
        return key > 0 && BareRoad::approve(db, key, QStringLiteral("ADMIN")) == BareRoad::Outcome::Done;
    };

    out << "(b) approvals of printed five-line other issues, " << total << " per run, median of " << Bench::evenRounds(rounds)
        << " runs; (c) eight issuers of the last 500 pieces\n";
    // Goes into the tags, so that a later pass does not pick up the issues an earlier one has
    // approved.
    int pass = 0;
    Bench::forEachDurability(*options, out, [&] {
        // printed issues for every run of this pass, made outside the timing
        const int needed = 2 * rounds * total + 2 * CountUnits + 2;
        ++pass;
        {
            QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
            ours.keys = printedIssues(db, QStringLiteral("OURS%1-").arg(pass), needed);
            bare.keys = printedIssues(db, QStringLiteral("BARE%1-").arg(pass), needed);
            ours.next = 0;
            bare.next = 0;
            // Refreshes the planner's statistics after the bulk inserts, so that neither side is
            // timed with plans made for much smaller tables.
            exec(db, QStringLiteral("analyze StoreGoodsInOut, StoreGoodsInOutDetail, StoreGoodsShu"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
        if (ours.keys.size() != needed || bare.keys.size() != needed) {
            Bench::printFailed(out, QStringLiteral("(b) printed issues"), QStringLiteral("could not be made"));
            return;
        }
        Bench::printHead(out);
        // Takes 50 issues from the front of each pool before the timed runs. The count is
        // informative only and has no goal to meet.
        Bench::print(out, {QStringLiteral("(b) statements per approval"), Bench::Unit::Statements,
                           Bench::statementsPerUnit(BenchDatabase, CountUnits, service, Bench::Wrap::OwnTransaction),
                           Bench::statementsPerUnit(BenchDatabase, CountUnits, plain, Bench::Wrap::OwnTransaction),
                           Bench::Goal::none()});
        // Both connection counts draw on the same pools, the second going on where the first
        // stopped.
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(BenchDatabase, threads, total, service, plain, rounds,
                                                        Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            Bench::print(out, {QStringLiteral("(b) approvals per second, %1 connection(s)").arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
        }
        // a run that failed fails the figure, on either side
        const Bench::Readings pieces = Bench::alternate(
            rounds, [&] { return lastPieces(ourRoad, "ours"); }, [&] { return lastPieces(bareRoad, "bare"); });
        const QString name = QStringLiteral("(c) the last 500 pieces by eight issuers, documents per second");
        if (pieces.bare() < 0)
            Bench::printFailed(out, name, QStringLiteral("a road failed (see above)"));
        else
            Bench::print(out, {name, Bench::Unit::PerSecond, pieces.ours(), pieces.bare(),
                               Bench::Goal::ratioAtLeast(0.5), pieces.spread()});
    });
    Bench::dropDatabase(BenchDatabase);
    return 0;
}
