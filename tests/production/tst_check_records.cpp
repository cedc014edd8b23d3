/*
 * Drives the check register's list and dialog forms, and the RegisterBook beneath them, against a
 * test database, then compares the stored rows, the recorded messages and the widgets' state. One
 * session, its seeded orders and its check items live for the whole run, while init empties the
 * records, the order dates and the log before each data row, so a test starts from its own
 * inserts. Records arrive in two ways: addInspection writes them straight to the table in a chosen
 * state, and the dialogs save them as a user would. Approval depends on an earlier print, so tests
 * that approve either insert a record already flagged as printed or print it first. A second
 * connection with its own RegisterBook plays the other workstation.
 */
#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"
#include "platform/report/ReportOutput.h"
#include "production/CheckRecords.h"
#include "widgets/CheckResultGrid.h"
#include "production/Registrations.h"
#include "production/CheckRecordForms.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// The register family on its check members (safety inspections and quality
// checks): the list's filters, buttons,
// print and approval; the dialog's checks, results, order link and save.
class TestCheckRecords : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole run: created in initTestCase and released in cleanupTestCase. The
    // helpers below dereference it without a check, so they work only between those two.
    std::unique_ptr<TestSession> session;
    // Replaced for each data row, so last(), first() and texts() speak only of the current row's
    // messages.
    std::unique_ptr<MessageRecorder> messages;
    QTemporaryDir pdfFolder;
    // Keys of two orders that differ, apart from their number, in InOutFlags: 6 for this one, 2
    // for openOrder. The forms accept SC-1 and refuse SC-2, so bit 4 is what counts as approved
    // here.
    int approvedOrder = 0;
    int openOrder = 0;
    // CheckIDs in insertion order. The dialog tests rely on grid row n showing items[n].
    QList<int> items;
    QList<int> qualityItems;  // of node 3 (goods 1 to 4)

    TDM_data& dm() { return session->dm(); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Writes an inspection directly, without the dialog's checks, the numbering or the book, so
    // any state can be set up. In flags, 1 means printed and 2 approved: 3 yields both dates and
    // the printer P6, 0 leaves them null. An empty info is stored as null, and the default order
    // is a typed null, meaning no link. DepartID is left null, which matters to tests that later
    // save the record in the dialog.
    int addInspection(const QString& number, const QString& begin, int flags = 0, const QString& info = {},
                      const QVariant& order = QVariant(QMetaType(QMetaType::Int)), int type = 1)
    {
        // The placeholders are positional, so flags is bound four times: for DanjuFlag itself,
        // then for PrintDate, PrintMan and CheckDate. Adding a column means keeping the value list
        // in the same order.
        return session->value("insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, BeginDate, DanjuFlag, "
                              "PrintDate, PrintMan, CheckDate, InfoCode, ScRecNum, RanyouType, JsMan, InputMan, "
                              "DanLianxiName) values (?, 0, localtimestamp, cast(? as timestamp), ?, "
                              "case when ? & 1 = 1 then localtimestamp end, case when ? & 1 = 1 then 'P6' end, "
                              "case when ? & 2 = 2 then localtimestamp end, ?, ?, ?, 'ADMIN', 'ADMIN', '王工') "
                              "returning FuRecNum",
                              {number, begin, flags, flags, flags, flags, info.isEmpty() ? QVariant() : info, order,
                               type})
            .toInt();
    }
    QStringList numbers(TFrmRegisterList& list)
    {
        // Reads the numbers from the grid's model rather than the database, so the result is what
        // the list shows. Sorting frees the expectations from the list's own row order.
        QStringList out;
        const GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("Danhao"))).toString();
        out.sort();
        return out;
    }
    // The name must be that of a combo box inside the panel; neither the lookup nor the cast is
    // checked.
    static void setCombo(QWidget* panel, const QString& name, int index)
    {
        qobject_cast<QComboBox*>(panel->findChild<QWidget*>(name))->setCurrentIndex(index);
    }
    std::unique_ptr<TFrmMadeSafe> openList()
    {
        auto list = std::make_unique<TFrmMadeSafe>();
        list->show();
        return list;
    }
    std::unique_ptr<TFrmMadeSafeEdit> openDialog(int key = 0, bool view = false)
    {
        // Key 0 opens a new record, any other key the stored one. With view set, the dialog opens
        // read-only.
        auto dialog = std::make_unique<TFrmMadeSafeEdit>();
        dialog->openRecord(key, view);
        dialog->show();
        return dialog;
    }
    // A dialog with every required field filled.
    std::unique_ptr<TFrmMadeSafeEdit> filledDialog()
    {
        // Sets just the type and the inspector. The person and department are required too, as
        // dialogChecks shows by clearing them, but a new dialog has already filled these in, which
        // is why init logs in and sets the department first.
        auto d = openDialog();
        d->CmbRanyouType->setCurrentIndex(0);
        d->EdtDanLianxiName->setText(QStringLiteral("王工"));
        return d;
    }
    // Goes through the button, so a disabled button saves nothing. It takes the base dialog, so it
    // serves inspections and quality checks alike.
    void save(TFrmCheckRecordEdit& d) { d.BtnSaveRecord->click(); }

