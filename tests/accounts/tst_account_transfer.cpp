/*
 * Checks that a transfer between two accounts reaches FinSyInfo as two rows, one out and one in,
 * that share a number and stand or fall together. Some cases call AccountTransfers::save directly,
 * the others fill and save the TFrmChangeSyInfo dialog. The session and the company are built once
 * for the whole run, while the journal and the log are emptied before each case, so queries over
 * the whole table see just the pair at hand. The number series is not reset between cases, so
 * expected numbers are read from SetXuhaoNo instead of being written down.
 */
#include "accounts/AccountTransfer.h"
#include "accounts/UntChangeSyInfo.h"
#include "core/PrintCounters.h"
#include "platform/report/ReportOutput.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

// "账务转移": a pair of journal rows of kind 200 sharing one number, written
// whole or not at all.
class TestAccountTransfer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Renewed for each case, so last() can't return a message left by the case before.
    std::unique_ptr<MessageRecorder> messages;
    AccountsCompany company;

    QSqlDatabase db() { return session->dm().db(); }
    int journalRows() { return session->count("select count(*) from FinSyInfo"); }
    // Gives 0 when the table has no row for series 35, so a before and after comparison still
    // works.
    int series() { return session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 35"); }
    int account(const QString& code)
    {
        // A code other than XJ and GH gives the 建设银行 account.
        return code == QStringLiteral("XJ") ? company.cash : code == QStringLiteral("GH") ? company.bank : company.bank2;
    }
    // The amount stays text, so its sign and decimals reach save just as a user would type them.
    AccountTransferInput input(const QString& amount, const QString& out, const QString& in)
    {
        AccountTransferInput t;
        t.departId = company.depart;
        t.personText = QStringLiteral("出纳");
        t.person = QStringLiteral("C01");
        t.dateText = QStringLiteral("2026-12-12 09:15");
        t.amountText = amount;
        t.outAccount = account(out);
        t.inAccount = account(in);
        return t;
    }
    // One row as "SyInout|SyType|cash account|cash|bank account|bank|ComeNote".
    QString row(int inout)
    {
        // The query picks a row by direction alone, so it needs a journal holding a single pair.
        // concat_ws skips nulls, which would shift the later parts to the left; the '-' keeps an
        // unused cash or bank part in its place.
        return session->text(
            "select concat_ws('|', SyInout, SyType, coalesce((select KemuCode from CanshuInit where KemuID = CashID), '-'), "
            "coalesce(CashMoney::text, '-'), coalesce((select KemuCode from CanshuInit where KemuID = BankID), '-'), "
            "coalesce(BankMoney::text, '-'), ComeNote) from FinSyInfo where SyInout = ?",
            {inout});
    }
    // 500 from the cash to the bank account, by the cashier.
    void fill(TFrmChangeSyInfo* d)
    {
        ComboSelectID(d->CmbDepart, company.depart);
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        d->EdtSumMoneys->setText(QStringLiteral("500"));
        // PickAccount sets both the text and the id in the Tag property, as the picker would. Text
        // alone does not count as an account, which the "out typed" case relies on.
        PickAccount(d->EdtKemuOut, company.cash);
        PickAccount(d->EdtKemuIn, company.bank);
    }
    QPointer<TFrmChangeSyInfo> open()
    {
        // The dialog deletes itself once closed, and that deletion waits for the event loop. The
        // QPointer turns null at that moment, so callers wait with QTRY_VERIFY(!d) and must not
        // keep a plain pointer.
        QPointer<TFrmChangeSyInfo> d = new TFrmChangeSyInfo;
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        d->show();
        return d;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // The company's accounts and people stay; they are added once in initTestCase.
        QVERIFY(session->exec("delete from FinSyInfo"));
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The pair: the out row pays from its account, the in row receives on
    // its own, each in the cash or first bank part by the account's kind,
    // with the sign typed; one number of series 35, or the out row's key.
    void pair_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("outRow");
        QTest::addColumn<QString>("inRow");
        QTest::newRow("cash to bank") << "500" << "XJ" << "GH" << "" << true << "1|200|XJ|500.0000|-|-|账务转出"
                                      << "0|200|-|-|GH|500.0000|账务转入";
        // Both accounts are banks, so the cash part is empty on both rows, and 1200.5 reads back
        // with four places as 1200.5000.
        QTest::newRow("bank to bank") << "1200.5" << "GH" << "JS" << "" << true
                                      << "1|200|-|-|GH|1200.5000|账务转出" << "0|200|-|-|JS|1200.5000|账务转入";
        QTest::newRow("one account both sides") << "80" << "XJ" << "XJ" << "" << true
                                                << "1|200|XJ|80.0000|-|-|账务转出" << "0|200|XJ|80.0000|-|-|账务转入";
        // The sign does not swap the rows: -30 stays -30 on the out row and on the in row. A
        // summary given replaces both default notes, and its apostrophe must come through the SQL
        // unharmed.
        QTest::newRow("negative, with a summary") << "-30" << "GH" << "XJ" << "O'Neil 备用金" << true
                                                  << "1|200|-|-|GH|-30.0000|O'Neil 备用金"
                                                  << "0|200|XJ|-30.0000|-|-|O'Neil 备用金";
        // The accounts and amounts match the first case; what differs is the number, which falls
        // back to the out row's key.
        QTest::newRow("no code from the series") << "500" << "XJ" << "GH" << "" << false
                                                 << "1|200|XJ|500.0000|-|-|账务转出" << "0|200|-|-|GH|500.0000|账务转入";
    }
    void pair()
    {
        QFETCH(QString, amount);
        QFETCH(QString, out);
        QFETCH(QString, in);
        QFETCH(QString, summary);
        QFETCH(bool, numbered);
        QFETCH(QString, outRow);
        QFETCH(QString, inRow);
        // Moving the series to -35 hides it from save without losing its counter.
        if (!numbered)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = -35 where XuNo = 35"));
        AccountTransferInput t = input(amount, out, in);
        t.summary = summary;
        t.notes = QStringLiteral("季末'调拨");
        // The operator passed here is expected as InputMan and t.person as SyMan. They differ,
        // ADMIN and C01, so a mix-up of the two would show.
        const AccountTransferResult r = AccountTransfers::save(db(), t, QStringLiteral("ADMIN"));
        // Put back before the first check on the result: a failing check leaves the method at once
        // and would keep the series hidden from the cases that follow.
        if (!numbered)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = 35 where XuNo = -35"));
        QVERIFY2(r.saved, qPrintable(r.error.text()));
        QCOMPARE(row(1), outRow);
        QCOMPARE(row(0), inRow);
        // Proves that the key save returned belongs to the out row and not to its partner.
        QCOMPARE(session->count("select count(*) from FinSyInfo where SyRecnum = ? and SyInout = 1", {r.rows.out.recnum}),
                 1);
        // no source nor counterpart; the same department, people, date, amount and remark
        QCOMPARE(session->text("select string_agg(distinct concat_ws('|', coalesce(FixNum::text, CarCode, UserName, "
                               "'NULL'), DepartID = ?, SyMan, InputMan, SyDate, SumMoneys = cast(? as numeric), Notes), "
                               "';') from FinSyInfo",
                               {company.depart, amount}),
                 QStringLiteral("NULL|t|C01|ADMIN|2026-12-12 09:15:00|t|季末'调拨"));
        // After the save CurrNo already stands on the next number, so the one taken is CurrNo - 1.
        // With CurrNo at 8, the code is the prefix followed by 00000007.
        const QString code = numbered ? session->text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from "
                                                      "SetXuhaoNo where XuNo = 35")
                                      : QString::number(r.rows.out.recnum);
        // distinct folds equal numbers into one; had the rows got two numbers, the result would
        // hold both, joined by ';'.
        QCOMPARE(session->text("select string_agg(distinct DanJucode, ';') from FinSyInfo"), code);
        QCOMPARE(r.rows.in.code, code);
    }

    // The dialog's checks in order: a missing box says so and writes nothing;
    // a typed account name is no account.
    void checks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("department") << "department" << "请选择服务门店！";
        QTest::newRow("date") << "date" << "请输入转移日期！";
        QTest::newRow("person") << "person" << "请选择转移人员！";
        QTest::newRow("amount") << "amount" << "请输入转移金额！";
        // "5-0" is not empty, so it passes the check for a missing amount and has to fail as a
        // number, with a message of its own.
        QTest::newRow("amount no figure reads") << "amount wrong" << "转移金额输入错误！";
        QTest::newRow("out account") << "out" << "请选择转出科目！";
        QTest::newRow("out account typed") << "out typed" << "请选择转出科目！";
        QTest::newRow("in account") << "in" << "请选择转入科目！";
        QTest::newRow("nothing") << "" << "保存成功！";
    }
    void checks()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QPointer<TFrmChangeSyInfo> d = open();
        fill(d);
        if (missing == QStringLiteral("department"))
            d->CmbDepart->setCurrentIndex(-1);
        // 30 February does not exist, so the box holds text but no date, and the message is the
        // one for a missing date.
        if (missing == QStringLiteral("date"))
            d->EdtSyDate->setText(QStringLiteral("2026-02-30 10:00"));
        if (missing == QStringLiteral("person"))
            d->CmbInputMan->setCurrentText(QString());
        if (missing == QStringLiteral("amount"))
            d->EdtSumMoneys->clear();
        if (missing == QStringLiteral("amount wrong"))
            d->EdtSumMoneys->setText(QStringLiteral("5-0"));
        if (missing == QStringLiteral("out"))
            d->EdtKemuOut->clear();
        // The key goes into a box that already holds a picked account, so editing the text must
        // undo the pick.
        if (missing == QStringLiteral("out typed"))
            QTest::keyClicks(d->EdtKemuOut, QStringLiteral("X"));
        if (missing == QStringLiteral("in"))
            d->EdtKemuIn->clear();
        d->btnSave->click();
        QCOMPARE(messages->last().text, message);
        QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        // A refused save leaves the dialog open, so the case closes it by hand; a successful one
        // closes it by itself. Both ways end in the wait for its deletion.
        if (!missing.isEmpty()) {
            QCOMPARE(journalRows(), 0);
            QVERIFY(d && d->isVisible());
            d->close();
        } else {
            QCOMPARE(journalRows(), 2);
        }
        QTRY_VERIFY(!d);
    }

    // A failure on the in row leaves neither row and no number taken; the
    // dialog keeps its input and saves the pair on the next 保存.
    void failureLeavesNothing()
    {
        // Read before the dialog opens, to show later that the failed save gave its number back.
        const int before = series();
        // The trigger raises for SyInout = 0 alone, so an out row can be inserted and has to be
        // rolled back with the rest.
        QVERIFY(session->exec("create or replace function fail_in_row() returns trigger language plpgsql as $$ "
                              "begin if new.SyInout = 0 then raise exception 'forced'; end if; return new; end $$"));
        QVERIFY(session->exec("create trigger fail_in_row before insert on FinSyInfo for each row "
                              "execute function fail_in_row()"));
        QPointer<TFrmChangeSyInfo> d = open();
        fill(d);
        d->btnSave->click();
        // Dropped before the checks, so that a failing one can't leave it behind for other cases,
        // and so that the second save can succeed.
        QVERIFY(session->exec("drop trigger fail_in_row on FinSyInfo"));
        QCOMPARE(messages->last().text, QStringLiteral("保存出错, 请检查原因！"));
        QCOMPARE(journalRows(), 0);
        QCOMPARE(series(), before);
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->EdtSumMoneys->text(), QStringLiteral("500"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 2);
        // Two attempts at saving still leave one entry row and one exit row, since the dialog was
        // opened and closed once. i_id gives the order in which they were written.
        QCOMPARE(session->text("select string_agg(c_remarks, ';' order by i_id) from z_sys_log where c_menu = '账务转移'"),
                 QStringLiteral("进入账务转移;退出账务转移"));
    }

    // 保存打印 counts the print on both rows of the pair and renders the
    // transfer voucher; printed again, both count 2.
    void printCountsThePair()
    {
        AccountTransferInput t = input(QStringLiteral("500"), QStringLiteral("XJ"), QStringLiteral("GH"));
        t.print = true;
        const AccountTransferResult r = AccountTransfers::save(db(), t, QStringLiteral("ADMIN"));
        QVERIFY2(r.saved, qPrintable(r.error.text()));
        QVERIFY(r.pages && r.pages->pageCount() == 1);
        // its PDF file is named after the template and the transfer's number
        const QString number = session->text("select DanJucode from FinSyInfo limit 1");
        // Either row will do for the number, as the pair shares it. An empty one would make the
        // file name check below meaningless.
        QVERIFY(!number.isEmpty());
        QCOMPARE(ReportOutput::pdfFileName(*r.pages), QStringLiteral("账务转移单-%1.pdf").arg(number));
        QCOMPARE(session->text("select string_agg(concat_ws('|', PrintNum, PrintMan, PrintDate is not null), ';' "
                               "order by SyInout) from FinSyInfo"),
                 QStringLiteral("1|ADMIN|t;1|ADMIN|t"));
        // The call names just the out row's key, yet the in row must count as well.
        QVERIFY(AddPrintCount(db(), QString::number(r.rows.out.recnum), pcAccountTransfer, QStringLiteral("C01")));
        QCOMPARE(session->text("select string_agg(PrintNum::text, ';') from FinSyInfo"), QStringLiteral("2;2"));
    }
};

VELMORA_TEST_MAIN(TestAccountTransfer)
#include "tst_account_transfer.moc"
