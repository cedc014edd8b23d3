// The lists of list forms on the generated company (bench_gen), each read
// the way its form reads it against the bare reading of the same statements
// on the same server; the medians of runs alternating which side reads first.
//
// Ours: the form's own reading: a document form's list read again until its
// first document and its lines are shown; every other list read as its grid
// reads it (DataGrid).  Bare: the same statements through libpq, one round
// trip each (prepared once when ours are cached), the rows kept in libpq's
// result as a list keeps what it shows, every cell read
// (bench/ListReading.h).  Both sides read once before the clock runs.
//
// Lists, in this order:
// * other issue ("其他出库单"), other receipt ("其他入库单"), transfer
//   ("调拨单", lines paired out and in) and assembly ("组装拆分单", two line
//   grids): the open-document list read again on the shown form until the
//   first document and its lines are shown;
// * other-issue, other-receipt, transfer, sales-order, purchase-plan,
//   sales-document and purchase-document pending lists (every other issue of
//   an even key a sales document, every other receipt of an even key a
//   purchase receipt for the run): with the panel's defaults and with a
//   month of print dates; the lists of money outstanding, the purchase and
//   the outsourcing payment queries;
// * operation log viewer: 10^5 log rows of the listed category by 20
//   operators over three years (a database of its own);
// * goods statistics of a month per store and over every store, the
//   lines of a store's count (made for today when the store has none), the
//   making of a count of that store and its 查询;
// * stock queries: stock by store without a filter (10^4 goods x 20
//   stores), the distribution, a month's in/out summary and the stock alarm
//   (levels given to every fifth goods item for the run);
// * the movement query of today, of a month and of one goods item over
//   three years;
// * the voucher list: its defaults and a year of issues;
// * the customer list's "查询" until its rows are in the grid: its defaults
//   and the birthdays of the next seven days over every customer;
// * the SMS queue list (10^6 messages): its defaults and a month's pending
//   customer messages;
// * the sales settings: the tree of partner types and store partners, and
//   the quotation list of one partner;
// * the blacklist and the complaint list as they open, and a month of
//   complaints;
// * the sales order query's and the purchase plan query's "查询": its
//   defaults (today's lines) and a month of lines;
// * the production order query's "查询" (the pages follow after it): its
//   defaults (today's orders) and a month of orders;
// * the sales query's "查询": its defaults (today's sales lines), a month's
//   and one customer code's over every date; the purchase query's: its
//   defaults, a month's and one supplier's over every date;
// * the daily sales report of a month in each report type and the daily
//   purchase report of a month;
// * the sales target analysis over 200 targets of a quarter each and the
//   commission statistics of a quarter in each report type;
// * the follow-up and customer statistics of a month and of a year;
// * the work plan list's "查询" (10^5 plans): its defaults (today's plans)
//   and a month of them.
// * the training, exam, official document and meeting lists' "查询" (10^4
//   records each): a year of their own dates.
// * the delivery approval list's "查询": its defaults (today's documents)
//   and a month of documents; the installation dispatch list's the same.
// * the receivable and payable settlement lists of a month.
// * the journal lists (3 x 10^5 journal rows): the detail list of today and
//   of a month, the sales receipts of a month, the account balances over
//   three years and the statistics by 年月 of a year.
// * the delivery dispatch list's "查询" (defaults, a month), and the
//   overdue deliveries as their reminder opens.
// * the department and partner statistics of a month and of a year.
// * the service order query's "查询": its defaults, three years, and three
//   years for a technician restricted to his own orders; the four service
//   reminders as they open; the material request query of a month.
// * the business and profit summaries by day and month of a month and of a
//   year, and the daily overview of one day.
// * the service daily report of a month by each type (笔数 and 毛利) and the
//   monthly report of a year; the service commission, margin and ranking
//   reports of a month.
// * the delivery query's "查询" over a month of jobs and the delivery
//   statistics by car over a year.
// * the installation cancellation and batch dispatch lists' "查询"
//   (defaults, a month) and the installation appointments as they open.

#include "assets/UntFixedSum.h"
#include "assets/AssetRegister.h"
#include "assets/UntFixedListSelect.h"
#include "assets/UntFixedClear.h"
#include "assets/UntFixedRecords.h"
#include "accounts/Settlement.h"
#include "accounts/Invoices.h"
#include "accounts/PartnerStatistics.h"
#include "accounts/UntIntroducerList.h"
#include "bench/ListReading.h"
#include "accounts/JournalReports.h"
#include "service/ServicePeriodReports.h"
#include "service/ServiceSmsKinds.h"
#include "service/ServiceSummaryReports.h"
#include "bench/StockData.h"
#include "core/CatalogTree.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "masterdata/PaymentQuery.h"
#include "delivery/DeliveryQuery.h"
#include "delivery/DeliveryStatistics.h"
#include "delivery/UntCarDeliveryCheck.h"
#include "service/UntFixPaigong.h"
#include "service/UntFixDataYuyue.h"
#include "service/UntFixDataQuxiao.h"
#include "service/ServiceMoneyLists.h"
#include "service/ServiceReminderLists.h"
#include "service/UntFixRepInfoChaXun.h"
#include "service/UntFixRepWaitPJSum.h"
#include "delivery/UntDeliveryReminders.h"
#include "delivery/UntDeliverySong.h"
#include "delivery/VehicleAnalysis.h"
#include "delivery/VehicleRecordList.h"
#include "delivery/VehicleStatistics.h"
#include "service/UntFixDataFenpai.h"
#include "core/DocumentLines.h"
#include "core/LoginService.h"
#include "db/TestCluster.h"
#include "shell/SysLogService.h"
#include "customers/UntCustomList.h"
#include "customers/CustomerSmsKinds.h"
#include "customers/SmsQueue.h"
#include "customers/BlacklistService.h"
#include "customers/ComplaintService.h"
#include "customers/VoucherService.h"
#include "customers/FollowUpService.h"
#include "sales/UntSellResult.h"
#include "masterdata/CatalogSpecs.h"
#include "masterdata/PersonListService.h"
#include "production/ApprovedOrderPages.h"
#include "production/UntMadePlane.h"
#include "production/UntMadeEntrustCx.h"
#include "production/UntMadeEntrustYukuan.h"
#include "production/UntMadeInoutChaXun.h"
#include "production/CheckRecordForms.h"
#include "production/UntMadeBaoPrice.h"
#include "production/UntMadeDesignInfo.h"
#include "production/GroupedOrderReports.h"
#include "production/UntMadeWorkpiece.h"
#include "production/UntGongziIn.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/CommissionPay.h"
#include "personnel/UntPersonjiangcun.h"
#include "personnel/Recruitment.h"
#include "personnel/UntWorkOffice.h"
#include "personnel/UntWorkZhaoP.h"
#include "personnel/UntWorkPanl.h"
#include "personnel/UntWorkKaohe.h"
#include "accounts/UntOtherMoney.h"
#include "accounts/UntFyYuE.h"
#include "widgets/RegisterList.h"
#include "production/UntMadeTaskCx.h"
#include "production/UntMadeEntrustDan.h"
#include "production/UntMadeTaskDan.h"
#include "production/UntMadeFenxi.h"
#include "production/UntMadeOrderList.h"
#include "sales/SalesKinds.h"
#include "sales/SellSettings.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntSellYukuan.h"
#include "sales/UntSellChaXun.h"
#include "sales/UntSellFenxi.h"
#include "sales/UntSellRenwuFenxi.h"
#include "sales/UntSellmanSumList.h"
#include "purchasing/UntCaogouFenxi.h"
#include "purchasing/UntCaigouOrderList.h"
#include "sales/UntSellOrderList.h"
#include "purchasing/UntCaigouChaXun.h"
#include "widgets/ProcedureReport.h"
#include "widgets/ScopedCombo.h"
#include "purchasing/UntCaigouFkChaXun.h"
#include "purchasing/UntCaigouNoCheck.h"
#include "purchasing/UntCaigouYukuan.h"
#include "purchasing/UntOrderInOutChaXun.h"
#include "sales/UntSellOrderChaXun.h"
#include "widgets/OrderPendingList.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/TransferLines.h"
#include "warehouse/UntDiaoboStoreInfo.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntOutStoreInfo.h"
#include "warehouse/UntZucaiStoreInfo.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockMovements.h"
#include "warehouse/StockQueries.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <limits>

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

// A connection of its own for the rows a benchmark makes for its run and
// takes away after it.  Neither side makes them: the server process that
// inserted rows reads them faster than any other (a list of 19 rows over
// 28000 new ones: 5 ms on the inserting connection, 14 ms on another, with
// the same plan), which flattered ours when the form's connection made them.
struct Apart
{
    QString name;
    QSqlDatabase db;

    explicit Apart(const QString& database, const QString& connection = QStringLiteral("bench_apart"))
        : name(connection), db(Bench::connect(connection, database))
    {
    }
    ~Apart()
    {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;
};

// A document form whose open list can be read again as its showing reads
// it (readList: the list, then its first document's header and lines).
template <class Form>
class ListReader : public Form
{
public:
    using Form::readList;
};

// How one document form is measured: the form made (its combos filled) on
// the list of its kind, its list read again, and what the reading sends
// after the list, for the bare side: for a two-row form the in row found by
// number and kind, then the lines of the first document ($1: the key) and,
// with inLines, those of its in row.
struct OpenListCase
{
    QString name;
    std::function<TFrmDocumentEntry*()> makeForm;
    std::function<void(TFrmDocumentEntry&)> readList;
    QString bareLinesSql;
    int twoRowKind = 0;  // > 0: the kind of a two-row form
    bool inLines = false;
    // For a form that shows more of its first document than its lines: the
    // bare reading of all it shows (the list read, its rows the bare's
    // result), in place of the lines alone; the lines read and the
    // statements sent after the list, or -1 lines on failure.
    std::function<std::pair<int, int>(Bench::BareConnection&)> bareShow;
};

// The bare reading of a form's open list: the statements the form sends, as
// it sends them (the list in one round trip, the cached ones prepared once),
// every row kept and every cell read.  The documents and the lines read
// (-1 on failure); the result before is freed on the way, as the form frees
// its list before.
std::pair<int, int> bareOpenList(Bench::BareConnection& bare, const OpenListCase& c, const SqlCondition& list,
                                 int* statements = nullptr)
{
    const int rows = bare.run(list.sql, list.values);
    if (rows <= 0)
        return {rows, 0};
    if (c.bareShow) {
        const auto [lines, sent] = c.bareShow(bare);
        if (statements)
            *statements = 1 + sent;
        return {rows, lines};
    }
    const QString key = bare.value(0, bare.field(QStringLiteral("InOutRecnum")));
    QString inKey;
    if (c.twoRowKind > 0) {
        const QString number = bare.value(0, bare.field(QStringLiteral("InOutNo"))).trimmed();
        if (bare.runPrepared(QStringLiteral("inrow"), {number, c.twoRowKind}) < 0)
            return {-1, -1};
        inKey = bare.value(0, 0);
    }
    int lines = bare.runPrepared(QStringLiteral("lines"), {key});
    if (lines >= 0 && c.inLines && !inKey.isEmpty()) {
        const int more = bare.runPrepared(QStringLiteral("lines"), {inKey});
        lines = more < 0 ? -1 : lines + more;
    }
    return {rows, lines};
}

// A document form's open list on the generated company: the form shown
// (its list read once) before the clock runs, then its list read again
// (documents, the first one's header and lines shown) against the bare
// reading of the same statements, both after a first untimed reading; the
// medians of rounds alternating which side reads first.
void openDocumentList(const QString& socketFolder, const QString& stockDatabase, int rounds, const OpenListCase& c,
                      QTextStream& out, const QList<std::pair<QString, QString>>& alsoPrepared = {})
{
    const QString name = c.name + QStringLiteral(" open list");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, stockDatabase)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + stockDatabase);
        return;
    }
    Bench::BareConnection bare(stockDatabase);
    std::unique_ptr<TFrmDocumentEntry> form(c.makeForm());
    form->show();
    const SqlCondition list = form->listStatement();
    const bool prepared =
        std::all_of(alsoPrepared.cbegin(), alsoPrepared.cend(),
                    [&bare](const auto& p) { return bare.prepare(p.first, p.second); })
        && bare.prepare(QStringLiteral("lines"), c.bareLinesSql)
        && (c.twoRowKind == 0
            || bare.prepare(QStringLiteral("inrow"), InRowSql()
                                                         .replace(QStringLiteral(":no"), QStringLiteral("$1"))
                                                         .replace(QStringLiteral(":type"), QStringLiteral("$2"))));
    const auto shownLines = [&] {
        int n = 0;
        for (int g = 0; g < form->lineGridCount(); ++g)
            n += form->lines(g).count();
        return n;
    };
    int bareStatements = 2 + (c.twoRowKind > 0 ? 1 : 0) + (c.inLines ? 1 : 0);
    std::pair<int, int> bareRead =
        prepared ? bareOpenList(bare, c, list, &bareStatements) : std::pair<int, int>{-1, -1};
    const Bench::Times best = Bench::medianTimes(
        rounds, [&] { return Bench::secondsOf([&] { c.readList(*form); return true; }); },
        [&] {
            return Bench::secondsOf([&] {
                bareRead = bareOpenList(bare, c, list);
                return bareRead.first >= 0 && bareRead.second >= 0;
            });
        });
    // the round trips of one reading, counted apart
    const auto statements = [](const QSqlDatabase& db, const std::function<void()>& reading) {
        Bench::StatementCounter counter(db);
        reading();
        return counter.count();
    };
    const long long oursStatements = statements(DM_data->db(), [&] { c.readList(*form); });
    const int oursRows = form->listCount();
    const int oursLines = shownLines();
    bare.clear();
    form.reset();
    if (oursRows != bareRead.first || oursLines != bareRead.second) {
        QTextStream(stderr) << name << ": " << oursRows << " documents and " << oursLines << " lines shown, "
                            << bareRead.first << " and " << bareRead.second << " read bare\n";
        Bench::printFailed(out, name);
        return;
    }
    Bench::print(out, {QStringLiteral("%1 (%2 documents, %3 lines; %4 statements, bare %5)")
                           .arg(name)
                           .arg(oursRows)
                           .arg(oursLines)
                           .arg(oursStatements)
                           .arg(bareStatements),
                       Bench::Unit::Seconds, best.ours, best.bare, Bench::Goal::ratioAtMost(1.2), best.spread});
}

// The open list of a form: the list form starts no new document (job
// lookup), so it shows the list's first document.
template <class Form>
OpenListCase openListOf(const QString& name, const QString& bareLinesSql, int twoRowKind = 0, bool inLines = false)
{
    return {name,
            [] {
                auto* f = new ListReader<Form>;
                f->setJobLookup(1);
                return f;
            },
            [](TFrmDocumentEntry& f) { static_cast<ListReader<Form>&>(f).readList(); },
            bareLinesSql,
            twoRowKind,
            inLines,
            {}};
}

