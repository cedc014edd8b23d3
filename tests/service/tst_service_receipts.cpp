// Service receipts and the receivable lists against the real database: the
// dialog's offer and checks, the settlement of the order in the journal
// row's transaction (a forced failure too), the print counter, eight
// workstations paying one order, the two lists with 进入收款 and their menu
// items.
#include "core/Dashboard.h"
#include "core/MoneyVoucher.h"
#include "service/Registrations.h"
#include "service/ServiceMoneyLists.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceOrderService.h"
#include "service/UntShoukuanFix.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "platform/report/ReportOutput.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/VoucherDriver.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The session, the department and the two accounts last for the whole run, while init empties the
// journal, the orders and the log before each test. That is why most tests can reuse the code S-1
// and count rows from zero. Receipts are written in two ways: through the dialog, and directly
// with write(), which uses the same TFrmShoukuanFix::write inside a transaction and so reaches
// cases the dialog cannot easily set up.
class TestServiceReceipts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Created afresh for each test, so last() and contains() speak of that test's messages only.
    std::unique_ptr<MessageRecorder> messages;
    // These keys are generated by the database, so initTestCase reads them back by code.
    int depart = 0;
    int cash = 0;
    int bank = 0;
    QSqlDatabase db() { return session->dm().db(); }

    // An order of today in the department, charged `charged`, `received` of it received.
    int addCharged(const QString& code, const QString& charged, const QString& received, const QString& sets = {})
    {
        QString all = QStringLiteral("DepartID = %1, DJMoneys = %2, SKMoneys = %3").arg(depart).arg(charged, received);
        if (!sets.isEmpty())
            all += QStringLiteral(", ") + sets;
        return addOrder(*session, code, all);
    }
    // A receipt of the order in cash, as the dialog gathers it.
    MoneyVoucherInput input(int order, const QString& total, const QString& next = {})
    {
        MoneyVoucherInput in;
        in.kind = 20;
        in.sourceId = order;
        in.sourceCode = QStringLiteral("S-1");
        in.userName = QStringLiteral("林晓");
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-12-12 10:30");
        in.nextDateText = next;
        in.comeNote = QStringLiteral("服务收款");
        in.totalText = total;
        in.accounts[0] = {cash, total};
        return in;
    }
    // Runs the same writer as the dialog, on the given connection and in a transaction of its own,
    // and hands back the result instead of showing a message.
    static MoneyVoucherResult write(QSqlDatabase c, const MoneyVoucherInput& in)
    {
        return WriteVoucherInTransaction(c, in, &TFrmShoukuanFix::write);
    }
    // concat_ws leaves out null values together with their separator, so a column that may be null
    // has to be wrapped in coalesce or "is null" by the caller, or the later fields would move up.
    QString order(int key, const QString& columns)
    {
        return session->text(QStringLiteral("select concat_ws('|', %1) from FixRepInfo where FixNum = ?").arg(columns),
                             {key});
    }
    int journalRows() { return session->count("select count(*) from FinSyInfo"); }
    // Highest number used in series 26, or 0 before the first. init does not reset it, so the
    // tests compare with a value read beforehand.
    int seriesNumber() { return session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 26"); }
    // Shown without a modal loop, so the test goes on while the dialog is open. With
    // WA_DeleteOnClose the returned pointer turns null after a successful save, which the tests
    // take as the sign that it closed. prepare() comes before show() so that the fields are filled
    // when it appears.
    QPointer<TFrmShoukuanFix> open(int order)
    {
        QPointer<TFrmShoukuanFix> d = new TFrmShoukuanFix(order, 20);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        d->show();
        return d;
    }
    // Works for both list forms, which are separate types with a DBGrid1. The codes are sorted so
    // that the comparison depends on which orders are listed and not on their order.
    template <class List>
    QStringList listed(List& form)
    {
        QStringList out = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode"));
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('FW', '服务部', 4)"));
        depart = session->count("select DepartID from Department where DepartCode = 'FW'");
        // The operator belongs to the department, so the department has to be inserted and its key
        // read first.
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2), "
                              "('YH', '银行', 3)"));
        cash = session->count("select KemuID from CanshuInit where KemuCode = 'XJ'");
        bank = session->count("select KemuID from CanshuInit where KemuCode = 'YH'");
        // The tests work as this operator, hence C01 as the expected settling, receiving and
        // printing person.
        QVERIFY(session->loginAs(QStringLiteral("C01")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // The log is emptied too, because two tests expect exactly one entry for opening a form.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from FinSyInfo"));
        QVERIFY(session->exec("delete from FixRepInfo"));
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // An order charged 300 with 100 received: the dialog offers 200 and
    // saving it writes the numbered row and settles the order.
    void receiptOfAnOrder()
    {
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        const int series = seriesNumber();
        QPointer<TFrmShoukuanFix> d = open(key);
        QCOMPARE(d->caption(), QStringLiteral("服务收款"));
        // The offer is what is still owed: 300 charged less 100 received.
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("200.00"));
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应收余款：200.00"));
        QCOMPARE(d->EdtCarCode->text(), QStringLiteral("S-1"));
        QVERIFY(!d->EdtCarCode->isEnabled());
        QCOMPARE(d->EdtUserName->text(), QStringLiteral("林晓"));
        QVERIFY(!d->EdtUserName->isReadOnly() && !d->EdtCustomCode->isVisible());
        QCOMPARE(ComboSelectedID(d->CmbDepart), depart);
        // Opening the dialog is logged at once, before anything is saved.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入服务收款 单号：S-1'"), 1);
        // The blanks must be gone in the stored name, and the summary typed next must end up in
        // brackets behind the fixed note.
        d->EdtUserName->setText(QStringLiteral(" 林晓先生 "));
        d->EdtSummary->setText(QStringLiteral("尾款"));
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("200"));
        d->btnSave->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功！"));
        QTRY_VERIFY(!d);
        // Reads the whole journal without a condition: a second row would go unnoticed here, but
        // the numbering check below allows for one number only.
        QCOMPARE(session->text("select concat_ws('|', SyInout, SyType, FixNum, CarCode, UserName, DepartID, SyMan, "
                               "ComeNote, SumMoneys, CashMoney, ClientID is null, DanJucode is not null) from FinSyInfo"),
                 QStringLiteral("0|20|%1|S-1|林晓先生|%2|C01|服务收款(尾款)|200.0000|200.0000|t|t")
                     .arg(key)
                     .arg(depart));
        QCOMPARE(seriesNumber(), series + 1);
        // 100 + 200 reaches the 300 charged, so the remainder is 0 and the order gets today's date
        // and the cashier as its settled mark.
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney, SYDate::date = current_date, SYMan")),
                 QStringLiteral("300.0000|0.0000|t|C01"));
    }

    // The remainder decides the settled mark, exactly at four places; the
    // next date is stored as typed or cleared.
    void settlement_data()
    {
        QTest::addColumn<QString>("received");  // before, of 300 charged
        QTest::addColumn<QString>("sets");      // more of the order before
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("expected");  // SKMoneys|QKMoney|settled today|SYMan|NextSkDate
        const QString earlier = QStringLiteral("NextSkDate = timestamp '2026-01-05 08:00'");
        const QString settled = QStringLiteral("SYDate = timestamp '2020-01-01', SYMan = 'OLD'");
        // The earlier next date is gone after a receipt without one, which leaves the last field
        // empty.
        QTest::newRow("the rest") << "100" << earlier << "200" << "" << "300.0000|0.0000|t|C01|";
        QTest::newRow("a part") << "100" << earlier << "150" << "" << "250.0000|50.0000|f||";
        // 100 + 250 = 350 is 50 too much. Settled means a remainder of exactly 0, so an overpaid
        // order carries no mark.
        QTest::newRow("beyond the rest") << "100" << "" << "250" << "" << "350.0000|-50.0000|f||";
        // A receipt of 0 leaves the remainder at 0 and marks the order anew: the date of 2020 and
        // OLD give way to today and C01.
        QTest::newRow("0 on a settled order") << "300" << settled << "0" << "" << "300.0000|0.0000|t|C01|";
        // Going from 300 to 310 takes the mark away again, both the date and the person.
        QTest::newRow("more on a settled order") << "300" << settled << "10" << "" << "310.0000|-10.0000|f||";
        // A negative amount lowers the received sum, 100 - 20 = 80, and raises the remainder to
        // 220.
        QTest::newRow("a refund") << "100" << "" << "-20" << "" << "80.0000|220.0000|f||";
        // 100 + 199.999 = 299.999 leaves 0.0010. Rounding to cents would call that settled,
        // comparing at four places does not.
        QTest::newRow("a tenth of a cent short") << "100" << "" << "199.999" << "" << "299.9990|0.0010|f||";
        QTest::newRow("next date agreed") << "100" << earlier << "50" << "2027-03-01 09:30"
                                          << "150.0000|150.0000|f||2027-03-01 09:30:00";
    }
    void settlement()
    {
        QFETCH(QString, received);
        QFETCH(QString, sets);
        QFETCH(QString, amount);
        QFETCH(QString, next);
        QFETCH(QString, expected);
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), received, sets);
        const MoneyVoucherResult r = write(db(), input(key, amount, next));
        // A refusal fills the message and a database failure the error, so both are joined for the
        // log.
        QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        // The coalesces keep the five fields in place for an unsettled order, whose mark and next
        // date are null.
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney, coalesce(SYDate::date = current_date, false), "
                                           "coalesce(SYMan, ''), coalesce(NextSkDate::text, '')")),
                 expected);
    }

    // A third decimal is booked alike in the journal row and on the order.
    void sameAmountInJournalAndOrder()
    {
        // Rounding to cents on one side would make the row and the order differ by up to half a
        // cent. Both must hold 100.0050, which leaves 300 - 100.005 = 199.995.
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("0"));
        const MoneyVoucherResult r = write(db(), input(key, QStringLiteral("100.005")));
        QVERIFY(r.saved());
        QCOMPARE(session->text("select f.SumMoneys || '|' || o.SKMoneys || '|' || o.QKMoney from FinSyInfo f "
                               "join FixRepInfo o on o.FixNum = f.FixNum"),
                 QStringLiteral("100.0050|100.0050|199.9950"));
    }

    // The checks in order, with the receipt's texts; an empty box is no part.
    void checks_data()
    {
        QTest::addColumn<QString>("blank");  // the lead box emptied
        QTest::addColumn<QString>("cashAmount");
        // Used as a yes or no: 1 picks the bank account created in initTestCase, 0 leaves the box
        // empty.
        QTest::addColumn<int>("bankAccount");
        QTest::addColumn<QString>("bankAmount");
        QTest::addColumn<bool>("bank2Picked");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("otherAmount");
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("保存成功！");
        const QString unequal = QStringLiteral("收银明细金额和收银金额不等，请检查后才保存！");
        QTest::newRow("120 cash and 80 bank") << "" << "120" << 1 << "80" << false << "" << "" << ok;
        QTest::newRow("120 and 70") << "" << "120" << 1 << "70" << false << "" << "" << unequal;
        // 120 + 79.9999 = 199.9999 is 0.0001 off the 200 and still passes; the next row, 0.0002
        // off, is refused. The limit lies between the two.
        QTest::newRow("0.0001 short") << "" << "120" << 1 << "79.9999" << false << "" << "" << ok;
        QTest::newRow("0.0002 short") << "" << "120" << 1 << "79.9998" << false << "" << "" << unequal;
        QTest::newRow("bank amount without account") << "" << "120" << 0 << "80" << false << "" << ""
                                                     << "请选择银行科目！";
        // The filled parts already make 200, so the refusal comes from the picked account without
        // an amount and not from the sum.
        QTest::newRow("second bank without amount") << "" << "120" << 1 << "80" << true << "" << ""
                                                    << "请输入银行金额2！";
        // 120 + 60 + 20 does make 200; only the missing name stops it.
        QTest::newRow("other amount without name") << "" << "120" << 1 << "60" << false << "" << "20"
                                                   << "请输入其他项目名称！";
        QTest::newRow("other item named") << "" << "120" << 1 << "60" << false << "抹零" << "20" << ok;
        QTest::newRow("no department") << "department" << "120" << 1 << "80" << false << "" << "" << "请选择部门！";
        QTest::newRow("no date") << "date" << "120" << 1 << "80" << false << "" << "" << "请输入收银日期！";
        QTest::newRow("no person") << "person" << "120" << 1 << "80" << false << "" << "" << "请选择收银人员！";
        // The missing total is reported as such, ahead of the comparison with the 200 in the
        // parts.
        QTest::newRow("no amount") << "amount" << "120" << 1 << "80" << false << "" << "" << "请输入收银金额！";
    }
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, cashAmount);
        QFETCH(int, bankAccount);
        QFETCH(QString, bankAmount);
        QFETCH(bool, bank2Picked);
        QFETCH(QString, otherName);
        QFETCH(QString, otherAmount);
        QFETCH(QString, message);
        // 300 less 100 makes the dialog offer 200, the total that the parts of each row are
        // measured against.
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        QPointer<TFrmShoukuanFix> d = open(key);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, cashAmount);
        PickVoucherAccount(d->EdtBank, bankAccount ? bank : 0, d->EdtBankMoney, bankAmount);
        if (bank2Picked)
            PickVoucherAccount(d->EdtBank2, bank, d->EdtBankMoney2, QString());
        d->EdtOnthName->setText(otherName);
        d->EdtOnthMoney->setText(otherAmount);
        // The boxes are emptied after the parts were filled in, so the receipt has just this one
        // gap.
        if (blank == QLatin1String("department"))
            d->CmbDepart->setCurrentIndex(-1);
        if (blank == QLatin1String("date"))
            d->EdtSyDate->clear();
        if (blank == QLatin1String("person"))
            d->CmbInputMan->setCurrentIndex(-1);
        if (blank == QLatin1String("amount"))
            d->EdtSumMoneys->clear();
        d->btnSave->click();
        QCOMPARE(messages->last().text, message);
        // The expected text also decides the outcome: with the success message the journal has one
        // row and the order stands at 300, with any other text both are as before.
        const bool saved = message == QStringLiteral("保存成功！");
        QCOMPARE(journalRows(), saved ? 1 : 0);
        QCOMPARE(order(key, QStringLiteral("SKMoneys")), saved ? QStringLiteral("300.0000") : QStringLiteral("100.0000"));
        // A refused dialog stays open for correction and has to be closed here, or the wait for
        // its deletion below would time out.
        if (!saved) {
            QVERIFY(d && d->isVisible());
            d->close();
        }
        QTRY_VERIFY(!d);
    }

    // With 下次收款日期 empty an earlier date is cleared; with one it is stored.
    void nextDateFromTheDialog()
    {
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"),
                                   QStringLiteral("NextSkDate = timestamp '2026-01-05 08:00'"));
        // The order of the two rounds matters: the first replaces the date of 2026, and the second
        // has to clear what the first one stored. With 10 received each time the order goes from
        // 100 to 120 of 300 and stays open.
        for (const QString& typed : {QStringLiteral("2027-02-01 08:30"), QString()}) {
            QPointer<TFrmShoukuanFix> d = open(key);
            d->EdtSumMoneys->setText(QStringLiteral("10"));
            PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("10"));
            d->EdtNextDate->setText(typed);
            d->btnSave->click();
            QTRY_VERIFY(!d);
            QCOMPARE(order(key, QStringLiteral("coalesce(NextSkDate::text, 'none')")),
                     typed.isEmpty() ? QStringLiteral("none") : QStringLiteral("2027-02-01 08:30:00"));
        }
    }

    // 保存打印 closes without the success message, counts one print on the
    // row and prints the voucher.
    void saveAndPrint()
    {
        QTemporaryDir folder;
        // The provider refers to the local folder, so it has to be taken back before the folder
        // goes out of scope.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        // With no printer reported the voucher goes to a PDF file, which can be counted
        // afterwards.
        ReportOutput::setPrinterCheck([] { return false; });
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        QPointer<TFrmShoukuanFix> d = open(key);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("200"));
        d->BtnPrint->click();
        // Both hooks are taken back before the first check, because a failed check leaves the
        // function at once and would pass them on to the next tests.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        QTRY_VERIFY(!d);
        QVERIFY(!messages->contains(QStringLiteral("保存成功！")));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
        // The count is 1 after a single print, with the operator and the date beside it.
        QCOMPARE(session->text("select concat_ws('|', PrintNum, PrintMan, PrintDate is not null) from FinSyInfo"),
                 QStringLiteral("1|C01|t"));
    }

    // A failure after the journal row was written leaves nothing: no row, no
    // number, the order as it was, the dialog open with its input; saving
    // again writes one row.
    void failedSettlementLeavesNothing()
    {
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        const int series = seriesNumber();
        // The trigger raises an error on the update of the order, which the receipt makes after
        // inserting its journal row. It is created after addCharged, so setting up the order is
        // not affected.
        QVERIFY(session->exec("create or replace function fail_receipt() returns trigger language plpgsql as $$ "
                              "begin raise exception 'forced'; end $$"));
        QVERIFY(session->exec("create trigger fail_receipt before update on FixRepInfo for each row "
                              "execute function fail_receipt()"));
        QPointer<TFrmShoukuanFix> d = open(key);
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("200"));
        d->btnSave->click();
        // Removed before the checks, so that a failing one does not leave the trigger behind for
        // later tests.
        QVERIFY(session->exec("drop trigger fail_receipt on FixRepInfo"));
        QCOMPARE(messages->last().text, QStringLiteral("保存出错, 请检查原因！"));
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("200"));
        QCOMPARE(journalRows(), 0);
        // The number is taken back as well, so it must have been drawn inside the same transaction
        // as the journal row.
        QCOMPARE(seriesNumber(), series);
        // addCharged does not set QKMoney, so null shows that the failed receipt has not touched
        // the order.
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney is null")), QStringLiteral("100.0000|t"));
        // Nothing is entered again: the input kept by the dialog is enough for the second attempt.
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 1);
        QCOMPARE(order(key, QStringLiteral("SKMoneys")), QStringLiteral("300.0000"));
    }

    // Eight workstations taking 50 receipts of 1.00 each on one order of 400.
    void concurrentReceipts()
    {
        constexpr int Desks = 8;
        constexpr int Each = 50;
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("400"), QStringLiteral("0"));
        // 8 x 50 receipts of 1.00 come to exactly the 400 charged. The input carries no received
        // sum, so none of them is refused as stale, and the call must report all 400 as saved.
        QCOMPARE(WriteVouchersAtOnce(session->database(), Desks, Each, input(key, QStringLiteral("1.00")),
                                     &TFrmShoukuanFix::write),
                 Desks * Each);
        // 400 different voucher numbers mean that no two workstations drew the same one.
        QCOMPARE(session->count("select count(distinct DanJucode) from FinSyInfo where FixNum = ?", {key}), Desks * Each);
        // If two receipts had read the same old sum and one had overwritten the other, the
        // received amount would end below 400 and the order would not be settled.
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney, SYDate is not null")), QStringLiteral("400.0000|0.0000|t"));
    }

    // A receipt carries the received sum its dialog read: a sum changed
    // since is refused under the order's lock, naming the order and what is
    // owed now; a fresh read may knowingly take more than is owed.
    void staleReceipt_data()
    {
        QTest::addColumn<QString>("read");      // SKMoneys as the dialog read it; 100 stored
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");  // refusal, or SKMoneys|QKMoney
        const QString stale = QStringLiteral("服务单S-1的已收金额已被他人更改，现应收余款：200.00，请重新确认收款金额！");
        // The text read, "100.0000", equals the stored amount. The next row passes a plain "100",
        // so the two are compared as numbers and not as text.
        QTest::newRow("fresh, the rest") << "100.0000" << "200" << "300.0000|0.0000";
        QTest::newRow("fresh, beyond what is owed") << "100" << "250" << "350.0000|-50.0000";
        // A difference in either direction is refused: 50 read is below the stored 100, and 120 in
        // the next row is above it. The amount quoted is what is owed now, 300 - 100 = 200, and
        // not what the dialog believed.
        QTest::newRow("read before a receipt") << "50.0000" << "200" << stale;
        QTest::newRow("read before a refund") << "120" << "180" << stale;
    }
    void staleReceipt()
    {
        QFETCH(QString, read);
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        MoneyVoucherInput in = input(key, amount);
        in.readSettledText = read;
        const MoneyVoucherResult r = write(db(), in);
        // The fresh rows end here. The rest of the function checks that a refusal has written
        // nothing.
        if (r.saved()) {
            QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney")), expected);
            return;
        }
        // Refused is told apart from a database error, whose text would otherwise explain the
        // failure.
        QVERIFY2(r.status == MoneyVoucherResult::Status::Refused, qPrintable(r.error.text()));
        QCOMPARE(r.message, expected);
        QCOMPARE(journalRows(), 0);
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney is null")), QStringLiteral("100.0000|t"));
    }

    // Eight cashiers who all read one fee before any saved: one receipt is
    // saved, seven are refused and the order is not over-settled.
    void oneFeeTakenOnce()
    {
        constexpr int Desks = 8;
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        // Run for each workstation on its own connection, this reads the received sum as the
        // dialog would. The reading has to be finished everywhere before the first receipt is
        // saved, or a late one would see 300 and count as fresh.
        const auto readFee = [key](QSqlDatabase c, MoneyVoucherInput& in) {
            QSqlQuery q(c);
            q.prepare(QStringLiteral("select SKMoneys::text from FixRepInfo where FixNum = ?"));
            q.addBindValue(key);
            if (q.exec() && q.next())
                in.readSettledText = q.value(0).toString();
        };
        QList<MoneyVoucherResult> results;
        // Of the eight receipts of 200 exactly one may be saved.
        QCOMPARE(WriteVouchersAtOnce(session->database(), Desks, 1, input(key, QStringLiteral("200")),
                                     &TFrmShoukuanFix::write, readFee, &results),
                 1);
        QCOMPARE(results.size(), Desks);
        // The losers are told 0.00, because by then the winner's receipt has brought the order to
        // 300 of 300.
        for (const MoneyVoucherResult& r : results)
            if (!r.saved())
                QCOMPARE(r.message,
                         QStringLiteral("服务单S-1的已收金额已被他人更改，现应收余款：0.00，请重新确认收款金额！"));
        QCOMPARE(journalRows(), 1);
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney, SYDate is not null")), QStringLiteral("300.0000|0.0000|t"));
    }

    // A dialog opened before another cashier's receipt: its save is refused
    // with the input kept and the banner brought up to date; saved again
    // after that fresh read, the cashier knowingly takes more than is owed.
    void staleDialogKeepsItsInput()
    {
        const int key = addCharged(QStringLiteral("S-1"), QStringLiteral("300"), QStringLiteral("100"));
        QPointer<TFrmShoukuanFix> d = open(key);
        // Another cashier's 50 is booked while the dialog is open. He read 100, which was true at
        // that moment, so he is accepted, and the dialog's own reading is now out of date.
        MoneyVoucherInput other = input(key, QStringLiteral("50"));
        other.readSettledText = QStringLiteral("100");
        QVERIFY(write(db(), other).saved());
        d->EdtSummary->setText(QStringLiteral("尾款"));
        PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("200"));
        d->btnSave->click();
        // 300 less 100 less 50 leaves 150 owing.
        QCOMPARE(messages->last().text,
                 QStringLiteral("服务单S-1的已收金额已被他人更改，现应收余款：150.00，请重新确认收款金额！"));
        QVERIFY(d && d->isVisible());
        // The total stays at the 200 entered and is not lowered to the 150 now owed; only the
        // banner changes.
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("200.00"));
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("200"));
        QCOMPARE(d->EdtSummary->text(), QStringLiteral("尾款"));
        QCOMPARE(d->LblOutstanding->text(), QStringLiteral("应收余款：150.00"));
        QCOMPARE(journalRows(), 1);
        // The refusal has renewed the received sum the dialog holds, so the same input passes this
        // time: 150 + 200 = 350, which is 50 more than charged.
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 2);
        QCOMPARE(order(key, QStringLiteral("SKMoneys, QKMoney")), QStringLiteral("350.0000|-50.0000"));
    }

    // The settled mark over an order's life: saved charged 300 and received
    // in full, it is settled and out of the unpaid lists; its charges raised
    // to 500 by the order's save, it is no longer settled and 未收 and the
    // receivable list show it again; the receipt of the 200 left settles it
    // again.  Lowering the charges below what was received unsettles it too.
    void settledMarkFollowsTheCharges()
    {
        // Unlike the other tests this one creates the order through the service itself, because
        // the recalculation made by its save is what is being tested.
        ServiceOrderService orders(db(), QStringLiteral("C01"), QStringLiteral("PC1"));
        ServiceOrder o;
        const QList<std::pair<const char*, QVariant>> columns = {
            {"FixType", 1}, {"ServiceType", 1}, {"UserName", QStringLiteral("林晓")},
            {"MobilePhone", QStringLiteral("13800000000")}, {"SPModel", QStringLiteral("铜雕-80")}, {"SPnumber", 1},
            {"GoodCode", QStringLiteral("XQ-1")}, {"InitGuzhang", QStringLiteral("底座松动")}, {"DepartID", depart},
            {"DJMoneys", QStringLiteral("300")}};
        for (const auto& [column, value] : columns)
            o.setValue(QLatin1String(column), value);
        // A new order has no earlier state, so an empty one is passed as the state read before.
        // The save fills in o.fixNum, which the helpers below rely on.
        QVERIFY(orders.save(o, ServiceOrderVariant::AfterSales, ServiceOrder()).done());
        // The fragment is looked up by its label, since its position in the list may change. It
        // continues a where clause and expects the order table under the alias a.
        const QString unpaid = ServiceChargeFragments().at(ServiceChargeItems().indexOf(QStringLiteral("未收")));
        // The last field is the number of orders the filter 未收 finds: 1 while this order is open
        // and 0 once it is settled.
        const auto state = [&] {
            return order(o.fixNum, QStringLiteral("SKMoneys, QKMoney, SYDate is not null, coalesce(SYMan, '-')")) + u'|'
                   + QString::number(session->count(QStringLiteral("select count(*) from FixRepInfo a where 1 = 1 ")
                                                    + unpaid));
        };
        // A new form is built on each call, so its list comes from a fresh query.
        const auto receivable = [&] {
            TFrmFixFuwuShoukSelf form;
            form.setOpenedFromOtherForm(true);
            form.show();
            return listed(form);
        };
        // a receipt names the order by its own number
        const QString code = session->text("select FixCode from FixRepInfo where FixNum = ?", {o.fixNum});
        const auto receive = [&](const QString& total) {
            MoneyVoucherInput in = input(o.fixNum, total);
            in.sourceCode = code;
            return write(db(), in);
        };
        // Goes the way of an edit: the order is loaded, a copy is changed, and the save receives
        // both the new state and the one that was read.
        const auto charge = [&](const char* amount) {
            ServiceOrder read;
            QVERIFY(orders.load(o.fixNum, ServiceOrderVariant::AfterSales, read));
            ServiceOrder edited = read;
            edited.setValue(QStringLiteral("DJMoneys"), QString::fromLatin1(amount));
            QVERIFY(orders.save(edited, ServiceOrderVariant::AfterSales, read).done());
        };
        // The save itself has worked out the remainder of 300; an order from addCharged would
        // still have null there.
        QCOMPARE(state(), QStringLiteral("0.0000|300.0000|f|-|1"));

        QVERIFY(receive(QStringLiteral("300")).saved());
        QCOMPARE(state(), QStringLiteral("300.0000|0.0000|t|C01|0"));
        QCOMPARE(receivable(), QStringList());

        // 500 - 300 leaves 200, so the mark is removed, date and person alike.
        charge("500");
        QCOMPARE(state(), QStringLiteral("300.0000|200.0000|f|-|1"));
        QCOMPARE(receivable(), QStringList{o.fixCode});

        QVERIFY(receive(QStringLiteral("200")).saved());
        QCOMPARE(state(), QStringLiteral("500.0000|0.0000|t|C01|0"));
        QCOMPARE(receivable(), QStringList());

        // saved again unchanged, the order stays settled; below what was received it is not
        charge("500");
        QCOMPARE(state(), QStringLiteral("500.0000|0.0000|t|C01|0"));
        charge("450");
        // 450 - 500 = -50. The filter still finds the order, so 未收 goes by the missing settled
        // mark and not by a positive remainder.
        QCOMPARE(state(), QStringLiteral("500.0000|-50.0000|f|-|1"));
    }

    // Charges 0 never; paid up not; over-paid and owing are listed; today's
    // orders at first, every one after unticking the date box; the sums.
    void receivableList()
    {
        addCharged(QStringLiteral("L-none"), QStringLiteral("0"), QStringLiteral("0"));
        addCharged(QStringLiteral("L-paid"), QStringLiteral("500"), QStringLiteral("500"));
        addCharged(QStringLiteral("L-over"), QStringLiteral("500"), QStringLiteral("600"));
        addCharged(QStringLiteral("L-owes"), QStringLiteral("500"), QStringLiteral("100"), QStringLiteral("SPnumber = 2"));
        // Three days old, this order owes its full 500 but stays hidden as long as the list is
        // limited to today.
        addCharged(QStringLiteral("L-old"), QStringLiteral("500"), QStringLiteral("0"),
                   QStringLiteral("FixDate = localtimestamp - interval '3 day'"));
        TFrmFixFuwuShoukSelf form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(listed(form), QStringList({"L-over", "L-owes"}));
        // The sums cover the two listed orders: 500 + 500 charged, 600 + 100 received. The 300
        // left is 400 owed less 100 overpaid, so the overpayment lowers the total.
        QCOMPARE(form.StatusSums->text(),
                 QStringLiteral("数量:3  收费金额:1000.00  已收金额:700.00  未收金额:300.00"));
        QCOMPARE(form.Panel->height(), 146);
        auto* dated = qobject_cast<QCheckBox*>(form.Panel->control(QStringLiteral("CBZhidan")));
        QVERIFY(dated && dated->isChecked());
        dated->setChecked(false);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(listed(form), QStringList({"L-old", "L-over", "L-owes"}));
        // Entering the list is logged once, and the second query adds no further entry.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入服务收款'"), 1);
    }

    // With parameter 14 = 3: three days ahead, today and overdue are listed,
    // four days ahead, no date and paid up are not; the dashboard's count 22
    // counts the same orders.
    void dueList()
    {
        // Set before the form and the dashboard statement are built, since both have to work with
        // the same three days.
        session->dm().SysParams[14] = 3;
        // The orders are ten days old, which shows that the list goes by the next date and not by
        // the entry date.
        const auto due = [this](const char* code, const char* when, const char* received = "100") {
            addCharged(QString::fromLatin1(code), QStringLiteral("300"), QString::fromLatin1(received),
                       QStringLiteral("FixDate = localtimestamp - interval '10 day', NextSkDate = ") + QString::fromLatin1(when));
        };
        due("D-3", "current_date + 3");
        due("D-0", "localtimestamp");
        due("D-past", "current_date - 5");
        // Just beyond the limit, as a counterpart to D-3, which lies on it and is listed.
        due("D-4", "current_date + 4");
        due("D-none", "null");
        // Due today but 300 of 300 received, so there is nothing left to remind of.
        due("D-paid", "current_date", "300");
        TFrmFixFuwuShoukuan form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // This list starts without the limit to today's orders, unlike the receivable list.
        QVERIFY(!qobject_cast<QCheckBox*>(form.Panel->control(QStringLiteral("CBZhidan")))->isChecked());
        QCOMPARE(listed(form), QStringList({"D-0", "D-3", "D-past"}));
        // The arrays count from 0, so count 22 is entry 21. The right is granted before the
        // statement is built.
        session->dm().RemindRights[21] = true;
        DashboardCounts counts;
        QVERIFY(ReadDashboard(session->dm().db(), BuildDashboardStatement(), counts));
        QCOMPARE(counts[21].toInt(), 3);
    }

    // 进入收款 opens the receipt of the current row; paid up, the re-run
    // drops the order.
    void receiptFromTheList()
    {
        addCharged(QStringLiteral("P-1"), QStringLiteral("300"), QStringLiteral("100"));
        TFrmFixFuwuShoukSelf form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(listed(form), QStringList{"P-1"});
        QVERIFY(form.BtnVoucher->isEnabled());
        QString offered;
        // The click below does not return until the modal dialog has closed, so the dialog is
        // handled by a timer that fires inside its event loop. If another window is active then,
        // offered stays empty.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<TFrmShoukuanFix*>(QApplication::activeModalWidget());
            if (!d)
                return;
            offered = d->EdtSumMoneys->text();
            // The amount offered is paid back unchanged, so the order becomes settled whatever the
            // offer was.
            PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, offered);
            d->btnSave->click();
        });
        form.BtnVoucher->click();
        QCOMPARE(offered, QStringLiteral("200.00"));
        QCOMPARE(journalRows(), 1);
        // The list was queried again when the dialog had closed, and the order, now at 300 of 300,
        // is no longer in it.
        QCOMPARE(form.DBGrid1->recordCount(), 0);
    }

    // The two menu items open their lists; the order routine opens the
    // dialog, a free receipt (-1) settles nothing.
    void menuItemsAndRoutine()
    {
        // C01 is an ordinary operator here, so the rights behind the two menu paths are granted by
        // hand before the main window is built.
        session->dm().UserRights = {QStringLiteral(",150000,"), QStringLiteral(",151600,"), QStringLiteral(",920000,"),
                                    QStringLiteral(",920400,"), QStringLiteral(",920404,")};
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"安装售后/单据收款", "提醒管理/收付款/需服务收款"}) {
            QAction* item = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(item && item->isEnabled(), path);
            item->trigger();
        }
        QVERIFY(main->findChild<TFrmFixFuwuShoukSelf*>());
        QVERIFY(main->findChild<TFrmFixFuwuShoukuan*>());
        // The main window with its lists is destroyed first, so the second half deals with the
        // dialog alone.
        main.reset();

        QString caption;
        // As in receiptFromTheList, the modal dialog has to be filled in from inside its own event
        // loop, so the timer is set before the routine is called.
        QTimer::singleShot(0, this, [&] {
            auto* d = qobject_cast<TFrmShoukuanFix*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Without an order there is nothing owing and the banner is empty, hence nothing after
            // the bar in the expected caption.
            caption = d->caption() + u'|' + d->LblOutstanding->text();
            // The department, name and amount would otherwise come from the order, so a free
            // receipt needs them entered by hand.
            ComboSelectID(d->CmbDepart, depart);
            d->EdtUserName->setText(QStringLiteral("散客"));
            d->EdtSumMoneys->setText(QStringLiteral("50"));
            PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, QStringLiteral("50"));
            d->btnSave->click();
        });
        QVERIFY(Openers::open(QStringLiteral("ShowServiceReceipt"), {"-1", "20", "", "0"}));
        QCOMPARE(caption, QStringLiteral("服务收款|"));
        // The journal row keeps -1 as its order key, which marks it as belonging to no order.
        QCOMPARE(session->text("select concat_ws('|', FixNum, UserName, SumMoneys) from FinSyInfo"),
                 QStringLiteral("-1|散客|50.0000"));
    }
};

VELMORA_TEST_MAIN(TestServiceReceipts)
#include "tst_service_receipts.moc"
