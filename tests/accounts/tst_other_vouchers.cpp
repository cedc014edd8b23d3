/*
 * Drives the receipt and payment voucher dialogs through their own widgets and then reads the
 * journal table FinSyInfo to see what was stored. Most cases run the same steps for both
 * directions, with a bool choosing the twin, and differ in texts, number series and a few rules.
 * Free vouchers come from open() and write their own row on saving, while vouchers for a document
 * come from blocking calls answered by a handler queued beforehand with whenShown(). One database
 * session and one set of company records serve the whole run; the journal, the documents, the log
 * and the recorded messages start empty for each data row.
 */
#include "accounts/OtherVouchers.h"
#include "accounts/Registrations.h"
#include "accounts/UntChangeSyInfo.h"
#include "accounts/UntOtherVoucher.h"
#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/Transaction.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// "其他收款" and "付款": one journal row per voucher, free from the menu or
// gathered for the money step of an accounts document.
class TestOtherVouchers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // Filled once by initTestCase() with the ids of the department and the cash and bank accounts.
    // The rows behind them are not removed between tests, so a test that changes shared records
    // has to put them back itself.
    AccountsCompany company;

    QSqlDatabase db() { return session->dm().db(); }
    int journalRows() { return session->count("select count(*) from FinSyInfo"); }
    const OtherVoucherTwin& twin(bool payment) { return OtherVouchers::twinOf(payment); }

    // Builds a dialog ready to be saved except for its amounts: cashier C01 and the department are
    // already chosen, so a test alters just what it is about. The returned pointer turns null once
    // the dialog is deleted, which is how the tests recognise a finished save.
    QPointer<TFrmOtherVoucher> open(bool payment, int recordId = -1, int kind = 100, const QString& note = {})
    {
        QPointer<TFrmOtherVoucher> d = new TFrmOtherVoucher(twin(payment), recordId, kind);
        d->setAttribute(Qt::WA_DeleteOnClose);
        // The note goes in before prepare(), because comeNote() expects a receipt's 摘要 to hold it
        // as soon as this helper returns.
        d->setCallerNote(note);
        d->prepare();
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        ComboSelectID(d->CmbDepart, company.depart);
        d->show();
        return d;
    }
    // An accounts document of kind 0 to 3 (partner 2, person P6).
    int addDocument(int type, const QString& code)
    {
        // The returning clause makes the insert yield one number, so count() hands back the new
        // document's key. The amount is 250, which the fixed amounts in the money step tests match
        // in size.
        return session->count("insert into qtsk (Skcode, InOutType, InOutDate, SKMoneys, ClientID, DepartID, SellMan) "
                              "values (?, ?, localtimestamp, 250, 2, ?, 'P6') returning SkRecnum",
                              {code, type, company.depart});
    }
    // A dialog the routine shows, handled once it is up.
    template <typename F>
    static void whenShown(F handle)
    {
        // The timer fires at the next turn of an event loop, which is the one the dialog runs
        // while its caller is blocked. So whenShown() must come before the blocking call, and
        // locals captured by reference must live until that call returns. A failing QVERIFY inside
        // the handler leaves the handler only; the test goes on after the dialog returns.
        QTimer::singleShot(0, [handle] {
            // Forms that are hidden or already closing are skipped, so a dialog left from an
            // earlier step and awaiting deletion is not taken for the new one. If no form
            // qualifies, the handler is not called at all.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<ModuleForm*>(w); d && d->isVisible() && !d->isClosing()) {
                    handle(d);
                    return;
                }
        });
    }