// The document forms measured, in order.
QList<OpenListCase> openListCases()
{
    const QString oneRowLines = QString(TFrmDocumentEntry::LinesSql).replace(QStringLiteral(":key"), QStringLiteral("$1"));
    return {
        openListOf<TFrmOutStoreInfo>(QStringLiteral("other issue"), oneRowLines),
        openListOf<TFrmInStoreInfo>(QStringLiteral("other receipt"), oneRowLines),
        openListOf<TFrmDiaoboStoreInfo>(QStringLiteral("transfer"),
                                        PairedLinesSql(true).replace(QLatin1Char('?'), QStringLiteral("$1")),
                                        int(sdTransfer)),
        openListOf<TFrmZuCaiStoreInfo>(QStringLiteral("assembly"), oneRowLines, int(sdAssembly), true),
    };
}
// The connection of one section: ours, and the bare side on the same one
// (one server process reads both sides, BareConnection).
struct Section
{
    QSqlDatabase db;
    Bench::BareConnection bare;
    int rounds;
    QTextStream& out;

    Section(const QString& connection, const QString& database, int r, QTextStream& o)
        : db(Bench::connect(connection, database)), bare(db), rounds(r), out(o)
    {
    }
    void compare(const QString& name, const SqlCondition& list)
    {
        Bench::print(out, Bench::compareList(db, name, list, rounds));
    }
};

