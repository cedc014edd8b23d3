// The accounts' journal writes on the generated company (bench_gen): a free
// payment of three parts saved and counted as printed, an account transfer
// pair, and the check of a printed other expense that hands its amount to
// the journal, each through its service on 1 and 8 connections against
// the bare SQL of the same writes (the same inserts, numbering and updates,
// statements prepared once), with the statements each sends; then a
// receivable settlement of five documents of one partner through its
// service against the bare locks, ledger inserts and updates.  The rows
// written (and the documents made for the checks) are removed at the end.

#include "accounts/AccountTransfer.h"
#include "accounts/OtherMoneyDocuments.h"
#include "accounts/OtherVouchers.h"
#include "accounts/Settlement.h"
#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DataModule.h"
#include "core/PrintCounters.h"
#include "core/StatementCache.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>

namespace {

// Times the accounting services against hand-written SQL that makes the same writes, and reports
// statements per unit and rates on 1 and 8 connections. Each benchmark builds two closures, `ours`
// and `bare`, which take an open connection, do one unit of work and return whether it succeeded;
// the Bench helpers repeat them and print the comparison. The values held here are looked up once
// before the first write and then only read, so the connections can share them. The order matters:
// the first free journal number must be known before anything is written, because the final
// clean-up deletes from that number on.
struct Company
{
    // Zero in one of the four ids means that its lookup found nothing, and prepare then refuses
    // the database.
    int depart = 0;
    int cash = 0;
    int bank = 0;
    int bank2 = 0;
    int firstRow = 0;   // journal rows from here on are the benchmark's
};

// First column of the first row, or an invalid QVariant when the statement fails or gives no row.
// toInt turns that, and an SQL null, into 0, which is what prepare tests for.
QVariant one(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// A department of the company and three accounts of the benchmark's own.
std::optional<Company> prepare(const QString& database)
{
    Company c;
    {
        // The inner block ends the connection object and its query before removeDatabase is
        // called; Qt warns about a connection still in use when one of them is alive at that
        // point. The other set-up and clean-up functions use the same block.
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_accounts_setup"), database);
        QSqlQuery q(db);
        // Rows that conflict with existing ones are skipped and then return no id, so the ids are
        // read back by code below. That works for new accounts and for those left by an earlier
        // run.
        q.exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('BA-XJ', '基准现金', 2), "
                              "('BA-GH', '基准银行', 3), ('BA-JS', '基准银行二', 3) on conflict do nothing"));
        c.depart = one(db, QStringLiteral("select min(DepartID) from Department")).toInt();
        c.cash = one(db, QStringLiteral("select KemuID from CanshuInit where KemuCode = 'BA-XJ'")).toInt();
        c.bank = one(db, QStringLiteral("select KemuID from CanshuInit where KemuCode = 'BA-GH'")).toInt();
        c.bank2 = one(db, QStringLiteral("select KemuID from CanshuInit where KemuCode = 'BA-JS'")).toInt();
        // One past the highest journal key, or 1 for an empty journal: a highest key of 300000
        // gives 300001. Clean-up deletes by this bound alone, so nothing else should write journal
        // rows to the database during a run.
        c.firstRow = one(db, QStringLiteral("select coalesce(max(SyRecnum), 0) + 1 from FinSyInfo")).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_accounts_setup"));
    // min() over an empty table gives null and so 0, which means that a company without
    // departments is refused here too.
    if (c.depart <= 0 || c.cash <= 0 || c.bank <= 0 || c.bank2 <= 0)
        return std::nullopt;
    return c;
}

// Removes journal rows by key range, and the check documents and their log entries by their
// prefix. The three accounts stay for the next run; the settlement's documents have a clean-up of
// their own.
void cleanUp(const QString& database, const Company& c)
{
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_accounts_cleanup"), database);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("delete from FinSyInfo where SyRecnum >= ?"));
        q.addBindValue(c.firstRow);
        q.exec();
        q.exec(QStringLiteral("delete from qtsk where Skcode like 'BA-CHK%'"));
        // The pattern is the remark the bare check writes, the fixed text followed by the
        // document's code. A change to either text or to the BA-CHK prefix has to be made in both
        // places, or log rows stay behind.
        q.exec(QStringLiteral("delete from z_sys_log where c_remarks like '审核其他费用单号：BA-CHK%'"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_accounts_cleanup"));
}

// A free payment of 300: cash 100, bank 150, bank 2 50.
MoneyVoucherInput paymentInput(const Company& c)
{
    MoneyVoucherInput in;
    in.payment = true;
    // Kind, date, parts and total repeat the values that the bare insert binds or has as literals;
    // change them on both sides or the two no longer write the same row.
    in.kind = 100;
    in.userName = QStringLiteral("基准供应商");
    in.departId = c.depart;
    in.person = QStringLiteral("ADMIN");
    in.dateText = QStringLiteral("2026-12-12 10:00");
    in.comeNote = QStringLiteral("付款");
    in.totalText = QStringLiteral("300");
    in.accounts[0] = {c.cash, QStringLiteral("100")};
    in.accounts[1] = {c.bank, QStringLiteral("150")};
    in.accounts[2] = {c.bank2, QStringLiteral("50")};
    return in;
}

// Runs a statement through the connection's cache and reports whether it worked. With `key` given,
// the statement must return a row, whose first column is stored there; a statement that returns
// none then counts as failed. Without `key`, only execution counts.
bool bareRun(QSqlDatabase& db, const QString& sql, const QVariantMap& values, int* key = nullptr)
{
    QSqlQuery* q = RunCached(db, sql, values);
    if (!q)
        return false;
    if (key) {
        if (!q->next())
            return false;
        *key = q->value(0).toInt();
    }
    // The query belongs to the cache and is used again, so its result is released here while the
    // statement stays prepared.
    q->finish();
    return true;
}

// Draws the next code of a number series. A failed call, no row and a null code all come back as
// an empty string, so the caller can't tell them apart.
QString takeCode(QSqlDatabase& db, int series)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select fn_TakeDanCode(localtimestamp, :xuno)"),
                             {{QStringLiteral(":xuno"), series}});
    const QString code = q && q->next() ? q->value(0).toString() : QString();
    if (q)
        q->finish();
    return code;
}

// A journal row's insert, its code given by `code` (as ours, numbered in
// the insert itself).
QString bareInsert(const QString& code)
{
    // %1 takes a piece of SQL, a function call or a placeholder, and is filled in before the
    // statement is prepared. The amounts are bound as text and cast to numeric in the statement,
    // which keeps them exact; a null amount stays null through the cast. Both the key and the code
    // are returned because the code may have been made inside the insert.
    return QStringLiteral(
        "insert into FinSyInfo (SyInout, SyType, FixNum, UserName, DepartID, SyMan, InputMan, SyDate, ComeNote, "
        "SumMoneys, CashID, CashMoney, BankID, BankMoney, BankID2, BankMoney2, DanJucode) values (:inout, :kind, :fix, "
        ":name, :depart, 'ADMIN', 'ADMIN', timestamp '2026-12-12 10:00', :note, cast(:total as numeric), :cashId, "
        "cast(:cash as numeric), :bankId, cast(:bank as numeric), :bankId2, cast(:bank2 as numeric), %1) "
        "returning SyRecnum, DanJucode")
        .arg(code);
}
// This form needs :xuno, the number series, and draws the code while inserting, which saves a
// round trip. The other form needs :code and serves the second row of a transfer, which repeats
// the code of the first.
const QString BareInsertNumbered = bareInsert(QStringLiteral("fn_TakeDanCode(localtimestamp, :xuno)"));
const QString BareInsertCoded = bareInsert(QStringLiteral(":code"));

// Runs a numbered insert: the row's key and code (its key's text where the
// series gave none, written after it).
bool bareNumbered(QSqlDatabase& db, const QString& sql, const QVariantMap& values, int* key, QString* code)
{
    // The statement must return the key first and the code second. Normally this is one round
    // trip; when the code comes back null or empty, the key's text takes its place through a
    // second statement, so that key 4711 gets the code '4711'.
    QSqlQuery* q = RunCached(db, sql, values);
    if (!q || !q->next())
        return false;
    *key = q->value(0).toInt();
    *code = q->value(1).toString();
    // Key and code have been copied out by now, so the result can be released before another
    // statement runs on the connection.
    q->finish();
    if (!code->isEmpty())
        return true;
    *code = QString::number(*key);
    return bareRun(db, QStringLiteral("update FinSyInfo set DanJucode = :code where SyRecnum = :key"),
                   {{QStringLiteral(":code"), *code}, {QStringLiteral(":key"), *key}});
}

void benchPayment(const QString& database, const Company& c, int total, int rounds, QTextStream& out)
{
    // Both closures capture this by reference and may run on eight connections at once. That works
    // because it is const and outlives the runs, which end before the function returns.
    const MoneyVoucherInput in = paymentInput(c);
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const MoneyVoucherResult r = OtherVouchers::write(db, in);
        // counted as 保存打印 counts it (the pages are left out: the bare side has none)
        return r.saved() && AddPrintCount(db, QString::number(r.recnum), 15, QStringLiteral("ADMIN"));
    };
    // Two statements: the numbered insert, then the print count for the key it returned. A third
    // is sent only when the series gives no code.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        int key = 0;
        QString code;
        if (!bareNumbered(db, BareInsertNumbered,
                          {{QStringLiteral(":inout"), 1}, {QStringLiteral(":kind"), 100}, {QStringLiteral(":fix"), -1},
                           {QStringLiteral(":name"), in.userName}, {QStringLiteral(":depart"), c.depart},
                           {QStringLiteral(":note"), in.comeNote}, {QStringLiteral(":total"), QStringLiteral("300")},
                           {QStringLiteral(":cashId"), c.cash}, {QStringLiteral(":cash"), QStringLiteral("100")},
                           {QStringLiteral(":bankId"), c.bank}, {QStringLiteral(":bank"), QStringLiteral("150")},
                           {QStringLiteral(":bankId2"), c.bank2}, {QStringLiteral(":bank2"), QStringLiteral("50")},
                           {QStringLiteral(":xuno"), 27}},
                          &key, &code))
            return false;
        // A null count is taken as 0 and becomes 1. Printer and print date are set only where
        // still null, so a repeated print would raise the count and keep the first person and
        // time.
        return bareRun(db,
                       QStringLiteral("update FinSyInfo set PrintNum = coalesce(PrintNum, 0) + 1, "
                                      "PrintMan = coalesce(PrintMan, 'ADMIN'), PrintDate = coalesce(PrintDate, "
                                      "localtimestamp) where SyRecnum = :key"),
                       {{QStringLiteral(":key"), key}});
    };
    // Sixty units per side are enough here, since statements are counted and not timed. The figure
    // is shown without a target.
    Bench::print(out, {QStringLiteral("free payment of three parts, saved and counted: statements per payment"),
                       Bench::Unit::Statements, Bench::statementsPerUnit(database, 60, ours),
                       Bench::statementsPerUnit(database, 60, bare), Bench::Goal::none()});
    for (int threads : {1, 8}) {
        // Both sides do the same number of payments per run. The target is half the bare rate: if
        // the bare SQL reaches 4000 payments per second, the service has to reach 2000.
        const Bench::Rates r = Bench::medianRates(database, threads, total, ours, bare, rounds);
        Bench::print(out, {QStringLiteral("free payment, payments per second, %1 connection(s)").arg(threads),
                           Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(0.5), r.spread});
    }
}

