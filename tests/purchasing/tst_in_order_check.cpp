// "采购计划审核", "采购计划查询" (and its picker) and "采购计划未审核"
// driven headless against the real database: approval and rejection with
// the plan's messages and logs, a rejected plan approved after all, the
// query's remaining quantity and money places, the picker's modes, and the
// pending list filled as it opens.

#include "purchasing/Registrations.h"
#include "purchasing/UntInOrderCheck.h"
#include "purchasing/UntOrderInNoCheck.h"
#include "purchasing/UntOrderInOutChaXun.h"
#include "shell/ShellTargets.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/QueryFilterPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// Plans are inserted by SQL in a chosen state and then handled through the forms. InOutFlags
// carries that state: bit 2 for printed, bit 4 for approved and bit 128 for rejected, and bits
// combine, so 6 is printed and approved. Results are read back from the flags, the log table and
// the recorded messages.
class TestInOrderCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    // Returns a reference into the session, so parameters changed through it stay changed for
    // later tests unless cleanup() restores them.
    TDM_data& dm() { return session->dm(); }

    // A plan of store 1 and supplier 2 with lines of goods 1..n (2 ordered,
    // `arrived` arrived, at 10.125).
    int addPlan(const QString& number, int flags, int lines = 1, const QString& arrived = QStringLiteral("0"))
    {
        // The flags are bound twice, once for the column and once for the print date, so a plan
        // with bit 2 also has a PrintDate and one without it has null. In PostgreSQL & binds
        // tighter than =, so the test reads (flags & 2) = 2.
        const int key = value(db(),
                              QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, InOutDate, PrintDate) values (?, 0, ?, 1, 2, 'K01', 'ADMIN', "
                                             "localtimestamp, case when ? & 2 = 2 then localtimestamp end) "
                                             "returning OrderRecnum"),
                              {number, flags, flags})
                            .toInt();
        // The loop counter doubles as the goods code, so a plan never holds the same goods twice.
        for (int g = 1; g <= lines; ++g)
            exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice, FHAmount) "
                                      "values (?, ?, 2, 10.125, cast(? as numeric))"),
                 {key, g, arrived});
        return key;
    }
    int flags(int key)
    {
        return value(db(), QStringLiteral("select InOutFlags from OrderInOut where OrderRecnum = ?"), {key}).toInt();
    }
    // Matches module and remark exactly, so a count of 1 shows both the wording and that the entry
    // was not written twice.
    int logged(const QString& module, const QString& remark)
    {
        return value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?"),
                     {module, remark})
            .toInt();
    }
    // Opens the approval form and looks the number up as a user would. The form is returned even
    // when nothing was found; currentKey() is then 0. The caller owns it and may inspect it after
    // it has closed itself.
    std::unique_ptr<TFrmInOrderCheck> find(const QString& number)
    {
        std::unique_ptr<TFrmInOrderCheck> form(CreatePurchasePlanCheck(0));
        form->show();
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        return form;
    }
    static QVariant cell(const DataGrid* grid, int row, const char* field)
    {
        const GridModel* m = grid->gridModel();
        return m->value(row, m->fieldIndex(QString::fromLatin1(field)));
    }
    // The grids have one row per plan line, so a plan with two lines would appear twice; numbers
    // are sorted and reduced to one each before comparing.
    static QStringList listed(const DataGrid* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->recordCount(); ++r)
            out << cell(grid, r, "InOutNo").toString();
        out.sort();
        out.removeDuplicates();
        return out;
    }
    // Reads the headings from the model the grid shows, so a column that the form leaves out is
    // missing here as well.
    static QStringList titles(const DataGrid* grid)
    {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('K01', '赵库管', 8)")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterPurchasingTargets();
    }
    // Logs in before each test and empties the log last, so that logged() counts only entries made
    // by the test's own forms.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from z_sys_log")));
    }
    // Runs after a failed test too, so the three decimal places set by queryColumnsAndTotals can't
    // reach the tests that follow.
    void cleanup()
    {
        messages.reset();
        dm().SysParams[46] = 2;
        dm().DecimalCount = 2;
    }
    void cleanupTestCase() { session.reset(); }

    // ---- approval

    void lookupFindsPrintedOpenPlans_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("found");
        QTest::newRow("printed") << 2 << true;
        // Bit 128 alone doesn't close a plan: a rejected one can still be looked up as long as it
        // is printed and lacks bit 4.
        QTest::newRow("printed, rejected") << (2 | 128) << true;
        QTest::newRow("not printed") << 0 << false;
        QTest::newRow("approved") << 6 << false;
    }
    void lookupFindsPrintedOpenPlans()
    {
        // Within this test the fetched value hides the flags() helper.
        QFETCH(int, flags);
        QFETCH(bool, found);
        const int key = addPlan(QStringLiteral("CG1"), flags);
        auto form = find(QStringLiteral("CG1"));
        QCOMPARE(form->LblInOutNoCode->text(), QStringLiteral("计划单号 → "));
        QCOMPARE(form->currentKey(), found ? key : 0);
        QCOMPARE(messages->texts(), found ? QStringList{} : QStringList{QStringLiteral("该单号不存在或已经审核！")});
        // Entering is logged when the form opens, so the entry exists whether or not the plan was
        // found.
        QCOMPARE(logged(QStringLiteral("计划审核"), QStringLiteral("进入计划审核")), 1);
    }

    // A rejected plan not saved again is approved after all; the form closes.
    void approves()
    {
        const int key = addPlan(QStringLiteral("CG2"), 2 | 128, 2);
        auto form = find(QStringLiteral("CG2"));
        QCOMPARE(form->caption(), QStringLiteral("采购计划审核"));
        QVERIFY(!form->UserAddress);
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // Approval adds bit 4 and clears nothing: 130 becomes 134, with the earlier rejection
        // still marked.
        QCOMPARE(flags(key), 2 | 4 | 128);
        QVERIFY(!form->isVisible());
        QCOMPARE(logged(QStringLiteral("采购计划单"), QStringLiteral("审核采购计划单单号：CG2")), 1);
        // The leaving entry is already there while the form object still exists, so it is written
        // on closing and not on destruction.
        QCOMPARE(logged(QStringLiteral("计划审核"), QStringLiteral("退出计划审核")), 1);
    }

    void rejects()
    {
        const int key = addPlan(QStringLiteral("CG3"), 2);
        auto form = find(QStringLiteral("CG3"));
        // The reason is filled in before rejecting, as the button handler works on the form's
        // current content.
        form->RejectNote->setPlainText(QStringLiteral("数量太多"));
        form->BtnRejectClick();
        QCOMPARE(messages->last().text, QStringLiteral("拒核成功!"));
        // Rejection adds bit 128 and keeps bit 2. That is why the second look-up below finds the
        // plan again.
        QCOMPARE(flags(key), 2 | 128);
        QVERIFY(!form->isVisible());
        QCOMPARE(logged(QStringLiteral("采购计划单"), QStringLiteral("拒审采购计划单单号：CG3")), 1);
        // still printed and open: found and approvable
        auto again = find(QStringLiteral("CG3"));
        QCOMPARE(again->currentKey(), key);
        again->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
    }

    // ---- query and picker

    void queryColumnsAndTotals()
    {
        // Two lines of 2 pieces at 10.125 with 0.5 arrived on each: 2 - 0.5 = 1.5 remains per
        // line, the quantities add up to 4 and the money to 4 x 10.125 = 40.5.
        addPlan(QStringLiteral("CG4"), 2, 2, QStringLiteral("0.5"));
        // Set before the form is created, together with DecimalCount, because no login takes place
        // in between to carry the parameter over.
        dm().SysParams[46] = 3;
        dm().DecimalCount = 3;  // as the login reads parameter 46
        TFrmOrderInOutChaXun form;
        form.show();
        const QStringList columns = titles(form.DBGrid1);
        QVERIFY(columns.contains(QStringLiteral("计划单号")) && columns.contains(QStringLiteral("供应商")));
        QVERIFY(columns.contains(QStringLiteral("到货数量")) && columns.contains(QStringLiteral("未到数量")));
        // The expected arrival date is not shown as a column in this form, yet it must still be
        // offered as a kind of date to filter by.
        QVERIFY(!columns.contains(QStringLiteral("预计到货日期")) && !columns.contains(QStringLiteral("预计到货")));
        auto* kinds = FormDriver::control<QComboBox>(&form, "CMBDateKind1");
        QVERIFY(kinds->findText(QStringLiteral("预计到货日期")) >= 0);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        QCOMPARE(cell(form.DBGrid1, 0, "SyFHAmount").toDouble(), 1.5);
        QCOMPARE(cell(form.DBGrid1, 0, "ClientName").toString(), QStringLiteral("供应商"));
        // Money follows the three places set above, while the quantity keeps two.
        QCOMPARE(form.StatusSums->text(), QStringLiteral("数量：4.00  金额：40.500"));
    }

    // 修改 opens the plan in its entry form (right 600102).
    void modifyOpensTheEntry()
    {
        // Flags 0, neither printed nor approved: the state in which the query offers modifying but
        // not printing.
        const int key = addPlan(QStringLiteral("CG5"), 0);
        TFrmOrderInOutChaXun form;
        QList<int> modified;
        // Receives the key in place of opening the entry form, so the test can check which plan
        // would be modified.
        form.setModifier([&modified](int k) { modified << k; });
        form.show();
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(0);
        QVERIFY(form.BtnModify->isEnabled() && !form.BtnPrint->isEnabled());
        form.ModifyClick();
        QCOMPARE(modified, QList<int>{key});
    }

    void pickerModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("waiting for approval") << 1 << QStringList{"CG-P"};
        QTest::newRow("approved") << 2 << QStringList{"CG-A"};
    }
    void pickerModes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, offered);
        addPlan(QStringLiteral("CG-N"), 0);
        addPlan(QStringLiteral("CG-P"), 2);
        addPlan(QStringLiteral("CG-A"), 6);
        // Has bit 4 without bit 2. Mode 2 must leave it out, so being approved is not enough to be
        // offered; the plan must be printed as well.
        addPlan(QStringLiteral("CG-U"), 4);  // approved, never printed
        TFrmOrderInOutChaXun form;
        form.setPickerMode(mode);
        form.show();
        // The mode fixes the print state, so the user can't widen the list through that filter.
        QVERIFY(!FormDriver::control<QComboBox>(&form, "cmbPrint")->isEnabled());
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listed(form.DBGrid1), offered);
        // No row is selected first: the query leaves its single result as the current row, and
        // that is the one taken.
        form.TakeClick();
        QCOMPARE(form.takenNumber(), offered.first());
    }

    // ---- pending list

    // Filled on opening: printed, open plans, a rejected one among them.
    void pendingListFilledOnOpening()
    {
        // Two lines, so this plan fills two grid rows that listed() reduces to one number.
        addPlan(QStringLiteral("CG-1"), 2, 2);
        addPlan(QStringLiteral("CG-2"), 2 | 128);
        addPlan(QStringLiteral("CG-3"), 0);
        addPlan(QStringLiteral("CG-4"), 6);
        TFrmOrderInNoCheck form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // No query has been clicked yet, so these rows come from opening the form. CG-3 is missing
        // as not printed and CG-4 as already approved.
        QCOMPARE(listed(form.DBGrid1), (QStringList{"CG-1", "CG-2"}));
        const QStringList columns = titles(form.DBGrid1);
        // Unlike the query form, the pending list does show the expected arrival date as a column.
        QVERIFY(columns.contains(QStringLiteral("计划单号")) && columns.contains(QStringLiteral("预计到货日期")));
        QCOMPARE(logged(QStringLiteral("采购计划未审核"), QStringLiteral("进入采购计划未审核")), 1);
        // The print filter can be changed here, and it then replaces the printed state used on
        // opening: CG-3 is the one open plan without bit 2.
        FormDriver::control<QComboBox>(&form, "cmbPrint")->setCurrentText(QStringLiteral("未打印"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listed(form.DBGrid1), QStringList{"CG-3"});
    }

    // 进入审核 opens the approval routine on the row's key, modally.
    void enterApproval()
    {
        const int key = addPlan(QStringLiteral("CG-E"), 2);
        QStringList given;
        // Registered under the real routine's name, so the button reaches this function, which
        // keeps the arguments and opens nothing.
        Openers::registerRoutine(QStringLiteral("ShowPurchasePlanCheck"),
                                 [&given](const QStringList& a) { given = a; });
        TFrmOrderInNoCheck form;
        form.setOpenedFromOtherForm(true);
        form.show();
        form.DBGrid1->setCurrentRow(0);
        QVERIFY(form.BtnCheck->isEnabled());
        form.CheckClick();
        // Arguments are passed as strings, with the plan's key first.
        QCOMPARE(given, (QStringList{QString::number(key), QStringLiteral("0"), QStringLiteral("1")}));
        // Puts the real routine back under its name; the one above refers to a local list that
        // ends with this test.
        RegisterPurchasingTargets();
    }
};

VELMORA_TEST_MAIN(TestInOrderCheck)
#include "tst_in_order_check.moc"