// The pending lists as an unrestricted operator sees them.
void benchPendingList(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.PartnerScopeNonSupplier = QStringLiteral("ClientID <> 0");
    dm.PartnerScopeSupplier = QStringLiteral("ClientID <> 0");
    dm.PartnerScopeStore = QStringLiteral("ClientID <> 0");
    dm.GoodsScope = QStringLiteral("GoodsCode <> 0");
    {
        Section section(QStringLiteral("bench_pending"), database, rounds, out);
        const auto measure = [&section](const QString& name, const PendingListQuery& query) {
            const SqlCondition defaults = query.statement([](FilterBuilder& f) {
                f.choice(1, ApprovalStateFragments()).choice(2, PrintStateFragments());
            });
            const QDate today = QDate::currentDate();
            const SqlCondition month = query.statement([today](FilterBuilder& f) {
                f.dateRange(QStringLiteral("a.PrintDate"), today.addMonths(-1), today)
                    .choice(1, ApprovalStateFragments())
                    .choice(0, PrintStateFragments());
            });
            section.compare(name + QStringLiteral(" pending list, defaults"), defaults);
            section.compare(name + QStringLiteral(" pending list, a month of print dates"), month);
        };
        const QList<QPair<QString, PendingListQuery>> lists{
            {QStringLiteral("other-issue"), OtherIssuePendingQuery()},
            {QStringLiteral("other-receipt"), OtherReceiptPendingQuery()},
            {QStringLiteral("transfer"), TransferPendingQuery()},
            {QStringLiteral("sales-order"), OrderPendingQuery(odSalesOrder)},
            {QStringLiteral("purchase-plan"), OrderPendingQuery(odPurchasePlan)}};
        for (const auto& [name, query] : lists)
            measure(name, query);
        // Documents of one kind lent another for a measure (committed, both
        // connections read them): every other one of an even key, given back
        // by their keys, so that documents the company has of the other kind
        // keep theirs.
        const auto lendKind = [&section](int kind, int lentAs, const std::function<void()>& measureLent) {
            if (run(section.db, QStringLiteral("create temporary table bench_lent as select InOutRecnum "
                                               "from StoreGoodsInOut where InOutType = %1 and InOutRecnum % 2 = 0")
                                    .arg(kind))
                && run(section.db, QStringLiteral("update StoreGoodsInOut set InOutType = %1 "
                                                  "where InOutRecnum in (select InOutRecnum from bench_lent)")
                                       .arg(lentAs)))
                measureLent();
            run(section.db, QStringLiteral("update StoreGoodsInOut set InOutType = %1 "
                                           "where InOutRecnum in (select InOutRecnum from bench_lent)")
                                .arg(kind));
            run(section.db, QStringLiteral("drop table if exists bench_lent"));
        };
        // other issues join the sales documents, other receipts make
        // purchase receipts
        lendKind(1, 16, [&] {
            measure(QStringLiteral("sales-document"), SalesPendingQuery());
            // the lists of money outstanding over the same documents
            section.compare(QStringLiteral("sales balances"), SalesBalanceQuery().statement({}));
            section.compare(QStringLiteral("agreed receipts"), SalesBalanceQuery().statement([](FilterBuilder& f) {
                AddAgreedDateDue(f, 3);
            }));
        });
        lendKind(0, 11, [&] { measure(QStringLiteral("purchase-document"), PurchasePendingQuery()); });
        section.compare(QStringLiteral("unpaid purchases"), PurchaseBalanceQuery().statement({}));
        section.compare(QStringLiteral("agreed payments"), PurchaseBalanceQuery().statement([](FilterBuilder& f) {
            AddAgreedDateDue(f, 3);
        }));
        section.compare(QStringLiteral("purchase payment query"), PurchasePaymentStatement({}));
        // the outsourcing orders owing money (their defaults: approved, made
        // in the last month) and due, and the outsourcing payments
        const QDate today = QDate::currentDate();
        section.compare(QStringLiteral("outsourcing balances"),
                        OutsourcingBalanceQuery().statement([today](FilterBuilder& f) {
                            f.dateRange(QStringLiteral("a.InOutDate"), today.addMonths(-1), today)
                                .choice(2, ApprovalStateFragments());
                        }));
        section.compare(QStringLiteral("outsourcing payments due"),
                        OutsourcingBalanceQuery().statement([](FilterBuilder& f) {
                            f.choice(2, ApprovalStateFragments());
                            AddAgreedDateDue(f, 3);
                        }));
        section.compare(QStringLiteral("outsourcing payment query"), OutsourcingPaymentStatement({}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_pending"));
}

// The journal lists as an unrestricted operator reads them: the detail list
// (every kind) of today and of a month, the sales receipts of a month, the
// balances over three years and the statistics by 年月 of a year.
void benchJournalLists(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    dm.PartnerScopeStore = QStringLiteral("ClientID <> 0");
    {
        Section section(QStringLiteral("bench_journal"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const auto period = [](QDate from, QDate to) {
            return [from, to](FilterBuilder& f) { f.dateRange(QStringLiteral("a.SyDate"), from, to); };
        };
        JournalListScope every;
        every.partners = PartnerKinds::Any;
        every.typeNames = true;
        section.compare(QStringLiteral("journal list, today"), JournalListStatement(every, period(today, today)));
        section.compare(QStringLiteral("journal list, a month"),
                        JournalListStatement(every, period(today.addMonths(-1), today)));
        JournalListScope sales;
        sales.kinds = {12};
        sales.partners = PartnerKinds::Stores;
        section.compare(QStringLiteral("sales receipts, a month"),
                        JournalListStatement(sales, period(today.addMonths(-1), today)));
        AccountBalanceQuery balances;
        balances.from = today.addYears(-3);
        balances.to = today;
        section.compare(QStringLiteral("account balances, three years"), AccountBalanceStatement(balances));
        section.compare(QStringLiteral("journal statistics by month, a year"),
                        JournalStatisticsStatement(JournalGrouping::Month,
                                                   JournalListConditions(every, period(today.addYears(-1), today))));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_journal"));
}

// The operation log viewer's list on a database of its own with `rows` log rows.
void benchOperationLog(int logRows, int rounds, QTextStream& out)
{
    if (!Bench::createDatabase(BenchDatabase)) {
        Bench::printFailed(out, QStringLiteral("operation log viewer"), QStringLiteral("no database"));
        return;
    }
    {
        Section section(QStringLiteral("bench_lists"), BenchDatabase, rounds, out);
        if (addLogRows(section.db, logRows))
            section.compare(QStringLiteral("operation log viewer"), SysLog::deviceList());
        else
            Bench::printFailed(out, QStringLiteral("operation log viewer"), QStringLiteral("no log rows"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_lists"));
    Bench::dropDatabase(BenchDatabase);
}

// What the documents on their way out of a store hold, by goods, in plain
// SQL: the bare side of a count's making and of its query.
const QString PlainHeldByGoods = QStringLiteral(
    "select b.GoodsCode, b.GoodsState, sum(case when a.InOutFlags & 1 = 1 then greatest(b.Amount, 0) "
    "else greatest(-b.Amount, 0) end) as held from StoreGoodsInOut a "
    "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum where a.StoreID = :store "
    "and a.InOutFlags & 20 = 0 and (a.SongHuoPdDate is not null or a.SongDaoDate is not null "
    "or a.QueRenDate is not null or (a.YewuFlag & 128 = 128 and a.InOutType in (select InOutType "
    "from StockKindRole where Roles & 128 <> 0))) group by 1, 2");

// The count of the store with the most goods: its making (a count of a day
// after, taken away again after each round) and its 查询 (short typed lines
// taken back, the lines not yet typed following the store), against plain
// statements of the same work.  Ours looks each line's holds up in one
// object read once, which keeps its plan whatever the statistics of a count
// just made say; the plain statement's hash join is the best plan of them.
void benchCountSteps(QSqlDatabase& db, int store, int pdid, int rounds, QTextStream& out)
{
    const QString operatorId = QStringLiteral("ADMIN");
    int days = 0;
    const auto removed = [&db](int count) {
        return Bench::run(db, QStringLiteral("delete from StorePDDetail where PDID = :pdid"), {{QStringLiteral(":pdid"), count}})
               && Bench::run(db, QStringLiteral("delete from StorePD where PDID = :pdid"), {{QStringLiteral(":pdid"), count}});
    };
    const Bench::Times making = Bench::medianTimes(
        rounds,
        [&] {
            const QDate day = QDate::currentDate().addDays(++days);
            int made = 0;
            const double seconds = Bench::secondsOf([&] {
                const CountStep c = StockCounts::create(db, operatorId, store, day);
                made = c.pdid;
                return c.done();
            });
            return made > 0 && removed(made) ? seconds : -1;
        },
        [&] {
            const QDate day = QDate::currentDate().addDays(++days);
            int made = 0;
            const double seconds = Bench::secondsOf([&] {
                QSqlQuery* q = nullptr;
                if (!db.transaction()
                    || !Bench::run(db, QStringLiteral("insert into StorePD (PDType, StoreID, PDDate, CZY, PDFlags) "
                                                      "values ('盘点', :store, :day, :op, 0) returning PDID"),
                                   {{QStringLiteral(":store"), store}, {QStringLiteral(":day"), day},
                                    {QStringLiteral(":op"), operatorId}},
                                   &q)
                    || !q->next())
                    return false;
                made = q->value(0).toInt();
                const bool lines = Bench::run(
                    db,
                    QStringLiteral("insert into StorePDDetail (PDID, GoodsCode, GoodsState, OnWayNumber, ZMNumber, "
                                   "SRNumber, AvePrice, OldAvePrice, PDMXFlag) select :pdid, b.GoodsCode, b.GoodsState, "
                                   "coalesce(h.held, 0), b.CurrNumber - coalesce(h.held, 0), "
                                   "b.CurrNumber - coalesce(h.held, 0), b.AvePrice, b.AvePrice, 0 from StoreGoodsShu b "
                                   "left join (%1) h on h.GoodsCode = b.GoodsCode and h.GoodsState = b.GoodsState "
                                   "where b.StoreID = :store")
                        .arg(PlainHeldByGoods),
                    {{QStringLiteral(":pdid"), made}, {QStringLiteral(":store"), store}});
                return lines && db.commit();
            });
            if (seconds < 0)
                db.rollback();
            return made > 0 && removed(made) ? seconds : -1;
        });
    Bench::print(out, Bench::Figure(QStringLiteral("making a count of the store"), Bench::Unit::Milliseconds,
                                    making.ours, making.bare, Bench::Goal::ratioAtMost(2), making.spread));
    const Bench::Times query = Bench::medianTimes(
        rounds, [&] { return Bench::secondsOf([&] { return StockCounts::refresh(db, pdid).done(); }); },
        [&] {
            return Bench::secondsOf([&] {
                const QVariantMap count{{QStringLiteral(":pdid"), pdid}, {QStringLiteral(":store"), store}};
                return Bench::run(
                           db,
                           QStringLiteral("update StorePDDetail d set PDMXFlag = 0 from GoodsInfoList g "
                                          "left join StoreGoodsShu s on s.StoreID = :store and s.GoodsCode = g.GoodsCode "
                                          "where d.PDID = :pdid and d.PDMXFlag = 1 and g.GoodsCode = d.GoodsCode "
                                          "and coalesce(g.GoodsFlag, 0) & 2 = 0 and d.SRNumber < d.ZMNumber "
                                          "and s.GoodsState is not distinct from d.GoodsState "
                                          "and coalesce(s.CurrNumber, 0) + d.SRNumber - d.ZMNumber < 0"),
                           count)
                       && Bench::run(
                    db,
                    QStringLiteral("update StorePDDetail d set ZMNumber = s.book, OnWayNumber = s.held, "
                                   "SRNumber = s.book from (select x.PDRecNum, coalesce(b.CurrNumber, 0) "
                                   "- coalesce(h.held, 0) as book, coalesce(h.held, 0) as held from StorePDDetail x "
                                   "left join StoreGoodsShu b on b.StoreID = :store and b.GoodsCode = x.GoodsCode "
                                   "and b.GoodsState = x.GoodsState left join (%1) h on h.GoodsCode = x.GoodsCode "
                                   "and h.GoodsState = x.GoodsState where x.PDID = :pdid and x.PDMXFlag = 0) s "
                                   "where d.PDRecNum = s.PDRecNum and (d.ZMNumber, d.OnWayNumber, d.SRNumber) "
                                   "is distinct from (s.book, s.held, s.book)")
                        .arg(PlainHeldByGoods),
                    count);
            });
        });
    Bench::print(out, Bench::Figure(QStringLiteral("a count's 查询 (its lines follow the store)"),
                                    Bench::Unit::Milliseconds, query.ours, query.bare, Bench::Goal::ratioAtMost(2),
                                    query.spread));
}

// Goods statistics and count lines as an unrestricted operator sees them.
void benchCountAndStatistics(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    dm.GoodsScope = QStringLiteral("GoodsCode <> 0");
    {
        Section section(QStringLiteral("bench_counts"), database, rounds, out);
        const QDate today = QDate::currentDate();
        FilterBuilder month;
        month.dateRange(QStringLiteral("a.CheckDate"), today.addMonths(-1), today)
            .departScope(QStringLiteral("a"))
            .storeScope(QStringLiteral("a"))
            .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
            .goodsScope(QStringLiteral("c"));
        section.compare(QStringLiteral("goods statistics, a month per store"), GoodsStatistics::statement(month, {}, true));
        section.compare(QStringLiteral("goods statistics, a month over every store"),
                        GoodsStatistics::statement(month, {}, false));
        // the store with the most balance rows
        QSqlQuery q(section.db);
        int store = 0;
        if (q.exec(QStringLiteral("select StoreID from StoreGoodsShu group by StoreID order by count(*) desc limit 1"))
            && q.next())
            store = q.value(0).toInt();
        if (store > 0) {
            StockCounts::create(section.db, dm.LoginUserID, store, today);
            const int pdid = StockCounts::find(section.db, store, today).pdid;
            if (pdid > 0) {
                section.compare(QStringLiteral("count lines of a store"),
                                StockCounts::linesStatement(pdid, FilterBuilder(), false));
                benchCountSteps(section.db, store, pdid, rounds, out);
            } else {
                Bench::printFailed(out, QStringLiteral("count lines of a store"), QStringLiteral("no count"));
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_counts"));
}

// 库房查询's rows against the plain form it replaced, every goods item and
// store in use read pair by pair with the store's balances of each state:
// the rows one gives and the other does not (-1 when the check failed).
int storeStockRowsDiffering(QSqlDatabase& db, const SqlCondition& list)
{
    const QString plain =
        QStringLiteral(
             "SELECT m.MuluName, a.SelfCode, a.ChucangCode, a.GoodsName, a.Model, a.Style, a.Unit, b.TypeName,\n"
             " s.WHNumber, s.WHAvePrice, s.WHMoney, s.PSNumber, s.PSAvePrice, s.PSMoney,\n"
             " s.YPNumber, s.YPAvePrice, s.YPMoney, a.BuyPrice, a.SalePrice\n"
             "FROM GoodsInfoList a CROSS JOIN YansecimaKf b\n"
             "LEFT JOIN GoodsMulu m ON m.MuluID = a.MuluID\n"
             "LEFT JOIN LATERAL (SELECT\n"
             " max(x.CurrNumber) filter (where x.GoodsState = '成品') as WHNumber,\n"
             " max(x.AvePrice) filter (where x.GoodsState = '成品') as WHAvePrice,\n"
             " max(x.SPMoney) filter (where x.GoodsState = '成品') as WHMoney,\n"
             " max(x.CurrNumber) filter (where x.GoodsState = '半成品') as PSNumber,\n"
             " max(x.AvePrice) filter (where x.GoodsState = '半成品') as PSAvePrice,\n"
             " max(x.SPMoney) filter (where x.GoodsState = '半成品') as PSMoney,\n"
             " max(x.CurrNumber) filter (where x.GoodsState = '样品') as YPNumber,\n"
             " max(x.AvePrice) filter (where x.GoodsState = '样品') as YPAvePrice,\n"
             " max(x.SPMoney) filter (where x.GoodsState = '样品') as YPMoney\n"
             " FROM StoreGoodsShu x WHERE x.StoreID = b.StoreID and x.GoodsCode = a.GoodsCode) s ON true\n"
             "WHERE b.ZTFlags = 0 ")
        + StoreScopeCondition(QStringLiteral("b")) + GoodsScopeCondition(QStringLiteral("a"));
    const QString listed = list.sql.left(list.sql.lastIndexOf(QLatin1String("ORDER BY")));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from ((%1 except all %2) union all (%2 except all %1)) d")
                  .arg(listed, plain));
    for (const QVariant& v : list.values + list.values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        QTextStream(stderr) << "库房查询's rows against the pair-by-pair form: " << q.lastError().text() << "\n";
        return -1;
    }
    return q.value(0).toInt();
}

// The four stock queries as an unrestricted operator sees them.
void benchStockQueries(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.GoodsScope = QStringLiteral("MuluID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    {
        Section section(QStringLiteral("bench_stock_queries"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const SqlCondition month = StockQueries::inOutSummary({}, [today](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.CheckDate"), today.addMonths(-1), today);
        });
        section.compare(QStringLiteral("stock by store, no filter"), StockQueries::storeStock({}));
        Bench::print(out, {QStringLiteral("stock by store: rows differing from the pair-by-pair reading"),
                           Bench::Unit::Statements, double(storeStockRowsDiffering(section.db, StockQueries::storeStock({}))),
                           -1, Bench::Goal::oursAtMost(0)});
        section.compare(QStringLiteral("stock distribution"),
                        StockQueries::stockDistribution(StockQueries::distributionStores(section.db), {}, {}));
        section.compare(QStringLiteral("in/out summary, a month"), month);
        // levels for the alarm and the shortage, given for the run only: both
        // connections must see them, so they are committed and put back afterwards
        if (run(section.db, QStringLiteral("create table bench_alarm_levels as select GoodsCode, MaxNumber, MinNumber "
                                           "from GoodsInfoList"))
            && run(section.db, QStringLiteral("update GoodsInfoList set MaxNumber = 20 + GoodsCode % 40, "
                                              "MinNumber = GoodsCode % 7 where GoodsCode % 5 = 0"))) {
            section.compare(QStringLiteral("stock alarm"),
                            StockQueries::stockAlarm({}, StockQueries::AlarmTest::Either, {}));
            // every goods item with a minimum: goods × stores in use
            if (run(section.db, QStringLiteral("update GoodsInfoList set MinNumber = 1 + GoodsCode % 7"))) {
                section.compare(QStringLiteral("shortage analysis, per store"), StockQueries::shortage({}, true, {}));
                section.compare(QStringLiteral("shortage analysis, all stores"), StockQueries::shortage({}, false, {}));
            }
            run(section.db, QStringLiteral("update GoodsInfoList g set MaxNumber = b.MaxNumber, MinNumber = b.MinNumber "
                                           "from bench_alarm_levels b where b.GoodsCode = g.GoodsCode"));
        }
        run(section.db, QStringLiteral("drop table if exists bench_alarm_levels"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_stock_queries"));
}

// The voucher list: its default query (today's issues, every state) and a
// year's issues, as an unrestricted operator sees them.
// The settlement lists of a month (documents approved in it still owing),
// as the forms' "查询" reads them.
void benchSettlementLists(const QString& database, int rounds, QTextStream& out)
{
    {
        Section section(QStringLiteral("bench_settlement"), database, rounds, out);
        const QDate today = QDate::currentDate();
        for (const SettlementTwin* twin : {&ReceivableSettlement(), &PayableSettlement()})
            section.compare(twin->caption + QStringLiteral(" list, a month"),
                            {Settlements::listSql(*twin, false),
                             Settlements::listValues(today.addMonths(-1), today, 0)});
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_settlement"));
}

void benchVoucherList(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    {
        Section section(QStringLiteral("bench_vouchers"), database, rounds, out);
        const QDate today = QDate::currentDate();
        auto listOf = [](const QDate& from, const QDate& to) {
            FilterBuilder f;
            f.departScope(QStringLiteral("a")).dateRange(QStringLiteral("a.FabuDate"), from, to);
            f.choice(1, Vouchers::stateFragments());
            return Vouchers::listStatement(f);
        };
        section.compare(QStringLiteral("voucher list, defaults"), listOf(today, today));
        section.compare(QStringLiteral("voucher list, a year of issues"), listOf(today.addYears(-1), today));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_vouchers"));
}

// The customer list "查询": its default query (customers entered within
// the last year, disabled ones hidden) and the birthdays of the next seven
// days ("最近7天") over every customer (制单日期 unticked).
void benchCustomerList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("customer list"), QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    const auto form = [](bool birthdays) {
        return [birthdays]() -> std::unique_ptr<TFrmQueryList> {
            auto f = std::make_unique<TFrmCustomList>();
            f->show();
            if (birthdays) {
                qobject_cast<QCheckBox*>(f->Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
                auto* birth = qobject_cast<QComboBox*>(f->Panel->control(QStringLiteral("CmbBirth")));
                birth->setCurrentIndex(birth->findText(QStringLiteral("最近7天")));
            }
            return f;
        };
    };
    Bench::print(out, Bench::compareQuery(bare, QStringLiteral("customer list, defaults"), form(false), rounds));
    Bench::print(out, Bench::compareQuery(bare, QStringLiteral("customer list, 最近7天 over every customer"), form(true),
                                          rounds));
}

// The follow-up lists as they open: "未回访" (every document not followed
// up, split pieces left out), "销售回访" with its defaults (today's documents
// not followed up) and over a month, and the customer follow-up list's two
// pages with the default customer conditions and a month of follow-ups.
void benchFollowUpLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("follow-up lists"), QStringLiteral("no login on ") + database);
        return;
    }
    const QDate today = QDate::currentDate();
    const auto noPieces = [](FilterBuilder& f) { f.add(QStringLiteral(" and a.InOutFlags & 64 = 0 ")); };
    const auto salesList = [&](int days) {
        return SellFollowUpQuery(false).statement([&](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.InOutDate"), today.addDays(-days), today)
                .add(QStringLiteral(" and a.InOutFlags & 32 = 0 "));
            noPieces(f);
        });
    };
    FollowUp::ListFilter month;
    month.from = today.addMonths(-1);
    month.to = today;
    {
        Section section(QStringLiteral("bench_follow_ups"), database, rounds, out);
        section.compare(QStringLiteral("未回访 as it opens"), SellFollowUpQuery(true).statement(noPieces));
        section.compare(QStringLiteral("销售回访, defaults"), salesList(0));
        section.compare(QStringLiteral("销售回访, a month not followed up"), salesList(30));
        section.compare(QStringLiteral("客户回访, customers"), FollowUp::customersStatement(month));
        section.compare(QStringLiteral("客户回访, a month of follow-ups"), FollowUp::followUpsStatement(month));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_follow_ups"));
}

// A query form's "查询" with its panel's defaults and with its first date
// from a month back.
template <class QueryForm>
void compareDefaultsAndMonth(Bench::BareConnection& bare, const QString& name, int rounds, QTextStream& out)
{
    // a register list's summary page is read by "查询" too
    const auto summary = [](const TFrmQueryList& form) {
        const auto* list = qobject_cast<const TFrmRegisterList*>(&form);
        return list && list->DBGrid2 ? QList<SqlCondition>{list->summaryStatement()} : QList<SqlCondition>();
    };
    const auto form = [](bool month) {
        return [month]() -> std::unique_ptr<TFrmQueryList> {
            auto f = std::make_unique<QueryForm>();
            f->show();
            if (month)
                qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
                    ->setDate(QDate::currentDate().addMonths(-1));
            return f;
        };
    };
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", defaults"), form(false), rounds,
                                          Bench::Goal::ratioAtMost(1.2), summary));
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", a month"), form(true), rounds,
                                          Bench::Goal::ratioAtMost(1.2), summary));
}

// An order query's "查询" (the sales orders', the purchase plans'): its
// defaults (the lines of today's headers) and the lines of a month's
// headers (制单日期 from a month back).  `setUp` sets what the list needs
// on the login (a parameter).
template <class QueryForm>
void benchOrderQuery(const QString& name, const QString& socketFolder, const QString& database, int rounds,
                     QTextStream& out, const std::function<void(TDM_data&)>& setUp = {})
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    if (setUp)
        setUp(dm);
    Bench::BareConnection bare(database);
    compareDefaultsAndMonth<QueryForm>(bare, name, rounds, out);
}

// An office record list's "查询" over a year of its own dates; `alsoRead`:
// what the form reads with it (bench/ListReading.h).
template <class ListForm>
void benchOfficeList(const QString& name, const QString& socketFolder, const QString& database, int rounds,
                     QTextStream& out, const std::function<QList<SqlCondition>(const TFrmQueryList&)>& alsoRead = {})
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    const auto form = []() -> std::unique_ptr<TFrmQueryList> {
        auto f = std::make_unique<ListForm>();
        f->show();
        qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
            ->setDate(QDate::currentDate().addYears(-1));
        return f;
    };
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", a year"), form, rounds,
                                          Bench::Goal::ratioAtMost(1.2), alsoRead));
}

// The production plan form's open list over 5000 plans of five lines made
// for the run (a fifth approved) and taken away after it, measured as the
// stock documents' open lists are; then the plan query and the unapproved
// plan list over them.
void benchProductionPlanList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("production plan open list");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Apart apart(database);
    QSqlDatabase& db = apart.db;
    const bool made =
        run(db, QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ZDMan, Note, "
                               "PlanGoodscode, PlanNumber) select 'BENCHJH' || n, 2, case when n % 5 = 0 then 6 else 2 end, "
                               "localtimestamp - n * interval '1 hour', (select min(StoreID) from YansecimaKf), 'ADMIN', "
                               "'计划', GoodsCode, 3 from (select GoodsCode, row_number() over (order by GoodsCode) as n "
                               "from GoodsInfoList limit 5000) g"))
        && run(db, QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                  "select o.OrderRecnum, o.PlanGoodscode, '成品', i, 10 from OrderInOut o, "
                                  "generate_series(1, 5) i where o.InOutType = 2 and o.InOutNo like 'BENCHJH%'"));
    if (made) {
        // (before the open list, whose login of its own ends this one's)
        // the plan query ("查询" with its defaults, and a month of plan dates)
        // and the unapproved list's defaults over the same plans
        run(db, QStringLiteral("analyze OrderInOut"));
        Section section(QStringLiteral("bench_plans"), database, rounds, out);
        const PendingListQuery plans = OrderPendingQuery(odProductionPlan);
        const QDate today = QDate::currentDate();
        section.compare(QStringLiteral("production plan query, defaults"), plans.statement([today](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.InOutDate"), today, today);
        }));
        section.compare(QStringLiteral("production plan query, a month"), plans.statement([today](FilterBuilder& f) {
            f.dateRange(QStringLiteral("a.InOutDate"), today.addMonths(-1), today);
        }));
        section.compare(QStringLiteral("production plan pending list, defaults"), plans.statement([](FilterBuilder& f) {
            f.choice(1, ApprovalStateFragments()).choice(2, PrintStateFragments());
        }));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_plans"));
    if (made)
        openDocumentList(socketFolder, database, 4 * rounds,
                         openListOf<TFrmMadePlane>(
                             QStringLiteral("production plan"),
                             QString(TFrmOrderEntry::LinesSql).replace(QStringLiteral(":key"), QStringLiteral("$1"))),
                         out);
    else
        Bench::printFailed(out, name, QStringLiteral("the plans"));
    run(db, QStringLiteral("delete from OrderInOut where InOutType = 2 and InOutNo like 'BENCHJH%'"));
}

// An order form's open list (production or outsourcing orders) over 5000
// orders of five material lines made for the run (a fifth approved) and
// taken away after it, measured as the stock documents' open lists are.
template <class Form>
void benchMadeOrderList(const QString& socketFolder, const QString& database, int rounds, TMadeOrderType kind,
                        QTextStream& out)
{
    const QString caption = kind == moOutsourcingOrder ? QStringLiteral("outsourcing order")
                                                        : QStringLiteral("production order");
    const QString name = caption + QStringLiteral(" open list");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Apart apart(database);
    QSqlDatabase& db = apart.db;
    const bool made =
        run(db, QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, "
                               "InputMan, Notes, MadeGoodscode, MadeNumber) select 'BENCHSC' || n, %1, "
                               "case when n % 5 = 0 then 6 else 2 end, localtimestamp - n * interval '1 hour', "
                               "(select min(StoreID) from YansecimaKf), 'ADMIN', 'ADMIN', '生产', GoodsCode, 3 from "
                               "(select GoodsCode, row_number() over (order by GoodsCode) as n from GoodsInfoList "
                               "limit 5000) g").arg(int(kind)))
        && run(db, QStringLiteral("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                                  "select m.ScRecNum, m.MadeGoodscode, '成品', i, 10 from MadeInfoMaster m, "
                                  "generate_series(1, 5) i where m.InOutNo like 'BENCHSC%'"))
        && run(db, QStringLiteral("analyze MadeInfoMaster"));
    // the statements of MadeOrderLines and MadeOrderProductOf
    static const QString lines = QStringLiteral(
        "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount::text, "
        "a.SalePrice::text, a.GoodsState, a.Notes from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = "
        "a.GoodsCode where a.ScRecNum = $1 order by a.RecNum");
    static const QString product = QStringLiteral(
        "select SelfCode, concat(GoodsName, Model, Style), fn_GetMadeTypeSetID(GoodsCode) from GoodsInfoList "
        "where GoodsCode = $1");
    if (made) {
        // the first order as the form shows it: its log page, its product
        // (cached), the steps of the product's category (production
        // orders), its material lines (cached)
        OpenListCase c = openListOf<Form>(caption, lines);
        const bool steps = kind == moProductionOrder;
        c.bareShow = [steps](Bench::BareConnection& bare) -> std::pair<int, int> {
            static const QString log = QString(ApprovedOrderPages::OrderLogSql).replace(QStringLiteral(":key"), QStringLiteral("$1"));
            static const QString stepRows = QString(ApprovedOrderPages::StepsSql)
                                                .replace(QStringLiteral(":key"), QStringLiteral("$1"))
                                                .replace(QStringLiteral(":node"), QStringLiteral("$2"));
            const QString key = bare.value(0, bare.field(QStringLiteral("InOutRecnum")));
            const QString goods = bare.value(0, bare.field(QStringLiteral("MadeGoodscode")));
            int sent = 2;
            if (bare.run(log, {key}) < 0 || bare.runPrepared(QStringLiteral("product"), {goods}) < 1)
                return {-1, sent};
            const int node = bare.value(0, 2).toInt();
            if (steps && node >= 1) {
                ++sent;
                if (bare.run(stepRows, {key, node}) < 0)
                    return {-1, sent};
            }
            return {bare.runPrepared(QStringLiteral("lines"), {key}), sent + 1};
        };
        openDocumentList(socketFolder, database, 4 * rounds, c, out,
                         {{QStringLiteral("product"), product}});
    }
    else
        Bench::printFailed(out, name, QStringLiteral("the orders"));
    run(db, QStringLiteral("delete from MadeInfoMaster where InOutNo like 'BENCHSC%'"));
}

// The safety inspection and quality check lists, each over 20000 records
// of its kind made for the run (one per hour back, a third linked to an
// order number and printed, a tenth approved) and taken away after it:
// "查询" with its defaults (today by inspection or check date) and a month
// of those dates.
template <class ListForm>
void benchCheckList(const QString& name, int kind, const QString& socketFolder, const QString& database, int rounds,
                    QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Apart apart(database);
    QSqlDatabase& db = apart.db;
    const bool made =
        run(db, QStringLiteral("insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, BeginDate, DanjuFlag, PrintDate, "
                               "PrintMan, CheckDate, CheckMan, JsMan, InputMan, GoodsCode, InfoCode, RanyouType, "
                               "DanLianxiName, FuNotes) select 'BENCHAQ' || n, %1, localtimestamp - n * interval '1 hour', "
                               "localtimestamp - n * interval '1 hour', case when n % 10 = 0 then 3 when n % 3 = 0 "
                               "then 1 else 0 end, case when n % 3 = 0 or n % 10 = 0 then localtimestamp end, "
                               "case when n % 3 = 0 or n % 10 = 0 then 'ADMIN' end, case when n % 10 = 0 then "
                               "localtimestamp end, case when n % 10 = 0 then 'ADMIN' end, 'ADMIN', 'ADMIN', GoodsCode, "
                               "case when n % 3 = 0 then 'SC' || n end, 1 + n % 2, '王工', '例行巡检' from "
                               "(select GoodsCode, row_number() over (order by GoodsCode) as r from GoodsInfoList) g, "
                               "generate_series(0, 1) k, lateral (select r + k * 10000 as n) x where x.n <= 20000").arg(kind))
        && run(db, QStringLiteral("analyze Made_FuzhuInfo"));
    if (made) {
        Bench::BareConnection bare(database);
        compareDefaultsAndMonth<ListForm>(bare, name, rounds, out);
    } else {
        Bench::printFailed(out, name, QStringLiteral("the records"));
    }
    run(db, QStringLiteral("delete from Made_FuzhuInfo where Danhao like 'BENCHAQ%'"));
}

// A register list over records made for the run by `make` (then analyzed
// on `table`) and taken away after it by `takeAway`: "查询" with its
// defaults and a month of them.
template <class ListForm>
void benchMadeRecordList(const QString& name, const QString& what, const QString& make, const QString& table,
                         const QString& takeAway, const QString& socketFolder, const QString& database, int rounds,
                         QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Apart apart(database);
    QSqlDatabase& db = apart.db;
    if (run(db, make) && run(db, QStringLiteral("analyze ") + table)) {
        Bench::BareConnection bare(database);
        compareDefaultsAndMonth<ListForm>(bare, name, rounds, out);
    } else {
        Bench::printFailed(out, name, what);
    }
    run(db, takeAway);
}

// The quotation list over 20000 quotations made for the run (one per hour
// back, a third printed, a tenth approved) and taken away after it:
// "查询" with its defaults (today by quotation date) and a month of them.
void benchQuotationList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchMadeRecordList<TFrmMadeBaoPrice>(
        QStringLiteral("quotation list"), QStringLiteral("the quotations"),
        QStringLiteral("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, DanDate, BaoPriceDate, BaoPrice, "
                       "BaoNumber, SellMan, InputMan, UserName, DanjuFlag, PrintDate, PrintMan, CheckDate, "
                       "CheckMan) select 'BENCHBJ' || n, GoodsCode, localtimestamp - n * interval '1 hour', "
                       "localtimestamp - n * interval '1 hour', 12.5, 3, 'ADMIN', 'ADMIN', '客户' || n, "
                       "case when n % 10 = 0 then 3 when n % 3 = 0 then 1 else 0 end, "
                       "case when n % 3 = 0 or n % 10 = 0 then localtimestamp end, "
                       "case when n % 3 = 0 or n % 10 = 0 then 'ADMIN' end, "
                       "case when n % 10 = 0 then localtimestamp end, case when n % 10 = 0 then 'ADMIN' end "
                       "from (select GoodsCode, row_number() over (order by GoodsCode) as r from GoodsInfoList) g, "
                       "generate_series(0, 1) k, lateral (select r + k * 10000 as n) x where x.n <= 20000"),
        QStringLiteral("MadeBaoPrice"),
        QStringLiteral("delete from MadeBaoPrice where MadeBaoCode like 'BENCHBJ%'"),
        socketFolder, database, rounds, out);
}

// The design list over 20000 design records made for the run (one per
// hour back) and taken away after it: "查询" with its defaults (today by
// 制单日期) and a month of them.
void benchDesignList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchMadeRecordList<TFrmMadeDesignInfo>(
        QStringLiteral("design list"), QStringLiteral("the design records"),
        QStringLiteral("insert into MadeDesignInfo (DesignCode, GoodsCode, DanDate, BeginDate, DesignNote, "
                       "TuZiCode, MadeCbPrice, SellMan, InputMan) select 'BENCHSJ' || n, GoodsCode, "
                       "localtimestamp - n * interval '1 hour', localtimestamp - n * interval '1 hour', "
                       "'设计' || n, 'TZ' || n, 100, 'ADMIN', 'ADMIN' "
                       "from (select GoodsCode, row_number() over (order by GoodsCode) as r from GoodsInfoList) g, "
                       "generate_series(0, 1) k, lateral (select r + k * 10000 as n) x where x.n <= 20000"),
        QStringLiteral("MadeDesignInfo"),
        QStringLiteral("delete from MadeDesignInfo where DesignCode like 'BENCHSJ%'"),
        socketFolder, database, rounds, out);
}