// The figures of a write whose service runs its own transaction: the
// statements of each side, then the rates on 1 and 8 connections (the bare
// side in a transaction of the benchmark's).
void ownStepFigures(const QString& database, int total, int rounds, const Bench::Work& ours, const Bench::Work& bare,
                    const QString& statementsName, const QString& rateName, QTextStream& out)
{
    // OwnTransaction tells the harness that the service begins and commits by itself. The bare
    // closures hold no BEGIN or COMMIT and depend on the harness for them.
    Bench::print(out, {statementsName, Bench::Unit::Statements,
                       Bench::statementsPerUnit(database, 60, ours, Bench::Wrap::OwnTransaction),
                       Bench::statementsPerUnit(database, 60, bare), Bench::Goal::none()});
    for (int threads : {1, 8}) {
        // `rateName` must contain %1, which receives the number of connections; `statementsName`
        // is printed as it is.
        const Bench::Rates r = Bench::medianRates(database, threads, total, ours, bare, rounds,
                                                Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
        Bench::print(out, {rateName.arg(threads), Bench::Unit::PerSecond, r.ours, r.bare,
                           Bench::Goal::ratioAtLeast(0.5), r.spread});
    }
}

// One unit is a pair of journal rows: 500 out of the cash account and 500 into the bank account,
// both with the same code.
void benchTransfer(const QString& database, const Company& c, int total, int rounds, QTextStream& out)
{
    AccountTransferInput in;
    in.departId = c.depart;
    in.personText = QStringLiteral("ADMIN");
    in.person = QStringLiteral("ADMIN");
    in.dateText = QStringLiteral("2026-12-12 10:00");
    in.amountText = QStringLiteral("500");
    in.outAccount = c.cash;
    in.inAccount = c.bank;
    const Bench::Work ours = [&](QSqlDatabase& db) {
        return AccountTransfers::save(db, in, QStringLiteral("ADMIN")).saved;
    };
    // Builds the values for one row of the pair. `inout` is 1 for the outgoing and 0 for the
    // incoming row, and `cash` decides which account column gets the 500. The columns that don't
    // apply are bound as typed nulls, since each placeholder of the statement needs a value. The
    // caller adds :xuno or :code, depending on the insert it uses.
    const auto row = [&](int inout, bool cash) {
        return QVariantMap{{QStringLiteral(":inout"), inout}, {QStringLiteral(":kind"), 200},
                           {QStringLiteral(":fix"), QVariant(QMetaType(QMetaType::Int))},
                           {QStringLiteral(":name"), QVariant(QMetaType(QMetaType::QString))},
                           {QStringLiteral(":depart"), c.depart},
                           {QStringLiteral(":note"), inout ? QStringLiteral("账务转出") : QStringLiteral("账务转入")},
                           {QStringLiteral(":total"), QStringLiteral("500")},
                           {QStringLiteral(":cashId"), cash ? QVariant(c.cash) : QVariant(QMetaType(QMetaType::Int))},
                           {QStringLiteral(":cash"), cash ? QVariant(QStringLiteral("500")) : QVariant(QMetaType(QMetaType::QString))},
                           {QStringLiteral(":bankId"), cash ? QVariant(QMetaType(QMetaType::Int)) : QVariant(c.bank)},
                           {QStringLiteral(":bank"), cash ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("500"))},
                           {QStringLiteral(":bankId2"), QVariant(QMetaType(QMetaType::Int))},
                           {QStringLiteral(":bank2"), QVariant(QMetaType(QMetaType::QString))}};
    };
    // The outgoing row has to go first: its insert draws the code from series 35, and the incoming
    // row can be written only once that code is known. Inside this closure `out` and `in` are the
    // row key and the row's values, not the stream and the input outside.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        int out = 0;
        int inRow = 0;
        QString code;
        QVariantMap outRow = row(1, true);
        outRow.insert(QStringLiteral(":xuno"), 35);
        if (!bareNumbered(db, BareInsertNumbered, outRow, &out, &code))
            return false;
        QVariantMap in = row(0, false);
        in.insert(QStringLiteral(":code"), code);
        return bareRun(db, BareInsertCoded, in, &inRow);
    };
    ownStepFigures(database, total, rounds, ours, bare,
                   QStringLiteral("account transfer: statements per transfer (BEGIN and COMMIT included)"),
                   QStringLiteral("account transfer, transfers per second, %1 connection(s)"), out);
}

