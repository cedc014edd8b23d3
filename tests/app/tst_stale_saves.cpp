// Every record family the program declares refuses the save of a record
// another workstation saved since the dialog read it: the program's text,
// nothing written, the other's row kept.  The rows are the declared
// families, so a family is walked from the day it is declared; one without
// a case, or whose save compares no version, fails here.

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "tests/app/RecordCases.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestStaleSaves : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<RecordCaseBook> book;

    // Another workstation saves the record (its row gets a new version)
    // while a dialog shows it: an update of one of its columns, on a
    // connection of its own.
    bool otherSaves(const RecordFamily& family, const RecordCase& c, const RecordKey& key)
    {
        // a family versioned by the columns its save writes: one of them
        // changed; the others: any column, even to its own value
        const QString column
            = !c.changedByOther.isEmpty()
                  ? c.changedByOther
                  : session
                        ->value(QStringLiteral("select column_name from information_schema.columns "
                                               "where table_name = lower(?) and is_identity = 'NO' "
                                               "and is_generated = 'NEVER' and column_name <> lower(?) "
                                               "order by ordinal_position limit 1"),
                                {family.table, family.key})
                        .toString();
        const QString set = c.changedByOther.isEmpty() ? QStringLiteral("%1 = %1") : QStringLiteral("%1 = %1 || '他'");
        QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
        bool saved = false;
        {
            // the key as text: an integer key or a code alike
            QSqlQuery q(other);
            saved = !column.isEmpty()
                    && ExecBound(q, QStringLiteral("update %1 set %2 where %3::text = ?")
                                        .arg(family.table, set.arg(column), family.key),
                                 {key.value.toString()}, nullptr)
                    && q.numRowsAffected() == 1;
        }
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        return saved;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        book = std::make_unique<RecordCaseBook>(*session);
        QVERIFY(book->setUp());
    }
    void cleanupTestCase()
    {
        RecordCaseBook::beforeSave = nullptr;
        book.reset();
        session.reset();
    }

    void staleSaveRefused_data()
    {
        QTest::addColumn<QString>("family");
        // initTestCase, which runs first, declared them
        for (const RecordFamily& f : RecordFamilies::all())
            QTest::newRow(qPrintable(f.name)) << f.name;
    }
    void staleSaveRefused()
    {
        QFETCH(QString, family);
        const RecordFamily f = RecordFamilies::find(family);
        QVERIFY2(book->cases.contains(family),
                 qPrintable(QStringLiteral("no case for the family %1 (%2)").arg(family, f.table)));
        const RecordCase& c = book->cases[family];
        const RecordKey key = book->stored(family);
        QVERIFY(key.isValid());
        MessageRecorder messages;
        bool othersSaved = false;
        QString theirs;
        RecordCaseBook::beforeSave = [&] {
            othersSaved = otherSaves(f, c, key);
            theirs = book->snapshot(family, key);
        };
        c.saveUntouched(key);
        RecordCaseBook::beforeSave = nullptr;
        QVERIFY(othersSaved);
        // a grid's refusal names the rows after the text
        QVERIFY2(!messages.texts().filter(RecordChangedText).isEmpty(),
                 qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY(!messages.texts().contains(c.saved));
        QCOMPARE(book->snapshot(family, key), theirs);
    }

    // A case for a family nobody declares would test nothing the program
    // has: every case names a declared family.
    void everyCaseDeclared()
    {
        for (const QString& name : std::as_const(book->names))
            QVERIFY2(!RecordFamilies::find(name).table.isEmpty(), qPrintable(name));
    }
};

VELMORA_TEST_MAIN(TestStaleSaves)
#include "tst_stale_saves.moc"
