// One transaction per row of a step over several rows: a failing row rolls
// back alone, a row no longer in its state is skipped, blank and repeated
// rows are passed over.

#include "core/EachInTransaction.h"
#include "core/StatementCache.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestEachStep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("create table each_step (label text)")));
    }

    void cleanupTestCase() { session.reset(); }

    void eachRowByItself()
    {
        const QSqlDatabase db = session->dm().db();
        QList<int> seen;
        const QStringList labels{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral(" "), QStringLiteral("A"),
                                 QStringLiteral("C")};
        const EachStepResult r = RunEachInTransaction(
            db, labels, QStringLiteral("TestEachStep"), [&](int i, bool& changed, QSqlError& error) {
                seen << i;
                const QString label = labels.at(i);
                if (!RunCached(db, QStringLiteral("insert into each_step values (:l)"), {{QStringLiteral(":l"), label}}, &error))
                    return false;
                if (label == QLatin1String("B"))  // written, then refused by the database
                    return RunCached(db, QStringLiteral("select 1 / 0"), {}, &error) != nullptr;
                changed = label != QLatin1String("C");
                return true;
            });
        QCOMPARE(seen, (QList<int>{0, 1, 4}));
        QCOMPARE(r.done, QStringList{QStringLiteral("A")});
        QCOMPARE(r.doneItems, QList<int>{0});
        QCOMPARE(r.skipped, QStringList{QStringLiteral("C")});
        QCOMPARE(r.failed, QStringList{QStringLiteral("B")});
        QVERIFY(!r.allDone());
        // the failed row wrote nothing; a skipped one keeps what it wrote
        QCOMPARE(session->text(QStringLiteral("select string_agg(label, ',' order by label) from each_step")),
                 QStringLiteral("A,C"));
        QCOMPARE(r.summary(QStringLiteral("done %1"), QStringLiteral("skipped: "), QStringLiteral("failed: ")),
                 QStringLiteral("done 1\nskipped: C\nfailed: B"));
    }
};

VELMORA_TEST_MAIN(TestEachStep)
#include "tst_each_step.moc"