// Printed, unchecked other expenses of the benchmark's own, each checked
// once by either side.
struct CheckPool
{
    // Filled before the runs start and only read after that, so the connections share it without a
    // lock; the position is the one thing that changes.
    QList<int> keys;
    std::atomic<int> next{0};

    // The atomic increment gives each caller an index of its own, so no document is checked twice.
    // Past the end the result is 0, which both sides treat as failure: with three keys, the fourth
    // call gets index 3 and returns 0.
    int take() { const int i = next++; return i < keys.size() ? keys.at(i) : 0; }
};

// Creates the documents with one statement and collects their keys. They are numbered BA-CHK1
// upwards, the prefix cleanUp deletes by, carry an amount of 300 and count as printed once.
// Anything short of `count` keys is reported as failure.
bool fillPool(const QString& database, const Company& c, int count, CheckPool& pool)
{
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_accounts_pool"), database);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into qtsk (Skcode, InOutType, InOutFlags, InOutDate, SKtite, SkNote, SKMoneys, Danjutype, SKtype, "
            "DepartID, SellMan, ZDMan, PrintMan, PrintNum, PrintDate) "
            "select 'BA-CHK' || n, 1, 1, localtimestamp, '水电费', '基准', 300, 1, 1, ?, 'ADMIN', 'ADMIN', 'ADMIN', 1, "
            "localtimestamp from generate_series(1, ?) n returning SkRecnum"));
        // The placeholders are positional: the department comes first, then the number of
        // documents.
        q.addBindValue(c.depart);
        q.addBindValue(count);
        if (q.exec())
            while (q.next())
                pool.keys << q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_accounts_pool"));
    return pool.keys.size() == count;
}

