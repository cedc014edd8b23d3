// Service order saves on the generated company (bench_gen's velmora_stock,
// with its 10^5 service orders): a new order with three technicians saved
// and saved again through ServiceOrderService, on 1 and on 8 connections,
// against the bare SQL of the same writes (the insert with its code from
// the series, the staff, then the update and the staff written anew, each
// save in a transaction of its own).  Then the dispatch sheet of an order
// with three technicians and five material lines printed (rendered to a
// PDF file and counted) through ServiceSheets::print against the bare SQL
// of the same reads, the counter update and the log row, with the same
// template rendered to a PDF file over what it read.  The orders and
// documents a run adds are deleted again at the end.  Then the
// installation dispatch of a printed five-line sales document to a
// department and two installers through InstallationWorkflow, on 1 and 8
// connections, against the bare SQL of the same writes.  And a service
// receipt of 1.00 split over cash and bank (journal row, its number, the
// order's settlement) through the receipt's write against the bare SQL of
// the same writes, on 1 and 8 connections.  Last, the batch dispatch of 50
// service orders to two technicians through DispatchServiceOrders, on 1 and
// 8 connections, against the bare SQL of the same writes.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DocumentPrint.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "service/ServiceOrderService.h"
#include "service/InstallationWorkflow.h"
#include "service/ServiceSheetPrint.h"
#include "service/BatchDispatch.h"
#include "service/ServiceMoney.h"

#include <QGuiApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>

