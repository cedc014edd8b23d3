/*
 * Gives tests database readings that stop, fail or trickle at a chosen row. The SQL asks for a
 * shared advisory lock at one row and blocks there while a Holder keeps the same lock exclusively
 * on a connection of its own, so the Holder must exist before the reading starts. While it blocks,
 * the test can count, identify or end the waiting sessions, then release the lock. TableHold
 * blocks access to a whole table instead, and StreamedList is a list form with columns for these
 * rows.
 */
#include "tests/support/HeldReading.h"

#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>

namespace HeldReading {

// The values are bound in the order of the question marks. Only the row with g = heldAt asks for
// the lock; the left join keeps the others. With failAt = 5 the divisor is 1 / (5 - 4) at row 4
// and a division by zero at row 5; zero or less leaves that column out.
SqlCondition statement(const QString& marker, int rows, int heldAt, int failAt)
{
    if (failAt > 0)
        return {QStringLiteral("/* %1 */ select g as n, (g * 1.25)::numeric(18,4) as amount, ? || repeat('x', 2000) as pad,\n"
                               " 1 / (? - g) as divisor\n"
                               "from generate_series(1, ?) g\n"
                               "left join lateral (select pg_advisory_xact_lock_shared(?) where g = ?) w on true")
                    .arg(marker),
                {marker, failAt, rows, Lock, heldAt}};
    return {QStringLiteral("/* %1 */ select g as n, (g * 1.25)::numeric(18,4) as amount, ? || repeat('x', 2000) as pad\n"
                           "from generate_series(1, ?) g\n"
                           "left join lateral (select pg_advisory_xact_lock_shared(?) where g = ?) w on true")
                .arg(marker),
            {marker, rows, Lock, heldAt}};
}

// Takes no lock: it sleeps 0.05 seconds at each hundredth row, so 250 rows pause twice. Without
// failAt the divisor counts from rows + 1, which g never reaches, so nothing fails.
SqlCondition bursts(int rows, const QString& marker, int failAt)
{
    return {QStringLiteral("select g as n, (g * 1.25)::numeric(18,4) as amount, ? || repeat('x', 2000) as pad,\n"
                           " 1 / (? - g) as divisor\n"
                           "from generate_series(1, ?) g\n"
                           "cross join lateral (select pg_sleep(case when g % 100 = 0 then 0.05 else 0 end)) s"),
            {marker, failAt > 0 ? failAt : rows + 1, rows}};
}

Holder::Holder(TestSession& session, int safetySeconds)
{
    static int holders = 0;
    m_name = QStringLiteral("lockholder%1").arg(++holders);
    m_db = session.database().openConnection(m_name);
    QSqlQuery hold(m_db);
    // A session-level lock, kept outside any transaction until it is unlocked or the connection
    // ends. A second Holder alive at the same time would wait here.
    m_held = hold.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(Lock));
    m_safety = std::make_unique<QTimer>();
    m_safety->setSingleShot(true);
    // The timer fires only while this thread's event loop runs.
    QObject::connect(m_safety.get(), &QTimer::timeout, [this] {
        if (!m_held)
            return;
        m_bySafety = true;
        release();
    });
    m_safety->start(safetySeconds * 1000);
}

Holder::~Holder()
{
    release();
    // The lock is released while the connection is still open, and m_db is emptied before
    // removeDatabase, which expects no copy of the connection to be left.
    m_safety.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Holder::release()
{
    if (!m_held)
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("select pg_advisory_unlock(%1)").arg(Lock));
    m_held = false;
}

namespace {
// The test's database's sessions waiting for the lock: its requests not
// granted.  Not the sessions' wait event, which a waiting session leaves
// each time it wakes (its connection checked every second) until it sleeps
// again, so that a session waiting throughout would now and then not count.
const QString WaitingOnTheLock =
    QStringLiteral("from pg_locks where locktype = 'advisory' and not granted and objid = %1 "
                   "and database = (select oid from pg_database where datname = current_database())")
        .arg(Lock);
} // namespace

int Holder::waiting() const
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("select count(*) ") + WaitingOnTheLock);
    return q.next() ? q.value(0).toInt() : -1;
}

// Here -1 also means that no session waits, whereas waiting() gives 0 for that.
int Holder::waitingPid() const
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("select pid ") + WaitingOnTheLock + QStringLiteral(" limit 1"));
    return q.next() ? q.value(0).toInt() : -1;
}

int Holder::endWaiting() const
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("select count(*) filter (where pg_terminate_backend(pid)) ") + WaitingOnTheLock);
    return q.next() ? q.value(0).toInt() : -1;
}

bool Holder::cancelLogged(const QString& marker)
{
    // the cluster's server writes its log beside its socket folder
    QFile log(TestDatabase::socketDir() + QStringLiteral("/../server.log"));
    if (!log.open(QIODevice::ReadOnly))
        return false;
    // the statement's text follows, on the next line, the error it met
    const QByteArray text = log.readAll();
    const QByteArray named = marker.toUtf8();
    // Each mention of the marker is tried, as the statement may be logged for another reason too.
    // `line` and `before` are the newlines around the preceding line; `before` is -1 when that
    // line opens the log.
    for (qsizetype at = text.indexOf(named); at >= 0; at = text.indexOf(named, at + 1)) {
        const qsizetype line = text.lastIndexOf('\n', at);
        const qsizetype before = line > 0 ? text.lastIndexOf('\n', line - 1) : -1;
        if (line > 0 && text.mid(before + 1, line - before - 1).contains("canceling statement due to user request"))
            return true;
    }
    return false;
}

StreamedList::StreamedList(QWidget* parent) : TFrmQueryList([] {
    QueryListConfig c;
    c.objectName = QStringLiteral("StreamedList");
    c.caption = QStringLiteral("流式列表");
    c.columns = {{QStringLiteral("n"), QStringLiteral("序号")},
                 {QStringLiteral("amount"), QStringLiteral("金额")},
                 {QStringLiteral("pad"), QStringLiteral("备注")}};
    c.showDatabaseMessage = true;
    c.filters = {FilterControl::text(QStringLiteral("EdtNote"), QStringLiteral("备注"), QStringLiteral("pad"))};
    // longer than any test: only the test ends a held reading
    c.statementTimeout = 600;
    return c;
}(), parent)
{
    // every reading streamed, however soon it ends
    DBGrid1->setStreamAfter(0);
}

TableHold::TableHold(TestSession& session, const QString& table)
{
    static int holds = 0;
    m_name = QStringLiteral("tablehold%1").arg(++holds);
    m_db = session.database().openConnection(m_name);
    QSqlQuery hold(m_db);
    // LOCK TABLE needs an open transaction and lasts until it ends. Access exclusive mode
    // conflicts with every other mode, so even a plain select waits.
    m_held = m_db.transaction()
             && hold.exec(QStringLiteral("lock table %1 in access exclusive mode").arg(table));
}

TableHold::~TableHold()
{
    release();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void TableHold::release()
{
    if (m_held && m_db.isOpen())
        m_db.rollback();
    m_held = false;
}

QString StreamedList::sumsText() const
{
    return QStringLiteral("金额：") + money(fieldSum(QStringLiteral("amount")));
}

} // namespace HeldReading
