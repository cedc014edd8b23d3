/*
 * Runs the recruitment list, its edit dialog and the candidate dialog against a test database, and
 * checks mostly through SQL what they stored or logged. Records are inserted directly by helpers,
 * dialogs are opened by key, and a second connection plays another workstation that changes a
 * record after a form has read it. The session lives for the whole run, while init empties the
 * recruitments and the log and resets the login before each test. The forms report through message
 * boxes, which the recorder captures and answers.
 */
#include "bench/BenchSupport.h"
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "personnel/OfficeRecords.h"
#include "personnel/Recruitment.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkZhaoP.h"
#include "personnel/UntWorkZhaoPValuesEdit.h"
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
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <memory>

// Recruitments and their interview candidates: the recruitment's checks,
// counts and number, its result step in any state, the candidates read
// again on every move and closed once the result is handled (also when
// another workstation handled it meanwhile), the candidate checks, the
// list's date kinds, the delete with the candidates, and the menu.
class TestRecruitment : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // A recruitment for `post` on `date`, handled when `handled`; printed
    // and approved by `flags` (1, 2).
    int addRecruitment(const QString& post, const QString& date = QStringLiteral("2024-03-05 10:00"),
                       bool handled = false, int flags = 0)
    {
        // The number is 'ZP-' followed by the post, which is why `post` is bound twice and why the
        // log checks can expect texts such as ZP-木工. The insert bypasses the dialog, so no number
        // series is used up. With `handled` only the result date is set, not the handler.
        return session->value(
                   "insert into WorkZhaoP (Dancode, ZpDate, GwCode, GwName, SumPenson, ZpMan, DepartID, InputMan, "
                   "SjWanchengDate, PrintDate, CheckDate) values ('ZP-' || ?, ?::timestamp, 'G1', ?, 3, 'P6', 1, "
                   "'ADMIN', case when ? then localtimestamp end, case when ? then localtimestamp end, "
                   "case when ? then localtimestamp end) returning Recnum",
                   {post, date, post, handled, (flags & 1) != 0, (flags & 2) != 0})
            .toInt();
    }
    int addCandidate(int recruitment, const QString& name)
    {
        // Fills name, phone and first interviewer, the three fields the dialog insists on, so such
        // a candidate can be opened and saved unchanged. The interview time stays NULL.
        return session->value("insert into WorkZhaoP_Values (Recnum, UserName, MobilePhone, MsMan) "
                              "values (?, ?, '139', 'P6') returning MxRecnum",
                              {recruitment, name})
            .toInt();
    }
    std::unique_ptr<TFrmWorkZhaoP> openList()
    {
        auto list = std::make_unique<TFrmWorkZhaoP>();
        list->show();
        // The records are dated 2023 and 2024, so the date filter is switched off to keep them
        // listed. The list is not queried here; the tests call QueryClick themselves.
        qobject_cast<QCheckBox*>(list->Panel->control(QStringLiteral("CBZhidan")))->setChecked(false);
        return list;
    }
    // Key 0 opens a new recruitment. With `result` the same dialog is opened for the result step
    // of an existing one.
    std::unique_ptr<TFrmWorkZhaoPEdit> openDialog(int key = 0, bool result = false)
    {
        auto d = std::make_unique<TFrmWorkZhaoPEdit>();
        if (result)
            d->openStep(key);
        else
            d->openRecord(key, false);
        d->show();
        return d;
    }
    // Fills exactly the four fields that a new recruitment is checked for, so a test can empty
    // them one by one or save at once.
    std::unique_ptr<TFrmWorkZhaoPEdit> filledDialog()
    {
        auto d = openDialog();
        d->edit("GwName")->setText(QStringLiteral("雕塑师"));
        d->edit("SumPenson")->setText(QStringLiteral("2"));
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        ComboSelectID(d->CmbDepart, 1);
        return d;
    }
    // Key 0 adds a candidate to the recruitment; another key opens that candidate for change.
    std::unique_ptr<TFrmWorkZhaoPValuesEdit> candidateDialog(int recruitment, int key = 0)
    {
        auto d = std::make_unique<TFrmWorkZhaoPValuesEdit>();
        d->openRecord(recruitment, key);
        d->show();
        return d;
    }
    // Keys come in the order the grid shows them, so comparing the list also checks the sorting.
    QList<int> keysOf(DataGrid* grid, const char* keyField)
    {
        QList<int> keys;
        GridModel* m = grid->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QLatin1String(keyField))).toInt();
        return keys;
    }
    void selectRow(DataGrid* grid, const char* keyField, int key)
    {
        const int row = keysOf(grid, keyField).indexOf(key);
        // A failed QVERIFY in a helper returns from the helper alone: the test is marked as
        // failed, but its remaining lines still run.
        QVERIFY(row >= 0);
        // Changing the current row of the recruitment list is what makes it read that
        // recruitment's candidates.
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    // Another workstation records the recruitment's result.
    void handleElsewhere(int key)
    {
        {
            // The inner block ends the life of this connection handle before removeDatabase is
            // called. Qt requires that no handle or query still uses a connection when it is
            // removed.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            RegisterSave result;
            result.key = key;
            // Marks the save as the result step, the same kind of save the dialog makes, so the
            // record ends up handled by P6 through the regular book and not through a bare update.
            result.step = true;
            result.fields = {{QStringLiteral("KaoheMan"), QStringLiteral("P6")},
                             {QStringLiteral("SjWanchengDate"), QStringLiteral("2024-03-09 10:00")}};
            QVERIFY(RegisterBook(other, OfficeRecordTraits(OfficeRecordKind::Recruitment), QStringLiteral("P6"))
                        .save(result)
                        .done());
        }
        // Frees the connection name, since the tests call this helper several times in one run.
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '办公室') on conflict do nothing"));
        // P6 and P7 serve as responsible person, interviewer and handler. All three people are in
        // department 1, the one department that init puts in scope.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张主管', 0, 1), ('ADMIN', '管理员', 0, 1), ('P7', '李经理', 0, 1) "
                              "on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Deletes the recruitments only, yet later tests expect WorkZhaoP_Values to be empty at
        // their start, so the database must remove candidates together with their recruitment.
        QVERIFY(session->exec("delete from WorkZhaoP; delete from z_sys_log"));
        // The login lives in the data module shared by the whole run, so it is put back before
        // each test in case one changed it.
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().LoginUserName = QStringLiteral("管理员");
        session->dm().LoginDepartID = 1;
        session->dm().UserRights.clear();
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The menu item and its navigation button open the list: empty until
    // 查询, its date kinds and states, the candidate pane before any read.
    void menuOpensTheList()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("企业管理/人事管理/招聘面试"));
        QVERIFY(entry && entry->isEnabled());
        // Stays false when no navigation button carries this tip, so one check covers both a
        // missing and a disabled button.
        bool navigation = false;
        for (auto* button : main.findChildren<QWidget*>())
            if (button->objectName().startsWith(QStringLiteral("BtnPage10_")) && button->toolTip() == "招聘及面试")
                navigation = button->isEnabled();
        QVERIFY(navigation);
        entry->trigger();
        auto* list = main.findChild<TFrmWorkZhaoP*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("人事招聘及面试"));
        QCOMPARE(list->RzStatusMS->text(), QStringLiteral("面试合计："));
        // Nothing has been queried, so there is no recruitment that a candidate could be added to.
        QVERIFY(!list->MXAdd->isEnabled() && !list->MXEdit->isEnabled() && !list->MXDel->isEnabled());
        // Returns the entries in their order in the box, so the comparisons below fix the order as
        // well as the wording.
        const auto items = [list](const char* name) {
            auto* combo = qobject_cast<QComboBox*>(list->Panel->control(QLatin1String(name)));
            QStringList all;
            for (int i = 0; i < combo->count(); ++i)
                all << combo->itemText(i);
            return all;
        };
        QCOMPARE(items("CBDate"), (QStringList{"招聘日期", "打印日期", "审核日期", "结果日期", "制单日期"}));
        // The first state is blank and stands for no restriction.
        QCOMPARE(items("CMBState"),
                 (QStringList{"", "未打印", "已打印", "未审核", "已打未审", "已审核", "结果未处理", "结果已处理"}));
        QCOMPARE(items("CBPerson"), (QStringList{"责任人", "制单员", "打印员", "审核员", "处理人"}));
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '人事招聘' and c_remarks = '进入人事招聘'"), 1);
    }

    // The checks in order, and in the result step its own two after them.
    void checksInOrder_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("from");  // the first check failing
        QTest::addColumn<QString>("message");
        const QStringList texts{"招聘岗位不能为空!", "招聘人数不能为空!", "请选择责任人!", "请选择部门!"};
        for (int i = 0; i < texts.size(); ++i)
            QTest::addRow("recruitment %d", i) << false << i << texts[i];
        QTest::newRow("result: handler") << true << 4 << "请选择处理人员!";
        QTest::newRow("result: date") << true << 5 << "请输入完成日期!";
    }
    void checksInOrder()
    {
        QFETCH(bool, result);
        QFETCH(int, from);
        QFETCH(QString, message);
        std::unique_ptr<TFrmWorkZhaoPEdit> d;
        if (result) {
            // The recruitment is complete, so the first four checks pass and the result step's own
            // two are reached.
            d = openDialog(addRecruitment(QStringLiteral("木工")), true);
            // Case 5 supplies the handler so that the date is the first thing wrong. In case 4
            // both are wrong and the handler must be reported first.
            if (from == 5)
                ComboSelectCode(d->CmbKaoheMan, QStringLiteral("P7"));
            // Month 13 and day 45 are no date, and such input must be refused with the same
            // message as a missing one.
            d->edit("SjWanchengDate")->setText(QStringLiteral("2024-13-45 10:00"));
        } else {
            d = filledDialog();
            // The post is set to a single space, not cleared, because text made of blanks must
            // count as empty.
            const QList<std::function<void()>> empty{[&] { d->edit("GwName")->setText(QStringLiteral(" ")); },
                                                     [&] { d->edit("SumPenson")->clear(); },
                                                     [&] { d->CmbPerson->setCurrentIndex(-1); },
                                                     [&] { d->CmbDepart->setCurrentIndex(-1); }};
            // Empties the field under test and those after it: with from = 2 the person and the
            // department are cleared, and only the person may be reported.
            for (int i = from; i < empty.size(); ++i)
                empty[i]();
        }
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        QVERIFY(d->isVisible());
        // Covers both modes: no new recruitment was stored, and the existing one did not get a
        // result date.
        QCOMPARE(count("select count(*) from WorkZhaoP where GwName = '雕塑师' or SjWanchengDate is not null"), 0);
    }

    // A blank count or one that is no whole number stores NULL; a new
    // recruitment whose series yields no code is numbered by its key; the
    // database stamps the creation; the result columns wait for their step.
    void countsAndNumber()
    {
        // Number series 52 is set aside in a helper table and removed, which is how the series
        // comes to yield no code for the first save.
        QVERIFY(session->exec("create table xuhao_kept as select * from SetXuhaoNo where XuNo = 52; "
                              "delete from SetXuhaoNo where XuNo = 52"));
        auto d = filledDialog();
        // 1.5 is no whole number, so it must end up as NULL, seen below as -1.
        d->edit("NanPenson")->setText(QStringLiteral("1.5"));
        d->edit("NvPenson")->setText(QStringLiteral("1"));
        QVERIFY(d->edit("SuccPenson")->isReadOnly() && !d->CmbKaoheMan->isEnabled());
        d->BtnSaveRecord->click();
        // The series is put back before the stored row is compared, so a failing comparison cannot
        // leave the later tests without it. The second half of this test needs it too.
        QVERIFY(session->exec("insert into SetXuhaoNo overriding system value select * from xuhao_kept; "
                              "drop table xuhao_kept"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // concat_ws skips NULLs, so each value that may be NULL is replaced by a marker; otherwise
        // the later parts would move up and the mismatch would be hard to read.
        QCOMPARE(text("select concat_ws('|', (Dancode = Recnum::text)::text, SumPenson, coalesce(NanPenson, -1), NvPenson, "
                      "(InputDate is not null)::text, coalesce(KaoheMan, '-'), InputMan) from WorkZhaoP"),
                 QStringLiteral("true|2|-1|1|true|-|ADMIN"));

        auto next = filledDialog();
        next->BtnSaveRecord->click();
        // CurrNo already points to the next number after the save, hence the minus one: with
        // CurrNo at 8 the new recruitment carries the prefix followed by 00000007.
        QCOMPARE(text("select Dancode from WorkZhaoP order by Recnum desc limit 1"),
                 text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 52"));
    }

    // The result can be recorded before approval, writing only its columns
    // and 备注; afterwards the candidates are closed and no longer blue.
    // 审核 later logs the recruitment's number.
    void resultBeforeApproval()
    {
        // Flag 1 makes it printed but not approved, which leaves 审核 possible at the end of the
        // test.
        const int key = addRecruitment(QStringLiteral("铸造工"), QStringLiteral("2024-03-05 10:00"), false, 1);
        addCandidate(key, QStringLiteral("王一"));
        auto list = openList();
        list->QueryClick();
        QVERIFY(list->BtnChuli->isEnabled() && list->MXAdd->isEnabled() && list->MXEdit->isEnabled());
        // Blue marks an open recruitment and its candidates. Once the result is recorded, rowColor
        // gives an invalid colour, meaning the row has none of its own.
        QCOMPARE(list->DBGrid2->gridModel()->rowColor(0), QColor(Qt::blue));
        QCOMPARE(list->DBGrid1->gridModel()->rowColor(0), QColor(Qt::blue));

        auto d = openDialog(key, true);
        QCOMPARE(d->windowTitle(), QStringLiteral("招聘信息结果处理"));
        QVERIFY(d->edit("GwName")->isReadOnly() && !d->CmbPerson->isEnabled() && !d->MemoNotes->isReadOnly());
        // Read-only stops typing but not setText, so the box really holds a changed post here. The
        // stored post must still be 铸造工, which shows that the step does not write this column.
        d->edit("GwName")->setText(QStringLiteral("改过"));  // not the step's
        ComboSelectCode(d->CmbKaoheMan, QStringLiteral("P7"));
        d->edit("SjWanchengDate")->setText(QStringLiteral("2024-03-20 16:30"));
        d->edit("SuccPenson")->setText(QStringLiteral("2"));
        // Text that is no number is stored as NULL and does not stop the save.
        d->edit("SuccNanPenson")->setText(QStringLiteral("x"));
        qobject_cast<QPlainTextEdit*>(d->field("SuccPensonList"))->setPlainText(QStringLiteral("王一 李二"));
        d->MemoNotes->setPlainText(QStringLiteral("已录用"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // The last part reads true because recording the result leaves the recruitment unapproved.
        QCOMPARE(text("select concat_ws('|', GwName, KaoheMan, SjWanchengDate, SuccPenson, "
                      "coalesce(SuccNanPenson, -1), SuccPensonList, Note, (CheckDate is null)::text) from WorkZhaoP"),
                 QStringLiteral("铸造工|P7|2024-03-20 16:30:00|2|-1|王一 李二|已录用|true"));

        // The dialog was opened on its own and not from the list, so the list learns of the result
        // only by querying again.
        list->QueryClick();
        QVERIFY(!list->MXAdd->isEnabled() && !list->MXEdit->isEnabled() && !list->MXDel->isEnabled());
        QVERIFY(!list->DBGrid2->gridModel()->rowColor(0).isValid());
        QVERIFY(!list->DBGrid1->gridModel()->rowColor(0).isValid());
        // A recorded result does not close the step itself: it can be opened again, and approval
        // is still possible.
        QVERIFY(list->BtnCheck->isEnabled() && list->BtnChuli->isEnabled());
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '人事招聘' and c_remarks = '审核招聘单号：ZP-铸造工'"),
                 1);
    }

    // Moving through the recruitments reads their candidates each time, in
    // interview order, with the interviewer's name; the pane counts them and
    // the export is titled by the post.
    void candidatesFollowTheList()
    {
        const int first = addRecruitment(QStringLiteral("设计师"), QStringLiteral("2024-03-06 10:00"));
        const int second = addRecruitment(QStringLiteral("安装工"), QStringLiteral("2024-03-05 10:00"));
        // The late candidate is inserted first and so has the smaller key, but interviews on the
        // 8th against the 7th. The expected order therefore comes from the interview date and not
        // from the key.
        const int late = addCandidate(first, QStringLiteral("晚到"));
        const int early = addCandidate(first, QStringLiteral("早到"));
        QVERIFY(session->exec("update WorkZhaoP_Values set MsDate = case when MxRecnum = ? then "
                              "'2024-03-08 09:00'::timestamp else '2024-03-07 09:00' end",
                              {late}));
        addCandidate(second, QStringLiteral("张三"));
        auto list = openList();
        list->QueryClick();
        // The query makes the first recruitment current and reads its candidates without a row
        // being selected.
        QCOMPARE(keysOf(list->DBGrid2, "MxRecnum"), (QList<int>{early, late}));
        QCOMPARE(list->RzStatusMS->text(), QStringLiteral("合计：2条"));
        QCOMPARE(list->DBGrid2->exportTitle(), QStringLiteral("设计师面试表"));
        GridModel* m = list->DBGrid2->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("MsManName"))).toString(), QStringLiteral("张主管"));

        // Changed behind the list's back: the new name can only show if moving to the row reads
        // the candidates from the database again.
        QVERIFY(session->exec("update WorkZhaoP_Values set UserName = '张三改' where Recnum = ?", {second}));
        selectRow(list->DBGrid1, "Recnum", second);
        QCOMPARE(list->RzStatusMS->text(), QStringLiteral("合计：1条"));
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("UserName"))).toString(), QStringLiteral("张三改"));
        QCOMPARE(list->DBGrid2->exportTitle(), QStringLiteral("安装工面试表"));
        addCandidate(first, QStringLiteral("新来"));
        selectRow(list->DBGrid1, "Recnum", first);
        // Two candidates from before plus the new one. Returning to a recruitment already visited
        // must not show what was read the first time.
        QCOMPARE(list->RzStatusMS->text(), QStringLiteral("合计：3条"));
    }

    // A query reads the list and the first recruitment's candidates once
    // each: moving rows while the grid fills reads nothing more.
    void queryReadsCandidatesOnce()
    {
        const int first = addRecruitment(QStringLiteral("设计师"), QStringLiteral("2024-03-06 10:00"));
        addRecruitment(QStringLiteral("安装工"), QStringLiteral("2024-03-05 10:00"));
        addCandidate(first, QStringLiteral("张三"));
        auto list = openList();
        // Preparing statements would be counted too, so one query runs before the counter exists.
        list->QueryClick();  // the connection's statements prepared once
        Bench::StatementCounter counter(DM_data->db());
        QVERIFY(counter.isValid());
        list->QueryClick();
        // One statement for the list and one for the candidates. With two recruitments listed, a
        // read on each row change during filling would push the count higher.
        QCOMPARE(counter.count(), 2);
        QCOMPARE(list->RzStatusMS->text(), QStringLiteral("合计：1条"));
    }

    // The candidate checks in order; nothing is saved.
    void candidateChecks_data()
    {
        // `emptied` is the object name of the box to clear, so the names here must match those in
        // the dialog.
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "UserName" << "姓名不能为空!";
        QTest::newRow("no phone") << "MobilePhone" << "联系电话不能为空!";
        QTest::newRow("no first interviewer") << "MsMan" << "请选择面试人员!";
        QTest::newRow("second date alone") << "MsMan2" << "请选择面试人员2!";
        QTest::newRow("third date alone") << "MsMan3" << "请选择面试人员3!";
    }
    void candidateChecks()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        // Starts from a valid candidate with second and third interviewers and their times.
        // Emptying MsMan2 then leaves MsDate2 without an interviewer, which is the case that must
        // be refused.
        auto d = candidateDialog(addRecruitment(QStringLiteral("木工")));
        d->UserName->setText(QStringLiteral("赵四"));
        d->MobilePhone->setText(QStringLiteral("138"));
        ComboSelectCode(d->MsMan, QStringLiteral("P6"));
        ComboSelectCode(d->MsMan2, QStringLiteral("P7"));
        ComboSelectCode(d->MsMan3, QStringLiteral("P7"));
        d->MsDate2->setText(QStringLiteral("2024-03-07 10:00"));
        d->MsDate3->setText(QStringLiteral("2024-03-08 10:00"));
        // The name may belong to a text box or a combo box. An editable combo box contains a line
        // edit of its own, so a line edit whose parent is a combo box is not taken for a plain
        // text box.
        if (auto* e = d->findChild<QLineEdit*>(emptied); e && !e->parentWidget()->inherits("QComboBox"))
            e->clear();
        else
            d->findChild<QComboBox*>(emptied)->setCurrentIndex(-1);
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, message);
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from WorkZhaoP_Values"), 0);
    }

    // An interviewer without a time saves a NULL time; an interviewer typed
    // without a list entry is refused as leaving the box would, nothing
    // saved; the score is kept at its precision.
    void candidateSave()
    {
        const int key = addRecruitment(QStringLiteral("木工"));
        auto d = candidateDialog(key);
        QCOMPARE(d->windowTitle(), QStringLiteral("面试信息添加"));
        QCOMPARE(d->recruitmentBox("GwName")->text(), QStringLiteral("木工"));
        d->UserName->setText(QStringLiteral("赵四"));
        d->MobilePhone->setText(QStringLiteral("138"));
        // Neither typed name is in the list. The first interviewer is refused first, and its box
        // is emptied, as checked below.
        d->MsMan->setEditText(QStringLiteral("外聘考官"));
        d->MsMan2->setEditText(QStringLiteral("路人"));
        d->Sex->setCurrentText(QStringLiteral("女"));
        d->MsReult->setCurrentText(QStringLiteral("合格"));
        d->PingFen->setText(QStringLiteral("88"));
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, QStringLiteral("此人员不存在!"));
        QCOMPARE(count("select count(*) from WorkZhaoP_Values"), 0);
        QCOMPARE(d->MsMan->currentText(), QString());
        ComboSelectCode(d->MsMan, QStringLiteral("P6"));
        // An empty second interviewer without a time is allowed and is stored as NULL.
        d->MsMan2->setEditText(QString());
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // The score 88 is stored with four decimals as 88.0000 and is shown again as plain 88 when
        // the candidate is reopened.
        QCOMPARE(text("select concat_ws('|', Recnum, UserName, Sex, MsMan, coalesce(MsMan2, '-'), "
                      "coalesce(MsDate::text, '-'), MsReult, PingFen, InputMan) from WorkZhaoP_Values"),
                 QString::number(key) + QStringLiteral("|赵四|女|P6|-|-|合格|88.0000|ADMIN"));

        // There is exactly one candidate at this point, so no condition is needed to find its key.
        const int mx = session->value("select MxRecnum from WorkZhaoP_Values").toInt();
        auto again = candidateDialog(key, mx);
        QCOMPARE(again->windowTitle(), QStringLiteral("面试信息修改"));
        QCOMPARE(again->PingFen->text(), QStringLiteral("88"));
        // Typed without seconds and stored with :00; the same dialog that left the time NULL can
        // add it later.
        again->MsDate->setText(QStringLiteral("2024-03-07 09:30"));
        again->BtnSaveClose->click();
        QCOMPARE(text("select MsDate::text from WorkZhaoP_Values"), QStringLiteral("2024-03-07 09:30:00"));
    }

    // A candidate whose interviewer is the operator, opened again and saved
    // while another person bears the operator's name too: the box shows the
    // operator's own entry, and the candidate stays as it was.
    void operatorKeptOnSecondSave()
    {
        // N1 has the same name as ADMIN, so a lookup by the displayed name could pick the wrong
        // person; the code must decide.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('N1', '管理员', 0, 1)"));
        // The guard runs on every way out, including the early return of a failed comparison, so
        // the namesake does not stay for later tests.
        const auto namesakeGone = qScopeGuard([this] { session->exec("delete from DepartPeson where C_code = 'N1'"); });
        const int key = addRecruitment(QStringLiteral("木工"));
        auto d = candidateDialog(key);
        d->UserName->setText(QStringLiteral("赵四"));
        d->MobilePhone->setText(QStringLiteral("138"));
        ComboSelectCode(d->MsMan, QStringLiteral("ADMIN"));
        d->BtnSaveClose->click();
        const QString row = QStringLiteral("select concat_ws('|', MsMan, UserName, MobilePhone) from WorkZhaoP_Values");
        QCOMPARE(text(row), QStringLiteral("ADMIN|赵四|138"));
        auto again = candidateDialog(key, session->value("select MxRecnum from WorkZhaoP_Values").toInt());
        // Drops the message of the first save, so the comparison shows that the second one brought
        // its success message and nothing else.
        messages->clear();
        again->BtnSaveClose->click();
        QCOMPARE(messages->texts(), QStringList{"保存成功!"});
        QCOMPARE(text(row), QStringLiteral("ADMIN|赵四|138"));
    }

    // A candidate saved or deleted after another workstation recorded the
    // result is refused, writes nothing and keeps the dialog with its input.
    void handledMeanwhileClosesCandidates_data()
    {
        QTest::addColumn<int>("existing");  // 0: a new candidate; 1: one modified; 2: one deleted
        QTest::newRow("add") << 0;
        QTest::newRow("modify") << 1;
        QTest::newRow("delete") << 2;
    }
    void handledMeanwhileClosesCandidates()
    {
        QFETCH(int, existing);
        const int key = addRecruitment(QStringLiteral("木工"));
        const int mx = addCandidate(key, QStringLiteral("王一"));
        if (existing == 2) {
            auto list = openList();
            list->QueryClick();
            QVERIFY(list->MXDel->isEnabled());
            // The list has read the recruitment while it was still open, so its delete button
            // remains enabled. The refusal must come from looking at the database again when
            // deleting.
            handleElsewhere(key);
            list->MXDelClick();
            QCOMPARE(messages->last().text, InterviewsClosedText);
            QCOMPARE(count("select count(*) from WorkZhaoP_Values"), 1);
            // After the refusal the list has caught up with the result and closes the candidate
            // buttons.
            QVERIFY(!list->MXDel->isEnabled());
            return;
        }
        auto d = candidateDialog(key, existing ? mx : 0);
        d->UserName->setText(QStringLiteral("赵四"));
        d->MobilePhone->setText(QStringLiteral("138"));
        ComboSelectCode(d->MsMan, QStringLiteral("P6"));
        // Must come after the dialog is open and filled: this proves that the result is checked
        // when saving and not just on opening.
        handleElsewhere(key);
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, InterviewsClosedText);
        QVERIFY(d->isVisible());
        QCOMPARE(d->UserName->text(), QStringLiteral("赵四"));
        // One unchanged name covers both cases: 赵四 was neither added as a second candidate nor
        // written over 王一.
        QCOMPARE(text("select string_agg(UserName, ',') from WorkZhaoP_Values"), QStringLiteral("王一"));
    }

    // "结果日期" filters on the result date, "制单日期" on the creation time
    // the database stamped.
    void dateKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("listed");  // 0: the one handled in March; 1: the one created in March
        QTest::newRow("result date") << "结果日期" << 0;
        QTest::newRow("creation") << "制单日期" << 1;
    }
    void dateKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, listed);
        // Both recruitments are dated 2023, so filtering March 2024 by the recruitment date would
        // list neither of them.
        const int handled = addRecruitment(QStringLiteral("甲"), QStringLiteral("2023-01-01 10:00"), true);
        const int created = addRecruitment(QStringLiteral("乙"), QStringLiteral("2023-01-01 10:00"));
        QVERIFY(session->exec("update WorkZhaoP set SjWanchengDate = '2024-03-10 10:00', InputDate = '2023-01-01' "
                              "where Recnum = ?",
                              {handled}));
        // 23:00 on the last day of the range must still be included. This recruitment has no
        // result date, so the other date kind leaves it out.
        QVERIFY(session->exec("update WorkZhaoP set InputDate = '2024-03-31 23:00' where Recnum = ?", {created}));
        auto list = openList();
        // openList switched the date filter off; without it the range and the date kind would have
        // no effect.
        qobject_cast<QCheckBox*>(list->Panel->control(QStringLiteral("CBZhidan")))->setChecked(true);
        qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CBDate")))->setCurrentText(kind);
        qobject_cast<QDateTimeEdit*>(list->Panel->control(QStringLiteral("InOutDate1")))->setDate(QDate(2024, 3, 1));
        qobject_cast<QDateTimeEdit*>(list->Panel->control(QStringLiteral("InOutDate2")))->setDate(QDate(2024, 3, 31));
        list->QueryClick();
        QCOMPARE(keysOf(list->DBGrid1, "Recnum"), QList<int>{listed == 0 ? handled : created});
    }

    // Printing counts on the recruitment's key alone, also when another
    // record shares its number.
    void printCountsByKey()
    {
        const int key = addRecruitment(QStringLiteral("木工"));
        const int other = addRecruitment(QStringLiteral("漆工"));
        // The second recruitment's number is made equal to the first one's key, so a match on the
        // number as well as the key would count both.
        QVERIFY(session->exec("update WorkZhaoP set Dancode = ? where Recnum = ?", {QString::number(key), other}));
        RegisterBook book(session->dm().db(), OfficeRecordTraits(OfficeRecordKind::Recruitment),
                          QStringLiteral("ADMIN"));
        QVERIFY(book.print({key, {}}, RegisterBook::Render{}, {}).done());
        // Ordered by key: the first was printed once, the second not at all, with NULL counted as
        // 0.
        QCOMPARE(text("select string_agg(coalesce(PrintNum, 0)::text, ',' order by Recnum) from WorkZhaoP"),
                 QStringLiteral("1,0"));
    }

    // 删除 takes the recruitment with its candidates and logs it; an
    // approved one is refused; a candidate goes alone, asked first, logged.
    void deletes()
    {
        const int key = addRecruitment(QStringLiteral("木工"));
        const int approved = addRecruitment(QStringLiteral("漆工"), QStringLiteral("2024-03-01 10:00"));
        addCandidate(approved, QStringLiteral("留下"));
        const int stays = addCandidate(key, QStringLiteral("王一"));
        const int goes = addCandidate(key, QStringLiteral("李二"));
        auto list = openList();
        list->QueryClick();
        selectRow(list->DBGrid2, "MxRecnum", goes);
        // The next question is answered with No, and both candidates must remain. Without a queued
        // answer the later deletions go ahead.
        messages->answerNext(IDNO);
        list->MXDelClick();
        QCOMPARE(count("select count(*) from WorkZhaoP_Values where Recnum = ?", {key}), 2);
        selectRow(list->DBGrid2, "MxRecnum", goes);
        list->MXDelClick();
        QCOMPARE(keysOf(list->DBGrid2, "MxRecnum"), QList<int>{stays});
        // The entry names both the recruitment's number and the candidate, since the row itself is
        // gone.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '删除招聘单号：ZP-木工 面试人员：李二'"), 1);

        selectRow(list->DBGrid1, "Recnum", approved);
        // Approved after the list was read, so the list still shows it as open and the refusal has
        // to come from the stored state.
        QVERIFY(ApproveAtAnotherWorkstation(*session, OfficeRecordTraits(OfficeRecordKind::Recruitment), approved,
                                            true));
        list->BtnDeleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能删除!"));
        // A refused delete must not have removed the candidates on its way.
        QCOMPARE(count("select count(*) from WorkZhaoP_Values where Recnum = ?", {approved}), 1);

        selectRow(list->DBGrid1, "Recnum", key);
        list->BtnDeleteClick();
        QCOMPARE(count("select count(*) from WorkZhaoP where Recnum = ?", {key}), 0);
        // 王一 was still there before this delete, so the count shows that the candidates went with
        // the recruitment.
        QCOMPARE(count("select count(*) from WorkZhaoP_Values where Recnum = ?", {key}), 0);
        // The remark is compared in full, so the earlier entry for 李二, which begins with the same
        // words, is not counted.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '删除招聘单号：ZP-木工'"), 1);
    }
};

// As the Q_OBJECT class is declared in a source file, the moc include must follow it.
VELMORA_TEST_MAIN(TestRecruitment)
#include "tst_recruitment.moc"