// The piece-work wage list over 20000 wage records made for the run (one
// per hour back, spread over the persons, a third printed) and taken away
// after it: "查询" with its defaults and a month of them, each reading the
// detail rows and the per-worker summary page (the bare side reads both).
void benchPieceWageList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchMadeRecordList<TFrmGongziIn>(
        QStringLiteral("piece wage list with its summary"), QStringLiteral("the wage records"),
        QStringLiteral("insert into MadeManListGs (TypeFlag, Danhao, SellMan, DepartID, InputDate, BeginDate, "
                       "EndDate, WorkValue, WorkMoneys, InputMan, DanjuFlag, PrintDate, PrintMan, PrintNum) "
                       "select 1, 'BENCHGZ' || n, p.C_code, p.DepartID, localtimestamp - n * interval '1 hour', "
                       "localtimestamp - n * interval '1 hour', localtimestamp - (n - 1) * interval '1 hour', "
                       "n % 7, 10 + n % 90, 'ADMIN', case when n % 3 = 0 then 1 else 0 end, "
                       "case when n % 3 = 0 then localtimestamp end, case when n % 3 = 0 then 'ADMIN' end, "
                       "case when n % 3 = 0 then 1 end "
                       "from generate_series(1, 20000) n, lateral (select C_code, DepartID from DepartPeson "
                       "order by C_code offset n % greatest((select count(*) from DepartPeson), 1) limit 1) p"),
        QStringLiteral("MadeManListGs"),
        QStringLiteral("delete from MadeManListGs where TypeFlag = 1 and Danhao like 'BENCHGZ%'"),
        socketFolder, database, rounds, out);
}

// The generated company has no trade documents: its other issues are copied
// as unapproved documents of `kind` (keys above `offset`, each with one of
// 5000 customer codes and, on every fourth, a second salesperson) for a run.
bool copyStockDocuments(QSqlQuery& copy, int kind, int offset, int sourceKind = 1, const QString& prefix = QStringLiteral("XS"))
{
    return copy.exec(QStringLiteral("delete from StoreGoodsInOut where InOutType = %1 and InOutRecnum > %2")
                         .arg(kind)
                         .arg(offset))
           && copy.exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, "
                                       "InOutDate, StoreID, ClientID, SellMan, SellMan2, ZDMan, DJMoneys, PrintMan, "
                                       "PrintDate, CustomCode) select InOutRecnum + %1, '%4' || InOutNo, %2, "
                                       "InOutFlags & 3, InOutDate, StoreID, ClientID, SellMan, "
                                       "case when InOutRecnum % 4 = 0 then ZDMan end, ZDMan, DJMoneys, PrintMan, "
                                       "PrintDate, 'KH' || (InOutRecnum % 5000) from StoreGoodsInOut "
                                       "where InOutType = %3")
                            .arg(offset)
                            .arg(kind)
                            .arg(sourceKind)
                            .arg(prefix))
           && copy.exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                       "SalePrice, CBPrice) select d.InOutRecnum + %1, d.GoodsCode, d.GoodsState, "
                                       "d.Amount, d.SalePrice, d.CBPrice from StoreGoodsInOutDetail d join "
                                       "StoreGoodsInOut h on h.InOutRecnum = d.InOutRecnum where h.InOutType = %2")
                            .arg(offset)
                            .arg(sourceKind))
           && copy.exec(QStringLiteral("analyze StoreGoodsInOut")) && copy.exec(QStringLiteral("analyze StoreGoodsInOutDetail"));
}

void removeCopies(QSqlQuery& copy, int kind, int offset)
{
    copy.exec(QStringLiteral("delete from StoreGoodsInOut where InOutType = %1 and InOutRecnum > %2").arg(kind).arg(offset));
}

// What a trade document query's benchmark differs in: its kind, the kind
// of the generated company's documents copied as its documents for the run
// (with their lines; removed after it), the form and its third search.
struct TradeQueryBench
{
    QString name;                 // "sales query"
    int kind = 0;
    int sourceKind = 0;
    QString numberPrefix;
    std::function<std::unique_ptr<TFrmTradeDocumentQuery>()> make;
    QString thirdSearch;          // "a customer code"
    std::function<void(TFrmTradeDocumentQuery&)> third;  // sets it, the date range unticked
};

// A trade document query's "查询": its defaults (the lines of today's
// documents), a month's (the first date from a month back) and a third
// search over every date.  The generated company has no sales or purchase
// documents: other issues or receipts are copied as unapproved documents of
// the kind (each with one of 5000 customer codes) for the run.
void benchTradeQuery(const TradeQueryBench& b, const QString& socketFolder, const QString& database, int rounds,
                     QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, b.name, QStringLiteral("no login on ") + database);
        return;
    }
    constexpr int CopyOffset = 100000000;
    Apart apart(database);
    QSqlQuery copy(apart.db);
    if (!copyStockDocuments(copy, b.kind, CopyOffset, b.sourceKind, b.numberPrefix)) {
        Bench::printFailed(out, b.name, copy.lastError().text());
        removeCopies(copy, b.kind, CopyOffset);
        return;
    }
    Bench::BareConnection bare(database);
    enum class Search { Today, Month, Third };
    const auto form = [&b](Search search) {
        return [&b, search]() -> std::unique_ptr<TFrmQueryList> {
            std::unique_ptr<TFrmTradeDocumentQuery> f = b.make();
            f->show();
            if (search == Search::Month)
                qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
                    ->setDate(QDate::currentDate().addMonths(-1));
            if (search == Search::Third) {
                qobject_cast<QCheckBox*>(f->Panel->control(QStringLiteral("CBDate1")))->setChecked(false);
                b.third(*f);
            }
            return f;
        };
    };
    Bench::print(out, Bench::compareQuery(bare, b.name + QStringLiteral(", defaults"), form(Search::Today), rounds));
    Bench::print(out, Bench::compareQuery(bare, b.name + QStringLiteral(", a month"), form(Search::Month), rounds));
    Bench::print(out, Bench::compareQuery(bare, b.name + QStringLiteral(", ") + b.thirdSearch, form(Search::Third),
                                          rounds));
    removeCopies(copy, b.kind, CopyOffset);
}

