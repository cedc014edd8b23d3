// "服务收付款查询" against the real database: service receipts and
// subcontract payments among other journal kinds, the panel's conditions,
// the operator's own rows, the batch rights and the batch operations.

#include "masterdata/Journal.h"
#include "masterdata/PaymentBatch.h"
#include "service/Registrations.h"
#include "service/UntShouFuChaXunFix.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <memory>

// Runs the query form and its batch menu against five journal rows that are inserted once and
// shared by all tests. Three of them are service receipts or subcontract payments and must be
// listed; the other two are of other kinds and must stay out. Each test opens its own form, runs
// the query and then compares the grid, the messages and the stored rows. Before each test the
// reconciliation stamps and the log are reset, so the counts are absolute. Whatever else a test
// changes in the rows, it has to restore itself.
class TestServiceMoneyQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Key of the cash account that all journal rows are booked on; 0 until initTestCase has
    // created it.
    int cash = 0;

    // Returns the form shown but without clicking the query button, so a test can set conditions
    // or rights first.
    std::unique_ptr<TFrmShouFuChaXunFix> openForm()
    {
        auto form = std::make_unique<TFrmShouFuChaXunFix>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }
    // The listed rows by their customer or subcontractor, sorted.
    static QStringList listed(TFrmShouFuChaXunFix* form)
    {
        QStringList names = FormDriver::columnTexts(form->DBGrid1, QStringLiteral("UserName"));
        // Sorting makes the comparison independent of the grid's order. It goes by character code,
        // so the expected lists must be written that way: 林晓 (U+6797), 精工雕塑厂 (U+7CBE), 陈静
        // (U+9648).
        names.sort();
        return names;
    }
    // Books 100 on the cash account, with the single account line equal to the total. The person
    // who took the money and the one who entered it are separate, because the own-rows right looks
    // at both.
    void add(TSyInout direction, int kind, const char* name, const char* person, const char* input)
    {
        JournalEntry e;
        e.direction = direction;
        e.kind = kind;
        e.userName = QString::fromUtf8(name);
        e.syMan = QString::fromLatin1(person);
        e.inputMan = QString::fromLatin1(input);
        e.total = Decimal4::fromUnits(100 * Decimal4::Scale);
        e.accounts[0] = {cash, e.total};
        JournalRow row;
        QSqlError error;
        QVERIFY2(Journal::insert(session->dm().db(), e, row, &error), qPrintable(error.text()));
    }
    // Finds the menu action by its object name, so tests can trigger it without opening the menu.
    QAction* batchItem(TFrmShouFuChaXunFix* form, const char* name)
    {
        return form->BatchMenu->findChild<QAction*>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The insert returns the new key as its single value, which count reads like any other
        // number.
        cash = session->count("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金柜', 2) "
                              "returning KemuID");
        // The persons are chosen for ownRowsOnly: ADMIN both took and entered the first row,
        // neither for the second, and only entered the third. The last two rows belong to other
        // journal kinds.
        add(syReceipt, stServiceReceipt, "林晓", "ADMIN", "ADMIN");
        add(syReceipt, stServiceReceipt, "陈静", "JS1", "JS1");
        add(syPayment, stSubcontractPayment, "精工雕塑厂", "JS1", "ADMIN");
        add(syReceipt, stSalesReceipt, "门店客户", "ADMIN", "ADMIN");
        add(syPayment, stOutsourcingPayment, "委托加工厂", "ADMIN", "ADMIN");
        RegisterServiceTargets();
    }
    // Clears the stamps but keeps the rows. Without this, the totals of stamped rows in one test
    // would include those of the test before.
    void init()
    {
        QVERIFY(session->exec(QStringLiteral("update FinSyInfo set DuizhangMan = null, DuizhangDate = null")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
    }
    void cleanupTestCase() { session.reset(); }

    void conditions_data()
    {
        // The type is the index in CBType: 0 sets no kind, 1 the receipts, 2 the payments.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("subcontractor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("单据类型 empty: both service kinds, no other")
            << 0 << "" << QStringList{"林晓", "精工雕塑厂", "陈静"};
        QTest::newRow("服务收款") << 1 << "" << QStringList{"林晓", "陈静"};
        QTest::newRow("外包付款") << 2 << "" << QStringList{"精工雕塑厂"};
        QTest::newRow("分包单位 by its whole name, trimmed") << 0 << " 精工雕塑厂 " << QStringList{"精工雕塑厂"};
        QTest::newRow("分包单位 never by a part") << 0 << "精工" << QStringList{};
    }
    void conditions()
    {
        QFETCH(int, type);
        QFETCH(QString, subcontractor);
        QFETCH(QStringList, expected);
        auto form = openForm();
        FormDriver::control<QComboBox>(form.get(), QStringLiteral("CBType"))->setCurrentIndex(type);
        QVERIFY(FormDriver::setText(form.get(), QStringLiteral("ClientID"), subcontractor));
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        QCOMPARE(listed(form.get()), expected);
        // The status text follows the number of rows listed, for example 合计:3 for the empty
        // condition and 合计:0 when nothing matches.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:%1").arg(expected.size()));
    }

    // With the own-rows right only the rows the operator entered or took.
    void ownRowsOnly()
    {
        session->dm().RightOwnOnly = true;
        auto form = openForm();
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        // The right is needed only while the query runs and is switched off before the comparison,
        // so a mismatch cannot leave it on for later tests.
        session->dm().RightOwnOnly = false;
        // 精工雕塑厂 is listed although JS1 took it, because ADMIN entered it. 陈静 has JS1 in both
        // places and drops out.
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("林晓"), QStringLiteral("精工雕塑厂")}));
    }

    void batchRights()
    {
        const QString login = session->dm().LoginUserID;
        // Switches from ADMIN to an ordinary user for as long as the form is being opened. The
        // login is restored before the checks, so they depend on the rights having been applied at
        // opening.
        session->dm().LoginUserID = QStringLiteral("CZY1");
        // The list holds 151002 and 151004 but not 151003; accordingly print and undo are visible
        // and reconcile is not.
        session->dm().UserRights = {QStringLiteral(",151000,"), QStringLiteral(",151002,"), QStringLiteral(",151004,")};
        auto form = openForm();
        session->dm().LoginUserID = login;
        QVERIFY(batchItem(form.get(), "ActBatchPrint")->isVisible());
        QVERIFY(!batchItem(form.get(), "ActBatchReconcile")->isVisible());
        QVERIFY(batchItem(form.get(), "ActBatchUndo")->isVisible());
    }

    // Three marked rows stamped with the operator and the server's time,
    // a log row each and one more; a new query lists them unmarked.
    void batchReconcile()
    {
        MessageRecorder messages;
        auto form = openForm();
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        // Nothing is marked yet: the batch must stop with a message and write no log row.
        batchItem(form.get(), "ActBatchReconcile")->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后批量操作！"));
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '批量过账'"), 0);
        form->markAll(true);
        batchItem(form.get(), "ActBatchReconcile")->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("批量处理成功！"));
        // The stamp is compared with the database's own clock, with a minute's margin, so a
        // different clock on the test machine does not matter.
        QCOMPARE(session->count("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' "
                                "and DuizhangDate between localtimestamp - interval '1 minute' and localtimestamp "
                                "and SyType in (20, 21)"),
                 3);
        // Counts again without conditions: exactly the three listed rows are stamped, and the two
        // of other kinds stay untouched.
        QCOMPARE(session->count("select count(*) from FinSyInfo where DuizhangDate is not null"), 3);
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '批量过账' "
                                "and c_menu = '服务收付款查询'"),
                 4);
        QVERIFY(form->markedKeys().isEmpty());
        // Reconciled rows are still listed; only their marks are gone.
        QCOMPARE(form->DBGrid1->recordCount(), 3);
    }

    // A row the database refuses: the batch is undone whole and the error shown.
    void batchFailsWhole()
    {
        MessageRecorder messages;
        auto form = openForm();
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        const GridModel* m = form->DBGrid1->gridModel();
        // Picks the last of the three rows, so that in list order two others come before the
        // refused one and their stamps have to be undone.
        const QString third = m->value(2, m->fieldIndex(QStringLiteral("UserName"))).toString();
        const QString number = m->value(2, m->fieldIndex(QStringLiteral("DanJucode"))).toString().trimmed();
        // The name is joined into the text because a function body cannot take bound values. For
        // other rows the function returns new and lets the update through.
        QVERIFY(session->exec(QStringLiteral(
            "create or replace function refuse_row() returns trigger language plpgsql as $$ "
            "begin if new.UserName = '") + third + QStringLiteral("' then raise exception 'refused here'; end if; "
            "return new; end $$")));
        QVERIFY(session->exec(QStringLiteral("create trigger refuse_row before update on FinSyInfo "
                                             "for each row execute function refuse_row()")));
        form->markAll(true);
        batchItem(form.get(), "ActBatchReconcile")->trigger();
        // Dropped before the checks, since a failed one leaves the function. The trigger would
        // then refuse the update in init that clears the stamps.
        QVERIFY(session->exec(QStringLiteral("drop trigger refuse_row on FinSyInfo")));
        // The message must name the refused document by its number and carry the database's own
        // error text.
        QVERIFY2(messages.last().text.contains(number) && messages.last().text.contains(QStringLiteral("refused here")),
                 qPrintable(messages.last().text));
        QCOMPARE(session->count("select count(*) from FinSyInfo where DuizhangDate is not null"), 0);
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '批量过账'"), 0);
        // The marks stay after a failure, so the same batch can be tried again without marking the
        // rows anew.
        QCOMPARE(form->markedKeys().size(), 3);
    }

    // Undo of rows never reconciled succeeds and leaves them open.
    void undoNeverReconciled()
    {
        MessageRecorder messages;
        auto form = openForm();
        FormDriver::control<QComboBox>(form.get(), QStringLiteral("CBType"))->setCurrentIndex(1);
        QVERIFY(FormDriver::click(form.get(), QStringLiteral("BtnQuery")));
        form->markAll(true);
        batchItem(form.get(), "ActBatchUndo")->trigger();
        QCOMPARE(messages.last().text, QStringLiteral("批量处理成功！"));
        QCOMPARE(session->count("select count(*) from FinSyInfo where DuizhangMan is not null "
                                "or DuizhangDate is not null"),
                 0);
        // Type 1 lists two receipts, giving one log row each and one for the batch: 2 + 1 = 3.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '批量反过账'"), 3);
    }

    // Each kind prints its own voucher: a kind whose template cannot render
    // fails only a batch that holds a row of it.
    void printByKind()
    {
        PaymentBatchSpec batch = TFrmShouFuChaXunFix::spec().batch;
        batch.module = QStringLiteral("服务收付款查询");
        // Only the subcontract payment gets a template that does not exist; the receipt's voucher
        // stays usable.
        batch.kindPrints[stSubcontractPayment].templateName = QStringLiteral("没有这个模板");
        const int receipt = session->count("select SyRecnum from FinSyInfo where UserName = '林晓'");
        const int payment = session->count("select SyRecnum from FinSyInfo where UserName = '精工雕塑厂'");
        // A batch of one receipt never needs the missing template, so it succeeds with one page
        // and sets PrintNum to 1.
        const PaymentBatchResult ok = RunPaymentBatch(session->dm().db(), batch, PaymentBatchOp::Print, {receipt},
                                                      QStringLiteral("ADMIN"));
        QVERIFY2(ok.ok, qPrintable(ok.message));
        QCOMPARE(ok.pages.size(), 1);
        const PaymentBatchResult failed = RunPaymentBatch(session->dm().db(), batch, PaymentBatchOp::Print,
                                                          {receipt, payment}, QStringLiteral("ADMIN"));
        QVERIFY(!failed.ok);
        // The receipt was in the failed batch too, but its count stays at 1 and does not become 2:
        // a failed batch counts no print, not even for rows that could be rendered.
        QCOMPARE(session->text("select PrintNum from FinSyInfo where SyRecnum = ?", {receipt}), QStringLiteral("1"));
        QVERIFY(session->value("select PrintNum from FinSyInfo where SyRecnum = ?", {payment}).isNull());
        // init does not reset the print columns, so the test clears them itself.
        QVERIFY(session->exec(QStringLiteral("update FinSyInfo set PrintNum = null, PrintMan = null, PrintDate = null")));
    }
};

VELMORA_TEST_MAIN(TestServiceMoneyQuery)
#include "tst_service_money_query.moc"
