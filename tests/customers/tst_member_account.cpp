/*
 * Tests MemberAccount::book, which adds a signed change to a customer's money and points and
 * writes a CustomInfo_Xf row holding the change and the balance before it. The tests compare the
 * returned booking, the stored row and the new balance with each other. They cover refusals,
 * missing balances and a fallback number, and finally many threads booking on the same few
 * customers. init resets the data before each test, so a test finds only its own customers and
 * bookings. Balances are read as text with four decimals, which keeps floating point out of the
 * comparisons.
 */
#include "core/Transaction.h"
#include "customers/MemberAccount.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

class TestMemberAccount : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // For literals in this file only: the parsed result is dereferenced unchecked, so the text
    // must be a well-formed number.
    static Decimal4 dec(const char* text) { return *Decimal4::parse(QLatin1String(text)); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each data row as well, so the same customer code can be added again and
    // CustomInfo_Xf can be read without a condition.
    void init() { QVERIFY(CustomerFixture::reset(db())); }

    void bookingWritesRowAndBalance_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("prefix");  // of the number; "-" none
        QTest::addColumn<QString>("newMoney");
        QTest::addColumn<QString>("newPoints");
        // an empty part is one the change does not name: written as NULL
        QTest::newRow("top-up") << 1 << "50.1234" << "" << "HC" << "150.1234" << "20.0000";
        // Takes the whole 100 and ends at exactly zero, which is accepted without permission to go
        // negative.
        QTest::newRow("withdrawal") << 1 << "-100" << "" << "HC" << "0.0000" << "20.0000";
        // Here points are named with the value 0, so 0 is stored. That differs from the empty text
        // of the other rows, which leaves the part out.
        QTest::newRow("money and points") << 1 << "10" << "0" << "HC" << "110.0000" << "20.0000";
        QTest::newRow("points exchange") << 2 << "" << "-20" << "JF" << "100.0000" << "0.0000";
        // 20 less 5.5 leaves 14.5; this kind gets no number.
        QTest::newRow("clearing") << 3 << "" << "-5.5" << "-" << "100.0000" << "14.5000";
    }
    void bookingWritesRowAndBalance()
    {
        QFETCH(int, kind);
        QFETCH(QString, money);
        QFETCH(QString, points);
        QFETCH(QString, prefix);
        QFETCH(QString, newMoney);
        QFETCH(QString, newPoints);
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("100"),
                                                    QStringLiteral("20"));
        MemberChange change;
        change.customerId = id;
        change.kind = kind;
        // An empty text parses to no value, so that part of the change stays unnamed; a zero would
        // be booked as a change of 0.
        change.money = Decimal4::parse(money);
        change.points = Decimal4::parse(points);
        // The apostrophe would end a text literal if the notes were pasted into the statement;
        // they must come back unchanged.
        change.notes = QStringLiteral("O'Brien 的充值");
        const MemberBooking b = MemberAccount::book(db(), change);
        QVERIFY2(b.booked(), qPrintable(b.error.text()));
        // The booking reports the balances from before the change, not the new ones.
        QCOMPARE(b.oldMoney, dec("100"));
        QCOMPARE(b.oldPoints, dec("20"));
        QCOMPARE(value(QStringLiteral("select DanMoneys::text || '/' || DanJifen::text from CustomInfo where CustomID = %1")
                           .arg(id))
                     .toString(),
                 newMoney + QLatin1Char('/') + newPoints);
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select XFtype, XFCode, OldCzMoneys::text, CzMoneys::text, OldJifen::text, "
                                      "Jifen::text, Notes, XFRecnum, InputMan, XFDate::date = current_date "
                                      "from CustomInfo_Xf")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kind);
        if (prefix == QLatin1String("-"))
            QVERIFY(q.value(1).isNull());
        else
            QVERIFY2(q.value(1).toString().startsWith(prefix), qPrintable(q.value(1).toString()));
        // A NULL number reads as an empty text, so for the clearing row this also demands an empty
        // code in the booking.
        QCOMPARE(q.value(1).toString(), b.code);
        // The old money is written only if the change names money. The old points differ: the
        // top-up row names no points and still expects 20.0000 further down.
        QCOMPARE(q.value(2).isNull(), money.isEmpty());
        if (!money.isEmpty())
            QCOMPARE(q.value(2).toString(), QStringLiteral("100.0000"));
        QCOMPARE(Decimal4::parse(q.value(3).toString()), change.money);
        QCOMPARE(q.value(4).toString(), QStringLiteral("20.0000"));
        // If no points were named, the column is NULL, reads as an empty text and parses to no
        // value again, so both sides are equal.
        QCOMPARE(Decimal4::parse(q.value(5).toString()), change.points);
        QCOMPARE(q.value(6).toString(), change.notes);
        QCOMPARE(q.value(7).toInt(), b.recnum);
        QCOMPARE(q.value(8).toString(), QStringLiteral("ADMIN"));
        QVERIFY(q.value(9).toBool());
        // One call writes exactly one row.
        QVERIFY(!q.next());
    }

    void nullBalanceCountsZeroAndNumberFallsBackToKey()
    {
        // Added without balances, so the booking has to start from zero: it reports 0 as the old
        // money and ends at 5.0000.
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("M002"));
        // Opened before the delete so that the number series is back for the following tests.
        // book() therefore runs inside a transaction its caller already holds, and its row is
        // visible to the queries on the same connection.
        Transaction tx(db());
        // a series that yields no number: the row is numbered by its key
        QVERIFY(CustomerFixture::exec(db(), QStringLiteral("delete from SetXuhaoNo where XuNo = 29")));
        MemberChange change;
        change.customerId = id;
        change.money = dec("5");
        const MemberBooking b = MemberAccount::book(db(), change);
        QVERIFY2(b.booked(), qPrintable(b.error.text()));
        QCOMPARE(b.code, QString::number(b.recnum));
        QCOMPARE(b.oldMoney, Decimal4());
        QCOMPARE(value(QStringLiteral("select OldCzMoneys::text from CustomInfo_Xf")).toString(),
                 QStringLiteral("0.0000"));
        QCOMPARE(value(QStringLiteral("select DanMoneys::text from CustomInfo where CustomID = %1").arg(id)).toString(),
                 QStringLiteral("5.0000"));
        // the guard rolls the test's changes back
    }

    void belowZeroIsTheCallersChoice_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("booked");
        QTest::newRow("money refused") << false << "-10.0001" << "0" << false;
        // 10 less 10.0001 is -0.0001, the smallest step below zero that four decimals can show,
        // and it is already refused.
        QTest::newRow("points refused") << false << "0" << "-3" << false;
        // Both balances land on exactly 0, which does not count as below zero.
        QTest::newRow("down to zero") << false << "-10" << "-2" << true;
        QTest::newRow("money allowed") << true << "-10.0001" << "0" << true;
        QTest::newRow("points allowed") << true << "0" << "-3" << true;
    }
    void belowZeroIsTheCallersChoice()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, money);
        QFETCH(QString, points);
        QFETCH(bool, booked);
        const int id = CustomerFixture::addCustomer(*session, QStringLiteral("M003"), QStringLiteral("10"),
                                                    QStringLiteral("2"));
        MemberChange change;
        change.customerId = id;
        // Both parts are always named here, one of them often as 0; a zero change must not cause a
        // refusal.
        change.money = *Decimal4::parse(money);
        change.points = *Decimal4::parse(points);
        // Both permissions are switched together, so these rows do not show what happens when only
        // one of them is given.
        change.mayGoNegativeMoney = allowed;
        change.mayGoNegativePoints = allowed;
        const MemberBooking b = MemberAccount::book(db(), change);
        QCOMPARE(b.booked(), booked);
        QCOMPARE(value(QStringLiteral("select count(*) from CustomInfo_Xf")).toInt(), booked ? 1 : 0);
        // A refusal must leave no trace: no booking row, and both balances as they were.
        if (!booked) {
            QCOMPARE(b.outcome, MemberBooking::Outcome::BelowZero);
            QCOMPARE(value(QStringLiteral("select DanMoneys::text || '/' || DanJifen::text from CustomInfo")).toString(),
                     QStringLiteral("10.0000/2.0000"));
        }
    }

    void unknownCustomerWritesNothing()
    {
        MemberChange change;
        // A key that no customer has after the reset.
        change.customerId = 999999;
        change.money = dec("1");
        QCOMPARE(MemberAccount::book(db(), change).outcome, MemberBooking::Outcome::NoCustomer);
        QCOMPARE(value(QStringLiteral("select count(*) from CustomInfo_Xf")).toInt(), 0);
    }

    void concurrentChangesLoseNothing()
    {
        // Eight threads with 500 attempts each make 4000 bookings on ten customers.
        constexpr int Threads = 8;
        constexpr int PerThread = 500;
        QList<int> ids;
        for (int i = 0; i < 10; ++i)
            ids << CustomerFixture::addCustomer(*session, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                                QStringLiteral("1000"), QStringLiteral("100"));
        // Sized before the threads start. Each thread writes only the element with its own index,
        // and the list is read after all have ended, so it needs no lock.
        QList<QString> failures(Threads);
        QList<QThread*> threads;
        for (int t = 0; t < Threads; ++t) {
            // t is copied because the loop changes it while the threads run. The rest is captured
            // by reference and stays alive, as this function waits for the threads.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("member_%1").arg(t);
                {
                    // Qt allows a connection to be used only in the thread that made it, hence one
                    // per thread under its own name. The inner block destroys conn before
                    // removeDatabase is called, which must not find it still in use.
                    QSqlDatabase conn = session->database().openConnection(name);
                    if (!conn.isOpen()) {
                        failures[t] = conn.lastError().text();
                        return;
                    }
                    for (int i = 0; i < PerThread; ++i) {
                        MemberChange change;
                        // Thread 0 starts at customer 0, thread 1 at 7, thread 2 at 4, and each
                        // then walks through all ten, so the threads keep meeting on the same
                        // rows.
                        change.customerId = ids[(t * 7 + i) % ids.size()];
                        switch (i % 3) {
                        case 0: change.money = Decimal4::fromUnits(10000 + i); break;      // top-up
                        case 1: change.money = Decimal4::fromUnits(-(5000 + t)); break;   // deduction
                        default:
                            // Reached when i leaves remainder 2 after division by 3. The two kinds
                            // alternate: i = 2 is even and clears, i = 5 is odd and exchanges.
                            change.kind = i % 2 ? mtPointsExchange : mtPointsClearing;
                            change.points = Decimal4::fromUnits(-(1000 + i));
                            break;
                        }
                        // Each attempt has its own transaction. Leaving the loop body without a
                        // commit rolls it back, so a refused booking holds nothing back for the
                        // other threads.
                        Transaction tx(conn);
                        const MemberBooking b = MemberAccount::book(conn, change);
                        if (b.outcome == MemberBooking::Outcome::BelowZero)
                            continue;  // refused by its caller: rolled back
                        if (!b.booked()) {
                            failures[t] = b.error.text();
                            break;
                        }
                        // A booking counts only once this succeeds; a failed commit ends the
                        // thread's work and is reported after the threads are joined.
                        if (!tx.commit()) {
                            failures[t] = tx.lastError().text();
                            break;
                        }
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // Waits up to 300000 ms, five minutes, for each thread. A QThread must have finished
            // before it is deleted.
            QVERIFY(thread->wait(300000));
            delete thread;
        }
        // QVERIFY2 belongs in the test's own thread, so the workers leave their error texts in the
        // list and they are judged here.
        for (const QString& failure : failures)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // every balance is its start plus its booked changes
        QCOMPARE(value(QStringLiteral(
                           "select count(*) from CustomInfo c where DanMoneys <> 1000 + (select coalesce(sum(CzMoneys), 0) "
                           "from CustomInfo_Xf x where x.CustomID = c.CustomID) or DanJifen <> 100 + "
                           "(select coalesce(sum(Jifen), 0) from CustomInfo_Xf x where x.CustomID = c.CustomID)"))
                     .toInt(),
                 0);
        // in commit order each row starts where the one before ended
        QCOMPARE(value(QStringLiteral(
                           "select count(*) from (select OldCzMoneys, OldJifen, "
                           "lag(OldCzMoneys + CzMoneys, 1, 1000.0) over w as m, lag(OldJifen + Jifen, 1, 100.0) over w as p "
                           "from CustomInfo_Xf window w as (partition by CustomID order by XFRecnum)) s "
                           "where OldCzMoneys <> m or OldJifen <> p"))
                     .toInt(),
                 0);
        // Refused bookings are skipped silently, so more than 2000 of the 4000 must have been
        // written; otherwise the sums above could agree on next to no data.
        QVERIFY(value(QStringLiteral("select count(*) from CustomInfo_Xf")).toInt() > Threads * PerThread / 2);
        // numbers are never shared
        QCOMPARE(value(QStringLiteral("select count(XFCode) - count(distinct XFCode) from CustomInfo_Xf")).toInt(), 0);
    }
};

VELMORA_TEST_MAIN(TestMemberAccount)
#include "tst_member_account.moc"
