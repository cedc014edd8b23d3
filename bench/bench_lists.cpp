// The lists of list forms on a large company: each list is read the way its
// form reads it (the statement, then every row into the grid's model)
// against the bare reading of the same statement's rows on the same server;
// the ratio is ours / bare time, best of several alternating runs.
//
// Lists, in this order:
// * other issue ("其他出库单"): the open-document list on the generated company
//   (bench_gen), until the form shows its first document with its lines,
//   against the same two statements bare through libpq;
// * other receipt ("其他入库单"), transfer ("调拨单") and assembly
//   ("组装拆分单"): their open-document lists the same way (the transfer's
//   lines paired out and in; the assembly's out and in lines, two grids);
// * other-issue, other-receipt and transfer pending lists: on the same
//   company, with the panel's defaults and with a month of print dates;
// * goods statistics of a month per store and over every store, and the
//   lines of a store's count (made for today when the store has none);
// * stock queries: stock by store without a filter (10^4 goods x 20
//   stores), the distribution, a month's in/out summary and the stock alarm
//   (levels given to every fifth goods item for the run);
// * operation log viewer: 10^5 log rows of the listed category by 20
//   operators over three years.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/LoginService.h"
#include "db/TestCluster.h"
#include "shell/SysLogService.h"
#include "customers/VoucherService.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/TransferLines.h"
#include "warehouse/UntDiaoboStoreInfo.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntOutStoreInfo.h"
#include "warehouse/UntZucaiStoreInfo.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockMovements.h"
#include "warehouse/StockQueries.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <cstring>
#include <libpq-fe.h>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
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
    ReadNumericExactly(q);  // as the grids read
    if (!q.prepare(list.sql))
        return false;
    for (const QVariant& v : list.values)
        q.addBindValue(v);
    return q.exec();
}
// What the bare readings read, so that the reading is not left out.
size_t g_bytesRead = 0;

// One bare statement through libpq, every cell read; the first cell of the
// first row in *first.  Positional '?' of our own statements become $n.
bool bareRead(PGconn* conn, QString sql, const QVariantList& values, int* rows, QString* first)
{
    for (int i = 1; sql.contains(QLatin1Char('?')); ++i)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(i));
    QList<QByteArray> texts;
    for (const QVariant& v : values)
        texts << v.toString().toUtf8();
    std::vector<const char*> params;
    for (const QByteArray& t : texts)
        params.push_back(t.constData());
    PGresult* r = PQexecParams(conn, sql.toUtf8().constData(), int(params.size()), nullptr, params.data(), nullptr,
                               nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        QTextStream(stderr) << PQerrorMessage(conn);
    const int n = ok ? PQntuples(r) : 0;
    const int fields = ok ? PQnfields(r) : 0;
    size_t bytes = 0;
    for (int row = 0; row < n; ++row)
        for (int f = 0; f < fields; ++f)
            bytes += std::strlen(PQgetvalue(r, row, f));
    if (first && n > 0)
        *first = QString::fromUtf8(PQgetvalue(r, 0, 0));
    *rows = n;
    g_bytesRead += bytes;
    PQclear(r);
    return ok;
}

// How one document form is measured: the form showing its list's first
// document, the same form with no document (the window alone), and the bare
// statement of its lines ($1: the key).
struct OpenListCase
{
    QString name;
    std::function<TFrmDocumentEntry*()> listForm;
    std::function<TFrmDocumentEntry*()> emptyForm;
    QString bareLinesSql;
};

