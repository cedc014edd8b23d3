/*
 * Tests the clearing of member points at three levels: the text rules in PointsClearingRules,
 * MemberAccount::clearPoints called directly, and the form TFrmJifenClear driven through its
 * widgets. The database tests add customers after the reset in init(), clear, and then read the
 * balance in CustomInfo and the ledger in CustomInfo_Xf back with SQL, so the two can be checked
 * against each other. The last test clears on the session's connection while threads book top-ups
 * on connections of their own. One session serves the whole class, so anything a test changes on
 * it must be undone before the next.
 */
#include "core/Transaction.h"
#include "customers/MemberAccount.h"
#include "customers/UntJifenClear.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

// Points clearing: the ratio and remark rules, the set-based clearing in the
// member account, its range, the form, and a clearing racing top-ups.
class TestPointsClearing : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and dropped in cleanupTestCase; the helpers below use it unchecked, so
    // they work only in between.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    int depart = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql) { return session->value(sql).toString(); }
    // Also reads single ids, such as a DepartID; a value that is no number comes back as 0.
    int count(const QString& sql) { return session->value(sql).toInt(); }
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }
    // Dereferences the parse result unchecked, so pass only well-formed number texts.
    static Decimal4 dec(const QString& t) { return *Decimal4::parse(t); }
    // A null balance is turned into the word 'null', which keeps it apart from a balance of 0.0000
    // and from the empty text of a customer that does not exist.
    QString points(const QString& code)
    {
        return text(QStringLiteral("select coalesce(DanJifen::text, 'null') from CustomInfo where CustomCode = '%1'").arg(code));
    }
    // Gives each ledger row as old balance/change/type/code/notes, for example
    // 100.0000/-50.0000/3/-/r, with ';' between rows. The aggregate has no order, so exact
    // comparisons suit customers with a single row. A row whose Notes is null makes the whole
    // concatenation null and drops out of the text.
    QString ledger(const QString& code)
    {
        return text(QStringLiteral("select string_agg(x.OldJifen::text || '/' || x.Jifen::text || '/' || x.XFtype || '/' || "
                                   "coalesce(x.XFCode, '-') || '/' || x.Notes, ';') from CustomInfo_Xf x "
                                   "join CustomInfo c on c.CustomID = x.CustomID where c.CustomCode = '%1'")
                        .arg(code));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        QVERIFY(CustomerFixture::reset(db()));
        depart = CustomerFixture::departId(*session);
        // rangeOfTheClearing narrows DepartScope on the shared session; logging in anew keeps such
        // a change from reaching the next test.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Emptied after the login, so that formRun can compare exact numbers of log entries.
        exec(QStringLiteral("delete from z_sys_log"));
    }

    void ratioRules_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << "请输入自定义比例..";
        // A lone dot gets the same refusal as an empty field.
        QTest::newRow("no number") << "." << "请输入自定义比例..";
        QTest::newRow("above one") << "1.01" << "输入自定义比例不能大于1..";
        // Both ends of the range are accepted: 1 takes everything, and 0 is valid although it
        // changes no balance.
        QTest::newRow("one") << "1" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("four places") << "0.3333" << "";
    }
    void ratioRules()
    {
        QFETCH(QString, ratio);
        QFETCH(QString, refusal);
        // An empty refusal means that the ratio is accepted.
        QCOMPARE(PointsClearingRules::ratioRefusal(ratio), refusal);
    }

    void remarks()
    {
        using namespace PointsClearingRules;
        QCOMPARE(defaultRemark(ClearAll, dec(QStringLiteral("1"))), QStringLiteral("积分清零"));
        QCOMPARE(defaultRemark(Half, dec(QStringLiteral("0.5"))), QStringLiteral("积分对半清理"));
        // Only the custom kind puts the ratio into words, as a percentage without trailing zeros:
        // 0.6 becomes 60% and 0.125 becomes 12.5%.
        QCOMPARE(defaultRemark(CustomRatio, dec(QStringLiteral("0.6"))), QStringLiteral("积分清理60%"));
        QCOMPARE(defaultRemark(CustomRatio, dec(QStringLiteral("0.125"))), QStringLiteral("积分清理12.5%"));
    }

    void clearingByRatio_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("left");     // points of A (100) and B (33.3333) after
        QTest::addColumn<QString>("rows");     // their ledger rows
        QTest::newRow("clear all") << "1" << "0.0000|0.0000"
                                   << "100.0000/-100.0000/3/-/r|33.3333/-33.3333/3/-/r";
        // Half of 33.3333 is 16.66665. The amount taken is rounded to four places, 16.6667, and
        // the rest is what remains, 16.6666, so the old balance and the change still add up
        // exactly.
        QTest::newRow("half") << "0.5" << "50.0000|16.6666"
                              << "100.0000/-50.0000/3/-/r|33.3333/-16.6667/3/-/r";
        // A ratio of 0 still writes a ledger row with a change of zero for each customer who has
        // points.
        QTest::newRow("nothing") << "0" << "100.0000|33.3333" << "100.0000/0.0000/3/-/r|33.3333/0.0000/3/-/r";
    }
    void clearingByRatio()
    {
        QFETCH(QString, ratio);
        QFETCH(QString, left);
        QFETCH(QString, rows);
        CustomerFixture::addCustomer(*session, QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("100"));
        CustomerFixture::addCustomer(*session, QStringLiteral("B"), QStringLiteral("null"), QStringLiteral("33.3333"));
        // N has no balance at all and Z has a balance of zero; a clearing must pass over both.
        CustomerFixture::addCustomer(*session, QStringLiteral("N"), QStringLiteral("null"), QStringLiteral("null"));
        CustomerFixture::addCustomer(*session, QStringLiteral("Z"), QStringLiteral("null"), QStringLiteral("0"));
        MemberAccount::PointsClearing c;
        c.ratio = dec(ratio);
        c.notes = QStringLiteral("r");
        const MemberAccount::ClearingResult r = MemberAccount::clearPoints(db(), c);
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        // Only A and B count; N and Z are in range but have nothing to clear.
        QCOMPARE(r.customers, 2);
        QCOMPARE(points(QStringLiteral("A")) + QLatin1Char('|') + points(QStringLiteral("B")), left);
        QCOMPARE(ledger(QStringLiteral("A")) + QLatin1Char('|') + ledger(QStringLiteral("B")), rows);
        // customers without points are left alone
        QCOMPARE(points(QStringLiteral("N")) + QLatin1Char('|') + points(QStringLiteral("Z")), QStringLiteral("null|0.0000"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf x join CustomInfo c on c.CustomID = x.CustomID "
                                      "where c.CustomCode in ('N', 'Z')")),
                 0);
        // Clearing points must not touch the money balance A was created with.
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'A'")), QStringLiteral("5.0000"));
    }

    void rangeOfTheClearing()
    {
        exec(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('D2', '二店', 0)"));
        const int second = count(QStringLiteral("select DepartID from Department where DepartCode = 'D2'"));
        exec(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) values ('金卡', 1, 0, 0)"));
        const int gold = count(QStringLiteral("select CustomType from CustomInfo_Type where TypeName = '金卡'"));
        CustomerFixture::addCustomer(*session, QStringLiteral("A"), QStringLiteral("null"), QStringLiteral("10"));
        CustomerFixture::addCustomer(*session, QStringLiteral("OFF"), QStringLiteral("null"), QStringLiteral("10"), 1);
        CustomerFixture::addCustomer(*session, QStringLiteral("NODEP"), QStringLiteral("null"), QStringLiteral("10"));
        CustomerFixture::addCustomer(*session, QStringLiteral("TWO"), QStringLiteral("null"), QStringLiteral("10"));
        // Customers are created in the default department, so NODEP and TWO are moved afterwards.
        exec(QStringLiteral("update CustomInfo set DepartID = null where CustomCode = 'NODEP'"));
        exec(QStringLiteral("update CustomInfo set DepartID = %1, CustomType = %2 where CustomCode = 'TWO'").arg(second).arg(gold));
        // Every clearing here takes half, and each customer starts with 10 points. One clearing
        // leaves 5.0000 and a second would leave 2.5000, so the balances show who was reached and
        // how often.
        const auto clear = [&](int type, int departId) {
            MemberAccount::PointsClearing c;
            c.ratio = dec(QStringLiteral("0.5"));
            c.customType = type;
            c.departId = departId;
            return MemberAccount::clearPoints(db(), c).customers;
        };
        // the operator's scope reaches no department: those without one stay in
        session->dm().DepartScope = QStringLiteral("DepartID IN (999999)");
        // Zero for type and department means no filter, so only the operator's scope limits this
        // run, and NODEP alone is cleared.
        QCOMPARE(clear(0, 0), 1);
        QCOMPARE(points(QStringLiteral("NODEP")), QStringLiteral("5.0000"));
        // The new login replaces the narrowed scope; under it, TWO in the second department would
        // stay out of reach.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // one type; then one department, disabled customers included
        QCOMPARE(clear(gold, 0), 1);
        QCOMPARE(points(QStringLiteral("TWO")), QStringLiteral("5.0000"));
        // A and OFF are the two customers in this department. NODEP has none and TWO belongs to
        // the other.
        QCOMPARE(clear(0, depart), 2);
        QCOMPARE(points(QStringLiteral("A")) + QLatin1Char('|') + points(QStringLiteral("OFF")),
                 QStringLiteral("5.0000|5.0000"));
        // Still 5.0000, so the clearing by department did not take a second half from either.
        QCOMPARE(points(QStringLiteral("NODEP")) + QLatin1Char('|') + points(QStringLiteral("TWO")),
                 QStringLiteral("5.0000|5.0000"));
    }

    void formRun()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("A"), QStringLiteral("null"), QStringLiteral("100"));
        MessageRecorder messages;
        // Closing the form deletes it, so it lives on the heap, and the QPointer turns null once
        // it is gone.
        QPointer<TFrmJifenClear> f = new TFrmJifenClear;
        f->show();
        QVERIFY(f->RbZero->isChecked());
        // The ratio can be edited only under the custom choice; choosing half fills in 0.5 by
        // itself.
        QVERIFY(!f->EdtRatio->isEnabled());
        f->RbHalf->setChecked(true);
        QCOMPARE(f->EdtRatio->text(), QStringLiteral("0.5"));
        f->RbCustom->setChecked(true);
        QVERIFY(f->EdtRatio->isEnabled());
        f->EdtRatio->setText(QStringLiteral("1.01"));
        f->BtnClear->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("输入自定义比例不能大于1..")});
        // A refused ratio stops the run before anything is written.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 0);
        messages.clear();
        f->EdtRatio->setText(QStringLiteral("0.6"));
        f->BtnClear->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("清理成功！")});
        QCOMPARE(ledger(QStringLiteral("A")), QStringLiteral("100.0000/-60.0000/3/-/积分清理60%"));
        QVERIFY(f->MemoNotes->toPlainText().isEmpty());
        // One entry for two clicks: the refused attempt leaves none.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '积分清理' and c_remarks = '执行积分清理'")), 1);
        // the form stays open; clearing everything leaves nothing to clear
        QVERIFY(f->isVisible());
        messages.clear();
        f->RbZero->setChecked(true);
        f->BtnClear->click();
        QCOMPARE(points(QStringLiteral("A")), QStringLiteral("0.0000"));
        // A now has two ledger rows, so the newest is picked by XFRecnum. It took the 40 points
        // that the 60% run had left.
        QCOMPARE(text(QStringLiteral("select Notes from CustomInfo_Xf order by XFRecnum desc limit 1")),
                 QStringLiteral("积分清零"));
        // Nobody has points any more, so this click reports that there is nothing to clear instead
        // of a success.
        f->BtnClear->click();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("清理成功！"), QStringLiteral("没有可清理的数据..")}));
        f->BtnClose->click();
        // Waits with the event loop running, because the deletion may come only after the click
        // has returned.
        QTRY_VERIFY(!f);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '积分清理' and "
                                      "c_remarks in ('进入积分清理', '退出积分清理')")),
                 2);
    }

    // A clearing the database refuses shows the database's own words, not
    // a general text, and leaves every customer and the ledger as they were.
    void refusedClearingShowsTheDatabasesWords()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("A"), QStringLiteral("null"), QStringLiteral("100"));
        // The exception raised before each ledger insert aborts the clearing inside the database,
        // with a text the form could not have made up.
        exec(QStringLiteral("create function refuse_points_row() returns trigger language plpgsql as "
                            "$$ begin raise exception '会员积分账户已冻结'; end $$"));
        exec(QStringLiteral("create trigger refuse_points before insert on CustomInfo_Xf "
                            "for each row execute function refuse_points_row()"));
        MessageRecorder messages;
        {
            TFrmJifenClear f;
            f.show();
            f.BtnClear->click();
        }
        // Dropped before the checks: a failing check leaves the function at once, and the trigger
        // would then refuse ledger rows in later tests. The trigger goes first because it depends
        // on the function.
        exec(QStringLiteral("drop trigger refuse_points on CustomInfo_Xf"));
        exec(QStringLiteral("drop function refuse_points_row()"));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("会员积分账户已冻结")), qPrintable(messages.last().text));
        // The balance must be unchanged as well as the ledger, which shows that the two are
        // written together or not at all.
        QCOMPARE(points(QStringLiteral("A")), QStringLiteral("100.0000"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 0);
    }

    // Top-ups and one clearing run at the same time on the same customers, and the ledger is then
    // replayed. In XFRecnum order, lag() gives each row the end of the one before, or 100 for the
    // first. With 102 points standing, for example, the clearing row must read -51 and the next
    // row must start at 51. A lost update would break that chain.
    void topUpsRacingAClearingAreNeverLost()
    {
        constexpr int Customers = 2000;
        constexpr int Threads = 4;
        exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DepartID, DanJifen) "
                            "select 'R' || n, '会员' || n, %1, 100 from generate_series(1, %2) n")
                 .arg(depart)
                 .arg(Customers));
        // The threads reach customers as first plus an offset below 2000, which relies on the
        // single insert having handed out consecutive ids.
        const int first = count(QStringLiteral("select min(CustomID) from CustomInfo"));
        std::atomic<bool> stop{false};
        std::atomic<int> booked{0};
        // One slot per thread, allocated up front: a thread writes only its own, and the main
        // thread reads them after the waits.
        QList<QString> failures(Threads);
        QList<QThread*> threads;
        for (int t = 0; t < Threads; ++t) {
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("topup_%1").arg(t);
                {
                    // A Qt SQL connection may be used only in the thread that opened it, so each
                    // thread opens its own under its own name.
                    QSqlDatabase conn = session->database().openConnection(name);
                    for (int i = 0; !stop && conn.isOpen(); ++i) {
                        MemberChange change;
                        // The threads start 500 customers apart and move in steps of 7. Since 7
                        // and 2000 share no factor, a thread meets every customer once in 2000
                        // rounds. Thread 1 in round 3 books for offset 521.
                        change.customerId = first + (i * 7 + t * 500) % Customers;
                        change.points = Decimal4::fromUnits(10000 + t);
                        const MemberBooking b = MemberAccount::book(conn, change);
                        if (!b.booked()) {
                            failures[t] = b.error.text();
                            break;
                        }
                        ++booked;
                    }
                }
                // Stands outside the inner block so that conn is already destroyed; Qt warns when
                // a connection is removed while a handle to it is alive.
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        // The clearing starts only when top-ups are well under way, so it meets customers who
        // already have ledger rows.
        QTRY_VERIFY_WITH_TIMEOUT(booked > 200, Wide);
        MemberAccount::PointsClearing c;
        c.ratio = dec(QStringLiteral("0.5"));
        const MemberAccount::ClearingResult r = MemberAccount::clearPoints(db(), c);
        // Read after the clearing has returned; waiting for 200 more makes sure that top-ups are
        // also booked on cleared balances.
        const int atClearing = booked;
        QTRY_VERIFY_WITH_TIMEOUT(booked > atClearing + 200, Wide);
        stop = true;
        for (QThread* thread : threads) {
            // A QThread must not be deleted while it runs, and those made by QThread::create
            // belong to the caller.
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        for (const QString& failure : failures)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(r.ok, qPrintable(r.error.text()));
        // Everyone starts with 100 points and top-ups only add, so nobody may be missing from the
        // clearing.
        QCOMPARE(r.customers, Customers);

        // per customer, in the order of its rows: each starts where the one
        // before ended, the clearing takes half of what stood, and the
        // balance is where the last row ended
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from (select XFtype, OldJifen, Jifen, lag(OldJifen + Jifen, 1, 100.0) over w as p "
                     "from CustomInfo_Xf window w as (partition by CustomID order by XFRecnum)) s "
                     "where OldJifen <> p or (XFtype = 3 and Jifen <> -round(OldJifen * 0.5, 4))")),
                 0);
        // The balance must equal the starting 100 plus all changes in the ledger, so no booking
        // reached one table without the other.
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from CustomInfo c where DanJifen <> 100 + (select coalesce(sum(Jifen), 0) "
                     "from CustomInfo_Xf x where x.CustomID = c.CustomID)")),
                 0);
        // Together with the chain check, this shows one clearing row per customer, none skipped
        // and none doubled.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf where XFtype = 3")), Customers);
        // the race happened: some customers were topped up before and after it
        QVERIFY(count(QStringLiteral("select count(distinct x.CustomID) from CustomInfo_Xf x where x.XFtype = 1 and "
                                     "x.XFRecnum > (select min(XFRecnum) from CustomInfo_Xf where XFtype = 3)")) > 0);
    }
};

VELMORA_TEST_MAIN(TestPointsClearing)
#include "tst_points_clearing.moc"
