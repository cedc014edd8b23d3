// The road of one other issue: a five-line document saved, printed (rendered
// with its template and written as a PDF file) and approved through the
// stock document service, against the bare SQL of the same writes (number,
// header, lines, print mark, ledger row, approval mark) in one transaction,
// by 1 and 8 connections on the same server; prints the ratio ours/bare and
// the statements each road sends.
#include "bench/BenchSupport.h"
#include "core/StatementCache.h"
#include "platform/system/SettingsFolder.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"

#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench_road");
constexpr int Goods = 2000;
constexpr int Stores = 8;

bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

// Stores, goods, a partner, a storekeeper and a large approved stock of every
// goods in every store.
bool prepareCompany(QSqlDatabase& db)
{
    return exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) "
                                   "select s, '库' || s, 0 from generate_series(1, %1) s").arg(Stores))
           && exec(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) "
                                      "select g, 'G' || g, '雕像' || g, '件' from generate_series(1, %1) g").arg(Goods))
           && exec(db, QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                      "values (1, 'C1', '城市园林', 1)"))
           && exec(db, QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P01', '王库管', 8)"))
           && exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                      "select 0, 0, s, 'R' || s from generate_series(1, %1) s").arg(Stores))
           && exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) select a.InOutRecnum, g, '成品', 1000000, 10 from StoreGoodsInOut a, "
                                      "generate_series(1, %1) g").arg(Goods))
           && exec(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, PrintDate = localtimestamp, "
                                      "CheckDate = localtimestamp"))
           && exec(db, QStringLiteral("analyze YansecimaKf, GoodsInfoList, StoreGoodsInOut, StoreGoodsInOutDetail, StoreGoodsShu"));
}

// Five lines of goods picked at random in a random store, so that the
// connections seldom wait on one another's balance rows.
StockDocument roadDocument()
{
    StockDocument doc;
    QRandomGenerator* random = QRandomGenerator::global();
    doc.storeId = 1 + random->bounded(Stores);
    doc.clientId = 1;
    doc.sellMan = QStringLiteral("P01");
    doc.note = QStringLiteral("路线");
    const int first = 1 + random->bounded(Goods - 5);
    for (int i = 0; i < 5; ++i) {
        DocumentLine l;
        l.goodsCode = first + i;
        l.goodsState = QStringLiteral("成品");
        l.amount = Decimal4::fromUnits(Decimal4::Scale);
        l.salePrice = Decimal4::fromUnits(1280 * Decimal4::Scale);
        doc.lines << l;
    }
    return doc;
}

StockDocSettings roadSettings()
{
    StockDocSettings s;
    s.operatorId = QStringLiteral("ADMIN");
    s.approveSeparately = 1;  // printed, then approved apart
    s.postOnApproval = 0;     // posted at print
    return s;
}

bool ours(QSqlDatabase& db)
{
    StockDocumentService issues(db, sdOtherIssue, roadSettings());
    const StepOutcome saved = issues.save(roadDocument());
    if (!saved.done())
        return false;
    const StepOutcome printed = issues.print(saved.key, [](QSqlDatabase c, int key) {
        return RenderStockDocument(c, key, QStringLiteral("其他出库单"));
    });
    return printed.done() && issues.approve(saved.key).done();
}

