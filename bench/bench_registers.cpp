// The steps of a register record through the register's rules against the
// bare SQL of the same writes, by 1 and 8 connections on the same server:
// a work plan saved (numbered from its series), printed (counted, no
// render) and approved, each step on its own (the plans it works on made
// beforehand) and the whole road; with the statements each step sends.
//
// Then a certificate lent and given back (the borrowing record and the
// register row's mark in one transaction each), and eight connections
// lending the same certificates at once (each giving back what it got):
// exactly one open borrowing per certificate, named by its row's mark.
//
// Ours: RegisterBook's save, print and approval of the work plan's kind
// (bench/RegisterRoad.h).  Bare: the same writes as plainly as they can be
// done well, every statement prepared once.
#include "bench/BenchSupport.h"
#include "bench/RegisterRoad.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "personnel/OfficeBorrowing.h"
#include "personnel/WorkPlans.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSqlError>
#include <algorithm>
#include <vector>
#include <QSqlQuery>
#include <QTextStream>

namespace {
using Bench::done;
using Bench::run;

// Builds a description of the work plan's steps and hands it to a shared runner, which also gets a
// callback for the certificate part. Work plans travel through that description as field values, a
// bare save and an insert for ready-made rows. Certificates are measured here directly: pools of
// fresh keys feed lend and return functions, written once through SaveOfficeBorrowing and once as
// bare SQL. The pools are the state shared by the connections, so each must be filled before its
// measurement starts. A lend hands its key, and ours also its version, on to the matching return,
// and key 0 means there is nothing to return.
const QString BenchDatabase = QStringLiteral("velmora_bench_registers");
const QString Operator = QStringLiteral("ADMIN");


// The bare save: the insert numbered by the server's series function.
bool bareSave(QSqlDatabase& db, int* key)
{
    // Every return before the commit leaves the transaction uncommitted, so a failed insert or an
    // empty result leaves no plan behind.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, "
                               "ZherenMan, InputMan) values (fn_TakeDanCode(localtimestamp, 33), localtimestamp, 1, "
                               ":content, localtimestamp, localtimestamp + interval '30 days', 'P01', :op) "
                               "returning Recnum"),
                {{QStringLiteral(":content"), QStringLiteral("完成园林雕塑的安装验收")}, {QStringLiteral(":op"), Operator}},
                &q)
        || !q->next())
        return false;
    *key = q->value(0).toInt();
    // The key has been read, so the result is released before the commit; q points at a query this
    // function does not own.
    q->finish();
    return tx.commit();
}

// Declared ahead because workPlanRoad stores its address before the definition further down.
void measureBorrowing(QTextStream& out, int total, int rounds);

// The work plan's road: its fields as the dialog saves them, its bare save
// and the plans made beforehand.
RegisterRoad workPlanRoad()
{
    RegisterRoad road;
    road.name = QStringLiteral("work plan");
    road.database = BenchDatabase;
    road.traits = WorkPlanTraits();
    road.operatorId = Operator;
    // A function rather than a fixed map, so that each call takes the current time. One reading
    // serves all three dates: PlanDate equals BeginDate, and EndDate lies 30 days after them. The
    // empty fields are named too, so the save gets the full set with explicit nulls.
    road.fields = [] {
        const QDateTime now = QDateTime::currentDateTime();
        return QVariantMap{{QStringLiteral("PlanDate"), NaiveTime(now)},
                           {QStringLiteral("JihuaType"), 1},
                           {QStringLiteral("MailTile"), QStringLiteral("完成园林雕塑的安装验收")},
                           {QStringLiteral("BeginDate"), NaiveTime(now)},
                           {QStringLiteral("EndDate"), NaiveTime(now.addDays(30))},
                           {QStringLiteral("DepartID"), NullInt()},
                           {QStringLiteral("ZherenMan"), QStringLiteral("P01")},
                           {QStringLiteral("Notes"), NullText()},
                           {QStringLiteral("ResultFlag"), NullInt()},
                           {QStringLiteral("SjWanchengDate"), NullText()},
                           {QStringLiteral("ResultNote"), NullText()}};
    };
    road.bareSave = bareSave;
    // Carried in the road so that the runner can call the certificate part, which is no step of a
    // work plan.
    road.alsoMeasure = measureBorrowing;
    // Placeholder %1 is the flag and fills every place it stands in, %2 is the number of rows.
    // With 1 and 3 it makes three plans with a print count of 1, ADMIN and a print time; with
    // another flag the cases have no else and leave those columns null. The codes draw on the key
    // column's own sequence, so repeated batches get different codes without taking numbers from
    // series 33.
    road.poolInsert = QStringLiteral(
        "insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, ZherenMan, InputMan, "
        "DanjuFlag, PrintNum, PrintMan, PrintDate) "
        "select 'PB' || nextval(pg_get_serial_sequence('workplan', 'recnum')), localtimestamp, 1, '计划' || n, "
        "localtimestamp, localtimestamp + interval '30 days', 'P01', 'ADMIN', %1, case when %1 = 1 then 1 end, "
        "case when %1 = 1 then 'ADMIN' end, case when %1 = 1 then localtimestamp end "
        "from generate_series(1, %2) n returning Recnum");
    return road;
}
// ---- certificate borrowing ------------------------------------------------

