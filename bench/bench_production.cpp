// The road of one production order: a five-line order saved, printed and
// approved, each step one transaction, by 1 and 8 connections on the same
// server; the same road of an outsourcing order; a payment of an
// outsourcing order in two parts; and a five-line production plan saved and
// printed.
//
// Ours: the production order record's save, print (marks) and approval (the
// plan's and the quotation's fulfilled quantities), each with its order-log
// entry and operation-log row.  Bare: the same writes as plainly as they can
// be done well, every statement prepared once.  Each step is timed on its
// own (the orders it works on made beforehand), and the whole road; the
// print once more with the order rendered inside the step and written as a
// PDF file after it (ours alone: the bare prints nothing); with the
// statements each step sends, our print rendering to a PDF file.  Then a
// five-line material issue of an approved order with its material issue
// document, through the issue step and bare; a finished receipt and a
// conversion of one piece through the receipt service and bare; a dispatch
// of five workers with their hours through the work dispatch and bare; the
// road of one safety inspection with five results (save, print, approve
// writing its order's dates) through the register's rules against the bare
// writes, with the statements of each.
#include "bench/BenchSupport.h"
#include "core/DataModule.h"
#include "core/OrdersRecord.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/system/SettingsFolder.h"
#include "production/MaterialMovement.h"
#include "production/ProductionKinds.h"
#include "production/ProductionReceipt.h"
#include "core/SqlBinding.h"
#include "production/CheckRecords.h"
#include "production/ProductionOrderRecord.h"
#include "production/UntEntrustFkInfo.h"
#include "production/WorkDispatch.h"

#include <QDir>
#include <QHash>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <vector>

namespace {
using Bench::done;
using Bench::exec;
using Bench::run;

// Main creates this database, the helpers below open their own short connections to it by this
// name, and main drops it again once it has been created, also when the setup or the login fails.
const QString BenchDatabase = QStringLiteral("velmora_bench_production");
// Bound as the operator by both sides. The rows made beforehand, by prepareCompany and by
// OrderPool, spell 'ADMIN' out in their SQL, so a change here needs the same change there.
const QString Operator = QStringLiteral("ADMIN");
// Products are drawn from 1 to Goods - 5, because the five lines of a document take the goods
// numbered just above its product: product 1995 uses 1996 to 2000, the last ones that exist.
constexpr int Goods = 2000;
// Stores are numbered 1 to this value without gaps, which is why a store can be chosen with 1 + n
// % Stores and no lookup.
constexpr int Stores = 8;
constexpr int CashAccount = 901;
constexpr int BankAccount = 902;
// Both the number of SAFE orders prepareCompany inserts and the range safetyOrder draws from; the
// two have to agree, or a drawn number would name no order.
constexpr int SafetyOrders = 64;


// Stores, goods in a catalog node (a goods item without one is in no
// operator's scope), a store partner, a supplier, a person, an approved
// production plan and a quotation of every goods item.
bool prepareCompany(QSqlDatabase& db)
{
    // The && chain stops at the first failed insert. The ids are forced with "overriding system
    // value" because the steps name stores, goods, clients and accounts by fixed numbers. Plans,
    // quotations and SAFE orders are built from the goods number or the row number, so their codes
    // can be computed later. InOutFlags 6 is the bits 2 (printed) and 4 (approved) that the steps
    // below test. The closing analyze gives the planner statistics for the bulk rows before
    // anything is timed.
    return exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) overriding system value "
                                   "select s, '库' || s, 0 from generate_series(1, %1) s").arg(Stores))
           && exec(db, QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                                      "values (1, '雕塑', 0, ',1,')"))
           && exec(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, BuyPrice, MuluID) "
                                      "overriding system value "
                                      "select g, 'G' || g, '雕像' || g, '件', 10, 1 from generate_series(1, %1) g").arg(Goods))
           && exec(db, QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                      "overriding system value values (1, 'C1', '城市门店', 1), "
                                      "(2, 'C2', '石材加工厂', 0)"))
           && exec(db, QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P01', '王师傅', 64), "
                                      "('P02', '李师傅', 64), ('P03', '赵师傅', 64), ('P04', '钱师傅', 64), "
                                      "('P05', '孙师傅', 64)"))
           && exec(db, QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, PlanGoodscode, "
                                      "PlanNumber) select 'JH' || g, 2, 6, 1, g, 1000 from generate_series(1, %1) g")
                               .arg(Goods))
           && exec(db, QStringLiteral("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, BaoNumber, BaoPrice) "
                                      "select 'BJ' || g, g, 1000, 12.5 from generate_series(1, %1) g").arg(Goods))
           && exec(db, QStringLiteral("insert into CanshuInit (KemuID, KemuCode, KemuName, KemuFlag) overriding system "
                                      "value values (%1, 'XJ', '现金', 2), (%2, 'YH', '银行', 3)")
                               .arg(CashAccount)
                               .arg(BankAccount))
           && exec(db, QStringLiteral("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, ErrorName) "
                                      "select '防护', '项目' || i, '通过', '未通过' from generate_series(1, 5) i"))
           && exec(db, QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                                      "SellMan, InputMan, MadeGoodscode, MadeNumber) select 'SAFE' || i, 0, 6, "
                                      "localtimestamp, 1, 'P01', 'ADMIN', i, 1 from generate_series(1, %1) i").arg(SafetyOrders))
           && exec(db, QStringLiteral("analyze YansecimaKf, GoodsInfoList, OrderInOut, MadeBaoPrice, MadeSafeClass, "
                                      "MadeInfoMaster"));
}

Decimal4 units(qint64 n)
{
    // Turns a whole number into the scaled integer that Decimal4 holds: units(3) is 3 * Scale raw
    // units, whereas fromUnits(3) would be three of the smallest steps.
    return Decimal4::fromUnits(n * Decimal4::Scale);
}

// Five material lines for a product picked at random, citing its plan and
// its quotation, so that the connections seldom wait on one another; an
// outsourcing order goes to the supplier.
MadeOrder roadOrder(TMadeOrderType kind)
{
    // The global generator may be called from several threads at once, which matters because the
    // connections draw their orders at the same time.
    QRandomGenerator* random = QRandomGenerator::global();
    // bounded(1995) gives 0 to 1994, so the product is 1 to 1995 and its highest line, goods + 5,
    // is at most 2000.
    const int goods = 1 + random->bounded(Goods - 5);
    MadeOrder o;
    o.date = QDateTime::currentDateTime();
    o.storeId = 1 + random->bounded(Stores);
    // Client 2 is the supplier and client 1 the store partner inserted by prepareCompany.
    o.clientId = kind == moOutsourcingOrder ? 2 : 1;
    o.sellMan = QStringLiteral("P01");
    o.goodsCode = goods;
    o.madeNumber = units(3);
    // Already in raw units, since the price has a fraction; passing the same figure through
    // units() would multiply it by Scale once more.
    o.madePrice = Decimal4::fromUnits(125000);
    // The same pattern as the codes in prepareCompany ('JH' and 'BJ' followed by the goods
    // number). Product 7 cites JH7 and BJ7, and approval finds the rows to raise by code and
    // product together.
    o.planNumber = QStringLiteral("JH%1").arg(goods);
    o.quotationNumber = QStringLiteral("BJ%1").arg(goods);
    o.notes = QStringLiteral("路线");
    // State, amount 2 and price 10 are repeated as literals in the SQL of bareSave and of
    // OrderPool. They must change together, or the two sides would no longer write the same lines.
    for (int i = 1; i <= 5; ++i)
        o.lines << MadeOrderLine{0, goods + i, QStringLiteral("成品"), units(2), units(10), {}};
    return o;
}

// ---- the bare twin ---------------------------------------------------------


// The two log rows of a step of the kind ("审核" + "生产单", …), inside its
// transaction.
// The order's log entry and the operation log row, in one statement.
bool bareLogNotes(QSqlDatabase& db, int key, const QString& orderNote, const QString& operationNote,
                  const QString& module = QStringLiteral("生产单"))
{
    // PostgreSQL runs the insert in the WITH part to its end although the main insert does not
    // read from it, so one round trip writes both rows, or neither if one of them fails.
    return run(db,
               QStringLiteral("with l as (insert into MadeInfo_Log (ScRecNum, LogNote, InputMan, PcName, SFlag) "
                              "values (:key, :note, :op, 'bench', 0)) "
                              "insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) values (:op, :module, :remark, '')"),
               {{QStringLiteral(":key"), key},
                {QStringLiteral(":note"), orderNote},
                {QStringLiteral(":op"), Operator},
                {QStringLiteral(":module"), module},
                {QStringLiteral(":remark"), operationNote}});
}

bool bareLogs(QSqlDatabase& db, int key, TMadeOrderType kind, const QString& step, const QString& number)
{
    // The caption comes from the kind's traits, so one function serves production and outsourcing
    // orders, and it is also the module name in the operation log. Saving passes an empty step:
    // the order's note then begins with 建立, while the operation note has no verb. With caption 生产单
    // and number X1, approval writes 审核生产单 and 审核生产单号：X1, and saving writes 建立生产单 and 生产单号：X1.
    const QString caption = MadeOrderTraitsOf(kind).caption;
    return bareLogNotes(db, key, (step.isEmpty() ? QStringLiteral("建立") : step) + caption,
                        step + caption + QStringLiteral("号：") + number, caption);
}