// The same writes, nothing tested, nothing locked, nothing rendered.
bool bare(QSqlDatabase& db)
{
    const StockDocument doc = roadDocument();
    QSqlError error;
    QSqlQuery* n = RunCached(db, QStringLiteral("update SetXuhaoNo set CurrNo = CurrNo + 1 where XuNo = 10 "
                                                "returning Qianzui || lpad((CurrNo - 1)::text, 8, '0')"),
                             {}, &error);
    if (!n || !n->next())
        return false;
    const QString number = n->value(0).toString();
    QSqlQuery* h = RunCached(
        db,
        QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                       "SellMan, ZDMan, Note, YewuFlag, DJMoneys) values (:no, 1, 1, localtimestamp, :store, :client, "
                       ":sellMan, 'ADMIN', :note, 0, 6400) returning InOutRecnum"),
        {{QStringLiteral(":no"), number},
         {QStringLiteral(":store"), doc.storeId},
         {QStringLiteral(":client"), doc.clientId},
         {QStringLiteral(":sellMan"), doc.sellMan},
         {QStringLiteral(":note"), doc.note}},
        &error);
    if (!h || !h->next())
        return false;
    const int key = h->value(0).toInt();
    for (const DocumentLine& l : doc.lines)
        if (!RunCached(db,
                       QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice, CBPrice) values (:doc, :goods, :state, cast(:amount as numeric), "
                                      "cast(:price as numeric), 10)"),
                       {{QStringLiteral(":doc"), key},
                        {QStringLiteral(":goods"), l.goodsCode},
                        {QStringLiteral(":state"), l.goodsState},
                        {QStringLiteral(":amount"), l.amount.toSql()},
                        {QStringLiteral(":price"), l.salePrice.toSql()}},
                       &error))
            return false;
    return RunCached(db,
                     QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 2, PrintMan = 'ADMIN', "
                                    "PrintNum = 1, PrintDate = localtimestamp where InOutRecnum = :key"),
                     {{QStringLiteral(":key"), key}}, &error)
           && RunCached(db,
                        QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, YwMoney, InOutRecnum, "
                                       "InputDate, DataType, ZDMan) select InOutNo, ClientID, localtimestamp, DJMoneys, "
                                       "InOutRecnum, localtimestamp, '其他出库货款', 'ADMIN' from StoreGoodsInOut "
                                       "where InOutRecnum = :key"),
                        {{QStringLiteral(":key"), key}}, &error)
           && RunCached(db,
                        QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckMan = 'ADMIN', "
                                       "CheckDate = localtimestamp where InOutRecnum = :key"),
                        {{QStringLiteral(":key"), key}}, &error);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_road <socket-folder> [documents-per-run] [rounds]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int total = args.size() > 2 ? args[2].toInt() : 400;
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;
    // the PDF files of the prints go to a folder of their own
    QTemporaryDir settings;
    SettingsFolder::setPath(settings.path());

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    int status = 0;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_road_setup"), BenchDatabase);
        if (!prepareCompany(db))
            status = 1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_road_setup"));

    if (status == 0) {
        const double ourStatements = Bench::statementsPerUnit(BenchDatabase, 20, ours, Bench::Wrap::OwnTransaction);
        const double bareStatements = Bench::statementsPerUnit(BenchDatabase, 20, bare);
        out << QStringLiteral("statements per document: service %1 (save, print, approve), bare %2 (goal <= 30)\n")
                   .arg(ourStatements, 0, 'f', 1)
                   .arg(bareStatements, 0, 'f', 1);
        out << "five-line other issues saved, printed to PDF and approved per second, " << total
            << " per run, best of " << rounds << " runs\n";
        for (int threads : {1, 8}) {
            const Bench::Rates rates =
                Bench::bestRates(BenchDatabase, threads, total, ours, bare, rounds, Bench::Wrap::OwnTransaction);
            if (rates.ours <= 0 || rates.bare <= 0) {
                out << threads << " connection(s): failed\n";
                status = 1;
                continue;
            }
            out << QStringLiteral("%1 connection(s): service %2/s, bare SQL %3/s, ratio service/bare %4\n")
                       .arg(threads)
                       .arg(rates.ours, 0, 'f', 1)
                       .arg(rates.bare, 0, 'f', 1)
                       .arg(rates.ours / rates.bare, 0, 'f', 2);
        }
        out << "PDF files written: " << QDir(settings.filePath(QStringLiteral("Print"))).entryList(QDir::Files).size()
            << "\n";
    }
    Bench::dropDatabase(BenchDatabase);
    return status;
}
