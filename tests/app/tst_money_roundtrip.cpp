// Every dialog that loads and saves an amount of the service, delivery,
// accounts, asset and personnel records: a record stored with amounts at
// four places, opened and saved untouched, is the same row afterwards to
// the last place (and its detail rows), but for the stamps the save is
// there to write.

#include "tests/app/RecordCases.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

class TestMoneyRoundTrip : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<RecordCaseBook> book;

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
        // the rows come from initTestCase, which runs first
        for (const QString& name : std::as_const(book->names))
            if (book->cases[name].money)
                QTest::newRow(qPrintable(name)) << name;
    }
    void savedUntouched()
    {
        QFETCH(QString, family);
        const RecordCase& c = book->cases[family];
        const int key = book->stored(family);
        QVERIFY(key > 0);
        const QString before = book->snapshot(family, key);
        QVERIFY(!before.isEmpty());
        MessageRecorder messages;
        c.saveUntouched(key);
        QVERIFY2(messages.texts().contains(c.saved), qPrintable(messages.texts().join(QLatin1Char('|'))));
        const QString changed = book->differences(before, book->snapshot(family, key));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }
};

VELMORA_TEST_MAIN(TestMoneyRoundTrip)
#include "tst_money_roundtrip.moc"
