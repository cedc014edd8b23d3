// "账务明细对账" and "销售收款查询" driven headless against the real
// database: directions, the whole last day, own rows, kind names, the bank
// parts, and the batch over marked rows in one transaction.

#include "accounts/Registrations.h"
#include "accounts/UntShouFuChaXun.h"
#include "core/DataModule.h"
#include "masterdata/Journal.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <memory>

// Runs the two journal list forms headless over one set of rows that every test shares.
// initTestCase opens the database session, writes the rows and registers the forms; the tests then
// open a form, set its filters, press BtnQuery and compare the grid with the numbers expected from
// those rows. Because the rows are shared, a test that stamps them or changes the operator's
// rights has to put things back before it ends. Batch results are also checked by SQL against
// FinSyInfo and z_sys_log, so a success message alone does not pass.
class TestJournalLists : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and reset in cleanupTestCase; every test slot between them works on
    // this one database.
    std::unique_ptr<TestSession> session;
    // Filled by AddAccountsCompany. The tests use its cash account and two bank accounts, which
    // have to stay distinct for the bank filter test to tell rows apart.
    AccountsCompany company;
    // The number is generated by Journal::transfer, so expected lists read it from here instead of
    // spelling it out.
    QString transferCode;
    QDate fixtureDay;  // the day initTestCase dated "today's" rows on

    // A list opened from another form: its range opens ticked on today;
    // then it is set to the fixture's day, so the rows are found even when
    // midnight has passed since initTestCase.
    template <class T>
    std::unique_ptr<T> opened()
    {
        // Read before the form is built, so it can't be later than the day the form itself opens
        // on, even when midnight falls in between.
        const QDate before = QDate::currentDate();
        auto form = std::make_unique<T>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // QCOMPARE leaves the enclosing function with a bare return, which would not compile in a
        // function that returns a pointer, hence the lambda. A failed check ends only the lambda:
        // the test is marked as failed, but the caller still receives the form.
        [&] {
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentIndex(), 0);
            FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBZhidan"), before, fixtureDay);
        }();
        return form;
    }
    // QVERIFY in this helper returns from the helper alone, so after a failed click the calling
    // test still runs on.
    static void query(TFrmPaymentQuery* form) { QVERIFY(FormDriver::click(form, "BtnQuery")); }
    static void setDates(TFrmPaymentQuery* form, QDate from, QDate to)
    {
        FormDriver::control<QDateTimeEdit>(form, "InOutDate1")->setDate(from);
        FormDriver::control<QDateTimeEdit>(form, "InOutDate2")->setDate(to);
    }
    // The listed rows as "单号 收付款 类型", sorted.
    static QStringList listed(TFrmPaymentQuery* form, bool names = false)
    {
        // Sorting makes the comparison independent of the grid's row order, so an expected list
        // with more than one entry has to be sorted too. Fields are looked up by name, so the
        // column order doesn't matter either.
        QStringList rows;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            QString row = m->value(r, m->fieldIndex(QStringLiteral("DanJucode"))).toString().trimmed();
            if (names)
                row += QLatin1Char(' ') + m->value(r, m->fieldIndex(QStringLiteral("SFname"))).toString()
                       + QLatin1Char(' ') + m->value(r, m->fieldIndex(QStringLiteral("TypeName"))).toString();
            rows << row;
        }
        rows.sort();
        return rows;
    }
    // Adds a row of 10, all of it cash, paid by C01. The optional extra names one further column
    // and values must then hold exactly one value: "BankID3" with {company.bank2} appends ",
    // BankID3" to the columns and ", ?" to the placeholders. The bound values follow the
    // placeholders, so that value has to come last.
    void addRow(const QString& code, int inout, int kind, const QString& date, const QString& inputMan = QStringLiteral("C01"),
                const QString& extra = {}, const QVariantList& values = {})
    {
        QVariantList all{code, inout, kind, date, inputMan};
        all += values;
        QVERIFY(session->exec(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, InputMan, SyMan, "
                                             "SumMoneys, CashMoney%1) values (?, ?, ?, ?::timestamp, ?, 'C01', 10, 10%2)")
                                  .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 0, 0),
                                       extra.isEmpty() ? QString() : QStringLiteral(", ?")),
                              all));
    }
    // Counts over the whole table, not just the listed rows, so a stamp on a row outside the
    // form's range would show up as well.
    int reconciled() { return session->count("select count(*) from FinSyInfo where DuizhangDate is not null"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        RegisterAccountsTargets();
        // Read once, so that all of "today's" rows carry the same day even if the inserts run past
        // midnight.
        fixtureDay = QDate::currentDate();
        const QString today = fixtureDay.toString(Qt::ISODate);
        addRow(QStringLiteral("SK1"), 0, 100, today + QStringLiteral(" 09:00"));
        // The one row entered by ADMIN; ownRowsOnly relies on every other row carrying C01.
        addRow(QStringLiteral("FK1"), 1, 11, today + QStringLiteral(" 10:00"), QStringLiteral("ADMIN"));
        addRow(QStringLiteral("YH3"), 1, 21, today + QStringLiteral(" 11:00"), QStringLiteral("C01"), QStringLiteral("BankID3"),
               {company.bank2});
        // This row and the next lie one minute apart on either side of the end of March, the
        // boundary that lastDayWhole tests.
        addRow(QStringLiteral("SY1"), 0, 12, QStringLiteral("2024-03-31 23:59"));
        addRow(QStringLiteral("SY2"), 0, 12, QStringLiteral("2024-04-01 00:00"));
        TransferEntry t;
        t.inputMan = t.syMan = QStringLiteral("C01");
        t.amount = Decimal4::parse(QStringLiteral("50")).value();
        t.outAccount = company.cash;
        t.inAccount = company.bank;
        TransferRows rows;
        QVERIFY(Journal::transfer(session->dm().db(), t, rows));
        // Both halves of the transfer carry this number. That is why the date query below narrows
        // to SyInout = 1, while the update leaves that condition out and moves the two rows
        // together.
        transferCode = rows.out.code;
        // the transfer takes the server's clock (same zone): today, or the
        // next day should midnight fall inside this function; then it is
        // moved back onto the day the other rows carry
        const QDate stamped =
            session->value("select SyDate::date from FinSyInfo where DanJucode = ? and SyInout = 1", {transferCode})
                .toDate();
        QVERIFY2(stamped == fixtureDay || stamped == fixtureDay.addDays(1), qPrintable(stamped.toString(Qt::ISODate)));
        if (stamped != fixtureDay)
            QVERIFY(session->exec("update FinSyInfo set SyDate = SyDate - interval '1 day' where DanJucode = ?",
                                  {transferCode}));
    }
    void cleanupTestCase() { session.reset(); }

    // Today's rows by the 收款/付款 boxes; both cleared, nothing.
    void directions_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<int>("count");
        // Five rows lie on the fixture's day: SK1 and the incoming half of the transfer are
        // receipts, while FK1, YH3 and the outgoing half are payments, so 2 + 3 = 5. The two rows
        // from 2024 are out of range.
        QTest::newRow("both") << true << true << 5;
        QTest::newRow("receipts") << true << false << 2;
        QTest::newRow("payments") << false << true << 3;
        QTest::newRow("neither") << false << false << 0;
    }
    void directions()
    {
        QFETCH(bool, receipts);
        QFETCH(bool, payments);
        QFETCH(int, count);
        auto form = opened<TFrmShouFuChaXun>();
        form->Directions->CBSK->setChecked(receipts);
        form->Directions->CBFK->setChecked(payments);
        query(form.get());
        QCOMPARE(form->DBGrid1->recordCount(), count);
    }

    // A transfer lists as its two rows under one number; the kinds are named.
    void kindNames()
    {
        auto form = opened<TFrmShouFuChaXun>();
        query(form.get());
        QStringList expected{QStringLiteral("FK1 付款 采购付款"), QStringLiteral("SK1 收款 其他收款"),
                             transferCode + QStringLiteral(" 付款 账务转出"), transferCode + QStringLiteral(" 收款 账务转入"),
                             QStringLiteral("YH3 付款 分包付款")};
        expected.sort();
        QCOMPARE(listed(form.get(), true), expected);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:5"));
        // Three rows of 10 plus two transfer halves of 50 give 130. Cash is 3 × 10 plus the
        // outgoing 50, so 80; the incoming 50 is the bank part.
        QCOMPARE(form->StatusSums->text(),
                 QStringLiteral("金额:130.00  现金:80.00  银行:50.00  余额冲抵:0.00  代金券:0.00  其他:0.00"));
        // 单据类型 外包付款 is kind 21
        FormDriver::control<QComboBox>(form.get(), "CBType")->setCurrentIndex(15);
        // Only YH3 was written with kind 21, so the other four rows of the day have to drop out.
        query(form.get());
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("YH3")});
    }

    // The to-date's whole day is in; the day after is not.
    void lastDayWhole()
    {
        auto form = opened<TFrmShouyinChaXun>();
        // Replaces the day set by opened(). SY1 at 23:59 on 31 March has to be listed, which a
        // range ending at 00:00 that day would miss; SY2 at 00:00 on 1 April must not be, which a
        // range including that instant would let in.
        setDates(form.get(), QDate(2024, 3, 1), QDate(2024, 3, 31));
        query(form.get());
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("SY1")});
        QVERIFY(!form->findChild<QComboBox*>(QStringLiteral("CBType")));
        QVERIFY(!form->Directions);
    }

    // A bank account finds the row whose third bank part names it.
    void bankInThirdPart()
    {
        auto form = opened<TFrmShouFuChaXun>();
        // bank2 appears only in the BankID3 of YH3, so a filter that looked at the first bank part
        // alone would list nothing.
        PickAccount(FormDriver::control<QLineEdit>(form.get(), "BankID"), company.bank2);
        query(form.get());
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("YH3")});
        // The transfer's number comes back once, not twice: its incoming half is on this bank
        // account, while the outgoing half is on cash.
        PickAccount(FormDriver::control<QLineEdit>(form.get(), "BankID"), company.bank);
        query(form.get());
        QCOMPARE(listed(form.get()), QStringList{transferCode});
    }

    // With the own-rows right only rows the operator entered or paid.
    void ownRowsOnly()
    {
        DM_data->RightOwnOnly = true;
        auto form = opened<TFrmShouFuChaXun>();
        query(form.get());
        // Reset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the restriction on for the tests that follow.
        DM_data->RightOwnOnly = false;
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("FK1")});
    }

    // Without marks: the message and nothing written.  Three marked rows:
    // three stamped, four log rows, marks gone.  A failure on the second
    // stamps none and names it.  Undone, they list under 未对账 again.
    void batchReconcile()
    {
        MessageRecorder messages;
        auto form = opened<TFrmShouFuChaXun>();
        query(form.get());
        QAction* reconcile = form->BatchMenu->findChild<QAction*>(QStringLiteral("ActBatchReconcile"));
        QVERIFY(reconcile && reconcile->isVisible());
        reconcile->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后批量操作！"));
        QCOMPARE(reconciled(), 0);

        for (int r : {0, 1, 2})
            form->toggleMark(r);
        // Copied before the batch runs, since a successful run clears the marks and the keys are
        // still needed for the SQL checks. The trigger below refuses marked[1] while the message
        // is searched for the number in grid row 1, so both have to mean the same row.
        const QList<int> marked = form->markedKeys();
        const QString second = form->DBGrid1->gridModel()->value(1, form->DBGrid1->gridModel()->fieldIndex(
                                                                          QStringLiteral("DanJucode"))).toString();
        // Marked rows show a decoration in the first column; row 3 is the first one left unmarked.
        QVERIFY(form->DBGrid1->model()->index(0, 0).data(Qt::DecorationRole).isValid());
        QVERIFY(!form->DBGrid1->model()->index(3, 0).data(Qt::DecorationRole).isValid());

        // The key is written into the text because a create function statement takes no bound
        // parameters. Returning new lets the other rows be updated as usual, so a stamp made
        // before the refusal has to be undone by the rollback.
        QVERIFY(session->exec(QStringLiteral(
            "create function fail_row() returns trigger language plpgsql as $$ "
            "begin if new.SyRecnum = %1 then raise exception 'refused'; end if; return new; end $$")
                                  .arg(marked[1])));
        QVERIFY(session->exec("create trigger fail_row before update on FinSyInfo for each row execute function fail_row()"));
        reconcile->trigger();
        QVERIFY2(messages.last().text.contains(second.trimmed()), qPrintable(messages.last().text));
        QCOMPARE(reconciled(), 0);
        // The log rows belong to the same transaction, so a refused batch must leave none of them
        // either.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '明细对账' and c_remarks = '批量过账'"), 0);
        QVERIFY(session->exec("drop trigger fail_row on FinSyInfo"));

        // Runs again without marking anything anew: the failed batch has to have kept its three
        // marks for this one to succeed on the same keys.
        reconcile->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("批量处理成功！"));
        QCOMPARE(session->count("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' and DuizhangDate is not null "
                                "and SyRecnum in (?, ?, ?)",
                                {marked[0], marked[1], marked[2]}),
                 3);
        // The query above finds the three marked rows stamped; this total shows that no other row
        // was.
        QCOMPARE(reconciled(), 3);
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '明细对账' and c_remarks = '批量过账'"), 4);
        QVERIFY(form->markedKeys().isEmpty());

        // Three of the day's five rows are now reconciled, so the unreconciled list holds 5 - 3 =
        // 2.
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(3);
        query(form.get());
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        form->markAll(true);
        form->markAll(false);
        form->markAll(true);
        // The two marks set just above must not survive the new query, or the undo below would
        // also act on rows that are no longer listed.
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(4);
        query(form.get());
        QVERIFY(form->markedKeys().isEmpty());
        // Marks the rows listed as reconciled, so the undo covers the three stamped ones.
        form->markAll(true);
        form->BatchMenu->findChild<QAction*>(QStringLiteral("ActBatchUndo"))->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("批量处理成功！"));
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(3);
        query(form.get());
        // All five rows are unreconciled again, which also leaves the shared rows as the next test
        // expects them.
        QCOMPARE(form->DBGrid1->recordCount(), 5);
        QCOMPARE(reconciled(), 0);
    }

    // Batch print takes each row's voucher by its direction: a payment
    // template that cannot render fails only a batch holding a payment.
    void batchPrintByDirection()
    {
        // Works on a copy of the form's batch settings, so the template name that doesn't exist
        // stays within this test.
        PaymentBatchSpec batch = TFrmShouFuChaXun::spec().batch;
        batch.module = QStringLiteral("明细对账");
        batch.paymentTemplate = QStringLiteral("没有这个模板");
        // count() simply reads one integer, here the row's key rather than a number of rows.
        const int receipt = session->count("select SyRecnum from FinSyInfo where DanJucode = 'SK1'");
        const int payment = session->count("select SyRecnum from FinSyInfo where DanJucode = 'FK1'");
        // Maps each key to its document number, which lets the failure message name FK1.
        const QHash<int, QString> numbers{{receipt, QStringLiteral("SK1")}, {payment, QStringLiteral("FK1")}};
        const PaymentBatchResult ok = RunPaymentBatch(session->dm().db(), batch, PaymentBatchOp::Print, {receipt},
                                                      QStringLiteral("ADMIN"), numbers);
        QVERIFY2(ok.ok, qPrintable(ok.message));
        QCOMPARE(ok.pages.size(), 1);
        // The receipt comes first and can be rendered, so the batch fails on the payment after a
        // good page.
        const PaymentBatchResult failed = RunPaymentBatch(session->dm().db(), batch, PaymentBatchOp::Print,
                                                          {receipt, payment}, QStringLiteral("ADMIN"), numbers);
        QVERIFY(!failed.ok);
        QVERIFY2(failed.message.contains(QStringLiteral("FK1")), qPrintable(failed.message));
        // The count is 1 from the first batch; had the failed batch kept its receipt, it would be
        // 2. FK1 was never printed, so its count is still null.
        QCOMPARE(session->text("select PrintNum from FinSyInfo where DanJucode = 'SK1'"), QStringLiteral("1"));
        QVERIFY(session->value("select PrintNum from FinSyInfo where DanJucode = 'FK1'").isNull());
        // Clears the print fields on every row so that the shared rows carry no trace of this
        // test.
        QVERIFY(session->exec("update FinSyInfo set PrintNum = null, PrintMan = null, PrintDate = null"));
    }

    void registered_data()
    {
        QTest::addColumn<QString>("key");
        // The key doubles as the data row's name, so a failure report shows which form is not
        // registered. The last two forms are checked for registration only and are not opened
        // here.
        for (const char* key : {"TFrmShouFuChaXun", "TFrmShouyinChaXun", "TFrmZhangwuYuE", "TFrmShouFuSum"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void registered()
    {
        QFETCH(QString, key);
        // Depends on RegisterAccountsTargets having run in initTestCase.
        QVERIFY(Openers::isRegistered(key));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file:
// its meta-object code, through which QtTest finds the private slots, has to be compiled into this
// same unit.
VELMORA_TEST_MAIN(TestJournalLists)
#include "tst_journal_lists.moc"
