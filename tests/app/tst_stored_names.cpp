// What a record names stays as stored when the lists no longer offer it:
// the record of every family the money round trip saves untouched is
// stored, then each partner turns into the other kind (a customer into a
// supplier and back) and every person but the operator leaves (离岗), so
// that no box's list offers what the record names; the dialog opens it and
// saves it untouched, and the row is the same afterwards (and its detail
// rows), but for the stamps the save is there to write.

#include "tests/app/RecordCases.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

class TestStoredNames : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<RecordCaseBook> book;

    // Customers and suppliers swap kinds; every person but the operator
    // leaves, or all come back.
    bool turnAway(bool away)
    {
        return session->exec(QStringLiteral("update ClientInfo set LeixingFlag = 1 - LeixingFlag "
                                            "where LeixingFlag in (0, 1)"))
               && session->exec(QStringLiteral("update DepartPeson set I_signed = ? where C_code <> 'ADMIN'"),
                                {away ? 0 : 1});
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
        book.reset();
        session.reset();
    }

    void savedUntouched_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& name : std::as_const(book->names))
            if (book->cases[name].money)
                QTest::newRow(qPrintable(name)) << name;
    }
    void savedUntouched()
    {
        QFETCH(QString, family);
        const RecordCase& c = book->cases[family];
        const RecordKey key = book->stored(family);
        QVERIFY(key.isValid());
        const QString before = book->snapshot(family, key);
        QVERIFY(!before.isEmpty());
        QVERIFY(turnAway(true));
        MessageRecorder messages;
        c.saveUntouched(key);
        const QString after = book->snapshot(family, key);
        QVERIFY(turnAway(false));
        QVERIFY2(messages.texts().contains(c.saved), qPrintable(messages.texts().join(QLatin1Char('|'))));
        const QString changed = book->differences(before, after);
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }
};

VELMORA_TEST_MAIN(TestStoredNames)
#include "tst_stored_names.moc"
