// "生产计划审核", "生产计划查询" with its picker and "生产计划未审核" driven
// headless against the real database: the look-up by number with its state,
// kind and scopes, approval and rejection with their log rows, a plan
// approved meanwhile or by two workstations at once, the lists' filters and
// defaults, the picker's fixed state and the menu items.

#include "core/OrdersRecord.h"
#include "production/Registrations.h"
#include "production/UntMadePlaneCheck.h"
#include "production/UntMadePlaneCx.h"
#include "production/UntMadePlaneNoCheck.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <latch>
#include <memory>

// Runs the approval form and the two plan lists as an operator would and checks the messages
// shown, the columns stored and the log rows written. One database session serves the whole run,
// while init empties the order and log tables, logs ADMIN in again and starts a fresh message
// recorder for every case and data row. A case inserts its plans with addPlan, opens a form, calls
// its handlers or clicks its buttons, then reads the result back by SQL. Cases that log in someone
// else or restrict the operator to own plans rely on init and cleanup to undo it, and a case that
// replaces a registered opener must register the real ones again.
class TestMadePlanCheck : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase. dm() dereferences it, so neither it
    // nor the helpers below may be used outside that span.
    std::unique_ptr<TestSession> session;
    // Replaced in init for every case, so a comparison against the whole texts() list sees the
    // messages of that case alone.
    std::unique_ptr<MessageRecorder> messages;
    TDM_data& dm() { return session->dm(); }

    // An aggregate whose defaults describe an ordinary unapproved plan of today, so a case names
    // just what differs. Designated initializers must follow the order of these members, and one
    // case fills them by position, so reordering the members breaks callers.
    struct Plan
    {
        QString number;
        // A bit set: 2 is a saved plan, approval adds 4 and rejection adds 128. An approved plan
        // is therefore 6 and a rejected one 130.
        int flags = 2;
        // Moves InOutDate back from the current time by whole days, so 0 falls under today's date
        // and 40 far outside it.
        int daysAgo = 0;
        // One detail row is inserted per entry; an empty list makes a plan without lines.
        QStringList notes{QStringLiteral("原说明1")};
        int goods = 1;
        QString address{};
        // Stored as ZDMan. A value other than the logged-in ADMIN, such as u2, makes the plan
        // someone else's once RightOwnOnly is set.
        QString maker = QStringLiteral("ADMIN");
        // 2 is a production plan. 1 is a sales order, used to show that the look-up ignores other
        // kinds in the same table.
        int kind = 2;
    };
    // Inserts the header first because the detail rows need its generated key, which the insert
    // hands back through "returning" and count(). The same key is returned so that cases can read
    // the stored row again.
    int addPlan(const Plan& p)
    {
        // The values are bound in column order, which differs from the member order of Plan: kind
        // comes before flags, and maker before daysAgo. The planned quantity is fixed at 3, the
        // figure approves() expects on the form.
        const int key = session->count(
            "insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, SellMan, ZDMan, InOutDate, "
            "PlanGoodscode, PlanNumber, UserAddress) values (?, ?, ?, 1, 1, 'P6', ?, "
            "localtimestamp - make_interval(days => ?), ?, 3, ?) returning OrderRecnum",
            {p.number, p.kind, p.flags, p.maker, p.daysAgo, p.goods, p.address});
        // Goods codes cycle through 2, 3 and 4, so four notes give 2, 3, 4, 2. Amount and price
        // are the same on all lines.
        for (int i = 0; i < p.notes.size(); ++i)
            session->exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, Notes) "
                          "values (?, ?, '成品', 2, 10, ?)",
                          {key, 2 + i % 3, p.notes.at(i)});
        return key;
    }
    int flags(int key) { return session->count("select InOutFlags from OrderInOut where OrderRecnum = ?", {key}); }
    // Joins the remarks in MXRecNum order and splits them again, so position i is the i-th line of
    // the plan. A remark containing '|' would come back as two entries.
    QStringList storedNotes(int key)
    {
        const QString all = session->text("select string_agg(Notes, '|' order by MXRecNum) from OrderInOutDetail "
                                          "where OrderRecnum = ?",
                                          {key});
        return all.split(QLatin1Char('|'));
    }
    // Both texts must match exactly, so a count of 1 also proves the wording of the remark,
    // including the number at its end.
    int logRows(const QString& module, const QString& remark)
    {
        return session->count("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?", {module, remark});
    }
    // Goes through the form's own look-up by calling its handler directly. The form is returned
    // whether or not the number was found; the caller tells by currentKey() and the recorded
    // messages, and owns the form.
    std::unique_ptr<TFrmMadePlaneCheck> find(const QString& number)
    {
        std::unique_ptr<TFrmMadePlaneCheck> form(CreateProductionPlanCheck(0));
        form->show();
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        return form;
    }
    // Writes through the model as an edit would, finding the column by its heading so that a
    // changed column order does no harm. False means the grid is not editable, the heading is
    // missing or the model refused the value.
    static bool typeNote(TFrmMadePlaneCheck* form, int row, const QString& text)
    {
        auto* grid = qobject_cast<EditableDataGrid*>(form->DBGrid1);
        if (!grid)
            return false;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("说明"))
                return grid->model()->setData(grid->model()->index(row, c), text, Qt::EditRole);
        return false;
    }
    // Sorted so that a comparison does not depend on the order of the query; the expected lists
    // have to be written in ascending order too.
    static QStringList listedNumbers(TFrmPendingCheckList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    static QComboBox* combo(QWidget* form, const char* name) { return FormDriver::control<QComboBox>(form, name); }

private slots:
    // The session has to be first, since the inserts, dm() and the later logins all go through it.
    // The registrations come last and stay in force for the whole run.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // P6 is the person addPlan writes as SellMan; some cases also use the code for who
        // rejected or printed a plan.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        // Gives each product a model that can be told from its code: goods 2 becomes M-2, which
        // the model filter looks for, and goods 1 becomes M-1.
        QVERIFY(session->exec("update GoodsInfoList set Model = 'M-' || GoodsCode"));
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    // ADMIN is logged in again because listShapes ends as another operator. The log is emptied
    // last, so the counts of log rows start from zero when the case begins.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from OrderInOut"));
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    // Runs even after a failed check, so a case that sets RightOwnOnly cannot narrow the plans
    // seen by the next one.
    void cleanup()
    {
        messages.reset();
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    // Each row gives another reason for the same refusal: bit 4 set, another maker, another kind,
    // and no such record.
    void numbersNotFound_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("approved") << "JH2";
        QTest::newRow("someone else's") << "JH3";
        QTest::newRow("sales order") << "JH4";
        QTest::newRow("unknown") << "JH9";
    }
    void numbersNotFound()
    {
        addPlan({.number = QStringLiteral("JH2"), .flags = 6});
        addPlan({.number = QStringLiteral("JH3"), .flags = 2, .daysAgo = 0, .notes = {}, .goods = 1, .address = {}, .maker = QStringLiteral("u2")});
        // Filled by position: flags 3, no lines, maker ADMIN and kind 1. Bit 4 is not set and the
        // maker is the operator, so the kind is what keeps JH4 from being found.
        addPlan({QStringLiteral("JH4"), 3, 0, {}, 1, {}, QStringLiteral("ADMIN"), 1});
        // Needed for JH3, which differs from a plan that can be found only by its maker u2.
        dm().RightOwnOnly = true;
        QFETCH(QString, number);
        auto form = find(number);
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在或已经审核！"));
        // Key 0 stands for no plan loaded, and with it both decision buttons stay disabled.
        QCOMPARE(form->currentKey(), 0);
        QVERIFY(!form->BtnApprove->isEnabled() && !form->BtnReject->isEnabled());
    }

    // A saved plan (never printed) is found by its number with blanks around
    // it, shown read-only with its product and quantity, and approved; the
    // typed line remark is not written; the log row goes with the step.
    void approves()
    {
        const int key = addPlan({.number = QStringLiteral("JH5"), .flags = 2, .daysAgo = 0, .notes = {QStringLiteral("原说明1"), QStringLiteral("原说明2")}});
        auto form = find(QStringLiteral(" JH5 "));
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->caption(), QStringLiteral("生产计划审核"));
        QCOMPARE(form->LblInOutNoCode->text(), QStringLiteral("计划单号 → "));
        QCOMPARE(form->EdtGoodsCode->text(), QStringLiteral("S1"));
        // The text ends in the model M-1, which initTestCase derived from goods code 1, directly
        // after the name.
        QCOMPARE(form->EdtGoodsName->text(), QStringLiteral("雕像1M-1"));
        QCOMPARE(form->EdtPlanNumber->text(), QStringLiteral("3"));
        QVERIFY(!form->EdtGoodsCode->isEnabled() && !form->EdtPlanNumber->isEnabled() && !form->BtnGoods->isEnabled());
        QVERIFY(!form->CMBStore->isEnabled() && !form->DaohuoDate->isEnabled());
        // Typed before approving so that the comparison of stored remarks further down can show
        // the edit was dropped.
        QVERIFY(typeNote(form.get(), 0, QStringLiteral("改过")));
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(flags(key), 6);
        // The date condition sits in the where clause, so a missing CheckDate leaves no row and
        // fails the same comparison as a wrong CheckMan.
        QCOMPARE(session->text("select CheckMan from OrderInOut where OrderRecnum = ? and CheckDate is not null", {key}),
                 QStringLiteral("ADMIN"));
        QCOMPARE(storedNotes(key), (QStringList{QStringLiteral("原说明1"), QStringLiteral("原说明2")}));
        // Success closes the form. The object still belongs to the unique_ptr, so it can be asked
        // for its visibility.
        QVERIFY(!form->isVisible());
        QCOMPARE(logRows(QStringLiteral("生产计划单"), QStringLiteral("审核生产计划单号：JH5")), 1);
        // Opening the form logs under 生产计划单审核, the approval itself under 生产计划单. Checks on the step
        // have to use the second name.
        QCOMPARE(logRows(QStringLiteral("生产计划单审核"), QStringLiteral("进入生产计划单审核")), 1);
    }

    // The number box's "..." opens the plan picker (unapproved plans) and
    // looks the number taken up.
    void pickerButtonLooksUp()
    {
        const int key = addPlan({.number = QStringLiteral("JH11")});
        // Starts at 0, so finding 1 afterwards proves both that the picker was called and that it
        // was asked for unapproved plans.
        int askedItem = 0;
        // Stands in for the real picker and answers at once, so no second window has to be
        // operated. It holds a reference to the local askedItem and must not remain registered
        // after this case.
        Openers::registerPicker(QStringLiteral("PickProductionPlan"), [&askedItem](int item) {
            askedItem = item;
            return QStringLiteral("JH11");
        });
        std::unique_ptr<TFrmMadePlaneCheck> form(CreateProductionPlanCheck(0));
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // click() does nothing on a disabled button, so this check tells a disabled button from a
        // picker that was not called.
        QVERIFY(form->BtnInOutNoCode->isEnabled());
        form->BtnInOutNoCode->click();
        RegisterProductionTargets();
        QCOMPARE(askedItem, 1);
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("JH11"));
        QCOMPARE(form->currentKey(), key);
    }

    // A rejected plan not saved again is found and approved; it keeps bit
    // 128 and its rejection columns.
    void approvesARejectedPlan()
    {
        const int key = addPlan({.number = QStringLiteral("JH6"), .flags = 2 | 128});
        // addPlan has no members for the rejection columns, so they are filled here to show later
        // that approval leaves them alone.
        QVERIFY(session->exec("update OrderInOut set ReslutMan = 'P6', ReslutNote = '太贵', "
                              "ReslutDate = localtimestamp where OrderRecnum = ?",
                              {key}));
        auto form = find(QStringLiteral("JH6"));
        form->BtnApproveClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // 130 becomes 134: approval adds bit 4 and clears nothing.
        QCOMPARE(flags(key), 2 | 4 | 128);
        QCOMPARE(session->text("select ReslutMan || '/' || ReslutNote from OrderInOut where OrderRecnum = ? "
                               "and ReslutDate is not null",
                               {key}),
                 QStringLiteral("P6/太贵"));
    }

    // Approved at another workstation after loading: both buttons refuse and
    // write nothing.
    void approvedMeanwhile()
    {
        const int key = addPlan({.number = QStringLiteral("JH7")});
        auto form = find(QStringLiteral("JH7"));
        // Changes the row behind the open form, which still holds the state it loaded. The
        // refusals below must therefore come from the stored state and not from what the form
        // shows.
        QVERIFY(session->exec("update OrderInOut set InOutFlags = 6, CheckMan = 'u2', CheckDate = localtimestamp "
                              "where OrderRecnum = ?",
                              {key}));
        form->BtnApproveClick();
        // Without a reason the rejection would stop at the request for one, as rejects() shows,
        // and would not reach the check of the plan's state.
        form->RejectNote->setPlainText(QStringLiteral("不行"));
        form->BtnRejectClick();
        QCOMPARE(messages->texts(),
                 (QStringList{QStringLiteral("该单已审核，不需再操作!"), QStringLiteral("该单已审核，不需再操作!")}));
        QVERIFY(form->isVisible());
        // Still finding u2 as CheckMan rules out a second approval that overwrote the first, which
        // the flags alone would not show since they are 6 either way.
        QCOMPARE(session->count("select count(*) from OrderInOut where OrderRecnum = ? and ReslutMan is null "
                                "and CheckMan = 'u2' and InOutFlags = 6",
                                {key}),
                 1);
        // The row logged on opening the form has the menu name 生产计划单审核 and is not counted here.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '生产计划单'"), 0);
    }

    // 拒审: a reason of blanks is refused; then the reason, the typed line
    // remarks, bit 128 and the log row.
    void rejects()
    {
        const int key = addPlan({.number = QStringLiteral("JH8"), .flags = 2, .daysAgo = 0, .notes = {QStringLiteral("原说明1"), QStringLiteral("原说明2")}});
        auto form = find(QStringLiteral("JH8"));
        form->RejectNote->setPlainText(QStringLiteral("   "));
        // Typed before the refused attempt and not typed again, so the second attempt also proves
        // that a refusal keeps the edits in the grid.
        QVERIFY(typeNote(form.get(), 1, QStringLiteral("换料")));
        form->BtnRejectClick();
        QCOMPARE(messages->last().text, QStringLiteral("请输入拒审意见，才能拒审保存！"));
        QCOMPARE(flags(key), 2);
        QVERIFY(form->isVisible());

        // The blanks around the reason must be trimmed: the comparison below expects it to follow
        // the slash directly.
        form->RejectNote->setPlainText(QStringLiteral(" 数量不对 "));
        form->BtnRejectClick();
        QCOMPARE(messages->last().text, QStringLiteral("拒核成功!"));
        QCOMPARE(flags(key), 2 | 128);
        QCOMPARE(session->text("select ReslutMan || '/' || ReslutNote from OrderInOut where OrderRecnum = ? "
                               "and ReslutDate is not null",
                               {key}),
                 QStringLiteral("ADMIN/数量不对"));
        // Only the second line was edited, so the first must keep its text; this catches a remark
        // written to the wrong line.
        QCOMPARE(storedNotes(key), (QStringList{QStringLiteral("原说明1"), QStringLiteral("换料")}));
        QCOMPARE(logRows(QStringLiteral("生产计划单"), QStringLiteral("拒审生产计划单号：JH8")), 1);
    }

    // Two workstations approve one plan at once: one succeeds, one is
    // refused, and one log row is written.
    void approvedOnce()
    {
        const int key = addPlan({.number = QStringLiteral("JH10")});
        // Holds each thread until both have a connection and a record object, so the two approvals
        // really compete. The count must equal the number of threads, or they would wait forever.
        std::latch start(2);
        std::atomic<int> done{0}, refused{0};
        QList<QThread*> workers;
        for (int t = 0; t < 2; ++t) {
            // t is captured by value because the loop changes it while the threads run; everything
            // else is shared by reference and has to outlive them.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("planApprover%1").arg(t);
                {
                    // A QSqlDatabase may be used only in the thread that opened it, hence a
                    // connection per thread under its own name. The inner block destroys the
                    // handle and the record before removeDatabase, which requires that nothing
                    // uses the connection any more.
                    QSqlDatabase c = session->database().openConnection(name);
                    OrdersRecord mine(c, odProductionPlan, QStringLiteral("U%1").arg(t));
                    start.arrive_and_wait();
                    // The pair gives the log's menu name and the start of its remark; the plan
                    // number is appended, giving 审核生产计划单号：JH10.
                    const StepOutcome o =
                        mine.approve(key, {QStringLiteral("生产计划单"), QStringLiteral("审核生产计划单号：")});
                    // Any other outcome, such as a database error, raises neither counter, so the
                    // final check for exactly one of each fails on it.
                    if (o.done())
                        ++done;
                    else if (o.message == QStringLiteral("该单已审核，不需再操作!"))
                        ++refused;
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(60000));
            delete w;
        }
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(logRows(QStringLiteral("生产计划单"), QStringLiteral("审核生产计划单号：JH10")), 1);
    }

    // The query's filters, as a table: each row sets one control on the
    // plan query (defaults otherwise) or names the unapproved list.
    void filters_data()
    {
        QTest::addColumn<bool>("pending");  // the unapproved list
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QStringList>("listed");
        // Approved Q2 and rejected Q3 are listed too, since the state is not filtered by default.
        // Q5 to Q7 drop out by their dates, 5 and 40 days back.
        QTest::newRow("query defaults: today's plans") << false << "" << "" << false
                                                        << QStringList{"Q1", "Q2", "Q3", "Q4"};
        // Has no limit on the date, so Q5 and Q6 appear. Q2 and Q7 carry bit 4 and are left out,
        // while a rejected plan still counts as unapproved.
        QTest::newRow("unapproved list defaults") << true << "" << "" << false
                                                  << QStringList{"Q1", "Q3", "Q4", "Q5", "Q6"};
        // Q1 has 红木 and 红漆; a plain join with the lines would return the plan twice.
        QTest::newRow("说明 on two lines, listed once") << false << "Notes" << "红" << false << QStringList{"Q1"};
        // 北京 is only the beginning of Q2's address, so a partial match would list Q2.
        QTest::newRow("联系地址 whole only") << false << "UserAddress" << "北京" << false << QStringList{};
        QTest::newRow("联系地址 whole") << false << "UserAddress" << "北京市东城区" << false << QStringList{"Q2"};
        // Q3 is the one plan of today made with goods 2, whose model is M-2.
        QTest::newRow("model alone") << false << "Model" << "M-2" << false << QStringList{"Q3"};
        QTest::newRow("name alone does not filter by model") << false << "GoodsName" << "雕像" << false
                                                            << QStringList{"Q1", "Q2", "Q3", "Q4"};
        QTest::newRow("quote literal") << false << "Notes" << "o'k" << false << QStringList{"Q2"};
        QTest::newRow("percent literal") << false << "Notes" << "50%" << false << QStringList{"Q3"};
        QTest::newRow("underscore literal") << false << "Notes" << "a_b" << false << QStringList{"Q4"};
        // Q4 was made by u2 and disappears although nothing is typed on the panel.
        QTest::newRow("own plans") << false << "" << "" << true << QStringList{"Q1", "Q2", "Q3"};
    }
    void filters()
    {
        QFETCH(bool, pending);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(bool, ownOnly);
        QFETCH(QStringList, listed);
        // Q1's "500个" and "axb" would match "50%" and "a_b" as wildcards
        addPlan({.number = QStringLiteral("Q1"), .flags = 2, .daysAgo = 0, .notes = {QStringLiteral("红木"), QStringLiteral("红漆"), QStringLiteral("500个"), QStringLiteral("axb")}});
        addPlan({.number = QStringLiteral("Q2"), .flags = 6, .daysAgo = 0, .notes = {QStringLiteral("o'k")}, .goods = 1, .address = QStringLiteral("北京市东城区")});
        addPlan({.number = QStringLiteral("Q3"), .flags = 2 | 128, .daysAgo = 0, .notes = {QStringLiteral("50% 完成")}, .goods = 2});
        addPlan({.number = QStringLiteral("Q4"), .flags = 2, .daysAgo = 0, .notes = {QStringLiteral("a_b")}, .goods = 1, .address = {}, .maker = QStringLiteral("u2")});
        addPlan({.number = QStringLiteral("Q5"), .flags = 2, .daysAgo = 5, .notes = {}});
        addPlan({.number = QStringLiteral("Q6"), .flags = 2 | 128, .daysAgo = 40, .notes = {}});
        // Old and approved at once, so neither list's defaults admit it and no row expects it.
        addPlan({.number = QStringLiteral("Q7"), .flags = 6, .daysAgo = 40, .notes = {}});
        dm().RightOwnOnly = ownOnly;
        // Held by the common base class, so the steps below are the same for both lists.
        std::unique_ptr<TFrmPendingCheckList> form;
        if (pending)
            form = std::make_unique<TFrmMadePlaneNoCheck>();
        else
            form = std::make_unique<TFrmMadePlaneCx>();
        form->setOpenedFromOtherForm(true);
        form->show();
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // nothing until 查询
        // An empty control name means the row tests the defaults, and nothing is typed.
        if (!control.isEmpty())
            FormDriver::control<QLineEdit>(form.get(), qPrintable(control))->setText(text);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedNumbers(form.get()), listed);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(listed.size()));
    }

    // The lists' shape: the defaults, the plan's materials below, and the
    // row commands by state and right.
    void listShapes()
    {
        const int open = addPlan({.number = QStringLiteral("S1"), .flags = 2, .daysAgo = 0, .notes = {QStringLiteral("甲"), QStringLiteral("乙")}});
        // Dated yesterday, so the query shows it only after its date box is unchecked below.
        const int approved = addPlan({.number = QStringLiteral("S2"), .flags = 6, .daysAgo = 1, .notes = {}});
        TFrmMadePlaneNoCheck pending;
        pending.setOpenedFromOtherForm(true);
        pending.show();
        QCOMPARE(combo(&pending, "cmbCheck")->currentText(), QStringLiteral("未审核"));
        QCOMPARE(combo(&pending, "cmbPrint")->currentText(), QStringLiteral("已打印"));
        QVERIFY(!FormDriver::control<QCheckBox>(&pending, "CBDate1")->isChecked());
        QCOMPARE(combo(&pending, "CMBDateKind1")->currentText(), QStringLiteral("制单日期"));
        QCOMPARE(combo(&pending, "CMBDateKind2")->currentText(), QStringLiteral("拒审日期"));
        QCOMPARE(pending.BtnCheck->text(), QStringLiteral("进入审核"));

        TFrmMadePlaneCx query;
        query.setOpenedFromOtherForm(true);
        query.show();
        QVERIFY(FormDriver::control<QCheckBox>(&query, "CBDate1")->isChecked());
        QCOMPARE(combo(&query, "CMBDateKind1")->currentText(), QStringLiteral("计划日期"));
        QCOMPARE(combo(&query, "cmbCheck")->currentText(), QString());
        // The taking button belongs to the picker use of this form, which is built with a state
        // item; here it is built without one.
        QVERIFY(!query.BtnTake->isVisible());
        FormDriver::control<QCheckBox>(&query, "CBDate1")->setChecked(false);
        QVERIFY(FormDriver::click(&query, "BtnQuery"));
        QCOMPARE(query.DBGrid1->recordCount(), 2);
        auto* print = FormDriver::control<QToolButton>(&query, "BtnPrint");
        for (int r = 0; r < 2; ++r) {
            query.DBGrid1->setCurrentRow(r);
            // The order of the two rows is not assumed; the key of the current row decides what is
            // expected of it.
            const bool isOpen = query.currentKey() == open;
            QCOMPARE(query.BtnCheck->isEnabled(), isOpen);  // 修改
            QVERIFY(print->isEnabled());
            if (isOpen)
                QCOMPARE(query.DBGridLines->recordCount(), 2);
        }
        QCOMPARE(query.BtnCheck->text(), QStringLiteral("修改"));

        // The operator changes while the list is open. The query is run again before the buttons
        // are checked, and init logs ADMIN back in for the next case.
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        QVERIFY(FormDriver::click(&query, "BtnQuery"));
        query.DBGrid1->setCurrentRow(0);
        QVERIFY(!query.BtnCheck->isEnabled() && !print->isEnabled());
        Q_UNUSED(approved);
    }

    // 特权打印 of an approved plan counts PrintNum only.
    void privilegedPrint()
    {
        const int key = addPlan({.number = QStringLiteral("PP1"), .flags = 6});
        // An old date and a person other than ADMIN make it visible if the privileged print
        // overwrote either of them.
        QVERIFY(session->exec("update OrderInOut set PrintNum = 1, PrintMan = 'P6', "
                              "PrintDate = '2020-01-02 10:00' where OrderRecnum = ?",
                              {key}));
        TFrmMadePlaneCx query;
        query.setOpenedFromOtherForm(true);
        query.show();
        QVERIFY(FormDriver::click(&query, "BtnQuery"));
        query.DBGrid1->setCurrentRow(0);
        query.PrivilegePrintClick();
        // Four columns are compared in one string: the count goes from 1 to 2 while flags, person
        // and date stay. concat_ws skips nulls, so a column that was cleared shortens the text and
        // fails as well.
        QCOMPARE(session->text("select concat_ws('|', InOutFlags, PrintNum, PrintMan, PrintDate::date) from OrderInOut "
                               "where OrderRecnum = ?",
                               {key}),
                 QStringLiteral("6|2|P6|2020-01-02"));
        // Logged under the name of the query, unlike approval and rejection, which use 生产计划单.
        QCOMPARE(logRows(QStringLiteral("生产计划查询"), QStringLiteral("特权打印生产计划单号：PP1")), 1);
    }

    // The picker: the state fixed to its item and 已打印, whatever the
    // panel says; 选中返回 before 查询 refuses.
    void picker_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("approved") << 2 << QStringList{"K2"};
        QTest::newRow("unapproved") << 1 << QStringList{"K1"};
    }
    void picker()
    {
        QFETCH(int, item);
        QFETCH(QStringList, listed);
        addPlan({.number = QStringLiteral("K1")});
        addPlan({.number = QStringLiteral("K2"), .flags = 6});
        TFrmMadePlaneCx form(item);
        form.setOpenedFromOtherForm(true);
        form.show();
        auto* check = combo(&form, "cmbCheck");
        // The item passed to the constructor is also the index in the state box: 1 for unapproved,
        // 2 for approved.
        QCOMPARE(check->currentIndex(), item);
        QCOMPARE(combo(&form, "cmbPrint")->currentText(), QStringLiteral("已打印"));
        QVERIFY(!check->isEnabled() && !combo(&form, "cmbPrint")->isEnabled());
        QVERIFY(form.BtnTake->isVisible());
        form.TakeClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一张单据！")});
        QVERIFY(form.takenNumber().isEmpty());
        // The boxes are disabled for the user but can still be set from code. Moving both to index
        // 0 shows that the query follows the item and not the boxes.
        check->setCurrentIndex(0);  // whatever the other filters say
        combo(&form, "cmbPrint")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listedNumbers(&form), listed);
        // No row is chosen here: the single listed plan must already be current after the query.
        form.TakeClick();
        QCOMPARE(form.takenNumber(), listed.first());
    }

    // The menu items and the dashboard's link (the reminder item) open the forms.
    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("approval") << "生产管理/生产计划/计划审核" << "生产计划审核";
        QTest::newRow("query") << "生产管理/生产计划/计划查询" << "生产计划查询";
        QTest::newRow("pending") << "提醒管理/待审核/生产计划单" << "生产计划未审核";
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
        // The forms are looked for among the children of the main window by caption, so an item
        // that opens the wrong form fails as well.
        bool found = false;
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == caption;
        QVERIFY(found);
        for (const char* routine : {"ShowProductionPlanCheck", "PickProductionPlan"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(routine)));
    }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included at its end; without
// it the class has no meta-object to link against.
VELMORA_TEST_MAIN(TestMadePlanCheck)
#include "tst_made_plan_check.moc"