bool bareSave(QSqlDatabase& db, int* key, TMadeOrderType kind)
{
    // The order is drawn before the transaction opens, so that this work does not lengthen the
    // time the series row stays locked.
    const MadeOrder o = roadOrder(kind);
    Transaction tx(db);
    // Receives the query that run() executed; this function does not own it and reads what it
    // needs before it sends the next statement.
    QSqlQuery* q = nullptr;
    // The activity test comes first, so no write is sent outside a transaction. The number is
    // taken inside the insert and comes back through RETURNING together with the key, which saves
    // separate round trips. Quantity and price travel as text and are cast to numeric, and the
    // server multiplies them for the order's amount.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                               "SellMan, InputMan, Notes, MadeGoodscode, MadeNumber, MadePrice, DJMoneys, OldInOutNo, "
                               "MadeBaoCode) values (fn_TakeDanCode(localtimestamp, :series), :kind, 0, localtimestamp, :store, "
                               ":client, :sellman, :op, :notes, :goods, cast(:n as numeric), cast(:p as numeric), "
                               "cast(:n as numeric) * cast(:p as numeric), :plan, :quotation) "
                               "returning ScRecNum, InOutNo"),
                {{QStringLiteral(":series"), MadeOrderTraitsOf(kind).series},
                 {QStringLiteral(":kind"), int(kind)},
                 {QStringLiteral(":store"), o.storeId},
                 {QStringLiteral(":client"), o.clientId},
                 {QStringLiteral(":sellman"), o.sellMan},
                 {QStringLiteral(":op"), Operator},
                 {QStringLiteral(":notes"), o.notes},
                 {QStringLiteral(":goods"), o.goodsCode},
                 {QStringLiteral(":n"), o.madeNumber->toSql()},
                 {QStringLiteral(":p"), o.madePrice->toSql()},
                 {QStringLiteral(":plan"), o.planNumber},
                 {QStringLiteral(":quotation"), o.quotationNumber}},
                &q)
        || !q->next())
        return false;
    *key = q->value(0).toInt();
    // The key is handed out before the commit, so the caller may use it only when this function
    // returns true.
    const QString number = q->value(1).toString();
    // The line goods become one array literal, for product 7 {8,9,10,11,12}, so that unnest can
    // write the five lines with a single insert whatever their number.
    QStringList goods;
    for (const MadeOrderLine& l : o.lines)
        goods << QString::number(l.goodsCode);
    // Lines, log rows and commit form one chain: the commit is reached only after the statements
    // before it have succeeded.
    return run(db,
               QStringLiteral("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "select :key, g, '成品', 2, 10 from unnest(cast(:goods as integer[])) g"),
               {{QStringLiteral(":key"), *key}, {QStringLiteral(":goods"), QLatin1Char('{') + goods.join(',') + QLatin1Char('}')}})
           && bareLogs(db, *key, kind, QString(), number) && tx.commit();
}

bool barePrint(QSqlDatabase& db, int key, TMadeOrderType kind)
{
    // The select takes the row lock and the flag test follows under it, so no other transaction
    // can approve the order between the test and the update.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // A key without an order and an order with bit 4 (approved) both end here with false. Flags 0
    // and 2 pass, so an order can be printed again.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select InOutFlags, InOutNo from MadeInfoMaster where ScRecNum = :key for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next() || (q->value(0).toInt() & 4))
        return false;
    // Taken out of the query now, because the log row needs the number after further statements
    // have run.
    const QString number = q->value(1).toString();
    // The bit is or-ed in, so a second print leaves flags 2 as they are and only raises PrintNum;
    // a null PrintNum counts as 0 and becomes 1.
    return run(db,
               QStringLiteral("update MadeInfoMaster set InOutFlags = InOutFlags | 2, PrintMan = :op, "
                              "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp where ScRecNum = :key"),
               {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && bareLogs(db, key, kind, QStringLiteral("打印"), number) && tx.commit();
}

bool bareApprove(QSqlDatabase& db, int key, TMadeOrderType kind)
{
    // Approval locks the order, then its plan row, then its quotation row. Two approvals for the
    // same product take the shared rows in this same order, so one waits for the other instead of
    // both blocking each other.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // The mask 6 looks at the printed and approved bits together and wants exactly printed: flags
    // 0 & 6 = 0 is refused, 2 & 6 = 2 passes, 6 & 6 = 6 is refused. The last case keeps a second
    // approval from adding the quantity to plan and quotation twice.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select InOutFlags, InOutNo, OldInOutNo, MadeBaoCode, MadeGoodscode, MadeNumber::text, "
                               "MadePrice::text from MadeInfoMaster where ScRecNum = :key for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next() || (q->value(0).toInt() & 6) != 2)
        return false;
    // These seven columns are copied out here because the four statements that follow need them
    // after the query has done its work.
    const QString number = q->value(1).toString();
    const QString plan = q->value(2).toString();
    const QString quotation = q->value(3).toString();
    const int goods = q->value(4).toInt();
    // Quantity and price are read as text and cast back to numeric by the server, so they do not
    // pass through a floating-point value on the way.
    const QString made = q->value(5).toString();
    const QString price = q->value(6).toString();
    // Flags 2 become 6. The plan and the quotation then each gain the order's quantity, a null
    // counting as 0: an order of 3 takes an untouched plan from null to 3 and the next order for
    // it to 6. The quotation also keeps the price and number of the latest order approved against
    // it.
    return run(db,
               QStringLiteral("update MadeInfoMaster set InOutFlags = InOutFlags | 4, CheckMan = :op, "
                              "CheckDate = localtimestamp where ScRecNum = :key"),
               {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && run(db,
                  QStringLiteral("update OrderInOut set SuccNumber = coalesce(SuccNumber, 0) + cast(:n as numeric) "
                                 "where InOutNo = :no and PlanGoodscode = :goods and InOutType = 2"),
                  {{QStringLiteral(":n"), made}, {QStringLiteral(":no"), plan}, {QStringLiteral(":goods"), goods}})
           && run(db,
                  QStringLiteral("update MadeBaoPrice set SuccNumber = coalesce(SuccNumber, 0) + cast(:n as numeric), "
                                 "SuccPrice = cast(:p as numeric), SuccNote = :note, SuccDate = localtimestamp "
                                 "where MadeBaoCode = :no and GoodsCode = :goods"),
                  {{QStringLiteral(":n"), made},
                   {QStringLiteral(":p"), price},
                   {QStringLiteral(":note"), MadeOrderTraitsOf(kind).caption + QStringLiteral("：") + number},
                   {QStringLiteral(":no"), quotation},
                   {QStringLiteral(":goods"), goods}})
           && bareLogs(db, key, kind, QStringLiteral("审核"), number) && tx.commit();
}

// A payment of 300 in two parts (100 cash, 200 bank) of an outsourcing
// order: the journal row numbered from series 27 in its insert, then the
// order's paid amount, dates and its log entry in one statement, one
// transaction.
bool barePayment(QSqlDatabase& db, int key)
{
    // Journal row first, order second, commit last. A failed statement ends the chain before the
    // commit.
    Transaction tx(db);
    // The two parts add up to SumMoneys, 100 + 200 = 300. In the second statement the right-hand
    // sides read the row as it was before the update, so SYDate is set only when amount - paid so
    // far - 300 is exactly 0. An order over 37.5 gives -262.5 and its SYDate becomes null. The log
    // row is selected from the updated row, so an unknown key writes no entry.
    return tx.isActive()
           && run(db,
                  QStringLiteral("insert into FinSyInfo (SyInout, SyType, FixNum, CarCode, ClientID, SyMan, InputMan, "
                                 "SyDate, SumMoneys, CashID, CashMoney, BankID, BankMoney, ComeNote, DanJucode) values "
                                 "(1, 13, :key, cast(:key as varchar), 2, 'P01', :op, localtimestamp, 300, :cash, 100, "
                                 ":bank, 200, '委托付款', fn_TakeDanCode(localtimestamp, 27))"),
                  {{QStringLiteral(":key"), key},
                   {QStringLiteral(":op"), Operator},
                   {QStringLiteral(":cash"), CashAccount},
                   {QStringLiteral(":bank"), BankAccount}})
           && run(db,
                  QStringLiteral("with paid as (update MadeInfoMaster set SYDate = case when coalesce(DJMoneys, 0) - "
                                 "coalesce(SYmoneys, 0) - 300 = 0 then localtimestamp end, SYmoneys = "
                                 "coalesce(SYmoneys, 0) + 300, NextSkDate = null where ScRecNum = :key "
                                 "returning ScRecNum) insert into MadeInfo_Log (ScRecNum, LogNote, InputMan, "
                                 "PcName, SFlag) select ScRecNum, '委托付款 金额：300', :op, 'bench', 0 from paid"),
                  {{QStringLiteral(":key"), key}, {QStringLiteral(":op"), Operator}})
           && tx.commit();
}

// A five-line production plan of a product picked at random: the bare
// save numbers it from series 4 and writes header and lines; the bare print
// locks, checks and marks it.
bool barePlanSave(QSqlDatabase& db, int* key)
{
    // The range 1 to 1995 leaves room for the five line goods above the product, as in roadOrder.
    const int goods = 1 + QRandomGenerator::global()->bounded(Goods - 5);
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // The header goes in with flags 2 at once, so there is no later mark to set. Its amount of 100
    // is the sum of the lines, 5 lines * 2 pieces * 10. The store is 1 + goods % 8: product 7 goes
    // to store 8 and product 8 to store 1.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, SellMan, ZDMan, "
                               "Note, DJMoneys, InOutFlags, PlanGoodscode, PlanNumber) values (fn_TakeDanCode("
                               "localtimestamp, 4), 2, localtimestamp, :store, 1, 'P01', :op, '路线', 100, 2, :goods, 3) "
                               "returning OrderRecnum"),
                {{QStringLiteral(":store"), 1 + goods % Stores}, {QStringLiteral(":op"), Operator},
                 {QStringLiteral(":goods"), goods}},
                &q)
        || !q->next())
        return false;
    *key = q->value(0).toInt();
    // generate_series supplies the offsets 1 to 5, so the lines use the products goods + 1 to
    // goods + 5 without an array being passed.
    return run(db,
               QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "select :key, :goods + i, '成品', 2, 10 from generate_series(1, 5) i"),
               {{QStringLiteral(":key"), *key}, {QStringLiteral(":goods"), goods}})
           && tx.commit();
}

