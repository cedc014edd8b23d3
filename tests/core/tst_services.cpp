// Operation log, server clock, the unreachable server and schema upgrades.

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/SessionZone.h"
#include "db/SchemaTool.h"
#include "db/TestCluster.h"
#include "platform/system/SettingsFolder.h"
#include "platform/system/SystemInfo.h"
#include "shell/Startup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {
// Exercises process-wide services against a database session that the tests share. initTestCase
// opens the session and installs the recording clock below, so that a request to set the system
// time ends up in a list and its outcome is chosen by a flag; cleanupTestCase takes the clock out
// again. The tests compare what a service returns or stores with the messages and error-log text
// it produces. Shared state that a test alters, such as a renamed table, the connection's time
// zone or DM_data, is put back before the test ends, because later tests run on the same session.
class RecordingClock : public ClockSetter
{
public:
    bool allow = true;
    QList<QDateTime> calls;
    // The time is recorded before the decision, so a refused request counts as a call too. A null
    // errorText is tolerated, and on success it is left untouched.
    bool setSystemTimeUtc(const QDateTime& utc, QString* errorText) override
    {
        calls << utc;
        if (!allow && errorText)
            *errorText = QStringLiteral("Operation not permitted");
        return allow;
    }
};
} // namespace

class TestServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // The setter holds a plain pointer to the member m_clock, so it is taken out while this object
    // still exists.
    void cleanupTestCase() { ClockSetter::replace(nullptr); }

    void sysLogTrimsAndLeavesCategoryEmpty();
    void sysLogFailureIsLoggedNotRaised();
    void serverDateTime();
    void sessionKeepsWorkstationZone();
    void syncClockUsesServerZone();
    void syncClockSaysWhenRefused();
    void unreachableServer();
    void upgradeKeepsRows();

private:
    std::unique_ptr<TestSession> m_s;
    RecordingClock m_clock;
};

void TestServices::initTestCase()
{
    m_s = std::make_unique<TestSession>();
    // When this fails, initTestCase returns early and Qt Test skips the test functions, so none of
    // them meets an unusable session.
    QVERIFY2(m_s->database().isValid(), qPrintable(m_s->database().error()));
    ClockSetter::replace(&m_clock);
}

void TestServices::sysLogTrimsAndLeavesCategoryEmpty()
{
    MessageRecorder rec;
    write_sys_log("  u1 ", " 其他出库单 ", " 进入其他出库单 ");
    // A quote and a backslash must come back unchanged, which would fail if the text were pasted
    // into the statement unescaped.
    write_sys_log("u1", "引号'模块", "备注'\\");
    QSqlQuery q(m_s->dm().db());
    // Rows are read in writing order by i_id. The date is reduced to a boolean, so the check does
    // not depend on the exact time.
    QVERIFY(q.exec("select c_userid, c_menu, c_remarks, c_yylb, dt_date is not null from z_sys_log order by i_id"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("u1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("其他出库单"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("进入其他出库单"));
    QCOMPARE(q.value(3).toString(), QString(""));
    QVERIFY(q.value(4).toBool());
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toString(), QStringLiteral("备注'\\"));
    QVERIFY(rec.messages().isEmpty());
}

void TestServices::sysLogFailureIsLoggedNotRaised()
{
    MessageRecorder rec;
    // With the table renamed, the insert inside write_sys_log has nothing to write to and fails.
    QVERIFY(m_s->database().exec("alter table z_sys_log rename to z_sys_log_away"));
    write_sys_log("u1", "出入库查询", "进入");
    // Renamed back before the comparisons: a failing QCOMPARE returns at once and would leave the
    // shared session without its log table.
    QVERIFY(m_s->database().exec("alter table z_sys_log_away rename to z_sys_log"));
    QCOMPARE(rec.texts(), QStringList{"数据库操作错误"});
    QCOMPARE(rec.last().title, QStringLiteral("错误"));
    const QString text = m_s->errorLog();
    QVERIFY(text.contains("出错过程  :  write_sys_log"));
    QVERIFY(text.contains("备注      :  出入库查询模块中写系统操作日志错误！"));
}

void TestServices::serverDateTime()
{
    // The server's wall clock in the zone it keeps.
    const QDateTime server = GetServerDateTime();
    const QDateTime wall = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(TestCluster::zone().toUtf8()));
    // Both wall times are relabelled as UTC, so the difference is between the clock readings
    // themselves: 10:00:30 against 10:00:05 gives 25 seconds, whatever the zone.
    QVERIFY(qAbs(QDateTime(server.date(), server.time(), Qt::UTC).secsTo(
                QDateTime(wall.date(), wall.time(), Qt::UTC))) < 60);
}

// The server keeps another zone than the workstation; the program's
// session, and one reconnected after its zone was changed, keep the
// workstation's; a zone the server cannot name is set by its offset.
void TestServices::sessionKeepsWorkstationZone()
{
    QVERIFY(TestCluster::serverZone() != TestCluster::zone());
    QSqlDatabase db = DM_data->db();
    // Yields the zone name and its offset in seconds as one text, for example
    // "Asia/Shanghai|28800" for UTC+8. If the query fails it yields the error text, which the
    // comparison then prints.
    const auto setting = [&] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("select current_setting('TimeZone'), extract(timezone from now())::integer"))
                       && q.next()
                   ? q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()
                   : q.lastError().text();
    };
    const QString workstation = TestCluster::zone() + QLatin1Char('|')
                                + QString::number(QDateTime::currentDateTime().offsetFromUtc());
    QCOMPARE(setting(), workstation);
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("set time zone 'UTC'")));
    QVERIFY(UseWorkstationZone(db));
    QCOMPARE(setting(), workstation);

    QSqlQuery q(db);
    // set_config takes the zone as a bound value, which a SET statement cannot. The false makes
    // the setting last for the session, not just the transaction.
    q.prepare(QStringLiteral("select set_config('TimeZone', ?, false)"));
    q.addBindValue(WorkstationZoneOffset());
    QVERIFY(q.exec());
    // Only the part after the bar, the offset, is compared, since a zone set by its offset goes by
    // another name.
    QCOMPARE(setting().section(QLatin1Char('|'), 1), workstation.section(QLatin1Char('|'), 1));
    QVERIFY(UseWorkstationZone(db));
}

