// The dialogs bound to one service order against the real database:
// tracking notes and the change log, follow-ups (with a forced failure and
// browsing through a list), the quality inspection and the openers.
#include "service/Registrations.h"
#include "service/ServiceOrderFilter.h"
#include "service/UntFixMain.h"
#include "service/UntFixWaitPJ.h"
#include "service/UntHuifangFix.h"
#include "service/UntSerWaibao.h"
#include "service/UntSerZhiliang.h"
#include "service/UntServiceChangeEdit.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// Drives the service dialogs the way a clerk would, by filling their widgets and calling their
// click handlers, then compares the recorded messages and widget states with the rows in the
// database. One session, opened in initTestCase, serves every test, and the orders, follow-ups,
// log and rights are cleared before each one, so a test adds the orders it needs. Handlers are
// mostly called directly, which reaches their own checks even where the button is disabled. The
// department scope is not part of that clearing: tests that narrow it save the old value and put
// it back.
class TestServiceDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    // with a purchase date
    int add(const QString& code, const QString& sets = {})
    {
        // The assignments in sets are spliced into the SQL text and not bound, so the caller
        // quotes its own values. With "DepartID = 1" the order gets "BuyDate = timestamp
        // '2026-03-01', DepartID = 1"; an empty sets adds no comma. The result is the order's
        // FixNum, which the tests use as its key.
        return addOrder(*session, code,
                        QStringLiteral("BuyDate = timestamp '2026-03-01'") + (sets.isEmpty() ? QString() : QStringLiteral(", ") + sets));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                    "('U1', '操作员一', null, 0), ('Q1', '质检员', null, 0)")));
        // Options exist for ItemID 5 and 7 but not for 6. This gives followUp a middle group with
        // a header and no options.
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo_DaimaValue (ItemID, SBcode, SBValues) values "
                                    "(5, 'H1', '准时'), (5, 'H2', '专业'), (7, 'J1', '多带工具')")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        // Openers are looked up by name, so both registrations must be done before
        // openersByKeyKeepToScope and openers ask for one.
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // Qt Test runs this before each test function and again before each data row, so every row of
    // a data-driven test can add S-1 and S-2 afresh. Staff, options and departments are not
    // deleted here and stay for the whole run.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from CustomInfo_Hf")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        session->dm().UserRights.clear();
    }
    // Ends the session while the test run is still active, not later when the test object itself
    // is destroyed.
    void cleanupTestCase() { session.reset(); }

    // Kind 0 lists only the change log and offers no editing; kind 1 only
    // the notes, 修改 and 删除 by their rights; an empty type or content
    // stops the save with nothing written; an edit makes the editor the
    // author and keeps the creation time.
    void tracking()
    {
        const int order = add(QStringLiteral("T-1"));
        // One row of each SFlag on the same order: 0 is a change log entry, 1 a tracking note.
        // Each form opened below must list its own row and leave out the other.
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo_Change (FixNum, SFlag, GenTite, Notes, ZDman, ZDdate) values "
                                    "(?, 0, null, '批量完工', 'U1', timestamp '2026-01-01 08:00'), "
                                    "(?, 1, '上门', '上门确认', 'Q1', timestamp '2026-01-02 08:00')"),
                     {order, order}));
        MessageRecorder messages;
        {
            TFrmServiceChangeEdit log(order, QStringLiteral("T-1"), 0);
            log.show();
            QCOMPARE(log.caption(), QStringLiteral("改动记录"));
            QCOMPARE(FormDriver::columnTexts(log.DBGrid1, QStringLiteral("Notes")), QStringList{"批量完工"});
            // The form has to be shown before this loop. isVisible is false for every child of a
            // hidden window, so without show() the check would pass whatever the kind.
            for (QWidget* w : std::initializer_list<QWidget*>{log.BtnAdd, log.BtnModify, log.BtnDelete, log.BtnSave, log.CmbType})
                QVERIFY(!w->isVisible());
            QCOMPARE(log.enterRemark(), QStringLiteral("进入信息跟踪"));
        }
        TFrmServiceChangeEdit notes(order, QStringLiteral("T-1"), 1);
        notes.show();
        QCOMPARE(FormDriver::columnTexts(notes.DBGrid1, QStringLiteral("Notes")), QStringList{"上门确认"});
        QVERIFY(notes.BtnAdd->isEnabled());
        // init emptied the rights, so editing and deleting are off here, while adding is on
        // without one.
        QVERIFY(!notes.BtnModify->isEnabled() && !notes.BtnDelete->isEnabled());

        // Taken after both forms are open, so only rows written by the refused saves below could
        // change the number.
        const int logged = count(QStringLiteral("select count(*) from z_sys_log"));
        // Type and content are both empty now. The type is asked for first, and only when it is
        // filled does the second save complain about the content.
        notes.BtnAddClick();
        notes.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择跟踪类型！"));
        notes.CmbType->setEditText(QStringLiteral("电话跟踪"));
        notes.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入具体内容！"));
        QVERIFY(notes.isEditing());
        // Still the two seeded rows: neither refused save stored a note, and the form stays in
        // edit mode so the input can be completed.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), logged);
        notes.MemoNotes->setPlainText(QStringLiteral("客户改约周五"));
        notes.BtnSaveClick();
        QVERIFY(!notes.isEditing());
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change where SFlag = 1 and GenTite = '电话跟踪' "
                                      "and ZDman = 'U1' and EndEditDate is not null")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '信息跟踪' "
                                      "and c_remarks = '添加信息跟踪单号：T-1'")),
                 1);

        // The rights arrive while the form is already open. After the cancel click the buttons
        // must follow them without the form being reopened. Each right is a code wrapped in
        // commas.
        session->dm().UserRights = {QStringLiteral(",150402,"), QStringLiteral(",150403,")};
        notes.BtnCancelClick();
        QVERIFY(notes.BtnModify->isEnabled() && notes.BtnDelete->isEnabled());
        // Relies on the note dated 2026-01-02 being listed above the one just saved.
        notes.DBGrid1->setCurrentRow(0);  // Q1's note
        notes.BtnModifyClick();
        notes.MemoNotes->setPlainText(QStringLiteral("上门确认，已到场"));
        notes.BtnSaveClick();
        // Author and creation time are tested in one condition: ZDman must have changed from Q1 to
        // U1 while ZDdate keeps its seeded value. If either is wrong the count is 0.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change where Notes = '上门确认，已到场' "
                                      "and ZDman = 'U1' and ZDdate = timestamp '2026-01-02 08:00'")),
                 1);
    }

    // A follow-up: the result first; the ticked options of groups 1 and 3
    // joined, group 2 empty; the order stamped, HuifangDate kept by a second
    // one; a failing order update leaves no row, and saving again one.
    void followUp()
    {
        const int order = add(QStringLiteral("H-1"));
        MessageRecorder messages;
        TFrmHuifangFix dialog;
        QVERIFY(dialog.loadOrder(order));
        dialog.show();
        QCOMPARE(dialog.ListOptions->count(), 6);  // three headers, three options
        dialog.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择回访结果!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 0);

        // The list runs header, two options, header, header, option. Items 1 and 2 belong to the
        // first group, item 3 heads the empty second one, item 4 heads the third and item 5 is its
        // option. Checking item 0 must not add anything to the result.
        dialog.ListOptions->item(0)->setCheckState(Qt::Checked);  // a header stays unticked
        dialog.ListOptions->item(1)->setCheckState(Qt::Checked);
        dialog.ListOptions->item(2)->setCheckState(Qt::Checked);
        dialog.ListOptions->item(5)->setCheckState(Qt::Checked);
        // There is one string per group, and an empty group keeps its place. Otherwise the third
        // group's text would move up and be stored in HuifangNote2 instead of HuifangNote3.
        QCOMPARE(dialog.tickedGroups(), (QStringList{"准时,专业", "", "多带工具"}));

        // forced: the order's stamp fails
        QVERIFY(exec(QStringLiteral("create function test_refuse_fix() returns trigger language plpgsql as $$ begin "
                                    "raise exception 'refused'; end $$")));
        // The trigger refuses updates of the order only; inserting into CustomInfo_Hf is still
        // allowed. The count of 0 after the save therefore shows that no follow-up row outlives a
        // failed stamp.
        QVERIFY(exec(QStringLiteral("create trigger test_refuse before update on FixRepInfo for each row "
                                    "execute function test_refuse_fix()")));
        dialog.CmbResult->setCurrentText(QStringLiteral("满意"));
        dialog.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存失败,请重新操作!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 0);
        // The trigger goes first, because PostgreSQL will not drop a function that a trigger still
        // depends on.
        QVERIFY(exec(QStringLiteral("drop trigger test_refuse on FixRepInfo")));
        QVERIFY(exec(QStringLiteral("drop function test_refuse_fix()")));

        // Nothing is entered again: the result and the ticks must have survived the failed save,
        // and the row checked next holds exactly those values.
        dialog.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf where HuifangFlag = 2 and ZhuRecNum = ? "
                                      "and Dancode = 'H-1' and YewuHuifangResult = '满意' and HuifangNote1 = '准时,专业' "
                                      "and HuifangNote2 = '' and HuifangNote3 = '多带工具' and HuifangMan = 'U1'"),
                       {order}),
                 1);
        QCOMPARE(dialog.DBGridHistory->recordCount(), 1);
        // A successful save clears the ticks, so the next follow-up does not inherit them; the
        // history grid already shows the new row.
        QCOMPARE(dialog.tickedGroups(), (QStringList{"", "", ""}));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '回访处理' and c_remarks = '服务单号：H-1'")),
                 1);
        // Moves the first follow-up date to a known past time. The second save must leave that
        // exact value in HuifangDate and write a later HuifangEndDate, which could not be told
        // apart reliably if both saves fell close together.
        QVERIFY(exec(QStringLiteral("update FixRepInfo set HuifangDate = timestamp '2026-01-01 09:00' where FixNum = ?"),
                     {order}));
        dialog.CmbResult->setCurrentText(QStringLiteral("一般"));
        dialog.BtnSaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where HuifangDate = timestamp '2026-01-01 09:00' "
                                      "and HuifangEnd = '一般' and HuifangMan = 'U1' and HuifangEndDate > HuifangDate")),
                 1);
        // The second follow-up is a row of its own and does not overwrite the first, although the
        // order holds only the latest result.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 2);
    }

    // Opened with a list whose current row is the last: 下一条 says so, keeps
    // the order and is disabled; without a list the buttons are hidden.
    void browsing()
    {
        add(QStringLiteral("L-1"));
        const int last = add(QStringLiteral("L-2"));
        DataGrid list;
        list.open(QStringLiteral("select FixNum, FixCode from FixRepInfo order by FixNum"));
        // L-2 was added second, so ordering by FixNum puts it in row 1, the last one. The current
        // row has to match the order loaded into the dialog below.
        list.setCurrentRow(1);
        MessageRecorder messages;
        TFrmHuifangFix dialog;
        // The dialog gets the grid by pointer. The grid is declared before the dialog and is
        // therefore destroyed after it.
        dialog.setBrowseList(&list);
        dialog.loadOrder(last);
        dialog.show();
        QVERIFY(dialog.BtnNext->isVisible() && !dialog.BtnNext->isEnabled() && dialog.BtnPrior->isEnabled());
        // Calls the handler directly, since a click on the disabled button would do nothing. The
        // handler must check for the end of the list itself and keep L-2 loaded.
        dialog.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
        QCOMPARE(dialog.fixCode(), QStringLiteral("L-2"));
        dialog.BtnPriorClick();
        QCOMPARE(dialog.fixCode(), QStringLiteral("L-1"));
        // L-1 is row 0, so one step back reaches the start and the button turns off.
        QVERIFY(!dialog.BtnPrior->isEnabled());

        TFrmHuifangFix alone;
        alone.show();
        QVERIFY(!alone.BtnPrior->isVisible() && !alone.BtnNext->isVisible());
    }

    // Quality from the menu: empty, the code box first; a found code
    // prefills the date; the save stores the four columns; 打印 needs a
    // saved inspection; a second order's empty dates show empty.
    void quality()
    {
        const int first = add(QStringLiteral("Q-1"));
        // Uses addOrder and not add, so this order has no BuyDate. The end of the test needs that
        // empty date.
        addOrder(*session, QStringLiteral("Q-2"));
        MessageRecorder messages;
        TFrmSerZhiliang form;
        form.setCodeEntry(true);
        form.show();
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择服务单后，才保存！"));
        form.EdtCode->setText(QStringLiteral("NONE"));
        form.BtnQueryClick();
        // A number that matches no order leaves the form without one, which fixNum reports as -1.
        QCOMPARE(form.fixNum(), -1);
        form.EdtCode->setText(QStringLiteral("Q-1"));
        form.BtnQueryClick();
        QCOMPARE(form.fixNum(), first);
        // The prefilled time is not known in advance, so only its format is checked.
        QVERIFY(QDateTime::fromString(form.EdtDate->text(), QStringLiteral("yyyy-MM-dd hh:mm")).isValid());
        QCOMPARE(FormDriver::text(&form, QStringLiteral("BuyDate")), QStringLiteral("2026-03-01"));
        form.BtnPrintClick();
        QCOMPARE(messages.last().text, QStringLiteral("未质量检验处理，不能打印！"));
        // The list is emptied so that the next comparison sees the whole output of one save:
        // exactly one message, not just the right one at the end.
        messages.clear();
        form.BtnSaveClick();
        QCOMPARE(messages.texts(), QStringList{"请选择质量检验结果！"});
        form.CmbResult->setEditText(QStringLiteral("合格"));
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择质量检验人员！"));
        // Selects the inspector by the stored code. The save must write the code Q1 to
        // ZhiliangMan, not the name shown in the box.
        ComboShowStoredCode(form.CmbMan, QStringLiteral("Q1"), QString());
        form.EdtDate->setText(QStringLiteral("2026-05-06 14:30"));
        form.EdtNote->setText(QStringLiteral("表面无划痕"));
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixNum = ? and ZhiliangReult = '合格' "
                                      "and ZhiliangMan = 'Q1' and ZhiliangNote = '表面无划痕' "
                                      "and ZhiliangDate = timestamp '2026-05-06 14:30'"),
                       {first}),
                 1);
        // The same form goes from Q-1 to Q-2. Values the second order lacks must be blanked, or
        // 2026-03-01 and 合格 would appear to belong to it.
        form.EdtCode->setText(QStringLiteral("Q-2"));
        form.BtnQueryClick();
        QVERIFY(FormDriver::text(&form, QStringLiteral("BuyDate")).isEmpty());
        QVERIFY(form.CmbResult->currentText().isEmpty());
    }

    // Every opener by key keeps to the clerk's departments, as the order
    // picker does: his own order opens; another department's, by a call's
    // double-click or a key from another form, is refused with a message,
    // nothing of it loaded, and a save has nothing to save.
    void openersByKeyKeepToScope_data()
    {
        // The value picks the branch in the test: "call" goes through the registered opener,
        // anything else loads the key straight into the follow-up dialog.
        QTest::addColumn<QString>("opener");
        QTest::newRow("售后单 from the call list") << "call";
        QTest::newRow("服务回访 by key") << "followUp";
    }
    void openersByKeyKeepToScope()
    {
        QFETCH(QString, opener);
        // The departments need fixed numbers, so the insert overrides the identity column. They
        // outlive a single row or test, hence the conflict clause.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                                    "values (1, 'D1', '一店'), (2, 'D2', '二店') on conflict do nothing")));
        const int own = add(QStringLiteral("S-1"), QStringLiteral("DepartID = 1"));
        const int other = add(QStringLiteral("S-2"), QStringLiteral("DepartID = 2"));
        const QString scope = session->dm().DepartScope;
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
        // Casting the whole row to text makes a change in any column show up in the final
        // comparison.
        const QString before = session->text(QStringLiteral("select f::text from FixRepInfo f where FixNum = ?"), {other});
        MessageRecorder messages;

        // the key the opener loaded for the order `key`, 0 none
        const auto open = [&](int key) -> int {
            if (opener == QLatin1String("call")) {
                Openers::open(QStringLiteral("OpenServiceOrder"), {QString::number(key), QString(), QString(), QStringLiteral("0")});
                // A null result means that no window holds the order and counts as 0. Otherwise
                // the unique_ptr deletes the window when the call ends, so it does not stay open
                // for the next check.
                std::unique_ptr<TFrmServiceOrderForm> form(TFrmServiceOrderForm::openWindowOf(ServiceOrderVariant::AfterSales, key));
                return form ? form->fixNum() : 0;
            }
            TFrmHuifangFix dialog;
            dialog.show();
            dialog.loadOrder(key);
            // fixNum is -1 when nothing is loaded; the maximum turns that into 0, the same answer
            // the other branch gives.
            const int loaded = std::max(dialog.fixNum(), 0);
            if (!loaded)
                QMetaObject::invokeMethod(&dialog, "BtnSaveClick");
            return loaded;
        };

        // Opening the clerk's own order first proves that the opener works, so the 0 for the other
        // order is a refusal and not a dead opener.
        QCOMPARE(open(own), own);
        messages.clear();
        QCOMPARE(open(other), 0);
        // QCOMPARE and QVERIFY leave the function when they fail, so the full scope is put back
        // before the remaining checks.
        session->dm().DepartScope = scope;
        QVERIFY(!messages.texts().isEmpty());
        // Only the first message is compared, because the follow-up branch also tries a save,
        // which may add another.
        QCOMPARE(messages.texts().first(), ServiceOrderOutOfScopeText);
        QCOMPARE(session->text(QStringLiteral("select f::text from FixRepInfo f where FixNum = ?"), {other}), before);
    }

    // A number typed into 质量验收, 分包单 or 材料申请 of another department's
    // order is answered as a number of no order (so it tells nothing of it),
    // and the order shown before is gone with it: the box holds the typed
    // number, the form no order, and a save writes nothing to either.
    void typedNumberOutsideScope_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("质量验收") << "quality";
        QTest::newRow("分包单") << "subcontract";
        QTest::newRow("材料申请") << "material";
    }
    void typedNumberOutsideScope()
    {
        QFETCH(QString, dialog);
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                                    "values (1, 'D1', '一店'), (2, 'D2', '二店') on conflict do nothing")));
        // The customer name gives the form something visible to lose: 王一 must be gone from the box
        // after the refused number.
        const int own = add(QStringLiteral("S-1"), QStringLiteral("DepartID = 1, UserName = '王一'"));
        const int other = add(QStringLiteral("S-2"), QStringLiteral("DepartID = 2, UserName = '李二'"));
        const QString scope = session->dm().DepartScope;
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
        // Joins every order, in key order, into one string. A single comparison then covers both
        // orders and all their columns.
        const QString orders = QStringLiteral("select string_agg(f::text, ';' order by FixNum) from FixRepInfo f");
        const QString before = session->text(orders);
        const int requests = session->count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ"));

        std::unique_ptr<TFrmServiceOrderDialog> form;
        if (dialog == QLatin1String("quality"))
            form = std::make_unique<TFrmSerZhiliang>();
        else if (dialog == QLatin1String("subcontract"))
            form = std::make_unique<TFrmSerWaibao>();
        else
            form = std::make_unique<TFrmFixWaitpj>();
        form->setCodeEntry(true);
        form->show();
        // what the form says to a typed number, after his own order was shown
        const auto answer = [&](const QString& typed) {
            // His own order is loaded before each typed number, so there is always something to
            // clear. The recorder is created only after that and holds nothing but the answer to
            // the typed number, with several messages joined by a bar.
            form->EdtCode->setText(QStringLiteral("S-1"));
            form->BtnQueryClick();
            if (form->fixNum() != own)
                return QStringLiteral("own order not loaded");
            MessageRecorder messages;
            form->EdtCode->setText(typed);
            form->BtnQueryClick();
            return messages.texts().join(QLatin1Char('|'));
        };
        // The answer to a number that does not exist serves as the reference, so the test fixes no
        // wording, only that both answers are the same.
        const QString unknown = answer(QStringLiteral("NO-SUCH"));
        QCOMPARE(answer(QStringLiteral("S-2")), unknown);
        QCOMPARE(form->fixNum(), -1);
        QCOMPARE(form->EdtCode->text(), QStringLiteral("S-2"));
        // The three dialogs do not all have the same boxes; a name that is not found is skipped.
        for (const char* box : {"UserName", "EdtDate", "EdtNote", "EdtWtMoneys", "DaohuoDate"})
            if (QLineEdit* e = form->findChild<QLineEdit*>(QString::fromLatin1(box)))
                QVERIFY2(e->text().isEmpty(), box);
        if (auto* material = qobject_cast<TFrmFixWaitpj*>(form.get())) {
            QCOMPARE(material->DBGrid1->recordCount(), 0);
            // Tries to add a line while no order is loaded. The request count at the end shows
            // that neither this nor the save stored one.
            material->BtnAddClick();
        }
        {
            MessageRecorder messages;
            // Invoked by name, so the slot is found on the actual dialog behind the base class
            // pointer.
            QMetaObject::invokeMethod(form.get(), "BtnSaveClick");
        }
        session->dm().DepartScope = scope;
        QCOMPARE(session->text(orders), before);
        QCOMPARE(session->count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ")), requests);
        Q_UNUSED(other);
    }

    // The menu item 质量验收 and the order forms' routines are registered.
    void openers()
    {
        for (const char* key : {"ShowServiceTracking", "ShowServiceFollowUp", "ShowQualityInspection"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(key)));
        {
            // the order form's 信息跟踪 and 服务回访 are enabled for a saved order
            session->dm().UserRights = {QStringLiteral(",150400,"), QStringLiteral(",150800,")};
            TFrmFixInfo order;
            order.loadOrder(add(QStringLiteral("O-1")));
            QVERIFY(order.findChild<QPushButton*>(QStringLiteral("BtnTracking"))->isEnabled());
            QVERIFY(order.findChild<QPushButton*>(QStringLiteral("BtnFollowUp"))->isEnabled());
        }
        // Set before the main form is built, because its menu item is checked for being enabled
        // right after.
        session->dm().UserRights = {QStringLiteral(",150000,"), QStringLiteral(",150700,")};
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("安装售后/质量验收"));
        QVERIFY(item && item->isEnabled());
        bool opened = false;
        // trigger() does not return while the modal dialog is open, so the check is queued
        // beforehand and runs inside the dialog's own event loop. Closing the form there lets
        // trigger() return. If another window or none is active, opened stays false and the test
        // fails.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TFrmSerZhiliang*>(QApplication::activeModalWidget());
            opened = form && form->EdtCode->isVisible();
            if (form)
                form->close();
        });
        item->trigger();
        QVERIFY(opened);
    }
};

VELMORA_TEST_MAIN(TestServiceDialogs)
#include "tst_service_dialogs.moc"