bool barePlanPrint(QSqlDatabase& db, int key)
{
    // The same lock, test and mark as for orders, but written as one chain: a missing plan, or one
    // with bit 4 set, stops it before the update and the commit.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    return tx.isActive()
           && run(db, QStringLiteral("select InOutFlags from OrderInOut where OrderRecnum = :key for update"),
                  {{QStringLiteral(":key"), key}}, &q)
           && q->next() && (q->value(0).toInt() & 4) == 0
           && run(db,
                  QStringLiteral("update OrderInOut set InOutFlags = InOutFlags | 2, PrintMan = :op, "
                                 "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp where OrderRecnum = :key"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && tx.commit();
}

// The material lines of the approved orders made for the step runs, by order.
QHash<int, QList<int>> issueLines;

// The approved orders made for a run: their lines read, and semi-finished
// goods given to convert.
bool prepareStepOrders()
{
    // The map is global and rebuilt here between the runs; the issue steps only look keys up in
    // it, so the connections can share it without a lock. It has to be called after the pools are
    // filled, since it collects the lines of the orders that exist at that moment.
    issueLines.clear();
    const QString name = QStringLiteral("bench_production_lines");
    bool ok = false;
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase, which Qt requires: removing a connection that is still in use leaves its
        // queries invalid.
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        QSqlQuery q(db);
        // Only orders without a semi-finished count receive the 1000, so counts from an earlier
        // call stay as they are. A conversion takes one piece and each pool order is handed out
        // once, so this stock does not run out.
        ok = q.exec(QStringLiteral("update MadeInfoMaster set BanCengNumber = 1000 where InOutFlags = 6 "
                                   "and BanCengNumber is null"))
             && q.exec(QStringLiteral("select a.ScRecNum, a.RecNum from MadeInfo_Stuff a join MadeInfoMaster m "
                                      "on m.ScRecNum = a.ScRecNum where m.InOutFlags = 6 order by a.RecNum"));
        // Rows arrive by RecNum, so each order's list is ascending, the order in which bareIssue
        // also locks the lines.
        while (ok && q.next())
            issueLines[q.value(0).toInt()] << q.value(1).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A stock document written approved is marked so after its lines, as ours
// is: a header inserted approved would take its place in the stock's order
// (StockSeq) before its balance rows are locked, so that a document moving
// the same rows in between would be replayed in the wrong order.
bool bareApproveAfterLines(QSqlDatabase& db, int document)
{
    // Or-ing 6 sets the printed and approved bits and keeps the rest: the issue header goes from 1
    // to 7, the receipt header from 0 to 6.
    return run(db, QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 6 where InOutRecnum = :doc"),
               {{QStringLiteral(":doc"), document}});
}

// A five-line issue of one piece a line with its material issue document
// (series 46, printed and approved, out lines at the store's cost): the
// order and its lines locked, the movements, totals and log entries in one
// statement, the header numbered in its insert, the lines in one insert, the
// header marked approved after them, the operation log row.
bool bareIssue(QSqlDatabase& db, int key)
{
    // The lines come from the map prepared beforehand, so neither side spends a timed statement on
    // finding them.
    const QList<int> lines = issueLines.value(key);
    QStringList recs;
    for (int rec : lines)
        recs << QString::number(rec);
    // An array literal such as {11,12,13,14,15}; the statements below take it as one bound value,
    // so their text stays the same for any number of lines and one prepared statement is enough.
    const QString array = QLatin1Char('{') + recs.join(QLatin1Char(',')) + QLatin1Char('}');
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // The approved bit is part of the condition, so an unapproved order and the key 0 that an
    // exhausted pool returns both give no row and end the step with false.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select InOutNo, StoreID, SellMan from MadeInfoMaster where ScRecNum = :key "
                               "and InOutFlags & 4 = 4 for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next())
        return false;
    // Number, store and seller are kept for the document header and the operation log, which are
    // written several statements later.
    const QString number = q->value(0).toString();
    const int store = q->value(1).toInt();
    const QString sellMan = q->value(2).toString();
    // The lines are locked in RecNum order before they are changed. In the combined statement the
    // parts of the WITH see the same snapshot, so the movement rows and log entries are made from
    // the lines as they were before LYAmount rises. The header's amount is the plain sum of the
    // sale prices, which is right only because one piece a line is issued: 5 * 1 * 10 = 50.
    if (!run(db, QStringLiteral("select RecNum from MadeInfo_Stuff where ScRecNum = :key order by RecNum for update"),
             {{QStringLiteral(":key"), key}})
        || !run(db,
                QStringLiteral("with l as (select * from MadeInfo_Stuff where RecNum = any(cast(:recs as integer[]))), "
                               "m as (insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, "
                               "SalePrice, InputMan, ChangeFlag) select ScRecNum, RecNum, GoodsCode, GoodsState, 1, "
                               "SalePrice, :op, 1 from l), "
                               "t as (update MadeInfo_Stuff s set LYAmount = coalesce(s.LYAmount, 0) + 1, LYMan = :op, "
                               "LYDate = localtimestamp from l where s.RecNum = l.RecNum) "
                               "insert into MadeInfo_Log (ScRecNum, LogNote, InputMan, PcName, SFlag) "
                               "select ScRecNum, '领料：' || GoodsCode || ' 1', :op, 'bench', 0 from l"),
                {{QStringLiteral(":recs"), array}, {QStringLiteral(":op"), Operator}})
        || !run(db,
                QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, "
                               "ZDMan, PrintMan, CheckMan, PrintNum, PrintDate, CheckDate, YewuCode, DJMoneys) "
                               "values (fn_TakeDanCode(localtimestamp, 46), 19, 1, localtimestamp, :store, :sellman, :op, "
                               ":op, :op, 1, localtimestamp, localtimestamp, :no, "
                               "(select sum(SalePrice) from MadeInfo_Stuff where RecNum = any(cast(:recs as integer[])))) "
                               "returning InOutRecnum"),
                {{QStringLiteral(":store"), store},
                 {QStringLiteral(":sellman"), sellMan},
                 {QStringLiteral(":op"), Operator},
                 {QStringLiteral(":no"), number},
                 {QStringLiteral(":recs"), array}},
                &q)
        || !q->next())
        return false;
    // The generated key of the header ties the detail lines to it and is what the approval mark
    // afterwards is addressed by.
    const int document = q->value(0).toInt();
    // Inserting in RecNum order gives the document the line order of the production order. The
    // cost is asked for per line from the store's cost function with the quantity 1 that is
    // issued.
    return run(db,
               QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                              "CBPrice) select :doc, GoodsCode, GoodsState, 1, SalePrice, "
                              "fn_StoreNumber_CB(:store, GoodsCode, GoodsState, 1) from MadeInfo_Stuff "
                              "where RecNum = any(cast(:recs as integer[])) order by RecNum"),
               {{QStringLiteral(":doc"), document}, {QStringLiteral(":store"), store}, {QStringLiteral(":recs"), array}})
           && bareApproveAfterLines(db, document)
           && run(db,
                  QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                 "values (:op, '生产单', :remark, '')"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":remark"), QStringLiteral("领料生产单号：") + number}})
           && tx.commit();
}