void benchCheck(const QString& database, const Company& c, int total, int rounds, QTextStream& out)
{
    CheckPool pool;
    // A document can be checked only once, so the pool must cover all runs in advance: two sides,
    // two connection counts, `rounds` runs of `total` checks, 60 checks per side for the statement
    // count, and 100 spare. With 2000 writes and 4 rounds that is 32000 + 120 + 100 = 32220.
    if (!fillPool(database, c, 2 * 2 * rounds * total + 2 * 60 + 100, pool)) {
        Bench::printFailed(out, QStringLiteral("other expense check"), QStringLiteral("no documents made"));
        return;
    }
    MoneyVoucherInput in;
    in.departId = c.depart;
    in.person = QStringLiteral("ADMIN");
    in.dateText = QStringLiteral("2026-12-12 10:00");
    in.comeNote = QStringLiteral("其他费用付款");
    in.totalText = QStringLiteral("300");
    // The whole 300 goes through the cash account, as in the bare insert, and equals the amount of
    // each pooled document.
    in.accounts[0] = {c.cash, QStringLiteral("300")};
    // Key 0 from a used-up pool fails the unit before the service is called.
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const int key = pool.take();
        return key > 0
               && OtherMoneyDocuments::check(db, OtherExpenseTwin(), QStringLiteral("ADMIN"), {key, {}}, in).done();
    };
    // Locks the document and reads its code, sets the check bit (flags 1 become 3), inserts the
    // payment and writes the log entry. The lock comes first so that the row can't change between
    // reading and updating it. The journal row points back to the document by its key in FixNum
    // and its code in CarCode.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const int key = pool.take();
        const QVariantMap k{{QStringLiteral(":key"), key}};
        QSqlQuery* q = RunCached(db, QStringLiteral("select InOutFlags, Skcode from qtsk where SkRecnum = :key "
                                                    "and InOutType = 1 for update"),
                                 k);
        if (key <= 0 || !q || !q->next())
            return false;
        const QString code = q->value(1).toString();
        q->finish();
        int row = 0;
        QString number;
        // The payment is inserted only if the update succeeded; a false result from either ends
        // the unit before the log entry.
        if (!bareRun(db, QStringLiteral("update qtsk set InOutFlags = InOutFlags | 2, CheckMan = 'ADMIN', "
                                        "CheckDate = localtimestamp where SkRecnum = :key and InOutType = 1"),
                     k)
            || !bareNumbered(db,
                             QStringLiteral("insert into FinSyInfo (SyInout, SyType, FixNum, CarCode, DepartID, SyMan, "
                                            "InputMan, SyDate, ComeNote, SumMoneys, CashID, CashMoney, DanJucode) "
                                            "values (1, 2, :key, :code, :depart, 'ADMIN', 'ADMIN', "
                                            "timestamp '2026-12-12 10:00', :note, 300, :cashId, 300, "
                                            "fn_TakeDanCode(localtimestamp, 27)) returning SyRecnum, DanJucode"),
                             {{QStringLiteral(":key"), key}, {QStringLiteral(":code"), code},
                              {QStringLiteral(":depart"), c.depart}, {QStringLiteral(":note"), in.comeNote},
                              {QStringLiteral(":cashId"), c.cash}},
                             &row, &number))
            return false;
        return bareRun(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks) values ('ADMIN', "
                                             "'其他费用', :remark)"),
                          {{QStringLiteral(":remark"), QStringLiteral("审核其他费用单号：") + code}});
    };
    ownStepFigures(database, total, rounds, ours, bare,
                   QStringLiteral("printed other expense checked with its payment: statements per check "
                                  "(BEGIN and COMMIT included)"),
                   QStringLiteral("other expense check, checks per second, %1 connection(s)"), out);
}