// The sales query: its third search one customer code's.
TradeQueryBench SalesQueryBench()
{
    return {QStringLiteral("sales query"), 16, 1, QStringLiteral("XS"),
            [] { return std::make_unique<TFrmSellChaXun>(); }, QStringLiteral("a customer code"),
            [](TFrmTradeDocumentQuery& f) {
                qobject_cast<QLineEdit*>(f.Panel->control(QStringLiteral("CustomCode")))->setText(QStringLiteral("KH42"));
            }};
}

// The purchase query (other receipts copied as purchase receipts): its
// third search one supplier's, the supplier with the most of them.
TradeQueryBench PurchaseQueryBench()
{
    return {QStringLiteral("purchase query"), 11, 0, QStringLiteral("CG"),
            [] { return std::make_unique<TFrmCaigouChaXun>(); }, QStringLiteral("a supplier"),
            [](TFrmTradeDocumentQuery& f) {
                QSqlQuery most(DM_data->db());
                auto* supplier = qobject_cast<QComboBox*>(f.Panel->control(QStringLiteral("CMBClientID")));
                if (most.exec(QStringLiteral("select a.ClientID from StoreGoodsInOut a join ClientInfo c on "
                                             "c.ClientID = a.ClientID and c.LeixingFlag = 0 where a.InOutType = 11 "
                                             "group by a.ClientID order by count(*) desc limit 1"))
                    && most.next())
                    ComboSelectID(supplier, most.value(0).toInt());
            }};
}