// A finished receipt of one piece (or a conversion of one semi-finished
// piece): the order locked, the next sub-number after the order's number
// under the same advisory lock (the numbers read by the pattern index's
// byte-wise range, as ours), the document written printed and approved
// with its line(s) and marked so after them, the order's counter(s), the two
// log rows.
bool bareReceipt(QSqlDatabase& db, int key, bool conversion)
{
    // A conversion and a finished receipt share this path and differ only in the document lines
    // and the counters chosen further down.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // Holding the order's row makes receipts of one order follow one another, which also protects
    // the counters that are raised at the end.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select InOutNo, StoreID, MadeGoodscode, MadePrice::text from MadeInfoMaster "
                               "where ScRecNum = :key for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next())
        return false;
    // The order's number is the stem of the document's number and is also stored in YewuCode, so
    // it is needed as text in several of the following statements.
    const QString order = q->value(0).toString();
    const int store = q->value(1).toInt();
    const int goods = q->value(2).toInt();
    const QString price = q->value(3).toString();
    // The advisory lock lasts until the transaction ends, so two documents of one order cannot
    // read the same highest sub-number. The range ends at the stem plus '.', the character right
    // after '-' in byte order, so for PB12 it covers exactly what begins with PB12-. The rest is
    // compared as an integer: after -9 and -10 comes -11, where a text maximum would pick 9. With
    // no document yet, max is null and the result is PB12-1.
    if (!run(db, QStringLiteral("select pg_advisory_xact_lock(hashtext('StoreGoodsInOut.InOutNo'), hashtext(:prefix))"),
             {{QStringLiteral(":prefix"), order}})
        || !run(db,
                QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, "
                               "ZDMan, PrintMan, CheckMan, PrintNum, PrintDate, CheckDate, YewuCode, DJMoneys) "
                               "select :head || (coalesce(max(substring(InOutNo from length(:head) + 1)::integer), 0) + 1), "
                               "20, 0, localtimestamp, :store, 'P01', :op, :op, :op, 1, localtimestamp, localtimestamp, "
                               ":order, cast(:price as numeric) from StoreGoodsInOut "
                               "where InOutNo::text ~>=~ :head and InOutNo::text ~<~ :next "
                               "returning InOutRecnum, InOutNo"),
                {{QStringLiteral(":head"), order + QLatin1Char('-')},
                 {QStringLiteral(":next"), order + QLatin1Char('.')},
                 {QStringLiteral(":store"), store},
                 {QStringLiteral(":op"), Operator},
                 {QStringLiteral(":order"), order},
                 {QStringLiteral(":price"), price}},
                &q)
        || !q->next())
        return false;
    // Both values were produced by the insert itself; the number exists nowhere on the client
    // until it is read here.
    const int document = q->value(0).toInt();
    const QString number = q->value(1).toString();
    // A conversion moves one piece between two states of the same product: minus one semi-finished
    // at price 0 and plus one finished at the order's price. A finished receipt has only the
    // second line.
    const QString lines = conversion
                              ? QStringLiteral("(:doc, :goods, '半成品', -1, 0), (:doc, :goods, '成品', 1, cast(:price as numeric))")
                              : QStringLiteral("(:doc, :goods, '成品', 1, cast(:price as numeric))");
    // These texts are fixed SQL put in with arg, not bound values. Each of the two cases therefore
    // yields its own statement text, which stays the same from call to call.
    const QString counters = conversion ? QStringLiteral("SuccNumber = coalesce(SuccNumber, 0) + 1, "
                                                         "BanCengNumber = coalesce(BanCengNumber, 0) - 1")
                                        : QStringLiteral("SuccNumber = coalesce(SuccNumber, 0) + 1");
    return run(db,
               QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "values %1").arg(lines),
               {{QStringLiteral(":doc"), document}, {QStringLiteral(":goods"), goods}, {QStringLiteral(":price"), price}})
           && bareApproveAfterLines(db, document)
           && run(db, QStringLiteral("update MadeInfoMaster set %1 where ScRecNum = :key").arg(counters),
                  {{QStringLiteral(":key"), key}})
           && tx.commit() && bareLogNotes(db, key, QStringLiteral("入库 单号：") + number, QStringLiteral("生产入库单号：") + number);
}

// A dispatch of five workers with their hours to an approved order: the
// order read under a share lock, the five rows written or replaced in one
// statement, the two log rows in one statement.
bool bareDispatch(QSqlDatabase& db, int key)
{
    // Only the order's number is needed here and the order itself is not changed, which is why a
    // share lock is enough: other dispatches can read the order at the same time, while an update
    // of it waits for the commit.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // As in the issue, an order without the approved bit or a key of 0 gives no row and nothing is
    // written.
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select InOutNo from MadeInfoMaster where ScRecNum = :key and InOutFlags & 4 = 4 for share"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next())
        return false;
    const QString number = q->value(0).toString();
    // One series makes the five rows P01 to P05. The conflict target is order, day, worker and
    // period for rows with TypeFlag 0, and it needs a unique index of the same shape. Dispatching
    // P01 again for the same order, day and period replaces hours, notes and input date instead of
    // adding a row. A null period counts as -1, because nulls would not conflict with one another.
    return run(db,
               QStringLiteral("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate, WorkMoneys, "
                              "WorkNotes, InputMan, InputDate) select 0, :key, 'P0' || i, 1, localtimestamp, 4, '打磨', :op, "
                              "localtimestamp from generate_series(1, 5) i "
                              "on conflict (ScRecNum, (BeginDate::date), SellMan, coalesce(WorkTimeDuan, -1)) "
                              "where TypeFlag = 0 do update set WorkMoneys = excluded.WorkMoneys, "
                              "WorkNotes = excluded.WorkNotes, InputDate = excluded.InputDate"),
               {{QStringLiteral(":key"), key}, {QStringLiteral(":op"), Operator}})
           && bareLogNotes(db, key, QStringLiteral("生产派工上午"), QStringLiteral("生产派工及工时 单号：") + number)
           && tx.commit();
}

// ---- our side --------------------------------------------------------------

QString pdfFolder;

// The key is not used: the orders of a run are written into one common folder, which main sets
// before the first step runs.
PrintOutput pdfOf(int)
{
    return PrintOutput{pdfFolder};
}


bool oursSave(QSqlDatabase& db, int* key, TMadeOrderType kind)
{
    // Not const, because save() fills in the order's key, which the later steps of the road need.
    MadeOrder o = roadOrder(kind);
    // Unlike in bareSave, the caller's key is left untouched when the save fails.
    if (!done(ProductionOrderRecord(db, kind, Operator).save(o)))
        return false;
    *key = o.key;
    return true;
}

// The print step's marks and logs; with `pdf` also the order rendered
// inside the step and written as a PDF file after it.
bool oursPrint(QSqlDatabase& db, int key, TMadeOrderType kind, bool pdf = false)
{
    // A record object is made for each call, bound to the connection it is given, so connections
    // running side by side share no record.
    ProductionOrderRecord record(db, kind, Operator);
    // The empty Render leaves only marks and logs, the part that barePrint also does; that is why
    // the print rate is compared without the PDF.
    return done(pdf ? record.print(key, pdfOf(key)) : record.print(key, ProductionOrderRecord::Render{}));
}

bool oursApprove(QSqlDatabase& db, int key, TMadeOrderType kind)
{
    return done(ProductionOrderRecord(db, kind, Operator).approve(key));
}

// The same payment through the outsourcing payment's write, in the
// transaction its dialog runs it in.
bool oursPayment(QSqlDatabase& db, int key)
{
    // The input carries amounts and the date as text, the way a dialog would hand them over, so
    // their parsing is part of what is timed on our side.
    MoneyVoucherInput in;
    in.payment = true;
    // The same type that barePayment writes into SyType.
    in.kind = 13;
    in.sourceId = key;  // the key names the order: no number typed
    // The supplier of the outsourcing orders, as in the bare journal row.
    in.clientId = 2;
    in.person = QStringLiteral("P01");
    in.dateText = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    in.comeNote = QStringLiteral("委托付款");
    // Total and parts have to match the bare twin: 300, split into 100 cash and 200 bank.
    in.totalText = QStringLiteral("300");
    in.accounts[0] = {CashAccount, QStringLiteral("100")};
    in.accounts[1] = {BankAccount, QStringLiteral("200")};
    // Declared outside the lambda so that message and error are still there for the report after
    // the transaction has ended.
    MoneyVoucherResult result;
    // The lambda's return value tells the wrapper whether the write succeeded, and the error is
    // passed out through its reference parameter.
    const bool saved = RunInTransaction(db, [&](QSqlError& failure) {
        result = TFrmEntrustFkInfo::write(db, in);
        failure = result.error;
        return result.saved();
    });
    if (!saved)
        QTextStream(stderr) << "payment: " << result.message << " " << result.error.text() << "\n";
    return saved;
}

bool oursPlanSave(QSqlDatabase& db, int* key)
{
    // Product, store formula, lines and quantity follow barePlanSave, so both sides load the same
    // tables with rows of the same shape.
    const int goods = 1 + QRandomGenerator::global()->bounded(Goods - 5);
    OrderDocument plan;
    plan.date = QDateTime::currentDateTime();
    plan.storeId = 1 + goods % Stores;
    plan.clientId = 1;
    plan.sellMan = QStringLiteral("P01");
    plan.note = QStringLiteral("路线");
    plan.planGoods = goods;
    plan.planNumber = units(3);
    // Five lines of 2 at 10 come to 100, the amount that the bare header writes as a literal.
    for (int i = 1; i <= 5; ++i)
        plan.lines << OrderLine{0, goods + i, QStringLiteral("成品"), units(2), units(10), {}, {}};
    // save() sets the plan's key; it is passed on only after success.
    if (!done(OrdersRecord(db, odProductionPlan, Operator).save(plan)))
        return false;
    *key = plan.key;
    return true;
}

