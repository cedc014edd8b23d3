// The follow-up list and the four service reminders against the real
// database: waiting for 查询 and 清除条件, the repeat-service window and its
// handling (a forced failure too), subcontracted orders, the technician's
// restriction, the dashboard's counters against the lists, the follow-up
// dialog over a list and the menu items.
#include "core/Dashboard.h"
#include "service/Registrations.h"
#include "service/ServiceReminderLists.h"
#include "service/UntHuifangFix.h"
#include "service/UntServiceOrderForm.h"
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

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

// Drives the reminder lists as real forms over one shared database session and compares the rows
// they show, the messages they raise and the columns they write with orders inserted by each test.
// Every slot starts from an empty order table because init() clears it, so a test inserts exactly
// the orders it needs and may expect complete lists. Dates are given as SQL offsets from
// localtimestamp, which lets a window be tested at its exact edge. Tests that change the logged-in
// user or the parameters rely on init() to put them back for the next slot.
class TestServiceReminders : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(); the helpers below dereference
    // it without a check, so they may only run between those two.
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    // sets is raw SQL assignment text, for instance "HuifangDate = localtimestamp", with several
    // assignments separated by commas. The returned number is the order's FixNum, which later
    // statements use as their key.
    int add(const QString& code, const QString& sets = {}) { return addOrder(*session, code, sets); }
    // Opens a fresh form of type List and returns the order codes it shows right after show(). It
    // never clicks 查询, so it suits only lists that load on opening; TFrmFixRepInfoHFList would
    // come back empty.
    template <class List>
    QStringList listed()
    {
        List form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QStringList out = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode"));
        // Sorting makes the result independent of the grid's own order, so expected lists must be
        // written in sorted order too, such as S-mine before S-sub.
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Class 0 is the ordinary operator used by default; class 128 is the technician that
        // openOrdersAndTechnician() switches to. These rows are inserted once and init() leaves
        // them in place.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                    "('U1', '操作员一', null, 0), ('T1', '张工', null, 128)")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // Qt Test calls this before each test slot. It undoes what openOrdersAndTechnician() leaves
    // behind: user T1, class 128 and parameter 60 set to 1. RemindRights and UserRights are not
    // touched here, so the tests that depend on them set them themselves.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        session->dm().LoginUserID = QStringLiteral("U1");
        session->dm().LoginUserClass = 0;
        session->dm().SysParams[60] = 0;
        session->dm().SysParams[63] = 7;
    }
    void cleanupTestCase() { session.reset(); }

    // The follow-up list waits for 查询, then lists today's orders without a
    // follow-up; after 清除条件 followed-up ones too.
    void followUpList()
    {
        // Each order fails at most one condition: H-done is followed up but dated today, H-old is
        // not followed up but three days old. The first query must therefore drop both and keep
        // H-open.
        add(QStringLiteral("H-open"));
        add(QStringLiteral("H-done"), QStringLiteral("HuifangDate = localtimestamp"));
        add(QStringLiteral("H-old"), QStringLiteral("FixDate = localtimestamp - interval '3 day'"));
        TFrmFixRepInfoHFList form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), QStringList{"H-open"});
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnClear")));
        QCOMPARE(form.CmbFollowedUp->currentIndex(), 0);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(form.DBGrid1->recordCount(), 2);  // the date box still holds today
        QVERIFY(form.StatusSums->text().startsWith(QStringLiteral("数量:")));
    }

    // Repeat service: no reminder days, never; completed 25 days ago with 30
    // days, listed (parameter 63 = 7); handled today, listed again only from
    // 23 days on; a failing handling stamps nothing and says so.
    void repeatService()
    {
        // R-none has zero reminder days and R-null leaves them unset; at 400 days since completion
        // both would be long overdue if either counted as a real interval.
        add(QStringLiteral("R-none"), QStringLiteral("WangongDate = localtimestamp - interval '400 day', TishiDay = 0"));
        add(QStringLiteral("R-null"), QStringLiteral("WangongDate = localtimestamp - interval '400 day'"));
        // The order becomes due at 30 - 7 = 23 days after completion, so 25 days is inside the
        // window.
        const int due = add(QStringLiteral("R-due"), QStringLiteral("WangongDate = localtimestamp - interval '25 day', "
                                                                      "TishiDay = 30"));
        QCOMPARE(listed<TFrmFixRepInfoDuoci>(), QStringList{"R-due"});

        MessageRecorder messages;
        // The trigger makes any update of an order fail inside the database while inserts and
        // reads still work, so the list loads normally and only the handling breaks. The function
        // has to exist before the trigger that names it.
        QVERIFY(exec(QStringLiteral("create function test_refuse_fix() returns trigger language plpgsql as $$ begin "
                                    "raise exception 'refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger test_refuse before update on FixRepInfo for each row "
                                    "execute function test_refuse_fix()")));
        {
            TFrmFixRepInfoDuoci form;
            form.setOpenedFromOtherForm(true);
            form.show();
            form.HandleClick();
            QVERIFY(!messages.contains(QStringLiteral("二次服务处理成功！")));
            // Exactly one message, and not the success text, means the failure was reported once;
            // the order also has to stay in the grid.
            QCOMPARE(messages.messages().size(), 1);
            QCOMPARE(form.DBGrid1->recordCount(), 1);
        }
        // The trigger goes first because PostgreSQL refuses to drop a function that a trigger
        // still depends on. Both must be gone before the successful handling and the later date
        // updates.
        QVERIFY(exec(QStringLiteral("drop trigger test_refuse on FixRepInfo")));
        QVERIFY(exec(QStringLiteral("drop function test_refuse_fix()")));
        // Neither the handling date nor a log row may survive the refused update; the like pattern
        // would catch a log entry for any order.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where EndFuwuDate is not null")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks like '处理服务单号%'")), 0);

        messages.clear();
        {
            TFrmFixRepInfoDuoci form;
            form.setOpenedFromOtherForm(true);
            form.show();
            form.HandleClick();
            QCOMPARE(messages.texts(), QStringList{"二次服务处理成功！"});
            QCOMPARE(messages.last().title, QStringLiteral("提示"));
            // The same open form must drop the handled row without being reopened.
            QCOMPARE(form.DBGrid1->recordCount(), 0);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixNum = ? and EndFuwuMan = 'U1' "
                                      "and EndFuwuDate is not null"),
                       {due}),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '需二次服务' "
                                      "and c_remarks = '处理服务单号：R-due'")),
                 1);
        // Once handled, the window counts from EndFuwuDate instead of completion: 22 days is below
        // 30 - 7 = 23 and stays hidden although completion is 25 days back, while 23 days is
        // listed again.
        exec(QStringLiteral("update FixRepInfo set EndFuwuDate = localtimestamp - interval '22 day' where FixNum = ?"), {due});
        QVERIFY(listed<TFrmFixRepInfoDuoci>().isEmpty());
        exec(QStringLiteral("update FixRepInfo set EndFuwuDate = localtimestamp - interval '23 day' where FixNum = ?"), {due});
        QCOMPARE(listed<TFrmFixRepInfoDuoci>(), QStringList{"R-due"});
    }

    // A subcontracted order is open, not undispatched; a technician sees in
    // 未完工 only his orders, in the other reminders every order.
    void openOrdersAndTechnician()
    {
        // S-sub has only a subcontracting date, S-mine only a dispatch date and S-new neither.
        // Either date moves an order from 未派工 to 未完工.
        add(QStringLiteral("S-sub"), QStringLiteral("WtDate = localtimestamp"));
        const int mine = add(QStringLiteral("S-mine"), QStringLiteral("PaidanDate = localtimestamp"));
        add(QStringLiteral("S-new"));
        // This row ties S-mine to technician T1 and is what keeps it in his restricted list below.
        exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) values (?, 'T1')"), {mine});
        QCOMPARE(listed<TFrmFixRepInfoNoPaigong>(), QStringList{"S-new"});
        QCOMPARE(listed<TFrmFixRepInfoNoWangong>(), (QStringList{"S-mine", "S-sub"}));
        session->dm().LoginUserID = QStringLiteral("T1");
        session->dm().LoginUserClass = 128;
        session->dm().SysParams[60] = 1;
        QCOMPARE(listed<TFrmFixRepInfoNoWangong>(), QStringList{"S-mine"});
        QCOMPARE(listed<TFrmFixRepInfoHFListTs>().size(), 3);
        exec(QStringLiteral("update FixRepInfo set WangongDate = localtimestamp where FixCode = 'S-sub'"));
        // Back to class 0 so that the technician's restriction, which already hid S-sub, cannot
        // explain its absence; it must now be missing because it is completed.
        session->dm().LoginUserClass = 0;
        QCOMPARE(listed<TFrmFixRepInfoNoWangong>(), QStringList{"S-mine"});
    }

    // For an operator who is not a technician the counters 14, 15, 23, 24
    // equal the rows of 未派工, 未完工, 需二次服务 and 未回访.
    void dashboardCounters()
    {
        // The orders spread over the lists: C-1 is undispatched, C-2 and C-3 are open, C-4 is due
        // for repeat service at 25 days, and C-5 at 5 days is still short of the 23. C-3 and C-5
        // are already followed up.
        add(QStringLiteral("C-1"));
        add(QStringLiteral("C-2"), QStringLiteral("PaidanDate = localtimestamp"));
        add(QStringLiteral("C-3"), QStringLiteral("WtDate = localtimestamp, HuifangDate = localtimestamp"));
        add(QStringLiteral("C-4"), QStringLiteral("PaidanDate = localtimestamp, WangongDate = localtimestamp - "
                                                   "interval '25 day', TishiDay = 30"));
        add(QStringLiteral("C-5"), QStringLiteral("PaidanDate = localtimestamp, WangongDate = localtimestamp - "
                                                   "interval '5 day', TishiDay = 30, HuifangDate = localtimestamp"));
        // Indexes are zero-based, so 13, 14, 22 and 23 stand for counters 14, 15, 23 and 24.
        for (int r : {13, 14, 22, 23})
            session->dm().RemindRights[size_t(r)] = true;
        DashboardCounts counts;
        QVERIFY(ReadDashboard(session->dm().db(), BuildDashboardStatement(), counts));
        QCOMPARE(counts[13].toInt(), listed<TFrmFixRepInfoNoPaigong>().size());
        QCOMPARE(counts[14].toInt(), listed<TFrmFixRepInfoNoWangong>().size());
        QCOMPARE(counts[22].toInt(), listed<TFrmFixRepInfoDuoci>().size());
        QCOMPARE(counts[23].toInt(), listed<TFrmFixRepInfoHFListTs>().size());
        // Comparing counter and list alone would also pass if both were zero; the fixed value ties
        // them to C-4.
        QCOMPARE(counts[22].toInt(), 1);
    }

    // 执行回访 from 未回访 walks the list; 单据详情 on an empty list does nothing.
    void followUpFromList()
    {
        add(QStringLiteral("F-1"));
        add(QStringLiteral("F-2"));
        TFrmFixRepInfoHFListTs form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        bool browsing = false;
        // Queued before FollowUpClick() because the dialog is modal and holds that call until it
        // closes; the timer then fires inside the dialog's event loop. The outcome goes into
        // browsing, since a failed QVERIFY here would only leave the lambda. Without a dialog
        // browsing stays false.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TFrmHuifangFix*>(QApplication::activeModalWidget());
            browsing = dialog && dialog->BtnNext->isVisible() && dialog->BtnNext->isEnabled();
            if (dialog) {
                dialog->BtnNextClick();
                const GridModel* m = form.DBGrid1->gridModel();
                // Rows count from 0, so one step forward from the first order must show the code
                // in row 1.
                browsing = browsing && dialog->fixCode() == m->value(1, m->fieldIndex(QStringLiteral("FixCode"))).toString();
                // Closing the dialog lets FollowUpClick() return.
                dialog->close();
            }
        });
        form.FollowUpClick();
        QVERIFY(browsing);

        TFrmFixRepInfoNoPaigong empty;
        empty.setOpenedFromOtherForm(true);
        // Deleted before show(), so the list finds no orders when it loads.
        exec(QStringLiteral("delete from FixRepInfo"));
        empty.show();
        QCOMPARE(empty.DBGrid1->recordCount(), 0);
        empty.DetailClick();
        // An opened order form would be a top-level window, so none of that type may exist after
        // the click.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFrmServiceOrderForm*>(w));
    }

    // The five menu items open their lists.
    void menuItems()
    {
        MessageRecorder messages;
        // Each right is a code wrapped in commas.
        session->dm().UserRights = {QStringLiteral(",150000,"), QStringLiteral(",150800,"), QStringLiteral(",920000,"),
                                    QStringLiteral(",920800,"), QStringLiteral(",920802,"), QStringLiteral(",920803,"),
                                    QStringLiteral(",920804,")};
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"安装售后/更多功能/回访处理", "提醒管理/回访提醒/安装售后未回访", "提醒管理/安装售后/需二次服务",
                                 "提醒管理/安装售后/未完工", "提醒管理/安装售后/未派工"}) {
            // The path names the menu levels separated by slashes; a missing item fails with its
            // path as the message.
            QAction* item = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(item, path);
            item->trigger();
        }
        // findChild() searches only the main window's descendants, so each list has to be opened
        // beneath it to be found.
        QVERIFY(main->findChild<TFrmFixRepInfoHFList*>(QStringLiteral("FrmFixRepInfoHFList")));
        QVERIFY(main->findChild<TFrmFixRepInfoHFListTs*>());
        QVERIFY(main->findChild<TFrmFixRepInfoDuoci*>());
        QVERIFY(main->findChild<TFrmFixRepInfoNoWangong*>());
        QVERIFY(main->findChild<TFrmFixRepInfoNoPaigong*>());
    }
};

VELMORA_TEST_MAIN(TestServiceReminders)
#include "tst_service_reminders.moc"