// The settlement's documents: groups of five of one store partner, each
// group settled by one connection at a time (different documents on 8
// connections), by a cent each time so that none is ever cleared.
constexpr int SettlementGroups = 64;
// With 64 groups this makes 320 documents. It is also the divisor that turns the writes per run
// into settlements.
constexpr int SettledPerUnit = 5;

// Adds the partner unless it exists, creates the documents for it and returns their keys in
// ascending order. The caller cuts this list into groups by position and accepts exactly 320 keys.
std::vector<int> prepareSettlementDocuments(const QString& database)
{
    std::vector<int> keys;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_settlement_setup"), database);
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) select 'BA-KH', "
                              "'基准往来单位', 1 where not exists (select 1 from ClientInfo where ClientCode = 'BA-KH')"));
        // Numbers run from BA-SK-1 to BA-SK-320; the prefix is how the documents are found again
        // and later deleted. The amount of 1000000000 leaves room for a hundred thousand million
        // payments of a cent.
        q.exec(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, CheckDate, "
            "DJMoneys) select 'BA-SK-' || n, 1, 4, localtimestamp, (select min(StoreID) from YansecimaKf), "
            "(select ClientID from ClientInfo where ClientCode = 'BA-KH'), localtimestamp, 1000000000 "
            "from generate_series(1, ") + QString::number(SettlementGroups * SettledPerUnit) + QStringLiteral(") n"));
        q.exec(QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo like 'BA-SK-%' order by InOutRecnum"));
        while (q.next())
            keys.push_back(q.value(0).toInt());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_settlement_setup"));
    return keys;
}

