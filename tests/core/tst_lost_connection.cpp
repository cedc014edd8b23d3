// A session the server ends (the terminal list's 结束, an idle-connection
// firewall, a restart) is opened again: a step that had not begun runs on the
// new session, one that had begun fails whole with the plain word that the
// connection was lost, a read the loss failed is read again on a new
// session, and nothing is ever written twice.

#include "core/DocumentStep.h"
#include "core/LibpqConnection.h"
#include "core/QueryServices.h"
#include "core/SessionZone.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/GridModel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <csignal>
#include <libpq-fe.h>
#include <linux/sockios.h>
#include <memory>
#include <sys/ioctl.h>
#include <thread>

class TestLostConnection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // The connection as handed out without the data module's own reopening:
    // the engine alone has to notice the loss.
    QSqlDatabase raw() { return QSqlDatabase::database(session->dm().connectionName(), false); }

    int backendPid()
    {
        QSqlQuery q(raw());
        return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
    }

    // Ends the program's session from another connection, as the terminal
    // list does, and waits until it is gone.
    bool endSession(int pid)
    {
        return session->database().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
    }

    // Ends the program's session without a word reaching it before its next
    // statement, as a dropped network does: the backend is stopped, told to
    // end, and let go only once that statement is on its way (its bytes wait
    // in the session's socket, unread by the stopped backend), so the check
    // before sending finds nothing and the statement meets the end.
    std::thread dropSilently(int pid)
    {
        PGconn* connection = LibpqConnectionOf(raw());
        const int socket = connection ? PQsocket(connection) : -1;
        if (pid <= 0 || socket < 0 || ::kill(pid, SIGSTOP) != 0)
            return {};
        session->database().exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        return std::thread([pid, socket] {
            // a fail-safe far beyond any machine's delay lets the backend go
            // should the statement never come
            for (int look = 0; look < 12000; ++look) {
                int unread = 0;
                if (::ioctl(socket, SIOCOUTQ, &unread) != 0 || unread > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::kill(pid, SIGCONT);
        });
    }

    // Rows of the probe table, read on a connection of its own.
    int rowsWritten()
    {
        QSqlQuery q(reader);
        return q.exec(QStringLiteral("select count(*) from lost_probe")) && q.next() ? q.value(0).toInt() : -1;
    }
    QSqlDatabase reader;

    static QString insertRow() { return QStringLiteral("insert into lost_probe (note) values (:note)"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->database().exec(QStringLiteral("create table lost_probe (id serial primary key, note text)")));
        reader = session->database().openConnection(QStringLiteral("lost_connection_reader"));
        QVERIFY(reader.isOpen());
    }
    void init() { QVERIFY(session->database().exec(QStringLiteral("truncate lost_probe"))); }
    void cleanupTestCase()
    {
        reader.close();
        reader = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lost_connection_reader"));
        session.reset();
    }

    // Ended while idle: every road that begins work finds the loss at once
    // and goes on over a new session, a cached statement prepared anew; the
    // error log says the connection was opened again.
    void endedBeforeTheStep_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("document step") << "RunStep";
        QTest::newRow("transaction guard") << "Transaction";
        QTest::newRow("step with its own outcome") << "RunInTransaction";
        QTest::newRow("read through the data module") << "read";
    }
    void endedBeforeTheStep()
    {
        QFETCH(QString, road);
        QVERIFY(RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("cached")}}));
        const QString reopened = QStringLiteral("与数据库的连接已断开，已重新连接");
        const qsizetype logged = session->errorLog().count(reopened);
        session->dm().LoginUserID = QStringLiteral("CLERK");
        QVERIFY(UseSessionOperator(raw(), session->dm().LoginUserID));
        const int before = backendPid();
        QVERIFY(before > 0);
        QVERIFY(endSession(before));

        int runs = 0;
        auto write = [&](QSqlError& error) {
            ++runs;
            return RunCached(raw(), insertRow(), {{QStringLiteral(":note"), road}}, &error) != nullptr;
        };
        if (road == QLatin1String("RunStep")) {
            const StepOutcome out = RunStep(raw(), QStringLiteral("数据保存出错！"),
                                            [&](StepOutcome&, QSqlError& error) { return write(error); });
            QVERIFY2(out.done(), qPrintable(out.message + QLatin1Char(' ') + out.error.text()));
        } else if (road == QLatin1String("Transaction")) {
            Transaction tx(raw());
            QVERIFY2(tx.isActive(), qPrintable(tx.lastError().text()));
            QSqlError error;
            QVERIFY(write(error));
            QVERIFY(tx.commit());
        } else if (road == QLatin1String("RunInTransaction")) {
            QSqlError error;
            QVERIFY2(RunInTransaction(raw(), write, &error), qPrintable(error.text()));
        } else {
            // the first use after the loss meets it; the data module opens the connection again
            QSqlQuery q(raw());
            QVERIFY(!q.exec(QStringLiteral("select 1")));
            QSqlError error;
            QVERIFY2(RunCached(session->dm().db(), insertRow(), {{QStringLiteral(":note"), road}}, &error),
                     qPrintable(error.text()));
            runs = 1;
        }
        QCOMPARE(runs, 1);
        QVERIFY(backendPid() != before);
        // the new session keeps the workstation's zone, the program's
        // server settings and the login's operator, as the first did
        QSqlQuery zone(raw());
        QVERIFY(zone.exec(QStringLiteral("select current_setting('TimeZone'), current_setting('jit'), "
                                         "fn_SessionOperator()"))
                && zone.next());
        QCOMPARE(zone.value(0).toString(), WorkstationZoneName());
        QCOMPARE(zone.value(1).toString(), QStringLiteral("off"));
        QCOMPARE(zone.value(2).toString(), QStringLiteral("CLERK"));
        QCOMPARE(rowsWritten(), 2);
        QCOMPARE(session->errorLog().count(reopened), logged + 1);
    }

    // Ended while the step's transaction is open: the step is not run again
    // (what it wrote went with the session), its outcome says so plainly, and
    // the next step runs on a new session.  Lost while committing, nobody
    // can know whether the COMMIT was done: the outcome says that instead.
    void endedDuringTheStep_data()
    {
        QTest::addColumn<bool>("atCommit");
        QTest::addColumn<QString>("message");
        QTest::newRow("between statements") << false
                                            << "与数据库服务器的连接已断开，本次操作没有保存！请检查网络连接后再操作一次。";
        QTest::newRow("while committing")
            << true << "保存时与数据库服务器的连接断开，无法确定本次操作是否已保存，请重新查询核对后再操作！";
    }
    void endedDuringTheStep()
    {
        QFETCH(bool, atCommit);
        if (atCommit) {
            // a deferred trigger ends its own session inside the COMMIT
            QVERIFY(session->database().exec(QStringLiteral(
                "create function lost_probe_end() returns trigger language plpgsql as "
                "$$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$; "
                "create constraint trigger lost_probe_end after insert on lost_probe deferrable initially deferred "
                "for each row when (new.note = 'commit') execute function lost_probe_end()")));
        }
        const int before = backendPid();
        int runs = 0;
        const StepOutcome out = RunStep(raw(), QStringLiteral("数据保存出错！"), [&](StepOutcome&, QSqlError& error) {
            ++runs;
            if (!RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("first")}}, &error))
                return false;
            if (atCommit)
                return RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("commit")}}, &error)
                       != nullptr;
            if (!endSession(before))
                return false;
            return RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("second")}}, &error)
                   != nullptr;
        });
        if (atCommit)
            QVERIFY(session->database().exec(QStringLiteral("drop trigger lost_probe_end on lost_probe; "
                                                            "drop function lost_probe_end()")));
        QCOMPARE(runs, 1);
        QCOMPARE(out.status, StepOutcome::Failed);
        QFETCH(QString, message);
        QCOMPARE(out.message, message);
        QVERIFY(IsConnectionFailure(out.error));
        QCOMPARE(rowsWritten(), 0);

        // the next step goes through on a new session
        QSqlError error;
        QVERIFY2(RunInTransaction(raw(), [&](QSqlError& e) {
            return RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("next")}}, &e) != nullptr;
        }, &error), qPrintable(error.text()));
        QVERIFY(backendPid() != before);
        QCOMPARE(rowsWritten(), 1);
    }

    // Dropped without a word between two readings of a list: the second
    // reading meets the loss, the connection is opened again and the reading
    // sent once more, on every road a read takes; the error log says so.  A
    // write the loss failed is never sent again.
    void droppedBetweenTwoReadings_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("grid reading") << "grid";
        QTest::newRow("cached read") << "cached";
        QTest::newRow("query read") << "query";
        QTest::newRow("prepared read") << "prepared";
        QTest::newRow("write: not sent again") << "write";
    }
    void droppedBetweenTwoReadings()
    {
        QFETCH(QString, road);
        QVERIFY(RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("first")}}));
        const QString list = QStringLiteral("select note from lost_probe where id > :from order by id");
        auto read = [&]() -> QString {
            try {
                if (road == QLatin1String("grid")) {
                    GridModel model;
                    QSqlError error;
                    if (!LoadGridRows(model, raw(), list, {0}, &error))
                        return QStringLiteral("failed: ") + error.text();
                    return model.value(0, 0).toString();
                }
                if (road == QLatin1String("cached")) {
                    QSqlQuery& q = OpenQuery(raw(), list, {{QStringLiteral(":from"), 0}});
                    return q.next() ? q.value(0).toString() : QString();
                }
                QSqlQuery q(raw());
                if (road == QLatin1String("query")) {
                    OpenQuery(q, QStringLiteral("select note from lost_probe order by id"));
                } else {
                    q.prepare(list);
                    q.bindValue(QStringLiteral(":from"), 0);
                    OpenQuery(q);
                }
                return q.next() ? q.value(0).toString() : QString();
            } catch (const QueryError& e) {
                return QStringLiteral("failed: ") + e.error().text();
            }
        };
        QCOMPARE(read(), QStringLiteral("first"));
        const QString reopened = QStringLiteral("与数据库的连接已断开，已重新连接");
        const qsizetype logged = session->errorLog().count(reopened);
        const int before = backendPid();
        std::thread release = dropSilently(before);
        QVERIFY(release.joinable());
        if (road == QLatin1String("write")) {
            QSqlError error;
            const bool written = RunCached(raw(), insertRow(), {{QStringLiteral(":note"), road}}, &error);
            release.join();
            QVERIFY(!written);
            QVERIFY(IsConnectionLost(raw()));
            QVERIFY(rowsWritten() <= 2);
            // the next action goes through on a new session
            QVERIFY(RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("next")}}));
        } else {
            const QString second = read();
            release.join();
            QCOMPARE(second, QStringLiteral("first"));
        }
        QVERIFY(backendPid() != before);
        QCOMPARE(session->errorLog().count(reopened), logged + 1);
    }

    // While a guard is open the lost connection stays lost: opened again
    // under it, the statements after the loss would each commit on their own.
    void neverOpenedAgainUnderAnOpenGuard()
    {
        const int before = backendPid();
        {
            Transaction tx(raw());
            QVERIFY(tx.isActive());
            QVERIFY(RunCached(raw(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("first")}}));
            QVERIFY(endSession(before));
            QVERIFY(!RunCached(session->dm().db(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("second")}}));
            QVERIFY(IsConnectionLost(session->dm().db()));
            QSqlError error;
            QVERIFY(!ReopenLostConnection(raw(), &error));
            QVERIFY(IsConnectionFailure(error));
            QVERIFY(!RunCached(session->dm().db(), insertRow(), {{QStringLiteral(":note"), QStringLiteral("third")}}));
            QVERIFY(!tx.commit());
            QVERIFY(IsConnectionFailure(tx.lastError()));
        }
        QCOMPARE(rowsWritten(), 0);
        QVERIFY(session->dm().db().isOpen());
        QVERIFY(backendPid() != before);
    }

    // A new session that cannot take the login's operator is no session to
    // read on (the reports of an operator without departments chosen would
    // count the whole company): the read fails as a lost connection does;
    // once the operator can be set, the next read goes on in his name.
    void reconnectWithoutItsOperatorFails()
    {
        session->dm().LoginUserID = QStringLiteral("CLERK");
        const QString db = session->database().name();
        // new sessions find a set_config of ours first that refuses the operator
        QVERIFY(reader.exec(QStringLiteral("create schema operator_trap")).lastError().type() == QSqlError::NoError);
        QVERIFY(reader.exec(QStringLiteral(
                    "create function operator_trap.set_config(text, text, boolean) returns text language plpgsql "
                    "as $$ begin if $1 = 'velmora.operator' then raise exception 'no operator here'; end if; "
                    "return pg_catalog.set_config($1, $2, $3); end $$")).lastError().type() == QSqlError::NoError);
        const QString path = QStringLiteral("alter database \"%1\" set search_path = operator_trap, %2, pg_catalog")
                                 .arg(db, session->value(QStringLiteral("select current_schema()")).toString());
        QVERIFY(reader.exec(path).lastError().type() == QSqlError::NoError);
        QVERIFY(endSession(backendPid()));
        QSqlError error;
        QSqlQuery* read = RunCached(session->dm().db(),
                                    QStringLiteral("select current_setting('velmora.operator', true)"), {}, &error);
        const bool readAnyway = read && read->next();
        // as any reconnect that fails: still lost, unreachable, the server's words kept
        QSqlError again;
        const bool reopened = ReopenLostConnection(raw(), &again);
        QVERIFY(reader.exec(QStringLiteral("alter database \"%1\" reset search_path").arg(db)).lastError().type()
                == QSqlError::NoError);
        QVERIFY(reader.exec(QStringLiteral("drop schema operator_trap cascade")).lastError().type() == QSqlError::NoError);
        QVERIFY(!readAnyway);
        QVERIFY(!reopened);
        QCOMPARE(again.nativeErrorCode(), ConnectionState::Unreachable);
        QVERIFY2(again.text().contains(QStringLiteral("no operator here")), qPrintable(again.text()));

        read = RunCached(session->dm().db(), QStringLiteral("select current_setting('velmora.operator')"), {}, &error);
        QVERIFY2(read && read->next(), qPrintable(error.text()));
        QCOMPARE(read->value(0).toString(), QStringLiteral("CLERK"));
        read->finish();
    }

    // A refusal that lost its text on the way (the step never ran) never
    // reaches a form empty: it is the step's failure with the database's error.
    void noRefusalWithoutText_data()
    {
        QTest::addColumn<QString>("failureText");
        QTest::addColumn<QString>("databaseWords");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("the step's failure text") << "数据保存出错！" << "deadlock detected" << "40P01" << "数据保存出错！";
        QTest::newRow("no failure text: the database's words") << "" << "deadlock detected" << "40P01"
                                                               << "deadlock detected";
        QTest::newRow("lost connection") << "数据保存出错！" << "server closed the connection" << "08006"
                                         << "与数据库服务器的连接已断开，本次操作没有保存！请检查网络连接后再操作一次。";
    }
    void noRefusalWithoutText()
    {
        QFETCH(QString, failureText);
        QFETCH(QString, databaseWords);
        QFETCH(QString, state);
        StepOutcome refused;
        refused.status = StepOutcome::Refused;
        const QSqlError error(QString(), databaseWords, QSqlError::TransactionError, state);
        const StepOutcome out = StepOutcome::ended(false, refused, error, failureText);
        QCOMPARE(out.status, StepOutcome::Failed);
        QFETCH(QString, message);
        QCOMPARE(out.message, message);
        QCOMPARE(out.error.nativeErrorCode(), state);

        // a refusal with its text stays the step's refusal
        const StepOutcome kept = StepOutcome::ended(false, StepOutcome::refused(QStringLiteral("该单据已不存在！")),
                                                    error, failureText);
        QCOMPARE(kept.status, StepOutcome::Refused);
        QCOMPARE(kept.message, QStringLiteral("该单据已不存在！"));
    }
};

VELMORA_TEST_MAIN(TestLostConnection)
#include "tst_lost_connection.moc"