// The SMS queue list: its default query (today's submissions) and a
// month's pending customer messages.
void benchSmsQueueList(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    {
        Section section(QStringLiteral("bench_sms_queue"), database, rounds, out);
        const QDate today = QDate::currentDate();
        FilterBuilder defaults;
        defaults.dateRange(QStringLiteral("a.tjrq"), today, today);
        section.compare(QStringLiteral("sms queue list, defaults"), SmsQueue::listStatement(defaults));
        FilterBuilder month;
        month.dateRange(QStringLiteral("a.tjrq"), today.addMonths(-1), today)
            .choice(1, SmsQueue::stateFragments())
            .choice(5, SmsQueue::kindFragments());
        section.compare(QStringLiteral("sms queue list, a month's pending customer messages"),
                        SmsQueue::listStatement(month));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_sms_queue"));
}

// The blacklist and complaint lists as they open (the last year's entries;
// today's complaints) and a month of complaints.
void benchBlacklistAndComplaints(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    {
        Section section(QStringLiteral("bench_complaints"), database, rounds, out);
        const QDate today = QDate::currentDate();
        Blacklist::Filter entries;
        entries.from = today.addDays(-365);
        entries.to = today;
        section.compare(QStringLiteral("blacklist, defaults"), Blacklist::statement(entries));
        Complaints::Filter complaints;
        complaints.from = today;
        complaints.to = today;
        section.compare(QStringLiteral("complaints, defaults"), Complaints::statement(complaints));
        complaints.from = today.addMonths(-1);
        section.compare(QStringLiteral("complaints, a month"), Complaints::statement(complaints));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_complaints"));
}

// The stock movement query: today's documents, a month's, and one goods
// item over the three years, as an unrestricted operator sees them.
void benchMovementQuery(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.GoodsScope = QStringLiteral("MuluID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    {
        Section section(QStringLiteral("bench_movements"), database, rounds, out);
        const QDate today = QDate::currentDate();
        QSqlQuery pick(section.db);
        QString goods;
        if (pick.exec(QStringLiteral("select SelfCode from GoodsInfoList order by GoodsCode offset 500 limit 1"))
            && pick.next())
            goods = pick.value(0).toString();
        const auto range = [](const QDate& from, const QDate& to) {
            return [from, to](FilterBuilder& f) { f.dateRange(QStringLiteral("a.InOutDate"), from, to); };
        };
        section.compare(QStringLiteral("movement query, today"), StockMovements::statement(range(today, today)));
        section.compare(QStringLiteral("movement query, a month"),
                        StockMovements::statement(range(today.addMonths(-1), today)));
        section.compare(QStringLiteral("movement query, one goods over three years"),
                        StockMovements::statement([&](FilterBuilder& f) {
                            range(today.addYears(-3), today)(f);
                            f.contains(QStringLiteral("c.SelfCode"), goods);
                        }));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_movements"));
}
// Production's lists of the generated company: its stock movements (today,
// a month) and the two reminders over open orders with windows a week and
// a month wide.
void benchProductionLists(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    dm.StoreScope = QStringLiteral("StoreID <> 0");
    dm.GoodsScope = QStringLiteral("MuluID <> 0");
    dm.PartnerScopeAll = QStringLiteral("ClientID <> 0");
    dm.PartnerScope01 = QStringLiteral("ClientID <> 0");
    {
        Section section(QStringLiteral("bench_production_lists"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const auto movements = [](const QDate& from) {
            return StockMovements::statement([from](FilterBuilder& f) {
                f.add(ProductionMovementKinds());
                f.dateRange(QStringLiteral("a.InOutDate"), from, QDate::currentDate());
            });
        };
        section.compare(QStringLiteral("production movements, today"), movements(today));
        section.compare(QStringLiteral("production movements, a month"), movements(today.addMonths(-1)));
        for (const int days : {7, 30}) {
            section.compare(QStringLiteral("orders falling due, %1 days").arg(days),
                            OrderReminderStatement(OrderReminder::Due, days));
            section.compare(QStringLiteral("orders due for inspection, %1 days").arg(days),
                            OrderReminderStatement(OrderReminder::SafetyInspection, days));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_production_lists"));
}

// The sales settings list: its tree of partner types and store partners
// (types given to the partners for the run) and the quotation list of the
// partner with the most quotations.
void benchSalesSettings(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    {
        Section section(QStringLiteral("bench_sales_settings"), database, rounds, out);
        // both connections must see the types, so they are committed and
        // taken away afterwards
        const bool typed =
            run(section.db, QStringLiteral("create table bench_partner_types as select ClientID, TypeID from ClientInfo"))
            && run(section.db, QStringLiteral("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value "
                                              "select 900000 + g, '类型' || g, case when g <= 4 then 0 else 900000 + (g - 1) % 4 + 1 end, "
                                              "case when g <= 4 then ',' || (900000 + g) || ',' "
                                              "else ',' || (900000 + (g - 1) % 4 + 1) || ',' || (900000 + g) || ',' end "
                                              "from generate_series(1, 24) g"))
            && run(section.db, QStringLiteral("update ClientInfo set TypeID = 900001 + ClientID % 24"));
        if (typed) {
            // the very statements the tree reads
            const QString typeSql = CatalogTree::loadStatement(PartnerTypeTreeSpec());
            const QString partnerSql = SellSettings::ownerLeavesStatement(scQuotePrice);
            int leaves = 0;
            const Bench::Times t = Bench::medianTimes(
                rounds,
                [&] {
                    return Bench::secondsOf([&] {
                        SellOwnerTree tree;
                        const bool ok = SellSettings::loadOwnerTree(section.db, scQuotePrice, &tree, nullptr);
                        leaves = int(tree.leaves.size());
                        return ok;
                    });
                },
                [&] {
                    section.bare.clear();
                    return Bench::secondsOf(
                        [&] { return section.bare.run(typeSql) >= 0 && section.bare.run(partnerSql) >= 0; });
                });
            Bench::print(out, {QStringLiteral("sales settings partner tree (%1 store partners)").arg(leaves),
                               Bench::Unit::Milliseconds, t.ours, t.bare, Bench::Goal::ratioAtMost(1.2), t.spread});
        } else {
            Bench::printFailed(out, QStringLiteral("sales settings partner tree"), QStringLiteral("no partner types"));
        }
        run(section.db, QStringLiteral("update ClientInfo c set TypeID = b.TypeID from bench_partner_types b "
                                       "where b.ClientID = c.ClientID"));
        run(section.db, QStringLiteral("delete from TYClient where TypeID > 900000"));
        run(section.db, QStringLiteral("drop table if exists bench_partner_types"));

        QSqlQuery q(section.db);
        if (q.exec(QStringLiteral("select ClientID from SellTypeSet where SetClassID = 0 "
                                  "group by ClientID order by count(*) desc limit 1"))
            && q.next())
            section.compare(QStringLiteral("sales settings quotation list of a partner"),
                            {SellSettings::listStatement(scQuotePrice), {q.value(0).toInt()}});
        else
            Bench::printFailed(out, QStringLiteral("sales settings quotation list of a partner"),
                               QStringLiteral("no quotations"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_sales_settings"));
}

} // namespace

namespace {
// The place of a ranking's key by its caption.
int rankingKey(const RankingSpec& spec, const QString& caption)
{
    for (int k = 0; k < spec.keys.size(); ++k) {
        if (spec.keys.at(k).caption == caption)
            return k;
    }
    return 0;
}
} // namespace

// The period reports of a month (the daily sales report in each report
// type, the daily purchase report by month) over the other issues copied as
// sales documents and as purchase receipts, against the bare reading of the
// same aggregate.
void benchPeriodReports(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("period reports"), QStringLiteral("no login on ") + database);
        return;
    }
    constexpr int SalesOffset = 100000000;
    constexpr int PurchaseOffset = 200000000;
    QSqlQuery copy(dm.db());
    if (!copyStockDocuments(copy, 16, SalesOffset) || !copyStockDocuments(copy, 11, PurchaseOffset)) {
        Bench::printFailed(out, QStringLiteral("period reports"), copy.lastError().text());
    } else {
        Section section(QStringLiteral("bench_period_reports"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const auto month = [&](const std::function<void(FilterBuilder&)>& scope) {
            FilterBuilder f;
            f.dateRange(QStringLiteral("a.InOutDate"), today.addMonths(-1), today);
            scope(f);
            return f;
        };
        const PeriodReportSpec sales = SalesPeriodSpec(PeriodBucket::Day, true);
        for (int type = 0; type < sales.groupings.size(); ++type)
            section.compare(QStringLiteral("销售日报, a month by ") + sales.groupings.at(type).caption,
                            PeriodReportStatement(sales, type, 2, month(AppendSalesReportScope)));
        section.compare(QStringLiteral("采购日报, a month by 年月"),
                        PeriodReportStatement(PurchasePeriodSpec(PeriodBucket::Day), 0, 2,
                                              month(AppendPurchaseReportScope)));
        const RankingSpec salesRanking = SalesRankingSpec();
        const RankingSpec purchaseRanking = PurchaseRankingSpec();
        for (const QString& key : {QStringLiteral("门店"), QStringLiteral("商品")}) {
            section.compare(QStringLiteral("销售排行榜, a month by ") + key,
                            RankingStatement(salesRanking, rankingKey(salesRanking, key), 1,
                                             month(AppendSalesReportScope)));
        }
        for (const QString& key : {QStringLiteral("供应商"), QStringLiteral("商品")}) {
            section.compare(QStringLiteral("采购排行榜, a month by ") + key,
                            RankingStatement(purchaseRanking, rankingKey(purchaseRanking, key), 1,
                                             month(AppendPurchaseReportScope)));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_period_reports"));
    removeCopies(copy, 16, SalesOffset);
    removeCopies(copy, 11, PurchaseOffset);
}

// The production daily report over a month (by 年月 and by 负责人) and the
// production ranking with its defaults (today, 日期和商品, 数量) and over a
// month, on 20000 orders of the last 40 days made for the run and taken
// away after it, against the bare reading of the same aggregate.
void benchProductionReports(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("production reports");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    QSqlDatabase db = dm.db();
    const bool made =
        run(db, QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, "
                               "InputMan, MadeGoodscode, MadeNumber, SuccNumber, DJMoneys, CBMoneys) select 'BENCHBB' || n, "
                               "n % 2, 2, localtimestamp - (n % 40) * interval '1 day' - (n % 24) * interval '1 hour', "
                               "(select min(StoreID) from YansecimaKf), (array(select C_code from DepartPeson "
                               "order by C_code limit 20))[1 + n % 20], 'ADMIN', GoodsCode, 1 + n % 7, n % 5, "
                               "10 * (1 + n % 7), 6 * (1 + n % 7) from (select GoodsCode, row_number() over "
                               "(order by GoodsCode) as n from GoodsInfoList limit 20000) g"))
        // two dispatch rows (hours) and a movement of each kind of one material line an order
        && run(db, QStringLiteral("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate, "
                                  "WorkMoneys) select 0, ScRecNum, SellMan, i, InOutDate, 2 from MadeInfoMaster, "
                                  "generate_series(1, 2) i where InOutNo like 'BENCHBB%'"))
        && run(db, QStringLiteral("with l as (insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount) "
                                  "select ScRecNum, MadeGoodscode, '成品', 2 from MadeInfoMaster where InOutNo like "
                                  "'BENCHBB%' returning ScRecNum, RecNum, GoodsCode) "
                                  "insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, ChangeFlag) "
                                  "select ScRecNum, RecNum, GoodsCode, '成品', 1, f from l, generate_series(0, 3) f"))
        // half of them completed on the day they were made, started three days before, due one day before
        && run(db, QStringLiteral("update MadeInfoMaster set BeginDate = InOutDate - interval '3 day', "
                                  "EndDate = InOutDate - interval '1 day', SuccEndDate = InOutDate where InOutNo like 'BENCHBB%' "
                                  "and ScRecNum % 2 = 0"))
        && run(db, QStringLiteral("analyze MadeInfoMaster, MadeManListGs, MadeInfo_Stuff, MadeChangeStuff"));
    if (made) {
        Section section(QStringLiteral("bench_production_reports"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const auto since = [&](const QDate& from) {
            MadeOrderFilter m;
            m.first = {true, 0, from, today};
            const SqlCondition c = BuildMadeOrderFilter(m);
            FilterBuilder f;
            f.add(c.sql, c.values);
            return f;
        };
        const PeriodReportSpec daily = MadePeriodSpec(PeriodBucket::Day, true);
        for (int type : {0, 4})
            section.compare(QStringLiteral("生产日报, a month by ") + daily.groupings.at(type).caption,
                            PeriodReportStatement(daily, type, 1, since(today.addMonths(-1))));
        const RankingSpec ranking = MadeRankingSpec();
        const RankingReportConfig defaults = MadeRankingConfig();
        section.compare(QStringLiteral("生产排行榜, defaults"),
                        RankingStatement(ranking, defaults.defaultKey, defaults.defaultMeasure, since(today)));
        section.compare(QStringLiteral("生产排行榜, a month by 日期和商品"),
                        RankingStatement(ranking, defaults.defaultKey, defaults.defaultMeasure,
                                         since(today.addMonths(-1))));
        // the grouped reports in their default kinds (明细表, 商品明细表, 汇总表)
        for (const QDate& from : {today, today.addMonths(-1)}) {
            MadeOrderFilter m;
            m.first = {true, 0, from, today};
            const QString span = from == today ? QStringLiteral(", defaults") : QStringLiteral(", a month");
            section.compare(QStringLiteral("生产工时统计") + span, TFrmMadeManGsSum::statementOf(m, 1));
            section.compare(QStringLiteral("生产材料统计") + span, TFrmMadeStuffSum::statementOf(m, 1));
            section.compare(QStringLiteral("生产成本分析") + span, TFrmMadeCBMoneys::statementOf(m, 0));
            // 效率分析 opens on 完工日期
            MadeOrderFilter done;
            done.first = {true, 3, from, today};
            section.compare(QStringLiteral("生产效率分析") + span, TFrmMadeWorkpiece::statementOf(done));
        }
    } else {
        Bench::printFailed(out, name, QStringLiteral("the orders"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_production_reports"));
    run(db, QStringLiteral("delete from MadeInfoMaster where InOutNo like 'BENCHBB%'"));
}

// The sales target analysis (200 targets of a quarter each, made for the
// run over the persons of the copied sales documents) and the commission
// statistics of a quarter in each report type, over the other issues copied
// as sales documents.
void benchTargetsAndCommissions(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("targets and commissions"), QStringLiteral("no login on ") + database);
        return;
    }
    constexpr int SalesOffset = 100000000;
    QSqlQuery copy(dm.db());
    const QString removeTargets = QStringLiteral("delete from SellTypeSet where SetClassID = 3 and Notes = 'bench'");
    // the generated documents name salespersons the person list lacks: added for the run
    const QString removePersons = QStringLiteral("delete from DepartPeson where C_name = 'bench'");
    if (!copyStockDocuments(copy, 16, SalesOffset) || !copy.exec(removeTargets)
        || !copy.exec(QStringLiteral("insert into DepartPeson (C_code, C_name) select distinct SellMan, 'bench' "
                                     "from StoreGoodsInOut where InOutType = 16 and SellMan is not null "
                                     "on conflict do nothing"))
        || !copy.exec(QStringLiteral("insert into SellTypeSet (SetClassID, SellMan, BeginDate, EndDate, SetNumber, "
                                     "SetValue, Notes) select 3, p.man, current_date - 90 * (1 + n % 4), "
                                     "current_date - 90 * (n % 4), 100, 100000, 'bench' "
                                     "from generate_series(0, 199) n join (select man, row_number() over (order by man) "
                                     "as k, count(*) over () as c from (select distinct SellMan as man from "
                                     "StoreGoodsInOut where InOutType = 16 and SellMan is not null) m) p "
                                     "on p.k = 1 + n % p.c"))) {
        Bench::printFailed(out, QStringLiteral("targets and commissions"), copy.lastError().text());
    } else {
        Section section(QStringLiteral("bench_targets"), database, rounds, out);
        FilterBuilder targets;
        targets.departScope(QStringLiteral("b"));
        section.compare(QStringLiteral("销售任务分析, 200 targets of a quarter"), SalesTargetStatement(targets));
        const QDate today = QDate::currentDate();
        FilterBuilder quarter;
        quarter.dateRange(QStringLiteral("a.InOutDate"), today.addMonths(-3), today);
        AppendSalesReportScope(quarter);
        const QStringList types{QStringLiteral("汇总表"), QStringLiteral("商品汇总表"), QStringLiteral("明细表")};
        for (int type = 0; type < types.size(); ++type)
            section.compare(QStringLiteral("销售提成统计, a quarter, ") + types.at(type),
                            SalesCommissionStatement(static_cast<CommissionReport>(type), quarter));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_targets"));
    copy.exec(removeTargets);
    copy.exec(removePersons);
    removeCopies(copy, 16, SalesOffset);
}

// The decision reports over their server functions: the follow-up
// statistics and the customer statistics (ranked by 销售金额, non-members
// too) of a month and of a year, over the other issues copied as sales
// documents.  The bare side is the prepared call itself: its time is the
// function's own.
// The decision reports of a month and of a year (the sales copied once more
// for the run); `calls` gives the statements of one span.
void benchDecisionReports(const QString& socketFolder, const QString& database, int rounds, QTextStream& out,
                          const QString& name,
                          const std::function<QList<std::pair<QString, SqlCondition>>(const TDM_data&, const QDate&,
                                                                                       const QDate&)>& calls)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    constexpr int SalesOffset = 110000000;
    QSqlQuery copy(dm.db());
    if (!copyStockDocuments(copy, 16, SalesOffset)) {
        Bench::printFailed(out, name, copy.lastError().text());
    } else {
        Section section(QStringLiteral("bench_decision"), database, rounds, out);
        const QDate today = QDate::currentDate();
        for (const auto& [span, from] : {std::pair{QStringLiteral("a month"), today.addMonths(-1)},
                                         std::pair{QStringLiteral("a year"), today.addYears(-1)}}) {
            for (const auto& [title, call] : calls(dm, from, today.addDays(1)))
                section.compare(title + QStringLiteral(", ") + span, call);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_decision"));
    removeCopies(copy, 16, SalesOffset);
}

// The expense application and reimbursement lists (their defaults and a
// month) and the expense balances' 查询 over three years and over a month
// (the sums before it reading the rest), on the generated accounts
// documents; the reimbursements get offsets first (the generator leaves
// them without).
void benchExpenseLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("expense lists"), QStringLiteral("no login on ") + database);
        return;
    }
    QSqlQuery offsets(dm.db());
    if (!offsets.exec(QStringLiteral("update qtsk set DikouMoneys = SKMoneys * (SkRecnum % 3) / 4, "
                                     "SjbxMoneys = SKMoneys - SKMoneys * (SkRecnum % 3) / 4 "
                                     "where InOutType = 3 and DikouMoneys is null and SjbxMoneys is null"))
        || !offsets.exec(QStringLiteral("analyze qtsk"))) {
        Bench::printFailed(out, QStringLiteral("expense lists"), offsets.lastError().text());
        return;
    }
    Bench::BareConnection bare(database);
    compareDefaultsAndMonth<TFrmFyShenqing>(bare, QStringLiteral("expense application list"), rounds, out);
    compareDefaultsAndMonth<TFrmFyBaoxiao>(bare, QStringLiteral("reimbursement list"), rounds, out);
    for (const auto& [span, from] : {std::pair{QStringLiteral("three years"), QDate::currentDate().addYears(-3)},
                                     std::pair{QStringLiteral("a month"), QDate::currentDate().addMonths(-1)}}) {
        const QDate first = from;
        const auto form = [first]() -> std::unique_ptr<TFrmQueryList> {
            auto f = std::make_unique<TFrmFyYuE>();
            f->show();
            qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))->setDate(first);
            return f;
        };
        Bench::print(out, Bench::compareQuery(bare, QStringLiteral("expense balances, ") + span, form, rounds));
    }
}

// The asset register's "查询全部" (every state), the asset query over a
// year's registrations and the asset picker (every asset in use, a search),
// as an unrestricted operator sees them.
void benchAssetLists(const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    dm.DepartScope = QStringLiteral("DepartID <> 0");
    {
        Section section(QStringLiteral("bench_assets"), database, rounds, out);
        section.compare(QStringLiteral("asset register, 查询全部"),
                        Assets::listStatement(Assets::searchConditions(Assets::Search{})));
        FilterBuilder f;
        f.departScope(QStringLiteral("a"));
        f.dateRange(QStringLiteral("a.InPutDate"), QDate::currentDate().addYears(-1), QDate::currentDate());
        section.compare(QStringLiteral("asset query, a year"), Assets::queryStatement(f.conditions()));
        QLineEdit edit;
        const TFixedListSelect picker(&edit, 450);
        section.compare(QStringLiteral("asset picker, every asset in use"), picker.listStatement({}));
        section.compare(QStringLiteral("asset picker, a search"), picker.listStatement(QStringLiteral("车床1")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_assets"));
}

// The delivery dispatch list's "查询" (its defaults and a month of sales
// documents ready for dispatch), and the overdue deliveries as the reminder
// reads them at show (every open job wanted before now).
void benchDeliveryLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchOrderQuery<TFrmDeliverySong>(QStringLiteral("delivery dispatch list"), socketFolder, database, rounds, out);
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("overdue delivery list"), QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(bare, QStringLiteral("overdue delivery list, as it opens"),
                                          [] {
                                              auto f = std::make_unique<TFrmDeliveryChaoTime>();
                                              f->show();
                                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                                          },
                                          rounds, Bench::Goal::ratioAtMost(1.2)));
}

// The installation dispatch list's "查询" (no approval asked for): today's
// and a month's printed documents that ask for installation and wait for
// dispatch.
void benchInstallDispatchList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchOrderQuery<TFrmFixDataFenpai>(QStringLiteral("installation dispatch list"), socketFolder, database, rounds, out,
                                       [](TDM_data& dm) { dm.SysParams[48] = 0; });
}

// The recruitment list's "查询" over a year, which also reads the first
// recruitment's candidates, and one recruitment's candidates read again as
// a move of the list reads them.
void benchRecruitments(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    // the first recruitment's candidates, read with the list
    benchOfficeList<TFrmWorkZhaoP>(QStringLiteral("recruitment list"), socketFolder, database, rounds, out,
                                   [](const TFrmQueryList& f) {
                                       return QList<SqlCondition>{
                                           {InterviewListSelect(), {static_cast<const TFrmWorkZhaoP&>(f).currentKey()}}};
                                   });
    const QString name = QStringLiteral("recruitment candidates (one recruitment)");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    QSqlDatabase db = dm.db();
    QSqlQuery last(db);
    last.exec(QStringLiteral("select max(Recnum) from WorkZhaoP"));
    const QVariant recruitment = last.next() ? last.value(0) : QVariant(0);
    Bench::print(out, Bench::compareList(db, name, {InterviewListSelect(), {recruitment}}, rounds));
}

// "查询全部" of the certificate and file registers (every record of the
// scope), read as their grid reads it.
void benchOfficeRegisters(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("certificate register"), QStringLiteral("no login on ") + database);
        return;
    }
    QSqlDatabase db = dm.db();
    for (const auto& [kind, name] : {std::pair{OfficeRegisterKind::Certificates, "certificate register, 查询全部"},
                                     std::pair{OfficeRegisterKind::Files, "file register, 查询全部"}})
        Bench::print(out, Bench::compareList(db, QString::fromUtf8(name),
                                             OfficeRegisterSearchList(kind, OfficeRegisterSearch{}), rounds));
}

// The partner statistics (both pages of a year, each side) over one
// ledger row per other receipt and issue made for the run, the introducer
// summary of a quarter over the other issues copied as sales documents (two
// in three naming one of 50 introducers), and the invoice list of a month
// and of a year over 10^5 invoices made for the run.
void benchLedgerAndInvoices(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("partner statistics"), QStringLiteral("no login on ") + database);
        return;
    }
    constexpr int SalesOffset = 120000000;
    QSqlQuery q(dm.db());
    const auto cleanUp = [&q] {
        q.exec(QStringLiteral("delete from ClientYewu where DataType = 'BL-统计'"));
        q.exec(QStringLiteral("delete from FinInvoiceInOut where InvoiceCode like 'BI-%'"));
    };
    cleanUp();
    const bool made =
        q.exec(QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, DataType, YwMoney, SkMoney, InOutRecnum) "
                              "select InOutNo, ClientID, InOutDate, 'BL-统计', case when InOutType = 1 then DJMoneys end, "
                              "case when InOutType = 0 then DJMoneys end, InOutRecnum from StoreGoodsInOut "
                              "where InOutType in (0, 1) and ClientID is not null"))
        && copyStockDocuments(q, 16, SalesOffset)
        && q.exec(QStringLiteral("update StoreGoodsInOut set Introducer = '介绍人' || (InOutRecnum % 50) "
                                 "where InOutType = 16 and InOutRecnum > %1 and InOutRecnum % 3 <> 0")
                      .arg(SalesOffset))
        && q.exec(QStringLiteral("insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, "
                                 "SumMoneys, InputMan, InputDate) select 'BI-' || g, localtimestamp - (g % 1095) * "
                                 "interval '1 day', g % 3, g % 2, g % 1000, 'ADMIN', localtimestamp - (g % 1095) * "
                                 "interval '1 day' from generate_series(1, 100000) g"))
        && q.exec(QStringLiteral("analyze ClientYewu")) && q.exec(QStringLiteral("analyze StoreGoodsInOut"))
        && q.exec(QStringLiteral("analyze FinInvoiceInOut"));
    if (!made) {
        Bench::printFailed(out, QStringLiteral("partner statistics"), q.lastError().text());
    } else {
        Section section(QStringLiteral("bench_ledger"), database, rounds, out);
        const QDate today = QDate::currentDate();
        PartnerStatsFilter year;
        year.from = today.addYears(-1);
        year.to = today;
        for (const PartnerStatsTwin* twin : {&ReceivableStatistics(), &PayableStatistics()}) {
            section.compare(twin->caption + QStringLiteral(" 明细表, a year"),
                            PartnerStatistics::detailStatement(*twin, year));
            section.compare(twin->caption + QStringLiteral(" 汇总表, a year"),
                            PartnerStatistics::summaryStatement(*twin, year));
        }
        FilterBuilder quarter;
        quarter.dateRange(QStringLiteral("a.InOutDate"), today.addMonths(-3), today);
        section.compare(QStringLiteral("介绍分析 汇总表, a quarter"),
                        RankingStatement(IntroducerRankingSpec(), 0, 1, quarter));
        for (const auto& [span, from] : {std::pair{QStringLiteral("a month"), today.addMonths(-1)},
                                         std::pair{QStringLiteral("a year"), today.addYears(-1)}})
            section.compare(QStringLiteral("发票管理, ") + span,
                            Invoices::listStatement(true, true, [&](FilterBuilder& f) {
                                f.dateRange(QStringLiteral("a.InvoiceDate"), from, today);
                            }));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_ledger"));
    removeCopies(q, 16, SalesOffset);
    cleanUp();
}

// The asset disposal list's "查询" with its defaults: the disposed assets
// within the scope, names by join, ordered by code and name.
void benchAssetDisposalList(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("asset disposal list"), QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(bare, QStringLiteral("asset disposal list, 查询"),
                                          [] {
                                              auto f = std::make_unique<TFrmFixedClear>();
                                              f->show();
                                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                                          },
                                          rounds, Bench::Goal::ratioAtMost(1.2)));
}

// The equipment upkeep lists' "查询": their defaults (today's records of
// each kind by its own date) and a month of them.
void benchEquipmentRecordLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchOrderQuery<TFrmFixedShigu>(QStringLiteral("equipment accident list"), socketFolder, database, rounds, out);
    benchOrderQuery<TFrmFixedWeixiu>(QStringLiteral("equipment repair list"), socketFolder, database, rounds, out);
    benchOrderQuery<TFrmFixedNenghao>(QStringLiteral("equipment energy list"), socketFolder, database, rounds, out);
    benchOrderQuery<TFrmFixedXunjian>(QStringLiteral("equipment inspection list"), socketFolder, database, rounds, out);
    benchOrderQuery<TFrmFixedZujie>(QStringLiteral("equipment lending list"), socketFolder, database, rounds, out);
}

// The vehicle upkeep lists (maintenance, refuel), the statistics of those two
// kinds (both pages) and both pages of the vehicle statistics, each over a
// year of the generated records.
void benchVehicleLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, QStringLiteral("vehicle upkeep lists"), QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    const auto secondPage = [](const TFrmQueryList& f) { return QList<SqlCondition>{f.summaryStatement()}; };
    const auto yearOf = [&](const QString& name, auto make, const QString& fromBox, bool twoPages) {
        const auto form = [make, fromBox]() -> std::unique_ptr<TFrmQueryList> {
            std::unique_ptr<TFrmQueryList> f = make();
            f->show();
            qobject_cast<QDateTimeEdit*>(f->Panel->control(fromBox))->setDate(QDate::currentDate().addYears(-1));
            return f;
        };
        Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", a year"), form, rounds,
                                              Bench::Goal::ratioAtMost(1.2),
                                              twoPages ? std::function<QList<SqlCondition>(const TFrmQueryList&)>(secondPage)
                                                       : std::function<QList<SqlCondition>(const TFrmQueryList&)>()));
    };
    const QString dates = QStringLiteral("InOutDate1");
    yearOf(QStringLiteral("maintenance list"), [] { return std::make_unique<TFrmCarBaoYang>(); }, dates, false);
    yearOf(QStringLiteral("refuel list"), [] { return std::make_unique<TFrmAddYou>(); }, dates, false);
    yearOf(QStringLiteral("maintenance statistics"), [] { return std::make_unique<TFrmSumBaoYang>(); }, dates, true);
    yearOf(QStringLiteral("fuel statistics"), [] { return std::make_unique<TFrmAddYouSum>(); }, dates, true);
    yearOf(QStringLiteral("vehicle statistics"), [] { return std::make_unique<TFrmCarInfoSum>(); },
           QStringLiteral("DateFrom"), true);
}

