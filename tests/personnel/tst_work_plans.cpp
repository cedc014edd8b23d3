/*
 * Exercises the work plan list, its edit dialog and the register book against a test database,
 * checking the widgets, the recorded messages and the stored rows. One session, with its login,
 * department, people and item values, is set up once and shared by the whole run. Before each test
 * row the Workplan table is emptied and a new message recorder is created, so a test can select
 * from Workplan without naming a key. Plans get in either by direct insert, which allows chosen
 * dates and flags, or through the dialog's save button. The log table z_sys_log is not emptied
 * between tests, so counts on it also depend on what earlier tests logged.
 */
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkPanl.h"
#include "personnel/UntWorkPanlEdit.h"
#include "personnel/WorkPlans.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <memory>

// Work plans through their life: numbering and the due date of a new plan,
// 完成状态 over today, print before approval and one approval among many,
// the completion step, print counting by the key, records changed at another
// workstation, and the list's filters.
class TestWorkPlans : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. The helpers dereference it without a check, so
    // they work only within that span.
    std::unique_ptr<TestSession> session;
    // Renewed by init for each data row, so last() never refers to a message from an earlier row.
    std::unique_ptr<MessageRecorder> messages;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // A plan made today, due `due` days from today, completed `completed`
    // days from today (none when null); flags as DanjuFlag.
    int addPlan(const QString& content, int due = 30, const QVariant& completed = {}, int flags = 0,
                const QString& code = {})
    {
        // Bit 1 stands for printed and bit 2 for approved: 3 fills both PrintDate and CheckDate, 0
        // fills neither.
        const bool printed = flags & 1, approved = flags & 2;
        // `completed` is bound twice: once to decide ResultFlag, once to give the completion date.
        // When it is null, ResultFlag has no value and current_date plus null stays null, so the
        // plan is open. With due = -1 the plan was due yesterday. An empty code is stored as null
        // through nullif, and the new key comes back through returning.
        return session->value(
                   "insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, "
                   "ZherenMan, InputMan, DanjuFlag, PrintDate, CheckDate, ResultFlag, SjWanchengDate) "
                   "values (nullif(?, ''), localtimestamp, 1, ?, localtimestamp, current_date + ?::int, 1, 'P6', "
                   "'ADMIN', ?, case when ? then localtimestamp end, case when ? then localtimestamp end, "
                   "case when ?::int is not null then 1 end, current_date + ?::int) returning Recnum",
                   {code, content, due, flags, printed, approved, completed, completed})
            .toInt();
    }
    std::unique_ptr<TFrmWorkPanl> openList()
    {
        // The list is shown but not queried, so a caller has to run QueryClick before it looks at
        // rows, colours or row buttons.
        auto list = std::make_unique<TFrmWorkPanl>();
        list->show();
        return list;
    }
    std::unique_ptr<TFrmWorkPanlEdit> openDialog(int key = 0, bool step = false)
    {
        // Key 0 opens a blank dialog for a new plan, which is what filledDialog builds on. With
        // `step` set, the key must be that of a stored plan, whose completion is then handled.
        auto d = std::make_unique<TFrmWorkPanlEdit>();
        if (step)
            d->openStep(key);
        else
            d->openRecord(key, false);
        d->show();
        return d;
    }
    std::unique_ptr<TFrmWorkPanlEdit> filledDialog()
    {
        // Fills in the type, the content and the responsible person, and leaves the department as
        // the dialog presents it. The saving test expects department 1, which is both the login's
        // and that of P6.
        auto d = openDialog();
        d->CmbJihuaType->setCurrentIndex(0);
        d->EdtMailTile->setText(QStringLiteral("完成园林雕塑的安装"));
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        return d;
    }
    QComboBox* panelCombo(TFrmWorkPanl& list, const char* name)
    {
        return qobject_cast<QComboBox*>(list.Panel->control(QLatin1String(name)));
    }
    QList<int> keysOf(TFrmWorkPanl& list)
    {
        // Keys are gathered in row order, with the column looked up by name. Comparing the result
        // with a one-element list therefore proves both that the plan is listed and that no other
        // row is.
        QList<int> keys;
        GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("Recnum"))).toInt();
        return keys;
    }
    // Another workstation prints and approves the plan.
    void approveElsewhere(int key) { QVERIFY(ApproveAtAnotherWorkstation(*session, WorkPlanTraits(), key, true)); }