void TestServices::syncClockUsesServerZone()
{
    MessageRecorder rec;
    m_clock.allow = true;
    m_clock.calls.clear();
    SyncClock();
    QCOMPARE(m_clock.calls.size(), 1);
    // secsTo compares instants, so a wall time wrongly labelled as UTC would be off by the zone's
    // whole offset.
    QVERIFY(qAbs(m_clock.calls[0].secsTo(QDateTime::currentDateTimeUtc())) < 60);
    QVERIFY(rec.messages().isEmpty());
}

void TestServices::syncClockSaysWhenRefused()
{
    MessageRecorder rec;
    m_clock.allow = false;
    SyncClock();
    QCOMPARE(rec.messages().size(), 1);
    QVERIFY(rec.last().text.contains("Operation not permitted"));
    m_clock.allow = true;
}

void TestServices::unreachableServer()
{
    MessageRecorder rec;
    // Start-up works with a data module of its own, while later tests reach the session through
    // this global.
    TDM_data* previous = DM_data;
    ConnectionSettings nowhere;
    // libpq reads an absolute path as a socket directory; this one does not exist, so the attempt
    // fails without a name lookup.
    nowhere.host = QDir::temp().filePath("no-such-server");
    nowhere.user = "nobody";
    nowhere.embedded = false;
    {
        Startup startup;
        QCOMPARE(startup.run(&nowhere), Startup::Result::ConnectionFailed);
        QCOMPARE(startup.dataModule()->ConnState, 1);
        QVERIFY(!startup.mainWindow());
    }
    // Done after the block, so that the start-up object is already destroyed and cannot change
    // DM_data afterwards.
    DM_data = previous;
    QCOMPARE(rec.texts(), QStringList({"连接系统不成功,请检查网络情况..", "连接服务器失败!"}));
    QCOMPARE(rec.messages()[0].title, QStringLiteral("提示"));
    QCOMPARE(rec.messages()[0].icon, MsgIcon::Information);
    QCOMPARE(rec.messages()[1].title, QStringLiteral("连接"));
    QCOMPARE(rec.messages()[1].icon, MsgIcon::NoIcon);
}

void TestServices::upgradeKeepsRows()
{
    const QString name = m_s->database().name() + "_old";
    QVERIFY(TestDatabase::execOnCluster("drop database if exists " + name));
    QVERIFY(TestDatabase::execOnCluster("create database " + name));
    const QList<SchemaTool::Step> steps = SchemaTool::steps();
    // Two steps are applied first, so a third is needed for the upgrade to have work to do.
    QVERIFY(steps.size() >= 3);
    {
        // The inner block ends the handle, the tool and the query before removeDatabase, which
        // otherwise warns that the connection is still in use.
        QSqlDatabase old = QSqlDatabase::addDatabase("QPSQL", "old");
        old.setHostName(TestDatabase::socketDir());
        old.setDatabaseName(name);
        old.setUserName(TestCluster::Role);
        QVERIFY(old.open());
        SchemaTool tool(old);
        QString error;
        // An older database: only the first two steps, with business rows in it.
        QVERIFY2(tool.apply(&error, 2), qPrintable(error));
        QCOMPARE(tool.appliedSteps().size(), 2);
        QSqlQuery q(old);
        QVERIFY(q.exec("insert into z_sys_log (c_userid, c_menu, c_remarks) values ('u9', 'm', 'kept')"));
        // A parameter changed by its user: the remaining steps must leave the 4 in place.
        QVERIFY(q.exec("update Sysbase set ValueInt = 4 where SysID = 46"));

        QVERIFY2(tool.createOrUpgrade(&error), qPrintable(error));
        QCOMPARE(tool.appliedSteps().size(), steps.size());
        QVERIFY(q.exec("select c_remarks from z_sys_log where c_userid = 'u9'") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("kept"));
        QVERIFY(q.exec("select ValueInt from Sysbase where SysID = 46") && q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        QVERIFY(q.exec("select count(*) from z_sys_user where C_userid = 'ADMIN'") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Running it again changes nothing.
        QVERIFY2(tool.createOrUpgrade(&error), qPrintable(error));
        QVERIFY(q.exec("select count(*) from z_sys_user") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        old.close();
    }
    QSqlDatabase::removeDatabase("old");
    // "with (force)" ends sessions still connected to the database, which would otherwise make the
    // drop fail.
    QVERIFY(TestDatabase::execOnCluster("drop database " + name + " with (force)"));
}

// The .moc include has to come after the class, because Q_OBJECT is used in a source file and the
// generated code needs the full definition.
VELMORA_TEST_MAIN(TestServices)
#include "tst_services.moc"