private slots:
    // Runs once before the first test. Master data and orders inserted here are not reset by init,
    // so a test that changes them has to put them back or tolerate what an earlier data row left.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // The ID is forced to 1 because init and other inserts refer to department 1 by number.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '生产部')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张师傅', 64, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        // The inspection types, stored under ItemID 33. ValueOrder is the number a record keeps in
        // RanyouType, so combo index 1 selects type 2.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                              "(33, 1, '日常巡检', 3), (33, 2, '专项巡检', 3) on conflict do nothing"));
        approvedOrder = session->value("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                                       "InputMan, InOutDate, MadeGoodscode, MadeNumber) values ('SC-1', 0, 6, 1, "
                                       "'P6', 'ADMIN', localtimestamp, 1, 3) returning ScRecNum").toInt();
        openOrder = session->value("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                                   "InputMan, InOutDate, MadeGoodscode, MadeNumber) values ('SC-2', 0, 2, 1, "
                                   "'P6', 'ADMIN', localtimestamp, 1, 3) returning ScRecNum").toInt();
        // Three items for the inspection grid, which is why a new inspection dialog shows three
        // rows.
        for (const char* minor : {"电气", "机械", "消防"})
            items << session->value("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, ErrorName) "
                                    "values ('防护', ?, '通过', '未通过') returning CheckID",
                                    {QString::fromUtf8(minor)})
                         .toInt();
        // Two items under node 3 with limits 119.5 to 120.5. The quality test enters 12.3456, far
        // outside them, to show that the limits do not block a pass.
        for (const char* minor : {"高度", "宽度"})
            qualityItems << session->value("insert into MadeMassClass (MuluID, TypeName, MinTypeName, SuccessName, "
                                           "ErrorName, BeginValue, EndValue) values (3, '尺寸', ?, '合格', '不合格', "
                                           "119.5, 120.5) returning CheckID",
                                           {QString::fromUtf8(minor)})
                                .toInt();
        // Prints go to the temporary folder, and the printer check answers false, so the tests
        // need no printer. One test swaps this provider for a while and must restore it.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        RegisterProductionTargets();
    }
    // Qt Test calls this before each data row, not just before each test function. Logging in
    // again also undoes tests that switch the user to P6 or CLERK.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        dm().LoginDepartID = 1;
        // Some tests count or aggregate the detail tables as a whole, for example expecting
        // exactly one row in MadeSafe_Detail. They depend on the detail rows going together with
        // the records deleted here.
        QVERIFY(session->exec("delete from Made_FuzhuInfo"));
        // Approval writes these dates into the linked order, and the orders survive between tests,
        // so a leftover date would falsify the next comparison.
        QVERIFY(session->exec("update MadeInfoMaster set NexCkeckDate = null, SafeCkeckDate = null, MassCheckDate = null"));
        // Tests expect exactly one log row for an approval, which holds only if the log starts
        // empty.
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    // Drops the recorder before the next init. Without this, the assignment there would build the
    // new recorder while the old one still existed.
    void cleanup() { messages.reset(); }
    // Clears the printer check, which is set through a static call and so is not tied to this
    // object, and then ends the session.
    void cleanupTestCase()
    {
        ReportOutput::setPrinterCheck(nullptr);
        session.reset();
    }

    // Nothing until 查询; the panel's defaults list today's inspections by
    // 巡检日期, and each filter narrows as its fragment says.
    void listFilters_data()
    {
        // A short code that listFilters turns into widget settings. An empty code leaves the
        // panel's defaults, and "state=N" gives the index for the state combo.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("defaults: today by inspection date") << "" << QStringList{"T1", "T2", "T3"};
        // M1 lies at 23:59 on 31 March and M2 at 00:00 on 1 April. A to-date of 31 March must take
        // the first and leave the second.
        QTest::newRow("to-date takes its whole day") << "march" << QStringList{"M1"};
        QTest::newRow("printed, not approved") << "state=4" << QStringList{"T2"};
        QTest::newRow("approved") << "state=5" << QStringList{"T3"};
        QTest::newRow("type") << "type" << QStringList{"T3"};
        // The text typed is "sc-1", while T1 stores "SC-1" with order 0 and T2 stores "sc-1" with
        // a real link. Both are expected, so the match ignores case and uses the number text, not
        // the link.
        QTest::newRow("order number, also without a link") << "info" << QStringList{"T1", "T2"};
        QTest::newRow("printing operator") << "printer" << QStringList{"T2", "T3"};
    }
    void listFilters()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, expected);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Five records from which each filter picks a known subset: T1 is unprinted, T2 printed,
        // T3 printed and approved with type 2 and no order number. M1 and M2 lie in 2024, outside
        // the default range of today.
        addInspection("T1", today + " 08:00", 0, "SC-1", 0);
        addInspection("T2", today + " 09:00", 1, "sc-1", approvedOrder);
        addInspection("T3", today + " 10:00", 3, {}, QVariant(QMetaType(QMetaType::Int)), 2);
        addInspection("M1", "2024-03-31 23:59");
        addInspection("M2", "2024-04-01 00:00");
        auto list = openList();
        // Opening the list must not query by itself; rows appear only after QueryClick.
        QCOMPARE(list->DBGrid1->recordCount(), 0);
        QWidget* panel = list->Panel;
        if (setting == "march") {
            qobject_cast<QDateTimeEdit*>(panel->findChild<QWidget*>("InOutDate1"))->setDate(QDate(2024, 3, 1));
            qobject_cast<QDateTimeEdit*>(panel->findChild<QWidget*>("InOutDate2"))->setDate(QDate(2024, 3, 31));
        } else if (setting.startsWith("state=")) {
            // Six characters, "state=", are cut off, so "state=4" selects index 4.
            setCombo(panel, "CMBState", setting.mid(6).toInt());
        } else if (setting == "type") {
            setCombo(panel, "CmbRanyouType", 1);
        } else if (setting == "info") {
            qobject_cast<QLineEdit*>(panel->findChild<QWidget*>("EdtInfoCode"))->setText("sc-1");
        } else if (setting == "printer") {
            auto* person = qobject_cast<QComboBox*>(panel->findChild<QWidget*>("CMBPerson"));
            // Index 2 makes the person filter look at the printer. All five records have ADMIN as
            // JsMan and InputMan, and P6 occurs only as PrintMan of T2 and T3, so a filter on
            // another role would find nothing.
            setCombo(panel, "CBPerson", 2);
            ComboSelectCode(person, "P6");
        }
        list->QueryClick();
        QCOMPARE(numbers(*list), expected);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：%1条").arg(expected.size()));
    }

    // 审核 waits for a print; the first print marks and names the printer,
    // a later one only counts; approving twice is refused.
    void printThenApprove()
    {
        // Dated now because the list's default filter shows today's inspections only; with a fixed
        // date the query would come back empty.
        const int key = addInspection("P1", QDateTime::currentDateTime().toString(Qt::ISODate), 0, "SC-1",
                                      approvedOrder);
        auto list = openList();
        list->QueryClick();
        QVERIFY(list->BtnPrint->isEnabled() && list->BtnModify->isEnabled() && list->BtnDelete->isEnabled());
        QVERIFY(!list->BtnCheck->isEnabled());
        QCOMPARE(list->DBGrid1->gridModel()->value(0, list->DBGrid1->gridModel()->fieldIndex("InoutName")).toString(),
                 QStringLiteral("未打印未审核"));
        list->BtnPrintClick();
        // The three columns are joined into one text: flag 1, print count 1, printer ADMIN.
        QCOMPARE(text("select DanjuFlag::text || PrintNum::text || PrintMan from Made_FuzhuInfo where FuRecNum = ?", {key}),
                 QStringLiteral("11ADMIN"));
        QCOMPARE(list->DBGrid1->gridModel()->value(0, list->DBGrid1->gridModel()->fieldIndex("InoutName")).toString(),
                 QStringLiteral("已打印未审核"));
        QVERIFY(list->BtnCheck->isEnabled());
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QVERIFY(!list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled() && !list->BtnCheck->isEnabled());
        // Kept before the second print, so the comparison below can prove that the first print's
        // date is not overwritten.
        const QString printed = text("select PrintDate::text from Made_FuzhuInfo where FuRecNum = ?", {key});
        // The second print comes from a different user. If it renamed the printer, the text below
        // would end in P6 rather than ADMIN.
        dm().LoginUserID = QStringLiteral("P6");
        list->BtnPrintClick();
        // The flag is 3, printed 1 plus approved 2, and the count has risen to 2, while printer
        // and date remain those of the first print.
        QCOMPARE(text("select DanjuFlag::text || PrintNum::text || PrintMan || PrintDate::text from Made_FuzhuInfo "
                      "where FuRecNum = ?", {key}),
                 QStringLiteral("32ADMIN") + printed);
        // The list's approve button is disabled by now, so the refusal is tested on the book
        // itself.
        const StepOutcome again = RegisterBook(session->dm().db(), SafetyInspectionTraits(), "ADMIN").approve(key);
        QCOMPARE(again.message, QStringLiteral("该单已审核，不需再审核!"));
        // One row for two attempts: the refused approval must not be logged.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '审核安全巡检单号：P1'"), 1);
    }

    // A print whose PDF file cannot be written counts nothing: the record
    // stays unprinted (no flag, count, printer or date), no file stays and
    // 审核 still waits; the message says why.
    void printToUnwritableFolderCountsNothing()
    {
        const int key = addInspection("P1", QDateTime::currentDateTime().toString(Qt::ISODate), 0, "SC-1",
                                      approvedOrder);
        // concat_ws skips nulls, so a printer or date written by mistake would add a part to the
        // text and break the comparison with the earlier value.
        const QString marks = QStringLiteral("select concat_ws('|', DanjuFlag, PrintNum, PrintMan, PrintDate) "
                                             "from Made_FuzhuInfo where FuRecNum = ?");
        const QString before = text(marks, {key});
        auto list = openList();
        list->QueryClick();
        UnwritableFolder readOnly;
        // The lambda refers to the local folder object, so the usual provider is put back right
        // after the click, before any check can leave the function early.
        SetPrintPdfFolderProvider([&](const QString&) { return readOnly.path(); });
        list->BtnPrintClick();
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        QCOMPARE(text(marks, {key}), before);
        QCOMPARE(readOnly.files(), QStringList());
        // Just the beginning is compared; the whole text is shown if the check fails.
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("打印出错！\n无法写入文件")),
                 qPrintable(messages->last().text));
        QCOMPARE(list->DBGrid1->gridModel()->value(0, list->DBGrid1->gridModel()->fieldIndex("InoutName")).toString(),
                 QStringLiteral("未打印未审核"));
        QVERIFY(!list->BtnCheck->isEnabled());
        // The button's state could merely be stale, so the book is asked too: for it, the record
        // must still count as unprinted.
        QCOMPARE(RegisterBook(session->dm().db(), SafetyInspectionTraits(), "ADMIN").approve(key).message,
                 QStringLiteral("请先打印后审核!"));
    }

    // Another workstation approved the record after the list read it.
    void approvedMeanwhileIsRefused()
    {
        // Inserted as printed, so that approval is possible both for the list and for the other
        // connection.
        const int key = addInspection("C1", QDateTime::currentDateTime().toString(Qt::ISODate), 1);
        auto list = openList();
        list->QueryClick();
        {
            // The inner scope makes the QSqlDatabase handle disappear before removeDatabase; Qt
            // warns that the connection is still in use if a copy is alive at that point.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("second"));
            QVERIFY(RegisterBook(other, SafetyInspectionTraits(), "P6").approve(key).done());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        list->BtnCheckClick();
        // The list still holds the record as unapproved, so its button works and the refusal comes
        // from the stored state. The answer is the text for an approved record, not the general
        // one for a changed record, so that check takes precedence.
        QCOMPARE(messages->last().text, QStringLiteral("该单已审核，不需再审核!"));
        QCOMPARE(text("select CheckMan from Made_FuzhuInfo where FuRecNum = ?", {key}), QStringLiteral("P6"));
    }

    // Two workstations on one record: the other one saves its remark.  The
    // dialog's save, and the list's print, approval and delete, of the
    // record as read are refused with the program's text, writing nothing;
    // the dialog keeps what was typed, the list reads the record again, and
    // from there the step goes through.
    void otherWorkstationsSaveStays_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("print") << "print";
        QTest::newRow("approval") << "approve";
        QTest::newRow("delete") << "delete";
    }
    void otherWorkstationsSaveStays()
    {
        QFETCH(QString, step);
        // Approval requires a printed record, so that row starts with flag 1. The others start at
        // 0, which lets the print step show its own change from 0 to 1.
        const int key = addInspection("V1", QDateTime::currentDateTime().toString(Qt::ISODate),
                                      step == QLatin1String("approve") ? 1 : 0);
        // The helper leaves the department empty, and the dialog would refuse to save for that
        // reason before it ever came to the conflict.
        QVERIFY(session->exec("update Made_FuzhuInfo set DepartID = 1 where FuRecNum = ?", {key}));
        // The list and the dialog both read the record before the other workstation writes. That
        // order creates the conflict; opened later, they would already hold the new version.
        auto list = openList();
        list->QueryClick();
        auto dialog = openDialog(key);
        {
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            // Only the remark is handed over, and the book stores just that: the flag stays as it
            // was, which the expected text below includes.
            RegisterSave theirs;
            theirs.key = key;
            theirs.fields.insert(QStringLiteral("Notes"), QStringLiteral("他人备注"));
            QVERIFY(RegisterBook(other, SafetyInspectionTraits(), "P6").save(theirs).done());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        const QString stored = QStringLiteral("select concat_ws('|', DanjuFlag, Notes) from Made_FuzhuInfo "
                                              "where FuRecNum = ?");
        const QString theirs = step == QLatin1String("approve") ? QStringLiteral("1|他人备注") : QStringLiteral("0|他人备注");
        QCOMPARE(text(stored, {key}), theirs);

        if (step == QLatin1String("save")) {
            dialog->MemoNotes->setPlainText(QStringLiteral("我的备注"));
            save(*dialog);
            QCOMPARE(messages->last().text, RecordChangedText);
            // The refused save must leave the other user's remark in the table while the typed one
            // remains in the dialog, so neither text is lost.
            QCOMPARE(text(stored, {key}), theirs);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->MemoNotes->toPlainText(), QStringLiteral("我的备注"));
            // Opening the record again replaces the typed text with the stored one and takes up
            // its current version. After that the same edit saves.
            dialog->openRecord(key, false);
            QCOMPARE(dialog->MemoNotes->toPlainText(), QStringLiteral("他人备注"));
            dialog->MemoNotes->setPlainText(QStringLiteral("我的备注"));
            save(*dialog);
            QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
            QCOMPARE(text(stored, {key}), QStringLiteral("0|我的备注"));
        } else if (step == QLatin1String("print")) {
            list->BtnPrintClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(text(stored, {key}), theirs);
            // The refusal made the list read the record again, so the very same click now succeeds
            // without a new query.
            list->BtnPrintClick();
            QCOMPARE(text(stored, {key}), QStringLiteral("1|他人备注"));
        } else if (step == QLatin1String("approve")) {
            list->BtnCheckClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(text(stored, {key}), theirs);
            list->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
            QCOMPARE(text(stored, {key}), QStringLiteral("3|他人备注"));
        } else {
            // One prepared answer serves one question. The delete asks again on the second
            // attempt, so the answer is queued twice.
            messages->answerNext(IDYES);
            list->BtnDeleteClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(count("select count(*) from Made_FuzhuInfo where FuRecNum = ?", {key}), 1);
            messages->answerNext(IDYES);
            list->BtnDeleteClick();
            QCOMPARE(count("select count(*) from Made_FuzhuInfo where FuRecNum = ?", {key}), 0);
        }
    }

    // The register's dialog stays on its record: its own save and print
    // never count as another workstation's.
    void ownStepsGoOn()
    {
        auto d = filledDialog();
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const int key = d->key();
        // Reopens the record just added, so the following saves are modifications of a stored
        // record.
        d->openRecord(key, false);
        d->MemoNotes->setPlainText(QStringLiteral("一"));
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        d->MemoNotes->setPlainText(QStringLiteral("二"));
        // Saves and prints in one click, and both steps change the record. The dialog is not
        // reopened afterwards, so the next save succeeds only if it has taken over the version its
        // own print left behind.
        d->BtnSavePrint->click();
        QCOMPARE(text("select concat_ws('|', DanjuFlag, Notes) from Made_FuzhuInfo where FuRecNum = ?", {key}),
                 QStringLiteral("1|二"));
        d->MemoNotes->setPlainText(QStringLiteral("三"));
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text("select Notes from Made_FuzhuInfo where FuRecNum = ?", {key}), QStringLiteral("三"));
    }

    // Approval writes the linked order's dates from the record as stored.
    void approvalWritesTheOrder_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("expected");  // SafeCkeckDate|NexCkeckDate
        // The date is entered as 1 May, 15:30, and the order receives it with the time cut to
        // 00:00:00.
        QTest::newRow("with next date") << true << "2024-05-10" << "2024-05-01 00:00:00|2024-05-10 00:00:00";
        QTest::newRow("without next date") << true << "" << "2024-05-01 00:00:00|";
        QTest::newRow("no order number") << false << "2024-05-10" << "|";
    }
    void approvalWritesTheOrder()
    {
        QFETCH(bool, linked);
        QFETCH(QString, next);
        QFETCH(QString, expected);
        // Gives the order an older next date, which init had cleared. It shows whether an approval
        // without a next date leaves the old value or wipes it.
        QVERIFY(session->exec("update MadeInfoMaster set NexCkeckDate = '2024-01-01' where ScRecNum = ?",
                              {approvedOrder}));
        auto d = filledDialog();
        if (linked) {
            // The picker function stands in for the selection window and returns the number that a
            // user would have chosen.
            d->setOrderPicker([] { return QStringLiteral("SC-1"); });
            d->PickOrderClick();
        }
        d->EdtBeginDate->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(15, 30)));
        d->EdtNextDate->setText(next);
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        RegisterBook book(session->dm().db(), SafetyInspectionTraits(), "ADMIN");
        // A newly saved record is unprinted, so the approval is refused first and goes through
        // after the print.
        QCOMPARE(book.approve(d->key()).message, QStringLiteral("请先打印后审核!"));
        const StepOutcome printed = book.print(d->key(), PrintOutput{pdfFolder.path()});
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QVERIFY(book.approve(d->key()).done());
        // For "without next date" the old value must survive, giving "2024-05-01
        // 00:00:00|2024-01-01 00:00:00". Without a link the order is not touched at all, so the
        // comparison below uses a fixed text instead of the column.
        const QString expectedOrder = next.isEmpty() && linked ? expected + "2024-01-01 00:00:00" : expected;
        QCOMPARE(text("select coalesce(SafeCkeckDate::text, '') || '|' || coalesce(NexCkeckDate::text, '') "
                      "from MadeInfoMaster where ScRecNum = ?", {approvedOrder}),
                 linked ? expectedOrder : QStringLiteral("|2024-01-01 00:00:00"));
    }

    // A clerk of department 1 is offered no order of department 2: its typed
    // number is unknown and clears the box, and a record naming it (written
    // before) is refused at approval with the order left as it was.
    void orderOfAnotherStore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("安全巡检") << int(qcSafetyInspection);
        QTest::newRow("质量检验") << int(qcQualityCheck);
    }
    void orderOfAnotherStore()
    {
        QFETCH(int, kind);
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (2, 'D2', '二店') on conflict do nothing"));
        // Flag 6 makes this order as approved as SC-1, so only its department can be the reason
        // for a refusal. The kind becomes part of the number, for example SC-91 for kind 1,
        // because orders stay in the table from one data row to the next.
        const int other = session->value("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, DepartID, "
                                         "InputMan, InOutDate, MadeGoodscode, MadeNumber) values ('SC-9' || ?, 0, 6, 1, "
                                         "2, 'ADMIN', localtimestamp, 1, 3) returning ScRecNum",
                                         {kind})
                              .toInt();
        QVERIFY(other > 0);
        const QString number = text("select InOutNo from MadeInfoMaster where ScRecNum = ?", {other});
        // The operator outlives the first data row, so it is created once. The DataGuanxia row
        // ties it to department 1.
        if (count("select count(*) from z_sys_user where C_userid = 'CLERK'") == 0) {
            QVERIFY(session->addOperator(QStringLiteral("CLERK"), QStringLiteral("店员"), QStringLiteral("x"), 1));
            QVERIFY(session->exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('CLERK', 1, 0)"));
        }
        // A hash over the whole row as text reveals a change in any column, not just in the dates
        // an approval normally writes.
        const QString orderRow = QStringLiteral("select md5(m::text) from MadeInfoMaster m where ScRecNum = ?");
        const QString stored = text(orderRow, {other});
        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        // The result 0 means not found. SC-1, which has no department, is still found for the
        // clerk.
        QCOMPARE(ApprovedOrderOfNumber(dm().db(), number), 0);
        QCOMPARE(ApprovedOrderOfNumber(dm().db(), QStringLiteral("SC-1")), approvedOrder);

        auto d = filledDialog();
        d->EdtInfoCode->setText(number);
        // setText does not emit textEdited, so the signal is sent by hand to make the dialog treat
        // the number as typed.
        emit d->EdtInfoCode->textEdited(number);
        save(*d);
        QCOMPARE(messages->texts().last(), UnknownOrderText);
        QVERIFY(d->EdtInfoCode->text().isEmpty());
        QCOMPARE(count("select count(*) from Made_FuzhuInfo"), 0);

        // Written past the dialog, which would not accept this order, and already printed, so the
        // approval gets as far as the order's department.
        const int key = addInspection(QStringLiteral("XJ-9"), QStringLiteral("2024-05-01"), 1, number, other);
        // The helper always writes type 0; the type must match the traits the book is opened with.
        QVERIFY(session->exec("update Made_FuzhuInfo set DanjuType = ? where FuRecNum = ?", {kind, key}));
        RegisterBook book(dm().db(), CheckRecordTraits(TProductionCheckType(kind)), "CLERK");
        QCOMPARE(book.approve(key).message, OrderOutOfScopeText);
        QCOMPARE(text(orderRow, {other}), stored);
        QCOMPARE(count("select count(*) from Made_FuzhuInfo where FuRecNum = ? and DanjuFlag & 2 = 2", {key}), 0);
    }

    // The dialog's checks in order: nothing is saved and the dialog stays.
    void dialogChecks_data()
    {
        // Names the single field spoiled in an otherwise complete dialog, so the message can only
        // come from that field's check.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("type") << "type" << "巡检类型不能为空!";
        QTest::newRow("inspector") << "inspector" << "巡检人员不能为空!";
        QTest::newRow("typed unknown order") << "order" << "该单号不存在或未审核！";
        // SC-2 exists but lacks the approval flag, and is answered with the same text as a number
        // that does not exist.
        QTest::newRow("unapproved order") << "open order" << "该单号不存在或未审核！";
        QTest::newRow("person") << "person" << "请选择经办人!";
        QTest::newRow("department") << "department" << "请选择部门!";
    }
    void dialogChecks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto d = filledDialog();
        if (blank == "type")
            d->CmbRanyouType->setCurrentIndex(-1);
        else if (blank == "inspector")
            d->EdtDanLianxiName->setText("  ");
        else if (blank == "order" || blank == "open order") {
            d->EdtInfoCode->setText(blank == "order" ? "SC-404" : "SC-2");
            emit d->EdtInfoCode->textEdited(d->EdtInfoCode->text());
        } else if (blank == "person")
            d->CmbPerson->setCurrentIndex(-1);
        else
            d->CmbDepart->setCurrentIndex(-1);
        save(*d);
        QCOMPARE(messages->texts().last(), message);
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from Made_FuzhuInfo"), 0);
    }

    // A type removed from the dictionary after the inspection was written
    // (or a number the list never had) still shows, and the inspection saves
    // unchanged with it.
    void storedTypeSavesUnchanged_data()
    {
        // The type number put into the record, whether the dictionary entry is then marked as
        // removed, and the text the combo should show.
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("type in use") << 3 << false << "临时巡检";
        QTest::newRow("type removed from the list") << 3 << true << "临时巡检（已删除）";
        QTest::newRow("number the list never had") << 9 << false << "9（已删除）";
    }
    void storedTypeSavesUnchanged()
    {
        QFETCH(int, stored);
        QFETCH(bool, removed);
        QFETCH(QString, shown);
        // A failed comparison ends the function before the clean-up at its end, so a leftover
        // entry is removed here first; the dictionary is not reset by init.
        QVERIFY(session->exec("delete from SBItemValue where ItemID = 33 and ValueOrder = 3"));
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) "
                              "values (33, 3, '临时巡检', 3)"));
        auto d = filledDialog();
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const int key = d->key();
        // Written straight into the table because the dialog offers no way to choose a number such
        // as 9.
        QVERIFY(session->exec("update Made_FuzhuInfo set RanyouType = ? where FuRecNum = ?", {stored, key}));
        // Removal keeps the row and sets bit 256, turning the flags from 3 into 259. The name is
        // therefore still known and is shown with the suffix, while for 9 only the number can be
        // shown.
        if (removed)
            QVERIFY(session->exec("update SBItemValue set ValueFlags = ValueFlags | 256 "
                                  "where ItemID = 33 and ValueOrder = 3"));
        // Forgets the first save's message, so the comparison below proves that the second save
        // produced its success text and nothing else, no warning either.
        messages->clear();
        auto m = openDialog(key);
        QCOMPARE(m->CmbRanyouType->currentText(), shown);
        save(*m);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(count("select RanyouType from Made_FuzhuInfo where FuRecNum = ?", {key}), stored);
        QVERIFY(session->exec("delete from SBItemValue where ItemID = 33 and ValueOrder = 3"));
    }

    // Results: a second click on the same choice clears it; only judged
    // items are written; modifying replaces them and keeps the number.
    void resultsAndNumber()
    {
        // count() merely returns an integer, so it also reads the counter. The counter is not
        // reset between tests, so the expectations are relative to this value.
        const int before = count("select CurrNo from SetXuhaoNo where XuNo = 47");
        auto d = filledDialog();
        QCOMPARE(d->Grid->rowCount(), 3);
        d->Grid->toggle(0, 1);
        d->Grid->toggle(0, 1);
        // A remark alone is no judgement: row 0 has been cleared again, so it must be missing from
        // the stored details.
        d->Grid->item(0, d->Grid->remarkColumn())->setText("无人判定");
        d->Grid->toggle(1, 1);
        // Choosing the other result replaces the first one, so row 1 ends as 2.
        d->Grid->toggle(1, 2);
        d->Grid->toggle(2, 1);
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        const int key = d->key();
        const QString number = text("select Danhao from Made_FuzhuInfo where FuRecNum = ?", {key});
        // The counter holds the next free number, so the one just given is CurrNo - 1, padded to
        // eight digits after the prefix. With CurrNo at 5 before the save, the record gets
        // 00000005 and the counter moves to 6.
        QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 47"));
        QCOMPARE(count("select CurrNo from SetXuhaoNo where XuNo = 47"), before + 1);
        QCOMPARE(text("select string_agg(CheckID::text || ':' || ResultFlag::text, ',' order by CheckID) from MadeSafe_Detail "
                      "where FuRecNum = ?", {key}),
                 QStringLiteral("%1:2,%2:1").arg(items[1]).arg(items[2]));

        auto m = openDialog(key);
        QCOMPARE(m->windowTitle(), QStringLiteral("安全巡检记录修改"));
        QCOMPARE(m->Grid->flagOf(1), 2);
        // Row 2 was stored as 1, so this click clears it, and row 0 gets 2. The saved set must
        // become rows 0 and 1, both 2, with the old row 2 gone.
        m->Grid->toggle(2, 1);
        m->Grid->toggle(0, 2);
        save(*m);
        QCOMPARE(text("select string_agg(CheckID::text || ':' || ResultFlag::text, ',' order by CheckID) from MadeSafe_Detail "
                      "where FuRecNum = ?", {key}),
                 QStringLiteral("%1:2,%2:2").arg(items[0]).arg(items[1]));
        QCOMPARE(text("select Danhao from Made_FuzhuInfo where FuRecNum = ?", {key}), number);
        // Saving a modification must not draw a new number, so the counter is where the first save
        // left it.
        QCOMPARE(count("select CurrNo from SetXuhaoNo where XuNo = 47"), before + 1);
    }

    // A result row the database refuses rolls the whole save back; the
    // dialog stays open with what was typed, and a later save succeeds.
    void failedSaveKeepsTheDialog()
    {
        // The trigger refuses only a detail row whose remark is "boom". The record itself inserts
        // normally, so the failure comes in the middle of the save.
        QVERIFY(session->exec("create or replace function refuse_note() returns trigger language plpgsql as "
                              "$$ begin if new.ResultNote = 'boom' then raise exception 'refused'; end if; "
                              "return new; end $$"));
        QVERIFY(session->exec("create trigger refuse_note before insert on MadeSafe_Detail for each row "
                              "execute function refuse_note()"));
        auto d = filledDialog();
        d->EdtChuliResult->setText("合格");
        d->Grid->toggle(0, 1);
        d->Grid->item(0, d->Grid->remarkColumn())->setText("boom");
        d->BtnSavePrint->click();
        QCOMPARE(messages->texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        // The number box stays empty, since no record came into being that could carry a number.
        QCOMPARE(d->EdtNumber->text(), QString());
        QCOMPARE(d->EdtChuliResult->text(), QStringLiteral("合格"));
        QCOMPARE(d->Grid->flagOf(0), 1);
        QCOMPARE(count("select count(*) from Made_FuzhuInfo"), 0);
        // Dropped before the retry, also so that later tests insert detail rows without it.
        QVERIFY(session->exec("drop trigger refuse_note on MadeSafe_Detail"));
        d->Grid->item(0, d->Grid->remarkColumn())->setText("ok");
        save(*d);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QCOMPARE(count("select count(*) from MadeSafe_Detail"), 1);
    }

    // 删除 asks first and takes the results with the record; a record
    // approved meanwhile stays.
    void deleteTakesTheResults()
    {
        const int key = addInspection("D1", QDateTime::currentDateTime().toString(Qt::ISODate));
        QVERIFY(session->exec("insert into MadeSafe_Detail (FuRecNum, CheckID, ResultFlag) values (?, ?, 1)",
                              {key, items[0]}));
        // Already printed, so it can be approved further down; it also gives the list a second row
        // that the delete must not touch.
        const int approved = addInspection("D2", QDateTime::currentDateTime().toString(Qt::ISODate), 1);
        auto list = openList();
        list->QueryClick();
        const GridModel* m = list->DBGrid1->gridModel();
        // The two rows may come in either order, so the row of D1 is looked up rather than
        // assumed.
        list->DBGrid1->setCurrentRow(m->value(0, m->fieldIndex("Danhao")).toString() == "D1" ? 0 : 1);
        messages->answerNext(IDYES);
        list->BtnDeleteClick();
        QCOMPARE(messages->messages().first().text, QStringLiteral("是否确定删除该单据？"));
        QCOMPARE(count("select count(*) from Made_FuzhuInfo where FuRecNum = ?", {key}), 0);
        QCOMPARE(count("select count(*) from MadeSafe_Detail"), 0);
        // Approved through the book, then removal is tried there as well, which tests the rule
        // itself instead of the list's disabled button.
        QVERIFY(RegisterBook(session->dm().db(), SafetyInspectionTraits(), "ADMIN").approve(approved).done());
        QCOMPARE(RegisterBook(session->dm().db(), SafetyInspectionTraits(), "ADMIN").remove(approved).message,
                 QStringLiteral("该单已审核，不能删除!"));
    }

    // A quality check takes the order's product and the items of its node;
    // only judged rows are written, with the measured value exact.
    void qualityCheck_data()
    {
        QTest::addColumn<QString>("order");     // picked
        QTest::addColumn<QString>("goods");     // typed afterwards
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");    // CheckID:flag:value of the rows
        // A quality check needs an order, unlike an inspection, which can be saved without one.
        QTest::newRow("no order number") << "" << "" << 0 << "生产单号不能为空!" << "";
        // told at the pick, which clears the box
        QTest::newRow("unapproved order") << "SC-2" << "" << 0 << "生产单号不能为空!" << "";
        // The letter A stands for the CheckID of the first quality item, which is not known until
        // the run and is put in before the comparison.
        QTest::newRow("order's product and items") << "SC-1" << "" << 2 << "保存成功!" << "A:1:12.3456";
        // Typing S5 after the pick replaces the order's product, and the grid becomes empty. The
        // check may still be saved, without detail rows.
        QTest::newRow("product without items") << "SC-1" << "S5" << 0 << "保存成功!" << "";
    }
    void qualityCheck()
    {
        QFETCH(QString, order);
        QFETCH(QString, goods);
        // This local value hides the member list of the same name; here it is the expected number
        // of grid rows.
        QFETCH(int, items);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        auto d = std::make_unique<TFrmMadeMassEdit>();
        d->openRecord(0, false);
        d->show();
        QCOMPARE(d->windowTitle(), QStringLiteral("质量检查记录添加"));
        // A new quality check has no rows yet: the items depend on the product, which comes with
        // the order or is typed.
        QCOMPARE(d->Grid->rowCount(), 0);
        d->EdtDanLianxiName->setText(QStringLiteral("李工"));
        d->EdtCheckNumber->setText("10");
        if (!order.isEmpty()) {
            d->setOrderPicker([order] { return order; });
            d->PickOrderClick();
        }
        if (!goods.isEmpty()) {
            d->EdtGoodsCode->setText(goods);
            d->GoodsCodeExit();
        }
        QCOMPARE(d->Grid->rowCount(), items);
        if (items > 0) {
            QCOMPARE(d->EdtGoodsCode->text(), QStringLiteral("S1"));
            // outside the limits and still passed; a value on an unjudged row stays unwritten
            d->Grid->item(0, 4)->setText("12.3456");
            // Only row 0 is judged, so it is the only one expected in the table. Column 4 takes
            // the measured value.
            d->Grid->toggle(0, 1);
            d->Grid->item(1, 4)->setText("7");
        }
        save(*d);
        QCOMPARE(messages->texts().last(), message);
        if (message != QStringLiteral("保存成功!")) {
            QCOMPARE(count("select count(*) from Made_FuzhuInfo"), 0);
            return;
        }
        QCOMPARE(text("select coalesce(string_agg(CheckID::text || ':' || ResultFlag::text || ':' || "
                      "coalesce(CheckValue::text, ''), ',' order by CheckID), '') from MadeMass_Detail"),
                 QString(stored).replace("A", QString::number(qualityItems[0])).replace("12.3456", "12.3456"));
        // The stored type 1 marks a quality check. The quantity 10 comes back with four decimals,
        // the second quantity was not filled in and stays null, and the link still points to SC-1,
        // even after another product was typed.
        QCOMPARE(text("select DanjuType::text || '|' || CheckNumber::text || '|' || coalesce(HegeNumber::text, 'null') "
                      "|| '|' || ScRecNum::text from Made_FuzhuInfo"),
                 QStringLiteral("1|10.0000|null|%1").arg(approvedOrder));
        // modifying keeps the link; approval writes the order's check date
        auto m = std::make_unique<TFrmMadeMassEdit>();
        m->openRecord(d->key(), false);
        QCOMPARE(m->Grid->rowCount(), items);
        save(*m);
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        RegisterBook book(session->dm().db(), QualityCheckTraits(), "ADMIN");
        // The print is needed only to allow the approval that follows.
        QVERIFY(book.print(d->key(), RegisterBook::Render{}, {}).done());
        QVERIFY(book.approve(d->key()).done());
        // Cast to a date because only the day is of interest; it is the day of the approval run,
        // not a date typed in the dialog.
        QCOMPARE(text("select MassCheckDate::date::text from MadeInfoMaster where ScRecNum = ?", {approvedOrder}),
                 QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '审核质量检验单号：%'"), 1);
        // the quality list shows checks only
        addInspection("T9", QDateTime::currentDateTime().toString(Qt::ISODate));
        TFrmMadeMass list;
        list.show();
        list.QueryClick();
        // An inspection of today was added just before. The list must leave it out and show the
        // one record of type 1.
        QCOMPARE(numbers(list), QStringList{text("select Danhao from Made_FuzhuInfo where DanjuType = 1")});
    }

    // A double click shows the record read-only; the menu item and the
    // routine are registered.
    void viewAndRegistration()
    {
        const int key = addInspection("V1", QDateTime::currentDateTime().toString(Qt::ISODate), 0, "SC-1",
                                      approvedOrder);
        int viewed = 0;
        auto list = openList();
        // Replaces the dialog by a recorder. The result is the key if the list asked for viewing,
        // -1 if it asked for editing, and 0 if it never called the editor.
        list->setEditor([&viewed](int k, bool view) { viewed = view ? k : -1; });
        list->QueryClick();
        list->GridDoubleClick();
        QCOMPARE(viewed, key);
        auto d = openDialog(key, true);
        QCOMPARE(d->windowTitle(), QStringLiteral("安全巡检记录查看"));
        // Both save buttons are off, so a record opened for viewing cannot be stored from here,
        // yet its order number and link are loaded as usual.
        QVERIFY(!d->BtnSaveRecord->isEnabled() && !d->BtnSavePrint->isEnabled());
        QVERIFY(d->EdtInfoCode->isReadOnly());
        QCOMPARE(d->EdtInfoCode->text(), QStringLiteral("SC-1"));
        QCOMPARE(d->orderKey(), approvedOrder);
        // The names were registered by RegisterProductionTargets in initTestCase.
        QVERIFY(Openers::isRegistered("TFrmMadeSafe"));
        QVERIFY(Openers::isRegistered("ShowSafetyInspection"));
        QVERIFY(Openers::isRegistered("TFrmMadeMass"));
        QVERIFY(Openers::isRegistered("ShowQualityCheck"));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// rather than in a header.
VELMORA_TEST_MAIN(TestCheckRecords)
#include "tst_check_records.moc"
