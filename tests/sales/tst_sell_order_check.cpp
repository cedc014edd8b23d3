// "销售订单审核" and "销售订单未审核" driven headless against the real
// database: the look-up by number with its state and scopes, approval and
// rejection through the orders record (typed line remarks written only by
// the rejection), an order approved meanwhile, and the pending list's
// defaults, shape and "进入审核".

#include "core/OrdersRecord.h"
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "sales/UntSellOrderCheck.h"
#include "sales/UntSellOrderNoCheck.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// The tests share one session and database, and init() empties the orders and the log before each
// test and each data row. A test inserts its orders with addOrder(), drives a form through its
// handlers and controls, and the approval and rejection tests then read the stored row back with
// SQL, so that a message on screen is held against what was really written. Order state is a set
// of bits in InOutFlags: here 2 means printed, 4 approved and 128 rejected, so 3 is printed and
// open, and 7 is printed and approved.
class TestSellOrderCheck : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(). db() and dm() dereference it without a
    // check, so they may only be called between those two.
    std::unique_ptr<TestSession> session;
    // Replaced in init(), so last() and texts() speak of the current test alone and an exact list
    // of messages can be compared.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }
    QList<int> opened;  // keys the stand-in approval routine was given

    // An order of store 1 and shop 1 with `lines` lines of goods 1..n.
    int addOrder(const QString& number, int flags, int lines = 1, const QString& maker = QStringLiteral("ADMIN"),
                 const QString& date = QStringLiteral("2020-01-05 10:00"))
    {
        // The insert hands back its own key through "returning", so a test can address the row
        // directly even where the form is expected not to find the number.
        const int key = value(db(),
                              QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, InOutDate) values (?, 1, ?, 1, 1, 'P01', ?, "
                                             "cast(? as timestamp)) returning OrderRecnum"),
                              {number, flags, maker, date})
                            .toInt();
        // Each line gets a remark of its own, 原说明1, 原说明2 and so on, so that a test can tell which
        // line was rewritten and which was left alone.
        for (int g = 1; g <= lines; ++g)
            exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice, Notes) "
                                      "values (?, ?, 2, 100, ?)"),
                 {key, g, QStringLiteral("原说明%1").arg(g)});
        return key;
    }
    // Reads the database and not the form, so the result shows what a handler stored, whatever the
    // form still displays.
    int flags(int key)
    {
        return value(db(), QStringLiteral("select InOutFlags from OrderInOut where OrderRecnum = ?"), {key}).toInt();
    }
    QStringList storedNotes(int key)
    {
        QStringList notes;
        QSqlQuery q(db());
        // The lists are compared position by position, and without "order by" the database may
        // return the lines in any sequence.
        q.prepare(QStringLiteral("select Notes from OrderInOutDetail where OrderRecnum = ? order by MXRecNum"));
        q.addBindValue(key);
        q.exec();
        while (q.next())
            notes << q.value(0).toString();
        return notes;
    }
    // Opens the form with key 0, so no order is loaded at first, then types the number and calls
    // the query handler. The form is returned even when nothing was found; callers tell the cases
    // apart by currentKey(), which is then 0. The caller owns the form and can still inspect it
    // after an approval has hidden it.
    std::unique_ptr<TFrmSellOrderCheck> find(const QString& number)
    {
        std::unique_ptr<TFrmSellOrderCheck> form(CreateSalesOrderCheck(0));
        form->show();
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        return form;
    }
    // Types into the 说明 cell of a grid row, as the approver does.
    static bool typeNote(TFrmSellOrderCheck* form, int row, const QString& text)
    {
        // The write goes through the grid's model under the edit role, so no cell editor has to be
        // opened. A grid of another class gives false, which the callers' QVERIFY turns into a
        // failure.
        auto* grid = qobject_cast<EditableDataGrid*>(form->DBGrid1);
        if (!grid)
            return false;
        // The column is found by its heading, so the helper keeps working when columns are moved;
        // if no heading matches, the result is false and nothing is typed.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("说明"))
                return grid->model()->setData(grid->model()->index(row, c), text, Qt::EditRole);
        return false;
    }
    // Keeps the order of the grid's rows, so comparing the result also tests how the list is
    // sorted.
    static QStringList listedNumbers(TFrmPendingCheckList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        return numbers;
    }

