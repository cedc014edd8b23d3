/*
 * Checks member top-ups, withdrawals and points exchanges on two levels: by calling MemberTopUp's
 * check, save and queueSms on a request, and by filling in and clicking the form. Results are read
 * back from the tables for customers, ledger rows, receipts, queued messages and the log, which
 * init empties before a test starts. Parameter 9 governs the receipt dialog and parameter 19 the
 * SMS; init sets both to 0, and a test that needs another value stores it before it opens the
 * form. The receipt dialog holds up the save click, so answerReceipt has to be called before that
 * click.
 */
#include "core/DocumentLine.h"
#include "customers/MemberTopUp.h"
#include "customers/Registrations.h"
#include "customers/UntChongzhiDuihuan.h"
#include "customers/UntCustomList.h"
#include "customers/UntFinSyInfo.h"
#include "tests/customers/CustomerFixture.h"
#include "core/DocumentPrint.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "platform/report/ReportOutput.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

// Member top-up, withdrawal and points exchange: the checks, the save with
// and without the receipt, the SMS after it, and the form.
class TestMemberTopUp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int depart = 0;
    // KemuID of the cash account that initTestCase creates, handed to the receipt dialog as the
    // account paid into.
    int cash = 0;
    // Goes up by one in init. A timer left over from an earlier test recognises by it that its
    // round is over.
    int m_round = 0;
    // what the last receipt dialog showed: its 业务单号, and whether 客户编号
    // and 客户名称 come before it
    QString m_receiptNumber;
    bool m_customerFirst = false;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql) { return session->value(sql).toString(); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // A failing QVERIFY2 marks the test as failed but returns from this helper only; the calling
    // test runs on.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }
    void setParameter(int id, int value)
    {
        // Inserts or updates, so it does not matter whether the parameter row exists yet.
        QVERIFY(session->exec(QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (?, '参数', ?) "
                                             "on conflict (SysID) do update set ValueInt = excluded.ValueInt"),
                              {id, value}));
        // A fresh login follows the change, so the session in use began after the value was
        // stored. init calls this helper as well, and that is how ADMIN is logged in again before
        // each test.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    int addCustomer(const QString& code, const QString& money, const QString& points)
    {
        return CustomerFixture::addCustomer(*session, code, money, points);
    }
    QString balances(int id)
    {
        // A NULL balance reads as "0" and a stored zero as "0.0000", so the result also tells
        // whether a value was ever written.
        return text(QStringLiteral("select coalesce(DanMoneys, 0)::text || '/' || coalesce(DanJifen, 0)::text "
                                   "from CustomInfo where CustomID = %1")
                        .arg(id));
    }
    // Ledger rows and receipts in one sum: 0 proves that neither half of a save was left behind.
    int written() { return count(QStringLiteral("select (select count(*) from CustomInfo_Xf) + (select count(*) from FinSyInfo)")); }

    MemberTopUp::Request request(int customer, const QString& code, int mode = MemberTopUp::TopUp)
    {
        // Amount, points and gift stay empty for the test to fill in. The id and the code must
        // belong to the same customer, or the save refuses the request as stale. handlerText is
        // the name shown, while handler is the code that ends up in the ledger row.
        MemberTopUp::Request r;
        r.mode = mode;
        r.customerId = customer;
        r.customerText = code;
        r.departId = depart;
        r.handlerText = QStringLiteral("收银员");
        r.handler = QStringLiteral("C01");
        // A fixed time, so the stored XFDate can be compared as text.
        r.date = QDateTime(QDate(2026, 3, 1), QTime(10, 30));
        return r;
    }

    QPointer<TFrmChongzhiDuihuan> openForm(int customer, int mode = MemberTopUp::TopUp)
    {
        // The form deletes itself after a successful save. The QPointer then turns null, which the
        // tests wait for, where a plain pointer would dangle. A customer of 0 opens the form
        // without a customer.
        QPointer<TFrmChongzhiDuihuan> f = new TFrmChongzhiDuihuan(customer, mode);
        // Handler and department are filled in here because the checks refuse a save without them.
        ComboSelectCode(f->JsrMan, QStringLiteral("C01"));
        ComboSelectID(f->ChuliDepartID, depart);
        f->show();
        return f;
    }

    // Answers the receipt dialog when it shows: `paid` in cash, or closed
    // unsaved when empty.
    void answerReceipt(const QString& paid, bool* shown)
    {
        *shown = false;
        // a test that failed before its dialog showed leaves its answer unused
        QTimer::singleShot(0, this, [this, paid, shown, round = m_round] {
            // Returns before it touches shown, which points to a local variable of the test that
            // set the timer and is gone once that test has ended. Without the check, an old answer
            // could also fill in the dialog of a later test.
            if (round != m_round)
                return;
            // Runs while the save click is still waiting inside the dialog, so the dialog has to
            // be found among the open windows.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<TFrmFinSyInfo*>(w);
                if (!d || !d->isVisible())
                    continue;
                *shown = true;
                m_receiptNumber = d->EdtCarCode->text();
                const auto place = [](const QWidget* w) {
                    // Widget positions are relative to their parent, so the corners are mapped to
                    // the window before they are compared.
                    const QPoint p = w->mapTo(w->window(), QPoint());
                    return std::pair(p.y(), p.x());  // reading order: row, then column
                };
                m_customerFirst = place(d->EdtCustomCode) < place(d->EdtUserName)
                                  && place(d->EdtUserName) < place(d->EdtCarCode);
                if (paid.isEmpty()) {
                    d->btnClose->click();
                    continue;
                }
                // The dialog shows two decimals: 200 appears as 200.00 and a withdrawal as
                // -200.00. The helper therefore takes whole amounts only.
                QCOMPARE(d->EdtSumMoneys->text(), paid + QStringLiteral(".00"));
                ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
                d->EdtCash->setText(QStringLiteral("现金"));
                // The text holds just the account's name; its key travels in the Tag property.
                d->EdtCash->setProperty("Tag", cash);
                d->EdtCashMoney->setText(paid);
                d->btnSave->click();
            }
        });
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        // The department is needed before the operator, who is created as a member of it and later
        // picked as the handler.
        depart = CustomerFixture::departId(*session);
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("收银员"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        // The blanks around the company name are deliberate: the expected messages end in the name
        // without them.
        exec(QStringLiteral("update sysinfo set COMname = ' 雕塑公司 ', tel = '010-8888'"));
        // A placeholder is a name between two & signs, and what stands between two placeholders is
        // plain text. '&客户名称&充值&充值金额&元' thus becomes 客户M001充值200元. The first template serves
        // top-ups, the second exchanges.
        exec(QStringLiteral("update SysSetInfo set ZulinTixianDx = '&客户名称&充值&充值金额&元，原余额&原余额&，余额&客户余额&"
                            "，积分&客户积分&。&公司名称&', ZulinJifenDx = '&客户编号&兑换&兑换数量&个&兑换商品&，"
                            "用去&兑换积分&分，剩&客户积分&分' where Infocode = 1"));
        // The last test opens forms through Openers by key, which needs these targets registered.
        RegisterCustomersTargets();
    }
    void cleanupTestCase() { session.reset(); }
    // a failed test leaves no form open for the next
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmChongzhiDuihuan*>(w) || qobject_cast<TFrmFinSyInfo*>(w))
                w->deleteLater();
        // deleteLater only posts the deletion. Sending the posted events here destroys the forms
        // now, so the next test does not find them among the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void init()
    {
        ++m_round;
        exec(QStringLiteral("delete from z_sys_log"));
        // Receipts and ledger rows go before the customers whose transactions they record.
        exec(QStringLiteral("delete from FinSyInfo"));
        exec(QStringLiteral("delete from dx"));
        exec(QStringLiteral("delete from CustomInfo_Xf"));
        exec(QStringLiteral("delete from CustomInfo"));
        exec(QStringLiteral("delete from CustomInfo_Type where TypeFlag = 1"));
        // The single gift costs 50 points. The figures in the exchange tests follow from it, such
        // as three pieces for 150 or two for 100.
        exec(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeJifen, TypeFlag) values ('花瓶', 50, 1)"));
        setParameter(9, 0);
        setParameter(19, 0);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("blank");   // the box left empty or the value that fails
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        using F = MemberTopUp::Field;
        // The rows follow the order of the checks. The blank column holds either a keyword that
        // checksInOrder turns into a change of the request, or the very text to be typed.
        QTest::newRow("customer") << 1 << "customer" << "客户编号|会员编号不能为空!" << int(F::Customer);
        QTest::newRow("department") << 1 << "department" << "处理部门不能为空!" << int(F::Department);
        QTest::newRow("person") << 1 << "person" << "经办人员不能为空!" << int(F::Handler);
        QTest::newRow("nothing to top up") << 1 << "amounts" << "充值积分或金额必须充值一个!" << int(F::Points);
        QTest::newRow("an exponent") << 1 << "1e5" << "充值金额输入错误！" << int(F::Amount);
        // Full-width digits are Unicode digits too, yet they must be refused like any other
        // malformed number.
        QTest::newRow("full-width points") << 1 << "１２" << "充值积分输入错误！" << int(F::Points);
        QTest::newRow("a thousands separator") << 1 << "12,000.50" << "充值金额输入错误！" << int(F::Amount);
        QTest::newRow("fifteen digits") << 1 << "123456789012345" << "充值金额输入错误！" << int(F::Amount);
        // Fourteen digits before the point and four after it still pass as an amount. Adding the
        // 300 already on the account goes past what can be stored, so the message differs from the
        // row above, whose fifteen digits are refused as input.
        QTest::newRow("past what the balance holds") << 1 << "99999999999999.9999"
                                                     << "充值金额过大，充值后的金额超出可保存的范围！" << int(F::Amount);
        QTest::newRow("withdrawal beyond the balance") << 1 << "withdraw" << "当前金额不足，不能提现!" << int(F::Amount);
        QTest::newRow("points below zero") << 1 << "points" << "当前积分不足，不能扣减!" << int(F::Points);
        QTest::newRow("gift") << 2 << "gift" << "请选择要兑换的商品!" << int(F::Gift);
        QTest::newRow("number") << 2 << "number" << "请输入要兑换的数量!" << int(F::Number);
        QTest::newRow("points short") << 2 << "149" << "当前积分余额不足，不能兑换!" << int(F::Points);
    }
    void checksInOrder()
    {
        QFETCH(int, mode);
        QFETCH(QString, blank);
        QFETCH(QString, message);
        QFETCH(int, field);
        // Three gifts cost 150 points. The usual balance covers that exactly, and the row "149"
        // lacks a single point.
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), blank == QLatin1String("149") ? "149" : "150");
        MemberTopUp::Request r = request(id, QStringLiteral("M001"), mode);
        // Starts from a valid request, and the chain below spoils one thing in it. In mode 2
        // amountText is the number of gifts, in mode 1 the money.
        r.amountText = mode == 2 ? QStringLiteral("3") : QStringLiteral("100");
        r.gift = QStringLiteral("花瓶");
        // The order of the branches matters: the full-width text is caught before the branch that
        // puts a literal value into the amount. The withdrawal and points cases go just past the
        // balance, with -300.0001 against 300 and -151 against 150. The row "149" matches no
        // branch, as its balance is already too low.
        if (blank == QLatin1String("customer"))
            r.customerText.clear();
        else if (blank == QLatin1String("department"))
            r.departId = -1;
        else if (blank == QLatin1String("person"))
            r.handlerText.clear();
        else if (blank == QLatin1String("amounts"))
            r.amountText.clear();
        else if (blank == QStringLiteral("１２"))
            r.pointsText = blank;
        else if (mode == 1 && message.contains(QStringLiteral("充值金额")))
            r.amountText = blank;
        else if (blank == QLatin1String("withdraw"))
            r.amountText = QStringLiteral("-300.0001");
        else if (blank == QLatin1String("points"))
            r.pointsText = QStringLiteral("-151");
        else if (blank == QLatin1String("gift"))
            r.gift = QStringLiteral("不存在");
        else if (blank == QLatin1String("number"))
            r.amountText.clear();
        std::optional<MemberTopUp::Balances> read;
        const MemberTopUp::Problem p = MemberTopUp::check(db(), r, &read);
        QCOMPARE(p.message, message);
        QCOMPARE(int(p.field), field);
        // the balances are read again from the fourth check on
        QCOMPARE(read.has_value(), field > int(MemberTopUp::Field::Handler));
    }

    void exchangeOfThreeGifts()
    {
        // The money balance starts as NULL, so the test can see whether an exchange leaves it
        // alone; 150 points pay for exactly three gifts at 50.
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("null"), QStringLiteral("150"));
        MemberTopUp::Request r = request(id, QStringLiteral("M001"), MemberTopUp::Exchange);
        r.gift = QStringLiteral("花瓶");
        r.amountText = QStringLiteral("3");
        QVERIFY(MemberTopUp::check(db(), r, nullptr).ok());
        const MemberTopUp::Outcome o = MemberTopUp::save(db(), r);
        QVERIFY2(o.saved(), qPrintable(o.message + o.error.text()));
        // Exchanges get numbers beginning with JF; the receipt test below expects HC for top-ups.
        QVERIFY2(o.code.startsWith(QLatin1String("JF")), qPrintable(o.code));
        // The points are stored with a minus sign beside the old balance of 150, the handler as
        // the code C01 and not as the name, and the date is the one from the request.
        QCOMPARE(text(QStringLiteral("select XFtype || '|' || Jifen::text || '|' || DhNumber || '|' || DhGoodsName || '|' || "
                                     "OldJifen::text || '|' || JsrMan || '|' || (DepartID = %1) || '|' || XFDate::text "
                                     "from CustomInfo_Xf")
                          .arg(depart)),
                 QStringLiteral("2|-150.0000|3.0000|花瓶|150.0000|C01|true|2026-03-01 10:30:00"));
        // the stored value the exchange does not touch stays NULL
        QCOMPARE(balances(id), QStringLiteral("0/0.0000"));
        // The ledger row keeps both money columns NULL as well, so an exchange does not look like
        // a top-up of zero.
        QCOMPARE(text(QStringLiteral("select (OldCzMoneys is null and CzMoneys is null)::text from CustomInfo_Xf")),
                 QStringLiteral("true"));
        // The log names the points spent without a sign, though the ledger row holds -150.
        QCOMPARE(MemberTopUp::logRemark(r, QStringLiteral("M001"), o.points),
                 QStringLiteral("积分兑换 客户编号：M001 兑换商品：花瓶 消耗积分：150"));

        // a balance that fell meanwhile is decided under the lock
        exec(QStringLiteral("update CustomInfo set DanJifen = 149 where CustomID = %1").arg(id));
        // Saves the same request again without calling check first, so the refusal has to come
        // from save itself. One point is missing, and the single ledger row is the one from the
        // first save.
        const MemberTopUp::Outcome short_ = MemberTopUp::save(db(), r);
        QCOMPARE(short_.message, QStringLiteral("当前积分余额不足，不能兑换!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf")), 1);
        QCOMPARE(balances(id), QStringLiteral("0/149.0000"));
    }

    void topUpAndReceipt_data()
    {
        QTest::addColumn<int>("receiptParam");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("points");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("balance");   // money/points after
        QTest::addColumn<QString>("journal");   // SumMoneys of the receipt; "-" none
        // The customer starts with 300 money and 10 points. A receipt is taken only when the
        // parameter is on and money moves, so the points-only row expects no dialog. The last
        // withdrawal exceeds the balance and must be refused before any dialog opens.
        QTest::newRow("top-up with receipt") << 1 << "200" << "" << true << "保存成功!" << "500.0000/10.0000" << "200.0000";
        QTest::newRow("points only") << 1 << "" << "20" << false << "保存成功!" << "300.0000/30.0000" << "-";
        QTest::newRow("no receipt by parameter") << 0 << "200" << "" << false << "保存成功!" << "500.0000/10.0000" << "-";
        QTest::newRow("withdrawal with receipt") << 1 << "-200" << "" << true << "保存成功!" << "100.0000/10.0000"
                                                 << "-200.0000";
        QTest::newRow("withdrawal beyond the balance") << 1 << "-400" << "" << false << "当前金额不足，不能提现!"
                                                       << "300.0000/10.0000" << "-";
    }
    void topUpAndReceipt()
    {
        QFETCH(int, receiptParam);
        QFETCH(QString, amount);
        QFETCH(QString, points);
        QFETCH(bool, dialog);
        QFETCH(QString, message);
        QFETCH(QString, balance);
        QFETCH(QString, journal);
        // Set before the form is opened, as the helper also logs in again.
        setParameter(9, receiptParam);
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id);
        QCOMPARE(f->CustomCode->text(), QStringLiteral("M001"));
        // The box shows the balance without the four decimals the database returns.
        QCOMPARE(f->DanMoneys->text(), QStringLiteral("300"));
        f->CzMoneys->setText(amount);
        f->Jifen->setText(points);
        bool shown = false;
        // Set up for the rows without a dialog too; there the answer finds nothing to fill in and
        // shown stays false.
        answerReceipt(amount, &shown);
        f->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(shown, dialog);
        QCOMPARE(balances(id), balance);
        const bool saved = message == QStringLiteral("保存成功!");
        // Only a successful save removes the form, and the deletion happens later in the event
        // loop, hence the wait. A refusal keeps the form open with the amount still in its box.
        if (saved)
            QTRY_VERIFY(!f);
        else
            QVERIFY(f && f->isVisible() && f->CzMoneys->text() == amount);
        // The query below needs no join condition: one receipt and one ledger row exist at this
        // point, so their product is one row. FixNum and CarCode are compared with the ledger
        // row's key and number.
        if (journal == QLatin1String("-")) {
            QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 0);
        } else {
            // the receipt names the member transaction it was taken for
            QCOMPARE(text(QStringLiteral("select f.SumMoneys::text || '|' || f.CashMoney::text || '|' || (f.FixNum = x.XFRecnum) "
                                         "|| '|' || (f.CarCode = x.XFCode) || '|' || f.ComeNote || '|' || f.CustomCode "
                                         "from FinSyInfo f, CustomInfo_Xf x")),
                     journal + QLatin1Char('|') + journal + QStringLiteral("|true|true|客户充值提现|M001"));
            // and showed and logged its number while open, after the customer
            const QString number = text(QStringLiteral("select XFCode from CustomInfo_Xf"));
            QVERIFY2(number.startsWith(QLatin1String("HC")), qPrintable(number));
            QCOMPARE(m_receiptNumber, number);
            QVERIFY(m_customerFirst);
            // The log entry made on entering the cash desk already holds the number, so the number
            // is set before the receipt is saved.
            QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '进入收银 单号：%1'").arg(number)),
                     1);
        }
        // For the first row the text compared is "200.0000|300.0000|-|10.0000", for the
        // points-only row "-|-|20.0000|10.0000". The old points are written even when no points
        // were entered, whereas the old money is not.
        if (saved) {
            // a box left empty is written as NULL ("-"), with its old balance
            QCOMPARE(text(QStringLiteral("select coalesce(CzMoneys::text, '-') || '|' || coalesce(OldCzMoneys::text, '-') "
                                         "|| '|' || coalesce(Jifen::text, '-') || '|' || OldJifen::text from CustomInfo_Xf")),
                     (amount.isEmpty() ? QStringLiteral("-|-") : amount + QStringLiteral(".0000|300.0000")) + QLatin1Char('|')
                         + (points.isEmpty() ? QStringLiteral("-") : points + QStringLiteral(".0000"))
                         + QStringLiteral("|10.0000"));
            // The remark names just the parts that were entered, points before money, as they were
            // typed.
            QString remark = QStringLiteral("充值提现 客户编号：M001");
            if (!points.isEmpty())
                remark += QStringLiteral(" 充值积分：") + points;
            if (!amount.isEmpty())
                remark += QStringLiteral(" 充值金额：") + amount;
            QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '充值提现' and c_remarks = '%1'")
                               .arg(remark)),
                     1);
        } else {
            QCOMPARE(written(), 0);
        }
    }

    void cancelledReceiptWritesNothing()
    {
        setParameter(9, 1);
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id);
        f->CzMoneys->setText(QStringLiteral("200"));
        bool shown = false;
        // An empty answer closes the dialog through btnClose without saving.
        answerReceipt({}, &shown);
        f->btnSave->click();
        QVERIFY(shown);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("收银取消，请重新保存后操作！")});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // Ledger row and receipt are written together or not at all, so giving up the receipt must
        // also leave the balance as it was.
        QCOMPARE(written(), 0);
        QCOMPARE(balances(id), QStringLiteral("300.0000/10.0000"));
        // the input stays for another try, which keeps the number shown
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->CzMoneys->text(), QStringLiteral("200"));
        const QString shownFirst = m_receiptNumber;
        QVERIFY(!shownFirst.isEmpty());
        // The timer behind the answer fires once, so the second click needs an answer of its own;
        // the call also sets shown back to false.
        answerReceipt(QStringLiteral("200"), &shown);
        f->btnSave->click();
        QVERIFY(shown);
        // The second attempt reuses the number from the cancelled dialog, and the ledger row is
        // then stored under it. A new number would contradict the one already shown.
        QCOMPARE(m_receiptNumber, shownFirst);
        QCOMPARE(text(QStringLiteral("select XFCode from CustomInfo_Xf")), shownFirst);
        QCOMPARE(balances(id), QStringLiteral("500.0000/10.0000"));
    }

    void failedSaveWritesNothingAndKeepsInput()
    {
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        // The trigger makes the insert of the ledger row fail inside the database, which tests the
        // rollback without touching the program.
        exec(QStringLiteral("create or replace function fail_xf() returns trigger language plpgsql as $$ "
                            "begin raise exception 'forced'; end $$"));
        exec(QStringLiteral("create trigger fail_xf before insert on CustomInfo_Xf for each row execute function fail_xf()"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id);
        f->CzMoneys->setText(QStringLiteral("200"));
        f->btnSave->click();
        // Dropped straight after the click, before the comparisons: a failed comparison leaves the
        // test at once, and the trigger would then break the saves of later tests.
        exec(QStringLiteral("drop trigger fail_xf on CustomInfo_Xf"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QCOMPARE(written(), 0);
        // The unchanged balance shows that the update of the customer does not outlive the failed
        // ledger row.
        QCOMPARE(balances(id), QStringLiteral("300.0000/10.0000"));
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->CzMoneys->text(), QStringLiteral("200"));
        f->close();
    }

    void codeChangedAfterLookupIsRefused()
    {
        const int first = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        const int other = addCustomer(QStringLiteral("M002"), QStringLiteral("0"), QStringLiteral("0"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(0);
        f->CustomCode->setText(QStringLiteral("1380000M001"));  // M001's phone
        // The look-up by telephone stores the customer's key and puts the member's own code into
        // the box.
        f->BtnCXClick();
        QCOMPARE(f->customerId(), first);
        QCOMPARE(f->CustomCode->text(), QStringLiteral("M001"));
        QCOMPARE(f->CustomName->text(), QStringLiteral("客户M001"));
        // Changes the text without a new look-up, so the form still holds M001's key. A save going
        // by either one alone would book the 50 for one of them, so both balances are checked.
        f->CustomCode->setText(QStringLiteral("M002"));
        f->CzMoneys->setText(QStringLiteral("50"));
        f->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("客户编号与查询到的客户不符，请重新查询!")});
        QCOMPARE(written(), 0);
        QCOMPARE(balances(first), QStringLiteral("300.0000/10.0000"));
        QCOMPARE(balances(other), QStringLiteral("0.0000/0.0000"));
        QVERIFY(f && f->isVisible());

        // an unknown text is said so, and the customer stays
        messages.clear();
        // The apostrophe has to reach the query as part of the text: the answer is "not found",
        // not a database error.
        f->CustomCode->setText(QStringLiteral("X'9"));
        f->BtnCXClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        // A look-up without a result leaves the customer found before in place.
        QCOMPARE(f->customerId(), first);
        f->close();
    }

    // A member whose code is another member's telephone is found by that
    // code, by the look-up and by the save's check alike; the telephone's
    // owner keeps his balance.
    void codeWinsOverTelephone()
    {
        const int phoneOwner = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        const int codeOwner = addCustomer(QStringLiteral("1380000M001"), QStringLiteral("0"), QStringLiteral("0"));
        // Makes sure of the setup first: two customers share the telephone, so a search by
        // telephone alone would have two candidates.
        QCOMPARE(text(QStringLiteral("select count(*) from CustomInfo where CustomTel = '1380000M001'")),
                 QStringLiteral("2"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(0);
        f->CustomCode->setText(QStringLiteral("1380000M001"));
        f->BtnCXClick();
        QCOMPARE(f->customerId(), codeOwner);
        QCOMPARE(f->CustomName->text(), QStringLiteral("客户1380000M001"));
        f->CzMoneys->setText(QStringLiteral("50"));
        f->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(balances(codeOwner), QStringLiteral("50.0000/0.0000"));
        QCOMPARE(balances(phoneOwner), QStringLiteral("300.0000/10.0000"));

        // a request holding the telephone's owner under the code is stale
        MemberTopUp::Request r = request(phoneOwner, QStringLiteral("1380000M001"));
        r.amountText = QStringLiteral("20");
        const MemberTopUp::Outcome o = MemberTopUp::save(db(), r);
        // save looks the code up again, arrives at the code's owner and finds another id in the
        // request. It then refuses, where trusting the id would have credited the wrong member.
        QCOMPARE(o.message, MemberTopUp::StaleCustomerText);
        QCOMPARE(balances(phoneOwner), QStringLiteral("300.0000/10.0000"));
    }

    void smsByParameter_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("queued");   // kind|number|text|YewuCode is the code; "-" none
        // The sums follow from 300 money and 110 points: 300 + 200 gives 500, and the -100 points
        // leave 10. The first field is the message kind, 8 for a top-up and 7 for an exchange.
        QTest::newRow("top-up, parameter 2")
            << 2 << 1 << "8|1380000M001|客户M001充值200元，原余额300，余额500，积分10。雕塑公司|true";
        // Parameter 2 queues messages for top-ups only and 3 for exchanges only. With 1 an
        // exchange is queued too, and the tests below rely on 1 for top-ups.
        QTest::newRow("exchange, parameter 2") << 2 << 2 << "-";
        QTest::newRow("exchange, parameter 3")
            << 3 << 2 << "7|1380000M001|M001兑换2个花瓶，用去100分，剩10分|true";
        QTest::newRow("top-up, parameter 3") << 3 << 1 << "-";
        QTest::newRow("exchange, parameter 1")
            << 1 << 2 << "7|1380000M001|M001兑换2个花瓶，用去100分，剩10分|true";
    }
    void smsByParameter()
    {
        QFETCH(int, parameter);
        QFETCH(int, mode);
        QFETCH(QString, queued);
        setParameter(19, parameter);
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("110"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id, mode);
        if (mode == 2) {
            f->DhGoodsName->setCurrentIndex(f->DhGoodsName->findText(QStringLiteral("花瓶")));
            // The number box starts at 1, so the backspace clears it before the 2 is typed. Real
            // key strokes are used so that the form works out the points itself: 2 times 50 is
            // 100.
            QTest::keyClicks(f->CzMoneys, QStringLiteral("\b2"));
            QCOMPARE(f->Jifen->text(), QStringLiteral("100"));
        } else {
            f->Jifen->setText(QStringLiteral("-100"));
            f->CzMoneys->setText(QStringLiteral("200"));
        }
        f->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QTRY_VERIFY(!f);
        if (queued == QLatin1String("-")) {
            QCOMPARE(count(QStringLiteral("select count(*) from dx")), 0);
            return;
        }
        // One message and one ledger row exist, so the product of the two tables is a single row,
        // and YewuCode must match the number of the transaction.
        QCOMPARE(text(QStringLiteral("select d.dxlx || '|' || d.haoma || '|' || d.nr || '|' || (d.YewuCode = x.XFCode) "
                                     "from dx d, CustomInfo_Xf x")),
                 queued);
    }

    void smsWithoutPhoneKeepsAnEmptyNumber()
    {
        setParameter(19, 1);
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("0"), QStringLiteral("0"));
        exec(QStringLiteral("update CustomInfo set CustomTel = null where CustomID = %1").arg(id));
        MemberTopUp::Request r = request(id, QStringLiteral("M001"));
        r.amountText = QStringLiteral("12.5");
        const MemberTopUp::Outcome o = MemberTopUp::save(db(), r);
        QVERIFY(o.saved());
        QString error;
        // At this level save does not queue the message. The caller does it afterwards with the
        // key of the saved row, so this must follow a successful save.
        QVERIFY2(MemberTopUp::queueSms(db(), r.mode, o.recnum, &error), qPrintable(error));
        // A NULL number would read "null" here. The expected text starts with the separator, so
        // the message is queued with an empty string as its number.
        QCOMPARE(text(QStringLiteral("select coalesce(haoma, 'null') || '|' || nr from dx")),
                 QStringLiteral("|客户M001充值12.5元，原余额0，余额12.5，积分0。雕塑公司"));
    }

    // A part the top-up does not name is NULL: its placeholders become empty,
    // the balances after it count it as nothing.
    void smsOfAPartNobodyEntered_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("text");
        // 300 and 12.5 make 312.5. The points amount is left blank while the points balance still
        // reads 10. In the next row the old money balance is blank as well, yet the present one
        // shows 300.
        QTest::newRow("money only") << "12.5" << "" << "充值积分，积分10，充值金额12.5，原余额300，余额312.5";
        QTest::newRow("points only") << "" << "20" << "充值积分20，积分30，充值金额，原余额，余额300";
    }
    void smsOfAPartNobodyEntered()
    {
        QFETCH(QString, amount);
        QFETCH(QString, points);
        QFETCH(QString, text);
        setParameter(19, 1);
        // This template names both amounts and the old balance, which the shared one does not do
        // for points, so an empty part can be seen in the text.
        exec(QStringLiteral("update SysSetInfo set ZulinTixianDx = '充值积分&充值积分&，积分&客户积分&，充值金额&充值金额&，"
                            "原余额&原余额&，余额&客户余额&' where Infocode = 1"));
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("300"), QStringLiteral("10"));
        MemberTopUp::Request r = request(id, QStringLiteral("M001"));
        r.amountText = amount;
        r.pointsText = points;
        const MemberTopUp::Outcome o = MemberTopUp::save(db(), r);
        QVERIFY2(o.saved(), qPrintable(o.message + o.error.text()));
        QString error;
        QVERIFY2(MemberTopUp::queueSms(db(), r.mode, o.recnum, &error), qPrintable(error));
        // Puts back the template from initTestCase before the final comparison, because the row is
        // shared and init does not reset it.
        exec(QStringLiteral("update SysSetInfo set ZulinTixianDx = '&客户名称&充值&充值金额&元，原余额&原余额&，余额&客户余额&"
                            "，积分&客户积分&。&公司名称&' where Infocode = 1"));
        // The fetched variable text hides the helper of the same name, hence this->.
        QCOMPARE(this->text(QStringLiteral("select nr from dx")), text);
    }

    void exchangeFormShowsItsOwnBoxes()
    {
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("0"), QStringLiteral("150"));
        // 1900-01-01 stands for no birth date: the box checked below must hold nothing but the
        // dashes of its mask.
        exec(QStringLiteral("update CustomInfo set CustomSex = '女', BirthDate = '1900-01-01' where CustomID = %1").arg(id));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id, MemberTopUp::Exchange);
        QCOMPARE(f->caption(), QStringLiteral("积分兑换"));
        QVERIFY(!f->LblHint->isVisible());
        QVERIFY(f->DhGoodsName->isVisible());
        QVERIFY(f->Jifen->isReadOnly());
        QCOMPARE(f->LblJifen->text(), QStringLiteral("需要积分"));
        QCOMPARE(f->LblCzMoneys->text(), QStringLiteral("兑换数量"));
        QCOMPARE(f->CzMoneys->text(), QStringLiteral("1"));
        QCOMPARE(f->CustomSex->currentText(), QStringLiteral("女"));
        QCOMPARE(f->BirthDate->text().remove(QLatin1Char('-')).trimmed(), QString());
        f->DhGoodsName->setCurrentIndex(f->DhGoodsName->findText(QStringLiteral("花瓶")));
        // Choosing the gift is enough to fill in the points: one piece at 50, since the number
        // already stands at 1.
        QCOMPARE(f->Jifen->text(), QStringLiteral("50"));
        // only digits in an exchange
        QTest::keyClicks(f->CzMoneys, QStringLiteral("-.4"));
        QCOMPARE(f->CzMoneys->text(), QStringLiteral("14"));
        QCOMPARE(f->Jifen->text(), QStringLiteral("700"));
        f->btnSave->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("当前积分余额不足，不能兑换!")});
        QVERIFY(f && f->isVisible());
        f->CzMoneys->clear();
        // Clearing the box from code does not emit editingFinished, so the signal is sent by hand.
        // An empty number then falls back to 1.
        emit f->CzMoneys->editingFinished();
        QCOMPARE(f->CzMoneys->text(), QStringLiteral("1"));
        // Closing writes the second log entry. init emptied the log, so the two counted below are
        // the entry and exit of this form.
        f->close();
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '积分兑换' and "
                                      "c_remarks in ('进入积分兑换', '退出积分兑换')")),
                 2);
    }

    void saveAndPrintCountsTheTransaction()
    {
        QTemporaryDir folder;
        // Both hooks are set before the click: PDF files go to the temporary folder, and the
        // program believes that there is no printer, which leads to the PDF question.
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        const int id = addCustomer(QStringLiteral("M001"), QStringLiteral("0"), QStringLiteral("0"));
        MessageRecorder messages;
        QPointer<TFrmChongzhiDuihuan> f = openForm(id);
        f->CzMoneys->setText(QStringLiteral("66.5"));
        f->BtnPrint->click();
        // The hooks are global, and the folder lambda refers to a local variable. They are reset
        // before the first comparison, so a failure cannot leave them behind for later tests.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        QTRY_VERIFY(!f);
        const QString path = PdfTools::only(folder.path());
        QVERIFY(!path.isEmpty());
        // The order matters: the PDF question comes first, then the confirmation of the save, and
        // last the path of the written file.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("没有可用的打印机，是否输出为PDF文件？"),
                                                QStringLiteral("保存成功!"), PdfWrittenText(path)}));
        // Saving with print counts as the first print and records the operator who is logged in.
        QCOMPARE(text(QStringLiteral("select PrintNum || '/' || PrintMan from CustomInfo_Xf")), QStringLiteral("1/ADMIN"));
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void listButtonsAndMenuKeysOpenTheForms()
    {
        addCustomer(QStringLiteral("M001"), QStringLiteral("0"), QStringLiteral("0"));
        // records the form that shows and closes it
        QStringList seen;
        const auto closeWhenShown = [this, &seen] {
            // Queued before the form opens, so it fires once the event loop runs with the form on
            // screen. It works for one form, so it is called again before each opening.
            QTimer::singleShot(0, this, [&seen] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* form = qobject_cast<ModuleForm*>(w);
                    // The list is a ModuleForm too and stays visible throughout, so it must be
                    // left out or it would be closed instead of the form under test.
                    if (!form || !form->isVisible() || qobject_cast<TFrmCustomList*>(form))
                        continue;
                    QString line = form->caption();
                    if (auto* f = qobject_cast<TFrmChongzhiDuihuan*>(form))
                        line += QLatin1Char('|') + f->CustomCode->text();
                    seen << line;
                    form->close();
                }
            });
        };
        auto list = std::make_unique<TFrmCustomList>();
        list->show();
        // The query fills the list so that the buttons have a member to act on; M001 is the only
        // one, and its code must arrive in the opened forms.
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        for (QToolButton* b : {list->BtnPointsClear, list->BtnTopUp, list->BtnExchange}) {
            QVERIFY(b->isEnabled());
            closeWhenShown();
            b->click();
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("积分清理"), QStringLiteral("充值提现|M001"),
                                    QStringLiteral("积分兑换|M001")}));
        // the menu's keys and arguments
        seen.clear();
        // The key's arguments are the customer and the mode: 0|1 opens a top-up and 0|2 an
        // exchange. Without a customer the code box is empty, so the lines expected below end in
        // the separator.
        for (const QString& args : {QStringLiteral("0|1"), QStringLiteral("0|2")}) {
            closeWhenShown();
            QVERIFY(Openers::open(QStringLiteral("ShowTopUp"), args.split(QLatin1Char('|'))));
        }
        closeWhenShown();
        QVERIFY(Openers::open(QStringLiteral("ShowPointsClearing")));
        QCOMPARE(seen, (QStringList{QStringLiteral("充值提现|"), QStringLiteral("积分兑换|"), QStringLiteral("积分清理")}));
    }
};

VELMORA_TEST_MAIN(TestMemberTopUp)
#include "tst_member_topup.moc"
