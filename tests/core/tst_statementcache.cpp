/*
 * Checks that a statement is prepared once per connection and stays usable after failures,
 * rollbacks and reconnects. Two measures are combined: the pointer that CachedStatement or
 * RunCached returns, and the number of prepared statements reported by the cache or by the server.
 * The slots run in the order they are declared and share one database, and that order matters: the
 * savepoint test commits the row sp1.rmf, which the rollback test then updates. Counts on the
 * shared connection are therefore compared with a value taken at the start of each test.
 */
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestStatementCache : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

    // The server's own list of the connection's prepared statements.
    int preparedOnServer(const QSqlDatabase& conn)
    {
        // The view lists the statements of the asking session only, so each connection counts its
        // own. Running the text directly, without prepare(), keeps this query out of the count; -1
        // marks a failed query and cannot be mistaken for a count.
        QSqlQuery q(conn);
        return q.exec(QStringLiteral("select count(*) from pg_prepared_statements")) && q.next() ? q.value(0).toInt()
                                                                                                : -1;
    }

    int rows(const QString& where)
    {
        // The condition is pasted into the SQL as it stands, so pass only literal text written in
        // the test.
        return session->value(QStringLiteral("select count(*) from ReportSet where ") + where).toInt();
    }

    // Both parts of the savepoint test use this one text, because they expect every insert to come
    // back to the same prepared statement.
    static QString insertReport() { return QStringLiteral("insert into ReportSet (ReportName, ReportGao) values (:name, :h)"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // This index is what makes a second insert of the same ReportName fail; the savepoint test
        // depends on that refusal.
        QVERIFY(session->database().exec(
            QStringLiteral("create unique index if not exists reportset_name_test on ReportSet (ReportName)")));
    }

    void cleanupTestCase() { session.reset(); }

    void preparedOncePerConnection()
    {
        const QString sql = QStringLiteral("select ReportGao from ReportSet where ReportName = :name");
        const int before = preparedOnServer(db());
        QSqlQuery* first = CachedStatement(db(), sql);
        QVERIFY(first);
        // Three runs with different values must return the pointer obtained above and add one
        // statement on the server, not one per run.
        for (int i = 0; i < 3; ++i) {
            QSqlQuery* again = RunCached(db(), sql, {{QStringLiteral(":name"), QStringLiteral("r%1").arg(i)}});
            QCOMPARE(again, first);
        }
        QCOMPARE(preparedOnServer(db()), before + 1);

        // Another connection keeps its own; removing it drops them.
        const QString name = QStringLiteral("cache_other");
        {
            // The inner scope ends the handle's life before removeDatabase, which requires that no
            // QSqlDatabase object for the connection is still in use.
            QSqlDatabase other = session->database().openConnection(name);
            QSqlQuery* theirs = RunCached(other, sql, {{QStringLiteral(":name"), QStringLiteral("x")}});
            QVERIFY(theirs);
            QVERIFY(theirs != first);
            QCOMPARE(CachedStatementCount(other), 1);
            QCOMPARE(preparedOnServer(other), 1);
        }
        QSqlDatabase::removeDatabase(name);
        {
            // The same name is opened again, so a cache entry surviving under that name would show
            // here as a count other than 0.
            QSqlDatabase other = session->database().openConnection(name);
            QCOMPARE(CachedStatementCount(other), 0);
            // A closed connection hands out nothing; reopened, it prepares afresh.
            other.close();
            QSqlError error;
            QVERIFY(!CachedStatement(other, sql, &error));
            QVERIFY(error.isValid());
            QVERIFY(other.open());
            QVERIFY(RunCached(other, sql, {{QStringLiteral(":name"), QStringLiteral("x")}}));
            QCOMPARE(CachedStatementCount(other), 1);
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Transaction objects nest: one opened inside another is a savepoint, and leaving its scope
    // without commit() rolls back to it.
    void reusedAfterFailedStatementInSavepoint()
    {
        const int prepared = preparedOnServer(db());
        {
            Transaction tx(db());
            QSqlQuery* insert = RunCached(db(), insertReport(), {{QStringLiteral(":name"), QStringLiteral("sp1.rmf")},
                                                                 {QStringLiteral(":h"), 1}});
            QVERIFY(insert);
            {
                // PostgreSQL refuses all further statements after an error until a rollback. The
                // savepoint limits that rollback to the refused insert, so sp1.rmf survives and
                // sp2.rmf can follow.
                Transaction savepoint(db());
                QVERIFY(savepoint.isNested());
                QSqlError error;
                // The same name again: the unique index refuses it.
                QVERIFY(!RunCached(db(), insertReport(), {{QStringLiteral(":name"), QStringLiteral("sp1.rmf")},
                                                          {QStringLiteral(":h"), 2}},
                                   &error));
                QVERIFY(error.isValid());
            }
            // Back at the savepoint the same prepared statement runs on.
            QCOMPARE(RunCached(db(), insertReport(), {{QStringLiteral(":name"), QStringLiteral("sp2.rmf")},
                                                      {QStringLiteral(":h"), 3}}),
                     insert);
            QVERIFY(tx.commit());
        }
        QCOMPARE(rows(QStringLiteral("ReportName in ('sp1.rmf', 'sp2.rmf')")), 2);
        // Three runs of the insert, one of them refused, cost a single preparation.
        QCOMPARE(preparedOnServer(db()), prepared + 1);

        // ExecQuery and ExecNonFatal: a failure inside the save stays in its
        // savepoint; the statement and the save go on.
        Transaction tx(db());
        // The test opens no savepoint around this call, so sp3.rmf can go in afterwards only if
        // ExecQuery itself undid the refused insert.
        QVERIFY(!ExecQuery(db(), insertReport(), {{QStringLiteral(":name"), QStringLiteral("sp2.rmf")},
                                                  {QStringLiteral(":h"), 4}}));
        QVERIFY(ExecQuery(db(), insertReport(), {{QStringLiteral(":name"), QStringLiteral("sp3.rmf")},
                                                 {QStringLiteral(":h"), 5}}));
        QVERIFY(tx.commit());
        QCOMPARE(rows(QStringLiteral("ReportName = 'sp3.rmf'")), 1);
        QCOMPARE(preparedOnServer(db()), prepared + 1);
    }

    void preparedInsideRolledBackSavepoint()
    {
        // Prepared statements are not transactional: one first prepared in a
        // savepoint that is rolled back is still there afterwards.
        const QString sql = QStringLiteral("update ReportSet set PxFlag = :flag where ReportName = :name");
        // Declared outside both transactions so that the pointer can be compared once they have
        // ended.
        QSqlQuery* update = nullptr;
        {
            Transaction tx(db());
            {
                Transaction savepoint(db());
                // Needs the row sp1.rmf from the previous test. The flag value 1 is undone with
                // the savepoint; the later run outside it sets 2.
                update = RunCached(db(), sql, {{QStringLiteral(":flag"), 1}, {QStringLiteral(":name"), QStringLiteral("sp1.rmf")}});
                QVERIFY(update);
            }
            QVERIFY(tx.commit());
        }
        QCOMPARE(RunCached(db(), sql, {{QStringLiteral(":flag"), 2}, {QStringLiteral(":name"), QStringLiteral("sp1.rmf")}}),
                 update);
        QCOMPARE(session->value(QStringLiteral("select PxFlag from ReportSet where ReportName = 'sp1.rmf'")).toInt(), 2);
    }

    void statementThatCannotBePrepared()
    {
        // Refused at prepare time: nothing is kept, and inside a save the
        // failure stays in its savepoint.
        const int kept = CachedStatementCount(db());
        Transaction tx(db());
        QVERIFY(!ExecNonFatal(db(), QStringLiteral("update NoSuchTable set x = :x"), {{QStringLiteral(":x"), 1}},
                              QStringLiteral("test"), QStringLiteral("note")));
        QCOMPARE(CachedStatementCount(db()), kept);
        // A plain query succeeds only while the transaction is not aborted, so this shows that the
        // failed update was contained.
        QCOMPARE(session->value(QStringLiteral("select 1")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(QueryError, OpenQuery(db(), QStringLiteral("select nothing from nowhere")));
        QCOMPARE(CachedStatementCount(db()), kept);
        // Ends the save explicitly before the log is read; nothing in this test is meant to be
        // committed.
        tx.rollback();
        // The server folds unquoted names to lower case, so its message names the table this way
        // and not as NoSuchTable.
        QVERIFY(session->errorLog().contains(QStringLiteral("nosuchtable")));
    }
};

VELMORA_TEST_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
