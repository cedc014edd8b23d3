// The road of one other issue, one sales document and one purchase
// receipt: a five-line
// document saved, printed and approved, three transactions as the user's
// three steps, by 1 and 8 connections on the same server.
//
// The sales road: the sales steps (sales/SalesSteps.h) with cost and
// commission in the lines' insert, the '销售货款' posting and the shipped
// quantities of its sales order at print; its bare twin writes the same with
// the commission as a literal.  The receipt road: the purchase steps
// (purchasing/PurchaseSteps.h), in-side lines without cost or stock test,
// the '采购入库货款' posting and the received quantities of its plan at
// print.
//
// Ours: the stock document service's save, print (marks and the partner
// ledger posting, no render) and approve.  Bare: bench/BareRoad.h, the same
// effect as plainly as it can be done well: the same locks in the same
// order, the lines in one statement, the number taken last in the save,
// every statement prepared once.  Each road's gain of 8 connections over 1
// is set against the bare twin's, measured in the same run.
// Apart: the render of the printed document (its template read, laid out
// and written as a PDF file), our own work with no bare twin, per document.
// With the statements each road sends.
#include "bench/BareRoad.h"
#include "bench/BenchSupport.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "platform/report/ReportOutput.h"
#include "platform/system/SettingsFolder.h"
#include "purchasing/PurchaseSteps.h"
#include "sales/SalesSteps.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench_road");

// The company the roads run in: its goods and stores, and the company it is
// copied from (none: made empty).  Every kind gets the same opening stock of
// its goods in its stores, one approved document a store, the order and the
// plan of the roads over every goods, and the partner's commission rates.
struct Company
{
    QString name;
    int goods;
    int stores;
    QString copyOf;
};

const QList<Company> Companies{
    // just after its opening stock: 8 documents of 2000 lines
    {QStringLiteral("small"), 2000, 8, {}},
    // a new company of 40 goods and a few documents
    {QStringLiteral("forty"), 40, 8, {}},
    // a copy of bench_gen's company, its first 2000 goods given the same opening stock
    {QStringLiteral("generated"), 2000, 8, QStringLiteral("velmora_stock")}};

const Company* company = &Companies.first();

bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

// The company's stores, goods, partner and storekeeper (when it is made
// empty), then the roads' opening stock, order, plan and commission rates.
bool prepareCompany(QSqlDatabase& db)
{
    const int goods = company->goods, stores = company->stores;
    const bool empty = company->copyOf.isEmpty();
    return (!empty
            || (exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) "
                                        "select s, '库' || s, 0 from generate_series(1, %1) s").arg(stores))
                && exec(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) "
                                           "select g, 'G' || g, '雕像' || g, '件' from generate_series(1, %1) g")
                                .arg(goods))
                && exec(db, QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                           "values (1, 'C1', '城市园林', 1)"))))
           // the roads' numbers after every number the copied company has taken
           && (empty || exec(db, QStringLiteral("update SetXuhaoNo set CurrNo = 50000000 where XuNo in (2, 7, 10)")))
           && exec(db, QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P01', '王库管', 8) "
                                      "on conflict do nothing"))
           && exec(db, QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                      "select 0, 0, s, 'ROADQC' || s from generate_series(1, %1) s").arg(stores))
           && exec(db, QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) select a.InOutRecnum, g, '成品', 1000000, 10 from StoreGoodsInOut a, "
                                      "generate_series(1, %1) g where a.InOutNo like 'ROADQC%'").arg(goods))
           && exec(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, PrintDate = localtimestamp, "
                                      "CheckDate = localtimestamp where InOutNo like 'ROADQC%'"))
           // the sales road's order of every goods and the partner's commission rate of 5 %
           && exec(db, QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags) "
                                      "values ('XDROAD', 1, 1, 1, 7)"))
           && exec(db, QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                      "select o.OrderRecnum, g, 1000000, 1280 from OrderInOut o, "
                                      "generate_series(1, %1) g where o.InOutNo = 'XDROAD'").arg(goods))
           // the receipt road's purchase plan of every goods
           && exec(db, QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags) "
                                      "values ('CGROAD', 0, 1, 1, 7)"))
           && exec(db, QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                      "select o.OrderRecnum, g, 1000000, 1280 from OrderInOut o, "
                                      "generate_series(1, %1) g where o.InOutNo = 'CGROAD'").arg(goods))
           && exec(db, QStringLiteral("delete from SellTypeSet where SetClassID = 2 and ClientID = 1 "
                                      "and GoodsCode <= %1").arg(goods))
           && exec(db, QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue) "
                                      "select 2, 1, g, 5 from generate_series(1, %1) g").arg(goods))
           && exec(db, QStringLiteral("analyze YansecimaKf, GoodsInfoList, StoreGoodsInOut, StoreGoodsInOutDetail, "
                                      "StoreGoodsShu, OrderInOut, OrderInOutDetail, SellTypeSet"));
}