// Keys of records made beforehand by one insert … returning the key, handed
// out once each to whichever connection asks (or, for contending
// connections, the first few round and round).
class KeyPool
{
public:
    // Replaces the earlier keys with those the insert returns, and succeeds only when exactly
    // count keys came back, so a short batch is not measured.
    bool fill(const QString& insertReturningKeys, int count)
    {
        // Held until the end, so next() on another thread cannot see a half-filled list.
        QMutexLocker lock(&m_mutex);
        m_keys.clear();
        m_next = 0;
        const QString name = QStringLiteral("bench_registers_pool");
        {
            // The inner block ends the query and the handle before removeDatabase below; Qt warns
            // and breaks queries when a connection is removed while still in use.
            QSqlDatabase db = Bench::connect(name, BenchDatabase);
            QSqlQuery q(db);
            if (!q.exec(insertReturningKeys)) {
                QTextStream(stderr) << q.lastError().text() << "\n";
                return false;
            }
            while (q.next())
                m_keys.push_back(q.value(0).toInt());
        }
        QSqlDatabase::removeDatabase(name);
        return int(m_keys.size()) == count;
    }
    // Gives each key to one caller only, in the order of the insert, and 0 once the list is used
    // up. The fill must therefore cover every call of all the rounds.
    int next()
    {
        QMutexLocker lock(&m_mutex);
        return m_next < m_keys.size() ? m_keys[m_next++] : 0;
    }
    // Hands out the first few keys in turn, without using them up: with few = 2 the turns 0, 1, 2,
    // 3 give keys 0, 1, 0, 1. The divisor is capped at the number of keys, and few must be above
    // 0. The list is read without the mutex, so no fill may run meanwhile.
    int shared(int few)
    {
        return m_keys.empty() ? 0 : m_keys[size_t(m_turn.fetchAndAddRelaxed(1)) % std::min(m_keys.size(), size_t(few))];
    }
    // A reference read without the lock, so use it only when no fill is running.
    const std::vector<int>& keys() const { return m_keys; }

private:
    // Guards m_keys and m_next in fill() and next().
    QMutex m_mutex;
    std::vector<int> m_keys;
    size_t m_next = 0;
    // Not reset by fill(): only its remainder counts, so a new list may start at any of the shared
    // keys.
    QAtomicInt m_turn;
};

// Certificates not lent.
class CertificatePool : public KeyPool
{
public:
    // The count goes in twice, as the number of rows to make and as the number of keys expected
    // back. It hides the base's fill, so callers cannot pass other SQL by mistake.
    bool fill(int count)
    {
        return KeyPool::fill(QStringLiteral("insert into WorkPapersList (ZJCode, ZJName) select 'BZ' || "
                                            "nextval(pg_get_serial_sequence('workpaperslist', 'zlrecnum')), '建造师证' || n "
                                            "from generate_series(1, %1) n returning ZlRecnum")
                                 .arg(count),
                             count);
    }
};

const auto Certificates = OfficeRegisterKind::Certificates;