namespace {

// Builds the order that unit i saves, derived from i alone. The modulos spread the values: FixType
// runs over 1 to 4, and i = 42 gives the phone 13700000042, since the number is padded with zeros
// to eight digits. The bare insert in main binds the same expressions, so a change here must be
// made there too, or the two sides no longer write like rows.
ServiceOrder newOrder(int i)
{
    ServiceOrder o;
    o.setValue(QStringLiteral("FixType"), 1 + i % 4);
    o.setValue(QStringLiteral("ServiceType"), 1);
    o.setValue(QStringLiteral("UserName"), QStringLiteral("用户%1").arg(i));
    o.setValue(QStringLiteral("MobilePhone"), QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0')));
    o.setValue(QStringLiteral("SPModel"), QStringLiteral("M-%1").arg(i % 300));
    o.setValue(QStringLiteral("GoodCode"), QStringLiteral("G%1").arg(i % 9000));
    o.setValue(QStringLiteral("SPnumber"), 1);
    o.setValue(QStringLiteral("InitGuzhang"), QStringLiteral("不工作"));
    o.setValue(QStringLiteral("DJMoneys"), QStringLiteral("150"));
    // The three codes are neighbours on a ring of 40, so one order never names a technician twice:
    // i = 39 gives JS39, JS0 and JS1. bareStaff computes the same codes from the same i.
    for (int k = 0; k < 3; ++k)
        o.staff << ServiceStaff{QStringLiteral("JS%1").arg((i + k) % 40), QString(), QStringLiteral("1.5"), 0};
    return o;
}

// Nothing has been paid on a new order, so :money fills both DJMoneys and QKMoney. The amount is
// bound as text, hence the casts to numeric. The statement returns the new FixNum, which the
// caller must fetch before it can write the staff.
const QString BareInsert = QStringLiteral(
    "insert into FixRepInfo (FixCode, FixType, ServiceType, FixDate, ZDMan, UserName, MobilePhone, SPModel, "
    "GoodCode, SPnumber, InitGuzhang, DJMoneys, QKMoney) values (fn_NewFixCode(), :type, 1, localtimestamp, :op, "
    ":name, :phone, :model, :goods, 1, :fault, cast(:money as numeric), cast(:money as numeric)) returning FixNum");
// The second save of an order. QKMoney is worked out again from the new amount less the SKMoneys
// already in the row, so it is not simply set to :money as in the insert.
const QString BareUpdate = QStringLiteral(
    "update FixRepInfo set UserName = :name, WangongDate = localtimestamp, DJMoneys = cast(:money as numeric), "
    "QKMoney = cast(:money as numeric) - SKMoneys where FixNum = :key");
const QString BareDeleteStaff = QStringLiteral("delete from FixRepInfo_Penson where FixNum = :key");
// Writes the three staff rows in one statement, with the fee of 1.5 that newOrder gives each
// technician. The second save runs it again after BareDeleteStaff, so the delete has to come first
// or the order would be sent the same three rows twice.
const QString BareInsertStaff = QStringLiteral(
    "insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values (:key, :c1, 1.5), (:key, :c2, 1.5), (:key, :c3, 1.5)");

// Writes the staff of order `key` for unit i, and is used by both bare saves. It opens no
// transaction: the caller holds one, so the order row and its staff are committed together.
// RunCached hands back a query pointer, and null is taken as failure.
bool bareStaff(QSqlDatabase& db, int key, int i)
{
    return RunCached(db, BareInsertStaff,
                     {{QStringLiteral(":key"), key},
                      {QStringLiteral(":c1"), QStringLiteral("JS%1").arg(i % 40)},
                      {QStringLiteral(":c2"), QStringLiteral("JS%1").arg((i + 1) % 40)},
                      {QStringLiteral(":c3"), QStringLiteral("JS%1").arg((i + 2) % 40)}})
           != nullptr;
}

// The bare twin of a sheet's print: the same reads, every row kept as the
// engine takes it, the counter and the log row, and the same template
// rendered over the rows to a PDF file in `pdfFolder` (taken away again).
bool barePrint(QSqlDatabase& db, int key, const QString& pdfFolder)
{
    // Runs one read and copies its rows out before finish() lets the result go, so a later run of
    // the same cached statement finds it free. A failed statement gives false and leaves `rows`
    // untouched; a read without rows is still a success, which is why the caller tests `master`
    // for emptiness itself.
    const auto rowsOf = [&](const QString& sql, const QVariantMap& values, ReportRows* rows) {
        QSqlQuery* q = RunCached(db, sql, values);
        if (!q)
            return false;
        *rows = ReportRowsOf(*q);
        q->finish();
        return true;
    };
    const QVariantMap byKey{{QStringLiteral(":key"), key}};
    // The print starts from the order's key, but P_CarPrintList, the material documents (YewuCode)
    // and the log text all go by its code, so the code is read first. An unknown key ends the
    // print here, before anything is written.
    QSqlQuery* q = RunCached(db, QStringLiteral("select FixCode from FixRepInfo where FixNum = :key"), byKey);
    if (!q || !q->next())
        return false;
    // The code is copied out before finish(), because the query holds no current row afterwards.
    const QString code = q->value(0).toString();
    q->finish();
    ReportRows master, staff, goods, company;
    // The chain stops at the first statement that fails, so the counter and the log row are
    // written only after all the reads have succeeded. `master` must not be empty, since first()
    // is called on it below. A technician without a DepartPeson row still prints, with the code as
    // the name. Of the two documents addPrintedOrder makes, the one with YewuFlag 8 prints as 保修材料
    // (8 & 8 = 8) and the one with 4 as 收费材料. PrintMan and PrintDate keep the values of the first
    // print, while PrintNum grows with each one.
    if (!rowsOf(QStringLiteral("select * from P_CarPrintList(:code, 31)"), {{QStringLiteral(":code"), code}}, &master)
        || master.isEmpty()
        || !rowsOf(QStringLiteral("select a.FwNum, a.C_code, coalesce(b.C_name, a.C_code::text) as C_name, b.C_addtel, "
                                  "b.JsDengji, b.BasicSalary, b.OntherM, a.FuwuFee from FixRepInfo_Penson a "
                                  "left join DepartPeson b on b.C_code = a.C_code where a.FixNum = :key order by a.FwNum"),
                   byKey, &staff)
        || !rowsOf(QStringLiteral("select a.InOutRecnum, a.InOutNo, a.YewuFlag, case when a.YewuFlag & 8 = 8 then "
                                  "'保修材料' else '收费材料' end as YewuFlagName, b.GoodsState, b.Amount, b.SalePrice, "
                                  "b.CBPrice, b.Notes, g.SelfCode, g.GoodsName, g.Model, g.Style, g.Unit, m.MuluName, "
                                  "s.TypeName as StoreName, b.Amount * b.SalePrice as Moneyes, "
                                  "b.Amount * b.CBPrice as CBMoneyes from StoreGoodsInOut a "
                                  "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                                  "join GoodsInfoList g on g.GoodsCode = b.GoodsCode "
                                  "left join GoodsMulu m on m.MuluID = g.MuluID "
                                  "left join YansecimaKf s on s.StoreID = a.StoreID "
                                  "where a.InOutType = 1 and a.YewuCode = :code order by g.SelfCode"),
                   {{QStringLiteral(":code"), code}}, &goods)
        || !rowsOf(QStringLiteral("select COMname, tel, adder from sysinfo where userID = 9999"), {}, &company)
        || !RunCached(db, QStringLiteral("update FixRepInfo set PrintNum = coalesce(PrintNum, 0) + 1, "
                                         "PrintMan = coalesce(PrintMan, :man), PrintDate = coalesce(PrintDate, "
                                         "localtimestamp) where FixNum = :key"),
                      {{QStringLiteral(":man"), QStringLiteral("ADMIN")}, {QStringLiteral(":key"), key}})
        || !RunCached(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                         "values (:u, '安装售后单', :r, '')"),
                      {{QStringLiteral(":u"), QStringLiteral("ADMIN")}, {QStringLiteral(":r"), QStringLiteral("打印单号:") + code}}))
        return false;
    ReportData data;
    data.master = master.first();
    data.addDetail(QStringLiteral("ADOPerson"), staff);
    data.addDetail(QStringLiteral("GoodsList"), goods);
    // value(0) gives an empty map when sysinfo has no such row, so the three company fields print
    // blank and the print does not fail. The keys are in lower case because PostgreSQL folds
    // unquoted column names: COMname in the select comes back as comname.
    const QVariantMap firm = company.value(0);
    data.variables.insert(QStringLiteral("CompanyName"), firm.value(QStringLiteral("comname")).toString().trimmed());
    data.variables.insert(QStringLiteral("CompanyTel"), firm.value(QStringLiteral("tel")).toString().trimmed());
    data.variables.insert(QStringLiteral("COMadder"), firm.value(QStringLiteral("adder")).toString().trimmed());
    data.variables.insert(QStringLiteral("ZDName"), QStringLiteral("管理员"));
    // A ReportError from rendering or writing becomes a failed unit and does not leave the
    // function. The counter and the log row have been written by then; this function opens no
    // transaction of its own, so whether they stay is up to the transaction the caller runs it in.
    try {
        // Sheet 0 is also the one the ServiceSheets::print side asks for in main, so both sides
        // render the same template.
        RenderedReport pages = RenderDocument(ServiceSheets::templateName(0), data, db);
        pages.documentNumber = code.trimmed();
        QString written;
        if (!ReportOutput::writePdf(pages, pdfFolder, &written))
            return false;
        // The file is removed in the timed part on both sides, so the folder does not fill up over
        // the run and neither side is spared the cost.
        QFile::remove(written);
    } catch (const ReportError&) {
        return false;
    }
    return true;
}

// An order with three technicians and two issue documents holding five
// material lines; its key, 0 when the company lacks goods or a store.
int addPrintedOrder(QSqlDatabase& db)
{
    // The rows are written without a Transaction around them, so a return of 0 halfway leaves the
    // earlier rows in place. The cleanup in main finds them all the same: the order by its FixNum
    // and the two documents by their fixed numbers.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("insert into FixRepInfo (FixCode, FixType, ServiceType, UserName, MobilePhone, UserAddress, "
                               "SPModel, GoodCode, InitGuzhang, DJMoneys) values (fn_NewFixCode(), 1, 1, '林晓', "
                               "'13800000000', '鼓楼区五四路88号', 'M-1', 'G1', '底座松动', 300) returning FixNum, FixCode"))
        || !q.next())
        return 0;
    const int key = q.value(0).toInt();
    const QString code = q.value(1).toString();
    QSqlQuery staff(db);
    // Takes the first three people by code instead of fixed names, so the names on the sheet come
    // from rows that exist in DepartPeson. The statement also succeeds when there are fewer than
    // three; the number is not checked here.
    staff.prepare(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) "
                                 "select ?, C_code, 1.5 from DepartPeson order by C_code limit 3"));
    staff.addBindValue(key);
    if (!staff.exec())
        return 0;
    QSqlQuery docs(db);
    // The array gives both the flag and the number of a document: f = 8 makes QCBENCH8 with
    // YewuFlag 8, f = 4 makes QCBENCH4 with YewuFlag 4. The cleanup in main deletes by exactly
    // these two numbers. YewuCode holds the order's code and InOutType is 1, which is how the read
    // in barePrint finds the material of an order.
    docs.prepare(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, YewuCode, YewuFlag) "
                                "select 'QCBENCH' || f, 1, (select min(StoreID) from YansecimaKf), ?, f "
                                "from unnest(array[8, 4]) f returning InOutRecnum"));
    docs.addBindValue(code);
    if (!docs.exec())
        return 0;
    QList<int> documents;
    while (docs.next())
        documents << docs.value(0).toInt();
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, CBPrice) "
                                 "select case when n <= 2 then cast(? as integer) else cast(? as integer) end, GoodsCode, n, 25 * n, 10 * n from "
                                 "(select GoodsCode, row_number() over (order by GoodsCode) n from GoodsInfoList "
                                 "order by GoodsCode limit 5) g"));
    // value() gives 0 for a missing entry, so binding is harmless even when fewer than two
    // documents came back. The size is tested before exec(), so the lines are not written in that
    // case, and a company with fewer than five goods fails on the row count.
    lines.addBindValue(documents.value(0));
    lines.addBindValue(documents.value(1));
    return documents.size() == 2 && lines.exec() && lines.numRowsAffected() == 5 ? key : 0;
}