bool oursPlanPrint(QSqlDatabase& db, int key)
{
    return done(OrdersRecord(db, odProductionPlan, Operator).print(key));
}

// The same issue through the issue step (parameter 43 = 1: with its document).
bool oursIssue(QSqlDatabase& db, int key)
{
    // value() returns an empty list for an order that is not in the map and does not insert one,
    // so concurrent calls leave the shared map unchanged.
    QList<MaterialMoveEntry> entries;
    for (int rec : issueLines.value(key))
        entries.append({rec, units(1), {}});
    return done(MaterialMovement(db, mmIssue, {Operator, 0, 1, {}}).save(key, entries));
}

// The same through the production receipt service.
bool oursReceipt(QSqlDatabase& db, int key, bool conversion)
{
    // One entry serves both operations; only the method called on the service tells a conversion
    // from a receipt. The quantity of one matches the literals in bareReceipt.
    ReceiptEntry e;
    e.orderKey = key;
    e.sellMan = QStringLiteral("P01");
    e.quantity = units(1);
    ProductionReceipt receipt(db, Operator);
    return done(conversion ? receipt.convert(e) : receipt.receive(e));
}

// The same dispatch through the work dispatch.
bool oursDispatch(QSqlDatabase& db, int key)
{
    // Five workers, period 1 and 4 hours each, as in bareDispatch. The period is given both as a
    // number and as its text 上午, the word the bare log note also contains.
    DispatchRequest r;
    r.orderKey = key;
    r.dispatchTime = QDateTime::currentDateTime();
    r.period = 1;
    r.periodText = QStringLiteral("上午");
    for (int i = 1; i <= 5; ++i)
        r.workers.append({QStringLiteral("P0%1").arg(i), QStringLiteral("4"), QStringLiteral("打磨")});
    return done(WorkDispatch(db, Operator).save(r));
}

// ---- the safety inspection road ---------------------------------------------

// An order picked at random among the approved ones the company holds.
int safetyOrder(QSqlDatabase& db)
{
    // With 64 orders, two connections can draw the same one; their approvals then wait on each
    // other at that order's row.
    QSqlQuery* q = nullptr;
    const QString number = QStringLiteral("SAFE%1").arg(1 + QRandomGenerator::global()->bounded(SafetyOrders));
    if (!run(db, QStringLiteral("select ScRecNum from MadeInfoMaster where InOutNo = :no"),
             {{QStringLiteral(":no"), number}}, &q)
        || !q->next())
        return 0;
    // The key is copied before finish(), which releases the result of the select; after it the
    // query holds no row to read.
    const int key = q->value(0).toInt();
    q->finish();
    return key;
}

QList<int> safetyItems(QSqlDatabase& db)
{
    // A failed query gives an empty list. The order by makes the five ids and their sequence the
    // same for both sides.
    QList<int> items;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select CheckID from MadeSafeClass order by CheckID limit 5")))
        while (q.next())
            items << q.value(0).toInt();
    return items;
}

bool oursSafety(QSqlDatabase& db)
{
    // Read on the first call and kept for the rest of the process. C++ lets one thread initialise
    // a local static while others wait, so the connections can all enter here at once, and the
    // query does not add to later roads.
    static const QList<int> items = safetyItems(db);
    const int order = safetyOrder(db);
    RegisterSave record;
    const QDateTime now = QDateTime::currentDateTime();
    // The goods number is derived from the order's key, 1 + order % 2000, so it lies within 1 to
    // 2000 however high the keys climb; bareSafety uses the same formula.
    record.fields = {{QStringLiteral("DanDate"), NaiveTime(now)},
                     {QStringLiteral("JsMan"), QStringLiteral("P01")},
                     {QStringLiteral("DepartID"), NullInt()},
                     {QStringLiteral("Notes"), NullText()},
                     {QStringLiteral("GoodsCode"), 1 + order % Goods},
                     {QStringLiteral("FuNotes"), QStringLiteral("例行巡检")},
                     {QStringLiteral("InfoCode"), QStringLiteral("SAFE")},
                     {QStringLiteral("ScRecNum"), order},
                     {QStringLiteral("RanyouType"), 1},
                     {QStringLiteral("DanLianxiName"), QStringLiteral("王工")},
                     {QStringLiteral("ChuliMan"), NullText()},
                     {QStringLiteral("ChuliResult"), QStringLiteral("合格")},
                     {QStringLiteral("BeginDate"), NaiveTime(now)},
                     {QStringLiteral("EndDate"), NullText()},
                     {QStringLiteral("NextDate"), NaiveTime(now.addDays(7))}};
    // The result flags alternate 1, 2, 1, 2, 1 over the five items.
    QList<CheckResult> results;
    for (int i = 0; i < items.size(); ++i)
        results << CheckResult{items[i], 1 + i % 2, QStringLiteral("意见"), {}};
    // The callback holds the results by reference, so the list must still exist when the save
    // calls it; here both live until the function returns.
    record.writeLines = [&results](QSqlDatabase c, int key, bool created, QSqlError& error) {
        return WriteCheckResults(c, QStringLiteral("MadeSafe_Detail"), key, created, results, error);
    };
    RegisterBook book(db, SafetyInspectionTraits(), Operator);
    // The order of the chain matters: save() sets record.key, which print and approve then read,
    // and a failed step keeps the next from running.
    return done(book.save(record)) && done(book.print(record.key, RegisterBook::Render{}, {}))
           && done(book.approve(record.key));
}

bool bareSafety(QSqlDatabase& db)
{
    // A static of its own, filled by the first bare road, so neither side depends on the other
    // having run before.
    static const QList<int> items = safetyItems(db);
    const int order = safetyOrder(db);
    QStringList ids;
    for (int id : items)
        ids << QString::number(id);
    // Key and number outlive the first transaction because the print finds the record by its
    // number and the approval by its key.
    int key = 0;
    QString number;
    {
        // The braces end this transaction object before the next one starts on the same
        // connection, so save, print and approval are three separate commits.
        Transaction tx(db);
        QSqlQuery* q = nullptr;
        if (!tx.isActive()
            || !run(db,
                    QStringLiteral("insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, JsMan, GoodsCode, FuNotes, "
                                   "InfoCode, ScRecNum, RanyouType, DanLianxiName, ChuliResult, BeginDate, NextDate, "
                                   "InputMan) values (fn_TakeDanCode(localtimestamp, 47), 0, localtimestamp, 'P01', "
                                   ":goods, '例行巡检', 'SAFE', :order, 1, '王工', '合格', localtimestamp, "
                                   "localtimestamp + interval '7 days', :op) returning FuRecNum, Danhao"),
                    {{QStringLiteral(":goods"), 1 + order % Goods}, {QStringLiteral(":order"), order},
                     {QStringLiteral(":op"), Operator}},
                    &q)
            || !q->next())
            return false;
        // Both come from the RETURNING clause of the insert that numbered the record from series
        // 47.
        key = q->value(0).toInt();
        number = q->value(1).toString();
        // Ordinality numbers the items from 1, so 1 + (o - 1) % 2 gives the flags 1, 2, 1, 2, 1,
        // the same sequence that oursSafety computes from its zero-based index.
        if (!run(db,
                 QStringLiteral("insert into MadeSafe_Detail (FuRecNum, CheckID, ResultFlag, ResultNote) "
                                "select :key, c, 1 + (o - 1) % 2, '意见' from unnest(cast(:items as integer[])) "
                                "with ordinality u(c, o)"),
                 {{QStringLiteral(":key"), key}, {QStringLiteral(":items"), QLatin1Char('{') + ids.join(',') + QLatin1Char('}')}})
            || !tx.commit())
            return false;
    }
    {
        // coalesce keeps the first printer and the first print date on a repeated print, while
        // PrintNum goes on counting. The printed bit is 1 here, not 2 as on the orders.
        Transaction tx(db);
        if (!tx.isActive()
            || !run(db,
                    QStringLiteral("update Made_FuzhuInfo set PrintNum = coalesce(PrintNum, 0) + 1, "
                                   "DanjuFlag = DanjuFlag | 1, PrintMan = coalesce(PrintMan, :op), "
                                   "PrintDate = coalesce(PrintDate, localtimestamp) where Danhao = :no"),
                    {{QStringLiteral(":op"), Operator}, {QStringLiteral(":no"), number}})
            || !tx.commit())
            return false;
    }
    // This record's approved bit is 2, so the test refuses an approved record. After the print the
    // flag is 1, which passes and becomes 3.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("select DanjuFlag, ScRecNum, BeginDate::date::text, NextDate::date::text "
                               "from Made_FuzhuInfo where FuRecNum = :key for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next() || (q->value(0).toInt() & 2))
        return false;
    // The map's names are exactly the placeholders of the order update further down. The casts to
    // date drop the time, so the order receives midnight of the inspection day and of the day a
    // week later.
    const QVariantMap dates{{QStringLiteral(":order"), q->value(1).toInt()},
                            {QStringLiteral(":begin"), q->value(2).toString()},
                            {QStringLiteral(":next"), q->value(3).toString()}};
    // The values are in the map by now, so the result can be released before the next statements
    // are sent.
    q->finish();
    // Record, order dates and operation log are written under the row lock taken above, and the
    // commit comes last.
    return run(db,
               QStringLiteral("update Made_FuzhuInfo set DanjuFlag = DanjuFlag | 2, CheckMan = :op, "
                              "CheckDate = localtimestamp where FuRecNum = :key"),
               {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && run(db,
                  QStringLiteral("update MadeInfoMaster set SafeCkeckDate = cast(:begin as timestamp), "
                                 "NexCkeckDate = cast(:next as timestamp) where ScRecNum = :order"),
                  dates)
           && run(db,
                  QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                 "values (:op, '安全巡检', :remark, '')"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":remark"), QStringLiteral("审核安全巡检单号：") + number}})
           && tx.commit();
}

