/*
 * Drives the office record list and its edit dialog as an operator would, against a live test
 * database, and checks the outcome by SQL, by the widgets' state and by the messages recorded. One
 * session serves the whole run, while init empties the record tables and the log and sets the
 * operator back before each test. Records come either straight from SQL, when a test needs a given
 * date or state, or from a filled dialog that is saved. A list has to be queried before its rows
 * are read, and a row selected before its buttons are judged.
 */
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "personnel/OfficeRecords.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkOffice.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <memory>

// The data tables carry the kind as a column, and QTest keeps column values by meta type. The
// declaration has to stand at global scope, ahead of the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(OfficeRecordKind)

// The office records (training, exams, official documents, meetings)
// through their life: numbering and the kept creation, printing that counts
// the record alone, one approval after the print, the exam's results, the
// checks of each member, counts and old dates, the list's range, scope and
// states, and the menu.
class TestOfficeRecords : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase, so whatever a test changes in tables that init
    // does not empty (departments, persons, number series) reaches the tests after it unless put
    // back.
    std::unique_ptr<TestSession> session;
    // Made anew for each test, so last() and texts() never show a message of an earlier one.
    std::unique_ptr<MessageRecorder> messages;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // An exam on `date` of the department (0: none), its results handled
    // when `handled`; printed and approved by `flags` (1, 2).
    int addExam(const QString& date, int depart = 1, bool handled = false, int flags = 0, const QString& code = {})
    {
        // An empty code and department 0 become NULL through nullif. Flags 1 sets PrintDate alone,
        // 3 sets PrintDate and CheckDate, 0 neither. PrintNum and KaoheMan are not given, which
        // printThenApprove and examResults rely on when they expect NULL there. The new Recnum is
        // returned as the key.
        return session->value(
                   "insert into WorkKaoshi (Dancode, KsDate, KsCode, KsName, PensonList, KsMan, DepartID, InputMan, "
                   "SjWanchengDate, PrintDate, CheckDate) values (nullif(?, ''), ?::timestamp, 'K-7', '安全考试', "
                   "'甲乙', 'P6', nullif(?, 0), 'ADMIN', case when ? then localtimestamp end, "
                   "case when ? then localtimestamp end, case when ? then localtimestamp end) returning Recnum",
                   {code, date, depart, handled, (flags & 1) != 0, (flags & 2) != 0})
            .toInt();
    }
    // The caller owns the list. Showing it does not fill the grid: a test calls QueryClick or
    // queryAll before it looks at rows.
    std::unique_ptr<TFrmWorkOffice> openList(OfficeRecordKind kind = OfficeRecordKind::Exam)
    {
        auto list = std::make_unique<TFrmWorkOffice>(kind);
        list->show();
        return list;
    }
    // Key 0 without the step opens a blank dialog for a new record, as filledDialog does. With
    // `step` the dialog opens for 结果处理 of the existing exam `key`.
    std::unique_ptr<TFrmWorkOfficeEdit> openDialog(OfficeRecordKind kind, int key = 0, bool step = false)
    {
        auto d = std::make_unique<TFrmWorkOfficeEdit>(kind);
        if (step)
            d->openStep(key);
        else
            d->openRecord(key, false);
        d->show();
        return d;
    }
    // Some columns are edited in a memo and others in a line edit; the cast gives null for the
    // latter and the call falls through to edit(). Text set this way skips the editor's validator
    // and its read-only state, which the tests use to put values where an operator could not type.
    static void setText(TFrmWorkOfficeEdit& d, const QString& column, const QString& value)
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(d.field(column)))
            memo->setPlainText(value);
        else
            d.edit(column)->setText(value);
    }
    // The member's required fields, in the order they are checked.
    static QStringList required(OfficeRecordKind kind)
    {
        switch (kind) {
        case OfficeRecordKind::Training: return {"PxName", "PensonList"};
        case OfficeRecordKind::Exam: return {"KsName", "PensonList"};
        case OfficeRecordKind::Document: return {"GwName", "GwNote"};
        case OfficeRecordKind::Meeting: return {"KhName", "PensonList"};
        case OfficeRecordKind::Recruitment: return {"GwName", "SumPenson"};
        }
        // Reached only by a value without a case above; the function would otherwise end without
        // returning anything.
        return {};
    }
    // A new record that passes the four checks of checksInOrder, ready to be saved as it stands.
    // Tests then blank or replace single fields. P6 and department 1 must be in the database
    // before the dialog opens, which initTestCase sees to.
    std::unique_ptr<TFrmWorkOfficeEdit> filledDialog(OfficeRecordKind kind)
    {
        auto d = openDialog(kind);
        for (const QString& column : required(kind))
            setText(*d, column, QStringLiteral("内容"));
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        ComboSelectID(d->CmbDepart, 1);
        return d;
    }
    // The cast gives null for a control that is not a combo, and the callers use the result
    // directly, so `name` has to be one of the panel's combos.
    QComboBox* panelCombo(TFrmWorkOffice& list, const char* name)
    {
        return qobject_cast<QComboBox*>(list.Panel->control(QLatin1String(name)));
    }
    QStringList items(QComboBox* combo)
    {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i)
            all << combo->itemText(i);
        return all;
    }
    // The keys stand in row order, so comparing the result checks the sorting as well as the
    // content, and the index of a key is its row in the model.
    QList<int> keysOf(TFrmWorkOffice& list)
    {
        QList<int> keys;
        GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("Recnum"))).toInt();
        return keys;
    }
    // The list over every date: the date filter off.
    void queryAll(TFrmWorkOffice& list)
    {
        // Only the date filter is changed: a state or subject set beforehand still applies. The
        // box stays unchecked, so later QueryClick calls on the same list are free of dates too.
        qobject_cast<QCheckBox*>(list.Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
        list.QueryClick();
    }
    // A key that is not listed fails the test here, but QVERIFY returns from this helper alone and
    // the caller runs on.
    void selectKey(TFrmWorkOffice& list, int key)
    {
        const int row = keysOf(list).indexOf(key);
        QVERIFY(row >= 0);
        list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(row, 0));
        // Qt signals no change when the row selected is already the current one, as when a test
        // selects the same key again after a print. Updating by hand makes the buttons follow the
        // record's present state in that case as well.
        list.updateRowButtons();
    }
    // Another workstation prints and approves the record as operator P6.
    void approveElsewhere(OfficeRecordKind kind, int key)
    {
        QVERIFY(ApproveAtAnotherWorkstation(*session, OfficeRecordTraits(kind), key, true));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The tests name departments 1 and 2 by number, so the ids are forced into the identity
        // column, which PostgreSQL refuses without the overriding clause. Rows already there are
        // left alone.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '办公室'), (2, 'D2', '分公司') on conflict do nothing"));
        // P6 is the person the dialogs pick, ADMIN the usual operator and P7 the second one. Their
        // names matter too: printShowsTheNames looks for 张主管, and operatorKeptOnSecondSave adds a
        // namesake of 管理员.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张主管', 0, 1), ('ADMIN', '管理员', 0, 1), ('P7', '李老师', 0, 1) "
                              "on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        // Both registrations are made once, before any main window is built, for menuOpensTheLists
        // to reach the lists through the menu.
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Several tests read a table without a where clause or count its rows outright, which
        // holds only if nothing is left over from the test before.
        QVERIFY(session->exec("delete from WorkKaoshi; delete from WorkPeiXun; delete from WorkGongw; "
                              "delete from WorkKaihui; delete from z_sys_log"));
        // Tests switch the operator to P7 or set rights on the shared data module, so the login is
        // restored here rather than by the tests that change it.
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().LoginUserName = QStringLiteral("管理员");
        session->dm().LoginDepartID = 1;
        session->dm().UserRights.clear();
        // Department 1 is inside the scope and department 2 outside; listedByRangeAndScope depends
        // on this.
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Each list opens from its menu item and its navigation button, empty
    // until 查询, with only 新增 to press; its state items and date kinds.
    void menuOpensTheLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("dateKinds");
        QTest::addColumn<bool>("results");
        QTest::newRow("training") << "企业管理/人事管理/培训管理" << "TFrmWorkPeiXun" << "培训管理"
                                  << QStringList{"培训日期", "打印日期", "审核日期", "制单日期"} << false;
        // The one kind with results: its date kinds gain 结果日期, and `results` makes the test expect
        // the 结果处理 button and two further states.
        QTest::newRow("exams") << "企业管理/人事管理/考试管理" << "TFrmWorkKaoshi" << "考试管理"
                               << QStringList{"考试日期", "打印日期", "审核日期", "结果日期", "制单日期"} << true;
        QTest::newRow("documents") << "企业管理/公文管理" << "TFrmWorkGongw" << "公文管理"
                                   << QStringList{"公文日期", "打印日期", "审核日期", "制单日期"} << false;
        QTest::newRow("meetings") << "企业管理/会议管理" << "TFrmWorkKaihui" << "会议管理"
                                  << QStringList{"会议日期", "打印日期", "审核日期", "制单日期"} << false;
    }
    void menuOpensTheLists()
    {
        QFETCH(QString, path);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QStringList, dateKinds);
        QFETCH(bool, results);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, path);
        QVERIFY(entry && entry->isEnabled());
        bool navigation = false;
        // The navigation buttons are told by the prefix of their object name and by a tooltip
        // equal to the list's caption. If no button matches, `navigation` stays false and the
        // check after the loop fails.
        for (auto* button : main.findChildren<QWidget*>())
            if (button->objectName().startsWith(QStringLiteral("BtnPage10_")) && button->toolTip() == caption)
                navigation = button->isEnabled();
        QVERIFY(navigation);
        entry->trigger();
        // findChild accepts derived classes as well, so the class name compared next is what
        // proves that this path opened its own list and not that of another kind.
        auto* list = main.findChild<TFrmWorkOffice*>();
        QVERIFY(list);
        QCOMPARE(QString::fromLatin1(list->metaObject()->className()), form);
        QCOMPARE(list->caption(), caption);
        QCOMPARE(list->DBGrid1->recordCount(), 0);
        list->QueryClick();  // nothing there: only 新增
        QVERIFY(list->BtnAdd->isEnabled());
        QVERIFY(!list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled() && !list->BtnPrint->isEnabled()
                && !list->BtnCheck->isEnabled() && !list->Toolbar->BtnExport->isEnabled());
        // A list without results has no such button at all, rather than a disabled one.
        QCOMPARE(list->BtnChuli != nullptr, results);
        if (results)
            QVERIFY(!list->BtnChuli->isEnabled());
        // The items are compared as a whole, so a missing, extra or reordered one fails.
        QCOMPARE(items(panelCombo(*list, "CBDate")), dateKinds);
        QStringList states{"", "未打印", "已打印", "未审核", "已打未审", "已审核"};
        if (results)
            states << "结果未处理" << "结果已处理";
        QCOMPARE(items(panelCombo(*list, "CMBState")), states);
        // init emptied the log and one list was opened, so a second entry would mean that opening
        // is logged twice.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("进入") + caption}), 1);
    }

    // The range's end day is whole; records without a department are
    // listed for every operator, those of a department outside the scope
    // never; newest first.
    void listedByRangeAndScope()
    {
        // The two records around the end of the range fix its bound: 2024-03-31 14:00 has to be
        // listed, which an end at 03-31 00:00 would miss, and 2024-04-01 00:00 must not be, which
        // an end including the next midnight would let in.
        const int lastDay = addExam(QStringLiteral("2024-03-31 14:00"));
        addExam(QStringLiteral("2024-04-01 00:00"));
        const int noDepartment = addExam(QStringLiteral("2024-03-15 09:00"), 0);
        // The date lies within the range, so the scope alone can keep this record out. Two of the
        // four remain, 03-31 ahead of 03-15, and the total reads 2.
        addExam(QStringLiteral("2024-03-10 09:00"), 2);
        auto list = openList();
        // The range counts only while the date filter is on, so this test calls QueryClick itself
        // instead of queryAll, which would switch it off.
        qobject_cast<QDateTimeEdit*>(list->Panel->control(QStringLiteral("InOutDate1")))->setDate(QDate(2024, 3, 1));
        qobject_cast<QDateTimeEdit*>(list->Panel->control(QStringLiteral("InOutDate2")))->setDate(QDate(2024, 3, 31));
        list->QueryClick();
        QCOMPARE(keysOf(*list), (QList<int>{lastDay, noDepartment}));
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：2条"));
    }

    // A new record takes the next code of its series, or its key as text
    // when the series yields none; the database stamps its creation.
    void newRecordNumber_data()
    {
        QTest::addColumn<OfficeRecordKind>("kind");
        QTest::addColumn<int>("series");
        QTest::addColumn<bool>("seriesThere");
        QTest::newRow("training, series 53") << OfficeRecordKind::Training << 53 << true;
        QTest::newRow("exam, series 54") << OfficeRecordKind::Exam << 54 << true;
        QTest::newRow("exam, no code") << OfficeRecordKind::Exam << 54 << false;
        QTest::newRow("document, series 55") << OfficeRecordKind::Document << 55 << true;
        QTest::newRow("meeting, series 56") << OfficeRecordKind::Meeting << 56 << true;
    }
    void newRecordNumber()
    {
        QFETCH(OfficeRecordKind, kind);
        QFETCH(int, series);
        QFETCH(bool, seriesThere);
        const QString table = OfficeRecordOf(kind).table;
        // Read before the save, so that it is the number the save should take. The counter is
        // padded to eight digits: a CurrNo of 12 gives the prefix followed by 00000012.
        const QString expected =
            text("select Qianzui || lpad(CurrNo::text, 8, '0') from SetXuhaoNo where XuNo = ?", {series});
        // Takes the exam's series away to make the numbering yield nothing, keeping its row in a
        // table of its own for the way back.
        if (!seriesThere)
            QVERIFY(session->exec("create table xuhao_kept as select * from SetXuhaoNo where XuNo = 54; "
                                  "delete from SetXuhaoNo where XuNo = 54"));
        auto d = filledDialog(kind);
        d->BtnSaveRecord->click();
        // Put back before the first check on the result, since a failing QCOMPARE leaves the
        // function at once and the series would then be missing for the tests that follow. The
        // overriding clause lets the row keep its number 54.
        if (!seriesThere)
            QVERIFY(session->exec("insert into SetXuhaoNo overriding system value select * from xuhao_kept; "
                                  "drop table xuhao_kept"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // concat_ws leaves NULLs out, so a new record's unset PrintNum and CheckDate add nothing
        // and the text has to end at "true". A stored PrintNum of 0 would show as a further "|0"
        // and fail the comparison.
        const QString stored = text(QStringLiteral("select concat_ws('|', Recnum, Dancode, InputMan, DepartID, "
                                                   "(InputDate is not null)::text, PrintNum, CheckDate) from ")
                                    + table);
        const QString key = stored.section(QLatin1Char('|'), 0, 0);
        // The key is split off and the rest compared. For key 41 without a series the rest is
        // "41|ADMIN|1|true".
        QCOMPARE(stored.section(QLatin1Char('|'), 1),
                 (seriesThere ? expected : key) + QStringLiteral("|ADMIN|1|true"));
    }

    // Modifying keeps the number and the creation and makes the modifier the
    // record's InputMan; a count left blank stores NULL, a date before
    // 1901-01-02 shows empty and saves NULL; the exam's results are not
    // written outside their step.
    void modifyKeepsNumberAndCreation()
    {
        const int key = addExam(QStringLiteral("2024-03-05 10:00"), 1, false, 0, QStringLiteral("KS00000009"));
        // BeginDate gets a date below the limit for empty ones, EndDate a real one, so both ways
        // of showing a date are checked in one dialog.
        QVERIFY(session->exec("update WorkKaoshi set InputDate = '2024-03-01 08:00', SumPenson = 30, "
                              "BeginDate = '1900-01-01', EndDate = '2024-03-05 11:30' where Recnum = ?",
                              {key}));
        // An operator other than the one who entered the record, so that a changed InputMan can be
        // seen.
        session->dm().LoginUserID = QStringLiteral("P7");
        session->dm().UserRights = {QStringLiteral(",103112,")};
        auto d = openDialog(OfficeRecordKind::Exam, key);
        QCOMPARE(d->windowTitle(), QStringLiteral("考试信息修改"));
        QCOMPARE(d->edit("BeginDate")->text(), QString());
        QCOMPARE(d->edit("EndDate")->text(), QStringLiteral("2024-03-05 11:30"));
        QCOMPARE(d->edit("SumPenson")->text(), QStringLiteral("30"));
        // the results wait for their step
        QVERIFY(!d->CmbKaoheMan->isEnabled() && d->edit("SuccPenson")->isReadOnly()
                && d->edit("SjWanchengDate")->isReadOnly());
        // SumPenson held 30, so the NULL found at the end can only come from this blank.
        d->edit("SumPenson")->clear();
        // Read-only stops the keyboard but not setText, so the field does hold 5 when the record
        // is saved. The -1 read back for SuccPenson shows that the save left the column out.
        d->edit("SuccPenson")->setText(QStringLiteral("5"));
        d->edit("KsAdder")->setText(QStringLiteral("二楼"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // coalesce turns the NULLs into -1, because concat_ws would otherwise drop them and shift
        // the fields after them. EndDate was shown without seconds and comes back unchanged, since
        // its seconds were 00.
        QCOMPARE(text("select concat_ws('|', Dancode, InputDate, InputMan, KsAdder, coalesce(SumPenson, -1), "
                      "coalesce(SuccPenson, -1), (BeginDate is null)::text, EndDate) from WorkKaoshi"),
                 QStringLiteral("KS00000009|2024-03-01 08:00:00|P7|二楼|-1|-1|true|2024-03-05 11:30:00"));
    }

    // A meeting's attendance is saved with the rest; counts take digits only.
    void meetingAttendance()
    {
        auto d = filledDialog(OfficeRecordKind::Meeting);
        // Real key events, because setText would pass by the field's filter: the x is swallowed
        // and 12 remains.
        QTest::keyClicks(d->edit("SuccPenson"), QStringLiteral("1x2"));
        QCOMPARE(d->edit("SuccPenson")->text(), QStringLiteral("12"));
        d->edit("NoPenson")->setText(QStringLiteral("3"));
        d->edit("NoPensonList")->setText(QStringLiteral("王五"));
        d->edit("BeginDate")->setText(QStringLiteral("2024-05-06 09:30"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // SumPenson was never filled in and shows as -1, that is NULL and not 0. The time typed as
        // 09:30 is stored with 00 seconds.
        QCOMPARE(text("select concat_ws('|', SuccPenson, NoPenson, NoPensonList, BeginDate, coalesce(SumPenson, -1)) "
                      "from WorkKaihui"),
                 QStringLiteral("12|3|王五|2024-05-06 09:30:00|-1"));
    }

    // The checks in each member's order; nothing is saved.
    void checksInOrder_data()
    {
        QTest::addColumn<OfficeRecordKind>("kind");
        QTest::addColumn<int>("from");  // the first check failing: a required field, then person, department
        QTest::addColumn<QString>("message");
        // Makes four rows for a kind, one for each check: the first two messages are the kind's
        // own, the last two are shared. Row "exam 2" thus expects 请选择责任人!.
        const auto rows = [](const char* name, OfficeRecordKind kind, const char* first, const char* second) {
            const QStringList texts{QString::fromUtf8(first), QString::fromUtf8(second), QStringLiteral("请选择责任人!"),
                                    QStringLiteral("请选择部门!")};
            for (int i = 0; i < texts.size(); ++i)
                QTest::addRow("%s %d", name, i) << kind << i << texts[i];
        };
        rows("training", OfficeRecordKind::Training, "培训主题不能为空!", "参加人员不能为空!");
        rows("exam", OfficeRecordKind::Exam, "考试主题不能为空!", "参考人员不能为空!");
        rows("document", OfficeRecordKind::Document, "公文标题不能为空!", "公文内容不能为空!");
        rows("meeting", OfficeRecordKind::Meeting, "会议主题不能为空!", "需到人员不能为空!");
    }
    void checksInOrder()
    {
        QFETCH(OfficeRecordKind, kind);
        QFETCH(int, from);
        QFETCH(QString, message);
        auto d = filledDialog(kind);
        const QStringList fields = required(kind);
        // Everything from the check `from` on is made to fail, and what comes before stays filled.
        // With from = 1 the second field, the person and the department are all wrong, yet the
        // message must be that of the second field, which proves the order. The fields get two
        // spaces rather than nothing, so blanks have to count as empty.
        for (int i = from; i < 4; ++i) {
            if (i < 2)
                setText(*d, fields[i], QStringLiteral("  "));
            else if (i == 2)
                d->CmbPerson->setCurrentIndex(-1);
            else
                d->CmbDepart->setCurrentIndex(-1);
        }
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        // A refused save leaves the dialog open.
        QVERIFY(d->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from ") + OfficeRecordOf(kind).table), 0);
    }

    // A 责任人 typed without a list entry stores the operator.
    void typedPersonStoresTheOperator()
    {
        auto d = filledDialog(OfficeRecordKind::Document);
        // setEditText changes the text without choosing an entry. This box then falls back on the
        // operator, whereas the exam's handler box in examResults refuses an unknown name.
        d->CmbPerson->setEditText(QStringLiteral("路人甲"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text("select GwMan from WorkGongw"), QStringLiteral("ADMIN"));
        QCOMPARE(ComboSelectedCode(d->CmbPerson), QStringLiteral("ADMIN"));  // the operator, as stored
    }

    // Printing raises only the record's own count and keeps the first
    // printer and date; 审核 waits for the print, approves once with its log,
    // and the approved record can be neither modified nor deleted, while its
    // results can still be handled.
    void printThenApprove()
    {
        const int key = addExam(QStringLiteral("2024-03-05 10:00"), 1, false, 0, QStringLiteral("KS1"));
        // The other record's number is the first one's key as text: with key 12 its Dancode is
        // '12'. An update that matched the number instead of Recnum would hit this record, and its
        // PrintNum would no longer be NULL at the check below.
        const int other = addExam(QStringLiteral("2024-03-04 10:00"), 1, false, 0, QString::number(key));
        auto list = openList();
        queryAll(*list);
        selectKey(*list, key);
        QVERIFY(list->BtnPrint->isEnabled() && !list->BtnCheck->isEnabled() && list->BtnChuli->isEnabled());
        list->BtnPrintClick();
        // The printer and the time of the first print, kept for comparison after the second.
        const QString first = text("select concat_ws('|', PrintMan, PrintDate) from WorkKaoshi where Recnum = ?", {key});
        // The second print is made by another operator, otherwise an overwritten PrintMan would go
        // unnoticed.
        session->dm().LoginUserID = QStringLiteral("P7");
        selectKey(*list, key);
        list->BtnPrintClick();
        QCOMPARE(count("select PrintNum from WorkKaoshi where Recnum = ?", {key}), 2);
        QCOMPARE(text("select concat_ws('|', PrintMan, PrintDate) from WorkKaoshi where Recnum = ?", {key}), first);
        QVERIFY(first.startsWith(QStringLiteral("ADMIN|")));
        QCOMPARE(count("select count(*) from WorkKaoshi where Recnum = ? and PrintNum is null", {other}), 1);

        selectKey(*list, key);
        QVERIFY(list->BtnCheck->isEnabled());
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // P7 is still logged in and is therefore the approver, though ADMIN was the first to
        // print.
        QCOMPARE(text("select CheckMan from WorkKaoshi where Recnum = ?", {key}), QStringLiteral("P7"));
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '考试管理' and c_remarks = '审核考试单号：KS1'"),
                 1);
        selectKey(*list, key);
        QVERIFY(!list->BtnCheck->isEnabled() && !list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled());
        // Approval closes the record to changes but not to printing or 结果处理.
        QVERIFY(list->BtnPrint->isEnabled() && list->BtnChuli->isEnabled());
    }

    // The approval's log remark names the record's kind.
    void approvalLog_data()
    {
        QTest::addColumn<OfficeRecordKind>("kind");
        QTest::addColumn<QString>("remark");
        // The exam has no row here because printThenApprove checks its remark.
        QTest::newRow("training") << OfficeRecordKind::Training << "审核培训单号：";
        QTest::newRow("document") << OfficeRecordKind::Document << "审核公文单号：";
        QTest::newRow("meeting") << OfficeRecordKind::Meeting << "审核会议单号：";
    }
    void approvalLog()
    {
        QFETCH(OfficeRecordKind, kind);
        QFETCH(QString, remark);
        auto d = filledDialog(kind);
        d->BtnSaveRecord->click();
        // init left the table empty, so the record just saved is the only one and needs no where
        // clause.
        const int key = session->value(QStringLiteral("select Recnum from ") + OfficeRecordOf(kind).table).toInt();
        approveElsewhere(kind, key);
        // The number in the remark is compared with the stored Dancode, and the like pattern
        // passes over log entries of other kinds.
        QCOMPARE(text("select c_remarks from z_sys_log where c_remarks like '审核%'"),
                 remark + text(QStringLiteral("select Dancode from ") + OfficeRecordOf(kind).table));
    }

    // A record approved at another workstation after the list read it: 审核
    // is refused keeping the first approver; a save or a delete is refused
    // and the dialog keeps what was typed.
    void approvedMeanwhile_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("approve") << "approve";
        QTest::newRow("save") << "save";
        QTest::newRow("delete") << "delete";
    }
    void approvedMeanwhile()
    {
        QFETCH(QString, step);
        // Already printed, so that the list itself would allow the approval and the refusal can
        // only come from what happened elsewhere.
        const int key = addExam(QStringLiteral("2024-03-05 10:00"), 1, false, 1, QStringLiteral("KS2"));
        auto list = openList();
        queryAll(*list);
        selectKey(*list, key);
        // The list and the dialog both have to read the record before approveElsewhere runs.
        // Opened later, they would know of the approval and the check made at the moment of
        // writing would not be tried.
        auto d = openDialog(OfficeRecordKind::Exam, key);
        approveElsewhere(OfficeRecordKind::Exam, key);
        if (step == "approve") {
            list->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不需再审核!"));
            // ADMIN pressed the button here, so P6 shows that the first approval was not
            // overwritten.
            QCOMPARE(text("select CheckMan from WorkKaoshi"), QStringLiteral("P6"));
        } else if (step == "save") {
            d->edit("KsName")->setText(QStringLiteral("新主题"));
            d->BtnSaveRecord->click();
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能再做修改操作！"));
            QVERIFY(d->isVisible());
            QCOMPARE(d->edit("KsName")->text(), QStringLiteral("新主题"));
            QCOMPARE(text("select KsName from WorkKaoshi"), QStringLiteral("安全考试"));
        } else {
            list->BtnDeleteClick();
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能删除!"));
            QCOMPARE(count("select count(*) from WorkKaoshi"), 1);
        }
    }

    // 删除 asks, removes an unapproved record and logs its number.
    void deleteAsksAndLogs()
    {
        auto d = filledDialog(OfficeRecordKind::Meeting);
        d->BtnSaveRecord->click();
        // Read now, since the number is gone from the table once the record is deleted, and the
        // log is compared with it.
        const QString number = text("select Dancode from WorkKaihui");
        auto list = openList(OfficeRecordKind::Meeting);
        queryAll(*list);
        // Answers the next question alone: the first click keeps the record. No answer is set for
        // the second click, which goes through and deletes it. Nothing is selected by key because
        // the list holds a single row.
        messages->answerNext(IDNO);
        list->BtnDeleteClick();
        QCOMPARE(count("select count(*) from WorkKaihui"), 1);
        list->BtnDeleteClick();
        QCOMPARE(count("select count(*) from WorkKaihui"), 0);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?",
                       {QStringLiteral("会议管理"), QStringLiteral("删除会议单号：") + number}),
                 1);
        QCOMPARE(list->DBGrid1->recordCount(), 0);
    }

    // 结果处理 by the operator, opened again and saved while another person
    // bears the operator's name too: the box shows the operator's own entry,
    // and the results stay as they were.
    void operatorKeptOnSecondSave()
    {
        // Added before the dialogs open, so both persons called 管理员 are there to choose from. A
        // box that looked its person up by name could land on N1 instead of ADMIN.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('N1', '管理员', 0, 1)"));
        // init does not empty this table, and a failing check returns early; the guard removes the
        // namesake on each way out, so later tests find one 管理员 again.
        const auto namesakeGone = qScopeGuard([this] { session->exec("delete from DepartPeson where C_code = 'N1'"); });
        const int key = addExam(QStringLiteral("2024-03-05 10:00"), 1, false, 3, QStringLiteral("KS3"));
        auto d = openDialog(OfficeRecordKind::Exam, key, true);
        ComboSelectCode(d->CmbKaoheMan, QStringLiteral("ADMIN"));
        d->edit("SuccPenson")->setText(QStringLiteral("8"));
        d->BtnSaveRecord->click();
        const QString row = QStringLiteral("select concat_ws('|', KaoheMan, SuccPenson) from WorkKaoshi");
        QCOMPARE(text(row), QStringLiteral("ADMIN|8"));
        auto again = openDialog(OfficeRecordKind::Exam, key, true);
        // Leaves only the messages of the second save, which then must be exactly the one of
        // success, with no question or refusal before it.
        messages->clear();
        again->BtnSaveRecord->click();
        QCOMPARE(messages->texts(), QStringList{"保存成功!"});
        QCOMPARE(text(row), QStringLiteral("ADMIN|8"));
    }

    // 结果处理: only the result fields and 备注 take input and are written,
    // in any state; "请选择处理人员!"; an empty result date stores NULL
    // again, and the row turns blue; "结果未处理" lists exactly the blue rows.
    void examResults()
    {
        const int key = addExam(QStringLiteral("2024-03-05 10:00"), 1, false, 3, QStringLiteral("KS3"));
        // This record has a result date but no handler, which is what later shows that the colour
        // and the states go by SjWanchengDate and not by KaoheMan.
        const int handled = addExam(QStringLiteral("2024-03-04 10:00"), 1, true);
        auto d = openDialog(OfficeRecordKind::Exam, key, true);
        QCOMPARE(d->windowTitle(), QStringLiteral("考试信息结果处理"));
        QVERIFY(d->edit("KsName")->isReadOnly() && qobject_cast<QPlainTextEdit*>(d->field("PensonList"))->isReadOnly());
        QVERIFY(!d->CmbPerson->isEnabled() && !d->CmbDepart->isEnabled() && !d->EdtDanDate->isEnabled());
        QVERIFY(d->CmbKaoheMan->isEnabled() && !d->edit("SuccPenson")->isReadOnly() && !d->MemoNotes->isReadOnly());
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("请选择处理人员!"));
        d->edit("KsName")->setText(QStringLiteral("改过的主题"));  // what the step does not write
        // a handler typed without a list entry is refused as leaving the box would
        d->CmbKaoheMan->setEditText(QStringLiteral("外来考官"));
        d->edit("SjWanchengDate")->setText(QStringLiteral("2024-03-06 16:00"));
        d->edit("SuccPenson")->setText(QStringLiteral("8"));
        d->edit("NoPenson")->setText(QStringLiteral("2"));
        d->edit("NoPensonList")->setText(QStringLiteral("丙丁"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("此人员不存在!"));
        // The refused save wrote nothing. What was typed stays in the dialog, and the next save
        // stores it once a listed handler is chosen.
        QCOMPARE(count("select count(*) from WorkKaoshi where Recnum = ? and KaoheMan is null", {key}), 1);
        ComboSelectCode(d->CmbKaoheMan, QStringLiteral("P6"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // KsName still has its old text although the field held another when saved, so the step
        // writes its own columns only.
        QCOMPARE(text("select concat_ws('|', KaoheMan, SjWanchengDate, SuccPenson, NoPenson, NoPensonList, KsName) "
                      "from WorkKaoshi where Recnum = ?",
                      {key}),
                 QStringLiteral("P6|2024-03-06 16:00:00|8|2|丙丁|安全考试"));

        auto list = openList();
        queryAll(*list);
        // The model is kept across the queries below, but the row of a key is looked up afresh
        // each time, as a query may move it.
        GridModel* m = list->DBGrid1->gridModel();
        QVERIFY(!m->rowColor(keysOf(*list).indexOf(key)).isValid());

        auto again = openDialog(OfficeRecordKind::Exam, key, true);
        QCOMPARE(again->CmbKaoheMan->currentText(), text("select C_name from DepartPeson where C_code = 'P6'"));
        // Takes the result back: the handler stays chosen, the date becomes NULL, and that alone
        // has to make the record count as unhandled.
        again->edit("SjWanchengDate")->clear();
        again->BtnSaveRecord->click();
        QCOMPARE(count("select count(*) from WorkKaoshi where Recnum = ? and SjWanchengDate is null", {key}), 1);
        // The grid still shows what it read earlier, so the colour is judged after a new query.
        list->QueryClick();
        QCOMPARE(m->rowColor(keysOf(*list).indexOf(key)), QColor(Qt::blue));
        QVERIFY(!m->rowColor(keysOf(*list).indexOf(handled)).isValid());

        panelCombo(*list, "CMBState")->setCurrentText(QStringLiteral("结果未处理"));
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{key});
        panelCombo(*list, "CMBState")->setCurrentText(QStringLiteral("结果已处理"));
        list->QueryClick();
        QCOMPARE(keysOf(*list), QList<int>{handled});
    }

    // The state items by the record's dates.
    void stateItems_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QList<int>>("flags");  // of the records listed, by their print and approval
        // The states overlap: a record neither printed nor approved is both 未打印 and 未审核, and one
        // printed but not approved is 已打印, 未审核 and 已打未审 at once.
        QTest::newRow("未打印") << "未打印" << QList<int>{0};
        QTest::newRow("已打印") << "已打印" << QList<int>{1, 3};
        QTest::newRow("未审核") << "未审核" << QList<int>{0, 1};
        QTest::newRow("已打未审") << "已打未审" << QList<int>{1};
        QTest::newRow("已审核") << "已审核" << QList<int>{3};
    }
    void stateItems()
    {
        QFETCH(QString, state);
        QFETCH(QList<int>, flags);
        QMap<int, int> keys;
        // Maps each key to its flags and dates the records by them: flags 0 on 03-01, 1 on 03-02
        // and 3 on 03-04, so the order of the dates is that of the flags.
        for (int f : {0, 1, 3})
            keys.insert(addExam(QStringLiteral("2024-03-0%1 10:00").arg(f + 1), 1, false, f), f);
        auto list = openList();
        panelCombo(*list, "CMBState")->setCurrentText(state);
        queryAll(*list);
        QList<int> listed;
        // The list is newest first, so prepending turns it round to rising flags. For 已打印 the rows
        // come as 3, 1 and are compared as {1, 3}.
        for (int key : keysOf(*list))
            listed.prepend(keys.value(key));
        QCOMPARE(listed, flags);
    }

    // A print shows the record with the names the list shows.
    void printShowsTheNames_data()
    {
        QTest::addColumn<OfficeRecordKind>("kind");
        QTest::newRow("training") << OfficeRecordKind::Training;
        QTest::newRow("exam") << OfficeRecordKind::Exam;
        QTest::newRow("document") << OfficeRecordKind::Document;
        QTest::newRow("meeting") << OfficeRecordKind::Meeting;
    }
    void printShowsTheNames()
    {
        QFETCH(OfficeRecordKind, kind);
        auto d = filledDialog(kind);
        // Replaces the filler text in the title, so that finding it in the print cannot be due to
        // another field with the same content.
        setText(*d, required(kind).first(), QStringLiteral("年度安全"));
        d->BtnSaveRecord->click();
        QSqlRecord row;
        // The row handed over holds nothing but the key, so the names of the department and the
        // person, and the title, have to be read from the database by the print itself.
        row.append(QSqlField(QStringLiteral("Recnum"), QMetaType(QMetaType::Int)));
        row.setValue(0, session->value(QStringLiteral("select Recnum from ") + OfficeRecordOf(kind).table));
        const RenderedReport r = OfficeRecordTraits(kind).render(session->dm().db(), row);
        QString all;
        for (const ReportPage& page : r.pages)
            all += page.text();
        for (const QString& shown : {OfficeRecordOf(kind).dialogCaption, QStringLiteral("办公室"),
                                     QStringLiteral("张主管"), QStringLiteral("年度安全")})
            QVERIFY2(all.contains(shown), qPrintable(shown));
    }

    // The subject box matches the code or the title; texts match literally.
    void subjectMatchesCodeOrTitle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("listed");  // of the three trainings below
        QTest::newRow("code") << "PX-9" << QList<int>{0};
        QTest::newRow("title") << "消防" << QList<int>{1};
        QTest::newRow("apostrophe") << "O'Neil" << QList<int>{2};
        // The third title contains "50x". Were the percent sign taken as a wildcard of LIKE, "50%"
        // would find that record; taken literally it finds none.
        QTest::newRow("percent") << "50%" << QList<int>{};
    }
    void subjectMatchesCodeOrTitle()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, listed);
        QList<int> keys;
        const QList<QStringList> rows{{"PX-9", "安装培训"}, {"PX-1", "消防培训"}, {"PX-2", "O'Neil 讲座 50x"}};
        // No department is given, so the scope hides none of the three and the subject box alone
        // decides what is listed.
        for (const QStringList& r : rows)
            keys << session->value("insert into WorkPeiXun (PxDate, PxCode, PxName, PensonList, PxMan) "
                                   "values (localtimestamp, ?, ?, '全体', 'P6') returning Recnum",
                                   {r[0], r[1]})
                        .toInt();
        auto list = openList(OfficeRecordKind::Training);
        qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("PxName")))->setText(typed);
        queryAll(*list);
        QList<int> expected;
        // The data rows name records by position, because the keys are known only after the
        // inserts.
        for (int i : listed)
            expected << keys[i];
        QCOMPARE(keysOf(*list), expected);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included at the end, after the class.
VELMORA_TEST_MAIN(TestOfficeRecords)
#include "tst_office_records.moc"