private slots:
    // The session has to exist and be valid before the inserts, and the targets have to be
    // registered before a main window is used. A failed check here makes Qt Test skip the test
    // functions altogether.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // DepartID is a generated column, so the insert overrides it to get the fixed number 1
        // that addPlan, the people below and the login refer to.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '办公室') on conflict do nothing"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张主管', 0, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        // Plans refer to these entries by ValueOrder: a plan with JihuaType 1 prints as 月度计划, and
        // picking the first result in the dialog stores ResultFlag 1.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (22, 1, '月度计划'), "
                              "(23, 1, '按时完成'), (23, 2, '延期完成') on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    // Runs before each data row, not just once per test function. The operator is set again so
    // that a row starts as ADMIN whatever the previous one left behind.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from Workplan"));
        session->dm().LoginUserID = QStringLiteral("ADMIN");
    }
    // Runs after the test function has returned, so forms held in its local variables are
    // destroyed before the recorder goes.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheList()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("企业管理/工作计划"));
        QVERIFY(entry && entry->isEnabled());
        auto* navigation = main.findChild<QWidget*>(QStringLiteral("BtnPage10_4"));
        QVERIFY(navigation && navigation->isEnabled() && navigation->toolTip() == QStringLiteral("工作计划"));
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowWorkPlanEdit")));
        entry->trigger();
        auto* list = main.findChild<TFrmWorkPanl*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("工作计划"));
        QCOMPARE(list->DBGrid1->recordCount(), 0);  // empty until 查询
        // init leaves the log alone, so the exact count of 1 relies on no earlier test having
        // opened the list and logged this remark. Qt Test runs the slots in the order they are
        // declared, and this one comes first.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '进入工作计划'"), 1);
    }

    // A new plan is due 30 days after its date and takes the next code of
    // series 33, or its key when the series yields none.
    void newPlanNumberAndDueDate_data()
    {
        QTest::addColumn<bool>("series");
        QTest::newRow("series 33") << true;
        QTest::newRow("no code") << false;
    }
    void newPlanNumberAndDueDate()
    {
        QFETCH(bool, series);
        // With the row of series 33 set aside in a helper table, no code can be drawn and the save
        // has to fall back on the key.
        if (!series)
            QVERIFY(session->exec("create table xuhao_kept as select * from SetXuhaoNo where XuNo = 33; "
                                  "delete from SetXuhaoNo where XuNo = 33"));
        auto d = filledDialog();
        // the completion's own fields wait for their step
        QVERIFY(!d->CmbResultFlag->isEnabled() && d->EdtWanchengDate->isReadOnly() && d->EdtResultNote->isReadOnly());
        QVERIFY(!d->MemoNotes->isReadOnly() && d->CmbJihuaType->isEnabled());
        // A new plan begins at its own date and ends 30 days later: one dated 1 January is due on
        // 31 January.
        QCOMPARE(d->EdtBeginDate->dateTime(), d->EdtDanDate->dateTime());
        QCOMPARE(d->EdtEndDate->dateTime(), d->EdtDanDate->dateTime().addDays(30));
        d->BtnSaveRecord->click();
        // The row returns with its original column values, generated ones included, and dropping
        // the helper table frees its name for another run.
        if (!series)
            QVERIFY(session->exec("insert into SetXuhaoNo overriding system value select * from xuhao_kept; "
                                  "drop table xuhao_kept"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const int key = session->value("select Recnum from Workplan").toInt();
        const QString code = text("select JihuaCode from Workplan");
        if (series)
            QVERIFY2(code.startsWith(QStringLiteral("GJ")), qPrintable(code));
        else
            QCOMPARE(code, QString::number(key));
        // Subtracting dates gives a whole number of days, while subtracting timestamps would give
        // an interval that does not compare with 30.
        QCOMPARE(count("select EndDate::date - PlanDate::date from Workplan"), 30);
        // concat_ws leaves out nulls together with their separator, so a missing ZherenMan would
        // read 0|ADMIN|1 and fail the comparison.
        QCOMPARE(text("select concat_ws('|', DanjuFlag, InputMan, ZherenMan, DepartID) from Workplan"),
                 QStringLiteral("0|ADMIN|P6|1"));
    }

    // 完成状态 over today D.
    void completionStates_data()
    {
        // An open plan is overdue only once its due date lies before today, so due D is not yet
        // late. A completed plan is measured by its completion against the due date: D+2 against D
        // is late, D+3 against D+3 is not. The expected states must be listed in the order of
        // WorkPlanCompletionStates, because the test collects them in that order.
        QTest::addColumn<int>("due");
        QTest::addColumn<QVariant>("completed");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("due D-1, open") << -1 << QVariant() << QStringList{"未完成", "未完成已到期"};
        QTest::newRow("due D, open") << 0 << QVariant() << QStringList{"未完成"};
        QTest::newRow("completed D+2, due D") << 0 << QVariant(2) << QStringList{"已完成", "已完成已到期"};
        QTest::newRow("completed on the due day") << 3 << QVariant(3) << QStringList{"已完成"};
    }
    void completionStates()
    {
        QFETCH(int, due);
        QFETCH(QVariant, completed);
        QFETCH(QStringList, states);
        const int key = addPlan(QStringLiteral("计划"), due, completed, 3);
        auto list = openList();
        // The table holds one plan, so each filter state either lists exactly its key or does not
        // match. Trying every state also catches a plan that shows up under a state it should not
        // have.
        QStringList matched;
        for (const QString& state : WorkPlanCompletionStates()) {
            panelCombo(*list, "JiahuaResult")->setCurrentText(state);
            list->QueryClick();
            if (keysOf(*list) == QList<int>{key})
                matched << state;
        }
        QCOMPARE(matched, states);
    }

    // 审核 waits for the print; of eight workstations approving one plan at
    // once, one succeeds and the others are told it is approved.
    void approvalAfterPrintOnce()
    {
        const int key = addPlan(QStringLiteral("计划"));
        auto list = openList();
        list->QueryClick();
        // An invalid colour means the row has none of its own, in contrast to the blue of a
        // completed plan.
        QVERIFY(!list->DBGrid1->gridModel()->rowColor(0).isValid());
        QVERIFY(list->BtnPrint->isEnabled() && !list->BtnCheck->isEnabled());
        list->BtnPrintClick();
        // Printing moves DanjuFlag from 0 to 1, and that is what opens the approval button.
        QCOMPARE(text("select concat_ws('|', DanjuFlag, PrintNum, PrintMan) from Workplan"), QStringLiteral("1|1|ADMIN"));
        QVERIFY(list->BtnCheck->isEnabled());

        constexpr int Workstations = 8;
        const QStringList results = ApproveAtOnce(*session, WorkPlanTraits(), key, Workstations);
        // One success and seven refusals account for the eight workstations, so a database error
        // or any other message in place of a refusal would fail the second count.
        QCOMPARE(results.count(QStringLiteral("审核成功!")), 1);
        QCOMPARE(results.count(QStringLiteral("该单已审核，不需再审核!")), Workstations - 1);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '审核工作计划单号：%'"), 1);
        // The approvals happened outside this list, so it is queried again before its buttons are
        // judged. Approval closes approving, modifying and deleting, and opens the completion
        // step.
        list->QueryClick();
        QVERIFY(!list->BtnCheck->isEnabled() && !list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled());
        QVERIFY(list->BtnChuli->isEnabled());
    }

    // 完成处理: refused without a result or a valid date, and for a plan no
    // longer open to it; done, the row draws blue and the step is over.
    void completion_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        // `result` is an index in the result box, where -1 means nothing is chosen. The text
        // 2024-13-45 is not empty but names no real day, so the date check has to parse it and not
        // just look for input.
        QTest::newRow("no result") << -1 << "2024-05-02" << "" << "请选择处理结果!";
        QTest::newRow("invalid date") << 0 << "2024-13-45" << "" << "请输入完成日期!";
        QTest::newRow("completed elsewhere") << 0 << "2024-05-02" << "completed" << "该计划已完成处理!";
        QTest::newRow("done") << 0 << "2024-05-02" << "" << "保存成功!";
    }
    void completion()
    {
        QFETCH(int, result);
        QFETCH(QString, date);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        const int key = addPlan(QStringLiteral("计划"), 30, {}, 3);
        // Kept as text at full precision, so that even a slight rewrite of PlanDate by the
        // completion step would show later.
        const QString planned = text("select PlanDate::text from Workplan");
        auto d = openDialog(key, true);
        QCOMPARE(d->windowTitle(), QStringLiteral("工作计划完成处理"));
        // only the step's fields take input
        QVERIFY(!d->CmbJihuaType->isEnabled() && !d->EdtBeginDate->isEnabled() && !d->CmbPerson->isEnabled());
        QVERIFY(d->EdtMailTile->isReadOnly() && d->CmbResultFlag->isEnabled() && !d->EdtWanchengDate->isReadOnly());
        d->CmbResultFlag->setCurrentIndex(result);
        d->EdtWanchengDate->setText(date);
        d->EdtResultNote->setText(QStringLiteral("已验收"));
        d->MemoNotes->setPlainText(QStringLiteral("按期"));
        // The plan is completed after the dialog has read it, so the refusal can come only from
        // looking at the stored row again while saving.
        if (meanwhile == "completed")
            QVERIFY(session->exec("update Workplan set SjWanchengDate = current_date where Recnum = ?", {key}));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        const bool done = message == "保存成功!";
        QCOMPARE(d->isVisible(), !done);
        // A refused save leaves the dialog open with its input and writes nothing: ResultNote was
        // null on insert and must still be.
        if (!done) {
            QCOMPARE(d->EdtResultNote->text(), QStringLiteral("已验收"));
            QCOMPARE(count("select count(*) from Workplan where ResultNote is not null"), 0);
            return;
        }
        // The first four values come from the dialog. MailTile and DanjuFlag must still be as
        // addPlan stored them.
        QCOMPARE(text("select concat_ws('|', ResultFlag, SjWanchengDate, ResultNote, Notes, MailTile, DanjuFlag) "
                      "from Workplan"),
                 QStringLiteral("1|2024-05-02|已验收|按期|计划|3"));
        // the step writes its own columns alone
        QCOMPARE(text("select PlanDate::text from Workplan"), planned);
        auto list = openList();
        list->QueryClick();
        GridModel* m = list->DBGrid1->gridModel();
        QCOMPARE(m->rowColor(0), QColor(Qt::blue));
        QVERIFY(!list->BtnChuli->isEnabled() && list->BtnPrint->isEnabled());
    }

    // A plan's print counts that plan alone, even where another plan's code
    // is its key as text.
    void printCountsTheKey()
    {
        const int a = addPlan(QStringLiteral("甲"), 30, {}, 0, QStringLiteral("GJ-A"));
        // If the first plan got key 41, this one gets the code "41". An update that looked plans
        // up by code as well as by key would count a print here too.
        const int b = addPlan(QStringLiteral("乙"), 30, {}, 0, QString::number(a));
        QVERIFY(RegisterBook(session->dm().db(), WorkPlanTraits(), QStringLiteral("ADMIN"))
                    .print({a, {}}, RegisterBook::Render{}, {})
                    .done());
        // PrintNum is null until the first print, hence the coalesce to 0.
        QCOMPARE(count("select coalesce(PrintNum, 0) from Workplan where Recnum = ?", {a}), 1);
        QCOMPARE(count("select coalesce(PrintNum, 0) from Workplan where Recnum = ?", {b}), 0);
    }

    // The print shows the names the list shows.
    void printShowsTheNames()
    {
        const int key = addPlan(QStringLiteral("安装验收"));
        // The row handed over holds nothing but the key, so the names expected below have to be
        // read from the database by the render itself.
        QSqlRecord row;
        row.append(QSqlField(QStringLiteral("Recnum"), QMetaType(QMetaType::Int)));
        row.setValue(0, key);
        const RenderedReport r = WorkPlanTraits().render(session->dm().db(), row);
        QString all;
        // Page texts are joined without regard to layout, so the check asks only that each name
        // appears somewhere in the print.
        for (const ReportPage& page : r.pages)
            all += page.text();
        for (const char* shown : {"工作计划", "月度计划", "办公室", "张主管", "管理员", "安装验收"})
            QVERIFY2(all.contains(QString::fromUtf8(shown)), shown);
    }

    // A plan approved at another workstation after it was read can be
    // neither saved nor deleted; the dialog keeps what was typed.
    void approvedMeanwhile_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("delete") << "delete";
    }
    void approvedMeanwhile()
    {
        QFETCH(QString, step);
        const int key = addPlan(QStringLiteral("原内容"));
        // The list and the dialog must both read the plan before the approval. Each then still
        // holds it as unapproved, and the refusal has to come from the stored state.
        auto list = openList();
        list->QueryClick();
        auto d = openDialog(key);
        approveElsewhere(key);
        if (step == "save") {
            d->EdtMailTile->setText(QStringLiteral("新内容"));
            d->BtnSaveRecord->click();
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能再做修改操作！"));
            QVERIFY(d->isVisible());
            QCOMPARE(d->EdtMailTile->text(), QStringLiteral("新内容"));
            QCOMPARE(text("select MailTile from Workplan"), QStringLiteral("原内容"));
        } else {
            // The handler is called directly on the row read earlier, in which the plan still
            // counts as not approved.
            list->BtnDeleteClick();
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能删除!"));
            QCOMPARE(count("select count(*) from Workplan"), 1);
        }
    }

    // A member's own refusal texts and log remarks replace the family's.
    void memberTexts()
    {
        const int key = addPlan(QStringLiteral("计划"), 30, {}, 3);
        // The changed texts go into a copy of the traits, and the book is built from that copy
        // after the changes. The plan carries flags 3, so both saving and removing it run into the
        // approval refusal.
        RegisterTraits traits = WorkPlanTraits();
        traits.approvedModifyText = QStringLiteral("该单已经审核,不能再做修改操作！");
        traits.approvedDeleteText = QStringLiteral("该单已经审核不能删除!");
        RegisterBook book(session->dm().db(), traits, QStringLiteral("ADMIN"));
        RegisterSave save;
        save.key = key;
        save.fields.insert(QStringLiteral("Notes"), QStringLiteral("改"));
        QCOMPARE(book.save(save).message, traits.approvedModifyText);
        QCOMPARE(book.remove({key, {}}).message, traits.approvedDeleteText);

        RegisterSpec spec = TFrmWorkPanl::listSpec();
        spec.enterRemark = QStringLiteral("打开计划");
        spec.exitRemark = QStringLiteral("关闭计划");
        // The general list form is driven by the changed spec alone; showing it logs the enter
        // remark and closing it the exit remark.
        auto list = std::make_unique<TFrmRegisterList>(spec);
        list->show();
        list->close();
        // Each remark must occur exactly once, as a repeated one would lengthen the joined string.
        QCOMPARE(text("select string_agg(c_remarks, '|' order by c_remarks) from z_sys_log "
                      "where c_remarks in ('打开计划', '关闭计划')"),
                 QStringLiteral("打开计划|关闭计划"));
    }

    // A member's statement limit holds for its list's query: a query that
    // runs longer is stopped by the server for its limit and lists nothing.
    void listStatementLimit()
    {
        // pg_sleep is evaluated per row, so without at least one plan the query would finish at
        // once and never reach the limit.
        addPlan(QStringLiteral("计划"));
        RegisterSpec spec = TFrmWorkPanl::listSpec();
        // This depends on the list's select containing the text "select a.*,". If that wording
        // changes, nothing is replaced, the query does not sleep and the timeout check fails.
        spec.listSelect.replace(QStringLiteral("select a.*,"), QStringLiteral("select a.*, pg_sleep(3) as Slow,"));
        // Must stay below the 3 seconds of sleep for the server to step in.
        spec.statementTimeout = 1;
        TFrmRegisterList list(spec);
        list.show();
        list.QueryClick();
        // Reading has to be over when QueryClick returns, which is why the error can be looked at
        // without waiting.
        QVERIFY(!list.DBGrid1->isReading());
        // The server's own wording tells a stop by the limit apart from other failures, such as a
        // syntax error in the altered select.
        const QString stopped = list.DBGrid1->lastError().databaseText();
        QVERIFY2(stopped.contains(QStringLiteral("statement timeout")), qPrintable(stopped));
        QCOMPARE(list.DBGrid1->gridModel()->rowCount(), 0);
    }

    // A 责任人 typed without a list entry stores the operator.
    void typedPersonStoresTheOperator()
    {
        auto d = filledDialog();
        // By itself, setEditText on a QComboBox changes the text and leaves the selected entry
        // where it was, here P6. Finding ADMIN in the table shows that the earlier choice is not
        // stored in place of the typed name.
        d->CmbPerson->setEditText(QStringLiteral("路人甲"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text("select ZherenMan from Workplan"), QStringLiteral("ADMIN"));
    }

    // The checks in order.
    void checks_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("type") << "type" << "计划类型不能为空!";
        QTest::newRow("content") << "content" << "计划内容不能为空!";
        QTest::newRow("person") << "person" << "请选择责任人!";
        QTest::newRow("department") << "department" << "请选择部门!";
    }
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto d = filledDialog();
        const QStringList order{"type", "content", "person", "department"};
        // Blanks the named field and those after it, so several checks would fail at once and the
        // message shows which runs first. For "person" the loop starts at 2 and clears person and
        // department, yet the message must be the one about the person. Content is set to two
        // spaces, which has to count as empty.
        for (qsizetype i = order.indexOf(blank); i < order.size(); ++i) {
            if (order[i] == "type")
                d->CmbJihuaType->setCurrentIndex(-1);
            else if (order[i] == "content")
                d->EdtMailTile->setText(QStringLiteral("  "));
            else if (order[i] == "person")
                d->CmbPerson->setCurrentIndex(-1);
            else
                d->CmbDepart->setCurrentIndex(-1);
        }
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        // A refused check must stop the save before any row is inserted.
        QCOMPARE(count("select count(*) from Workplan"), 0);
    }

    // Typed filter texts match literally.
    void filtersMatchLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("apostrophe") << "O'Neil";
        QTest::newRow("percent") << "50%";
        QTest::newRow("underscore") << "a_b";
    }
    void filtersMatchLiterally()
    {
        QFETCH(QString, typed);
        const int hit = addPlan(QStringLiteral("计划 ") + typed + QStringLiteral(" 项"));
        // A near miss that would be listed if the typed text acted as a pattern: "50%" would match
        // 50x, and "a_b" would match a-b and axb. The apostrophe row instead shows that a quote
        // does not break the query.
        addPlan(QStringLiteral("计划 O Neil 50x a-b axb 项"));
        auto list = openList();
        qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("MailTile")))->setText(typed);
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{hit});
    }
};

// The moc include below belongs with this: a Q_OBJECT class declared in a .cpp file needs its
// generated code included there, or the class's meta-object is missing at link time.
VELMORA_TEST_MAIN(TestWorkPlans)
#include "tst_work_plans.moc"