// The statements of one safety road, ours and bare, averaged over `units`
// roads after a first one.
void countSafetySteps(QTextStream& out, int units)
{
    // The connection has a name of its own and is removed at the end, so the function can run
    // again for the next durability setting.
    const QString name = QStringLiteral("bench_production_safety_steps");
    // -1 stands for "not measured" and stays in place when the connection or a road fails, so a
    // failure does not appear as a count of zero.
    double ours = -1, bare = -1;
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        const auto count = [&](const Bench::Work& road, double* perRoad) {
            // This first road runs before the counter exists. It fills the static item list and
            // runs each statement once on this connection, so what is counted afterwards is the
            // steady state.
            if (!db.isOpen() || !road(db))
                return;
            Bench::StatementCounter counter(db);
            const long long before = counter.count();
            // A failing road leaves the lambda without setting the result, since an average over
            // fewer roads than `units` would be too low.
            for (int u = 0; u < units && counter.isValid(); ++u)
                if (!road(db))
                    return;
            // The difference of the two readings divided by the roads: 300 statements over 20
            // roads would give 15.
            if (counter.isValid())
                *perRoad = double(counter.count() - before) / units;
        };
        count(oursSafety, &ours);
        count(bareSafety, &bare);
    }
    QSqlDatabase::removeDatabase(name);
    Bench::print(out, {QStringLiteral("safety inspection: statements per record (save, print, approve)"),
                       Bench::Unit::Statements, ours, bare, Bench::Goal::none()});
}

// ---- orders made beforehand for the print and approval runs -----------------

// Orders in the state a step starts from (flags 0: to print; 2: to
// approve), handed out once each to whichever connection asks.
class OrderPool
{
public:
    // A fill replaces what the pool held before, so keys left over from an earlier step with other
    // flags cannot leak into the next one.
    bool fill(int count, int flags, TMadeOrderType kind = moProductionOrder)
    {
        // arg() fills the lowest marker first: flags, stores, product range, count, kind. The
        // client is 1 + kind, which reaches the two partners only while the kinds are numbered 0
        // and 1. Products cycle through 1 to 1995, so neighbouring orders cite different plans and
        // quotations. The amount is 3 * 12.5 = 37.5. Printer, count and date are filled for flags
        // 2, the state an approval starts from.
        return fillWith(count, QStringLiteral(
                "with o as (insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                "SellMan, InputMan, MadeGoodscode, MadeNumber, MadePrice, DJMoneys, OldInOutNo, MadeBaoCode, PrintMan, "
                "PrintNum, PrintDate) "
                "select 'PB' || nextval(pg_get_serial_sequence('madeinfomaster', 'screcnum')), %5, %1, localtimestamp, "
                "1 + n % %2, 1 + %5, 'P01', 'ADMIN', 1 + n % %3, 3, 12.5, 37.5, 'JH' || (1 + n % %3), 'BJ' || (1 + n % %3), "
                "case when %1 = 2 then 'ADMIN' end, case when %1 = 2 then 1 end, "
                "case when %1 = 2 then localtimestamp end from generate_series(1, %4) n returning ScRecNum, MadeGoodscode) "
                ", l as (insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                "select ScRecNum, MadeGoodscode + i, '成品', 2, 10 from o, generate_series(1, 5) i) "
                "select ScRecNum from o order by ScRecNum")
                            .arg(flags).arg(Stores).arg(Goods - 5).arg(count).arg(int(kind)));
    }
    // Saved five-line production plans, to print.
    bool fillPlans(int count)
    {
        // Flags 2 and amount 100 are what barePlanSave also writes, so the plan print starts from
        // a plan like a saved one. The code draws on the table's key sequence, so repeated fills
        // do not produce the same PP number.
        return fillWith(count, QStringLiteral(
            "with o as (insert into OrderInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, SellMan, "
            "ZDMan, DJMoneys, PlanGoodscode, PlanNumber) "
            "select 'PP' || nextval(pg_get_serial_sequence('orderinout', 'orderrecnum')), 2, 2, localtimestamp, "
            "1 + n % %1, 1, 'P01', 'ADMIN', 100, 1 + n % %2, 3 from generate_series(1, %3) n "
            "returning OrderRecnum, PlanGoodscode) "
            ", l as (insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
            "select OrderRecnum, PlanGoodscode + i, '成品', 2, 10 from o, generate_series(1, 5) i) "
            "select OrderRecnum from o order by OrderRecnum")
                                  .arg(Stores).arg(Goods - 5).arg(count));
    }
    int next()
    {
        // The atomic increment returns the old value, so two connections asking at once get
        // different positions without a lock around the vector.
        const int at = m_next++;
        // Past the end the answer is 0; the bare steps find no row for it and return false, so an
        // exhausted pool shows as a failed step and not as an order used twice.
        return at < int(m_keys.size()) ? m_keys[size_t(at)] : 0;
    }

private:
    // May only run while no connection is drawing from the pool: the vector is rebuilt without a
    // lock.
    bool fillWith(int count, const QString& sql)
    {
        m_keys.clear();
        m_next = 0;
        const QString name = QStringLiteral("bench_production_pool");
        // The inner block lets query and connection go before the connection name is removed, so
        // the next fill can use the same name.
        bool ok = false;
        {
            QSqlDatabase db = Bench::connect(name, BenchDatabase);
            QSqlQuery q(db);
            // The insert and the reading of its keys are one statement: the keys arrive through
            // RETURNING, in ascending order.
            ok = q.exec(sql);
            while (ok && q.next())
                m_keys.push_back(q.value(0).toInt());
            if (!ok)
                QTextStream(stderr) << q.lastError().text() << "\n";
        }
        QSqlDatabase::removeDatabase(name);
        // A short pool counts as failure too, because a run would otherwise reach its end and draw
        // zeros.
        return ok && int(m_keys.size()) == count;
    }

    // Changed by fillWith alone; during a run the connections only read it.
    std::vector<int> m_keys;
    // Position of the next key to hand out. It keeps rising past the end, so next() compares it
    // with the size on each call.
    std::atomic<int> m_next{0};
};

// The statements of each step of our road and of the bare one, averaged
// over `units` orders after a first one; our print renders the order to a
// PDF file (the render's own statements counted).
struct StepCounts
{
    // Indexed save, print, approve, the same order as the step lists in countSteps; -1 marks a
    // step that was not measured.
    double ours[3] = {-1, -1, -1};
    double bare[3] = {-1, -1, -1};
};

using Step = std::function<bool(QSqlDatabase& db, int* key)>;