// Five lines of goods picked at random in a random store, so that the
// connections seldom wait on one another's balance rows.
StockDocument roadDocument()
{
    StockDocument doc;
    QRandomGenerator* random = QRandomGenerator::global();
    doc.storeId = 1 + random->bounded(company->stores);
    doc.clientId = 1;
    doc.sellMan = QStringLiteral("P01");
    doc.note = QStringLiteral("路线");
    const int first = 1 + random->bounded(company->goods - 5);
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

// The sales road ships at print and opens no receipt.
SalesStepSettings salesSettings()
{
    SalesStepSettings s;
    s.document = roadSettings();
    s.fulfilOnApproval = 0;
    s.voucherAfter = 0;
    return s;
}

// The receipt road receives against its plan at print and opens no payment.
PurchaseStepSettings purchaseSettings()
{
    PurchaseStepSettings s;
    s.document = roadSettings();
    s.fulfilOnApproval = 0;
    s.voucherAfter = 0;
    return s;
}

// A road: its document, our three steps and the bare twin's, and its goals:
// the rate ratio at 1 and 8 connections, and whether our gain of 8
// connections over 1 must reach the bare twin's.
struct RoadKind
{
    QString title;
    int series;
    BareRoad::Road bare;
    std::function<StockDocument()> document;
    std::function<StepOutcome(QSqlDatabase& db, const StockDocument& doc)> save;
    std::function<StepOutcome(QSqlDatabase& db, int key)> print, approve;
    double rateGoal = 0.5;
    bool gainGoal = false;
};

const RoadKind& otherIssueRoad()
{
    static const RoadKind road{
        QStringLiteral("other issues"), 10, {}, roadDocument,
        [](QSqlDatabase& db, const StockDocument& doc) {
            return StockDocumentService(db, sdOtherIssue, roadSettings()).save(doc);
        },
        [](QSqlDatabase& db, int key) { return StockDocumentService(db, sdOtherIssue, roadSettings()).print(key, {}); },
        [](QSqlDatabase& db, int key) { return StockDocumentService(db, sdOtherIssue, roadSettings()).approve(key); }};
    return road;
}

// A sales document of the order XDROAD: the commission the partner's rate
// gives (5 % of 1280) travels with the lines for the bare twin.
StockDocument salesDocument()
{
    StockDocument doc = roadDocument();
    doc.extra.insert(QStringLiteral("OldInOutNo"), QStringLiteral("XDROAD"));
    doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
    for (DocumentLine& l : doc.lines)
        l.extra.insert(QStringLiteral("TcMoney"), QStringLiteral("64"));
    return doc;
}

const RoadKind& salesRoad()
{
    static const RoadKind road{
        QStringLiteral("sales documents"), 7, {sdSalesIssue, QStringLiteral("销售货款"), true}, salesDocument,
        [](QSqlDatabase& db, const StockDocument& doc) { return SalesSteps(db, salesSettings()).save(doc); },
        [](QSqlDatabase& db, int key) { return SalesSteps(db, salesSettings()).print(key, {}); },
        [](QSqlDatabase& db, int key) { return SalesSteps(db, salesSettings()).approve(key); },
        0.8, true};
    return road;
}

// A purchase receipt of the plan CGROAD.
StockDocument receiptDocument()
{
    StockDocument doc = roadDocument();
    doc.extra.insert(QStringLiteral("OldInOutNo"), QStringLiteral("CGROAD"));
    return doc;
}

const RoadKind& receiptRoad()
{
    static const RoadKind road{
        QStringLiteral("purchase receipts"), 2, {sdPurchaseReceipt, QStringLiteral("采购入库货款"), false, true},
        receiptDocument,
        [](QSqlDatabase& db, const StockDocument& doc) { return PurchaseSteps(db, purchaseSettings()).save(doc); },
        [](QSqlDatabase& db, int key) { return PurchaseSteps(db, purchaseSettings()).print(key, {}); },
        [](QSqlDatabase& db, int key) { return PurchaseSteps(db, purchaseSettings()).approve(key); }};
    return road;
}

// The road being measured.
const RoadKind* road = &otherIssueRoad();

// Our road: the service's three steps.
bool ours(QSqlDatabase& db)
{
    const StepOutcome saved = road->save(db, road->document());
    return BareRoad::done(saved) && BareRoad::done(road->print(db, saved.key))
           && BareRoad::done(road->approve(db, saved.key));
}

bool bare(QSqlDatabase& db)
{
    const QString op = roadSettings().operatorId;
    int key = 0;
    return BareRoad::save(db, road->document(), op, road->series, &key, road->bare) == BareRoad::Outcome::Done
           && BareRoad::print(db, key, op, road->bare) == BareRoad::Outcome::Done
           && BareRoad::approve(db, key, op, road->bare) == BareRoad::Outcome::Done;
}

// The statements of each step of our road and of the bare one, averaged
// over `units` documents after a first one.
struct StepCounts
{
    double ours[3] = {-1, -1, -1};
    double bare[3] = {-1, -1, -1};
};

StepCounts countSteps(int units)
{
    StepCounts counts;
    const QString name = QStringLiteral("bench_road_steps");
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        const QString op = roadSettings().operatorId;
        using Step = std::function<bool(int* key)>;
        const QList<Step> ourSteps{
            [&](int* key) {
                const StepOutcome saved = road->save(db, road->document());
                *key = saved.key;
                return saved.done();
            },
            [&](int* key) { return road->print(db, *key).done(); },
            [&](int* key) { return road->approve(db, *key).done(); }};
        const QList<Step> bareSteps{
            [&](int* key) {
                return BareRoad::save(db, road->document(), op, road->series, key, road->bare)
                       == BareRoad::Outcome::Done;
            },
            [&](int* key) { return BareRoad::print(db, *key, op, road->bare) == BareRoad::Outcome::Done; },
            [&](int* key) { return BareRoad::approve(db, *key, op, road->bare) == BareRoad::Outcome::Done; }};
        const auto count = [&](const QList<Step>& steps, double* perStep) {
            for (int warm = 0, key = 0; warm < 3; ++warm)
                if (!steps[warm](&key))
                    return;
            Bench::StatementCounter counter(db);
            long long sums[3] = {0, 0, 0};
            for (int u = 0; u < units && counter.isValid(); ++u) {
                int key = 0;
                for (int s = 0; s < 3; ++s) {
                    const long long before = counter.count();
                    if (!steps[s](&key))
                        return;
                    sums[s] += counter.count() - before;
                }
            }
            for (int s = 0; s < 3 && counter.isValid(); ++s)
                perStep[s] = double(sums[s]) / units;
        };
        if (db.isOpen()) {
            count(ourSteps, counts.ours);
            count(bareSteps, counts.bare);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return counts;
}

// Seconds per document to render printed documents with their template
// and write them as PDF files; -1 on failure.
double renderSeconds(int documents)
{
    const QString name = QStringLiteral("bench_road_render");
    double seconds = -1;
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        StockDocumentService issues(db, sdOtherIssue, roadSettings());
        QList<int> keys;
        for (int i = 0; i < documents && db.isOpen(); ++i) {
            const StepOutcome saved = issues.save(roadDocument());
            if (!saved.done() || !issues.print(saved.key, {}).done())
                break;
            keys << saved.key;
        }
        if (keys.size() == documents) {
            QElapsedTimer timer;
            timer.start();
            bool ok = true;
            for (int key : keys) {
                try {
                    ok = ok && PrintDocument(RenderStockDocument(db, key, QStringLiteral("其他出库单")));
                } catch (const ReportError& e) {
                    QTextStream(stderr) << e.what() << "\n";
                    ok = false;
                }
            }
            if (ok)
                seconds = timer.nsecsElapsed() / 1e9 / documents;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterSalesKinds();
    RegisterPurchasingKinds();
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_road"), QStringLiteral("<socket-folder> [documents-per-run] [rounds] [company]"),
        QStringLiteral("Five-line other issues, then sales documents, then purchase receipts, saved, printed and\n"
                       "approved (three transactions) per second by 1 and 8 connections: the stock document service\n"
                       "(the sales steps, with commission and shipped quantities; the purchase steps, with the\n"
                       "plan's received quantities) against its bare twin (bench/BareRoad.h:\n"
                       "the same effect, locks and lock order, the number taken last, prepared statements,\n"
                       "the lines in one statement); what 8 connections gain over 1; the statements of each step; the render of a printed document to a PDF file apart\n"
                       "(no bare twin).  Defaults: 400 documents per run, median of 4 runs.\n"
                       "--only=<text>: the roads whose title holds the text (\"sales\", \"purchase\", \"other\"; \"render\"\n"
                       "for the render alone).\n"
                       "company: small (default; 8 stores x 2000 goods just after their opening stock), forty (8\n"
                       "stores x 40 goods, a few documents) or generated (a copy of bench_gen's velmora_stock, its\n"
                       "first 2000 goods given the same opening stock in 8 stores)."),
        {QStringLiteral("SQL road per second, 1 and 8 connections: rate ratio ours/bare >= 0.5 (sales documents >= 0.8)"),
         QStringLiteral("sales documents: gain of 8 connections over 1, ours/bare >= 0.9"),
         QStringLiteral("statements per document (save, print, approve): ours <= 30")},
        true, true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 400);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 3));
    const QString companyName = options->text(3, Companies.first().name);
    company = nullptr;
    for (const Company& c : Companies)
        if (c.name == companyName)
            company = &c;
    if (!company) {
        QTextStream(stderr) << "bench_road: no company named " << companyName << "\n";
        return 2;
    }
    // the PDF files of the prints go to a folder of their own
    QTemporaryDir settings;
    SettingsFolder::setPath(settings.path());
    ReportOutput::setDefaultPdfFolder(settings.filePath(QStringLiteral("Print")));

    if (!Bench::createDatabase(BenchDatabase, company->copyOf))
        return 1;
    out << "company: " << company->name << " (" << company->stores << " stores x " << company->goods
        << " goods given opening stock" << (company->copyOf.isEmpty() ? QString() : ", a copy of " + company->copyOf)
        << ")\n";
    bool prepared = false;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_road_setup"), BenchDatabase);
        prepared = prepareCompany(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_road_setup"));
    // the process logged in as the program is: the services read the
    // operator's scopes (whether a save may link its order or plan)
    TDM_data dm;
    if (!prepared || !Bench::logIn(dm, options->socketFolder(), BenchDatabase)) {
        out << (prepared ? "no login on " : "the company could not be made on ") << BenchDatabase << "\n";
        Bench::dropDatabase(BenchDatabase);
        return 1;
    }

    Bench::forEachDurability(*options, out, [&] {
        for (const RoadKind* kind : {&otherIssueRoad(), &salesRoad(), &receiptRoad()}) {
            if (!options->runs(kind->title))
                continue;
            road = kind;
            out << "five-line " << road->title << ", " << total << " per run, median of " << Bench::evenRounds(rounds) << " runs\n";
            Bench::printHead(out);
            const StepCounts steps = countSteps(20);
            const char* stepNames[3] = {"save", "print", "approve"};
            double oursTotal = 0, bareTotal = 0;
            for (int s = 0; s < 3; ++s) {
                Bench::print(out, {QStringLiteral("statements to %1").arg(QLatin1String(stepNames[s])),
                                   Bench::Unit::Statements, steps.ours[s], steps.bare[s], Bench::Goal::none()});
                oursTotal = oursTotal < 0 || steps.ours[s] < 0 ? -1 : oursTotal + steps.ours[s];
                bareTotal = bareTotal < 0 || steps.bare[s] < 0 ? -1 : bareTotal + steps.bare[s];
            }
            Bench::print(out, {QStringLiteral("statements per document"), Bench::Unit::Statements, oursTotal,
                               bareTotal, Bench::Goal::oursAtMost(30)});
            Bench::Rates rates[2];
            const int threads[2] = {1, 8};
            for (int i = 0; i < 2; ++i) {
                rates[i] = Bench::medianRates(BenchDatabase, threads[i], total, ours, bare, rounds,
                                            Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
                Bench::print(out, {QStringLiteral("SQL road, documents per second, %1 connection(s)").arg(threads[i]),
                                   Bench::Unit::PerSecond, rates[i].ours, rates[i].bare,
                                   Bench::Goal::ratioAtLeast(road->rateGoal), rates[i].spread});
            }
            // what 8 connections gain over 1, each side against itself
            const auto gain = [](double one, double eight) { return one > 0 && eight > 0 ? eight / one : -1; };
            Bench::print(out, {QStringLiteral("SQL road, gain of 8 connections over 1"), Bench::Unit::Gain,
                               gain(rates[0].ours, rates[1].ours), gain(rates[0].bare, rates[1].bare),
                               road->gainGoal ? Bench::Goal::ratioAtLeast(0.9) : Bench::Goal::none()});
        }
        road = &otherIssueRoad();
        if (options->runs(QStringLiteral("render")))
            Bench::print(out, {QStringLiteral("render and PDF file per printed document"), Bench::Unit::Milliseconds,
                               renderSeconds(50), -1, Bench::Goal::none()});
    });
    out << "PDF files written: " << QDir(settings.filePath(QStringLiteral("Print"))).entryList(QDir::Files).size()
        << "\n";
    Bench::dropDatabase(BenchDatabase);
    return 0;
}