// ---- installation dispatch

// `count` printed sales documents asking for installation, numbered
// prefix + 0 … count - 1, five lines each.
bool addDispatchDocuments(QSqlDatabase& db, const QString& prefix, int count)
{
    // One statement inserts the documents and, from the keys they return, their lines, so there is
    // never a document without its lines. generate_series starts at 1 and the number uses n - 1: a
    // prefix of AZBO0- and a count of 3 give AZBO0-0, AZBO0-1 and AZBO0-2. That matches the
    // counters of the benchmark, which start at 0.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, YewuFlag, "
        "UserName, UserTele, UserAddress, PrintMan, PrintDate, FixOrderDate) "
        "select ? || (n - 1), 16, 3, (select min(StoreID) from YansecimaKf), localtimestamp, 'ADMIN', 2, '用户' || n, "
        "'137' || lpad(n::text, 8, '0'), '鼓楼区五四路' || n || '号', 'ADMIN', localtimestamp, localtimestamp + interval '3 day' "
        "from generate_series(1, ?) n returning InOutRecnum) "
        "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
        "select d.InOutRecnum, g.GoodsCode, 1, 100 from d cross join "
        "(select GoodsCode from GoodsInfoList order by GoodsCode limit 5) g"));
    q.addBindValue(prefix);
    q.addBindValue(count);
    // The affected rows are those of the outer insert, the lines. Three documents must give 15; a
    // company with fewer than five goods gives less and fails here.
    return q.exec() && q.numRowsAffected() == count * 5;
}

// The bare twin of a dispatch: the document's columns and bit, the orders
// (one, or one per line with parameter 51 = 1), two installers on each, the
// dispatch stamp and the log row, in one transaction.
bool bareDispatch(QSqlDatabase& db, const QString& number, int depart, int ordersPerDocument)
{
    // The statements are joined with &&, so the first that fails skips the rest and the commit.
    // Their order matters: the staff and the dispatch stamp find the new orders through
    // FenpaiRecnum, which the insert before them fills.
    Transaction t(db);
    const QVariantMap doc{{QStringLiteral(":no"), number}, {QStringLiteral(":man"), QStringLiteral("ADMIN")},
                          {QStringLiteral(":dep"), depart}};
    // The bit is added with | so the flags already set stay: a document made here with YewuFlag 2
    // ends at 130. The limit :n then decides the number of orders: 1 takes just the first line by
    // MXRecNum, 5 takes the five lines of the document. With two installers on each, that makes
    // two or ten staff rows.
    return RunCached(db, QStringLiteral("update StoreGoodsInOut set FenpDepID = :dep, FenpDepMan = :man, "
                                        "FenpDepDate = localtimestamp, FenpFixMan = :man, FenpFixDate = localtimestamp, "
                                        "YewuFlag = YewuFlag | 128 where InOutNo = :no and InOutType = 16"),
                     doc)
           && RunCached(db, QStringLiteral(
                  "insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, ServiceType, UserName, MobilePhone, "
                  "UserAddress, DepartID, SPModel, SPnumber, GoodCode, BuyDate, QixianDate, InitGuzhang, DanjuCode, "
                  "FenpaiRecnum) "
                  "select fn_NewFixCode(), localtimestamp, :man, 0, 1, a.UserName, a.UserTele, a.UserAddress, :dep, "
                  "g.Model, 1, left(g.SelfCode, 40), a.InOutDate, a.FixOrderDate, '安装', a.InOutNo, a.InOutRecnum "
                  "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                  "join GoodsInfoList g on g.GoodsCode = b.GoodsCode where a.InOutNo = :no and a.InOutType = 16 "
                  "order by b.MXRecNum limit :n"),
                  {{QStringLiteral(":no"), number}, {QStringLiteral(":man"), QStringLiteral("ADMIN")},
                   {QStringLiteral(":dep"), depart}, {QStringLiteral(":n"), ordersPerDocument}})
           && RunCached(db, QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) select f.FixNum, c.code "
                                           "from unnest(array['JS1', 'JS2']::citext[]) with ordinality c(code, n) "
                                           "cross join FixRepInfo f where f.FenpaiRecnum = (select InOutRecnum from "
                                           "StoreGoodsInOut where InOutNo = :no and InOutType = 16) order by c.n, f.FixNum"),
                        {{QStringLiteral(":no"), number}})
           && RunCached(db, QStringLiteral("update FixRepInfo set PaidanMan = :man, PaidanDate = localtimestamp "
                                           "where FenpaiRecnum = (select InOutRecnum from StoreGoodsInOut where InOutNo = :no "
                                           "and InOutType = 16)"),
                        {{QStringLiteral(":no"), number}, {QStringLiteral(":man"), QStringLiteral("ADMIN")}})
           && RunCached(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                           "values ('ADMIN', '安装派工', :r, '')"),
                        {{QStringLiteral(":r"), QStringLiteral("安装派工单号：") + number}})
           && t.commit();
}

