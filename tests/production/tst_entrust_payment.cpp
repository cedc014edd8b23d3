/*
 * Checks how a payment to an outsourcing supplier is stored and how it settles the order. Some
 * tests fill in the dialog and click its buttons; others hand a MoneyVoucherInput to the dialog's
 * write function, which makes repeated payments, a deleted order and parallel connections possible
 * without windows. Results are read from the FinSyInfo journal, the order's SYmoneys, SYDate and
 * NextSkDate, and number series 27. One session and login serve the whole class, and init()
 * empties journal, orders and system log before each run. The series is not reset, so tests
 * compare it with a value read beforehand.
 */
#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "production/ProductionOrderRecord.h"
#include "production/Registrations.h"
#include "production/UntEntrustFkInfo.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/VoucherDriver.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// "委托付款": a payment to the supplier of an outsourcing order, one journal
// row that settles the order in the same transaction.
class TestEntrustPayment : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // These three keys are assigned by the database and read in initTestCase(); they are 0 until
    // then.
    int depart = 0;
    int cash = 0;
    int bank = 0;
    // Orders and payments share this client key, so that a payment names the supplier of its
    // order.
    static constexpr int Supplier = 2;
    QSqlDatabase db() { return session->dm().db(); }

    // An approved outsourcing order of the supplier owing `owed`.
    int addOrder(const QString& number, const QString& owed, const QString& inputMan = QStringLiteral("ADMIN"))
    {
        // The insert returns the new key, which count() reads like any single number. NextSkDate
        // starts at a fixed date so that a test can tell whether a payment cleared it.
        return session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, ClientID, DepartID, "
                              "SellMan, InputMan, InOutDate, MadeGoodscode, MadeNumber, DJMoneys, NextSkDate) values "
                              "(?, 1, 7, 1, ?, ?, 'P6', ?, localtimestamp, 1, 3, cast(? as numeric), "
                              "timestamp '2027-01-01 09:00') returning ScRecNum",
                              {number, Supplier, depart, inputMan, owed});
    }
    // A payment of the order (or none) in cash, as the dialog gathers it.
    MoneyVoucherInput input(int order, const QString& number, const QString& total, const QString& next = {})
    {
        MoneyVoucherInput in;
        in.payment = true;
        // The same kind that open() gives the dialog, and that paymentOfAnOrder() finds in SyType.
        in.kind = 13;
        in.sourceId = order;
        in.sourceCode = number;
        in.clientId = Supplier;
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-12-12 10:30");
        // Left empty, the payment clears the order's agreed date; filled, it replaces it.
        in.nextDateText = next;
        in.comeNote = QStringLiteral("委托付款");
        in.totalText = total;
        // One account carries the whole total, so the details add up to the payment for any
        // amount.
        in.accounts[0] = {cash, total};
        return in;
    }
    // Runs the dialog's write step inside the voucher transaction without opening a window. The
    // outcome comes back as a result to inspect, not as a message box.
    static MoneyVoucherResult write(QSqlDatabase c, const MoneyVoucherInput& in)
    {
        return WriteVoucherInTransaction(c, in, &TFrmEntrustFkInfo::write);
    }
    // Column expressions cannot be bound as values, so they are put into the SQL text and only the
    // key is bound. concat_ws skips NULLs together with their separator: 1200 and NULL give
    // "1200", while coalesce(..., '') gives "1200|". A plain boolean prints as t or f, one cast to
    // text as true or false, so the expected strings depend on how a caller writes its columns.
    QString order(int key, const QString& columns)
    {
        return session->text(QStringLiteral("select concat_ws('|', %1) from MadeInfoMaster where ScRecNum = ?").arg(columns),
                             {key});
    }
    int journalRows() { return session->count("select count(*) from FinSyInfo"); }
    // Opens the dialog for an order key, or -1 for a payment without one. It is shown rather than
    // executed, so the test goes on at once and can click. The dialog deletes itself on closing,
    // and the QPointer then turns null; that is how tests see that a save has closed it. After a
    // refused save the test has to close it.
    QPointer<TFrmEntrustFkInfo> open(int order)
    {
        QPointer<TFrmEntrustFkInfo> d = new TFrmEntrustFkInfo(order, 13);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        d->show();
        return d;
    }
    // Focus really moves only in an active window, which a test run cannot count on, so the event
    // is sent directly. sendEvent() delivers it before returning, so the number lookup is finished
    // when this function ends.
    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        depart = AddProductionPeople(*session);
        QVERIFY(depart > 0);
        // The two accounts differ in KemuFlag, 2 for cash and 3 for bank; the dialog has a
        // separate box for each.
        QVERIFY(session->exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2), "
                              "('YH', '银行', 3)"));
        cash = session->count("select KemuID from CanshuInit where KemuCode = 'XJ'");
        bank = session->count("select KemuID from CanshuInit where KemuCode = 'YH'");
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // freePaymentByNumber() may switch this on, and a failed check leaves a test early, so it
        // is reset here rather than at the end of that test.
        session->dm().RightOwnOnly = false;
        QVERIFY(session->exec("delete from FinSyInfo"));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        // Some tests expect exactly one log entry with a given remark, so entries of earlier tests
        // must be gone.
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Opened from an order: its balance to pay, supplier and number locked;
    // paying it writes one numbered row and settles the order.
    void paymentOfAnOrder()
    {
        const int key = addOrder(QStringLiteral("WT-P1"), QStringLiteral("1200"));
        // max() over no rows is NULL; coalesce turns that into 0, so before and after can be
        // compared even if the series has no row yet.
        const int series = session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27");
        QPointer<TFrmEntrustFkInfo> d = open(key);
        QCOMPARE(d->caption(), QStringLiteral("委托付款"));
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("1200.00"));
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应付余款：1200.00"));
        QCOMPARE(d->EdtCarCode->text(), QStringLiteral("WT-P1"));
        // The order already fixes the supplier and the number, so neither may be changed here.
        QVERIFY(!d->CmbClient->isEnabled() && !d->EdtCarCode->isEnabled());
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入委托付款 单号：WT-P1'"), 1);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("1200"));
        d->btnSave->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功！"));
        // Deletion on close waits for the event loop. QTRY_VERIFY keeps processing events until
        // the pointer is null, where a plain check would look too early.
        QTRY_VERIFY(!d);
        QCOMPARE(session->text("select concat_ws('|', SyInout, SyType, FixNum, CarCode, ClientID, ComeNote) "
                               "from FinSyInfo"),
                 QStringLiteral("1|13|%1|WT-P1|%2|委托付款").arg(key).arg(Supplier));
        QCOMPARE(session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27"), series + 1);
        // addOrder() had set NextSkDate to 2027-01-01, so the last "t" shows that the payment
        // cleared it.
        QCOMPARE(order(key, QStringLiteral("SYmoneys::text, SYDate::date = current_date, NextSkDate is null")),
                 QStringLiteral("1200.0000|t|t"));
        QCOMPARE(session->text("select LogNote from MadeInfo_Log where ScRecNum = ?", {key}),
                 QStringLiteral("委托付款 金额：1200.00"));
    }

    // Paid in full only when the balance after the payment is exactly 0;
    // every payment clears the agreed date unless one is typed.
    void settlement_data()
    {
        // Each row gives the debt, the payments in turn, and the order's state after the last one.
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("expected");  // SYmoneys|paid in full|NextSkDate
        QTest::newRow("in full") << "1200" << QStringList{"1200"} << "" << "1200.0000|true|";
        QTest::newRow("in part") << "1200" << QStringList{"500"} << "" << "500.0000|false|";
        // 500 + 800 = 1300 against 1200 leaves a balance of -100. That is not 0, so an overpaid
        // order does not count as paid in full.
        QTest::newRow("then beyond the balance") << "1200" << QStringList{"500", "800"} << "" << "1300.0000|false|";
        // Uses all four decimals: rounding to two would turn 99.9999 into 100.00 and upset the
        // exact comparison with 0.
        QTest::newRow("three thirds") << "99.9999" << QStringList{"99.9999"} << "" << "99.9999|true|";
        QTest::newRow("next date agreed") << "1200" << QStringList{"500"} << "2027-02-01 08:30"
                                          << "500.0000|false|2027-02-01 08:30:00";
    }
    void settlement()
    {
        QFETCH(QString, owed);
        QFETCH(QStringList, payments);
        QFETCH(QString, next);
        QFETCH(QString, expected);
        const int key = addOrder(QStringLiteral("WT-S1"), owed);
        for (const QString& amount : payments) {
            // Every payment is a transaction of its own, so the second one starts from the sum the
            // first has stored.
            const MoneyVoucherResult r = write(db(), input(key, QStringLiteral("WT-S1"), amount, next));
            QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        }
        // coalesce keeps the third place when there is no date, so the expected text can end in a
        // bare separator.
        QCOMPARE(order(key, QStringLiteral("SYmoneys::text, (SYDate is not null)::text, coalesce(NextSkDate::text, '')")),
                 expected);
        QCOMPARE(journalRows(), payments.size());
    }

    // The family's checks with this member's texts, in order.
    void checks_data()
    {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("cashAmount");
        QTest::addColumn<QString>("bankAmount");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("otherAmount");
        QTest::addColumn<QString>("message");
        // 300 + 900 = 1200 matches the total that checks() enters, so this row saves.
        QTest::newRow("300 cash and 900 bank") << true << "300" << "900" << "" << "" << "保存成功！";
        // 300 + 800 = 1100 falls short of 1200.
        QTest::newRow("300 and 800") << true << "300" << "800" << "" << ""
                                     << "付款明细金额和付款金额不等，请检查后才保存！";
        // The bank alone covers the 1200, so only the chosen cash account with its empty amount
        // can be at fault.
        QTest::newRow("cash account without amount") << true << "" << "1200" << "" << "" << "请输入现金金额！";
        // 300 + 800 + 100 = 1200, so the sums agree and only the missing name is left to complain
        // about.
        QTest::newRow("other amount without a name") << true << "300" << "800" << "" << "100" << "请输入其他项目名称！";
        QTest::newRow("no supplier") << false << "300" << "900" << "" << "" << "请选择委托单位！";
    }
    void checks()
    {
        QFETCH(bool, supplier);
        QFETCH(QString, cashAmount);
        QFETCH(QString, bankAmount);
        QFETCH(QString, otherName);
        QFETCH(QString, otherAmount);
        QFETCH(QString, message);
        // Opened without an order, so supplier, department and total are not locked and can be set
        // by the test.
        QPointer<TFrmEntrustFkInfo> d = open(-1);
        if (supplier)
            ComboSelectID(d->CmbClient, Supplier);
        else
            d->CmbClient->setCurrentIndex(-1);
        ComboSelectID(d->CmbDepart, depart);
        d->EdtSumMoneys->setText(QStringLiteral("1200"));
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, cashAmount);
        PickVoucherAccount(d->EdtBank, bank, d->EdtBankMoney, bankAmount);
        d->EdtOnthName->setText(otherName);
        d->EdtOnthMoney->setText(otherAmount);
        d->btnSave->click();
        QCOMPARE(messages->last().text, message);
        const bool saved = message == QStringLiteral("保存成功！");
        QCOMPARE(journalRows(), saved ? 1 : 0);
        // A refused save must leave the dialog open. It is closed here, because otherwise the wait
        // below would run out.
        if (!saved) {
            QVERIFY(d && d->isVisible());
            d->close();
        }
        QTRY_VERIFY(!d);
    }

    // A typed number links a free payment only to an outsourcing order the
    // operator may see, looked up again whenever it is retyped; anything else
    // says "该单号不存在！", drops the order found before, and the save is
    // refused with no journal row and the order unpaid.
    void freePaymentByNumber_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<bool>("otherDepartment");
        QTest::addColumn<bool>("linked");
        QTest::newRow("an order in scope") << "" << "WT-F1" << false << false << true;
        // The lookup has to ignore both the letter case and the blanks around the number.
        QTest::newRow("in another letter case") << "" << " wt-f1 " << false << false << true;
        QTest::newRow("unknown number") << "" << "WT-NONE" << false << false << false;
        // The first number is found and fills in supplier and balance; the second must take both
        // away again.
        QTest::newRow("retyped to an unknown number") << "WT-F1" << "WT-NONE" << false << false << false;
        QTest::newRow("another's order, own orders only") << "" << "WT-F1" << true << false << false;
        QTest::newRow("another department's order") << "" << "WT-F1" << false << true << false;
    }
    void freePaymentByNumber()
    {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(bool, ownOnly);
        QFETCH(bool, otherDepartment);
        QFETCH(bool, linked);
        // Entered by C01 while ADMIN is logged in, so the order falls outside the operator's own
        // ones as soon as RightOwnOnly is on.
        const int key = addOrder(QStringLiteral("WT-F1"), QStringLiteral("1200"), QStringLiteral("C01"));
        session->dm().RightOwnOnly = ownOnly;
        // Kept for the last line of the test, since init() does not reset this scope.
        const QString departScope = session->dm().DepartScope;
        if (otherDepartment) {
            QVERIFY(session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('WX', '外协部', 0) "
                                  "on conflict do nothing"));
            QVERIFY(session->exec("update MadeInfoMaster set DepartID = (select max(DepartID) from Department "
                                  "where DepartCode = 'WX') where ScRecNum = ?",
                                  {key}));
            // the operator sees his own department only
            session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(depart);
        }
        // Opened only after both rights are set, so the dialog works under them from the start.
        QPointer<TFrmEntrustFkInfo> d = open(-1);
        // Without an order the remark carries no number, unlike the one in paymentOfAnOrder().
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入委托付款'"), 1);
        if (!first.isEmpty()) {
            d->EdtCarCode->setText(first);
            leave(d->EdtCarCode);
            QCOMPARE(ComboSelectedID(d->CmbClient), Supplier);
        }
        d->EdtCarCode->setText(typed);
        leave(d->EdtCarCode);
        QCOMPARE(d->EdtSumMoneys->text(), linked ? QStringLiteral("1200.00") : QString());
        // In the retyped case the first number gives no message, so one text is expected there as
        // well.
        QCOMPARE(messages->texts(), linked ? QStringList() : QStringList{QStringLiteral("该单号不存在！")});
        if (!linked)
            QCOMPARE(ComboSelectedID(d->CmbClient), -1);
        // Everything else the save asks for is filled in, so the number is the only reason left to
        // refuse it.
        ComboSelectID(d->CmbClient, Supplier);
        ComboSelectID(d->CmbDepart, depart);
        d->EdtSumMoneys->setText(QStringLiteral("200"));
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("200"));
        d->btnSave->click();
        if (!linked) {
            // The message comes a second time, now from the save, so ignoring the first one does
            // not get the payment through.
            QCOMPARE(messages->last().text, QStringLiteral("该单号不存在！"));
            QVERIFY(d && d->isVisible());
            d->close();
        }
        QTRY_VERIFY(!d);
        // string_agg over no rows is NULL, so "-" stands for an empty journal.
        QCOMPARE(session->text("select coalesce(string_agg(FixNum || '|' || CarCode, ' '), '-') from FinSyInfo"),
                 linked ? QString::number(key) + QStringLiteral("|WT-F1") : QStringLiteral("-"));
        // "0" without decimals means that SYmoneys is still NULL; a stored amount prints with
        // four, as in 200.0000.
        QCOMPARE(order(key, QStringLiteral("coalesce(SYmoneys, 0)::text")), linked ? QStringLiteral("200.0000")
                                                                                  : QStringLiteral("0"));
        session->dm().DepartScope = departScope;
    }

    // A failure in the order's update leaves neither the journal row nor a
    // number taken; saved again, exactly one row.
    void failedOrderUpdateLeavesNothing()
    {
        const int key = addOrder(QStringLiteral("WT-X1"), QStringLiteral("1200"));
        const int series = session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27");
        QVERIFY(session->exec("create or replace function fail_payment() returns trigger language plpgsql as $$ "
                              "begin raise exception 'forced'; end $$"));
        // Fires on updates only, so the order goes in normally and the payment fails at the step
        // that settles it.
        QVERIFY(session->exec("create trigger fail_payment before update on MadeInfoMaster for each row "
                              "execute function fail_payment()"));
        QPointer<TFrmEntrustFkInfo> d = open(key);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("1200"));
        d->btnSave->click();
        // Dropped before the first check: a failing check leaves the function at once and would
        // otherwise keep the trigger in place for later tests.
        QVERIFY(session->exec("drop trigger fail_payment on MadeInfoMaster"));
        QCOMPARE(messages->last().text, QStringLiteral("保存出错, 请检查原因！"));
        QVERIFY(d && d->isVisible());
        // The entries survive the failure, which is what lets the second click below save without
        // retyping.
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("1200"));
        QCOMPARE(journalRows(), 0);
        // The number drawn for the failed payment is given back along with the rest of the
        // transaction.
        QCOMPARE(session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27"), series);
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 1);
        QCOMPARE(order(key, QStringLiteral("SYmoneys::text")), QStringLiteral("1200.0000"));
    }

    // The order's log row is written in the payment's transaction; one that
    // cannot be written leaves the payment saved and the order settled.
    void failedLogKeepsThePayment()
    {
        const int key = addOrder(QStringLiteral("WT-L1"), QStringLiteral("1200"));
        QVERIFY(session->exec("create function fail_log() returns trigger language plpgsql as $$ "
                              "begin raise exception 'no log'; end $$"));
        // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback, at
        // least to a savepoint. The payment can be committed only if the log insert's failure is
        // contained in that way.
        QVERIFY(session->exec("create trigger fail_log before insert on MadeInfo_Log "
                              "for each row execute function fail_log()"));
        QPointer<TFrmEntrustFkInfo> d = open(key);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("1200"));
        d->btnSave->click();
        // Trigger and function both go before the checks, so a failing check cannot leave them to
        // later tests.
        QVERIFY(session->exec("drop trigger fail_log on MadeInfo_Log"));
        QVERIFY(session->exec("drop function fail_log()"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功！"));
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 1);
        QCOMPARE(order(key, QStringLiteral("SYmoneys::text")), QStringLiteral("1200.0000"));
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {key}), 0);
    }

    // An order deleted while its payment was open: with its number or by its
    // key alone, the save is refused and leaves no row and no number taken.
    void orderGoneIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty text leaves sourceCode blank, so only sourceId points to the order.
        QTest::newRow("by key alone") << "";
        QTest::newRow("with its number") << "WT-G1";
    }
    void orderGoneIsRefused()
    {
        QFETCH(QString, typed);
        const int key = addOrder(QStringLiteral("WT-G1"), QStringLiteral("1200"));
        const int series = session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27");
        // The order is inserted and then deleted, so the key is a real one that no longer has a
        // row.
        QVERIFY(session->exec("delete from MadeInfoMaster where ScRecNum = ?", {key}));
        const MoneyVoucherResult r = write(db(), input(key, typed, QStringLiteral("100")));
        QCOMPARE(int(r.status), int(MoneyVoucherResult::Status::Refused));
        QCOMPARE(r.message, QStringLiteral("该单据已不存在！"));
        QCOMPARE(journalRows(), 0);
        QCOMPARE(session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 27"), series);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ?", {key}), 0);
    }

    // The payment columns belong to the payments: an order that has any keeps
    // its amount, whichever way a save would move it (the save is refused
    // naming them and writes nothing), so it never leaves the unpaid lists
    // owing money.  A save that keeps the amount, or of an order without
    // payments, goes through.
    void amountOfAnOrderWithPaymentsStays_data()
    {
        QTest::addColumn<QString>("paid");    // paid through the dialog; "=n": SYmoneys only
        QTest::addColumn<QString>("number");  // the new quantity and price (3 × 400 = 1200 before)
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("refused");
        // 3 × 500 = 1500 instead of 1200: the order would owe 300 again although it is marked as
        // paid.
        QTest::newRow("paid in full, raised") << "1200" << "3" << "500" << true;
        QTest::newRow("paid in full, lowered") << "1200" << "2" << "400" << true;
        QTest::newRow("partly paid, raised") << "500" << "3" << "500" << true;
        // 1 × 400 = 400 lies below the 500 already paid.
        QTest::newRow("partly paid, lowered") << "500" << "1" << "400" << true;
        // With no journal row there is no voucher number, so the refusal has to name the paid sum.
        QTest::newRow("paid sum without a journal row") << "=1200" << "3" << "500" << true;
        // 4 × 300 = 1200: quantity and price both change, but their product does not, so the save
        // is allowed.
        QTest::newRow("paid in full, amount kept") << "1200" << "4" << "300" << false;
        QTest::newRow("unpaid, raised") << "" << "3" << "500" << false;
    }
    void amountOfAnOrderWithPaymentsStays()
    {
        QFETCH(QString, paid);
        QFETCH(QString, number);
        QFETCH(QString, price);
        QFETCH(bool, refused);
        ProductionOrderRecord record(db(), moOutsourcingOrder, QStringLiteral("ADMIN"));
        MadeOrder o;
        o.date = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
        o.storeId = 1;
        o.clientId = Supplier;
        o.departId = depart;
        o.sellMan = QStringLiteral("P6");
        o.goodsCode = 1;
        o.madeNumber = Decimal4::parse(QStringLiteral("3"));
        o.madePrice = Decimal4::parse(QStringLiteral("400"));
        // The first save fills in o.key and o.number, which the payment and the second save of the
        // same object then use.
        QVERIFY(record.save(o).done());
        QString payment;
        // mid(1) cuts off the "=", so "=1200" sets SYmoneys to 1200 without writing a journal row
        // or SYDate.
        if (paid.startsWith(QLatin1Char('='))) {
            QVERIFY(session->exec("update MadeInfoMaster set SYmoneys = cast(? as numeric) where ScRecNum = ?",
                                  {paid.mid(1), o.key}));
        } else if (!paid.isEmpty()) {
            const MoneyVoucherResult r = write(db(), input(o.key, o.number, paid));
            QVERIFY(r.saved());
            payment = r.code;
        }
        // Taken after the payment, so it holds the paid state that a refused save must leave
        // alone.
        const QString before = order(o.key, QStringLiteral("DJMoneys::text, SYmoneys::text, SYDate is not null"));

        o.madeNumber = Decimal4::parse(number);
        o.madePrice = Decimal4::parse(price);
        // A change that has nothing to do with the amount; it shows whether a refused save stored
        // some of the fields.
        o.notes = QStringLiteral("改价");
        const StepOutcome out = record.save(o);
        if (refused) {
            QCOMPARE(out.status, StepOutcome::Refused);
            // payment is empty when the sum was set by SQL, and that decides which of the two
            // texts is expected.
            const QString which = payment.isEmpty() ? QStringLiteral("已付金额：") + paid.mid(1)
                                                    : QStringLiteral("付款单号：") + payment;
            QCOMPARE(out.message, QStringLiteral("该单已有付款（") + which + QStringLiteral("），不能修改金额！"));
            QCOMPARE(out.field, QStringLiteral("MadePrice"));
            // nothing written: amount, paid state and the rest as they were
            QCOMPARE(order(o.key, QStringLiteral("DJMoneys::text, SYmoneys::text, SYDate is not null")), before);
            // "-" means that Notes is still NULL, so the new note was not stored either.
            QCOMPARE(order(o.key, QStringLiteral("MadeNumber::text, coalesce(Notes, '-')")),
                     QStringLiteral("3.0000|-"));
        } else {
            QVERIFY2(out.done(), qPrintable(out.message));
            // Quantities print with four decimals, so "4" is read back as "4.0000".
            QCOMPARE(order(o.key, QStringLiteral("MadeNumber::text, Notes")), number + QStringLiteral(".0000|改价"));
        }
        // paid through the dialog, the order is fully paid (and off the unpaid
        // lists) exactly when it owes nothing
        if (!paid.startsWith(QLatin1Char('=')))
            QCOMPARE(order(o.key, QStringLiteral("(SYDate is not null) = (coalesce(DJMoneys, 0) = coalesce(SYmoneys, 0))")),
                     QStringLiteral("t"));
        // and its payment still keeps it from being deleted
        if (!paid.isEmpty())
            QCOMPARE(record.remove(o.key).status, StepOutcome::Refused);
    }

    // Eight connections paying 150 each at once on an order of 1200: eight
    // rows with distinct numbers, nothing lost, the order paid.
    void concurrentPayments()
    {
        // 8 × 150 = 1200, so the order counts as paid only if all eight sums are added. A single
        // lost update would leave 1050 and no SYDate.
        constexpr int Payers = 8;
        const int key = addOrder(QStringLiteral("WT-C1"), QStringLiteral("1200"));
        // Takes the database instead of db(), since the payers cannot share one connection; the
        // result must equal the number of payers.
        QCOMPARE(WriteVouchersAtOnce(session->database(), Payers, 1,
                                     input(key, QStringLiteral("WT-C1"), QStringLiteral("150")),
                                     &TFrmEntrustFkInfo::write),
                 Payers);
        QCOMPARE(session->count("select count(distinct DanJucode) from FinSyInfo where FixNum = ?", {key}), Payers);
        QCOMPARE(order(key, QStringLiteral("SYmoneys::text, (SYDate is not null)::text")), QStringLiteral("1200.0000|true"));
    }

    void voucherTemplateRenders()
    {
        const int key = addOrder(QStringLiteral("WT-R1"), QStringLiteral("1200"));
        MoneyVoucherResult r = write(db(), input(key, QStringLiteral("WT-R1"), QStringLiteral("300")));
        QVERIFY(r.saved());
        // The report finds its voucher by the recnum that the write has just returned.
        const RenderedReport pages = MoneyVouchers::render(db(), r.recnum, QStringLiteral("委托付款单"));
        QCOMPARE(pages.pageCount(), 1);
    }

    // The menu's free payment and the order form's 付款 open the dialog.
    void openedFromTheMenuAndTheOrder()
    {
        TFrmMain main;
        main.show();
        // The entry is found by its menu path and must be enabled, which relies on the targets
        // registered in initTestCase().
        QAction* entry = MainMenuAction(&main, QStringLiteral("生产管理/委外加工/委外付款单"));
        QVERIFY(entry && entry->isEnabled());
        // split() keeps empty parts, so "-1|13||0" gives four arguments with the third one blank,
        // the same layout as the list built for the order.
        for (const QStringList& args : {QStringLiteral("-1|13||0").split(QLatin1Char('|')),
                                        QStringList{QString::number(addOrder(QStringLiteral("WT-M1"), "10")),
                                                    QStringLiteral("13"), QString(), QStringLiteral("0")}}) {
            QString shown;
            // open() returns only once the dialog is closed, so the timer is set first and fires
            // inside the dialog's event loop. It notes the number before clicking close; without
            // that click the test would wait there.
            QTimer::singleShot(0, [&shown] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TFrmEntrustFkInfo*>(w); d && d->isVisible()) {
                        shown = d->EdtCarCode->text();
                        d->btnClose->click();
                    }
            });
            QVERIFY(Openers::open(QStringLiteral("ShowOutsourcePayment"), args));
            QCOMPARE(shown, args.first() == QStringLiteral("-1") ? QString() : QStringLiteral("WT-M1"));
        }
        // Opening and closing the dialog must not write a payment.
        QCOMPARE(journalRows(), 0);
        // Only the dialog opened for WT-M1 can leave this remark, since the free payment has no
        // number to put in it.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '退出付款单号：WT-M1'"), 1);
    }
};

VELMORA_TEST_MAIN(TestEntrustPayment)
#include "tst_entrust_payment.moc"