// The service order query's "查询": its defaults (today's orders), three
// years of orders, and three years for a technician who sees only the
// orders he is on the staff of (role 128, parameter 60 = 1).
void benchServiceOrderQuery(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("service order query");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    const auto form = [](int years) {
        return [years]() -> std::unique_ptr<TFrmQueryList> {
            auto f = std::make_unique<TFrmFixRepInfoChaXun>();
            f->show();
            if (years > 0)
                qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
                    ->setDate(QDate::currentDate().addYears(-years));
            return f;
        };
    };
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", defaults"), form(0), rounds,
                                          Bench::Goal::ratioAtMost(1.2)));
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", three years"), form(3), rounds,
                                          Bench::Goal::ratioAtMost(1.2)));
    dm.LoginUserID = QStringLiteral("JS7");
    dm.LoginUserClass = 128;
    dm.SysParams[60] = 1;
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", three years, a technician"), form(3), rounds,
                                          Bench::Goal::ratioAtMost(1.2)));
}

// The business summary by day and by month and the profit summary by day
// over a month and a year, and the daily overview of the range's last day,
// each against the bare function call: the providers run once, grouped.
void benchBusinessSummaries(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    benchDecisionReports(socketFolder, database, rounds, out, QStringLiteral("business and profit summaries"),
                         [](const TDM_data& dm, const QDate& from, const QDate& dayAfter) {
                             const QDate to = dayAfter.addDays(-1);
                             return QList<std::pair<QString, SqlCondition>>{
                                 {QStringLiteral("营业日报表"), ProcedureCall(QStringLiteral("P_RepSearch_YingyeDaySum"),
                                                                            {from, to, -1, dm.LoginUserID})},
                                 {QStringLiteral("营业月报表"),
                                  ProcedureCall(QStringLiteral("P_RepSearch_YingyeMonthSum"),
                                                {from, to, -1, dm.LoginUserID})},
                                 {QStringLiteral("利润日报表"), ProcedureCall(QStringLiteral("P_RepSearch_LirunDaySum"),
                                                                            {from, to, -1, dm.LoginUserID})},
                                 {QStringLiteral("每日总揽"),
                                  ProcedureCall(QStringLiteral("P_RepSearch_DaySum"), {to, dm.LoginUserID})}};
                         });
}

// The four service reminders as they open (their "查询" at show), each
// against the bare reading of its statement.
void benchServiceReminders(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("service reminders");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    dm.SysParams[63] = 7;
    Bench::BareConnection bare(database);
    const auto reminder = [&](const QString& caption, auto make) {
        Bench::print(out, Bench::compareQuery(bare, caption + QStringLiteral(", at show"), make, rounds,
                                              Bench::Goal::ratioAtMost(1.2)));
    };
    const auto shown = [](auto* form) {
        form->show();
        return std::unique_ptr<TFrmQueryList>(form);
    };
    reminder(QStringLiteral("安装售后未回访"), [&] { return shown(new TFrmFixRepInfoHFListTs); });
    reminder(QStringLiteral("需二次服务"), [&] { return shown(new TFrmFixRepInfoDuoci); });
    reminder(QStringLiteral("安装售后未完工"), [&] { return shown(new TFrmFixRepInfoNoWangong); });
    reminder(QStringLiteral("安装售后未派工"), [&] { return shown(new TFrmFixRepInfoNoPaigong); });
}

// The material request query's "查询" over a month of request dates, the
// detail and the summary page.
void benchMaterialRequestQuery(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("material request query");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    const auto form = []() -> std::unique_ptr<TFrmQueryList> {
        auto f = std::make_unique<TFrmFixRepWaitPJSum>();
        f->show();
        qobject_cast<QCheckBox*>(f->Panel->control(QStringLiteral("CBAddTime")))->setChecked(true);
        qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("AddTime1")))
            ->setDate(QDate::currentDate().addMonths(-1));
        return f;
    };
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", a month"), form, rounds,
                                          Bench::Goal::ratioAtMost(1.2), [](const TFrmQueryList& f) {
                                              return QList<SqlCondition>{
                                                  static_cast<const TFrmFixRepWaitPJSum&>(f).summaryStatement()};
                                          }));
}

// The delivery query's "查询" over a month of job dates: every job with its
// document, the names and the porters.
void benchDeliveryQuery(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("delivery query, a month of jobs");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(bare, name,
                                          [] {
                                              auto f = std::make_unique<TFrmDeliverySearch>();
                                              f->show();
                                              // 配送日期, from a month ago
                                              qobject_cast<QComboBox*>(f->Panel->control(QStringLiteral("CMBDateKind1")))
                                                  ->setCurrentIndex(5);
                                              qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
                                                  ->setDate(QDate::currentDate().addMonths(-1));
                                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                                          },
                                          rounds, Bench::Goal::ratioAtMost(1.2)));
}

// The delivery statistics by car over a year of jobs (运费, the form's
// start), read as its grid reads it against the bare reading.
void benchDeliveryStatistics(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("delivery statistics");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    Section section(QStringLiteral("bench_delivery_statistics"), database, rounds, out);
    TFrmDeliverySum form;
    form.show();
    // 配送日期, from a year ago
    qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CMBDateKind1")))->setCurrentIndex(5);
    qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))
        ->setDate(QDate::currentDate().addYears(-1));
    section.compare(QStringLiteral("配送统计 by 车辆, a year of jobs"), form.statement());
}

