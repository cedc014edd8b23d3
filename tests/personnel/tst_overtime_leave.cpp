/*
 * Runs the overtime and leave list, its edit dialog and its print against a test database. One
 * session is opened before the first test and shared by all of them, while the records and the
 * message recorder are renewed around each test. A test typically inserts rows straight into
 * WorkKaohe, opens a widget, calls its handlers or clicks its buttons, then compares the grids,
 * the status panes and the table itself. Some tests hold the table so that a query is still
 * reading while the panel changes, and others replace the dialog with a lambda that writes to the
 * database. Tests with a _data partner run once per row of it.
 */
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "personnel/OvertimeLeave.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkKaohe.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "tests/personnel/ElsewhereApproval.h"
#include "tests/support/FormDriver.h"
#include "tests/support/HeldReading.h"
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
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Overtime and leave records: the list and its per-person summary over one
// filter, the status sums, the dialog's checks and what it stores, numbering,
// print counted by the key, approval once printed, and deletion.
class TestOvertimeLeave : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. The text, count and addRecord helpers
    // dereference it without a check, so they can be used only between those two.
    std::unique_ptr<TestSession> session;
    // Holds the messages of the running test alone, which is why tests can ask for first() and
    // last() without clearing anything.
    std::unique_ptr<MessageRecorder> messages;

    // The values are bound to the question marks of the statement in order.
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // A record of `person` (NULL when empty) dated `daysBack` days ago in
    // department `depart`; kind 0 overtime, 1 leave; flags as DanjuFlag.
    int addRecord(const QString& person, int kind, const QString& hours, const QVariant& allowance = {},
                  const QVariant& deduction = {}, int flags = 0, int daysBack = 0, int depart = 1,
                  const QString& code = {})
    {
        // Bit 1 stands for printed and bit 2 for approved, so 3 fills both the print and the check
        // columns, 1 fills the print columns only, and 0 leaves all four NULL.
        const bool printed = flags & 1, approved = flags & 2;
        // The bound values follow the order of the question marks; printed and approved come twice
        // because each drives two case expressions. An omitted allowance or deduction is an
        // invalid QVariant, whose text is empty, and nullif turns that into NULL rather than 0:
        // addRecord("P6", 0, "3", 50) stores 50 and NULL. Period and day type are fixed at 1,
        // which initTestCase seeds as 白班 and 工作日. The new Recnum comes back as the result.
        return session->value(
                   "insert into WorkKaohe (Danhao, InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                   "BeginDate, EndDate, HourAmount, BuZhuMoneys, KouMoneys, Notes, InputMan, DanjuFlag, PrintDate, "
                   "PrintMan, CheckDate, CheckMan) values (nullif(?, ''), ?, localtimestamp - ?::int * interval '1 day', "
                   "1, 1, nullif(?, ''), ?, localtimestamp, localtimestamp, ?::numeric, nullif(?, '')::numeric, nullif(?, '')::numeric, '记录', "
                   "'ADMIN', ?, case when ? then localtimestamp end, case when ? then 'ADMIN' end, "
                   "case when ? then localtimestamp end, case when ? then 'ADMIN' end) returning Recnum",
                   {code, kind, daysBack, person, depart, hours, allowance.toString(), deduction.toString(), flags,
                    printed, printed, approved, approved})
            .toInt();
    }
    // The list is shown but not queried, so its grids stay empty until the caller runs QueryClick
    // or presses the button.
    std::unique_ptr<TFrmWorkKaohe> openList()
    {
        auto list = std::make_unique<TFrmWorkKaohe>();
        list->show();
        return list;
    }
    // Key 0 opens an empty dialog for a new record, any other key loads the stored record with
    // that Recnum.
    std::unique_ptr<TFrmWorkKaoheEdit> openDialog(int key = 0)
    {
        auto d = std::make_unique<TFrmWorkKaoheEdit>();
        d->openRecord(key, false);
        d->show();
        return d;
    }
    // An overtime record filled in to save.
    std::unique_ptr<TFrmWorkKaoheEdit> filledDialog()
    {
        // These values pass all checks of the dialog, so a test can spoil one field and know which
        // check answers. Combo indexes are one less than the stored numbers: index 0 is saved as
        // period 1 and index 1 as day type 2. Kind and department are left as the dialog sets
        // them; the save test finds 0 and 1 stored.
        auto d = openDialog();
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        d->CmbWorkTimeDuan->setCurrentIndex(0);
        d->CmbWorkDayType->setCurrentIndex(1);
        d->EdtBeginDate->setText(QStringLiteral("2024-05-01 18:00"));
        d->EdtEndDate->setText(QStringLiteral("2024-05-01 20:00"));
        d->EdtHourAmount->setText(QStringLiteral("2"));
        return d;
    }
    // The cast yields null when the panel's control is not a combo box. Callers use the result
    // unchecked, so the name has to be that of a combo.
    QComboBox* panelCombo(TFrmWorkKaohe& list, const char* name)
    {
        return qobject_cast<QComboBox*>(list.Panel->control(QLatin1String(name)));
    }
    // Keys come in the grid's row order, so a caller that compares them with a fixed set sorts
    // them first.
    static QList<int> keysOf(const DataGrid* grid, const char* field = "Recnum")
    {
        QList<int> keys;
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QLatin1String(field))).toInt();
        return keys;
    }
    // The summary rows as "code|overtime|leave|difference|allowance|deduction|difference".
    static QStringList summaryOf(const DataGrid* grid)
    {
        const GridModel* m = grid->gridModel();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (const char* f : {"C_code", "JiabanHour", "QingjiaHour", "ChayiHour", "BuZhuMoneys", "KouMoneys",
                                  "ChayiMoneys"}) {
                const QVariant v = m->value(r, m->fieldIndex(QLatin1String(f)));
                // NULL becomes "-" so that a missing amount can be told from 0. The first cell,
                // while the list is still empty, keeps its text because it is a code; the others
                // pass through double, which drops trailing zeros, so 3.0000 reads "3".
                cells << (v.isNull() ? QStringLiteral("-")
                          : cells.isEmpty() ? v.toString() : QString::number(v.toDouble()));
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        // The session comes first because the seeding, the login and the data module below all go
        // through it.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The fixed ids have to be forced into the generated key column, since addRecord and the
        // expected rows refer to departments 1 and 2 by number. The conflict clause leaves rows
        // that are already there untouched.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '办公室'), (2, 'D2', '车间') on conflict do nothing"));
        // P6 belongs to department 1 and P7 to department 2, but addRecord gives a record its own
        // department, so the two can differ. The department case of summaryFollowsTheFilter
        // depends on that.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, C_addtel, UserClass, DepartID) values "
                              "('P6', '张主管', '1301', 0, 1), ('P7', '李工', '1302', 0, 2), "
                              "('ADMIN', '管理员', '', 0, 1) on conflict do nothing"));
        // ItemID 24 holds the working periods and 25 the day types. ValueOrder is the number a
        // record stores, so a WorkDayType of 2 is shown as 休息日.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (24, 1, '白班'), "
                              "(24, 2, '夜班'), (25, 1, '工作日'), (25, 2, '休息日') on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        // Both registrations must run before the tests, as menuOpensTheList looks for the editor's
        // opener by name and expects the menu entry to lead to the list.
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Starting from an empty table lets the tests select from WorkKaohe without a where clause
        // and expect exact counts.
        QVERIFY(session->exec("delete from WorkKaohe"));
        // Log rows of this menu go as well, otherwise the tests that expect exactly one log row
        // would count those of the test before.
        QVERIFY(session->exec("delete from z_sys_log where c_menu = '加班请假'"));
    }
    // The recorder is destroyed here and not by the assignment in init, because make_unique would
    // build the new one while the old one still existed.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheList()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("企业管理/人事管理/加班请假"));
        QVERIFY(entry && entry->isEnabled());
        // The navigation button's tooltip reads 加班事假 while the menu entry and the list's caption
        // read 加班请假, so the texts are compared separately.
        auto* navigation = main.findChild<QWidget*>(QStringLiteral("BtnPage10_5"));
        QVERIFY(navigation && navigation->isEnabled() && navigation->toolTip() == QStringLiteral("加班事假"));
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowOvertimeLeaveEdit")));
        entry->trigger();
        // The list opened by the menu is a child of the main window and is found through it, so it
        // must not be deleted here.
        auto* list = main.findChild<TFrmWorkKaohe*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("加班请假"));
        QCOMPARE(list->DBGrid1->recordCount(), 0);  // empty until 查询
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '进入加班请假'"), 1);
    }

    // The default query lists today's records; the summary follows every
    // filter of the list, the person among them, and leaves out records
    // without a person.
    void summaryFollowsTheFilter_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<int>>("records");  // indexes of the records made below
        QTest::addColumn<QStringList>("persons");
        // Four records are listed but only two persons summarised: record 3 has no person, so it
        // counts in the first number of the status text and not in the second, giving 4 and 2.
        QTest::newRow("defaults: today") << "" << "" << QList<int>{0, 1, 2, 3} << QStringList{"P6", "P7"};
        QTest::newRow("person") << "CMBPerson" << "P7" << QList<int>{2} << QStringList{"P7"};
        // Record 1 belongs to P6, whose own department is 办公室, but was entered for department 2.
        // Finding it under 车间 shows that the filter looks at the record's department and not at
        // the person's.
        QTest::newRow("department of the record") << "CMBDepartID" << "车间" << QList<int>{1} << QStringList{"P6"};
        QTest::newRow("leave") << "InoutType" << "请假" << QList<int>{1, 2} << QStringList{"P6", "P7"};
        // Only record 0 was made with flags 3, the others with 0.
        QTest::newRow("approved") << "COMcheck" << "已审核" << QList<int>{0} << QStringList{"P6"};
    }
    void summaryFollowsTheFilter()
    {
        QFETCH(QString, control);
        QFETCH(QString, choice);
        QFETCH(QList<int>, records);
        QFETCH(QStringList, persons);
        // A braced list is evaluated from left to right, so the keys are created in ascending
        // order. The comparison needs this: the listed keys are sorted, while the expected ones
        // are taken in index order.
        const QList<int> made{addRecord("P6", 0, "3", 50, {}, 3), addRecord("P6", 1, "1", {}, 20, 0, 0, 2),
                              addRecord("P7", 1, "2"), addRecord("", 0, "4")};
        // This key is not kept in the list above, so the record turning up under any of the
        // filters makes the comparison fail.
        addRecord("P6", 0, "8", {}, {}, 0, 1);  // yesterday
        auto list = openList();
        if (control == "CMBPerson")
            ComboSelectCode(panelCombo(*list, "CMBPerson"), choice);
        else if (!control.isEmpty()) {
            QComboBox* combo = panelCombo(*list, qPrintable(control));
            // findText gives -1 for a text the combo does not have, which would clear the choice
            // and run the default query; the comparison below stops the test in that case.
            combo->setCurrentIndex(combo->findText(choice));
            QCOMPARE(combo->currentText(), choice);
        }
        list->QueryClick();
        QList<int> expected;
        for (int i : records)
            expected << made.at(i);
        QList<int> listed = keysOf(list->DBGrid1);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, expected);
        QStringList summarised;
        // The person's code is the first field of a summary row. The codes are compared unsorted,
        // so the summary has to come ordered by person, P6 before P7.
        for (const QString& row : summaryOf(list->DBGrid2))
            summarised << row.section(u'|', 0, 0);
        QCOMPARE(summarised, persons);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：%1条,%2条").arg(records.size()).arg(persons.size()));
    }

    // Overtime 3 h with an allowance of 50 and leave 1 h with a deduction of
    // 20; a person without any allowance or deduction shows them empty.
    void summaryFiguresAndSums()
    {
        addRecord("P6", 0, "3", 50);
        addRecord("P6", 1, "1", {}, 20);
        addRecord("P7", 0, "2.5");
        auto list = openList();
        list->QueryClick();
        // Differences are overtime less leave and allowance less deduction: for P6, 3 - 1 = 2 and
        // 50 - 20 = 30. P7 has neither amount, so both stay empty, yet the money difference is 0,
        // and the absent leave hours show as 0 too.
        QCOMPARE(summaryOf(list->DBGrid2), (QStringList{"P6|3|1|2|50|20|30", "P7|2.5|0|2.5|-|-|0"}));
        // Leave hours are added, not subtracted: 3 + 1 + 2.5 = 6.50. The hours pane thus differs
        // from the sum of the summary's difference column, which is 4.5.
        QCOMPARE(list->RzStatusPane3->text(), QStringLiteral("小时：6.50"));
        ComboSelectCode(panelCombo(*list, "CMBPerson"), QStringLiteral("P6"));
        list->QueryClick();
        QCOMPARE(summaryOf(list->DBGrid2), QStringList{"P6|3|1|2|50|20|30"});
        // both kinds' hours together
        QCOMPARE(list->RzStatusPane3->text(), QStringLiteral("小时：4.00"));
        QCOMPARE(list->RzStatusPane4->text(), QStringLiteral("补助金额：50.00"));
        QCOMPARE(list->RzStatusPane5->text(), QStringLiteral("扣款金额：20.00"));
        QCOMPARE(list->RzStatusPane6->text(), QStringLiteral("补扣差异：30.00"));
        // leave draws red
        const GridModel* m = list->DBGrid1->gridModel();
        // A default QColor is invalid and means that the row has no colour of its own, which is
        // expected for the overtime row.
        for (int r = 0; r < m->rowCount(); ++r)
            QCOMPARE(m->rowColor(r),
                     m->value(r, m->fieldIndex(QStringLiteral("InoutType"))).toInt() == 1 ? QColor(Qt::red) : QColor());
    }

    // The tools act on the page in front; each page keeps its own layout key
    // and export title.
    void pagesAndTheirTools()
    {
        addRecord("P6", 0, "3");
        auto list = openList();
        list->QueryClick();
        QCOMPARE(list->PageControl->tabText(0), QStringLiteral("明细表"));
        QCOMPARE(list->PageControl->tabText(1), QStringLiteral("汇总表"));
        QCOMPARE(list->PageControl->currentIndex(), 0);
        QCOMPARE(list->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_WorkKaohe"));
        QCOMPARE(list->DBGrid2->layoutKey(), QStringLiteral("DBGrid2_WorkKaohe"));
        QCOMPARE(list->DBGrid1->exportTitle(), QStringLiteral("加班请假表"));
        QCOMPARE(list->DBGrid2->exportTitle(), QStringLiteral("加班请假汇总表"));
        // The toolbar works on a single grid at a time and is switched by the page change. A test
        // that exports the summary therefore has to bring page 1 to the front first.
        QCOMPARE(list->Toolbar->grid(), list->DBGrid1);
        list->PageControl->setCurrentIndex(1);
        QCOMPARE(list->Toolbar->grid(), list->DBGrid2);
    }

    // After the dialog the records are read again; counts, sums and summary
    // stay those of the last 查询, even with the panel changed since.
    void requeryKeepsTheLastTotals()
    {
        addRecord("P6", 0, "3");
        auto list = openList();
        list->QueryClick();
        // The panel now asks for leave, but no query is run. The row added next is overtime, so it
        // appears only if the re-read uses the earlier statement: two rows then, none with the
        // changed panel.
        panelCombo(*list, "InoutType")->setCurrentText(QStringLiteral("请假"));
        // The lambda takes the place of the dialog, so BtnAddClick inserts the record at once and
        // then reads the list again.
        list->setEditor([this](int, bool) { addRecord("P7", 0, "5"); });
        list->BtnAddClick();
        QCOMPARE(list->DBGrid1->recordCount(), 2);  // the last 查询's statement, read again
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1条,1条"));
        QCOMPARE(list->RzStatusPane3->text(), QStringLiteral("小时：3.00"));
        QCOMPARE(list->DBGrid2->recordCount(), 1);
        // A new query takes the panel as it stands now. Both records are overtime and the filter
        // says leave, so everything drops to zero.
        list->QueryClick();
        QCOMPARE(list->DBGrid1->recordCount(), 0);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：0条,0条"));
    }

    // Three hours of 办公室 today (P6), two of 车间 (P7), eight of 办公室
    // yesterday.
    void seedOfficeAndWorkshop()
    {
        // The hours differ on purpose: 1 for today's office rows, 2 for the workshop and 8 for
        // yesterday, so a wrong total tells which rows slipped in.
        for (int i = 0; i < 3; ++i)
            addRecord("P6", 0, "1");
        addRecord("P7", 0, "2", {}, {}, 0, 0, 2);
        addRecord("P6", 0, "8", {}, {}, 0, 1);
    }
    // The list of 办公室 today, queried while the test holds its reading.
    void heldQueryOfTheOffice(TFrmWorkKaohe& list, HeldReading::TableHold& hold)
    {
        QComboBox* depart = panelCombo(list, "CMBDepartID");
        depart->setCurrentIndex(depart->findText(QStringLiteral("办公室")));
        list.DBGrid1->setStreamAfter(0);
        // A failed QVERIFY returns from this helper only, not from the test that called it. That
        // is why callers ask QTest::currentTestFailed() right afterwards and leave by themselves.
        QVERIFY(hold.isHeld());
        QTest::mouseClick(list.BtnQuery, Qt::LeftButton);
        QVERIFY(list.DBGrid1->isReading());
    }
    static QStringList exported(TFrmWorkKaohe& list, const QString& path)
    {
        // The provider supplies the file path, so the export needs no answer from a user.
        list.Toolbar->setExportPathProvider([path](const QString&) { return path; });
        QTest::mouseClick(list.Toolbar->BtnExport, Qt::LeftButton);
        QStringList rows;
        auto sheet = SpreadsheetReader::forFile(path);
        // A sheet that cannot be opened or read comes back as one row with the reader's error,
        // which then appears in the caller's failure message.
        if (!sheet->open(path) || !sheet->readSheet(0))
            return {sheet->error()};
        for (int r = 0; r < sheet->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < sheet->columnCount(); ++c)
                cells << sheet->text(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }

    // A filter changed while the rows come (typed and not left, picked, the
    // date range unticked) leaves the 汇总表, its export, the sums and the
    // re-read after 修改 on the rows of the 查询 pressed.
    void readingsBelongToThePressedQuery_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("车间 typed, not left") << "typed";
        QTest::newRow("车间 picked") << "picked";
        QTest::newRow("date range unticked") << "unticked";
    }
    void readingsBelongToThePressedQuery()
    {
        QFETCH(QString, change);
        seedOfficeAndWorkshop();
        // HourAmount = 1 together with department 1 picks just the three office records of today,
        // leaving out yesterday's 8 hours and the workshop's 2. They are ordered by key to match
        // the sorted list below.
        const QList<int> office = [this] {
            QList<int> keys;
            for (const QString& k : text("select string_agg(Recnum::text, ',' order by Recnum) from WorkKaohe "
                                         "where DepartID = 1 and HourAmount = 1").split(u','))
                keys << k.toInt();
            return keys;
        }();
        auto list = openList();
        // The hold has to be in place before the query is pressed; the rows then cannot finish
        // arriving until it is released, which leaves time to change the panel in between.
        HeldReading::TableHold hold(*session, QStringLiteral("WorkKaohe"));
        heldQueryOfTheOffice(*list, hold);
        if (QTest::currentTestFailed())
            return;
        QComboBox* depart = panelCombo(*list, "CMBDepartID");
        if (change == "typed") {
            depart->setFocus();
            FormDriver::commitTyped(depart, QStringLiteral("车间"));
        } else if (change == "picked") {
            depart->setCurrentIndex(depart->findText(QStringLiteral("车间")));
        } else {
            // The tick is on by default and limits the list to today. Without it the office filter
            // would also match yesterday's record, giving four rows and 3 + 8 = 11 hours.
            auto* tick = qobject_cast<QCheckBox*>(list->Panel->control(QStringLiteral("CBZhidan")));
            QTest::mouseClick(tick, Qt::LeftButton);
            QVERIFY(!tick->isChecked());
        }
        hold.release();
        // The wait keeps the event loop running, which the reading needs to deliver its rows, and
        // gives up after a minute.
        QTRY_VERIFY_WITH_TIMEOUT(!list->DBGrid1->isReading(), 60000);
        QList<int> listed = keysOf(list->DBGrid1);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, office);
        // Three rows of one hour make 3 for P6. Had the changed panel been used, 车间 would give a
        // row for P7 with 2 hours, and the unticked date a row for P6 with 11.
        QCOMPARE(summaryOf(list->DBGrid2), QStringList{"P6|3|0|3|-|-|0"});
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：3条,1条"));
        QCOMPARE(list->RzStatusPane3->text(), QStringLiteral("小时：3.00"));
        QTemporaryDir dir;
        list->PageControl->setCurrentIndex(1);
        const QStringList sheet = exported(*list, dir.filePath(QStringLiteral("汇总.xlsx")));
        // 张主管 is P6 and 李工 is P7, so the names in the sheet show whose rows were exported.
        QVERIFY2(sheet.join(u'\n').contains(QStringLiteral("张主管")) && !sheet.join(u'\n').contains(QStringLiteral("李工")),
                 qPrintable(sheet.join(u'\n')));
        list->PageControl->setCurrentIndex(0);
        // 修改 of a row, saved: the list read again is the 查询's, its totals kept
        list->setEditor([this](int key, bool) { session->exec("update WorkKaohe set Notes = '改' where Recnum = ?", {key}); });
        // Which of the three records stands in row 0 does not matter: the editor receives its key,
        // and the count below checks that exactly one record was changed.
        list->DBGrid1->setCurrentRow(0);
        QTest::mouseClick(list->BtnModify, Qt::LeftButton);
        QCOMPARE(count("select count(*) from WorkKaohe where Notes = '改'"), 1);
        listed = keysOf(list->DBGrid1);
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, office);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：3条,1条"));
        QCOMPARE(summaryOf(list->DBGrid2), QStringList{"P6|3|0|3|-|-|0"});
    }

    // A 查询 the department box refuses, while the rows come or after they
    // came, leaves no rows, sums or summary of the department before, and
    // nothing a re-read would bring back.
    void refusedQueryEmptiesTheList_data()
    {
        QTest::addColumn<bool>("whileReading");
        QTest::newRow("while the rows come") << true;
        QTest::newRow("after the rows came") << false;
    }
    void refusedQueryEmptiesTheList()
    {
        QFETCH(bool, whileReading);
        seedOfficeAndWorkshop();
        auto list = openList();
        HeldReading::TableHold hold(*session, QStringLiteral("WorkKaohe"));
        heldQueryOfTheOffice(*list, hold);
        if (QTest::currentTestFailed())
            return;
        // In this case the rows are let in first, and the counts of 3 and 1 make sure there is
        // something for the refused query to remove.
        if (!whileReading) {
            hold.release();
            QTRY_VERIFY_WITH_TIMEOUT(!list->DBGrid1->isReading(), 60000);
            QCOMPARE(list->DBGrid1->recordCount(), 3);
            QCOMPARE(list->DBGrid2->recordCount(), 1);
        }
        QComboBox* depart = panelCombo(*list, "CMBDepartID");
        depart->setFocus();
        // No department has this name. The box answers with a message and is emptied, and the
        // query does not go ahead.
        FormDriver::commitTyped(depart, QStringLiteral("无此部门"));
        QTest::mouseClick(list->BtnQuery, Qt::LeftButton);
        QVERIFY2(messages->last().text.contains(QStringLiteral("叫此名字")), qPrintable(messages->last().text));
        QCOMPARE(depart->currentText(), QString());
        // the reading before is given up: nothing is left to come
        QVERIFY(!list->DBGrid1->isReading());
        // In the first case the table was still held up to here, so the reading had been dropped
        // and had not simply come to its end. In the second case this is a second release, which
        // the hold must tolerate.
        hold.release();
        QCOMPARE(list->DBGrid1->recordCount(), 0);
        QCOMPARE(list->DBGrid2->recordCount(), 0);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：0条,0条"));
        QCOMPARE(list->RzStatusPane3->text(), QStringLiteral("小时：0.00"));
        QVERIFY(!list->Toolbar->BtnExport->isEnabled());
        // 新增 reads nothing back: no 查询 stands
        list->setEditor([this](int, bool) { addRecord("P6", 0, "1"); });
        // The added record is an office record of today, which the earlier query would have
        // matched. The grid staying at 0 shows that its statement is not run again.
        QTest::mouseClick(list->BtnAdd, Qt::LeftButton);
        QCOMPARE(list->DBGrid1->recordCount(), 0);
    }

    // 审核 waits for the print; an approval from another connection first
    // leaves this one refused; the approval logs the number.
    void approvalAfterPrint()
    {
        // A leave record, neither printed nor approved, with a fixed number that the log row can
        // be searched for.
        const int key = addRecord("P6", 1, "1", {}, {}, 0, 0, 1, QStringLiteral("JB-CHK"));
        auto list = openList();
        list->QueryClick();
        QCOMPARE(list->DBGrid1->gridModel()->rowColor(0), QColor(Qt::red));
        QVERIFY(list->BtnPrint->isEnabled() && !list->BtnCheck->isEnabled());
        list->BtnPrintClick();
        QCOMPARE(text("select concat_ws('|', DanjuFlag, PrintNum, PrintMan) from WorkKaohe"), QStringLiteral("1|1|ADMIN"));
        QVERIFY(list->BtnCheck->isEnabled() && list->BtnModify->isEnabled());
        // The list is not read again after this, so its approve button is still enabled and the
        // click has to be refused by the state in the database.
        QVERIFY(ApproveAtAnotherWorkstation(*session, OvertimeLeaveTraits(), key, false));
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不需再审核!"));
        // P6 is the approver from the other connection. ADMIN here would mean that the refused
        // click had overwritten the approval.
        QCOMPARE(text("select CheckMan from WorkKaohe"), QStringLiteral("P6"));
        // Exactly one row: the approval that succeeded is logged and the refused one adds nothing.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '审核加班请假单号：JB-CHK'"), 1);
        list->QueryClick();
        // The new query brings in the approved state, which closes approval, change and deletion
        // but still allows another print.
        QVERIFY(!list->BtnCheck->isEnabled() && !list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled());
        QVERIFY(list->BtnPrint->isEnabled());
    }

    // 删除 asks and removes an unapproved record with a log row; one approved
    // at another workstation after the list read it stays.
    void deletion_data()
    {
        QTest::addColumn<bool>("approvedMeanwhile");
        QTest::newRow("unapproved") << false;
        QTest::newRow("approved meanwhile") << true;
    }
    void deletion()
    {
        QFETCH(bool, approvedMeanwhile);
        // Flag 1 makes the record printed but not approved, so printing alone does not prevent
        // deletion.
        const int key = addRecord("P6", 0, "2", {}, {}, 1, 0, 1, QStringLiteral("JB-DEL"));
        auto list = openList();
        list->QueryClick();
        if (approvedMeanwhile)
            QVERIFY(session->exec("update WorkKaohe set DanjuFlag = 3, CheckDate = localtimestamp where Recnum = ?",
                                  {key}));
        list->BtnDeleteClick();
        // The question comes first in both cases. The approval made meanwhile is noticed only
        // after it is answered, so the refusal arrives as the last message.
        QCOMPARE(messages->messages().first().text, QStringLiteral("是否确定删除该单据？"));
        QCOMPARE(count("select count(*) from WorkKaohe"), approvedMeanwhile ? 1 : 0);
        // The log follows the deletion itself: a refused one leaves no row.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '删除加班请假单号：JB-DEL'"),
                 approvedMeanwhile ? 0 : 1);
        if (approvedMeanwhile)
            QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不能删除!"));
    }

    // A new record takes the next code of series 34, or its key when the
    // series yields none; what was typed is stored as typed, the hours too
    // when they differ from the span of the times.
    void newRecordStoresWhatWasTyped_data()
    {
        QTest::addColumn<bool>("series");
        QTest::newRow("series 34") << true;
        QTest::newRow("no code") << false;
    }
    void newRecordStoresWhatWasTyped()
    {
        QFETCH(bool, series);
        // The row of series 34 is parked in a table of its own and removed, so the save finds no
        // series to number from and falls back on the record's key.
        if (!series)
            QVERIFY(session->exec("create table xuhao_kept as select * from SetXuhaoNo where XuNo = 34; "
                                  "delete from SetXuhaoNo where XuNo = 34"));
        auto d = filledDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("加班请假添加"));
        QCOMPARE(d->CmbInoutType->currentText(), QStringLiteral("加班"));
        QVERIFY(d->EdtNumber->isReadOnly());
        d->EdtHourAmount->setText(QStringLiteral("5.25"));  // two hours between the times
        d->EdtBuZhuMoneys->setText(QStringLiteral("80"));
        d->MemoNotes->setPlainText(QStringLiteral("赶工"));
        d->BtnSaveRecord->click();
        // The row is put back straight after the save and ahead of the comparisons below, because
        // a failed comparison returns at once and later tests would then find no series 34.
        if (!series)
            QVERIFY(session->exec("insert into SetXuhaoNo overriding system value select * from xuhao_kept; "
                                  "drop table xuhao_kept"));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const int key = session->value("select Recnum from WorkKaohe").toInt();
        const QString code = text("select Danhao from WorkKaohe");
        if (series)
            QVERIFY2(code.startsWith(QStringLiteral("JB")), qPrintable(code));
        else
            QCOMPARE(code, QString::number(key));
        // concat_ws skips NULL arguments, which would shift the fields after it, so the deduction
        // left empty is spelled out as 'null'. The stored 5.2500 is the typed figure and not the 2
        // hours between the times.
        QCOMPARE(text("select concat_ws('|', InoutType, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                      "to_char(BeginDate, 'YYYY-MM-DD HH24:MI'), to_char(EndDate, 'YYYY-MM-DD HH24:MI'), HourAmount, "
                      "BuZhuMoneys, coalesce(KouMoneys::text, 'null'), Notes, InputMan, DanjuFlag) from WorkKaohe"),
                 QStringLiteral("0|1|2|P6|1|2024-05-01 18:00|2024-05-01 20:00|5.2500|80.0000|null|赶工|ADMIN|0"));

        // shown again as stored; a leave needs neither period nor day type
        auto again = openDialog(key);
        QCOMPARE(again->windowTitle(), QStringLiteral("加班请假修改"));
        QCOMPARE(again->EdtNumber->text(), code);
        // The dialog drops the trailing zeros of the stored 5.2500.
        QCOMPARE(again->EdtHourAmount->text(), QStringLiteral("5.25"));
        QCOMPARE(again->EdtBeginDate->text(), QStringLiteral("2024-05-01 18:00"));
        QCOMPARE(again->CmbWorkDayType->currentText(), QStringLiteral("休息日"));
        // The kind has to become leave before saving, as an overtime record with these two boxes
        // empty would be refused.
        again->CmbInoutType->setCurrentIndex(1);
        again->CmbWorkTimeDuan->setCurrentIndex(-1);
        again->CmbWorkDayType->setCurrentIndex(-1);
        again->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // The empty boxes are stored as NULL, shown here as -1. The number is the same as before,
        // so saving an existing record does not draw a new one.
        QCOMPARE(text("select concat_ws('|', InoutType, coalesce(WorkTimeDuan, -1), coalesce(WorkDayType, -1), Danhao) "
                      "from WorkKaohe"),
                 QStringLiteral("1|-1|-1|") + code);
    }

    // 开始时间 and 结束时间: entered empty they show the empty mask, left
    // so they are cleared, and a double click fills the minute.
    void timeBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("开始时间") << 0;
        QTest::newRow("结束时间") << 1;
    }
    void timeBoxes()
    {
        QFETCH(int, box);
        auto d = openDialog();
        QLineEdit* time = box == 0 ? d->EdtBeginDate : d->EdtEndDate;
        time->clear();
        // The focus events are sent directly to the box, so the result does not depend on whether
        // the test window is the active one.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(time, &in);
        QCOMPARE(time->text(), QStringLiteral("0000-00-00 00:00"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(time, &out);
        QCOMPARE(time->text(), QString());
        // the server's time now: between its clock around the click, the earlier to its minute
        const QString minute = QStringLiteral("yyyy-MM-dd hh:mm");
        // Writing the time out and reading it back cuts it to the minute, as the box does. With
        // the server at 10:15:42 the box gets 10:15, which is earlier than the clock but not than
        // 10:15:00. The upper bound keeps its seconds and also covers a minute that turns during
        // the click.
        const QDateTime before = QDateTime::fromString(GetServerDateTime().toString(minute), minute);
        QTest::mouseDClick(time, Qt::LeftButton);
        const QDateTime after = GetServerDateTime();
        const QDateTime filled = QDateTime::fromString(time->text(), minute);
        QVERIFY2(filled.isValid() && before <= filled && filled <= after, qPrintable(time->text()));
        // a valid time stays as typed
        time->setText(QStringLiteral("2024-05-01 08:30"));
        QApplication::sendEvent(time, &in);
        QTest::mouseDClick(time, Qt::LeftButton);
        QApplication::sendEvent(time, &out);
        QCOMPARE(time->text(), QStringLiteral("2024-05-01 08:30"));
    }

    // The checks in order; a refusal writes nothing and keeps what was typed.
    void checks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each row spoils one field of an otherwise complete dialog, so the message can come only
        // from the check of that field.
        QTest::newRow("no person") << "person" << "" << "请选择加班请假人!";
        QTest::newRow("person not in the list") << "person" << "路人甲" << "此人员不存在!";
        QTest::newRow("no department") << "department" << "" << "请选择部门!";
        QTest::newRow("no start") << "begin" << "" << "请输入开始时间!";
        // Month 13 has the right shape but is no date, and it gets the same message as an empty
        // box.
        QTest::newRow("invalid start") << "begin" << "2024-13-01 08:00" << "请输入开始时间!";
        QTest::newRow("no end") << "end" << "" << "请输入结束时间!";
        QTest::newRow("no hours") << "hours" << "" << "请输入发生小时!";
        QTest::newRow("hours no number") << "hours" << "1.2.3" << "请输入发生小时!";
        QTest::newRow("overtime without period") << "period" << "" << "加班，必须选择工作时段!";
        QTest::newRow("overtime without day type") << "daytype" << "" << "加班，必须选择工作日类型!";
        // An allowance or deduction may be left empty, as the save test does with the deduction;
        // only text that is no number is refused.
        QTest::newRow("allowance no amount") << "allowance" << "1.2.3" << "补助金额输入错误!";
        QTest::newRow("deduction no amount") << "deduction" << "9.9.9" << "扣款金额输入错误!";
    }
    void checks()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto d = filledDialog();
        d->EdtKouMoneys->setText(QStringLiteral("10"));
        if (field == "person")
            d->CmbPerson->setEditText(typed);
        else if (field == "department")
            d->CmbDepart->setCurrentIndex(-1);
        else if (field == "begin")
            d->EdtBeginDate->setText(typed);
        else if (field == "end")
            d->EdtEndDate->setText(typed);
        else if (field == "hours")
            d->EdtHourAmount->setText(typed);
        else if (field == "period")
            d->CmbWorkTimeDuan->setCurrentIndex(-1);
        else if (field == "daytype")
            d->CmbWorkDayType->setCurrentIndex(-1);
        else if (field == "allowance")
            d->EdtBuZhuMoneys->setText(typed);
        else
            d->EdtKouMoneys->setText(typed);
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        // The dialog stays open after a refusal, so the user can correct the field and save again.
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from WorkKaohe"), 0);
        if (field == "hours")
            QCOMPARE(d->EdtHourAmount->text(), typed);
    }

    // A record's print counts that record alone, also where another record's
    // number is its key as text; an unnumbered one is found by its key.
    void printCountsTheKey()
    {
        const int a = addRecord("P6", 0, "1");
        // The second record's number is the first one's key written as text. With a = 41 its
        // Danhao is "41", so a print that looked the record up by number would count the wrong
        // one.
        const int b = addRecord("P6", 0, "1", {}, {}, 0, 0, 1, QString::number(a));
        const int c = addRecord("P7", 0, "1");
        RegisterBook book(session->dm().db(), OvertimeLeaveTraits(), QStringLiteral("ADMIN"));
        QVERIFY(book.print({a, {}}, RegisterBook::Render{}, {}).done());
        // Each record reads key:print count:flag. For keys 41, 42 and 43 the expected text is
        // "41:1:1,42:0:0,43:0:0", the coalesce turning a count that is still NULL into 0.
        QCOMPARE(text("select string_agg(Recnum || ':' || coalesce(PrintNum, 0) || ':' || DanjuFlag, ',' order by Recnum) "
                      "from WorkKaohe"),
                 QStringLiteral("%1:1:1,%2:0:0,%3:0:0").arg(a).arg(b).arg(c));
    }

    // The print shows the names the list shows.
    void printShowsTheNames()
    {
        const int key = addRecord("P6", 1, "1");
        // The row carries nothing but the key, so the print has to read all other values, and the
        // names behind the codes, from the database.
        QSqlRecord row;
        row.append(QSqlField(QStringLiteral("Recnum"), QMetaType(QMetaType::Int)));
        row.setValue(0, key);
        const RenderedReport r = OvertimeLeaveTraits().render(session->dm().db(), row);
        QString all;
        for (const ReportPage& page : r.pages)
            all += page.text();
        // The names follow from addRecord's fixed values: period 1, day type 1, department 1 and
        // ADMIN as the one who entered it, plus kind 1 and person P6 from the call.
        for (const char* shown : {"加班请假", "请假", "白班", "工作日", "办公室", "张主管", "管理员"})
            QVERIFY2(all.contains(QString::fromUtf8(shown)), shown);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp; without
// it the class's meta-object code would not be built in and linking would fail.
VELMORA_TEST_MAIN(TestOvertimeLeave)
#include "tst_overtime_leave.moc"
