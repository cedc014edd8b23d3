// "采购付款查询" driven headless against the real database: the sums, the
// bank filter over the three bank parts, the marks and the batch buttons.

#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouFkChaXun.h"
#include "shell/ShellTargets.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// The three payments FK1 to FK3 are shared and changed by the tests, so the order of the functions
// matters. sums() and bankFilter() need all three, batchReconcile() expects that none is
// reconciled yet, and batchOverDeletedRow() clears the reconciliation itself and then removes FK2
// for good, so it has to stay last.
class TestCaigouFkChaXun : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    QDate fixtureDay;  // the server's day when it dated the fixture's payments

    static QStringList listed(TFrmCaigouFkChaXun* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        // The numbers are trimmed, so padding in the column does not matter, and sorted, so the
        // order of the query does not either.
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("DanJucode"))).toString().trimmed();
        numbers.sort();
        return numbers;
    }
    // Opened, the form's range is today's by its first date kind, ticked;
    // it is moved to the fixture's day, so that a run past midnight finds
    // its rows, and queried.
    std::unique_ptr<TFrmCaigouFkChaXun> openQueried()
    {
        auto form = std::make_unique<TFrmCaigouFkChaXun>();
        form->setOpenedFromOtherForm(true);
        const QDate shownOn = QDate::currentDate();
        form->show();
        // The checking macros return without a value, so they need a void lambda inside this
        // function. If one fails, the rest of the lambda is skipped and the caller receives a form
        // that may not have been queried.
        [&] {
            QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentIndex(), 0);
            FormDriver::rangeOpensTodayThenSet(form.get(), QStringLiteral("CBZhidan"), shownOn, fixtureDay);
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        }();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        RegisterShellTargets();
        RegisterPurchasingTargets();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The generated keys are kept because the payments refer to their cash box and banks by
        // KemuID.
        const int cash = value(db(), QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                                    "values ('XJ', '现金柜', 2) returning KemuID")).toInt();
        const int bankA = value(db(), QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                                     "values ('YH1', '工行', 3) returning KemuID")).toInt();
        const int bankB = value(db(), QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                                     "values ('YH2', '建行', 3) returning KemuID")).toInt();
        // One transaction dates every payment: localtimestamp and
        // current_date keep its start.
        QVERIFY(db().transaction());
        QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, "
                                          "CashID, CashMoney) values ('FK1', 1, 11, localtimestamp, 10, ?, 10)"),
                     {cash}));
        // 50 split over two banks: 20 in the first part at 工行 and 30 in the second at 建行.
        QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, "
                                          "BankID, BankMoney, BankID2, BankMoney2) "
                                          "values ('FK2', 1, 11, localtimestamp, 50, ?, 20, ?, 30)"),
                     {bankA, bankB}));
        // Fills the third bank part alone, so a sum or filter that looked at the first part only
        // would miss it.
        QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, "
                                          "BankID3, BankMoney3) values ('FK3', 1, 11, localtimestamp, 5, ?, 5)"),
                     {bankA}));
        // No purchase payment: SyInout and SyType both differ. It is dated like the others, so it
        // would show up as a fourth row and raise the total from 65 to 164 if the form let it in.
        QVERIFY(exec(db(), QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, SyDate, SumMoneys, "
                                          "CashID, CashMoney) values ('SK1', 0, 12, localtimestamp, 99, ?, 99)"),
                     {cash}));
        // Asked before the commit, while current_date still is the day of the payments'
        // localtimestamp.
        fixtureDay = value(db(), QStringLiteral("select current_date")).toDate();
        QVERIFY(db().commit());
        QVERIFY(fixtureDay.isValid());
    }
    void cleanupTestCase() { session.reset(); }

    // Payments of today, their sums; the three bank parts summed as one.
    void sums()
    {
        auto form = openQueried();
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("FK1"), QStringLiteral("FK2"), QStringLiteral("FK3")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:3"));
        // 10 + 50 + 5 = 65 in total; cash is FK1's 10 and bank is 20 + 30 + 5 = 55 over the three
        // parts.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("金额:65.00  现金:10.00  银行:55.00  其他:0.00"));
    }

    void bankFilter_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QStringList>("expected");
        // 工行 is the first part of FK2 and the third of FK3; 建行 occurs only as the second part of
        // FK2. FK1 was paid in cash and matches neither.
        QTest::newRow("first and third part") << QStringLiteral("工行")
                                              << QStringList{QStringLiteral("FK2"), QStringLiteral("FK3")};
        QTest::newRow("second part") << QStringLiteral("建行") << QStringList{QStringLiteral("FK2")};
    }
    void bankFilter()
    {
        QFETCH(QString, bank);
        QFETCH(QStringList, expected);
        auto form = openQueried();
        // The filter takes the bank's name as typed text, not its KemuID. The list is already
        // filled without a filter at this point, so the second query has to narrow it.
        FormDriver::control<QLineEdit>(form.get(), "BankID")->setText(bank);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), expected);
    }

    // Without marks nothing runs; three marked rows are reconciled, a new
    // query clears the marks; "未对账" by 对账日期 lists nothing.
    void batchReconcile()
    {
        // Declared before the form and therefore destroyed after it, so the recorder is still
        // there while the form goes away.
        MessageRecorder messages;
        auto form = openQueried();
        QVERIFY(FormDriver::click(form.get(), "BtnBatchReconcile"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后批量操作！"));
        // The refusal must also leave the table alone, not just show its message.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from FinSyInfo where DuizhangDate is not null")).toInt(), 0);
        form->markAll(true);
        QCOMPARE(form->markedKeys().size(), 3);
        QVERIFY(FormDriver::click(form.get(), "BtnBatchReconcile"));
        QCOMPARE(messages.last().text, QStringLiteral("批量处理成功！"));
        // The login's name is written as DuizhangMan together with the date. SyType = 11 limits
        // the count to payments, so 3 means all marked rows were written.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from FinSyInfo where DuizhangMan = 'ADMIN' "
                                            "and DuizhangDate is not null and SyType = 11")).toInt(),
                 3);
        QVERIFY(form->markedKeys().isEmpty());
        // A single mark set by hand, to show that a plain query drops marks as a finished batch
        // does.
        form->toggleMark(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(form->markedKeys().isEmpty());

        // Makes FK1 the one payment not reconciled, while FK2 and FK3 keep the date from the
        // batch.
        QVERIFY(exec(db(), QStringLiteral("update FinSyInfo set DuizhangMan = null, DuizhangDate = null "
                                          "where DanJucode = 'FK1'")));
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(3);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("FK1")});
        // The range now applies to the reconciliation date. FK1 has none, and a null date lies in
        // no range, so the two filters together leave nothing.
        FormDriver::control<QComboBox>(form.get(), "CBDate")->setCurrentIndex(3);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(Openers::isRegistered(QStringLiteral("TFrmCaigouFkChaXun")));
    }

    // A listed payment deleted on another workstation: the batch names it by
    // its number, reconciles none of the marked rows and keeps the marks.
    void batchOverDeletedRow()
    {
        // batchReconcile() left dates on FK2 and FK3; they are cleared so that the count of 0
        // below can only come from this batch.
        QVERIFY(exec(db(), QStringLiteral("update FinSyInfo set DuizhangMan = null, DuizhangDate = null")));
        MessageRecorder messages;
        auto form = openQueried();
        form->markAll(true);
        {
            // The inner block ends the life of this handle before removeDatabase(), which Qt
            // requires: no QSqlDatabase object may still use the connection then.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            QVERIFY(exec(other, QStringLiteral("delete from FinSyInfo where DanJucode = 'FK2'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // The form has not queried again, so it still lists FK2 and has it marked although the row
        // is gone from the table.
        QVERIFY(FormDriver::click(form.get(), "BtnBatchReconcile"));
        QVERIFY2(messages.last().text.contains(QStringLiteral("FK2")), qPrintable(messages.last().text));
        QVERIFY(messages.last().text != QStringLiteral("批量处理成功！"));
        // FK1 and FK3 still exist and could have been written, so 0 shows that the batch is all or
        // nothing.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from FinSyInfo where DuizhangDate is not null")).toInt(), 0);
        QCOMPARE(form->markedKeys().size(), 3);
    }
};

VELMORA_TEST_MAIN(TestCaigouFkChaXun)
#include "tst_caigou_fk_chaxun.moc"