// Ledger entries carry the number of their document in DanCode, so the same prefix finds both.
// They are deleted before the documents they refer to. The partner stays and is used again by the
// next run.
void cleanUpSettlement(const QString& database)
{
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_settlement_cleanup"), database);
        QSqlQuery q(db);
        q.exec(QStringLiteral("delete from ClientYewu where DanCode like 'BA-SK-%'"));
        q.exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo like 'BA-SK-%'"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_settlement_cleanup"));
}

void benchSettlement(const QString& database, int total, int rounds, QTextStream& out)
{
    const std::vector<int> keys = prepareSettlementDocuments(database);
    // The groups are cut at fixed offsets, so a shorter list would be read past its end.
    if (keys.size() != size_t(SettlementGroups * SettledPerUnit)) {
        Bench::printFailed(out, QStringLiteral("settlement"), QStringLiteral("no documents made in ") + database);
        return;
    }
    // The same cent that the bare side binds as the text '0.01'; a settlement of five documents
    // therefore pays 0.05.
    const Decimal4 cent = Decimal4::parse(QStringLiteral("0.01")).value();
    std::atomic<int> next{0};
    // Hands out the groups in turn to both sides and all connections. Call number 70 gives 70 % 64
    // = 6 and so the keys at positions 30 to 34. Neighbouring calls get different groups, which
    // keeps eight connections from waiting for each other's row locks. The keys are returned as a
    // copy that belongs to the caller.
    const auto group = [&] {
        const int g = next++ % SettlementGroups;
        return std::vector<int>(keys.begin() + g * SettledPerUnit, keys.begin() + (g + 1) * SettledPerUnit);
    };
    const Bench::Work ours = [&](QSqlDatabase& db) {
        SettlementInput in;
        in.methodChosen = in.kindChosen = in.listOpen = true;
        in.payMethod = 1;
        in.sellManText = in.sellMan = QStringLiteral("ADMIN");
        // The range is evaluated once per loop, so the five lines come from one group; calling
        // group() inside the body would move on to another group each time.
        for (int key : group())
            in.lines << SettlementLine{key, cent};
        return Settlements::save(db, ReceivableSettlement(), in, QStringLiteral("ADMIN")).saved;
    };
    // Sends one statement for the code, shared by the five ledger entries, then a lock, an insert
    // and an update for each document: 1 + 5 * 3 = 16, or 18 with BEGIN and COMMIT.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const QString code = takeCode(db, 27);
        for (int key : group()) {
            // The row stays locked until the transaction ends, which covers the ledger entry and
            // the new paid amount. Keys within a group ascend, so two transactions on the same
            // group lock in the same order and can't deadlock on these rows.
            QSqlQuery* q = RunCached(db,
                                     QStringLiteral("select InOutNo, ClientID, DJMoneys, SKMoneys from StoreGoodsInOut "
                                                    "where InOutRecnum = :doc for update"),
                                     {{QStringLiteral(":doc"), key}});
            if (!q || !q->next())
                return false;
            const QString number = q->value(0).toString();
            const int client = q->value(1).toInt();
            // Number and partner are copied out above, because the result they come from ends
            // here.
            q->finish();
            if (!bareRun(db,
                         QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, SkMoney, InOutRecnum, "
                                        "InputDate, DataType, ZDMan, SFType, SFcode, SellMan) values (:no, :client, "
                                        "localtimestamp, cast(:amount as numeric), :doc, localtimestamp, '销售收款', "
                                        "'ADMIN', 1, :code, 'ADMIN')"),
                         {{QStringLiteral(":no"), number}, {QStringLiteral(":client"), client},
                          {QStringLiteral(":amount"), QStringLiteral("0.01")}, {QStringLiteral(":doc"), key},
                          {QStringLiteral(":code"), code}})
                || !bareRun(db,
                            QStringLiteral("update StoreGoodsInOut set SKMoneys = coalesce(SKMoneys, 0) + "
                                           "cast(:amount as numeric) where InOutRecnum = :doc"),
                            {{QStringLiteral(":amount"), QStringLiteral("0.01")}, {QStringLiteral(":doc"), key}}))
                return false;
        }
        return true;
    };
    // Unlike the other statement counts this one has a target: at most 30 for the service, or six
    // per document on average.
    Bench::print(out, {QStringLiteral("settlement of five documents: statements per settlement (BEGIN and COMMIT "
                                      "included)"),
                       Bench::Unit::Statements,
                       Bench::statementsPerUnit(database, 60, ours, Bench::Wrap::OwnTransaction),
                       Bench::statementsPerUnit(database, 60, bare), Bench::Goal::oursAtMost(30)});
    for (int threads : {1, 8}) {
        // The writes per run are counted in documents, so 2000 writes make 400 settlements.
        const Bench::Rates r = Bench::medianRates(database, threads, total / SettledPerUnit, ours, bare, rounds,
                                                Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
        Bench::print(out, {QStringLiteral("settlement of five documents, settlements per second, %1 connection(s)")
                               .arg(threads),
                           Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(0.5), r.spread});
    }
    // Done here because cleanUp touches neither the documents nor the partner ledger.
    cleanUpSettlement(database);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the first connection, since Qt loads its SQL drivers as plugins through
    // the application object; it also supplies the arguments parsed below.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_accounts"), QStringLiteral("<socket-folder> [database] [writes-per-run] [rounds]"),
        QStringLiteral("On the generated company (bench_gen; velmora_stock by default): a free payment of three\n"
                       "parts saved and counted as printed through OtherVouchers::write, and an account transfer\n"
                       "pair through AccountTransfers::save, and the check of a printed other expense with its\n"
                       "payment (parameter 10 = 1) through OtherMoneyDocuments::check, each on 1 and 8\n"
                       "connections against the bare SQL of\n"
                       "the same inserts, numbering and updates, with the statements of each.  The journal rows\n"
                       "written are removed afterwards.  Then a receivable settlement of five documents of one\n"
                       "partner through Settlements::save against the bare locks, ledger inserts and updates (a\n"
                       "fifth of the writes per run).  Defaults: 2000 writes per run, median of 4 runs."),
        {QStringLiteral("payments, transfers, checks and settlements per second, 1 and 8 connections: rate ratio "
                        "ours/bare >= 0.5"),
         QStringLiteral("statements per settlement of five documents <= 30")},
        true};
    int exitCode = 0;
    // An empty result means that there is nothing to run, and the exit code has then been set by
    // the parser.
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    // Positions follow the usage line with the socket folder as 0: database 1, writes per run 2,
    // rounds 3.
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int total = options->number(2, 2000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(3, 3));
    // Checked before prepare, which would otherwise try to insert accounts over a connection to a
    // missing database.
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    const std::optional<Company> company = prepare(database);
    if (!company) {
        out << "no department or accounts in " << database << "\n";
        return 1;
    }
    // the operator of the program's writes
    TDM_data dm;
    // Must match the 'ADMIN' in the inputs and the bare SQL, so that both sides record the same
    // person. The object lives until main ends and so covers all runs.
    dm.LoginUserID = QStringLiteral("ADMIN");
    out << "accounts journal writes on " << database << ", " << total << " per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    // The closure runs once for each durability setting, and each pass prints its own heading and
    // figures. The settlement and check benchmarks create their documents anew in each pass.
    Bench::forEachDurability(*options, out, [&] {
        Bench::printHead(out);
        benchPayment(database, *company, total, rounds, out);
        benchTransfer(database, *company, total, rounds, out);
        benchSettlement(database, total, rounds, out);
        benchCheck(database, *company, total, rounds, out);
    });
    // Comes after the last pass, since the bound taken in prepare covers the journal rows of all
    // of them. The exit code that follows says only that the run took place; whether the targets
    // were met is in the printed figures.
    cleanUp(database, *company);
    return 0;
}
