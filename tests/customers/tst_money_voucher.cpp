/*
 * Tests the money voucher rules against a real PostgreSQL test database, both through the service
 * calls and by clicking the receipt dialog. A test gathers an input, lets the check judge it
 * without writing, then lets the write store the journal row, the balance deduction and the used
 * vouchers inside a transaction, and reads the tables back as text. One session, one department
 * and two accounts are set up once and shared, while the journal, voucher and customer tables are
 * emptied before each test. Amounts travel as text in and as four-place decimals out, and the
 * parts of a receipt may differ from its total by at most 0.0001.
 */
#include "core/FollowOn.h"
#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"
#include "customers/UntFinSyInfo.h"
#include "masterdata/Journal.h"
#include "tests/customers/CustomerFixture.h"
#include "core/DocumentPrint.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The cash and bank journal, the money voucher family's check and write, and
// the home member "收款".
class TestMoneyVoucher : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase. The helpers below dereference it
    // unchecked, so they work only between those two calls.
    std::unique_ptr<TestSession> session;
    // Keys read back from the database during setup, since the tables assign them. Zero stands for
    // nothing chosen, which is how splitTolerance passes a receipt without a cash account.
    int depart = 0;
    int cash = 0;
    int bank = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql) { return session->value(sql).toString(); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // QVERIFY2 returns from this helper only. A failed statement marks the test as failed, but the
    // calling test carries on with its next line.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }

    // A receipt as a dialog would gather it: 100 in cash.
    MoneyVoucherInput receipt(const QString& total = QStringLiteral("100"))
    {
        // The same text serves as total and as cash amount, so the input adds up as it stands. A
        // test that adds a balance or voucher part has to lower accounts[0] to match, for example
        // 50 in cash beside 50 from the balance.
        MoneyVoucherInput in;
        in.kind = 1;
        in.sourceCode = QStringLiteral("HY001");
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = QStringLiteral("收款");
        in.totalText = total;
        in.accounts[0] = {cash, total};
        return in;
    }
    static MoneyVoucherRules receiptRules()
    {
        // Rules for calling the check without a dialog. The write does not take them; it gets a
        // MoneyVoucherMember instead, so a test that needs both has to pass each its own.
        MoneyVoucherRules r;
        r.leads = {{MoneyVoucherField::Department, QStringLiteral("请选择门店部门！")}};
        r.offersBalance = true;
        r.offersVouchers = true;
        return r;
    }
    MoneyVoucherResult writeOwn(const MoneyVoucherInput& in, const MoneyVoucherMember& member = TFrmFinSyInfo::member())
    {
        // The result lives outside the callback because the callback can return only whether to
        // commit. A database error is copied into failure for the transaction runner, and a result
        // that is not saved returns false, so a refusal takes the same way out as an error.
        MoneyVoucherResult result;
        RunInTransaction(db(), [&](QSqlError& failure) {
            result = MoneyVouchers::write(db(), in, member);
            failure = result.error;
            return result.saved();
        });
        return result;
    }
    void addVoucher(const QString& code, const QString& amount, int flags = 0)
    {
        // The validity runs from yesterday to ten days ahead, so the current time lies well inside
        // it and dates play no part in the outcome. In flags, bit 1 marks a used voucher and bit 2
        // a void one; the default 0 is neither.
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, Moneys, DjFlag, BeginDate, EndDate) values ('%1', %2, "
                            "%3, localtimestamp - interval '1 day', localtimestamp + interval '10 day')")
                 .arg(code, amount)
                 .arg(flags));
    }
    QPointer<TFrmFinSyInfo> openHome(int recordId = -1)
    {
        // WA_DeleteOnClose destroys the dialog through the event loop after it closes, which turns
        // the QPointer null. Tests wait for that with QTRY_VERIFY(!d) as the sign that a save went
        // through. The selections come after prepare() and before show(), and the tests that build
        // the dialog by hand keep the same order.
        QPointer<TFrmFinSyInfo> d = new TFrmFinSyInfo(recordId, 1);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        ComboSelectID(d->CmbDepart, depart);
        d->show();
        return d;
    }
    static void pickAccount(QLineEdit* edit, int id)
    {
        // The chosen account is the id in the Tag property; the text is only what the box shows.
        // With Tag set to 0 the box counts as empty even though its text stays, which the "cash
        // account" row of checkSequence relies on.
        edit->setText(QStringLiteral("K-账户"));
        edit->setProperty("Tag", id);
    }