private slots:
    void initTestCase()
    {
        // Has to come first, as the steps below all reach the database or the settings through the
        // session.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // P01 is the salesman addOrder() writes into each order, and pendingList() also uses him
        // as the rejecter, whose name the list must show.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2)")));
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        opened.clear();
        // Logging in again matters because enterApproval() ends with the viewer logged in.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Numbers are reused between tests: DD9 is the unknown number in numbersNotFound() but a
        // stored order in rejectedMeanwhile(), and each data row of numbersNotFound() inserts DD1
        // to DD3 again.
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        // The tests expect exactly one log row, or none, so entries of earlier tests must not be
        // counted.
        QVERIFY(exec(db(), QStringLiteral("delete from z_sys_log")));
    }
    void cleanup()
    {
        messages.reset();
        // numbersNotFound() sets this on the shared data module. Qt Test runs cleanup() after a
        // failed test too, so the restriction can't leak into the next one.
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    void numbersNotFound_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("not printed") << "DD1";
        QTest::newRow("approved") << "DD2";
        QTest::newRow("someone else's") << "DD3";
        QTest::newRow("unknown") << "DD9";
    }
    void numbersNotFound()
    {
        // Each order misses the look-up for one reason only. DD1 lacks the printed bit, DD2 has
        // the approved bit (7 = 1 + 2 + 4), and DD3 is printed and open like a findable order but
        // was made by u2.
        addOrder(QStringLiteral("DD1"), 1);
        addOrder(QStringLiteral("DD2"), 7);
        addOrder(QStringLiteral("DD3"), 3, 1, QStringLiteral("u2"));
        // Only DD3 depends on this: DD1 and DD2 have ADMIN as maker, the operator logged in, so
        // they are refused for their state and not for their owner.
        dm().RightOwnOnly = true;
        QFETCH(QString, number);
        auto form = find(number);
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在或已经审核！"));
        QCOMPARE(form->currentKey(), 0);
        QVERIFY(!form->BtnApprove->isEnabled() && !form->BtnReject->isEnabled());
    }

    // Found: read-only header, only 说明 typed in; a rejected order not
    // saved again is found and approved; 审核 leaves the stored remarks.
    void approves()
    {
        const int key = addOrder(QStringLiteral("DD5"), 3 | 128, 2);
        // The blanks around the number check that the look-up ignores them.
        auto form = find(QStringLiteral(" DD5 "));
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->caption(), QStringLiteral("销售订单审核"));
        QCOMPARE(form->LblInOutNoCode->text(), QStringLiteral("订单号 → "));
        QVERIFY(!form->CMBStore->isEnabled() && !form->UserName->isEnabled());
        QVERIFY(form->BtnApprove->isEnabled() && form->BtnReject->isEnabled());
        // isHidden() is true only for a widget that was itself hidden, so this doesn't pass merely
        // because a parent is not shown.
        QVERIFY(form->BtnCheck->isHidden() && form->BtnSave->isHidden());
        auto* model = form->DBGrid1->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const bool notes = model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("说明");
            QCOMPARE(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), notes);
        }
        // The typed remark is there to be dropped: approval must leave both stored remarks as
        // addOrder() wrote them, which is checked below.
        QVERIFY(typeNote(form.get(), 0, QStringLiteral("改过")));
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // Approval adds bit 4 and keeps the others, so 131 becomes 135; the old rejection bit is
        // not cleared.
        QCOMPARE(flags(key), 3 | 4 | 128);
        QCOMPARE(storedNotes(key), (QStringList{QStringLiteral("原说明1"), QStringLiteral("原说明2")}));
        QVERIFY(!form->isVisible());
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '销售订单' "
                                            "and c_remarks = '审核销售订单号：DD5'"))
                     .toInt(),
                 1);
    }

    // Opened by key from the pending list filtered to unprinted orders: such
    // an order is shown and may be approved (only approval is tested).
    void unprintedByKey()
    {
        const int key = addOrder(QStringLiteral("DD8"), 1);
        // The key loads the order at once, without the query handler. An order with the same
        // flags, DD1 in numbersNotFound(), is not found by number, so the printed condition
        // belongs to that look-up and not to the approval.
        std::unique_ptr<TFrmSellOrderCheck> form(CreateSalesOrderCheck(key));
        form->show();
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("DD8"));
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(flags(key), 1 | 4);
    }

    // Approved at another workstation after loading: both buttons refuse.
    void approvedMeanwhile()
    {
        const int key = addOrder(QStringLiteral("DD6"), 3);
        auto form = find(QStringLiteral("DD6"));
        QCOMPARE(form->currentKey(), key);
        // Written past the form, which still holds the order as open. The refusals below therefore
        // have to come from the stored state.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOut set InOutFlags = 7, CheckMan = 'u2', "
                                          "CheckDate = localtimestamp where OrderRecnum = ?"),
                     {key}));
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不需再操作!"));
        // A note is needed here, since a blank one would stop the rejection earlier with the
        // message about the missing note.
        form->RejectNote->setPlainText(QStringLiteral("不行"));
        form->BtnRejectClick();
        QCOMPARE(messages->texts(),
                 (QStringList{QStringLiteral("该单已审核，不需再操作!"), QStringLiteral("该单已审核，不需再操作!")}));
        QVERIFY(form->isVisible());
        // ReslutMan still null shows that the refused rejection left no trace in the order.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut where OrderRecnum = ? "
                                            "and ReslutMan is null and InOutFlags = 7"),
                       {key})
                     .toInt(),
                 1);
    }

    // Rejected at another workstation after loading: the approval of the
    // order as shown is refused with the program's text, nothing written.
    void rejectedMeanwhile()
    {
        const int key = addOrder(QStringLiteral("DD9"), 3);
        auto form = find(QStringLiteral("DD9"));
        QCOMPARE(form->currentKey(), key);
        {
            // The inner block ends the life of this connection object before removeDatabase() is
            // called; Qt warns that the connection is still in use if a copy remains.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            QVERIFY(OrdersRecord(other, odSalesOrder, QStringLiteral("P02")).reject(key, QStringLiteral("价格不对")).done());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // The rejected bit alone doesn't block approval, as approves() approves an order loaded
        // with it. What is refused here is that the order changed after it was loaded.
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, RecordChangedText);
        QVERIFY(form->isVisible());
        QCOMPARE(flags(key), 3 | 128);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_remarks = '审核销售订单号：DD9'")).toInt(),
                 0);
    }

    // 拒审: a note of blanks is refused; then the rejection with the note
    // and the typed line remarks, the order staying printed.
    void rejects()
    {
        const int key = addOrder(QStringLiteral("DD7"), 3, 2);
        auto form = find(QStringLiteral("DD7"));
        form->RejectNote->setPlainText(QStringLiteral("   "));
        // Typed before the refused attempt and not typed again, so the remark stored at the end
        // also shows that the refusal kept the grid's contents.
        QVERIFY(typeNote(form.get(), 1, QStringLiteral("价格再议")));
        form->BtnRejectClick();
        QCOMPARE(messages->last().text, QStringLiteral("请输入拒审意见，才能拒审保存！"));
        QCOMPARE(flags(key), 3);
        QVERIFY(form->isVisible());

        // The outer blanks must be gone in the database, where the note is compared as 价格不对.
        form->RejectNote->setPlainText(QStringLiteral(" 价格不对 "));
        form->BtnRejectClick();
        QCOMPARE(messages->last().text, QStringLiteral("拒核成功!"));
        QCOMPARE(flags(key), 3 | 128);
        // In SQL, joining with a null gives null, so a missing name or a missing note would fail
        // the comparison as well.
        QCOMPARE(value(db(), QStringLiteral("select ReslutMan || '/' || ReslutNote from OrderInOut "
                                            "where OrderRecnum = ? and ReslutDate is not null"),
                       {key})
                     .toString(),
                 QStringLiteral("ADMIN/价格不对"));
        QCOMPARE(storedNotes(key), (QStringList{QStringLiteral("原说明1"), QStringLiteral("价格再议")}));
        QVERIFY(!form->isVisible());
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '销售订单' "
                                            "and c_remarks = '拒审销售订单号：DD7'"))
                     .toInt(),
                 1);
    }

    // The pending list: nothing until 查询; then every printed, unapproved
    // order of any date, once per order; a rejected one with its columns;
    // clearing 打印状态 lists unprinted orders too.
    void pendingList()
    {
        // The old date shows that no date range applies by default, and the three lines show that
        // an order is listed once and not once per line.
        addOrder(QStringLiteral("P1"), 3, 3, QStringLiteral("ADMIN"), QStringLiteral("2001-02-03 10:00"));
        const int rejected = addOrder(QStringLiteral("P2"), 3 | 128, 1, QStringLiteral("ADMIN"),
                                      QStringLiteral("2020-02-03 10:00"));
        // addOrder() sets only the rejected bit, so the rejecter, note and date the list displays
        // are filled in here.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOut set ReslutMan = 'P01', ReslutNote = '太贵', "
                                          "ReslutDate = localtimestamp where OrderRecnum = ?"),
                     {rejected}));
        addOrder(QStringLiteral("P3"), 1);  // not printed
        addOrder(QStringLiteral("P4"), 7);  // approved
        TFrmSellOrderNoCheck form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(form.BtnCheck->text(), QStringLiteral("进入审核"));
        QCOMPARE(FormDriver::control<QComboBox>(&form, "cmbPrint")->currentText(), QStringLiteral("已打印"));
        QCOMPARE(FormDriver::control<QComboBox>(&form, "cmbCheck")->currentText(), QStringLiteral("未审核"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        // Newest first: P2 is from 2020, P1 from 2001. P3 lacks bit 2 and P4 has bit 4, so neither
        // is listed.
        QCOMPARE(listedNumbers(&form), (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：2条"));
        const GridModel* m = form.DBGrid1->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ReslutNote"))).toString(), QStringLiteral("太贵"));
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ReslutManName"))).toString(), QStringLiteral("王销售"));
        form.DBGrid1->setCurrentRow(1);
        QCOMPARE(form.DBGridLines->recordCount(), 3);

        // Index 0 sets no condition on printing, so P3 joins P1 and P2. P4 stays out, because the
        // other box still asks for unapproved orders.
        FormDriver::control<QComboBox>(&form, "cmbPrint")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listedNumbers(&form).size(), 3);
    }

    // 进入审核: an unapproved row with right 700200 opens the approval
    // routine on its key and queries again; an approved row or an operator
    // without the right cannot.
    void enterApproval()
    {
        const int key = addOrder(QStringLiteral("E1"), 3);
        // The date in 2030 puts this approved order above E1, so E2 is row 0 and E1 is row 1 in
        // the steps below.
        addOrder(QStringLiteral("E2"), 7, 1, QStringLiteral("ADMIN"), QStringLiteral("2030-01-01 10:00"));
        // Takes the place of the real routine under the same name. It records the key and approves
        // the order itself, so that the query run afterwards has a change to show. A failed
        // QCOMPARE in here leaves only the lambda, though it still marks the test as failed.
        Openers::registerRoutine(QStringLiteral("ShowSalesOrderCheck"), [this](const QStringList& a) {
            opened << a.value(0).toInt();
            QCOMPARE(a.mid(1), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
            exec(db(), QStringLiteral("update OrderInOut set InOutFlags = 7 where OrderRecnum = ?"), {a.value(0).toInt()});
        });
        TFrmSellOrderNoCheck form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QComboBox>(&form, "cmbCheck")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listedNumbers(&form), (QStringList{QStringLiteral("E2"), QStringLiteral("E1")}));
        QVERIFY(!form.BtnCheck->isEnabled());
        // Calls the handler directly, past the disabled button, so the handler has to refuse an
        // approved row by itself.
        form.CheckClick();
        QVERIFY(opened.isEmpty());
        form.DBGrid1->setCurrentRow(1);
        QVERIFY(form.BtnCheck->isEnabled());
        emit form.DBGrid1->doubleClicked(form.DBGrid1->gridModel()->index(1, 0));
        QCOMPARE(opened, QList<int>{key});
        // queried again: now both are approved
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        form.DBGrid1->setCurrentRow(1);
        QVERIFY(!form.BtnCheck->isEnabled());
        RegisterSalesTargets();

        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        // The order is open again, so the missing right is the only thing left that can disable
        // the button.
        exec(db(), QStringLiteral("update OrderInOut set InOutFlags = 3 where OrderRecnum = ?"), {key});
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(1);
        QVERIFY(!form.BtnCheck->isEnabled());
    }

    // The menu items and the dashboard's link open the forms.
    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("approval") << "销售管理/销售订单/订单审核" << "销售订单审核";
        QTest::newRow("pending") << "提醒管理/待审核/销售订单" << "销售订单未审核";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, path);
        QVERIFY(item && item->isEnabled());
        item->trigger();
        bool found = false;
        // The forms are looked for below the main window and matched by caption, because
        // triggering the action returns no pointer to what it opened.
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == caption;
        QVERIFY(found);
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesOrderCheck")));
    }
};

VELMORA_TEST_MAIN(TestSellOrderCheck)
#include "tst_sell_order_check.moc"