// Measures the dispatch (ours and bare side by side) on 1 and 8
// connections; false when a unit failed.
bool benchInstallDispatch(const Bench::Options& options, const QString& database, int perRun, int rounds,
                          QTextStream& out)
{
    // ordersPerDocument only steers the bare side. It has to follow the company's own setting, or
    // the bare SQL would write one order where the setting asks for five, and the ratio would
    // compare unequal work. Without a row for the setting the value reads as 0, which gives one
    // order.
    int depart = 0, ordersPerDocument = 1;
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_dispatch_setup"), database);
        QSqlQuery q(setup);
        if (q.exec(QStringLiteral("select (select min(DepartID) from Department), "
                                  "(select ValueInt from Sysbase where SysID = 51)"))
            && q.next()) {
            depart = q.value(0).toInt();
            ordersPerDocument = q.value(1).toInt() == 1 ? 5 : 1;
        }
        setup.close();
    }
    // Qt wants a connection removed only after the QSqlDatabase and the queries on it are gone,
    // hence the block around them. The other setup connections in this program are closed in the
    // same way.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_dispatch_setup"));
    InstallationRules rules;
    rules.target = 2;  // a department and installers
    const QStringList installers{QStringLiteral("JS1"), QStringLiteral("JS2")};
    bool ran = true;
    int pass = 0;
    out << "installation dispatch, a printed five-line sales document to a department and two installers, " << perRun
        << " documents per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    // A document can be used for one dispatch, so each pass of the lambda makes two new pools
    // under prefixes with its own pass number. The dash ends the number, so the prefix of pass 1
    // does not match documents of a pass 10. The prefixes must go on starting with AZB, by which
    // the cleanup in main deletes the documents and their log rows.
    Bench::forEachDurability(options, out, [&] {
        // every unit dispatches a document of its own
        const QString oursPrefix = QStringLiteral("AZBO%1-").arg(pass);
        const QString barePrefix = QStringLiteral("AZBB%1-").arg(pass);
        ++pass;
        // Documents for each side: the rounds of both connection counts, plus 25 to cover the 20
        // units of the statement count with some to spare. With 200 documents per run and 4 rounds
        // that is 25 + 2 * 4 * 200 = 1625. Adding a connection count to the loop below, or more
        // units to the statement count, means raising this too.
        const int pool = 25 + 2 * rounds * perRun;
        {
            QSqlDatabase setup = Bench::connect(QStringLiteral("bench_dispatch_pool"), database);
            if (!addDispatchDocuments(setup, oursPrefix, pool) || !addDispatchDocuments(setup, barePrefix, pool))
                ran = false;
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_dispatch_pool"));
        // The work runs on up to eight connections at once, so the next number is taken atomically
        // and no two units get the same document. The counters live inside the pass because they
        // must start at 0 again with each new pool. They run on from the statement count into the
        // timed runs.
        std::atomic<int> oursNext{0}, bareNext{0};
        const Bench::Work ours = [&](QSqlDatabase& db) {
            const QString number = oursPrefix + QString::number(oursNext++);
            // The 16 is the InOutType of the documents in the pool. allDone() makes the unit count
            // as failed unless the dispatch went through as a whole.
            return InstallationWorkflow(db, QStringLiteral("ADMIN"), QStringLiteral("BENCH"), rules)
                .dispatch({{number, 16, 0}}, depart, installers)
                .allDone();
        };
        const Bench::Work bare = [&](QSqlDatabase& db) {
            return bareDispatch(db, barePrefix + QString::number(bareNext++), depart, ordersPerDocument);
        };
        Bench::printHead(out);
        Bench::print(out, {QStringLiteral("statements per dispatched document (BEGIN and COMMIT included)"),
                           Bench::Unit::Statements,
                           Bench::statementsPerUnit(database, 20, ours, Bench::Wrap::OwnTransaction),
                           Bench::statementsPerUnit(database, 20, bare, Bench::Wrap::OwnTransaction),
                           Bench::Goal::oursAtMost(30)});
        // Both sides are run with Wrap::OwnTransaction, as each unit brings its own transaction. A
        // negative rate marks a run that failed: it is noted in `ran`, the line is still printed,
        // and the remaining measurements go on.
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(database, threads, perRun, ours, bare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("documents dispatched per second, %1 connection(s)").arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
        }
    });
    return ran;
}

// ---- service receipts

// A receipt of 1.00 (0.60 cash, 0.40 bank) of an order, as the dialog
// gathers it, written through the receipt's write in its transaction.
bool oursReceipt(QSqlDatabase& db, int key, int cash, int bank)
{
    // Kind 20 is what the bare insert writes as SyType and what the cleanup in main deletes by.
    // The two account lines, 0.60 and 0.40, add up to the total of 1.00; change one amount and the
    // others here and in bareReceipt must follow.
    MoneyVoucherInput in;
    in.kind = 20;
    in.sourceId = key;  // the key names the order: no number typed
    in.userName = QStringLiteral("林晓");
    in.person = QStringLiteral("ADMIN");
    in.dateText = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    in.comeNote = QStringLiteral("服务收款");
    in.totalText = QStringLiteral("1.00");
    in.accounts[0] = {cash, QStringLiteral("0.60")};
    in.accounts[1] = {bank, QStringLiteral("0.40")};
    MoneyVoucherResult result;
    // The lambda reports in two ways: its result says whether the voucher was saved, and `failure`
    // carries the error of the write out to RunInTransaction. A voucher turned down without an SQL
    // error therefore still ends as a failed unit, because saved() is false.
    return RunInTransaction(db, [&](QSqlError& failure) {
        result = MoneyVouchers::write(db, in, ServiceReceiptMember());
        failure = result.error;
        return result.saved();
    });
}