// A lend: the borrowing's key and version; 0 when another connection
// holds the certificate.
bool oursLend(QSqlDatabase& db, int record, int* key, QString* version)
{
    // No key is set here: the save is given this object, and its key and version are read back
    // from it afterwards.
    OfficeBorrowingSave lend;
    lend.record = record;
    lend.changeDate = QDateTime::currentDateTime();
    lend.changeEndDate = NullText();
    lend.borrower = QStringLiteral("P01");
    lend.note = QStringLiteral("投标用");
    // A refusal counts as success with key 0, since losing a certificate to another connection is
    // expected under contention. Other outcomes that are not done go through done().
    const StepOutcome out = SaveOfficeBorrowing(db, Certificates, lend, Operator);
    *key = out.done() ? lend.key : 0;
    *version = lend.version;
    return out.done() || out.status == StepOutcome::Refused || done(out);
}

// Goes through the same save as the lend, but with the key and version the lend gave, so both must
// come from the same borrowing. A refusal gets no exception here, because the caller holds the
// certificate.
bool oursReturn(QSqlDatabase& db, int record, int key, const QString& version)
{
    OfficeBorrowingSave back;
    back.record = record;
    back.key = key;
    back.version = version;
    back.note = QStringLiteral("投标用");
    back.handler = QStringLiteral("P01");
    back.returnDate = NaiveTime(QDateTime::currentDateTime());
    back.returnNote = QStringLiteral("完好");
    return done(SaveOfficeBorrowing(db, Certificates, back, Operator));
}

// True with key 0 means the certificate was already lent, false means an error. The key counts
// only when the result is true, as it is set before the commit.
bool bareLend(QSqlDatabase& db, int record, int* key)
{
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    *key = 0;
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into WorkPapersCh_Values (JYCode, ZlRecnum, ChangeDate, ChangeMan, ChNote, InputMan) "
                               "values (fn_TakeDanCode(localtimestamp, 60), :record, localtimestamp, 'P01', '投标用', :op) "
                               "returning Recnum"),
                {{QStringLiteral(":record"), record}, {QStringLiteral(":op"), Operator}}, &q)
        || !q->next())
        return false;
    const int made = q->value(0).toInt();
    // The result must be released before q is pointed at the next statement.
    q->finish();
    // This update decides who gets the certificate; null and 0 both count as not lent. Say two
    // connections insert borrowings 501 and 502: the first sets EndRecnum to 501, the second waits
    // for the row lock, and under PostgreSQL's default read committed level tests the condition
    // again, finds 501 and changes no row.
    if (!run(db,
             QStringLiteral("update WorkPapersList set EndRecnum = :key, ChangeDate = localtimestamp "
                            "where ZlRecnum = :record and coalesce(EndRecnum, 0) = 0"),
             {{QStringLiteral(":key"), made}, {QStringLiteral(":record"), record}}, &q))
        return false;
    if (q->numRowsAffected() == 0)
        return true;  // lent meanwhile: the guard rolls the record back
    *key = made;
    return tx.commit();
}

