// Subcontracting against the real database: the subcontract order with a
// payment made now (saved together, cancelled, failing), the payment
// dialog opened from a list, the settled mark, and the openers.
#include "core/Dashboard.h"
#include "core/MoneyVoucher.h"
#include "masterdata/Journal.h"
#include "service/Registrations.h"
#include "service/SubcontractPaymentLists.h"
#include "service/Subcontracting.h"
#include "service/UntFenbaoFkInfo.h"
#include "service/UntSerWaibao.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/VoucherDriver.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Drives the subcontract form, the payment dialog, the two lists and the write functions below
// them, and reads the outcome back by SQL from the database. One TestSession serves the whole
// class: initTestCase opens it and adds the department, operator, firm and cash account the tests
// share, and init empties orders, journal and log before each test and each data row, so an order
// code can be used again. Most tests put an order in place, act on it and compare one joined
// string from subcontract(). The payment dialog is modal and blocks its caller, so its answer has
// to be queued with onPaymentDialog before the call that opens it.
class TestSubcontracting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Keys read back by initTestCase; the order and payment helpers build on them, so they hold
    // nothing useful before it has run.
    int depart = 0;
    int cash = 0;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // A subcontracted order of 石雕厂 agreed at `agreed` with `paid` paid.
    int subcontracted(const QString& code, const QString& agreed, const QString& paid)
    {
        // The first arg() fills %1; the two-argument arg() then fills %2 and %3 together, and %2
        // at both places it stands. With 800 and 300 the debt becomes 800 - 300 = 500. Amounts go
        // into the SQL as bare numbers, so callers must pass plain numeric text. No settled mark
        // is written here, not even when paid equals agreed.
        return addOrder(*session, code,
                        QStringLiteral("DepartID = %1, WtDate = timestamp '2026-12-01 09:00', WtMan = 'C01', "
                                       "WtDanwei = '石雕厂', WtMoneys = %2, WtFkMoneys = %3, WtQKMoney = %2 - %3")
                            .arg(depart)
                            .arg(agreed, paid));
    }
    // Gives paid|owed|settled|by|next of one order as a single string, so one QCOMPARE checks all
    // five. An order of 800 with 300 paid reads 300.00|500.00|false|-|-.
    QString subcontract(int key)
    {
        // concat_ws leaves out null arguments, so the last two columns are coalesced to a dash to
        // keep their place. The two amounts are not: an order where they are null gives a shorter
        // string. The cast to text makes the boolean read true or false.
        return text(QStringLiteral("select concat_ws('|', WtFkMoneys::numeric(18,2), WtQKMoney::numeric(18,2), "
                                   "(WtSYDate is not null)::text, coalesce(WtSYMan, '-'), coalesce(WtNextDate::text, '-')) "
                                   "from FixRepInfo where FixNum = ?"),
                    {key});
    }
    // Counts the whole journal without a filter, which works because init empties the table before
    // each test.
    int journalRows() { return count(QStringLiteral("select count(*) from FinSyInfo")); }
    // The payment of `total` in cash as the dialog gathers it.
    MoneyVoucherInput payment(int key, const QString& code, const QString& total, const QString& next = {})
    {
        // clientId and readSettledText stay as the struct starts them; the tests about the firm
        // and about stale payments set them afterwards. With readSettledText unset, settlement
        // pays twice in a row without being refused.
        MoneyVoucherInput in;
        in.payment = true;
        in.kind = stSubcontractPayment;
        in.sourceId = key;
        in.sourceCode = code;
        in.userName = QStringLiteral("石雕厂");
        in.departId = depart;
        in.person = QStringLiteral("C01");
        in.dateText = QStringLiteral("2026-12-12 10:30");
        in.nextDateText = next;
        in.comeNote = QStringLiteral("分包付款");
        in.totalText = total;
        // One account row carries the full total, so the parts add up to totalText. A difference
        // between the two is refused, as the last row of paymentChecks shows.
        in.accounts[0] = {cash, total};
        return in;
    }
    // Runs `act` on the payment dialog once it is up.
    void onPaymentDialog(std::function<void(TFrmFenbaoFkInfo*)> act)
    {
        // A zero timer fires when an event loop next runs, here the dialog's own loop inside the
        // blocking call. The caller must therefore queue this first and only then press the
        // button. act is copied into the timer's lambda, but what it captures by reference must
        // live until the dialog has closed.
        QTimer::singleShot(0, this, [act] {
            // The QPointer turns null if act brings about the dialog's destruction, so the check
            // after act does not touch a deleted object.
            QPointer<TFrmFenbaoFkInfo> d = qobject_cast<TFrmFenbaoFkInfo*>(QApplication::activeModalWidget());
            if (!d) {
                qWarning("no payment dialog");
                // Another modal window would keep the caller blocked for good. Closing it lets the
                // test go on and fail at its own comparisons, as act has not run and its flags
                // keep their starting values.
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            act(d);
            // a dialog that refused to close would hold the test
            if (d && d->isVisible()) {
                qWarning("payment dialog still open");
                d->close();
            }
        });
    }
    // The amount is passed on its own and need not match the dialog's total; paymentChecks uses
    // this to enter 200 against a total of 300.
    void payInCash(TFrmFenbaoFkInfo* d, const QString& amount) { PickVoucherAccount(d->EdtCash, cash, d->EdtCashMoney, amount); }
    // Works for both list forms, since each has a DBGrid1 with a FixCode column. The codes are
    // sorted, so a test does not depend on the grid's order, but its expected list has to be
    // written in sorted order.
    template <typename List>
    QStringList listed(List& form)
    {
        QStringList out = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode"));
        out.sort();
        return out;
    }
    // The subcontract form on an order, filled: 石雕厂 by C01, 800 agreed.
    void fill(TFrmSerWaibao& form, int key, const QString& payNow)
    {
        // The version the later save is checked against belongs to this load; changedMeanwhile
        // alters the row after fill for that reason. EdtDate is left alone, because the form
        // starts it at the server's time. An empty payNow means a save that opens no payment
        // dialog.
        form.loadOrder(key);
        form.CmbDanwei->setEditText(QStringLiteral("石雕厂"));
        ComboSelectCode(form.CmbMan, QStringLiteral("C01"));
        form.EdtMoneys->setText(QStringLiteral("800"));
        form.EdtPayNow->setText(payNow);
    }

private slots:
    // The rows added here last for the whole run, as init does not remove them. The department
    // comes first because the operator needs its key. If a check fails in this method, Qt Test
    // skips the remaining tests.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('FW', '服务部', 4)")));
        // count() returns the integer a query yields, so it serves here to fetch a key, as it does
        // for the cash account below.
        depart = count(QStringLiteral("select DepartID from Department where DepartCode = 'FW'"));
        // a finance person (role bit 4) who pays
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4));
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) values ('GY1', '石雕厂', 0)")));
        QVERIFY(exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)")));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        // Payments written through the list's road are settled under this operator; settlement
        // therefore expects ADMIN there, and U1 where it names the operator itself.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The menu and the openers find their forms through these registrations, which the openers
        // test relies on.
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // Runs before each data row too. Clients, accounts and the department stay, so a test that
    // adds a client must allow for it being there on the next row. Rights are emptied so that
    // those set by one test do not reach the next.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from FinSyInfo")));
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        session->dm().UserRights.clear();
    }
    // Ends the session as soon as the last test is over, not when the test object is destroyed.
    void cleanupTestCase() { session.reset(); }

    // The checks in order; a code that matches no order loads nothing and a
    // save then does nothing; 打印 wants a subcontracted order.
    void orderChecks()
    {
        // The order is created without any subcontract data, which the print refusal and the later
        // count of dated orders both rest on.
        const int key = addOrder(*session, QStringLiteral("F-1"));
        MessageRecorder messages;
        TFrmSerWaibao form;
        form.setCodeEntry(true);
        form.show();
        form.BtnSaveClick();
        QCOMPARE(messages.texts(), QStringList{"请选择服务单后，才保存！"});
        messages.clear();
        form.EdtCode->setText(QStringLiteral("NONE"));
        form.BtnQueryClick();
        // -1 is the form's mark for no order loaded. The search that finds nothing reports nothing
        // either, and the save after it stays silent, unlike the save before any search.
        QCOMPARE(form.fixNum(), -1);
        form.BtnSaveClick();
        QVERIFY(messages.texts().isEmpty());
        form.EdtCode->setText(QStringLiteral("F-1"));
        form.BtnQueryClick();
        QCOMPARE(form.fixNum(), key);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '进入分包单 单号：F-1'")), 1);
        form.BtnPrintClick();
        QCOMPARE(messages.last().text, QStringLiteral("未分包处理，不能打印！"));
        // 分包日期 starts at the server's time when the order has none
        QVERIFY(MoneyVoucherDate(form.EdtDate->text()).isValid());
        // Each of the three saves below gets one step further than the one before: firm missing,
        // then person missing, then a date with month 13. Comparing the whole list proves one
        // message per save as well as their order, so the checks may not be rearranged or reported
        // together.
        messages.clear();
        form.BtnSaveClick();
        form.CmbDanwei->setEditText(QStringLiteral("石雕厂"));
        form.BtnSaveClick();
        ComboSelectCode(form.CmbMan, QStringLiteral("C01"));
        form.EdtDate->setText(QStringLiteral("2026-13-01 00:00"));
        form.BtnSaveClick();
        QCOMPARE(messages.texts(), (QStringList{"请选择或手动输入分包单位！", "请选择分包人员！", "请输入分包日期！"}));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where WtDate is not null")), 0);
        // 未付金额 follows 分包金额 while it is typed
        form.EdtMoneys->setText(QStringLiteral("800"));
        // Nothing has been paid on this order, so the debt is the whole amount: 800 - 0, shown
        // with two decimals.
        QCOMPARE(form.EdtOwed->text(), QStringLiteral("800.00"));
    }

    // 800 agreed, 300 paid now: the payment dialog offers 300 fixed, both
    // are saved together; the order then shows 300 paid and 500 owed, not
    // settled, and one numbered kind-21 journal row.
    void saveWithPayment()
    {
        const int key = addOrder(*session, QStringLiteral("F-2"), QStringLiteral("DepartID = %1").arg(depart));
        MessageRecorder messages;
        TFrmSerWaibao form;
        form.show();
        fill(form, key, QStringLiteral("300"));
        // Starts false and is set only inside the dialog, so the QVERIFY after the save also fails
        // when the dialog never came up.
        bool fixed = false;
        onPaymentDialog([&](TFrmFenbaoFkInfo* d) {
            // The total is read-only on this road because it was already typed on the form;
            // paymentFromList checks the opposite, an editable total with the banner showing. The
            // firm has to be carried over from the form although the order itself is not saved
            // yet.
            fixed = d->EdtSumMoneys->isReadOnly() && d->EdtSumMoneys->text() == QStringLiteral("300.00")
                    && d->btnClose->isVisible() && !d->LblOutstanding->isVisible()
                    && d->CmbClient->currentText() == QStringLiteral("石雕厂");
            ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
            payInCash(d, QStringLiteral("300"));
            d->btnSave->click();
        });
        // Returns only after the queued answer has closed the dialog and the save has finished, so
        // the checks below see the final state.
        form.BtnSaveClick();
        QVERIFY(fixed);
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(messages.last().icon, MsgIcon::Question);
        QCOMPARE(form.EdtPaid->text(), QStringLiteral("300.00"));
        QCOMPARE(form.EdtOwed->text(), QStringLiteral("500.00"));
        // The box must be emptied after a save; left at 300, the next save would ask for the same
        // payment again.
        QVERIFY(form.EdtPayNow->text().isEmpty());
        QCOMPARE(subcontract(key), QStringLiteral("300.00|500.00|false|-|-"));
        // The number of the voucher is not fixed, so only its being non-empty is compared. That
        // boolean goes into concat_ws without a cast and prints as t, unlike the cast one in
        // subcontract().
        QCOMPARE(text(QStringLiteral("select concat_ws('|', SyInout, SyType, FixNum, CarCode, UserName, ComeNote, "
                                     "SumMoneys::numeric(18,2), DanJucode <> '') from FinSyInfo")),
                 QStringLiteral("1|21|%1|F-2|石雕厂|分包付款|300.00|t").arg(key));
        // string_agg joins all notes of the order, so a second note would show up after a comma
        // and fail the comparison. The form's road writes the amount with two decimals.
        QCOMPARE(text(QStringLiteral("select string_agg(Notes, ',') from FixRepInfo_Change where FixNum = ? and SFlag = 0"),
                      {key}),
                 QStringLiteral("分包付款 金额：300.00"));
    }

    // The payment dialog closed unsaved: nothing is written.  The
    // procedure failing after the payment was gathered: no journal row
    // either.
    void nothingHalfSaved_data()
    {
        QTest::addColumn<bool>("procedureFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("payment cancelled") << false << "付款操作取消, 如需要调整数据请重新保存！";
        QTest::newRow("procedure fails") << true << "保存出错, 请检查原因！";
    }
    void nothingHalfSaved()
    {
        QFETCH(bool, procedureFails);
        QFETCH(QString, message);
        const int key = addOrder(*session, QStringLiteral("F-3"), QStringLiteral("DepartID = %1").arg(depart));
        // Taken before the form touches the order, so the later comparison shows that the row is
        // as it was, whatever a new order starts with.
        const QString before = subcontract(key);
        // The constraint lets the existing row through, since its WtDate is still null, and makes
        // the database reject the save when it sets that date. The failure thus comes after the
        // dialog has handed over a complete payment.
        if (procedureFails)
            QVERIFY(exec(QStringLiteral("alter table FixRepInfo add constraint no_subcontract_yet check (WtDate is null)")));
        MessageRecorder messages;
        TFrmSerWaibao form;
        form.show();
        fill(form, key, QStringLiteral("300"));
        onPaymentDialog([&](TFrmFenbaoFkInfo* d) {
            // In the failing case the dialog is filled and saved normally, so its input passes the
            // dialog's own checks and the error can only come from the write that follows.
            if (procedureFails) {
                ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
                payInCash(d, QStringLiteral("300"));
                d->btnSave->click();
            } else {
                d->btnClose->click();
            }
        });
        form.BtnSaveClick();
        // Dropped straight after the save and before any comparison: a failing QCOMPARE leaves the
        // method at once, and the constraint would then stay in place for the tests that follow.
        if (procedureFails)
            QVERIFY(exec(QStringLiteral("alter table FixRepInfo drop constraint no_subcontract_yet")));
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QCOMPARE(journalRows(), 0);
        QCOMPARE(subcontract(key), before);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where WtDate is not null")), 0);
        // The amount typed stays in the box after either failure, so the operator can save again
        // without entering it anew.
        QCOMPARE(form.EdtPayNow->text(), QStringLiteral("300"));
    }

    // Another workstation's subcontract save in between: refused, nothing
    // written.
    void changedMeanwhile()
    {
        const int key = addOrder(*session, QStringLiteral("F-4"));
        MessageRecorder messages;
        TFrmSerWaibao form;
        form.show();
        fill(form, key, QString());
        // Written past the form, after fill has loaded the order, so the form holds an outdated
        // version. The name differs from the one the form would save, which lets the last check
        // tell whose value stands.
        QVERIFY(exec(QStringLiteral("update FixRepInfo set WtDanwei = '铜雕厂' where FixNum = ?"), {key}));
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("该单已被他人修改，请重新查询后再修改！"));
        QCOMPARE(text(QStringLiteral("select WtDanwei from FixRepInfo where FixNum = ?"), {key}), QStringLiteral("铜雕厂"));
    }

    // The settled mark follows what is owed after each save, on both roads:
    // (agreed, paid before, paid now by the subcontract form) and payments
    // from the list after it.
    void settlement_data()
    {
        QTest::addColumn<QString>("agreed");
        QTest::addColumn<QString>("paidBefore");
        QTest::addColumn<QString>("paidNow");
        QTest::addColumn<QStringList>("listPayments");
        QTest::addColumn<QString>("expected");  // paid|owed|settled|by|next
        // The fifth column is written as the form's road would leave it; settlement adjusts the
        // operator and the next date for rows with list payments.
        QTest::newRow("nothing paid") << "800" << "0" << "" << QStringList{} << "0.00|800.00|false|-|-";
        QTest::newRow("part paid now") << "800" << "0" << "300" << QStringList{} << "300.00|500.00|false|-|-";
        QTest::newRow("paid up now") << "800" << "300" << "500" << QStringList{} << "800.00|0.00|true|U1|-";
        // No payment is made here. Lowering the agreed sum from 800 to the 300 already paid brings
        // the debt to 0, and that alone sets the mark.
        QTest::newRow("agreed lowered to what was paid") << "300" << "300" << "" << QStringList{} << "300.00|0.00|true|U1|-";
        QTest::newRow("list pays part") << "800" << "300" << "" << QStringList{"200"} << "500.00|300.00|false|-|-";
        QTest::newRow("list pays the rest") << "800" << "300" << "" << QStringList{"500"} << "800.00|0.00|true|U1|-";
        // 300 + 200 + 400 = 900 against 800 leaves -100. The mark stands for a debt of exactly
        // zero, so an overpaid order is not settled.
        QTest::newRow("list pays beyond") << "800" << "300" << "" << QStringList{"200", "400"}
                                          << "900.00|-100.00|false|-|-";
    }
    void settlement()
    {
        QFETCH(QString, agreed);
        QFETCH(QString, paidBefore);
        QFETCH(QString, paidNow);
        QFETCH(QStringList, listPayments);
        QFETCH(QString, expected);
        // The order always begins at 800; `agreed` is the sum the save below puts in its place.
        const int key = subcontracted(QStringLiteral("F-5"), QStringLiteral("800"), paidBefore);
        SubcontractOrder o;
        o.fixNum = key;
        o.fixCode = QStringLiteral("F-5");
        o.date = QDateTime(QDate(2026, 12, 2), QTime(8, 0));
        o.man = QStringLiteral("C01");
        o.amount = Decimal4::parse(agreed);
        // An empty text does not parse to an amount and falls back to zero, which stands for
        // nothing paid now.
        o.paidNow = Decimal4::parse(paidNow).value_or(Decimal4());
        o.subcontractor = QStringLiteral("石雕厂");
        // Read after the order has been inserted and just before the save, so it matches the row
        // as it stands; an outdated version is refused, as changedMeanwhile shows through the
        // form.
        o.version = SubcontractVersion(session->dm().db(), key);
        // Stays empty when nothing is paid now. When filled, it carries the same amount as
        // o.paidNow, since both come from the one text.
        std::optional<MoneyVoucherInput> pay;
        if (!paidNow.isEmpty())
            pay = payment(key, o.fixCode, paidNow);
        const StepOutcome out = SaveSubcontract(session->dm().db(), QStringLiteral("U1"), QStringLiteral("PC1"), o, pay);
        QVERIFY2(out.done(), qPrintable(out.message));
        // These run after the form's save, so each is measured against the agreed sum just stored.
        // All carry a next date, including the one that pays the order up.
        for (const QString& amount : listPayments)
            QVERIFY(WriteVoucherInTransaction(session->dm().db(), payment(key, o.fixCode, amount, "2027-01-05 09:00"),
                                              [](QSqlDatabase db, const MoneyVoucherInput& in) {
                                                  return MoneyVouchers::write(db, in, SubcontractPaymentMember(false));
                                              })
                        .saved());
        // With a list payment of 200, 500.00|300.00|false|-|- becomes
        // 500.00|300.00|false|-|2027-01-05 09:00:00. With 500 the order is settled: U1 becomes
        // ADMIN and the next date stays a dash, although the payment brought one.
        QString want = expected;
        // a list payment that leaves something owed keeps its next date
        if (!listPayments.isEmpty() && !expected.contains(QStringLiteral("|true|")))
            want.replace(QStringLiteral("|-|-"), QStringLiteral("|-|2027-01-05 09:00:00"));
        // the list's payments are settled by its operator
        if (!listPayments.isEmpty())
            want.replace(QStringLiteral("|U1|"), QStringLiteral("|ADMIN|"));
        QCOMPARE(subcontract(key), want);
        // One row per payment on either road; a save without a payment must add none. The next
        // check counts with the kind and the order given, so that no row may belong elsewhere.
        QCOMPARE(journalRows(), listPayments.size() + (paidNow.isEmpty() ? 0 : 1));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where SyInout = 1 and SyType = 21 and FixNum = ?"),
                       {key}),
                 journalRows());
    }

    // A payment carries the paid sum its dialog read: paid meanwhile by
    // another station, it is refused naming the order and what is owed now;
    // after a fresh read it may knowingly pay more than is owed.
    void stalePayment()
    {
        const int key = subcontracted(QStringLiteral("F-7"), QStringLiteral("800"), QStringLiteral("300"));
        const auto write = [](QSqlDatabase db, const MoneyVoucherInput& in) {
            return MoneyVouchers::write(db, in, SubcontractPaymentMember(false));
        };
        MoneyVoucherInput first = payment(key, QStringLiteral("F-7"), QStringLiteral("200"));
        // Both payments state that 300 had been paid when they were prepared. The first one raises
        // it to 500, so the second no longer matches.
        first.readSettledText = QStringLiteral("300");
        MoneyVoucherInput second = payment(key, QStringLiteral("F-7"), QStringLiteral("500"));
        second.readSettledText = QStringLiteral("300.0000");
        QVERIFY(WriteVoucherInTransaction(session->dm().db(), first, write).saved());
        // The message names 800 - 500 = 300 as the debt now, not the 500 that was owed when the
        // second payment was prepared.
        const MoneyVoucherResult refused = WriteVoucherInTransaction(session->dm().db(), second, write);
        QCOMPARE(refused.status, MoneyVoucherResult::Status::Refused);
        QCOMPARE(refused.message,
                 QStringLiteral("服务单F-7的分包已付金额已被他人更改，现应付余款：300.00，请重新确认付款金额！"));
        QCOMPARE(journalRows(), 1);
        QCOMPARE(subcontract(key), QStringLiteral("500.00|300.00|false|-|-"));
        // With the current 500 stated, the same payment goes through: 500 + 500 = 1000 paid, and
        // 800 - 1000 = -200 owed. What is refused is the outdated reading, not the overpayment.
        second.readSettledText = QStringLiteral("500");
        QVERIFY(WriteVoucherInTransaction(session->dm().db(), second, write).saved());
        QCOMPARE(subcontract(key), QStringLiteral("1000.00|-200.00|false|-|-"));
    }

    // The subcontract form saves another 分包单位 after a 分包付款: the
    // payment goes with the order to the new firm (its key when listed,
    // none when typed freely; its name as saved), so that the order's lists
    // and the report, which credit the order's firm with what it was paid,
    // agree with the journal.  The paid sum stays on the order.
    // `picked`: the firm chosen from the list by its code (the last row
    // lists a second 木雕厂); else the name typed.  `paidTo`: the code of
    // the firm the payment then names; empty: none (typed freely).
    void paymentFollowsANewFirm_data()
    {
        QTest::addColumn<QString>("firm");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("paidTo");
        QTest::newRow("listed") << "木雕厂" << QString() << "GY2";
        QTest::newRow("typed") << "铜雕厂" << QString() << QString();
        // Has to stay the last row: it adds a second client of the same name, which outlives it,
        // and the first row expects the name to lead to GY2.
        QTest::newRow("the second of two of a name, picked") << "木雕厂" << "GY3" << "GY3";
    }
    void paymentFollowsANewFirm()
    {
        QFETCH(QString, firm);
        QFETCH(QString, picked);
        QFETCH(QString, paidTo);
        // Clients survive init, so the insert is guarded against the row already being there from
        // an earlier data row.
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) select 'GY2', '木雕厂', 0 "
                                    "where not exists (select 1 from ClientInfo where ClientCode = 'GY2')")));
        if (!picked.isEmpty())
            QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) "
                                        "values ('GY3', '木雕厂', 0)")));
        const int stone = count(QStringLiteral("select ClientID from ClientInfo where ClientName = '石雕厂'"));
        // The dash is what the query further down puts in place of a null ClientID, so a freely
        // typed firm is expected to leave the payment without a key.
        const QString paidToId =
            paidTo.isEmpty() ? QStringLiteral("-")
                             : QString::number(count(QStringLiteral("select ClientID from ClientInfo where ClientCode = '%1'")
                                                         .arg(paidTo)));
        const int key = subcontracted(QStringLiteral("F-9"), QStringLiteral("500"), QStringLiteral("0"));
        MoneyVoucherInput paid = payment(key, QStringLiteral("F-9"), QStringLiteral("30"));
        // The payment starts out on 石雕厂 with its key, so the checks after the save show that both
        // key and name were changed.
        paid.clientId = stone;
        QVERIFY(WriteVoucherInTransaction(session->dm().db(), paid,
                                          [](QSqlDatabase db, const MoneyVoucherInput& in) {
                                              return MoneyVouchers::write(db, in, SubcontractPaymentMember(false));
                                          })
                    .saved());

        MessageRecorder messages;
        TFrmSerWaibao form;
        form.show();
        form.loadOrder(key);
        // Typing sets only the text. Two clients can share that text, so the picked case selects
        // by key; the text comparison below is the same for both, and only the stored ClientID
        // tells GY2 from GY3.
        if (picked.isEmpty())
            form.CmbDanwei->setEditText(firm);
        else
            ComboSelectID(form.CmbDanwei, paidToId.toInt());
        QCOMPARE(form.CmbDanwei->currentText(), firm);
        ComboSelectCode(form.CmbMan, QStringLiteral("C01"));
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(ClientID::text, '-'), UserName, "
                                     "SumMoneys::numeric(18,2)) from FinSyInfo where SyType = 21 and FixNum = ?"),
                      {key}),
                 QStringLiteral("%1|%2|30.00").arg(paidToId, firm));
        // what the lists and the report read of the order, by its firm
        QCOMPARE(text(QStringLiteral("select trim(WtDanwei) || '|' || WtFkMoneys::numeric(18,2) from FixRepInfo "
                                     "where FixNum = ?"),
                      {key}),
                 firm + QStringLiteral("|30.00"));
        // Looks for payments whose firm differs from that of their order. string_agg over no rows
        // is null, which reads back as an empty text, so a mismatch would show as an order code.
        QCOMPARE(text(QStringLiteral("select string_agg(o.FixCode, ',') from FinSyInfo f join FixRepInfo o "
                                     "on o.FixNum = f.FixNum where f.SyType = 21 and trim(o.WtDanwei) <> f.UserName")),
                 QString());
    }

    // From a list: the dialog offers what is owed with the banner; paying
    // part of it closes without a message and notes the amount as typed.
    void paymentFromList()
    {
        const int key = subcontracted(QStringLiteral("F-6"), QStringLiteral("800"), QStringLiteral("300"));
        MessageRecorder messages;
        Decimal4 paid;
        bool offered = false;
        onPaymentDialog([&](TFrmFenbaoFkInfo* d) {
            // 800 agreed less 300 paid gives the 500.00 offered. It is only a proposal, so the
            // total must be editable here, while the car code is locked.
            offered = d->EdtSumMoneys->text() == QStringLiteral("500.00") && !d->EdtSumMoneys->isReadOnly()
                      && d->LblOutstanding->text() == QStringLiteral("应付余款：500.00")
                      && d->CmbClient->currentText() == QStringLiteral("石雕厂") && !d->EdtCarCode->isEnabled()
                      && d->caption() == QStringLiteral("分包付款");
            ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
            d->EdtSumMoneys->setText(QStringLiteral("200"));
            payInCash(d, QStringLiteral("200"));
            d->btnSave->click();
        });
        // Returns true once the payment is saved and hands the amount back through `paid`, which
        // is how the caller learns that 200 and not the offered 500 was paid.
        QVERIFY(ShowSubcontractPayment(key, stSubcontractPayment, paid, Decimal4(), false, QStringLiteral("分包付款")));
        QVERIFY(offered);
        QCOMPARE(paid.toString(2), QStringLiteral("200.00"));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(subcontract(key), QStringLiteral("500.00|300.00|false|-|-"));
        // The note carries the amount as it was typed, 200, where the form's road in
        // saveWithPayment notes 300.00.
        QCOMPARE(text(QStringLiteral("select Notes from FixRepInfo_Change where FixNum = ? and SFlag = 0"), {key}),
                 QStringLiteral("分包付款 金额：200"));
        // One entry for opening and one for leaving the dialog, so the count is 2.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks in "
                                      "('进入分包付款 单号：F-6', '退出付款单号：F-6')")),
                 2);
    }

    // The payment's checks: the subcontractor is a name, typed or listed.
    void paymentChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("cashAmount");
        QTest::addColumn<QString>("message");
        QTest::newRow("no subcontractor") << "" << "300" << "300" << "请选择分包单位！";
        QTest::newRow("a typed name") << "外地工坊" << "300" << "300" << "";
        QTest::newRow("parts differ") << "石雕厂" << "300" << "200" << "付款明细金额和付款金额不等，请检查后才保存！";
    }
    void paymentChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, total);
        QFETCH(QString, cashAmount);
        QFETCH(QString, message);
        // -1 opens the dialog without an order, so the test enters every field itself. The dialog
        // is never shown; prepare() has to come before the fields are set, as the combos select by
        // code and key.
        TFrmFenbaoFkInfo d(-1, stSubcontractPayment, false);
        d.prepare();
        d.CmbClient->setEditText(name);
        ComboSelectID(d.CmbDepart, depart);
        ComboSelectCode(d.CmbInputMan, QStringLiteral("C01"));
        d.EdtSumMoneys->setText(total);
        payInCash(&d, cashAmount);
        const MoneyVoucherInput in = d.gather();
        QCOMPARE(in.userName, name);
        // An empty message means the input passed. The rules come from the dialog's own
        // configuration, so the checks are those of this kind of payment.
        QCOMPARE(CheckMoneyVoucher(session->dm().db(), in, d.config().rules).message, message);
    }

    // 付款状态 over (agreed, paid): which subcontracts each item lists.
    void paymentStates_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("expected");
        // P-0: 800 agreed, nothing paid; P-300: 300 of 800; P-800: all of 800; P-none: no amount
        QTest::newRow("未付或付部分") << 0 << QStringList{"P-0", "P-300"};
        QTest::newRow("未付款") << 1 << QStringList{"P-0"};
        QTest::newRow("已付部分") << 2 << QStringList{"P-300"};
        QTest::newRow("已付款") << 3 << QStringList{"P-800"};
        // -1 is not an index of the combo but tells the test to use the clear button. Only then
        // does P-none appear, as an order without an amount fits none of the four states.
        QTest::newRow("none (清除条件)") << -1 << QStringList{"P-0", "P-300", "P-800", "P-none"};
    }
    void paymentStates()
    {
        QFETCH(int, item);
        QFETCH(QStringList, expected);
        subcontracted(QStringLiteral("P-0"), QStringLiteral("800"), QStringLiteral("0"));
        subcontracted(QStringLiteral("P-300"), QStringLiteral("800"), QStringLiteral("300"));
        subcontracted(QStringLiteral("P-800"), QStringLiteral("800"), QStringLiteral("800"));
        subcontracted(QStringLiteral("P-none"), QStringLiteral("0"), QStringLiteral("0"));
        // not subcontracted: never listed
        addOrder(*session, QStringLiteral("P-not"), QStringLiteral("WtMoneys = 800"));
        TFrmFixFenbaoNoFukuan form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // This list waits for its query button even when opened from another form; the due list in
        // dueList has already run its query once shown.
        QVERIFY(!form.isQueried());
        QCOMPARE(form.CmbPayState->currentText(), QStringLiteral("未付或付部分"));
        auto* dated = qobject_cast<QCheckBox*>(form.Panel->control(QStringLiteral("CBZhidan")));
        QVERIFY(dated && dated->isChecked());
        QCOMPARE(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBDate")))->currentText(),
                 QStringLiteral("分包日期"));
        QCOMPARE(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBPenson")))->currentText(),
                 QStringLiteral("分包员"));
        // The date filter is on by default, and the orders carry a fixed date. Switching it off
        // keeps the result independent of the day the test runs.
        dated->setChecked(false);
        if (item < 0)
            form.ClearClick();
        else
            form.CmbPayState->setCurrentIndex(item);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(listed(form), expected);
    }

    // The due list with parameter 14 = 0: due today or past and not paid in
    // full; the dashboard's count 21 counts the same; 进入付款 offers what is
    // owed and the re-run drops the order it paid up.
    void dueList()
    {
        session->dm().SysParams[14] = 0;
        // `when` is pasted into the statement as an SQL expression, so the dates come from the
        // server's clock and not the test machine's. The QVERIFY inside leaves only the lambda: a
        // failed update is recorded, but the test goes on.
        const auto due = [this](const char* code, const char* when, const char* paid = "300") {
            const int key = subcontracted(QString::fromLatin1(code), QStringLiteral("800"), QString::fromLatin1(paid));
            QVERIFY(exec(QStringLiteral("update FixRepInfo set WtNextDate = ") + QString::fromLatin1(when)
                             + QStringLiteral(" where FixNum = ?"),
                         {key}));
        };
        // Two orders are due; the other three each fail one condition: D-1 falls due tomorrow,
        // D-none has no date and D-paid is due but owes nothing.
        due("D-0", "localtimestamp");
        due("D-past", "current_date - 5");
        due("D-1", "current_date + 1");
        due("D-none", "null");
        due("D-paid", "current_date", "800");
        TFrmFixFenbaoNoFkTs form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(form.isQueried());
        QCOMPARE(listed(form), QStringList({"D-0", "D-past"}));
        // Sums over the two listed orders: 2 x 800 = 1600 agreed, 2 x 300 = 600 paid and 1600 -
        // 600 = 1000 owed.
        QCOMPARE(form.StatusSums->text(), QStringLiteral("数量:2  分包金额:1600.00  已付金额:600.00  未付金额:1000.00"));
        session->dm().RemindRights[21] = true;
        DashboardCounts counts;
        QVERIFY(ReadDashboard(session->dm().db(), BuildDashboardStatement(), counts));
        // The counts are indexed from zero, so count 21 is found at 20, while the right to it set
        // above is held at 21.
        QCOMPARE(counts[20].toInt(), 2);

        // The row is searched by code because the grid's order is not assumed. Making it current
        // decides which order the payment button works on.
        const int row = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")).indexOf(QStringLiteral("D-0"));
        QVERIFY(row >= 0);
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(row, 1));
        QString offered;
        onPaymentDialog([&](TFrmFenbaoFkInfo* d) {
            // Read before paying and then used as the cash amount, so the order is paid up with
            // exactly what was offered.
            offered = d->EdtSumMoneys->text();
            ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
            payInCash(d, offered);
            d->btnSave->click();
        });
        form.BtnVoucher->click();
        QCOMPARE(offered, QStringLiteral("500.00"));
        // The test presses no query button after the payment; the list has to refresh itself. D-0
        // now owes 0 and is gone, while D-past still owes its 500.
        QCOMPARE(listed(form), QStringList{"D-past"});
    }

    // The menu's 分包单 opens the form with the code box, 分包付款 and 需分包付款
    // their lists; the order forms' 外包管理 routine is registered.
    void openers()
    {
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSubcontractOrder")));
        // The rights needed for 分包单 are set before the main window is built. Those for the two
        // lists are added later with the window open, and their menu items must then be enabled
        // without building it again.
        session->dm().UserRights = {QStringLiteral(",150000,"), QStringLiteral(",150500,"), QStringLiteral(",150501,")};
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("安装售后/分包管理/分包单"));
        QVERIFY(item && item->isEnabled());
        bool opened = false;
        // The form is modal, so trigger() below does not return until it is closed. The timer is
        // queued first, looks at the form from inside its loop and closes it.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TFrmSerWaibao*>(QApplication::activeModalWidget());
            opened = form && form->EdtCode->isVisible() && form->LblHint->isVisible();
            if (form)
                form->close();
        });
        item->trigger();
        QVERIFY(opened);
        session->dm().UserRights << QStringLiteral(",150502,") << QStringLiteral(",920000,") << QStringLiteral(",920400,")
                                 << QStringLiteral(",920405,");
        // Unlike the form, the lists do not block: trigger() returns and they stay open below the
        // main window, where findChild looks for them afterwards.
        for (const char* path : {"安装售后/分包管理/分包付款", "提醒管理/收付款/需分包付款"}) {
            QAction* list = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(list && list->isEnabled(), path);
            list->trigger();
        }
        QVERIFY(main->findChild<TFrmFixFenbaoNoFukuan*>());
        QVERIFY(main->findChild<TFrmFixFenbaoNoFkTs*>());
    }
};

// The moc include after this line is needed because the class with Q_OBJECT is declared in a
// source file and not in a header.
VELMORA_TEST_MAIN(TestSubcontracting)
#include "tst_subcontracting.moc"