// The same writes in bare SQL: the row numbered from series 26 in its
// insert, then the order's settlement.
bool bareReceipt(QSqlDatabase& db, int key, int cash, int bank)
{
    // isActive() is tested first, so without a transaction neither statement runs; otherwise the
    // journal row could stay behind without the settlement. In the update the right-hand sides see
    // the row as it was before, which is why QKMoney subtracts the old SKMoneys and then another
    // 1.00. With DJMoneys 300 and SKMoneys 5 the row ends at 6 received and 294 open. SYDate and
    // SYMan are filled just when the open amount reaches 0, and set to null otherwise.
    Transaction tx(db);
    return tx.isActive()
           && RunCached(db,
                        QStringLiteral("insert into FinSyInfo (SyInout, SyType, FixNum, CarCode, UserName, SyMan, InputMan, "
                                       "SyDate, SumMoneys, CashID, CashMoney, BankID, BankMoney, OnthName, ComeNote, "
                                       "DanJucode) values (0, 20, :key, 'SKB' || :key, '林晓', 'ADMIN', 'ADMIN', "
                                       "localtimestamp, 1.00, :cash, 0.60, :bank, 0.40, '', '服务收款', "
                                       "fn_TakeDanCode(localtimestamp, 26))"),
                        {{QStringLiteral(":key"), key}, {QStringLiteral(":cash"), cash}, {QStringLiteral(":bank"), bank}})
           && RunCached(db,
                        QStringLiteral("update FixRepInfo set SKMoneys = coalesce(SKMoneys, 0) + 1.00, QKMoney = "
                                       "coalesce(DJMoneys, 0) - coalesce(SKMoneys, 0) - 1.00, SYDate = case when "
                                       "coalesce(DJMoneys, 0) - coalesce(SKMoneys, 0) - 1.00 = 0 then localtimestamp end, "
                                       "SYMan = case when coalesce(DJMoneys, 0) - coalesce(SKMoneys, 0) - 1.00 = 0 then "
                                       "'ADMIN' end, NextSkDate = null where FixNum = :key"),
                        {{QStringLiteral(":key"), key}})
           && tx.commit();
}

// Measures the receipt (ours and bare side by side) on 1 and 8 connections
// over 64 orders of their own each; false when a unit failed.
bool benchServiceReceipts(const Bench::Options& options, const QString& database, int perRun, int rounds,
                          QTextStream& out)
{
    // 0 stands for a missing account: min() over no rows gives null, which toInt() turns into 0.
    // The check below then stops the step before anything is measured.
    int cash = 0, bank = 0;
    QList<int> oursOrders, bareOrders;
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_receipt_setup"), database);
        QSqlQuery q(setup);
        if (q.exec(QStringLiteral("select (select min(KemuID) from CanshuInit where KemuFlag = 2), "
                                  "(select min(KemuID) from CanshuInit where KemuFlag = 3)"))
            && q.next()) {
            cash = q.value(0).toInt();
            bank = q.value(1).toInt();
        }
        // Fills one pool for each side, so the two never wait for each other's order rows. An
        // amount of 1000000000 cannot be paid off by receipts of 1.00 in a run of normal size, so
        // each receipt takes the same path, that of an order still open. If an insert fails its
        // list stays empty, and the size check below reports it.
        for (QList<int>* pool : {&oursOrders, &bareOrders})
            if (q.exec(QStringLiteral("insert into FixRepInfo (FixCode, FixType, UserName, DJMoneys) select "
                                      "fn_NewFixCode(), 1, '林晓', 1000000000 from generate_series(1, 64) "
                                      "returning FixNum")))
                while (q.next())
                    *pool << q.value(0).toInt();
        setup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_receipt_setup"));
    if (cash == 0 || bank == 0 || oursOrders.size() != 64 || bareOrders.size() != 64) {
        Bench::printFailed(out, QStringLiteral("service receipt"), QStringLiteral("no cash or bank account, or no orders"));
        return false;
    }
    // Unlike a dispatched document, an order can take any number of receipts, so the counters go
    // round the 64 orders: units 0 and 64 both use the first one. Neighbouring numbers are
    // different orders, which keeps eight connections mostly off each other's row locks. For the
    // same reason one pool serves all passes and the counters need no reset.
    std::atomic<int> oursNext{0}, bareNext{0};
    const Bench::Work ours = [&](QSqlDatabase& db) {
        return oursReceipt(db, oursOrders.at(oursNext++ % 64), cash, bank);
    };
    const Bench::Work bare = [&](QSqlDatabase& db) {
        return bareReceipt(db, bareOrders.at(bareNext++ % 64), cash, bank);
    };
    bool ran = true;
    out << "service receipt of 1.00 in cash and bank, journal row, number and settlement, " << perRun
        << " receipts per run over 64 orders, median of " << Bench::evenRounds(rounds) << " runs\n";
    Bench::forEachDurability(options, out, [&] {
        Bench::printHead(out);
        Bench::print(out, {QStringLiteral("statements per receipt (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                           Bench::statementsPerUnit(database, 20, ours, Bench::Wrap::OwnTransaction),
                           Bench::statementsPerUnit(database, 20, bare, Bench::Wrap::OwnTransaction),
                           Bench::Goal::oursAtMost(12)});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(database, threads, perRun, ours, bare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("service receipts per second, %1 connection(s)").arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
        }
    });
    return ran;
}

// ---- batch dispatch of service orders

// `count` undispatched after-sales orders coded prefix + 0 … count - 1,
// each with three technicians of an earlier choice.
bool addUndispatchedOrders(QSqlDatabase& db, const QString& prefix, int count)
{
    // PaidanDate is not set, which leaves the orders open to the guarded stamp of the dispatch.
    // The three technicians are others than the JS1 and JS2 dispatched later, so replacing the
    // staff has rows to delete and new ones to write.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "with o as (insert into FixRepInfo (FixCode, FixType, ServiceType, FixDate, ZDMan, UserName, MobilePhone, "
        "SPModel, SPnumber, InitGuzhang) select ? || (n - 1), 1, 1, localtimestamp, 'ADMIN', '用户' || n, "
        "'137' || lpad(n::text, 8, '0'), 'M-' || (n % 300), 1, '不工作' from generate_series(1, ?) n returning FixNum) "
        "insert into FixRepInfo_Penson (FixNum, C_code) select o.FixNum, c.code from o "
        "cross join unnest(array['JS3', 'JS4', 'JS5']::citext[]) c(code)"));
    q.addBindValue(prefix);
    q.addBindValue(count);
    // The row count is that of the staff insert, three for each order: 50 orders must give 150.
    return q.exec() && q.numRowsAffected() == count * 3;
}