bool bareReturn(QSqlDatabase& db, int record, int key)
{
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // The row count of the second update decides for both: it matches only while the certificate
    // still names this borrowing. Otherwise the chain stops before the commit and the first update
    // is not kept either.
    return tx.isActive()
           && run(db,
                  QStringLiteral("update WorkPapersCh_Values set ChNote = '投标用', GhMan = 'P01', GhDate = localtimestamp, "
                                 "GhNote = '完好', InputMan = :op where Recnum = :key and GhDate is null"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && run(db,
                  QStringLiteral("update WorkPapersList set EndRecnum = null, ChangeDate = null "
                                 "where ZlRecnum = :record and EndRecnum = :key"),
                  {{QStringLiteral(":record"), record}, {QStringLiteral(":key"), key}}, &q)
           && q->numRowsAffected() == 1 && tx.commit();
}

// A lend of the certificate and, when it was had, its return.
bool oursLendAndReturn(QSqlDatabase& db, int record)
{
    // Key 0 after a successful lend means it was refused; the unit still succeeds, so under
    // contention the units include tries that got nothing.
    int key = 0;
    QString version;
    return oursLend(db, record, &key, &version) && (key == 0 || oursReturn(db, record, key, version));
}

bool bareLendAndReturn(QSqlDatabase& db, int record)
{
    int key = 0;
    return bareLend(db, record, &key) && (key == 0 || bareReturn(db, record, key));
}

// Every certificate of the pool holds at most one open borrowing, and the
// open one is what its row names.
bool lentOnce(const CertificatePool& pool)
{
    const QString name = QStringLiteral("bench_registers_check");
    // Starts false, so a failed connection or query counts as a failed check.
    bool sound = false;
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        QSqlQuery q(db);
        QStringList keys;
        for (int key : pool.keys())
            keys << QString::number(key);
        // Counts the certificates that break the rule, so 0 is the good answer. The first test
        // compares the number of open borrowings with the 0 or 1 the mark stands for: two open
        // under one mark gives 2 <> 1. The second catches what the numbers miss: a mark of 501
        // while the only open borrowing is 502 gives 1 = 1, yet 501 is not open. An empty pool
        // would give "in ()", which PostgreSQL rejects, so the result would be false.
        sound = q.exec(QStringLiteral("select count(*) from WorkPapersList a where a.ZlRecnum in (%1) and "
                                      "((select count(*) from WorkPapersCh_Values b where b.ZlRecnum = a.ZlRecnum "
                                      "and b.GhDate is null) <> (case when coalesce(a.EndRecnum, 0) = 0 then 0 else 1 end) "
                                      "or (a.EndRecnum is not null and not exists (select 1 from WorkPapersCh_Values b "
                                      "where b.Recnum = a.EndRecnum and b.GhDate is null)))")
                           .arg(keys.join(QLatin1Char(','))))
                && q.next() && q.value(0).toInt() == 0;
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

void measureBorrowing(QTextStream& out, int total, int rounds)
{
    constexpr int Units = 20;
    CertificatePool oursPool, barePool;
    // One certificate more than Units leaves room for a call beyond the counted ones.
    if (!oursPool.fill(Units + 1) || !barePool.fill(Units + 1)) {
        Bench::printFailed(out, QStringLiteral("certificate borrowing"), QStringLiteral("the certificates"));
        return;
    }
    // statements of a lend and of a return
    struct Held
    {
        int record = 0, key = 0;
        QString version;
    };
    // The lends fill these lists and the returns below replay them, so the lends must be measured
    // first.
    std::vector<Held> oursHeld, bareHeld;
    const double oursLends = Bench::statementsPerUnit(
        BenchDatabase, Units,
        [&](QSqlDatabase& db) {
            // The entry is stored first and the lend then writes key and version into the stored
            // copy. A key of 0 fails the unit here, although oursLend accepts it: nobody else
            // holds these fresh certificates, and a refused lend would not show the statements of
            // a real one.
            Held h{oursPool.next(), 0, {}};
            oursHeld.push_back(h);
            return oursLend(db, h.record, &oursHeld.back().key, &oursHeld.back().version) && oursHeld.back().key > 0;
        },
        Bench::Wrap::OwnTransaction);
    const double bareLends = Bench::statementsPerUnit(
        BenchDatabase, Units,
        [&](QSqlDatabase& db) {
            Held h{barePool.next(), 0, {}};
            bareHeld.push_back(h);
            return bareLend(db, h.record, &bareHeld.back().key) && bareHeld.back().key > 0;
        },
        Bench::Wrap::OwnTransaction);
    Bench::print(out, {QStringLiteral("certificate: statements to lend"), Bench::Unit::Statements, oursLends, bareLends,
                       Bench::Goal::none()});
    // Positions in the held lists, so that returns follow the order of the lends; at() throws if
    // more returns are asked for than lends were made.
    size_t oursAt = 0, bareAt = 0;
    const double oursReturns = Bench::statementsPerUnit(
        BenchDatabase, Units,
        [&](QSqlDatabase& db) {
            const Held& h = oursHeld.at(oursAt++);
            return oursReturn(db, h.record, h.key, h.version);
        },
        Bench::Wrap::OwnTransaction);
    const double bareReturns = Bench::statementsPerUnit(
        BenchDatabase, Units,
        [&](QSqlDatabase& db) {
            const Held& h = bareHeld.at(bareAt++);
            return bareReturn(db, h.record, h.key);
        },
        Bench::Wrap::OwnTransaction);
    Bench::print(out, {QStringLiteral("certificate: statements to return"), Bench::Unit::Statements, oursReturns,
                       bareReturns, Bench::Goal::none()});

    for (int threads : {1, 8}) {
        // Rounds down to whole shares per connection: 203 records on 8 connections are 25 each,
        // 200 in all.
        const int perRun = total / threads * threads;
        // Every unit of every round takes a certificate of its own, 200 x 4 = 800 a side, so
        // connections do not compete for one. A failed fill skips only this number of connections.
        if (!oursPool.fill(perRun * rounds) || !barePool.fill(perRun * rounds)) {
            Bench::printFailed(out, QStringLiteral("certificate lend and return"), QStringLiteral("the certificates"));
            continue;
        }
        const Bench::Rates r = Bench::medianRates(
            BenchDatabase, threads, total, [&](QSqlDatabase& db) { return oursLendAndReturn(db, oursPool.next()); },
            [&](QSqlDatabase& db) { return bareLendAndReturn(db, barePool.next()); }, rounds,
            Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
        Bench::print(out, {QStringLiteral("certificate lend and return, per second, %1 connection(s)").arg(threads),
                           Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(0.5), r.spread});
    }

    // eight connections after the same two certificates
    constexpr int Contended = 2;
    // Filling again drops the earlier keys, so the check afterwards looks only at the contended
    // certificates.
    if (!oursPool.fill(Contended) || !barePool.fill(Contended)) {
        Bench::printFailed(out, QStringLiteral("certificate contended lend"), QStringLiteral("the certificates"));
        return;
    }
    // shared() instead of next(): the same keys come round again and again, so lends meet
    // certificates that are still out.
    const Bench::Rates c = Bench::medianRates(
        BenchDatabase, 8, total, [&](QSqlDatabase& db) { return oursLendAndReturn(db, oursPool.shared(Contended)); },
        [&](QSqlDatabase& db) { return bareLendAndReturn(db, barePool.shared(Contended)); }, rounds,
        Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
    // Checked once the runs are over, and the rate is printed only when both pools pass, since a
    // rate reached by lending a certificate twice would mean nothing.
    if (!lentOnce(oursPool) || !lentOnce(barePool))
        Bench::printFailed(out, QStringLiteral("certificate contended lend, 8 connections"),
                           QStringLiteral("a certificate with an open borrowing its row does not name"));
    else
        Bench::print(out, {QStringLiteral("certificate contended lend (and return), per second, 8 connections"),
                           Bench::Unit::PerSecond, c.ours, c.bare, Bench::Goal::ratioAtLeast(0.5), c.spread});
}
} // namespace

int main(int argc, char** argv)
{
    const Bench::Usage usage{
        QStringLiteral("bench_registers"), QStringLiteral("<socket-folder> [records-per-run] [rounds]"),
        QStringLiteral("Work plans saved (numbered from series 33), printed (counted, no render) and approved\n"
                       "through the register's rules against the bare writes of the same steps (every statement\n"
                       "prepared once), each step on its own and the whole road, by 1 and 8 connections; the\n"
                       "statements of each step.  Certificates lent and returned (one transaction each), by 1\n"
                       "and 8 connections, and 8 connections contending for the same two certificates.\n"
                       "Defaults: 200 records per run, median of 4 runs."),
        {QStringLiteral("each step and the road per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("certificate lend and return, and the contended lend: rate ratio ours/bare >= 0.5")},
        true};
    // The setup statement makes the person P01, whom the plans and borrowings name, and does
    // nothing if that person exists. The factory ignores its argument because there is only one
    // road here.
    return RunRegisterRoad(argc, argv, usage,
                           {QStringLiteral("insert into DepartPeson (C_code, C_name) values ('P01', '张主管') on conflict do nothing")},
                           [](const QString&) { return workPlanRoad(); });
}