// The pay run over each of the last three months (its own time; the rows
// it leaves feed the rewards), then the rewards query of that quarter and
// the personnel statistics of the last month against the bare reading of
// the same statement or function call.
void benchPayRunAndPersonnelStatistics(const QString& socketFolder, const QString& database, int rounds,
                                       QTextStream& out)
{
    const QString name = QStringLiteral("pay run and personnel statistics");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    const QDate today = QDate::currentDate();
    for (int back = 3; back >= 1; --back) {
        const QDate month = today.addMonths(-back);
        const PayPeriod period{QDate(month.year(), month.month(), 1),
                               QDate(month.year(), month.month(), 1).addMonths(1).addDays(-1)};
        Bench::Figure run;
        run.name = QStringLiteral("pay run P_InertRepCalGs, %1").arg(month.toString(QStringLiteral("yyyy-MM")));
        run.ours = Bench::secondsOf([&] {
            QString error;
            const bool ok = CommissionPay::run(period, month.year(), month.month(), dm.LoginUserID, &error);
            if (!ok)
                out << error << Qt::endl;
            return ok;
        });
        Bench::print(out, run);
    }
    {
        Section section(QStringLiteral("bench_personnel"), database, rounds, out);
        TFrmPersonjiangcun rewards;
        rewards.show();
        qobject_cast<QDateTimeEdit*>(rewards.Panel->control(QStringLiteral("InOutDate1")))->setDate(today.addMonths(-3));
        qobject_cast<QDateTimeEdit*>(rewards.Panel->control(QStringLiteral("InOutDate2")))->setDate(today);
        section.compare(QStringLiteral("奖惩查询, a quarter"), rewards.statement());
        section.compare(QStringLiteral("人员统计 P_RepSearch_Penson, a month"),
                        ProcedureCall(QStringLiteral("P_RepSearch_Penson"),
                                      {today.addMonths(-1), today.addDays(1), -1, QVariant(QMetaType::fromType<QString>())}));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_personnel"));
}

// The two receivable lists' "查询": every order owing (the date box
// unticked), and the due list of parameter 14 = 7; each against the bare
// reading of its statement.
void benchServiceMoneyLists(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("service receivable lists");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    dm.SysParams[14] = 7;
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(
                          bare, QStringLiteral("服务收款, every order owing"),
                          [] {
                              auto f = std::make_unique<TFrmFixFuwuShoukSelf>();
                              f->show();
                              qobject_cast<QCheckBox*>(f->Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                          },
                          rounds, Bench::Goal::ratioAtMost(1.2)));
    Bench::print(out, Bench::compareQuery(
                          bare, QStringLiteral("预约服务收款, at show"),
                          [] {
                              auto f = std::make_unique<TFrmFixFuwuShoukuan>();
                              f->show();
                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                          },
                          rounds, Bench::Goal::ratioAtMost(1.2)));
}

// The equipment due lists as they open (parameter 13 = 30 days, read
// through the partial indexes of assets in use by date), and both pages of
// the asset analysis over the last quarter.
void benchAssetDueAndAnalysis(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("equipment due lists and asset analysis");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    {
        Section section(QStringLiteral("bench_asset_due"), database, rounds, out);
        section.compare(QStringLiteral("设备需保养, 30 days"), Assets::dueStatement(QStringLiteral("BaoyangDate"), 30));
        section.compare(QStringLiteral("设备需巡检, 30 days"), Assets::dueStatement(QStringLiteral("NextXunjianDate"), 30));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_asset_due"));
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(
                          bare, QStringLiteral("asset analysis, a quarter"),
                          []() -> std::unique_ptr<TFrmQueryList> {
                              auto f = std::make_unique<TFrmFixedSum>();
                              f->show();
                              qobject_cast<QDateTimeEdit*>(f->Panel->control(QStringLiteral("InOutDate1")))
                                  ->setDate(QDate::currentDate().addMonths(-3));
                              return f;
                          },
                          rounds, Bench::Goal::ratioAtMost(1.2),
                          [](const TFrmQueryList& f) { return QList<SqlCondition>{f.summaryStatement()}; }));
}

// The installation cancellation list's and the batch dispatch list's
// "查询" (defaults, a month), and the installation appointments as their
// reminder opens (parameter 53 at 7 days).
void benchInstallCancelAndBatchLists(const QString& socketFolder, const QString& database, int rounds,
                                     QTextStream& out)
{
    benchOrderQuery<TFrmFixDataQuxiao>(QStringLiteral("installation cancellation list"), socketFolder, database,
                                       rounds, out);
    benchOrderQuery<TFrmFixFixPaigong>(QStringLiteral("batch dispatch list"), socketFolder, database, rounds, out);
    const QString name = QStringLiteral("installation appointments");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    dm.SysParams[53] = 7;
    Bench::BareConnection bare(database);
    Bench::print(out, Bench::compareQuery(bare, name + QStringLiteral(", at show"),
                                          []() -> std::unique_ptr<TFrmQueryList> {
                                              auto f = std::make_unique<TFrmFixDataYuyue>();
                                              f->show();
                                              return f;
                                          },
                                          rounds, Bench::Goal::ratioAtMost(1.2)));
}

// The service daily report of a month by each type, counting (笔数) and
// with the margin (毛利: material issues and staff joined), and the monthly
// report of a year, each against the bare reading of its statement.
void benchServicePeriodReports(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("service period reports");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    {
        Section section(QStringLiteral("bench_service_period"), database, rounds, out);
        const QDate today = QDate::currentDate();
        const auto entered = [&](const QDate& from) {
            ServiceOrderFilter filter;
            filter.dated = true;
            filter.dateColumn = QStringLiteral("a.FixDate");
            filter.from = from;
            filter.to = today;
            const SqlCondition condition = BuildServiceOrderFilter(filter);
            FilterBuilder f;
            f.add(condition.sql, condition.values);
            return f;
        };
        const PeriodReportSpec daily = ServicePeriodSpec(PeriodBucket::Day);
        const FilterBuilder month = entered(today.addMonths(-1));
        for (int type = 0; type < daily.groupings.size(); ++type)
            for (const int measure : {0, 13})
                section.compare(QStringLiteral("服务日报, a month by ") + daily.groupings.at(type).caption
                                    + QStringLiteral(", ") + daily.measures.at(measure).caption,
                                PeriodReportStatement(daily, type, measure, month));
        const PeriodReportSpec monthly = ServicePeriodSpec(PeriodBucket::Month);
        section.compare(QStringLiteral("服务月报, a year by 年, 收款金额"),
                        PeriodReportStatement(monthly, 0, 2, entered(today.addYears(-1))));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_period"));
}

// The service commission report (汇总表, 明细表), the margin report (明细表,
// 服务员汇总表) and the ranking (日期 and 服务员, 收款金额) of a month, each
// against the bare reading of its statement.
void benchServiceSummaries(const QString& socketFolder, const QString& database, int rounds, QTextStream& out)
{
    const QString name = QStringLiteral("service summary reports");
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database)) {
        Bench::printFailed(out, name, QStringLiteral("no login on ") + database);
        return;
    }
    {
        Section section(QStringLiteral("bench_service_summaries"), database, rounds, out);
        ServiceOrderFilter filter;
        filter.dated = true;
        filter.dateColumn = QStringLiteral("a.FixDate");
        filter.from = QDate::currentDate().addMonths(-1);
        filter.to = QDate::currentDate();
        const SqlCondition condition = BuildServiceOrderFilter(filter);
        FilterBuilder month;
        month.add(condition.sql, condition.values);
        const auto keyOf = [](const RankingSpec& spec, const QString& caption) {
            for (int k = 0; k < spec.keys.size(); ++k) {
                if (spec.keys.at(k).caption == caption)
                    return k;
            }
            return 0;
        };
        const RankingSpec commission = ServiceCommissionSpec();
        for (const QString& key : {QStringLiteral("汇总表"), QStringLiteral("明细表")})
            section.compare(QStringLiteral("服务提成统计, a month, ") + key,
                            RankingStatement(commission, keyOf(commission, key), 0, month));
        const RankingSpec margin = ServiceMarginSpec();
        for (const QString& key : {QStringLiteral("明细表"), QStringLiteral("服务员汇总表")})
            section.compare(QStringLiteral("服务毛利分析, a month, ") + key,
                            RankingStatement(margin, keyOf(margin, key), 0, month));
        const RankingSpec ranking = ServiceRankingSpec();
        for (const QString& key : {QStringLiteral("日期"), QStringLiteral("服务员")})
            section.compare(QStringLiteral("服务排行榜, a month by ") + key + QStringLiteral(", 收款金额"),
                            RankingStatement(ranking, keyOf(ranking, key), 2, month));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_summaries"));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    RegisterSalesKinds();  // the sales lists take their kinds by role
    // the SMS queue names the kinds their owners register at start
    RegisterPersonSmsKinds();
    RegisterCustomerSmsKinds();
    RegisterSalesSmsKinds();
    RegisterServiceSmsKinds();
    const Bench::Usage usage{
        QStringLiteral("bench_lists"), QStringLiteral("<socket-folder> [log-rows] [rounds] [stock-database]"),
        QStringLiteral("The lists of the list forms on the generated company (bench_gen; velmora_stock by\n"
                       "default), each read as its form reads it against the bare libpq reading of the same\n"
                       "statements (rows kept, every cell read): the open lists of the four stock document\n"
                       "forms, the pending lists, the operation log viewer (10^5 rows by default), goods\n"
                       "statistics and count lines, the stock queries, the movement query, the voucher list,\n"
                       "the customer list (its \"查询\" until the rows are in the grid), the SMS queue list,\n"
                       "the sales settings (partner tree, one partner's quotations), the blacklist, the\n"
                       "complaint list, the sales order and purchase plan queries (today's and a month's lines), the\n"
                       "production plan form's open list, the production plan query (today's and a month's plans)\n"
                       "and the unapproved production plan list over 5000 plans made for the run, the production\n"
                       "and outsourcing order forms' open lists over 5000 orders made for the run, the production order\n"
                       "query (today's and a month's orders), the safety inspection, quality check, quotation, design\n"
                       "and piece wage (with its summary page) lists over 20000 records each made for the run (today's\n"
                       "and a month's), production's stock movements\n"
                       "(today's and a month's lines) and the reminders of orders falling due and due for safety\n"
                       "inspection (7 and 30 days), the sales query (today's and a month's sales lines, one\n"
                       "customer code's), the purchase query (today's and a month's lines, one supplier's), the daily\n"
                       "sales report of a month in each report type and the daily purchase report of a month, the daily\n"
                       "production report of a month (by 年月 and by 负责人) and the production ranking (its defaults and a\n"
                       "month) over 20000 orders made for the run, the target\n"
                       "analysis (200 targets), the commission statistics of a quarter, the sales and purchase rankings\n"
                       "of a month (by store or supplier and by goods) and the shortage analysis (every goods item with a\n"
                       "minimum), the outsourcing payment query, the settlement lists of a month, the training, exam,\n"
                       "official document and meeting lists (a year of each), the recruitment list (a year) and one\n"
                       "recruitment's candidates, every certificate and file (查询全部), the journal lists (detail list of today\n"
                       "and a month, sales receipts of a month, balances over three years, statistics by 年月 of a\n"
                       "year), the follow-up and customer statistics (a month, a year), the expense application and\n"
                       "reimbursement lists (today's and a month's) and the expense balances (three years, a month),\n"
                       "the asset register's \"查询全部\", the asset query over a year and the asset picker (10^4\n"
                       "assets), the receivable and payable statistics (both pages of a year), the introducer summary\n"
                       "of a quarter, the invoice list (a month, a year of 10^5 invoices made for the run) and the\n"
                       "department and partner statistics (a month, a year), the business and profit summaries (a\n"
                       "month, a year) and the daily overview (a day), the maintenance and refuel lists, their\n"
                       "statistics and both pages of the vehicle statistics (a year each), the equipment due lists\n"
                       "(30 days) and both pages of the asset analysis (a quarter).  Median of 6."),
        {QStringLiteral("each list: time ratio ours/bare <= 1.2")},
        false,
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int logRows = options->number(1, 100000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 5));
    const QString stockDatabase = options->text(3, QStringLiteral("velmora_stock"));

    Bench::printSettings(out);
    const bool company = StockDatabaseExists(options->socketFolder(), stockDatabase);
    if (!company)
        out << "no generated company " << stockDatabase << " (run bench_gen first): only the operation log\n";
    Bench::printHead(out);
    const QString& socket = options->socketFolder();
    // each step by a name --only=<text> can pick
    const auto step = [&](QStringView name, const auto& run) {
        if (options->runs(name))
            run();
    };
    if (company) {
        // a few milliseconds each: more rounds against the noise
        step(u"open document lists", [&] {
            for (const OpenListCase& c : openListCases())
                openDocumentList(socket, stockDatabase, 4 * rounds, c, out);
        });
        step(u"pending list", [&] { benchPendingList(stockDatabase, rounds, out); });
    }
    step(u"operation log", [&] { benchOperationLog(logRows, rounds, out); });
    if (!company)
        return 0;
    step(u"count and statistics", [&] { benchCountAndStatistics(stockDatabase, rounds, out); });
    step(u"stock queries", [&] { benchStockQueries(stockDatabase, rounds, out); });
    step(u"movement query", [&] { benchMovementQuery(stockDatabase, rounds, out); });
    step(u"voucher list", [&] { benchVoucherList(stockDatabase, rounds, out); });
    step(u"customer list", [&] { benchCustomerList(socket, stockDatabase, rounds, out); });
    step(u"sms queue list", [&] { benchSmsQueueList(stockDatabase, rounds, out); });
    step(u"sales settings", [&] { benchSalesSettings(stockDatabase, rounds, out); });
    step(u"blacklist and complaints", [&] { benchBlacklistAndComplaints(stockDatabase, rounds, out); });
    step(u"follow-up lists", [&] { benchFollowUpLists(socket, stockDatabase, rounds, out); });
    step(u"sales order query", [&] {
        benchOrderQuery<TFrmSellOrderChaXun>(QStringLiteral("sales order query"), socket, stockDatabase, rounds, out);
    });
    step(u"purchase plan query", [&] {
        benchOrderQuery<TFrmOrderInOutChaXun>(QStringLiteral("purchase plan query"), socket, stockDatabase, rounds,
                                              out);
    });
    step(u"production plan list", [&] { benchProductionPlanList(socket, stockDatabase, rounds, out); });
    step(u"production order list", [&] {
        benchMadeOrderList<TFrmMadeTaskDan>(socket, stockDatabase, rounds, moProductionOrder, out);
    });
    step(u"outsourcing order list", [&] {
        benchMadeOrderList<TFrmMadeEntrustDan>(socket, stockDatabase, rounds, moOutsourcingOrder, out);
    });
    step(u"production order query", [&] {
        benchOrderQuery<TFrmMadeTaskCx>(QStringLiteral("production order query"), socket, stockDatabase, rounds, out);
    });
    step(u"safety inspection list", [&] {
        benchCheckList<TFrmMadeSafe>(QStringLiteral("safety inspection list"), 0, socket, stockDatabase, rounds, out);
    });
    step(u"quality check list", [&] {
        benchCheckList<TFrmMadeMass>(QStringLiteral("quality check list"), 1, socket, stockDatabase, rounds, out);
    });
    step(u"quotation list", [&] { benchQuotationList(socket, stockDatabase, rounds, out); });
    step(u"production lists", [&] { benchProductionLists(stockDatabase, rounds, out); });
    step(u"design list", [&] { benchDesignList(socket, stockDatabase, rounds, out); });
    step(u"piece wage list", [&] { benchPieceWageList(socket, stockDatabase, rounds, out); });
    step(u"work plan list", [&] {
        benchOrderQuery<TFrmWorkPanl>(QStringLiteral("work plan list"), socket, stockDatabase, rounds, out);
    });
    step(u"overtime and leave list", [&] {
        benchOrderQuery<TFrmWorkKaohe>(QStringLiteral("overtime and leave list with its summary"), socket,
                                       stockDatabase, rounds, out);
    });
    step(u"office lists: training", [&] {
        benchOfficeList<TFrmWorkPeiXun>(QStringLiteral("training list"), socket, stockDatabase, rounds, out);
    });
    step(u"office lists: exam", [&] {
        benchOfficeList<TFrmWorkKaoshi>(QStringLiteral("exam list"), socket, stockDatabase, rounds, out);
    });
    step(u"office lists: official document", [&] {
        benchOfficeList<TFrmWorkGongw>(QStringLiteral("official document list"), socket, stockDatabase, rounds, out);
    });
    step(u"office lists: meeting", [&] {
        benchOfficeList<TFrmWorkKaihui>(QStringLiteral("meeting list"), socket, stockDatabase, rounds, out);
    });
    step(u"other income list", [&] {
        benchOrderQuery<TFrmShouRu>(QStringLiteral("other income list"), socket, stockDatabase, rounds, out);
    });
    step(u"other expense list", [&] {
        benchOrderQuery<TFrmFeiyong>(QStringLiteral("other expense list"), socket, stockDatabase, rounds, out);
    });
    step(u"period reports", [&] { benchPeriodReports(socket, stockDatabase, rounds, out); });
    step(u"production reports", [&] { benchProductionReports(socket, stockDatabase, rounds, out); });
    step(u"sales query", [&] { benchTradeQuery(SalesQueryBench(), socket, stockDatabase, rounds, out); });
    step(u"purchase query", [&] { benchTradeQuery(PurchaseQueryBench(), socket, stockDatabase, rounds, out); });
    step(u"targets and commissions", [&] { benchTargetsAndCommissions(socket, stockDatabase, rounds, out); });
    step(u"decision reports", [&] {
        benchDecisionReports(socket, stockDatabase, rounds, out, QStringLiteral("decision reports"),
                             [](const TDM_data& dm, const QDate& from, const QDate& to) {
                                 const QVariant noPerson(QMetaType::fromType<QString>());
                                 return QList<std::pair<QString, SqlCondition>>{
                                     {QStringLiteral("回访统计"), ProcedureCall(QStringLiteral("P_RepSell_Huifang"),
                                                                                {from, to, -1, noPerson, 2})},
                                     {QStringLiteral("客户统计"),
                                      ProcedureCall(QStringLiteral("P_RepSearch_CustomSum"),
                                                    {0, from, to, -1, -1, -1, QString(), QString(), QString(), -1, 2,
                                                     dm.LoginUserID})}};
                             });
    });
    // approvals asked for (parameter 35 = 1): today's and a month's
    // printed documents not yet approved
    step(u"delivery approval list", [&] {
        benchOrderQuery<TFrmCarDeliveryCheck>(QStringLiteral("delivery approval list"), socket, stockDatabase, rounds,
                                              out, [](TDM_data& dm) { dm.SysParams[35] = 1; });
    });
    step(u"settlement lists", [&] { benchSettlementLists(stockDatabase, rounds, out); });
    step(u"journal lists", [&] { benchJournalLists(stockDatabase, rounds, out); });
    step(u"expense lists", [&] { benchExpenseLists(socket, stockDatabase, rounds, out); });
    step(u"asset lists", [&] { benchAssetLists(stockDatabase, rounds, out); });
    step(u"asset disposal list", [&] { benchAssetDisposalList(socket, stockDatabase, rounds, out); });
    step(u"equipment record lists", [&] { benchEquipmentRecordLists(socket, stockDatabase, rounds, out); });
    step(u"delivery lists", [&] { benchDeliveryLists(socket, stockDatabase, rounds, out); });
    step(u"installation dispatch list", [&] { benchInstallDispatchList(socket, stockDatabase, rounds, out); });
    step(u"recruitment list", [&] { benchRecruitments(socket, stockDatabase, rounds, out); });
    step(u"office registers", [&] { benchOfficeRegisters(socket, stockDatabase, rounds, out); });
    step(u"ledger statistics and invoices", [&] { benchLedgerAndInvoices(socket, stockDatabase, rounds, out); });
    // sorted by 销售金额, every department and partner
    step(u"department and partner statistics", [&] {
        benchDecisionReports(socket, stockDatabase, rounds, out, QStringLiteral("department and partner statistics"),
                             [](const TDM_data& dm, const QDate& from, const QDate& to) {
                                 return QList<std::pair<QString, SqlCondition>>{
                                     {QStringLiteral("部门统计"), ProcedureCall(QStringLiteral("P_RepSearch_DepartIDSum"),
                                                                                {0, from, to, -1, 8, dm.LoginUserID})},
                                     {QStringLiteral("往来单位统计"),
                                      ProcedureCall(QStringLiteral("P_RepSearch_ClientIDSum"),
                                                    {0, from, to, -1, 12, dm.LoginUserID})}};
                             });
    });
    step(u"vehicle upkeep lists", [&] { benchVehicleLists(socket, stockDatabase, rounds, out); });
    step(u"service order query", [&] { benchServiceOrderQuery(socket, stockDatabase, rounds, out); });
    // the summaries' second date is the last day itself
    step(u"business and profit summaries", [&] { benchBusinessSummaries(socket, stockDatabase, rounds, out); });
    step(u"service reminders", [&] { benchServiceReminders(socket, stockDatabase, rounds, out); });
    step(u"material request query", [&] { benchMaterialRequestQuery(socket, stockDatabase, rounds, out); });
    step(u"delivery query", [&] { benchDeliveryQuery(socket, stockDatabase, rounds, out); });
    step(u"delivery statistics", [&] { benchDeliveryStatistics(socket, stockDatabase, rounds, out); });
    step(u"service period reports", [&] { benchServicePeriodReports(socket, stockDatabase, rounds, out); });
    step(u"service summary reports", [&] { benchServiceSummaries(socket, stockDatabase, rounds, out); });
    step(u"pay run and personnel statistics",
         [&] { benchPayRunAndPersonnelStatistics(socket, stockDatabase, rounds, out); });
    step(u"service receivable lists", [&] { benchServiceMoneyLists(socket, stockDatabase, rounds, out); });
    step(u"equipment due lists and asset analysis", [&] { benchAssetDueAndAnalysis(socket, stockDatabase, rounds, out); });
    step(u"installation cancellation, appointments and batch dispatch lists",
         [&] { benchInstallCancelAndBatchLists(socket, stockDatabase, rounds, out); });
    return 0;
}