// The bare twin of a batch dispatch: per order in its own transaction the
// guarded stamp, the staff deleted and the two written; one log row.
bool bareBatchDispatch(QSqlDatabase& db, const QList<DispatchOrderRef>& orders)
{
    // Each order commits for itself, so a failure at the seventh leaves six dispatched, returns
    // false and writes no log row. An order costs five statements with BEGIN and COMMIT, and the
    // log row comes once for the batch: 50 orders make 251 statements, about 5.02 each.
    for (const DispatchOrderRef& o : orders) {
        Transaction t(db);
        const QVariantMap key{{QStringLiteral(":key"), o.fixNum}};
        QSqlQuery* q = RunCached(db, QStringLiteral("update FixRepInfo set PaidanMan = 'BENCHBD', PaidanDate = localtimestamp "
                                                    "where FixNum = :key and PaidanDate is null"),
                                 key);
        // The stamp only meets an order that has no PaidanDate yet. A count other than 1 means it
        // was dispatched before or does not exist, and its staff must then stay as it is, so this
        // is tested ahead of the delete.
        if (!q || q->numRowsAffected() != 1
            || !RunCached(db, QStringLiteral("delete from FixRepInfo_Penson where FixNum = :key"), key)
            || !RunCached(db, QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) values (:key, 'JS1'), (:key, 'JS2')"),
                          key)
            || !t.commit())
            return false;
    }
    return RunCached(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                        "values ('BENCHBD', '批量派工', '保存批量派工', '')"),
                     {})
           != nullptr;
}

// It sizes the pools, cuts them into batches and divides the statement counts. The usage text and
// the goals in main spell the 50 out, so they have to be changed along with it.
constexpr int Batch = 50;  // orders a batch dispatch marks

// Measures the batch dispatch of 50 orders to two technicians (ours and
// bare side by side) on 1 and 8 connections; false when a unit failed.
bool benchBatchDispatch(const Bench::Options& options, const QString& database, int perRun, int rounds, QTextStream& out)
{
    const QStringList staff{QStringLiteral("JS1"), QStringLiteral("JS2")};
    bool ran = true;
    int pass = 0;
    out << "batch dispatch of " << Batch << " service orders to two technicians, " << perRun
        << " batches per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    Bench::forEachDurability(options, out, [&] {
        const QString oursPrefix = QStringLiteral("BDO%1-").arg(pass);
        const QString barePrefix = QStringLiteral("BDB%1-").arg(pass);
        ++pass;
        // Batches for each side, counted as in the installation dispatch: the rounds of both
        // connection counts, and 25 to cover the 10 units of the statement count. With 20 batches
        // per run and 4 rounds that is 25 + 2 * 4 * 20 = 185 batches, or 9250 orders for each
        // side.
        const int batches = 25 + 2 * rounds * perRun;
        QList<DispatchOrderRef> oursPool, barePool;
        {
            QSqlDatabase setup = Bench::connect(QStringLiteral("bench_batch_pool"), database);
            if (!addUndispatchedOrders(setup, oursPrefix, batches * Batch)
                || !addUndispatchedOrders(setup, barePrefix, batches * Batch))
                ran = false;
            QSqlQuery q(setup);
            // One query reads both pools and the prefix of the code sorts each row into its list.
            // arg() replaces %1 and %2 and leaves the %% as it is; LIKE reads two percent signs as
            // it does one. Sorting by FixNum gives the batches a fixed order.
            if (q.exec(QStringLiteral("select FixNum, FixCode from FixRepInfo where FixCode like '%1%%' or FixCode like '%2%%' "
                                      "order by FixNum")
                           .arg(oursPrefix, barePrefix)))
                while (q.next())
                    (q.value(1).toString().startsWith(oursPrefix) ? oursPool : barePool)
                        << DispatchOrderRef{q.value(0).toInt(), q.value(1).toString()};
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_batch_pool"));
        std::atomic<int> oursNext{0}, bareNext{0};
        // Batch n is the n-th slice of 50: n = 3 takes the entries 150 to 199. Past the end mid()
        // gives a shorter or an empty list, and the size test in both units turns that into a
        // failure, so a pool that ran out is never measured as a quick batch.
        const auto batchOf = [](const QList<DispatchOrderRef>& pool, int n) { return pool.mid(n * Batch, Batch); };
        const Bench::Work ours = [&](QSqlDatabase& db) {
            const QList<DispatchOrderRef> orders = batchOf(oursPool, oursNext++);
            return orders.size() == Batch
                   && DispatchServiceOrders(db, QStringLiteral("BENCHBD"), orders, staff).allDone();
        };
        const Bench::Work bare = [&](QSqlDatabase& db) {
            const QList<DispatchOrderRef> orders = batchOf(barePool, bareNext++);
            return orders.size() == Batch && bareBatchDispatch(db, orders);
        };
        Bench::printHead(out);
        const double oursStatements = Bench::statementsPerUnit(database, 10, ours, Bench::Wrap::OwnTransaction);
        const double bareStatements = Bench::statementsPerUnit(database, 10, bare, Bench::Wrap::OwnTransaction);
        // A unit is a whole batch, so the counts are divided to give statements per order. A
        // negative count means failure and is passed on as -1, not scaled to a small negative
        // fraction.
        Bench::print(out, {QStringLiteral("statements per order dispatched (BEGIN and COMMIT included)"),
                           Bench::Unit::Statements, oursStatements < 0 ? -1 : oursStatements / Batch,
                           bareStatements < 0 ? -1 : bareStatements / Batch, Bench::Goal::oursAtMost(6)});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(database, threads, perRun, ours, bare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("batches of %1 orders dispatched per second, %2 connection(s)").arg(Batch).arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.7), rates.spread});
        }
    });
    return ran;
}
} // namespace