private slots:
    // The order matters: the reset comes first, the department id is needed to add the cashier,
    // and the account ids can be read only after their rows exist. If a check fails here, Qt Test
    // skips the test functions.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        depart = CustomerFixture::departId(*session);
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("收银员"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The two accounts differ in KemuFlag, 2 for cash and 3 for bank.
        exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2), "
                            "('GH', '工商银行', 3)"));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        bank = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'GH'"));
    }
    void cleanupTestCase() { session.reset(); }
    // Qt Test calls this before each test function and before each data row, so codes such as
    // M0001 can be added again for every row. CustomInfo_Xf goes before CustomInfo because its
    // rows point at customers. The number series is left alone and keeps counting, so tests read
    // the expected receipt number instead of fixing it.
    void init()
    {
        exec(QStringLiteral("delete from FinSyInfo"));
        exec(QStringLiteral("delete from CashCouponInfo"));
        exec(QStringLiteral("delete from CustomInfo_Xf"));
        exec(QStringLiteral("delete from CustomInfo"));
    }

    // Each row spoils one box of an otherwise valid receipt and names the message and the box that
    // must get the focus. The box and focus columns hold object names, because the test finds and
    // compares widgets by name.
    void checkSequence_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("department") << "CmbDepart" << "" << "请选择门店部门！" << "CmbDepart";
        QTest::newRow("date") << "EdtSyDate" << "2026-13-01 10:00" << "请输入收银日期！" << "EdtSyDate";
        QTest::newRow("person") << "CmbInputMan" << "" << "请选择收银人员！" << "CmbInputMan";
        QTest::newRow("total") << "EdtSumMoneys" << "" << "请输入收银金额！" << "EdtSumMoneys";
        QTest::newRow("cash account") << "EdtCash" << "" << "请选择现金科目！" << "EdtCash";
        // "picked" is a marker, not text to type: the test chooses an account in that box and
        // leaves its amount empty. The focus therefore moves to the amount box rather than staying
        // on the account.
        QTest::newRow("bank 3 amount") << "EdtBank3" << "picked" << "请输入银行金额3！" << "EdtBankMoney3";
        // The 5 also pushes the parts past the total, 105.0002 against 100.0002, yet the missing
        // name is what gets reported. The name check therefore has to come before the comparison
        // of the sums.
        QTest::newRow("other name") << "EdtOnthMoney" << "5" << "请输入其他项目名称！" << "EdtOnthName";
        // a figure the boxes cannot read is refused by the box's name, never taken for an empty box
        QTest::newRow("total 1e5") << "EdtSumMoneys" << "1e5" << "收银金额输入错误！" << "EdtSumMoneys";
        // Fifteen whole digits are one more than the column holds; splitTolerance shows that
        // 99999999999999.9999, with fourteen, still passes.
        QTest::newRow("total of 15 digits") << "EdtSumMoneys" << "123456789012345" << "收银金额输入错误！"
                                            << "EdtSumMoneys";
        QTest::newRow("cash full-width") << "EdtCashMoney" << "１２" << "现金金额输入错误！" << "EdtCashMoney";
        // A thousands separator is refused too, not skipped, so the amount is never read as
        // 12000.50 or as 12.
        QTest::newRow("cash 12,000.50") << "EdtCashMoney" << "12,000.50" << "现金金额输入错误！" << "EdtCashMoney";
        QTest::newRow("other 8e-1") << "EdtOnthMoney" << "8e-1" << "其他金额输入错误！" << "EdtOnthMoney";
        // The total stays at 100.0002 while cash drops to 100.00. The gap of 0.0002 is just over
        // the tolerance of 0.0001, and the focus goes to the total, not to the part that was
        // changed.
        QTest::newRow("parts short") << "EdtCashMoney" << "100.00" << "收银明细金额和收银金额不等，请检查后才保存！"
                                     << "EdtSumMoneys";
        // a memo put in by code past the journal's 500 is refused, naming it
        QTest::newRow("memo too long") << "MemoNotes" << QString(501, QChar(0x94dc)) << "收款说明最多500个字符！"
                                       << "MemoNotes";
    }
    void checkSequence()
    {
        // Fills in a receipt that would pass, spoils the one box of the row and saves. The
        // message, its title, the focus and the empty journal are then compared, and the dialog
        // must still be open.
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        MessageRecorder messages;
        QPointer<TFrmFinSyInfo> d = openHome();
        // Four decimal places on purpose: equal here, they pass, but against a part typed as
        // 100.00 they are 0.0002 apart.
        d->EdtSumMoneys->setText(QStringLiteral("100.0002"));
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("100.0002"));
        QWidget* target = d->findChild<QWidget*>(box);
        QVERIFY(target);
        // The order of the branches counts. Combos are cleared by index because they take no typed
        // text, and the "picked" and EdtCash cases must be caught before the last branch, which
        // would write text into the box. That last branch casts without a check, so a new row
        // reaching it has to name a QLineEdit.
        if (auto* combo = qobject_cast<QComboBox*>(target))
            combo->setCurrentIndex(-1);
        else if (typed == QLatin1String("picked"))
            pickAccount(static_cast<QLineEdit*>(target), bank);
        else if (box == QLatin1String("EdtCash"))
            d->EdtCash->setProperty("Tag", 0);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
            memo->setPlainText(typed);
        else
            static_cast<QLineEdit*>(target)->setText(typed);
        d->btnSave->click();
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(d);
        // focusWidget() of the dialog gives the child that holds or would get the focus, so the
        // comparison does not depend on the window being active on the test machine.
        QCOMPARE(d->focusWidget() ? d->focusWidget()->objectName() : QString(), focus);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        d->close();
    }

    // The passes column gives the verdict of the check. Rows that pass are also written and read
    // back, which proves that the column keeps the figure the check accepted.
    void splitTolerance_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("cashPart");
        QTest::addColumn<bool>("passes");
        QTest::newRow("0.0001 apart") << "100.0001" << "100.00" << true;
        QTest::newRow("0.0002 apart") << "100.0002" << "100.00" << false;
        // Zero is a valid total and needs no parts at all. The row must then hold null, not 0, in
        // both the cash amount and the cash account.
        QTest::newRow("zero, no parts") << "0.00" << "" << true;
        QTest::newRow("withdrawal") << "-200" << "-200" << true;
        QTest::newRow("four places kept") << "12.3456" << "12.3456" << true;
        QTest::newRow("the column's limit") << "99999999999999.9999" << "99999999999999.9999" << true;
        // A fifth decimal is refused rather than rounded, even though total and part are equal
        // here.
        QTest::newRow("a fifth place") << "12.34567" << "12.34567" << false;
    }
    void splitTolerance()
    {
        QFETCH(QString, total);
        QFETCH(QString, cashPart);
        QFETCH(bool, passes);
        MoneyVoucherInput in = receipt(total);
        // An empty cash part goes with account id 0, so neither half of the pair is filled. An
        // amount without an account would be a different case.
        in.accounts[0] = {cashPart.isEmpty() ? 0 : cash, cashPart};
        const MoneyVoucherProblem p = CheckMoneyVoucher(db(), in, receiptRules());
        QCOMPARE(p.ok(), passes);
        if (!passes)
            return;
        const MoneyVoucherResult r = writeOwn(in);
        QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        // Compared as text so that the four places count: 12.3456 must come back as 12.3456 and
        // 0.00 as 0.0000. coalesce is needed because joining a null in SQL makes the whole string
        // null.
        QCOMPARE(text(QStringLiteral("select SumMoneys::text || '|' || coalesce(CashMoney::text, 'null') || '|' "
                                     "|| coalesce(CashID::text, 'null') from FinSyInfo")),
                 Decimal4::parse(total)->toString() + QStringLiteral("|")
                     + (cashPart.isEmpty() ? QStringLiteral("null|null")
                                           : Decimal4::parse(cashPart)->toString() + QStringLiteral("|")
                                                 + QString::number(cash)));
    }

    // The service refuses a memo longer than the journal keeps, whichever
    // road gave it; the column's width itself passes.
    void memoWithinItsColumn()
    {
        // 500 characters of a non-Latin letter pass and one more is refused, so the limit counts
        // characters, not bytes.
        MoneyVoucherInput in = receipt();
        in.notes = QString(500, QChar(0x94dc));
        QVERIFY(CheckMoneyVoucher(db(), in, receiptRules()).ok());
        in.notes += QLatin1Char('x');
        const MoneyVoucherProblem p = CheckMoneyVoucher(db(), in, receiptRules());
        QCOMPARE(p.message, QStringLiteral("收银说明最多500个字符！"));
        QCOMPARE(p.field, MoneyVoucherField::Notes);
    }

    // The receipt number is the prefix of series 26 and an eight-digit counter. When the series
    // gives no number, the row's own key is used instead.
    void savedRowIsNumbered()
    {
        const MoneyVoucherResult r = writeOwn(receipt());
        QVERIFY(r.saved());
        // The counter has already moved on when it is read, hence the minus 1: with CurrNo at 6
        // the receipt just written ends in 00000005.
        QCOMPARE(r.code, text(QStringLiteral("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo "
                                             "where XuNo = 26")));
        // Parts that were not used must be null rather than zero. The person taking the money,
        // C01, comes from the input, while InputMan is the operator logged in, ADMIN.
        QCOMPARE(text(QStringLiteral("select DanJucode || '|' || SyInout || '|' || SyType || '|' || FixNum || '|' || "
                                     "SyMan || '|' || InputMan || '|' || to_char(SyDate, 'YYYY-MM-DD HH24:MI') || '|' "
                                     "|| (BankID is null and BankMoney is null and HYMoney is null and DJQMoney is null "
                                     "and OnthMoney is null) || '|' || (InputDate is not null) from FinSyInfo")),
                 r.code + QStringLiteral("|0|1|-1|C01|ADMIN|2026-03-01 10:30|true|true"));

        // a series that yields nothing: the row's own key
        exec(QStringLiteral("update SetXuhaoNo set XuNo = -26 where XuNo = 26"));
        // The series is put back before the result is checked, because a failing QVERIFY leaves
        // the test at once and later tests would find no series.
        const MoneyVoucherResult second = writeOwn(receipt());
        exec(QStringLiteral("update SetXuhaoNo set XuNo = 26 where XuNo = -26"));
        QVERIFY(second.saved());
        QCOMPARE(second.code, QString::number(second.recnum));
        QCOMPARE(text(QStringLiteral("select DanJucode from FinSyInfo where SyRecnum = %1").arg(second.recnum)),
                 second.code);
    }

    void partsMustAddUp()
    {
        // the table refuses a row whose parts do not make its total
        QSqlQuery q(db());
        // 50 + 49.9998 misses 100 by 0.0002 and is refused; 50 + 49.9999 misses it by 0.0001 and
        // is kept. The table thus holds the same tolerance as CheckMoneyVoucher, even for rows
        // that bypass the service.
        QVERIFY(!q.exec(QStringLiteral("insert into FinSyInfo (SumMoneys, CashMoney, HYMoney) values (100, 50, 49.9998)")));
        QVERIFY(q.exec(QStringLiteral("insert into FinSyInfo (SumMoneys, CashMoney, HYMoney) values (100, 50, 49.9999)")));
    }

    // The member a voucher names: by code or telephone, members in use only,
    // the first by CustomID when a telephone is shared, the balance exact; a
    // code wins over an older member's telephone.
    void customerLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("coded");  // a member added last with this code (and its own telephone)
        QTest::addColumn<QString>("found");  // code|name|balance; empty: none
        QTest::newRow("code") << "M0001" << "" << "M0001|客户M0001|12.3456";
        QTest::newRow("shared telephone: the first member") << "13800000001" << "" << "M0001|客户M0001|12.3456";
        QTest::newRow("no balance") << "M0003" << "" << "M0003|客户M0003|0.0000";
        QTest::newRow("member not in use") << "M0002" << "" << "";
        QTest::newRow("telephone of a member not in use") << "13800000002" << "" << "";
        QTest::newRow("unknown") << "M9999" << "" << "";
        QTest::newRow("code equal to older members' telephone")
            << "13800000001" << "13800000001" << "13800000001|客户13800000001|0.0000";
    }
    void customerLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, coded);
        QFETCH(QString, found);
        // The order of adding decides the result: M0001 comes before X0001, so it wins the shared
        // telephone. The member from the coded column comes last, so it can win only because its
        // code matches, not because it is older.
        QVERIFY(CustomerFixture::addCustomer(*session, QStringLiteral("M0001"), QStringLiteral("12.3456")) > 0);
        QVERIFY(CustomerFixture::addCustomer(*session, QStringLiteral("X0001"), QStringLiteral("5")) > 0);
        QVERIFY(CustomerFixture::addCustomer(*session, QStringLiteral("M0002"), QStringLiteral("7"),
                                             QStringLiteral("null"), 1)
                > 0);
        QVERIFY(CustomerFixture::addCustomer(*session, QStringLiteral("M0003")) > 0);
        if (!coded.isEmpty())
            QVERIFY(CustomerFixture::addCustomer(*session, coded, QStringLiteral("0")) > 0);
        QSqlError error;
        // Finding nobody is not an error: the optional is empty and the error stays invalid, which
        // keeps an unknown member apart from a failed query.
        const std::optional<MoneyVoucherCustomer> customer = FindMoneyVoucherCustomer(db(), typed, &error);
        QVERIFY2(!error.isValid(), qPrintable(error.text()));
        const QString shown =
            customer ? customer->code + u'|' + customer->name + u'|' + customer->balance.toString() : QString();
        QCOMPARE(shown, found);
    }

    // Of 100, 50 is paid from a balance of 80 and 50 in cash. The check compares with the balance
    // the dialog showed, the write with the balance in the database, so a change made in between
    // is caught only by the write.
    void balanceDeduction()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("M001"), QStringLiteral("80"));
        MoneyVoucherInput in = receipt();
        in.customCode = QStringLiteral("M001");
        in.shownBalanceText = QStringLiteral("80.00");
        in.balanceText = QStringLiteral("50.00");
        in.accounts[0].amountText = QStringLiteral("50");
        QVERIFY(CheckMoneyVoucher(db(), in, receiptRules()).ok());
        const MoneyVoucherResult r = writeOwn(in);
        QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        QCOMPARE(text(QStringLiteral("select HYMoney::text from FinSyInfo")), QStringLiteral("50.0000"));
        // The deduction is kept as a negative movement with the balance before it: 80 - 50 leaves
        // the 30 compared next.
        QCOMPARE(text(QStringLiteral("select CzMoneys::text || '|' || OldCzMoneys::text || '|' || Notes || '|' || XFtype "
                                     "from CustomInfo_Xf")),
                 QStringLiteral("-50.0000|80.0000|抵扣余额|1"));
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'M001'")),
                 QStringLiteral("30.0000"));

        // lowered at another workstation after the dialog showed 80
        exec(QStringLiteral("update CustomInfo set DanMoneys = 40 where CustomCode = 'M001'"));
        // The check still sees the 80 shown and passes. The write finds 40, less than the 50
        // wanted, and refuses; the counts below stay at the one receipt saved before, and the
        // balance stays at 40.
        QVERIFY(CheckMoneyVoucher(db(), in, receiptRules()).ok());
        const MoneyVoucherResult refused = writeOwn(in);
        QCOMPARE(refused.status, MoneyVoucherResult::Status::Refused);
        QCOMPARE(refused.message, QStringLiteral("客户余额不足！"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 1);
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'M001'")),
                 QStringLiteral("40.0000"));

        // the check itself: above the shown balance, or no customer shown
        in.shownBalanceText = QStringLiteral("40");
        QCOMPARE(CheckMoneyVoucher(db(), in, receiptRules()).message, QStringLiteral("客户余额不足！"));
        // An empty shown balance counts as nothing to draw on, so a balance part without a
        // customer on display is refused with the same message.
        in.shownBalanceText.clear();
        QCOMPARE(CheckMoneyVoucher(db(), in, receiptRules()).message, QStringLiteral("客户余额不足！"));
    }

    // Cash covers 50 and vouchers the other 50. Each list of codes is wrong in one way, and the
    // message has to name the code at fault where there is one.
    void vouchers()
    {
        addVoucher(QStringLiteral("A01"), QStringLiteral("30"));
        addVoucher(QStringLiteral("A02"), QStringLiteral("20"));
        addVoucher(QStringLiteral("A03"), QStringLiteral("20"), 2);
        MoneyVoucherInput in = receipt();
        in.accounts[0].amountText = QStringLiteral("50");
        in.voucherAmountText = QStringLiteral("50");

        // The lists also cover how codes are split: blanks around a code are dropped, and the
        // full-width comma separates like the plain one. A01 alone is worth 30, less than the 50
        // claimed, and a list with only a comma holds no code.
        const QList<QPair<QString, QString>> refusals{
            {QStringLiteral("A01 , A09"), QStringLiteral("代金券A09不存在")},
            {QStringLiteral("A01，A03"), QStringLiteral("代金券A03已作废")},
            {QStringLiteral("A01,A01"), QStringLiteral("代金券A01重复")},
            {QStringLiteral("A01"), QStringLiteral("代金券额超过代金券面额合计！")},
            {QStringLiteral(" , "), QStringLiteral("请输入代金券号，多个代金券用逗号隔开！")},
        };
        for (const auto& [codes, message] : refusals) {
            in.voucherCodes = codes;
            QCOMPARE(CheckMoneyVoucher(db(), in, receiptRules()).message, message);
            // A list without codes is put to the check alone; the write is not called for it.
            if (SplitCouponCodes(codes).isEmpty())
                continue;
            // the write refuses too (a voucher taken after the check)
            const MoneyVoucherResult r = writeOwn(in);
            QCOMPARE(r.message, message);
        }
        // PostgreSQL evaluates & before =, so this tests bit 1 of the flags. None of the refused
        // writes may have marked a voucher, not even the valid A01 named beside a bad code.
        QCOMPARE(count(QStringLiteral("select count(*) from CashCouponInfo where DjFlag & 1 = 1")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);

        // 30 + 20 is exactly the 50 claimed, so the face values may equal the amount. Both
        // vouchers then carry the receipt's number and department; arg() fills each repeated %1
        // and %2 in the expected text.
        in.voucherCodes = QStringLiteral("A01 , A02");
        QVERIFY(CheckMoneyVoucher(db(), in, receiptRules()).ok());
        const MoneyVoucherResult r = writeOwn(in);
        QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        QCOMPARE(text(QStringLiteral("select string_agg(DjCode || ':' || SyDanCode || ':' || SyDepartID, ',' order by "
                                     "DjCode) from CashCouponInfo where DjFlag & 1 = 1")),
                 QStringLiteral("A01:%1:%2,A02:%1:%2").arg(r.code).arg(depart));

        // used now: refused naming the code
        QCOMPARE(CheckMoneyVoucher(db(), in, receiptRules()).message, QStringLiteral("代金券A01已使用"));
    }

    void codesWithoutAmountStayUnused()
    {
        addVoucher(QStringLiteral("B01"), QStringLiteral("30"));
        MoneyVoucherInput in = receipt();
        // Codes are given but the voucher amount stays empty. The receipt is saved with cash
        // alone, and B01 remains free for a later one.
        in.voucherCodes = QStringLiteral("B01");
        QVERIFY(writeOwn(in).saved());
        QCOMPARE(count(QStringLiteral("select count(*) from CashCouponInfo where DjFlag & 1 = 1")), 0);
    }

    // Two receipts for XS001 and one for another source. The reversal must add a negative copy for
    // each of the two, part by part, and leave the third alone.
    void reversalCopies()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("M002"), QStringLiteral("100"));
        addVoucher(QStringLiteral("C01"), QStringLiteral("30"));
        // The parts are 40 from the balance, 25.5 in vouchers and 34.5 in cash, together 100. The
        // second receipt is 20 in cash only, so its balance and voucher parts are null.
        MoneyVoucherInput first = receipt(QStringLiteral("100"));
        first.sourceCode = QStringLiteral("XS001");
        first.customCode = QStringLiteral("M002");
        first.shownBalanceText = QStringLiteral("100");
        first.balanceText = QStringLiteral("40");
        first.voucherCodes = QStringLiteral("C01");
        first.voucherAmountText = QStringLiteral("25.5");
        first.accounts[0].amountText = QStringLiteral("34.5");
        QVERIFY(writeOwn(first).saved());
        MoneyVoucherInput second = receipt(QStringLiteral("20"));
        second.sourceCode = QStringLiteral("XS001");
        QVERIFY(writeOwn(second).saved());
        QVERIFY(writeOwn(receipt(QStringLiteral("7"))).saved());  // another source

        QSqlError error;
        Transaction tx(db());
        // Returns the number of receipts reversed. The call runs in the test's own transaction and
        // lasts only through the commit below.
        QCOMPARE(Journal::reverseDocument(db(), {1, 0, QStringLiteral("XS001")}, &error), 2);
        QVERIFY(tx.commit());
        // The copies are told by a number ending in HC and a negative total: -100 and -20 make
        // -120. Each copy must also add up within 0.0001; coalesce turns the null parts of the
        // second one into 0 for that sum.
        QCOMPARE(text(QStringLiteral(
                     "select count(*) || '|' || sum(SumMoneys) || '|' || bool_and(abs(SumMoneys - (coalesce(CashMoney, 0) "
                     "+ coalesce(HYMoney, 0) + coalesce(DJQMoney, 0))) <= 0.0001) || '|' || sum(HYMoney) || '|' || "
                     "sum(DJQMoney) from FinSyInfo where DanJucode like '%HC' and CarCode = 'XS001' and SumMoneys < 0")),
                 QStringLiteral("2|-120.0000|true|-40.0000|-25.5000"));
        // The two originals stay in the journal beside their two copies.
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where CarCode = 'XS001'")), 4);
    }

    // Reconciling records the operator and the time, and undoing it must clear both. For
    // changePartner only the reported success is tested.
    void reconcileAndPartner()
    {
        const MoneyVoucherResult r = writeOwn(receipt());
        QVERIFY(Journal::reconcile(db(), r.recnum, QStringLiteral("ADMIN")));
        QCOMPARE(text(QStringLiteral("select DuizhangMan || (DuizhangDate is not null) from FinSyInfo")),
                 QStringLiteral("ADMINtrue"));
        QVERIFY(Journal::undoReconcile(db(), r.recnum));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where DuizhangMan is null and DuizhangDate is null")),
                 1);
        QVERIFY(Journal::changePartner(db(), {1, 0, QStringLiteral("HY001")}, 0));
    }

    void failureLeavesNothing()
    {
        CustomerFixture::addCustomer(*session, QStringLiteral("M003"), QStringLiteral("80"));
        addVoucher(QStringLiteral("D01"), QStringLiteral("30"));
        // 50 from the balance, 30 in vouchers and 20 in cash make the 100, so a failing write has
        // a journal row, a balance and a voucher to leave untouched.
        MoneyVoucherInput in = receipt();
        in.customCode = QStringLiteral("M003");
        in.shownBalanceText = QStringLiteral("80");
        in.balanceText = QStringLiteral("50");
        in.voucherCodes = QStringLiteral("D01");
        in.voucherAmountText = QStringLiteral("30");
        in.accounts[0].amountText = QStringLiteral("20");
        MoneyVoucherMember failing = TFrmFinSyInfo::member();
        // Stands in for the member's own settle step. The division by zero is a real database
        // error, handed on through the result, and false stops the write. The transaction then has
        // to undo whatever was done before it.
        failing.settle = [](QSqlDatabase db, const MoneyVoucherInput&, const JournalRow&, MoneyVoucherResult& r) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select 1 / 0")))
                r.error = q.lastError();
            return false;
        };
        const MoneyVoucherResult r = writeOwn(in, failing);
        QVERIFY(!r.saved());
        QVERIFY(r.error.isValid());
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from CashCouponInfo where DjFlag & 1 = 1")), 0);
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'M003'")),
                 QStringLiteral("80.0000"));
    }

    // A save that fails must leave the dialog open with its figures, and a second click must write
    // exactly one row.
    void dialogFailureKeepsInputAndRetriesOnce()
    {
        // the journal row's write fails once
        exec(QStringLiteral("create table if not exists fail_journal (n integer)"));
        exec(QStringLiteral("insert into fail_journal values (1)"));
        // The trigger raises an error as long as fail_journal has a row, so deleting that row
        // later lets the same save through without touching the dialog.
        exec(QStringLiteral("create or replace function fail_journal_write() returns trigger language plpgsql as $$ "
                            "begin if exists (select 1 from fail_journal) then raise exception 'forced'; end if; "
                            "return new; end $$"));
        exec(QStringLiteral("create trigger fail_journal_write before insert or update on FinSyInfo for each row "
                            "execute function fail_journal_write()"));
        MessageRecorder messages;
        // locked to a fixed amount: no way out but saving, until a save fails
        QPointer<TFrmFinSyInfo> d = new TFrmFinSyInfo(-1, 1);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        // With true as second argument the close button is hidden. The failed save has to bring it
        // back, or the operator could not leave the dialog while saving keeps failing.
        d->setFixedAmount(*Decimal4::parse(QStringLiteral("100")), true);
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        ComboSelectID(d->CmbDepart, depart);
        d->show();
        QVERIFY(!d->btnClose->isVisible());
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("100"));
        d->btnSave->click();
        QCOMPARE(messages.last().text, QStringLiteral("保存出错, 请检查原因！"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QVERIFY(d && d->isVisible());
        QVERIFY(d->btnClose->isVisible());
        QCOMPARE(d->EdtCashMoney->text(), QStringLiteral("100"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);

        exec(QStringLiteral("delete from fail_journal"));
        d->btnSave->click();
        // Dropped before the last checks, so that their failure cannot leave the trigger on the
        // journal for other tests.
        exec(QStringLiteral("drop trigger fail_journal_write on FinSyInfo"));
        QTRY_VERIFY(!d);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);
    }

    // In this mode saving only hands over the input. The caller writes it later together with a
    // step of its own, and both must stand or fall as one.
    void gatherOnlyWritesInTheCallersTransaction()
    {
        MessageRecorder messages;
        QPointer<TFrmFinSyInfo> d = openHome();
        d->setGatherOnly(true);
        std::optional<MoneyVoucherInput> gathered;
        // The input is copied out while the dialog still exists, since it is deleted once it
        // closes and the write happens after that.
        connect(d, &TFrmMoneyVoucher::voucherFinished, this, [&] { gathered = d->gathered(); });
        d->EdtSumMoneys->setText(QStringLiteral("70"));
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("70"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QVERIFY(gathered);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);

        const int customer = CustomerFixture::addCustomer(*session, QStringLiteral("M009"));
        // Leaving the lambda without a commit makes the Transaction undo both inserts. The same
        // gathered input is written in both rounds, so the first round must not use it up.
        const auto step = [&](bool commit) {
            Transaction tx(db());
            exec(QStringLiteral("insert into CustomInfo_Xf (XFtype, CustomID, CzMoneys) values (1, %1, 70)").arg(customer));
            const MoneyVoucherResult r = TFrmFinSyInfo::write(db(), *gathered);
            QVERIFY(r.saved());
            if (commit)
                QVERIFY(tx.commit());
        };
        step(false);  // the step fails after the receipt's write: nothing stays
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")) + count(QStringLiteral("select count(*) from CustomInfo_Xf")), 0);
        step(true);
        QCOMPARE(text(QStringLiteral("select SumMoneys::text from FinSyInfo")), QStringLiteral("70.0000"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 1);
    }

    // Opened with the key of a recharge record, the dialog takes number, customer and department
    // from it, and the saved row keeps that key in FixNum. The balance and voucher boxes are
    // hidden here, and opening leaves one line in the system log.
    void homeMemberLoadsItsSource()
    {
        const int customer = CustomerFixture::addCustomer(*session, QStringLiteral("M004"), QStringLiteral("10"));
        exec(QStringLiteral("insert into CustomInfo_Xf (XFtype, XFCode, CustomID, DepartID, CzMoneys) "
                            "values (1, 'CZ0001', %1, %2, 200)")
                 .arg(customer)
                 .arg(depart));
        const int xf = count(QStringLiteral("select XFRecnum from CustomInfo_Xf where XFCode = 'CZ0001'"));
        MessageRecorder messages;
        QPointer<TFrmFinSyInfo> d = openHome(xf);
        QCOMPARE(d->EdtCarCode->text(), QStringLiteral("CZ0001"));
        QCOMPARE(d->EdtCustomCode->text(), QStringLiteral("M004"));
        QCOMPARE(d->EdtUserName->text(), QStringLiteral("客户M004"));
        QCOMPARE(ComboSelectedID(d->CmbDepart), depart);
        QVERIFY(!d->EdtHYMoney->isVisible());
        QVERIFY(!d->EdtDJQCodeList->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '进入收银 单号：CZ0001'")), 1);
        d->setQuiet(true);
        // With false the total is fixed at 200 but closing stays allowed, unlike the locked dialog
        // in dialogFailureKeepsInputAndRetriesOnce. In quiet mode the save must show no message at
        // all.
        d->setFixedAmount(*Decimal4::parse(QStringLiteral("200")), false);
        QVERIFY(d->EdtSumMoneys->isReadOnly());
        QVERIFY(d->btnClose->isVisibleTo(d));
        pickAccount(d->EdtBank, bank);
        d->EdtBankMoney->setText(QStringLiteral("200"));
        d->btnSave->click();
        QTRY_VERIFY(!d);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(text(QStringLiteral("select CarCode || '|' || FixNum || '|' || CustomCode || '|' || ComeNote || '|' || "
                                     "BankMoney || '|' || (CashID is null) from FinSyInfo")),
                 QStringLiteral("CZ0001|%1|M004|收款|200.0000|true").arg(xf));
    }

    // The voucher prints its money with two places whatever parameter 46
    // says for documents.
    void saveAndPrint()
    {
        QVERIFY(session->exec("update Sysbase set ValueInt = 4 where SysID = 46"));
        // The guard also runs when a check leaves the test early, so the parameter returns to 2
        // and the session is logged in again for the tests that follow.
        const auto restore = qScopeGuard([this] {
            session->exec("update Sysbase set ValueInt = 2 where SysID = 46");
            session->loginAs(QStringLiteral("ADMIN"));
        });
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QTemporaryDir folder;
        // The provider refers to the local folder, so it must be cleared before the folder goes
        // out of scope; both hooks are reset right after the click. Reporting no printer leads to
        // the question about a PDF, which is then written into the temporary folder.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        MessageRecorder messages;
        QPointer<TFrmFinSyInfo> d = openHome();
        d->EdtSumMoneys->setText(QStringLiteral("66.5"));
        pickAccount(d->EdtCash, cash);
        d->EdtCashMoney->setText(QStringLiteral("66.5"));
        d->BtnPrint->click();
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        QTRY_VERIFY(!d);
        const QString path = PdfTools::only(folder.path());
        QVERIFY(!path.isEmpty());
        QCOMPARE(messages.texts(), QStringList({QStringLiteral("没有可用的打印机，是否输出为PDF文件？"), PdfWrittenText(path),
                                                QStringLiteral("保存成功！")}));
        // the voucher's own box: question icon, "系统提示"
        QCOMPARE(messages.last().icon, MsgIcon::Question);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(text(QStringLiteral("select PrintNum || '|' || PrintMan from FinSyInfo")), QStringLiteral("1|ADMIN"));
        const QString printed = PdfTools::text(path);
        // 66.50 must appear and 66.500 must not. The second test is needed because 66.5000, as
        // four places would print it, also contains 66.50.
        QVERIFY2(printed.contains(QStringLiteral("收款单")) && printed.contains(QStringLiteral("66.50"))
                     && !printed.contains(QStringLiteral("66.500")),
                 qPrintable(printed));
    }

    void showReceiptClosedUnsaved()
    {
        // ShowReceipt does not return until its dialog closes, so the closing is queued beforehand
        // and runs from the dialog's event loop. The dialog is found among the top-level windows
        // because the caller gets no pointer to it.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFrmFinSyInfo*>(w); d && d->isVisible()) {
                    QVERIFY(d->EdtSumMoneys->isReadOnly());
                    QVERIFY(d->btnClose->isVisible());
                    d->btnClose->click();
                }
        });
        const ReceiptShown shown =
            ShowReceipt(-1, 1, QStringLiteral("客户充值提现"), false, *Decimal4::parse(QStringLiteral("88")));
        // Closing without saving reports an amount of zero, not the 88 that was asked for, so a
        // caller cannot take it for money received.
        QVERIFY(!shown.saved);
        QVERIFY(shown.amount.isZero());
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included here at the end,
// after the class is defined.
VELMORA_TEST_MAIN(TestMoneyVoucher)
#include "tst_money_voucher.moc"
