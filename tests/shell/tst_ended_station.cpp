// A workstation the administrator ends with 在线终端's 删除 stays ended: its
// next read and save fail with the words that it was disconnected, nothing
// is written and no session of it is opened again, also once the pause
// after a failed reopening is over.  A session ended any other way is
// opened again.

#include "core/DocumentStep.h"
#include "platform/system/SystemInfo.h"
#include "shell/TerminalService.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"

#include <QLabel>
#include <QToolButton>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestEndedStation : public QObject
{
    Q_OBJECT

private:
    // One station per case: an ended one stays ended for the whole run.
    std::unique_ptr<TestSession> session;
    // The administrator's station, of the same role.
    QSqlDatabase admin;

    int stationPid()
    {
        QSqlQuery q(QSqlDatabase::database(session->dm().connectionName(), false));
        return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
    }
    int adminCount(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(admin);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // The station's sessions, as 在线终端 lists them.
    int stationSessions()
    {
        return adminCount(QStringLiteral("select count(*) from pg_stat_activity "
                                         "where datname = current_database() and application_name = ?"),
                          {TerminalSessions::applicationPrefix() + computerName()});
    }
    int marks() { return adminCount(QStringLiteral("select count(*) from EndedSession")); }
    int written() { return adminCount(QStringLiteral("select count(*) from ended_probe")); }

    // A list's 查询 on the station: true when it read; the message shown, if any.
    bool read(MessageRecorder& messages)
    {
        messages.clear();
        DataGrid grid;
        return grid.open(QStringLiteral("select note from ended_probe"), {});
    }
    // A save on the station: its outcome's message.
    StepOutcome save()
    {
        return RunStep(session->dm().db(), QStringLiteral("数据保存出错！"), [](StepOutcome&, QSqlError& error) {
            QSqlQuery q(DM_data->db());
            if (q.exec(QStringLiteral("insert into ended_probe (note) values ('saved')")))
                return true;
            error = q.lastError();
            return false;
        });
    }

private slots:
    void init()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec(QStringLiteral("create table ended_probe (id serial primary key, note text)")));
        admin = session->database().openConnection(QStringLiteral("terminal_admin"));
        QVERIFY(admin.isOpen());
    }
    void cleanup()
    {
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("terminal_admin"));
        session.reset();
    }

    // Ended while idle; its first action a read or a save, then the other.
    void endedStationStaysEnded_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("read first") << true;
        QTest::newRow("save first") << false;
    }
    void endedStationStaysEnded()
    {
        QFETCH(bool, readFirst);
        const QString words = QStringLiteral("本工作站已被管理员断开，请重新启动程序登录。");
        QCOMPARE(stationSessions(), 1);
        QSqlError error;
        QCOMPARE(TerminalSessions::end(admin, stationPid(), &error), TerminalSessions::EndOutcome::Ended);
        QCOMPARE(marks(), 1);

        MessageRecorder messages;
        const auto bothFail = [&] {
            for (const bool reading : {readFirst, !readFirst}) {
                if (reading) {
                    QVERIFY(!read(messages));
                    QCOMPARE(messages.texts(), QStringList{words});
                } else {
                    const StepOutcome out = save();
                    QVERIFY(!out.done());
                    QCOMPARE(out.message, words);
                }
            }
            QCOMPARE(written(), 0);
            QCOMPARE(stationSessions(), 0);
        };
        bothFail();
        if (QTest::currentTestFailed())
            return;
        // the mark has served
        QCOMPARE(marks(), 0);

        // after the pause that follows a failed reopening, still no session
        QElapsedTimer pause;
        pause.start();
        QTRY_VERIFY_WITH_TIMEOUT(pause.hasExpired(5500), 60000);
        bothFail();
        QVERIFY(session->errorLog().contains(QStringLiteral("本工作站已被管理员断开")));
    }

    // A list's reading connection is one of the workstation's sessions while
    // it reads: 删除 of it ends the workstation as 删除 of its own session
    // does.  The list is not read again; it says why, and the next read and
    // save fail alike.
    void endingAListsReadingConnection()
    {
        constexpr int wide = 60000;
        HeldReading::Holder lock(*session);
        MessageRecorder messages;
        HeldReading::StreamedList list;
        list.list = HeldReading::statement(QStringLiteral("ended"));
        list.show();
        const auto held = [&] { return list.DBGrid1->recordCount() > 0 && lock.waiting() == 1; };
        list.BtnQuery->click();
        QTRY_VERIFY_WITH_TIMEOUT(held(), wide);
        const int reading = lock.waitingPid();
        QCOMPARE(stationSessions(), 2);

        QSqlError error;
        QCOMPARE(TerminalSessions::end(admin, reading, &error), TerminalSessions::EndOutcome::Ended);
        const QString words = QStringLiteral("本工作站已被管理员断开，请重新启动程序登录。");
        QTRY_COMPARE_WITH_TIMEOUT(list.StatusSums->text(), words, wide);
        lock.release();
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        QCOMPARE(stationSessions(), 0);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!read(messages));
        QCOMPARE(messages.texts(), QStringList{words});
        QCOMPARE(save().message, words);
        QCOMPARE(written(), 0);
        QCOMPARE(stationSessions(), 0);
    }

    // Ended by a tool's pg_terminate_backend, and by one bearing the same
    // process id as an older mark (a process id the server gave again): the
    // next read and save go through on a new session.
    void endedOtherwiseIsReopened_data()
    {
        QTest::addColumn<bool>("olderMark");
        QTest::newRow("terminated elsewhere") << false;
        QTest::newRow("older mark of its process id") << true;
    }
    void endedOtherwiseIsReopened()
    {
        QFETCH(bool, olderMark);
        const int pid = stationPid();
        if (olderMark)
            QVERIFY(session->database().exec(
                QStringLiteral("insert into EndedSession (Pid, EndedAt) values (%1, timestamptz '2000-01-01')").arg(pid)));
        QVERIFY(session->database().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid)));
        MessageRecorder messages;
        QVERIFY(read(messages));
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(save().done());
        QCOMPARE(written(), 1);
        QCOMPARE(stationSessions(), 1);
        QVERIFY(stationPid() != pid);
    }
};

VELMORA_TEST_MAIN(TestEndedStation)
#include "tst_ended_station.moc"