int main(int argc, char** argv)
{
    // the print renders: a font database without a screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // The goals listed here are text for the reader; the ones that are checked stand in the
    // Bench::Goal of each printed line. A changed limit has to be changed in both places. The
    // print goal of 250 ms is oursAtMost(0.25) below, as the time is handed over in seconds.
    const Bench::Usage usage{
        QStringLiteral("bench_service"), QStringLiteral("<socket-folder> [database] [orders-per-run] [rounds] [prints-per-run]"),
        QStringLiteral("Service orders on the generated company (bench_gen; velmora_stock by default): a new order\n"
                       "with three technicians saved and saved again through ServiceOrderService (row lock and\n"
                       "version, the save procedure, the staff, the version read back) against the bare insert,\n"
                       "update and staff writes, on 1 and 8 connections, with the statements per save.  The orders\n"
                       "added are deleted at the end.  Then an order's dispatch sheet (three technicians, five\n"
                       "material lines) printed through ServiceSheets::print, rendered to a PDF file and counted,\n"
                       "against the bare SQL of the same reads, the counter and the log row, with the statements\n"
                       "per print.  Last, a printed five-line sales document dispatched to a department and two\n"
                       "installers through InstallationWorkflow against the bare SQL of the same writes, on 1 and\n"
                       "8 connections (orders-per-run / 10 documents per run).  Then a service receipt of 1.00\n"
                       "split over cash and bank (journal row, number, settlement) through the receipt's write\n"
                       "against the bare SQL of the same writes, 1 and 8 connections (orders-per-run receipts per\n"
                       "run).  Then batches of 50 service orders dispatched to two technicians through\n"
                       "DispatchServiceOrders against the bare SQL of the same writes, on 1 and 8 connections\n"
                       "(orders-per-run / 100 batches per run, at least 8).  Defaults: 2000 orders and 200 prints\n"
                       "per run, median of 4 runs.  Steps (--only): order saves, dispatch sheet print, installation\n"
                       "dispatch, service receipts, batch dispatch."),
        {QStringLiteral("orders per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("statements per save (BEGIN and COMMIT included): ours <= 30"),
         QStringLiteral("a dispatch sheet printed to PDF and counted: ours <= 250 ms"),
         QStringLiteral("statements per print (BEGIN and COMMIT included): ours <= 12"),
         QStringLiteral("installation dispatches per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("statements per dispatched document (BEGIN and COMMIT included): ours <= 30"),
         QStringLiteral("service receipts per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("statements per receipt (BEGIN and COMMIT included): ours <= 12"),
         QStringLiteral("batches of 50 orders dispatched per second, 1 and 8 connections: rate ratio ours/bare >= 0.7"),
         QStringLiteral("statements per order of a batch dispatch (BEGIN and COMMIT included): ours <= 6")},
        true,
        true};
    int exitCode = 0;
    // Without options there is nothing to run, and the exit code is the one parseArguments has
    // set.
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int total = options->number(2, 2000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(3, 3));
    const int prints = options->number(4, 200);
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    // The lowest FixNum this run can create: one above the highest present, or 1 in an empty
    // table. The cleanup deletes the orders and receipts from this number up, so it must be read
    // before the first step writes, and the run needs the company to itself, since an order added
    // meanwhile by someone else would be deleted as well.
    int firstAdded = 0;
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_service_setup"), database);
        QSqlQuery q(setup);
        if (!q.exec(QStringLiteral("select coalesce(max(FixNum), 0) + 1 from FixRepInfo")) || !q.next()) {
            out << "no service orders in " << database << "\n";
            return 1;
        }
        firstAdded = q.value(0).toInt();
        setup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_setup"));

    // Both sides draw from the same counter, so no i is used twice in a run, whichever side takes
    // it and on whichever connection. It is atomic because up to eight connections draw at once.
    std::atomic<int> counter{0};
    // One unit is a new order saved and then saved again after a change. The first save is given
    // an empty ServiceOrder as the earlier state, the second the order as it stood before the
    // change. A save that is not done() ends the unit as failed.
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const int i = counter++;
        ServiceOrderService service(db, QStringLiteral("ADMIN"), QStringLiteral("BENCH"));
        ServiceOrder o = newOrder(i);
        if (!service.save(o, ServiceOrderVariant::AfterSales, ServiceOrder()).done())
            return false;
        // The copy is taken after the first save and before the edits, so it holds what that save
        // may have put into `o` and differs from it only in UserName and WangongDate. Taken
        // earlier, it would not be the state the second save starts from.
        const ServiceOrder loaded = o;
        o.setValue(QStringLiteral("UserName"), QStringLiteral("改%1").arg(i));
        o.setValue(QStringLiteral("WangongDate"), QDateTime::currentDateTime());
        return service.save(o, ServiceOrderVariant::AfterSales, loaded).done();
    };
    // Does the two saves as two transactions. The first sends BEGIN, the insert, the staff and
    // COMMIT; the second BEGIN, the update, the delete, the staff and COMMIT. That is nine
    // statements for a unit, or 4.5 per save. The inner block ends the first Transaction before
    // the second one begins on the same connection.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const int i = counter++;
        int key = 0;
        {
            Transaction t(db);
            QSqlQuery* q = RunCached(db, BareInsert,
                                     {{QStringLiteral(":type"), 1 + i % 4}, {QStringLiteral(":op"), QStringLiteral("ADMIN")},
                                      {QStringLiteral(":name"), QStringLiteral("用户%1").arg(i)},
                                      {QStringLiteral(":phone"), QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0'))},
                                      {QStringLiteral(":model"), QStringLiteral("M-%1").arg(i % 300)},
                                      {QStringLiteral(":goods"), QStringLiteral("G%1").arg(i % 9000)},
                                      {QStringLiteral(":fault"), QStringLiteral("不工作")},
                                      {QStringLiteral(":money"), QStringLiteral("150")}});
            if (!q || !q->next())
                return false;
            // The key is read before finish() drops the result, and the query is finished before
            // the staff insert and the commit use the connection.
            key = q->value(0).toInt();
            q->finish();
            if (!bareStaff(db, key, i) || !t.commit())
                return false;
        }
        Transaction t(db);
        return RunCached(db, BareUpdate,
                         {{QStringLiteral(":name"), QStringLiteral("改%1").arg(i)},
                          {QStringLiteral(":money"), QStringLiteral("150")},
                          {QStringLiteral(":key"), key}})
               && RunCached(db, BareDeleteStaff, {{QStringLiteral(":key"), key}}) && bareStaff(db, key, i) && t.commit();
    };

    bool ran = true;
    if (options->runs(u"order saves")) {
        out << "service order saves, " << total << " new orders per run, each saved twice, median of " << Bench::evenRounds(rounds) << " runs\n";
        Bench::forEachDurability(*options, out, [&] {
            Bench::printHead(out);
            // a unit is two saves
            const double oursStatements = Bench::statementsPerUnit(database, 50, ours, Bench::Wrap::OwnTransaction);
            const double bareStatements = Bench::statementsPerUnit(database, 50, bare, Bench::Wrap::OwnTransaction);
            Bench::print(out, {QStringLiteral("statements per save (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                               oursStatements < 0 ? -1 : oursStatements / 2, bareStatements < 0 ? -1 : bareStatements / 2,
                               Bench::Goal::oursAtMost(30)});
            for (int threads : {1, 8}) {
                // The rate counts units, so the line shows orders per second; a save rate would be
                // twice that. Only the statement counts above are halved.
                const Bench::Rates rates = Bench::medianRates(database, threads, total, ours, bare, rounds,
                                                           Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
                if (rates.ours < 0 || rates.bare < 0)
                    ran = false;
                Bench::print(out, {QStringLiteral("new order saved and saved again, orders per second, %1 connection(s)")
                                       .arg(threads),
                                   Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
            }
        });
    }
    // the print of one order's dispatch sheet
    int printed = 0;
    // The name must match one in the step list of the usage text, which is what --only is given.
    // When the step is left out `printed` stays 0, and the cleanup relies on that.
    if (options->runs(u"dispatch sheet print")) {
        {
            QSqlDatabase setup = Bench::connect(QStringLiteral("bench_service_print"), database);
            printed = addPrintedOrder(setup);
            setup.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_service_print"));
        // Both print units write their PDF files here and take them away again. The folder is
        // deleted with this object, which also removes what a failed print left behind, so it has
        // to outlive the measurements.
        QTemporaryDir pdfFolder;
        // Prints the one order again and again; the service counts and logs each print like the
        // bare side does. Files are removed whatever the outcome, and the unit passes only with a
        // good outcome and exactly one file.
        const Bench::Work oursPrint = [&](QSqlDatabase& db) {
            const ServiceSheets::PrintResult r = ServiceSheets::print(db, {printed}, 0, QStringLiteral("ADMIN"),
                                                                      QStringLiteral("管理员"), PrintOutput{pdfFolder.path()});
            // files of their own name each: the next print needs no counter
            for (const QString& file : r.printedFiles)
                QFile::remove(file);
            return Bench::done(r.outcome) && r.printedFiles.size() == 1;
        };
        const Bench::Work barePrintWork = [&](QSqlDatabase& db) { return barePrint(db, printed, pdfFolder.path()); };
        if (printed == 0) {
            Bench::printFailed(out, QStringLiteral("dispatch sheet print"), QStringLiteral("no goods or store to print"));
            ran = false;
        } else {
            out << "dispatch sheet print, three technicians and five material lines, " << prints << " prints per run, median of "
                << Bench::evenRounds(rounds) << " runs\n";
            Bench::printSettings(out);
            Bench::printHead(out);
            const double oursStatements = Bench::statementsPerUnit(database, 20, oursPrint, Bench::Wrap::OwnTransaction);
            const double bareStatements = Bench::statementsPerUnit(database, 20, barePrintWork);
            Bench::print(out, {QStringLiteral("statements per print (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                               oursStatements, bareStatements, Bench::Goal::oursAtMost(12)});
            // The wraps differ on purpose: ServiceSheets::print is run as a unit with its own
            // transaction, while barePrint opens none and is run with Wrap::Transaction.
            const Bench::Rates rates = Bench::medianRates(database, 1, prints, oursPrint, barePrintWork, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
            // Zero counts as a failure here too, because the rates are turned into times by
            // division below.
            if (rates.ours <= 0 || rates.bare <= 0)
                ran = false;
            // The time is the inverse of the rate on one connection: 8 prints per second are 0.125
            // s each, within the goal of 0.25. The spread is inverted with it so that it describes
            // times as well.
            Bench::print(out, {QStringLiteral("dispatch sheet printed to PDF and counted, time per print"),
                               Bench::Unit::Milliseconds, rates.ours > 0 ? 1 / rates.ours : -1,
                               rates.bare > 0 ? 1 / rates.bare : -1, Bench::Goal::oursAtMost(0.25), rates.spread.inverted()});
        }
    }
    // An installation dispatch writes far more than one order save, so it gets a tenth of the
    // orders per run, and at least one: a total of 5 would otherwise divide down to 0. A step left
    // out by --only does not touch `ran`.
    if (options->runs(u"installation dispatch")
        && !benchInstallDispatch(*options, database, std::max(1, total / 10), rounds, out))
        ran = false;
    // Receipts take the full number per run. The batch step after it takes a hundredth: 2000 gives
    // 20 batches, and 500 gives 8, not 5.
    if (options->runs(u"service receipts") && !benchServiceReceipts(*options, database, total, rounds, out))
        ran = false;
    // at least a batch for each of the eight connections
    if (options->runs(u"batch dispatch") && !benchBatchDispatch(*options, database, std::max(8, total / 100), rounds, out))
        ran = false;
    {
        // the company as it was
        QSqlDatabase cleanup = Bench::connect(QStringLiteral("bench_service_cleanup"), database);
        // The log rows of the print go first, since the subselect needs the order that the last
        // statement deletes. If the print did not run, `printed` is 0, the subselect finds no
        // order and gives null, and the comparison matches nothing. The orders go last, after the
        // receipts and documents that refer to them. The chain stops at the first failure, which
        // leaves the remaining rows in the database and makes the program end with 1.
        QSqlQuery q(cleanup);
        // the print's log rows name the order's code
        if (!q.exec(QStringLiteral("delete from z_sys_log where c_menu = '安装售后单' and c_remarks = "
                                   "(select '打印单号:' || FixCode from FixRepInfo where FixNum = %1)")
                        .arg(printed))
            || !q.exec(QStringLiteral("delete from StoreGoodsInOut where InOutType = 1 and InOutNo in ('QCBENCH8', 'QCBENCH4')"))
            || !q.exec(QStringLiteral("delete from z_sys_log where c_menu = '安装派工' and c_remarks like '安装派工单号：AZB%'"))
            || !q.exec(QStringLiteral("delete from StoreGoodsInOut where InOutType = 16 and InOutNo like 'AZB%'"))
            || !q.exec(QStringLiteral("delete from FinSyInfo where SyType = 20 and FixNum >= %1").arg(firstAdded))
            || !q.exec(QStringLiteral("delete from z_sys_log where c_userid = 'BENCHBD'"))
            || !q.exec(QStringLiteral("delete from FixRepInfo where FixNum >= %1").arg(firstAdded)))
            ran = false;
        cleanup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_cleanup"));
    // 0 means that the steps ran and the cleanup succeeded. `ran` is not set from the goals here;
    // it turns false when a unit, the preparation of a step or the cleanup fails.
    return ran ? 0 : 1;
}