StepCounts countSteps(int units, TMadeOrderType kind)
{
    StepCounts counts;
    const QString name = QStringLiteral("bench_production_steps");
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        // Save writes the key through the pointer and the other two read it, which gives the three
        // steps one signature and lets a single loop run them. The print renders the PDF here, so
        // the render's statements are part of our figure.
        const QList<Step> ourSteps{[kind](QSqlDatabase& c, int* key) { return oursSave(c, key, kind); },
                                   [kind](QSqlDatabase& c, int* key) { return oursPrint(c, *key, kind, true); },
                                   [kind](QSqlDatabase& c, int* key) { return oursApprove(c, *key, kind); }};
        const QList<Step> bareSteps{[kind](QSqlDatabase& c, int* key) { return bareSave(c, key, kind); },
                                    [kind](QSqlDatabase& c, int* key) { return barePrint(c, *key, kind); },
                                    [kind](QSqlDatabase& c, int* key) { return bareApprove(c, *key, kind); }};
        // One lambda for both sides, so warm-up, counting and averaging are the same for each.
        const auto count = [&](const QList<Step>& steps, double* perStep) {
            // One whole order goes through before counting starts. Key is declared in the loop
            // head, so the order saved in the first pass is the one printed and approved in the
            // next two.
            for (int warm = 0, key = 0; warm < 3; ++warm)
                if (!steps[warm](db, &key))
                    return;
            // Created after the warm-up, so its statements are outside the count.
            Bench::StatementCounter counter(db);
            long long sums[3] = {0, 0, 0};
            for (int u = 0; u < units && counter.isValid(); ++u) {
                int key = 0;
                for (int s = 0; s < 3; ++s) {
                    // A reading before and after each step splits one order's statements into
                    // three sums; a single reading per order would give only the total.
                    const long long before = counter.count();
                    if (!steps[s](db, &key))
                        return;
                    sums[s] += counter.count() - before;
                }
            }
            // Averages are written only after all units have succeeded; an early return above
            // leaves the -1 values.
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

// The statements of a plan's save and print, ours and bare, averaged over
// `units` plans after a first one.
void countPlanSteps(QTextStream& out, int units)
{
    // The plan has two steps instead of three, and its print takes the key by value, so it does
    // not fit the step lists of countSteps and has its own loop.
    const QString name = QStringLiteral("bench_production_plan_steps");
    double ours[2] = {-1, -1}, bare[2] = {-1, -1};
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        const auto count = [&](const Step& save, const std::function<bool(QSqlDatabase&, int)>& print, double* perStep) {
            int key = 0;
            // One plan is saved and printed before the counter starts, so the first use of each
            // statement on this connection is not counted.
            if (!db.isOpen() || !save(db, &key) || !print(db, key))
                return;
            Bench::StatementCounter counter(db);
            long long sums[2] = {0, 0};
            for (int u = 0; u < units && counter.isValid(); ++u) {
                long long before = counter.count();
                if (!save(db, &key))
                    return;
                sums[0] += counter.count() - before;
                // Read anew after the save; otherwise the print would be charged with the save's
                // statements as well.
                before = counter.count();
                if (!print(db, key))
                    return;
                sums[1] += counter.count() - before;
            }
            for (int s = 0; s < 2 && counter.isValid(); ++s)
                perStep[s] = double(sums[s]) / units;
        };
        count(oursPlanSave, oursPlanPrint, ours);
        count(barePlanSave, barePlanPrint, bare);
    }
    QSqlDatabase::removeDatabase(name);
    Bench::print(out, {QStringLiteral("plan: statements to save"), Bench::Unit::Statements, ours[0], bare[0],
                       Bench::Goal::none()});
    Bench::print(out, {QStringLiteral("plan: statements to print"), Bench::Unit::Statements, ours[1], bare[1],
                       Bench::Goal::none()});
}

// The statements of a step on approved orders, ours and bare, averaged
// over `units` orders after a first one.
void countOrderStepStatements(QTextStream& out, const QString& name, const std::function<bool(QSqlDatabase&, int)>& ours,
                              const std::function<bool(QSqlDatabase&, int)>& bare, int units, const Bench::Goal& goal)
{
    // Both sides draw from this one pool, so the order made for the first uncounted call of each
    // side is included: with 20 units, 2 * 21 = 42 orders.
    OrderPool pool;
    double oursCount = -1, bareCount = -1;
    // The orders must exist before prepareStepOrders looks up their lines and gives them
    // semi-finished goods. If either fails, both counts stay -1 and the row is still printed.
    if (pool.fill(2 * (units + 1), 6) && prepareStepOrders()) {
        const QString connection = QStringLiteral("bench_production_step_statements");
        {
            QSqlDatabase db = Bench::connect(connection, BenchDatabase);
            const auto count = [&](const std::function<bool(QSqlDatabase&, int)>& step, double* perStep) {
                // The first order is used up uncounted, so the counted ones show the step with its
                // statements already run once on this connection.
                if (!db.isOpen() || !step(db, pool.next()))
                    return;
                Bench::StatementCounter counter(db);
                const long long before = counter.count();
                for (int u = 0; u < units && counter.isValid(); ++u)
                    if (!step(db, pool.next()))
                        return;
                if (counter.isValid())
                    *perStep = double(counter.count() - before) / units;
            };
            count(ours, &oursCount);
            count(bare, &bareCount);
        }
        QSqlDatabase::removeDatabase(connection);
    }
    Bench::print(out, {name, Bench::Unit::Statements, oursCount, bareCount, goal});
}

void measure(QTextStream& out, int total, int rounds, const Bench::Options& options)
{
    Bench::printHead(out);
    for (TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder}) {
        const QString prefix = kind == moOutsourcingOrder ? QStringLiteral("outsourcing: ") : QString();
        const StepCounts steps = countSteps(20, kind);
        const char* stepNames[3] = {"save", "print", "approve"};
        double oursTotal = 0, bareTotal = 0;
        for (int s = 0; s < 3; ++s) {
            Bench::print(out, {prefix + QStringLiteral("statements to %1").arg(QLatin1String(stepNames[s])),
                               Bench::Unit::Statements, steps.ours[s], steps.bare[s], Bench::Goal::none()});
            // Once a step is -1 the total turns to -1 and stays there: 6, then -1, then -1 again
            // whatever follows. Adding the marker as a number would give a total that looks real
            // but is one too low.
            oursTotal = oursTotal < 0 || steps.ours[s] < 0 ? -1 : oursTotal + steps.ours[s];
            bareTotal = bareTotal < 0 || steps.bare[s] < 0 ? -1 : bareTotal + steps.bare[s];
        }
        // The limit of 30 applies to the three steps of an order together, not to each of them.
        Bench::print(out, {prefix + QStringLiteral("statements per order"), Bench::Unit::Statements, oursTotal,
                           bareTotal, Bench::Goal::oursAtMost(30)});
    }
    countPlanSteps(out, 20);
    countOrderStepStatements(out, QStringLiteral("material issue: statements"), oursIssue, bareIssue, 20,
                             Bench::Goal::oursAtMost(30));
    // Fixes the conversion flag and leaves a callable taking connection and key, the shape
    // countOrderStepStatements expects. The flag is captured by value because the outer call has
    // ended by the time the inner one runs.
    const auto receipt = [](bool conversion) {
        return [conversion](QSqlDatabase& db, int key) { return oursReceipt(db, key, conversion); };
    };
    const auto bareReceiptOf = [](bool conversion) {
        return [conversion](QSqlDatabase& db, int key) { return bareReceipt(db, key, conversion); };
    };
    countOrderStepStatements(out, QStringLiteral("finished receipt: statements"), receipt(false), bareReceiptOf(false),
                             20, Bench::Goal::none());
    countOrderStepStatements(out, QStringLiteral("conversion: statements"), receipt(true), bareReceiptOf(true), 20,
                             Bench::Goal::none());
    countOrderStepStatements(out, QStringLiteral("work dispatch of five workers: statements"), oursDispatch, bareDispatch,
                             20, Bench::Goal::none());
    countSafetySteps(out, 20);

    // These two pools are refilled before each step below that consumes orders. Each side has its
    // own, so neither can use up the other's orders or find one already changed by it.
    OrderPool oursPool, barePool;
    // 21 orders are one more than the 20 units counted, which leaves one for a first run outside
    // the count.
    if (oursPool.fill(21, 6, moOutsourcingOrder) && barePool.fill(21, 6, moOutsourcingOrder))
        Bench::print(out, {QStringLiteral("outsourcing payment: statements"), Bench::Unit::Statements,
                           Bench::statementsPerUnit(BenchDatabase, 20,
                                                    [&](QSqlDatabase& db) { return oursPayment(db, oursPool.next()); },
                                                    Bench::Wrap::OwnTransaction),
                           Bench::statementsPerUnit(BenchDatabase, 20,
                                                    [&](QSqlDatabase& db) { return barePayment(db, barePool.next()); },
                                                    Bench::Wrap::OwnTransaction),
                           Bench::Goal::none()});

    for (int threads : {1, 8}) {
        // Rounds the total down to what the connections can share evenly: 100 orders among 8
        // connections give 12 each, 96 in all. A pool then needs perRun * rounds keys, with the
        // defaults 200 * 4 = 800 for each side.
        const int perRun = total / threads * threads;
        const auto rate = [&](const QString& step, const Bench::Work& ours, const Bench::Work& bare) {
            // The options may select single steps; one that was not chosen prints no row.
            if (!options.runs(step))
                return;
            // The steps begin and commit their own transactions, which is what the two
            // OwnTransaction arguments declare for our side and the bare one.
            const Bench::Rates r = Bench::medianRates(BenchDatabase, threads, total, ours, bare, rounds,
                                                    Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            // the small writes the company makes all day: as near their bare twins as the larger steps
            const bool smallWrite = step == QLatin1String("plan save") || step == QLatin1String("finished receipt")
                                    || step.startsWith(QLatin1String("outsourcing payment"));
            Bench::print(out, {QStringLiteral("%1, orders per second, %2 connection(s)").arg(step).arg(threads),
                               Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(smallWrite ? 0.8 : 0.5), r.spread});
        };
        // A const with a constant value can be used in the lambdas below without a capture, as it
        // is only passed by value.
        const TMadeOrderType p = moProductionOrder;
        // Saving creates its own orders, so it needs no pool; the key goes into a local that is
        // thrown away.
        rate(QStringLiteral("save"),
             [](QSqlDatabase& db) {
                 int k = 0;
                 return oursSave(db, &k, p);
             },
             [](QSqlDatabase& db) {
                 int k = 0;
                 return bareSave(db, &k, p);
             });
        // Flags 0 is a saved order not yet printed. A failed fill prints a failed row for this
        // step and the measurement goes on with the next one.
        if (oursPool.fill(perRun * rounds, 0) && barePool.fill(perRun * rounds, 0))
            rate(QStringLiteral("print"), [&](QSqlDatabase& db) { return oursPrint(db, oursPool.next(), p); },
                 [&](QSqlDatabase& db) { return barePrint(db, barePool.next(), p); });
        else
            Bench::printFailed(out, QStringLiteral("print"), QStringLiteral("the orders to print"));
        // the same with the order rendered and written as a PDF file: the
        // render is ours alone (the bare prints nothing), so no goal
        if (oursPool.fill(perRun * rounds, 0) && barePool.fill(perRun * rounds, 0)) {
            // The pools were filled again just above, because the print runs before this used up
            // their orders. The bare figure is the plain print, shown only for comparison.
            const Bench::Rates r = Bench::medianRates(
                BenchDatabase, threads, total, [&](QSqlDatabase& db) { return oursPrint(db, oursPool.next(), p, true); },
                [&](QSqlDatabase& db) { return barePrint(db, barePool.next(), p); }, rounds, Bench::Wrap::OwnTransaction,
                Bench::Wrap::OwnTransaction);
            Bench::print(out, {QStringLiteral("print to a PDF file, orders per second, %1 connection(s)").arg(threads),
                               Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::none(), r.spread});
        }
        // Flags 2, since approval accepts only orders that are printed and not yet approved.
        if (oursPool.fill(perRun * rounds, 2) && barePool.fill(perRun * rounds, 2))
            rate(QStringLiteral("approve"), [&](QSqlDatabase& db) { return oursApprove(db, oursPool.next(), p); },
                 [&](QSqlDatabase& db) { return bareApprove(db, barePool.next(), p); });
        else
            Bench::printFailed(out, QStringLiteral("approve"), QStringLiteral("the orders to approve"));
        rate(QStringLiteral("plan save"), [](QSqlDatabase& db) {
                 int k = 0;
                 return oursPlanSave(db, &k);
             },
             [](QSqlDatabase& db) {
                 int k = 0;
                 return barePlanSave(db, &k);
             });
        // Outsourcing orders only: the fill gives them the supplier as client, the same client 2
        // that both payment functions name.
        if (oursPool.fill(perRun * rounds, 6, moOutsourcingOrder) && barePool.fill(perRun * rounds, 6, moOutsourcingOrder))
            rate(QStringLiteral("outsourcing payment in two parts"),
                 [&](QSqlDatabase& db) { return oursPayment(db, oursPool.next()); },
                 [&](QSqlDatabase& db) { return barePayment(db, barePool.next()); });
        else
            Bench::printFailed(out, QStringLiteral("outsourcing payment"), QStringLiteral("the orders to pay"));
        // The pools hold plan keys from here until the next fill, so the steps after this one must
        // refill them before drawing an order.
        if (oursPool.fillPlans(perRun * rounds) && barePool.fillPlans(perRun * rounds))
            rate(QStringLiteral("plan print"), [&](QSqlDatabase& db) { return oursPlanPrint(db, oursPool.next()); },
                 [&](QSqlDatabase& db) { return barePlanPrint(db, barePool.next()); });
        else
            Bench::printFailed(out, QStringLiteral("plan print"), QStringLiteral("the plans to print"));
        // The road makes its own order and passes its key from step to step. A failed step ends
        // the chain, so a later one cannot run on a key that was not set.
        for (TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder})
            rate(kind == moOutsourcingOrder ? QStringLiteral("outsourcing road (save, print, approve)")
                                            : QStringLiteral("road (save, print, approve)"),
                 [kind](QSqlDatabase& db) {
                     int k = 0;
                     return oursSave(db, &k, kind) && oursPrint(db, k, kind) && oursApprove(db, k, kind);
                 },
                 [kind](QSqlDatabase& db) {
                     int k = 0;
                     return bareSave(db, &k, kind) && barePrint(db, k, kind) && bareApprove(db, k, kind);
                 });
        // prepareStepOrders comes after both fills, so that the line map covers the orders of both
        // pools.
        if (oursPool.fill(perRun * rounds, 6) && barePool.fill(perRun * rounds, 6) && prepareStepOrders())
            rate(QStringLiteral("material issue with its document"),
                 [&](QSqlDatabase& db) { return oursIssue(db, oursPool.next()); },
                 [&](QSqlDatabase& db) { return bareIssue(db, barePool.next()); });
        else
            Bench::printFailed(out, QStringLiteral("material issue"), QStringLiteral("the orders to issue from"));
        // Only the approved order itself is needed here, so the lines are not looked up again.
        if (oursPool.fill(perRun * rounds, 6) && barePool.fill(perRun * rounds, 6))
            rate(QStringLiteral("work dispatch of five workers"),
                 [&](QSqlDatabase& db) { return oursDispatch(db, oursPool.next()); },
                 [&](QSqlDatabase& db) { return bareDispatch(db, barePool.next()); });
        else
            Bench::printFailed(out, QStringLiteral("work dispatch"), QStringLiteral("the orders to dispatch to"));
        for (const bool conversion : {false, true}) {
            // Filled anew for each of the two cases. The conversion depends on prepareStepOrders
            // for the semi-finished count it lowers.
            if (oursPool.fill(perRun * rounds, 6) && barePool.fill(perRun * rounds, 6) && prepareStepOrders())
                rate(conversion ? QStringLiteral("conversion") : QStringLiteral("finished receipt"),
                     [&](QSqlDatabase& db) { return oursReceipt(db, oursPool.next(), conversion); },
                     [&](QSqlDatabase& db) { return bareReceipt(db, barePool.next(), conversion); });
            else
                Bench::printFailed(out, QStringLiteral("receipt"), QStringLiteral("the orders to receive on"));
        }
        // No pool is needed: each road creates its own inspection record and picks one of the SAFE
        // orders, which can be inspected repeatedly.
        rate(QStringLiteral("safety inspection road (save with five results, print, approve)"), oursSafety,
             bareSafety);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is made, since Qt picks its platform plugin
    // there. It lets the PDF rendering run without a display, and a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterProductionKinds();
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_production"), QStringLiteral("<socket-folder> [orders-per-run] [rounds]"),
        QStringLiteral("Five-line production orders saved, printed and approved (plan and quotation raised) by\n"
                       "the production order record against the bare writes of the same steps (every statement\n"
                       "prepared once), each step on its own and the whole road, by 1 and 8 connections (the road\n"
                       "and the statements of each step also for five-line outsourcing orders); the print\n"
                       "again with the order rendered to a PDF file (no bare twin of the render); the statements\n"
                       "of each step; an outsourcing order's payment of 300 in two parts through the payment's write\n"
                       "(journal row, number, the order settled) against its bare SQL; five-line production plans\n"
                       "saved and printed (the plans and orders record) the same way; five-line material issues of\n"
                       "approved orders with their material issue document against the bare writes of the same;\n"
                       "finished receipts and conversions of one piece (numbered after the order); dispatches of\n"
                       "five workers with their hours to approved orders; the road of one safety inspection with five\n"
                       "results.  Defaults: 200 orders per run, median of 4 runs."),
        {QStringLiteral("each step, the roads and the plan's print per second, 1 and 8 connections: rate ratio "
                        "ours/bare >= 0.5"),
         QStringLiteral("statements per order (save, print, approve), of either kind: ours <= 30"),
         QStringLiteral("material issue per second, 1 and 8 connections: rate ratio ours/bare >= 0.5; "
                        "statements per issue: ours <= 30"),
         QStringLiteral("conversion per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("work dispatch of five workers per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("safety inspection road (five results) per second, 1 and 8 connections: rate ratio "
                        "ours/bare >= 0.5"),
         QStringLiteral("plan save, finished receipt and outsourcing payment per second, 1 and 8 connections: "
                        "rate ratio ours/bare >= 0.8")},
        true,
        true};
    int exitCode = 0;
    // An empty result means there is nothing to run; the exit code that parsing set is then passed
    // on.
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 200);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 3));
    // The folder is deleted with everything in it when this object goes out of scope at the end of
    // main, so the PDF files do not outlive the run.
    QTemporaryDir settings;
    // Set before the login and the first step, so the settings folder used during the run is this
    // temporary one.
    SettingsFolder::setPath(settings.path());
    pdfFolder = settings.filePath(QStringLiteral("pdf"));
    // Created up front, so the folder exists before the connections begin writing into it.
    QDir().mkpath(pdfFolder);

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    bool prepared = false;
    {
        // The setup connection lives only in this block, so it is closed and can be removed before
        // the measurements open theirs.
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_production_setup"), BenchDatabase);
        prepared = prepareCompany(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_production_setup"));
    // the process logged in as the program is: the record's rules read the
    // operator's scopes (whether a save may link its plan)
    TDM_data dm;
    // The login is tried only when the company was made, and the message below tells the two
    // failures apart by the same flag.
    if (!prepared || !Bench::logIn(dm, options->socketFolder(), BenchDatabase)) {
        out << (prepared ? "no login on " : "the company could not be made on ") << BenchDatabase << "\n";
        // The database already exists at this point, so it is dropped here as well; otherwise a
        // failed run would leave it on the server.
        Bench::dropDatabase(BenchDatabase);
        return 1;
    }
    out << "five-line production orders, " << total << " per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    // The callback runs the whole measurement for each durability setting. The company is not
    // rebuilt in between, so rows from one setting remain while the next is measured.
    Bench::forEachDurability(*options, out, [&] { measure(out, total, rounds, *options); });
    // Counted before the temporary folder goes; a number above zero shows that the PDF prints
    // really produced files.
    out << "PDF files written: " << QDir(pdfFolder).entryList(QDir::Files).size() << "\n";
    Bench::dropDatabase(BenchDatabase);
    return 0;
}