// A document form's open list on the generated company; 0 when it ran.
int openDocumentList(const QString& socketFolder, const QString& stockDatabase, int rounds, const OpenListCase& c,
                     QTextStream& out)
{
    TDM_data dm;
    ConnectionSettings settings;
    settings.host = socketFolder;
    settings.database = stockDatabase;
    settings.user = TestCluster::Role;
    settings.embedded = false;
    dm.DataModuleCreate(settings);
    if (!dm.db().isOpen() || LoginService::FillLoginState(QStringLiteral("ADMIN"), {}) != LoginService::LoginFill::LoggedIn) {
        out << c.name << ": no generated company " << stockDatabase << " (run bench_gen first)\n";
        return 1;
    }
    const QByteArray host = socketFolder.toUtf8(), name = stockDatabase.toUtf8(), user = TestCluster::Role.toUtf8();
    const char* keys[] = {"host", "dbname", "user", "client_encoding", nullptr};
    const char* vals[] = {host.constData(), name.constData(), user.constData(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return 1;
    }
    double bestOurs = std::numeric_limits<double>::max(), bestBare = bestOurs, bestWindow = bestOurs;
    int oursRows = 0, bareRows = 0, status = 0;
    for (int r = 0; r < rounds && status == 0; ++r) {
        // the form is made (its combos filled) before the clock runs: the
        // list is what its showing reads and shows
        // the window alone: a key no document has
        TFrmDocumentEntry* empty = c.emptyForm();
        QElapsedTimer windowTimer;
        windowTimer.start();
        empty->show();
        bestWindow = qMin(bestWindow, windowTimer.nsecsElapsed() / 1e9);
        delete empty;

        TFrmDocumentEntry* form = c.listForm();
        const SqlCondition list = form->listStatement();
        QElapsedTimer timer;
        timer.start();
        form->show();
        const double ours = timer.nsecsElapsed() / 1e9;
        oursRows = form->listCount();
        int shownLines = 0;
        for (int g = 0; g < form->lineGridCount(); ++g)
            shownLines += form->lines(g).count();
        delete form;

        timer.restart();
        QString firstKey;
        int lines = 0;
        // InOutRecnum is the first column of the list's rows
        if (!bareRead(conn, list.sql, list.values, &bareRows, &firstKey)
            || (!firstKey.isEmpty()
                && !bareRead(conn, c.bareLinesSql, {firstKey}, &lines, nullptr)))
            status = 1;
        const double bare = timer.nsecsElapsed() / 1e9;
        if (oursRows != bareRows || shownLines != lines)
            status = 1;
        bestOurs = qMin(bestOurs, ours);
        bestBare = qMin(bestBare, bare);
    }
    PQfinish(conn);
    if (status == 0)
        out << QStringLiteral("%9 open list: %1 documents, first shown %2 s, bare libpq %3 s, ratio %4 "
                              "(best of %5; the window without a list takes %6 s, so the list itself %7 s, "
                              "ratio %8)\n")
                   .arg(oursRows)
                   .arg(bestOurs, 0, 'f', 4)
                   .arg(bestBare, 0, 'f', 4)
                   .arg(bestOurs / bestBare, 0, 'f', 2)
                   .arg(rounds)
                   .arg(bestWindow, 0, 'f', 4)
                   .arg(bestOurs - bestWindow, 0, 'f', 4)
                   .arg((bestOurs - bestWindow) / bestBare, 0, 'f', 2)
                   .arg(c.name);
    else
        out << c.name << " open list: failed\n";
    return status;
}

// The document forms measured, in order.  Each list form starts no new
// document (job lookup), so it shows the list's first document.
QList<OpenListCase> openListCases()
{
    const QString oneRowLines = QString(TFrmDocumentEntry::LinesSql).replace(QStringLiteral(":key"), QStringLiteral("$1"));
    return {
        {QStringLiteral("other issue"),
         [] {
             auto* f = new TFrmOutStoreInfo;
             f->setJobLookup(1);
             return f;
         },
         [] {
             auto* f = new TFrmOutStoreInfo;
             f->setDocumentKey(std::numeric_limits<int>::max());
             return f;
         },
         oneRowLines},
        {QStringLiteral("other receipt"),
         [] {
             auto* f = new TFrmInStoreInfo;
             f->setJobLookup(1);
             return f;
         },
         [] {
             auto* f = new TFrmInStoreInfo;
             f->setDocumentKey(std::numeric_limits<int>::max());
             return f;
         },
         oneRowLines},
        {QStringLiteral("transfer"),
         [] {
             auto* f = new TFrmDiaoboStoreInfo;
             f->setJobLookup(1);
             return f;
         },
         [] {
             auto* f = new TFrmDiaoboStoreInfo;
             f->setDocumentNumber(QStringLiteral("-"));
             return f;
         },
         PairedLinesSql(true).replace(QLatin1Char('?'), QStringLiteral("$1"))},
        {QStringLiteral("assembly"),
         [] {
             auto* f = new TFrmZuCaiStoreInfo;
             f->setJobLookup(1);
             return f;
         },
         [] {
             auto* f = new TFrmZuCaiStoreInfo;
             f->setDocumentNumber(QStringLiteral("-"));
             return f;
         },
         // the out row's lines and those of its in row, found as the form finds it
         QString(TFrmDocumentEntry::LinesSql)
             .replace(QStringLiteral("a.InOutRecnum = :key"),
                      QStringLiteral("a.InOutRecnum in ($1, (select x.InOutRecnum from StoreGoodsInOut x, "
                                     "StoreGoodsInOut y where y.InOutRecnum = $1 and x.InOutNo = y.InOutNo "
                                     "and x.InOutType = 4 and x.InOutFlags & 1 = 0 order by x.InOutRecnum limit 1))"))},
    };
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
    dm.PartnerScopeSupplier = QStringLiteral("ClientID <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_pending"), database);
        const QList<QPair<QString, PendingListQuery>> lists{
            {QStringLiteral("other-issue"), OtherIssuePendingQuery()},
            {QStringLiteral("other-receipt"), OtherReceiptPendingQuery()},
            {QStringLiteral("transfer"), TransferPendingQuery()}};
        for (const auto& [name, query] : lists) {
            const SqlCondition defaults = query.statement([](FilterBuilder& f) {
                f.choice(1, ApprovalStateFragments()).choice(2, PrintStateFragments());
            });
            const QDate today = QDate::currentDate();
            const SqlCondition month = query.statement([today](FilterBuilder& f) {
                f.dateRange(QStringLiteral("a.PrintDate"), today.addMonths(-1), today)
                    .choice(1, ApprovalStateFragments())
                    .choice(0, PrintStateFragments());
            });
            good = good && compareList(db, name + QStringLiteral(" pending list, defaults"), defaults, rounds, out)
                   && compareList(db, name + QStringLiteral(" pending list, a month of print dates"), month, rounds, out);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_pending"));
    return good;
}

// Goods statistics and count lines as an unrestricted operator sees them.
bool benchCountAndStatistics(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    dm.GoodsScope = QStringLiteral("GoodsCode <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_counts"), database);
        const QDate today = QDate::currentDate();
        FilterBuilder month;
        month.dateRange(QStringLiteral("a.CheckDate"), today.addMonths(-1), today)
            .departScope(QStringLiteral("a"))
            .storeScope(QStringLiteral("a"))
            .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
            .goodsScope(QStringLiteral("c"));
        good = compareList(db, QStringLiteral("goods statistics, a month per store"),
                           GoodsStatistics::statement(month, {}, true), rounds, out)
               && compareList(db, QStringLiteral("goods statistics, a month over every store"),
                              GoodsStatistics::statement(month, {}, false), rounds, out);
        // the store with the most balance rows
        QSqlQuery q(db);
        int store = 0;
        if (good && q.exec(QStringLiteral("select StoreID from StoreGoodsShu group by StoreID order by count(*) desc limit 1"))
            && q.next())
            store = q.value(0).toInt();
        if (good && store > 0) {
            StockCounts::create(db, dm.LoginUserID, store, today);
            const int pdid = StockCounts::find(db, store, today).pdid;
            good = pdid > 0
                   && compareList(db, QStringLiteral("count lines of a store"),
                                  StockCounts::linesStatement(pdid, FilterBuilder(), false), rounds, out);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_counts"));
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
// The voucher list: its default query (today's issues, every state) and a
// year's issues, as an unrestricted operator sees them.
bool benchVoucherList(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_vouchers"), database);
        const QDate today = QDate::currentDate();
        auto listOf = [](const QDate& from, const QDate& to) {
            FilterBuilder f;
            f.departScope(QStringLiteral("a")).dateRange(QStringLiteral("a.FabuDate"), from, to);
            f.choice(1, Vouchers::stateFragments());
            return Vouchers::listStatement(f);
        };
        good = compareList(db, QStringLiteral("voucher list, defaults"), listOf(today, today), rounds, out)
               && compareList(db, QStringLiteral("voucher list, a year of issues"), listOf(today.addYears(-1), today),
                              rounds, out);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_vouchers"));
    return good;
}

// The stock movement query: today's documents, a month's, and one goods
// item over the three years, as an unrestricted operator sees them.
bool benchMovementQuery(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.GoodsScope = QStringLiteral("MuluID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    bool good = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_movements"), database);
        const QDate today = QDate::currentDate();
        QSqlQuery pick(db);
        QString goods;
        if (pick.exec(QStringLiteral("select SelfCode from GoodsInfoList order by GoodsCode offset 500 limit 1"))
            && pick.next())
            goods = pick.value(0).toString();
        const auto range = [](const QDate& from, const QDate& to) {
            return [from, to](FilterBuilder& f) { f.dateRange(QStringLiteral("a.InOutDate"), from, to); };
        };
        good = compareList(db, QStringLiteral("movement query, today"), StockMovements::statement(range(today, today)),
                           rounds, out)
               && compareList(db, QStringLiteral("movement query, a month"),
                              StockMovements::statement(range(today.addMonths(-1), today)), rounds, out)
               && compareList(db, QStringLiteral("movement query, one goods over three years"),
                              StockMovements::statement([&](FilterBuilder& f) {
                                  range(today.addYears(-3), today)(f);
                                  f.contains(QStringLiteral("c.SelfCode"), goods);
                              }),
                              rounds, out);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_movements"));
    return good;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_lists <socket-folder> [log-rows] [rounds] [stock-database]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run);\n"
                               "  the generated company of bench_gen (default velmora_stock)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int logRows = args.size() > 2 ? args[2].toInt() : 100000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 5;
    const QString stockDatabase = args.size() > 4 ? args[4] : QStringLiteral("velmora_stock");

    int status = 0;
    for (const OpenListCase& c : openListCases())
        if (openDocumentList(args[1], stockDatabase, rounds, c, out) != 0)
            status = 1;
    if (!benchPendingList(stockDatabase, rounds, out))
        status = 1;
    out.flush();
    if (!Bench::createDatabase(BenchDatabase))
        return 1;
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
    if (StockDatabaseExists(args[1], stockDatabase)
        && (!benchCountAndStatistics(stockDatabase, rounds, out) || !benchStockQueries(stockDatabase, rounds, out)
            || !benchMovementQuery(stockDatabase, rounds, out) || !benchVoucherList(stockDatabase, rounds, out)))
        status = 1;
    return status;
}