private slots:
    void initTestCase()
    {
        // The session has to exist before the company is added through it. A failure here makes Qt
        // Test skip the test functions, so none of them runs against a missing database.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    void init()
    {
        // Qt Test calls init() before each data row, not just once per function. A fresh recorder
        // and empty tables let the tests count rows absolutely and compare the full list of
        // messages.
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from FinSyInfo"));
        QVERIFY(session->exec("delete from qtsk"));
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A free entry of 100 as cash 60 and bank 40: one numbered row of kind
    // 100 with both parts and nothing of the member columns; a series that
    // yields no code numbers the row with its key.
    void freeEntry_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("series");
        QTest::newRow("receipt") << false << true;
        QTest::newRow("payment") << true << true;
        QTest::newRow("receipt, no code from the series") << false << false;
        QTest::newRow("payment, no code from the series") << true << false;
    }
    void freeEntry()
    {
        QFETCH(bool, payment);
        QFETCH(bool, series);
        // The twins draw from separate number series: 26 for receipts, 27 for payments.
        const int xuNo = payment ? 27 : 26;
        // Negating the key hides the series from the save: with 26 stored as -26, a lookup of 26
        // finds no row. The same statement run with -26 turns it back later.
        if (!series)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = -XuNo where XuNo = ?", {xuNo}));
        QPointer<TFrmOtherVoucher> d = open(payment);
        QCOMPARE(d->caption(), payment ? QStringLiteral("其他付款") : QStringLiteral("其他收款"));
        QVERIFY(!d->EdtUserName->isReadOnly() && !d->EdtCarCode->isReadOnly());
        // The member fields are asked with isVisibleTo(), which looks at whether they are hidden
        // relative to the dialog and does not depend on the dialog itself being on screen.
        QVERIFY(!d->EdtHYMoney->isVisibleTo(d) && !d->EdtDJQMoney->isVisibleTo(d) && !d->EdtCustomCode->isVisibleTo(d));
        // The apostrophes here, in 摘要 and in the notes must reach the table unchanged, which would
        // fail if the values were pasted into the SQL text unescaped.
        d->EdtUserName->setText(QStringLiteral("O'Brien 林晓"));
        d->EdtCarCode->setText(QStringLiteral("WB-1"));
        d->EdtSummary->setText(QStringLiteral("石料'定金"));
        d->EdtSumMoneys->setText(QStringLiteral("100"));
        PickAccount(d->EdtCash, company.cash);
        d->EdtCashMoney->setText(QStringLiteral("60"));
        PickAccount(d->EdtBank, company.bank);
        d->EdtBankMoney->setText(QStringLiteral("40"));
        d->MemoNotes->setPlainText(QStringLiteral("说明'备注"));
        d->btnSave->click();
        // The series is restored before the result is compared, because a failing comparison
        // leaves the function at once and later rows would then find the series missing.
        if (!series)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = -XuNo where XuNo = ?", {-xuNo}));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功！"));
        QCOMPARE(messages->last().icon, MsgIcon::Question);
        QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        // Qt deletes a WA_DeleteOnClose widget through the event loop, so the pointer is not null
        // straight after the click and has to be waited for.
        QTRY_VERIFY(!d);
        // The row is folded into one string so that a mismatch shows all columns together.
        // concat_ws drops NULL arguments, so an unexpected NULL shortens the string and fails the
        // comparison. The coalesce over the member columns and the second bank account is null
        // only if all four are. FixNum -1 is the record id open() passes for a free entry.
        QCOMPARE(session->text("select concat_ws('|', SyInout, SyType, FixNum, CarCode, UserName, SyMan, InputMan, "
                               "CashID = ?, CashMoney, BankID = ?, BankMoney, coalesce(HYMoney, DJQMoney, ClientID, BankID2) "
                               "is null, DepartID = ?, ComeNote, Notes) from FinSyInfo",
                               {company.cash, company.bank, company.depart}),
                 QStringLiteral("%1|100|-1|WB-1|O'Brien 林晓|C01|ADMIN|t|60.0000|t|40.0000|t|t|%2|说明'备注")
                     .arg(payment ? 1 : 0)
                     .arg(payment ? QStringLiteral("付款(石料'定金)") : QStringLiteral("石料'定金")));
        // CurrNo already points at the next number after the save, hence the minus one: with
        // CurrNo at 6 the voucher carries the prefix Qianzui followed by 00000005. Without a
        // series the code is the row's own key as text.
        const QString expected =
            series ? session->text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = ?",
                                   {xuNo})
                   : session->text("select SyRecnum::text from FinSyInfo");
        QCOMPARE(session->text("select DanJucode from FinSyInfo"), expected);
        const QString module = payment ? QStringLiteral("其他付款") : QStringLiteral("其他收款");
        // Opening and closing the dialog each leave one log entry under the twin's module name,
        // which makes two.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = ? and c_remarks in (?, ?)",
                                {module, QStringLiteral("进入") + module, QStringLiteral("退出") + module}),
                 2);
    }

    // Two persons called 王明, the incremental search off and on, wired as
    // the main window wires it: the shared name an input method commits into
    // 收银人员 is refused with words and nothing is saved; the second 王明
    // picked is saved.
    void namesakeCashier_data() { AddNamesakeRows(); }
    void namesakeCashier()
    {
        QFETCH(int, search);
        QFETCH(bool, picked);
        // Run before the insert to clear leftovers of a broken run, and again after the save so
        // that the two namesakes do not appear in the other tests' cashier lists.
        const QString people = QStringLiteral("delete from DepartPeson where C_code in ('W01', 'W02')");
        QVERIFY(session->exec(people));
        // listed after the cashier the voucher shows, where the search looks
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('W01', '王明', 4, ?), ('W02', '王明', 4, ?)",
                              {company.depart, company.depart}));
        // Switches the incremental search for this row; it is set back to 0 before the comparisons
        // so that a failure cannot carry it into later tests.
        session->dm().SysParams[15] = search;
        {
            // The main window must exist before the dialog is opened, and the inner block ends its
            // life before the results are compared.
            TFrmMain main;  // wires the search into every skinned combo box
            QPointer<TFrmOtherVoucher> d = open(false);
            // Keyboard focus is given only within the active window, so setFocus() on the box
            // below depends on this.
            QApplication::setActiveWindow(d);
            d->EdtSummary->setText(QStringLiteral("定金"));
            d->EdtSumMoneys->setText(QStringLiteral("100"));
            PickAccount(d->EdtCash, company.cash);
            d->EdtCashMoney->setText(QStringLiteral("100"));
            ScopedComboBox* box = d->CmbInputMan;
            box->setFocus();
            // With the whole text selected, the committed name replaces the cashier already shown
            // instead of being inserted into it.
            box->lineEdit()->selectAll();
            // The pick goes by the person's code, since the two entries share the same visible
            // name and a search by text could land on W01.
            if (picked)
                QVERIFY(FormDriver::pick(box, box->findData(QStringLiteral("W02"), ComboObjectRole)));
            else
                FormDriver::commitTyped(box, QStringLiteral("王明"));
            // click() on a button does not move the focus, so the box would not learn that the
            // user has left it. The event is sent by hand to let it settle its text before the
            // save.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
            d->btnSave->click();
            // A refused save leaves the dialog open, so it is closed here while the main window
            // still exists.
            if (d)
                d->close();
        }
        session->dm().SysParams[15] = 0;
        // All rows are joined, so a voucher saved twice would read W02,W02. No row at all gives an
        // empty text instead of NULL.
        const QString saved = session->text("select coalesce(string_agg(SyMan, ','), '') from FinSyInfo");
        QVERIFY(session->exec(people));
        if (picked) {
            QCOMPARE(messages->texts(), QStringList{"保存成功！"});
            QCOMPARE(saved, QStringLiteral("W02"));
        } else {
            // Two messages in this order: the shared name is turned down first, and the save then
            // finds no cashier chosen, so the refused name has not silently become W01 or W02.
            QCOMPARE(messages->texts(), (QStringList{"有多名人员叫此名字，请输入人员编号或从列表中选择!",
                                                     "请选择收银人员！"}));
            QCOMPARE(saved, QString());
        }
    }

    // The family's checks with the twins' texts, in order; the parts agree
    // with the total to the fourth decimal; a failure keeps the input.
    void checks_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("department");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("parts");  // cash account, cash, bank account, bank, bank 2 account, bank 2
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("otherAmount");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("保存成功！");
        // The parts add up to 99.99 against a total of 100, and one hundredth is enough to be
        // refused.
        QTest::newRow("receipt 60 + 39.99") << false << true << "100" << QStringList{"y", "60", "y", "39.99", "", ""}
                                            << "" << "" << "收银明细金额和收银金额不等，请检查后才保存！";
        QTest::newRow("payment 60 + 39.99") << true << true << "100" << QStringList{"y", "60", "y", "39.99", "", ""}
                                            << "" << "" << "付款明细金额和付款金额不等，请检查后才保存！";
        // The parts add up to 100.0001, one ten-thousandth above the total, and the voucher is
        // still saved. The stored SumMoneys is the typed 100, not the sum of the parts.
        QTest::newRow("60 + 40.0001") << false << true << "100" << QStringList{"y", "60", "y", "40.0001", "", ""} << ""
                                      << "" << saved;
        QTest::newRow("cash amount without account") << true << true << "100" << QStringList{"", "100", "", "", "", ""}
                                                     << "" << "" << "请选择现金科目！";
        // The bank part alone covers the 100, so the amounts agree and the empty cash amount is
        // the only thing left to object to. The bank 2 row below is built the same way.
        QTest::newRow("cash account without amount") << false << true << "100" << QStringList{"y", "", "y", "100", "", ""}
                                                     << "" << "" << "请输入现金金额！";
        QTest::newRow("bank 2 account without amount") << true << true << "100" << QStringList{"y", "100", "", "", "y", ""}
                                                       << "" << "" << "请输入银行金额2！";
        // 60 in cash and 40 as the other amount make up the total, which leaves the missing name
        // as the sole reason for the refusal.
        QTest::newRow("other amount without a name") << false << true << "100" << QStringList{"y", "60", "", "", "", ""}
                                                     << "" << "40" << "请输入其他项目名称！";
        // The rule is one-sided: an amount needs a name, but a name may stand without an amount,
        // which is then stored as NULL.
        QTest::newRow("other name without amount") << true << true << "100" << QStringList{"y", "100", "", "", "", ""}
                                                   << "支票" << "" << saved;
        // Negative vouchers are valid as long as the parts agree: -150 and -100 make -250.
        QTest::newRow("negative total and parts") << true << true << "-250" << QStringList{"y", "-150", "y", "-100", "", ""}
                                                  << "" << "" << saved;
        QTest::newRow("receipt without department") << false << false << "100" << QStringList{"y", "100", "", "", "", ""}
                                                    << "" << "" << "请选择部门！";
        QTest::newRow("payment without department") << true << false << "100" << QStringList{"y", "100", "", "", "", ""}
                                                    << "" << "" << "请选择门店部门！";
    }
    void checks()
    {
        QFETCH(bool, payment);
        QFETCH(bool, department);
        QFETCH(QString, total);
        QFETCH(QStringList, parts);
        QFETCH(QString, otherName);
        QFETCH(QString, otherAmount);
        QFETCH(QString, message);
        QPointer<TFrmOtherVoucher> d = open(payment);
        // open() has already chosen a department, so it has to be taken away again.
        if (!department)
            d->CmbDepart->setCurrentIndex(-1);
        d->EdtSumMoneys->setText(total);
        const QList<QLineEdit*> accounts{d->EdtCash, d->EdtBank, d->EdtBank2};
        const QList<QLineEdit*> amounts{d->EdtCashMoney, d->EdtBankMoney, d->EdtBankMoney2};
        const int ids[] = {company.cash, company.bank, company.bank2};
        // The parts list holds pairs, the account flag at 2 * i and its amount at 2 * i + 1, so
        // bank (i = 1) reads entries 2 and 3. Any text in the flag picks the matching company
        // account; the amount is set even when empty.
        for (int i = 0; i < 3; ++i) {
            if (!parts[2 * i].isEmpty())
                PickAccount(accounts[i], ids[i]);
            amounts[i]->setText(parts[2 * i + 1]);
        }
        d->EdtOnthName->setText(otherName);
        d->EdtOnthMoney->setText(otherAmount);
        d->btnSave->click();
        QCOMPARE(messages->last().text, message);
        if (message != QStringLiteral("保存成功！")) {
            QCOMPARE(journalRows(), 0);
            // Closing must be left to the user after a refusal, so the dialog is expected on
            // screen with its values as typed. The test then closes it itself, since the wait
            // below applies to both outcomes.
            QVERIFY(d && d->isVisible());
            QCOMPARE(d->EdtSumMoneys->text(), total);
            QCOMPARE(d->EdtCashMoney->text(), parts[1]);
            QCOMPARE(d->EdtOnthMoney->text(), otherAmount);
            d->close();
        }
        QTRY_VERIFY(!d);
        // The two blanks are stored differently: an empty other name as an empty string, which
        // would show as '-' if it were NULL, and an empty other amount as NULL. A total of 100
        // with neither therefore reads 100.0000||NULL.
        if (message == QStringLiteral("保存成功！"))
            QCOMPARE(session->text("select concat_ws('|', SumMoneys, coalesce(OnthName, '-'), "
                                   "coalesce(OnthMoney::text, 'NULL')) from FinSyInfo"),
                     QStringLiteral("%1.0000|%2|%3")
                         .arg(total, otherName.isEmpty() ? QStringLiteral("") : otherName,
                              otherAmount.isEmpty() ? QStringLiteral("NULL") : otherAmount + ".0000"));
    }

    // ComeNote: the receipt's 摘要 starts with the note and is stored as
    // shown; the payment stores the note with 摘要 in parentheses.
    void comeNote_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("summary");  // "=": as the dialog starts it
        QTest::addColumn<QString>("expected");
        QTest::newRow("payment, note and 摘要") << true << "其他费用付款" << "加急" << "其他费用付款(加急)";
        QTest::newRow("payment, note alone") << true << "其他费用付款" << "" << "其他费用付款";
        // With neither note nor 摘要 the payment falls back to the bare word 付款, which also stands
        // in front of the parentheses when only 摘要 is given.
        QTest::newRow("payment, neither") << true << "" << "" << "付款";
        QTest::newRow("payment, 摘要 alone") << true << "" << "O'Neil 加急" << "付款(O'Neil 加急)";
        QTest::newRow("receipt, empty 摘要") << false << "" << "" << "其他收款";
        QTest::newRow("receipt, the note kept") << false << "其他收入收款" << "=" << "其他收入收款";
        QTest::newRow("receipt, the note replaced") << false << "其他收入收款" << "现场收'款" << "现场收'款";
        // Clearing 摘要 does not bring the caller's note back; the receipt gets its default text, as
        // if no note had been passed.
        QTest::newRow("receipt, the note cleared") << false << "其他收入收款" << "" << "其他收款";
    }
    void comeNote()
    {
        QFETCH(bool, payment);
        QFETCH(QString, note);
        QFETCH(QString, summary);
        QFETCH(QString, expected);
        QPointer<TFrmOtherVoucher> d = open(payment, -1, 100, note);
        // The payment keeps the note out of the input field and joins it with 摘要 on saving, so its
        // field starts empty even when a note was given.
        QCOMPARE(d->EdtSummary->text(), payment ? QString() : note);
        if (summary != QStringLiteral("="))
            d->EdtSummary->setText(summary);
        d->EdtSumMoneys->setText(QStringLiteral("10"));
        PickAccount(d->EdtCash, company.cash);
        d->EdtCashMoney->setText(QStringLiteral("10"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(session->text("select ComeNote from FinSyInfo"), expected);
    }

    // The source of a document's voucher: code and department, the partner's
    // name for kind 2 and the person's for the twin's person kinds.
    void source_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");  // code|name|department named
        QTest::newRow("receipt, other income") << false << 2 << "SR-1|石材加工厂|1";
        QTest::newRow("receipt, application") << false << 3 << "SR-1|张师傅|1";
        // Kind 4 is a person kind for the payment twin only. For a receipt nothing is looked up,
        // so code, name and department all stay empty although the document exists.
        QTest::newRow("receipt, reimbursement") << false << 4 << "||0";
        QTest::newRow("payment, other expense") << true << 2 << "SR-1|石材加工厂|1";
        QTest::newRow("payment, application") << true << 3 << "SR-1|张师傅|1";
        QTest::newRow("payment, reimbursement") << true << 4 << "SR-1|张师傅|1";
    }
    void source()
    {
        QFETCH(bool, payment);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        // The document's own type is the same in each row; what varies is the kind handed to
        // readSource(), which decides whether partner 2 or person P6 gives the name.
        const int key = addDocument(1, QStringLiteral("SR-1"));
        OtherVouchers::Source s;
        QVERIFY(OtherVouchers::readSource(db(), twin(payment), kind, key, s));
        QCOMPARE(QStringLiteral("%1|%2|%3").arg(s.code, s.userName).arg(s.departId == company.depart), expected);
        // A key without a document is not an error: the call succeeds with an empty source. The
        // same object is passed again on purpose, so values left from the first read would be
        // noticed.
        QVERIFY(OtherVouchers::readSource(db(), twin(payment), kind, key + 1000, s));
        QVERIFY(s.code.isEmpty() && s.userName.isEmpty() && s.departId == 0);
    }

    // The money step of a document: the dialog shows the fixed reversal
    // amount read-only with 关闭 usable, hands back the entry and writes
    // nothing; the step's write stores it against the document.  Closed:
    // false.
    void paymentForDocument()
    {
        const int key = addDocument(1, QStringLiteral("FY-1-HC"));
        QString shown;
        // The handler runs while ShowPaymentForDocument() is blocked below. The texts it collects
        // are compared only after the return, and shown would still be empty if the dialog had not
        // come up.
        whenShown([&](ModuleForm* form) {
            auto* d = qobject_cast<TFrmOtherVoucher*>(form);
            QVERIFY(d);
            shown = QStringList{d->caption(), d->EdtSumMoneys->text(), d->EdtCarCode->text(), d->EdtUserName->text()}
                        .join(QLatin1Char('|'));
            QVERIFY(d->EdtSumMoneys->isReadOnly() && d->EdtUserName->isReadOnly() && d->EdtCarCode->isReadOnly());
            QVERIFY(d->btnClose->isVisible() && d->btnClose->isEnabled());
            // This dialog is created by the routine and not by open(), so the cashier has to be
            // chosen here.
            ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
            PickAccount(d->EdtCash, company.cash);
            d->EdtCashMoney->setText(QStringLiteral("-250"));
            d->btnSave->click();
        });
        // Both objects are filled by the call: amount gets the saved total, and entry the complete
        // input for a later write.
        Decimal4 amount;
        MoneyVoucherInput entry;
        QVERIFY(ShowPaymentForDocument(key, 2, amount, *Decimal4::parse(QStringLiteral("-250")), false,
                                       QStringLiteral("其他费用红冲付款"), &entry));
        QCOMPARE(shown, QStringLiteral("付款|-250.00|FY-1-HC|石材加工厂"));
        QCOMPARE(amount.toString(2), QStringLiteral("-250.00"));
        // No success message may appear at this point, because nothing has been stored yet; the
        // journal is still empty as well.
        QVERIFY(messages->texts().isEmpty());
        QCOMPARE(journalRows(), 0);
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '付款' and c_remarks = "
                                "'进入付款 单号：FY-1-HC'"),
                 1);

        MoneyVoucherResult result;
        // The caller supplies the transaction, so a document and its voucher can be written
        // together. The callback passes the write's error out and reports by its return value
        // whether the row was saved.
        QVERIFY(RunInTransaction(db(), [&](QSqlError& failure) {
            result = OtherVouchers::write(db(), entry);
            failure = result.error;
            return result.saved();
        }));
        QCOMPARE(session->text("select concat_ws('|', SyInout, SyType, FixNum = ?, CarCode, UserName, SumMoneys, "
                               "CashMoney, ComeNote) from FinSyInfo",
                               {key}),
                 QStringLiteral("1|2|t|FY-1-HC|石材加工厂|-250.0000|-250.0000|其他费用红冲付款"));

        whenShown([](ModuleForm* form) { qobject_cast<TFrmOtherVoucher*>(form)->btnClose->click(); });
        // Reset so that a zero after the cancelled call proves that 关闭 left the amount alone. The
        // one journal row counted at the end is the one written above.
        amount = Decimal4();
        QVERIFY(!ShowPaymentForDocument(key, 2, amount, *Decimal4::parse(QStringLiteral("-250")), false,
                                        QStringLiteral("其他费用红冲付款")));
        QVERIFY(amount.isZero());
        QCOMPARE(journalRows(), 1);
    }

    // Opened on its own with a fixed amount the dialog is left only by
    // saving; with the lock flag, a document's voucher too.
    void fixedAmountLocks_data()
    {
        QTest::addColumn<bool>("forDocument");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("closable");
        QTest::newRow("on its own") << false << false << false;
        QTest::newRow("for a document") << true << false << true;
        QTest::newRow("for a document, locked") << true << true << false;
    }
    void fixedAmountLocks()
    {
        QFETCH(bool, forDocument);
        QFETCH(bool, lock);
        QFETCH(bool, closable);
        // A type 0 document, the receipt side, whose 250 equals the fixed amount and the bank part
        // entered in the handler, so the save passes the sum check.
        const int key = addDocument(0, QStringLiteral("SR-2"));
        bool closeShown = true;
        whenShown([&](ModuleForm* form) {
            auto* d = qobject_cast<TFrmOtherVoucher*>(form);
            // Read while the dialog is up and compared after the blocking call has returned, when
            // the dialog can no longer be asked.
            closeShown = d->btnClose->isVisible();
            QVERIFY(d->EdtSumMoneys->isReadOnly());
            QCOMPARE(d->EdtSummary->text(), QStringLiteral("其他收入收款"));
            ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
            PickAccount(d->EdtBank, company.bank);
            d->EdtBankMoney->setText(QStringLiteral("250"));
            d->btnSave->click();
        });
        const Decimal4 fixed = *Decimal4::parse(QStringLiteral("250"));
        // For a document the voucher is only handed back and the journal stays empty. Opened on
        // its own, the same dialog writes the row itself, with the document's key in FixNum and
        // its code in CarCode.
        if (forDocument) {
            Decimal4 amount;
            QVERIFY(ShowOtherReceiptForDocument(key, 2, amount, fixed, lock, QStringLiteral("其他收入收款")));
            QCOMPARE(journalRows(), 0);
        } else {
            ShowOtherReceipt(key, 2, QStringLiteral("其他收入收款"), fixed);
            QCOMPARE(session->text("select concat_ws('|', FixNum = ?, CarCode, ComeNote) from FinSyInfo", {key}),
                     QStringLiteral("t|SR-2|其他收入收款"));
        }
        QCOMPARE(closeShown, closable);
    }

    // A numbering failure on a free entry leaves no row and the dialog with
    // its input; 保存 again writes exactly one.
    void numberingFailureLeavesNothing()
    {
        // The trigger makes the database reject the update that takes a number from the series, so
        // the save fails at a real SQL error in the middle of its work.
        QVERIFY(session->exec("create or replace function fail_numbering() returns trigger language plpgsql as $$ "
                              "begin raise exception 'forced'; end $$"));
        QVERIFY(session->exec("create trigger fail_numbering before update on SetXuhaoNo for each row "
                              "execute function fail_numbering()"));
        QPointer<TFrmOtherVoucher> d = open(true);
        d->EdtSumMoneys->setText(QStringLiteral("80"));
        PickAccount(d->EdtCash, company.cash);
        d->EdtCashMoney->setText(QStringLiteral("80"));
        d->btnSave->click();
        // Dropped before the first comparison, so a failing check cannot leave numbering blocked
        // for later tests. The second save also needs it gone.
        QVERIFY(session->exec("drop trigger fail_numbering on SetXuhaoNo"));
        QCOMPARE(messages->last().text, QStringLiteral("保存出错, 请检查原因！"));
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("80"));
        QCOMPARE(journalRows(), 0);
        // Saved again from the same dialog without retyping anything: the failed attempt must
        // leave both the input and the connection usable.
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QCOMPARE(journalRows(), 1);
    }

    // 保存打印: the row counted once as printed and its voucher printed after
    // the commit, on the twin's template.
    void saveAndPrint_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::newRow("receipt") << false;
        QTest::newRow("payment") << true;
    }
    void saveAndPrint()
    {
        QFETCH(bool, payment);
        QTemporaryDir folder;
        // Printing is steered into a temporary folder, with the printer check answering false, so
        // the voucher ends up as a PDF whose text can be read.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        QPointer<TFrmOtherVoucher> d = open(payment);
        d->EdtSumMoneys->setText(QStringLiteral("66.5"));
        PickAccount(d->EdtCash, company.cash);
        d->EdtCashMoney->setText(QStringLiteral("66.5"));
        d->BtnPrint->click();
        // Both hooks are global and the folder lambda refers to a local variable, so they are
        // cleared before any comparison can leave the function.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        QTRY_VERIFY(!d);
        // The || operator gives NULL if either side is NULL, so this text also proves that both
        // the count and the printing user were set.
        QCOMPARE(session->text("select PrintNum || '|' || PrintMan from FinSyInfo"), QStringLiteral("1|ADMIN"));
        const QString printed = PdfTools::text(PdfTools::only(folder.path()));
        QVERIFY2(printed.contains(payment ? QStringLiteral("付款单") : QStringLiteral("收款单"))
                     && printed.contains(QStringLiteral("66.50")),
                 qPrintable(printed));
    }

    // The family's date box in each dialog of the accounts: a double click
    // fills in the time, entering an empty one shows the empty mask,
    // leaving it untouched clears it; Enter moves on.
    void dateBox_data()
    {
        QTest::addColumn<int>("dialog");  // 0 receipt, 1 payment, 2 transfer
        QTest::newRow("receipt") << 0;
        QTest::newRow("payment") << 1;
        QTest::newRow("transfer") << 2;
    }
    void dateBox()
    {
        QFETCH(int, dialog);
        QPointer<ModuleForm> form;
        QLineEdit* date = nullptr;
        if (dialog < 2) {
            // The local pointer ends with this branch; form keeps following the dialog, and date
            // stays valid until the dialog is deleted.
            QPointer<TFrmOtherVoucher> d = open(dialog == 1);
            form = d.data();
            date = d->EdtSyDate;
        } else {
            // open() builds voucher dialogs only, so its steps for the transfer dialog are
            // repeated here.
            auto* d = new TFrmChangeSyInfo;
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->prepare();
            d->show();
            form = d;
            date = d->EdtSyDate;
        }
        QVERIFY(QDateTime::fromString(date->text(), QStringLiteral("yyyy-MM-dd HH:mm")).isValid());
        date->clear();
        // Focus events are sent directly, which tests the box's reaction without depending on
        // which window is active.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(date, &in);
        QCOMPARE(date->text(), QStringLiteral("0000-00-00 00:00"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(date, &out);
        QVERIFY(date->text().isEmpty());
        // the server's time now: between its clock around the click, the earlier to its minute
        const QString minute = QStringLiteral("yyyy-MM-dd HH:mm");
        // The box holds minutes only, so the lower bound is cut to the minute too. A click at
        // 10:15:42 fills in 10:15, which would lie before an uncut 10:15:41. The upper bound keeps
        // its seconds, as the cut value cannot exceed it.
        const QDateTime before = QDateTime::fromString(GetServerDateTime().toString(minute), minute);
        QTest::mouseDClick(date, Qt::LeftButton);
        const QDateTime after = GetServerDateTime();
        const QDateTime filled = QDateTime::fromString(date->text(), minute);
        QVERIFY2(filled.isValid() && before <= filled && filled <= after, qPrintable(date->text()));
        // Here the real focus matters: Enter must move it to another widget, and that needs an
        // active window.
        QApplication::setActiveWindow(form);
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(!date->hasFocus());
        form->close();
        QTRY_VERIFY(!form);
    }

    // 账务管理 > 其他收款, 其他付款 and 账务转移 are enabled and open their dialogs.
    void menuItemsOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("其他收款") << "账务管理/其他收款" << "其他收款";
        QTest::newRow("其他付款") << "账务管理/其他付款" << "其他付款";
        QTest::newRow("账务转移") << "账务管理/账务转移" << "账务转移";
    }
    void menuItemsOpen()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        QString shown;
        // The handler closes the dialog so that trigger() can return; the caption is compared
        // straight afterwards, which relies on the menu entry blocking until its dialog is gone.
        whenShown([&shown](ModuleForm* form) {
            shown = form->caption();
            form->close();
        });
        entry->trigger();
        QCOMPARE(shown, caption);
        // Opening a dialog and closing it again must not write a voucher.
        QCOMPARE(journalRows(), 0);
    }
};

// The class is declared in a source file, so its generated moc code has to be included after the
// declaration for the Q_OBJECT members to be defined.
VELMORA_TEST_MAIN(TestOtherVouchers)
#include "tst_other_vouchers.moc"
