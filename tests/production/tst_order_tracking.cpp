/*
 * Drives the tracking dialog of one production order through its click handlers and compares its
 * widgets, the recorded messages and the rows in the database. The order SC-1 is inserted once and
 * kept, while init empties the entries and the system log before each test. A test that needs
 * existing entries inserts them before it opens the dialog. Successful saves and deletions are
 * looked up both in MadeInfo_Log and in z_sys_log; a refused or failed save must leave no log row
 * and keep the clerk's text in the open dialog.
 */
#include "production/Registrations.h"
#include "production/UntRepChangeEdit.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// "信息跟踪": an order's own tracking entries, added, changed and deleted as
// a clerk does it.
class TestOrderTracking : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // ScRecNum of SC-1, 0 until initTestCase has inserted the order; the dialog and the entries
    // inserted by hand both refer to it.
    int order = 0;

    // Entries the dialog is to show must be in the table before this call, because the tests read
    // its header, total and memo straight after it returns.
    std::unique_ptr<TFrmFixChangeEdit> openDialog()
    {
        auto dialog = std::make_unique<TFrmFixChangeEdit>(order, QStringLiteral("SC-1"), 1);
        dialog->show();
        return dialog;
    }
    // setEditText writes the text without choosing a list entry, so blanks and kinds that are not
    // in the list can be entered too.
    static void type(TFrmFixChangeEdit& d, const QString& kind, const QString& content)
    {
        d.CmbType->setEditText(kind);
        d.MemoContent->setPlainText(content);
    }
    // The remark has to match in full, so a row for another action or another order number is not
    // counted.
    int logRows(const QString& remark)
    {
        return session->count("select count(*) from z_sys_log where c_menu = '信息跟踪' and c_remarks = ?", {remark});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        // count() runs the insert as well: it hands back the single number of the returning
        // clause, here the new ScRecNum.
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "InOutDate, MadeGoodscode, MadeNumber) values ('SC-1', 0, 0, 1, 'P6', 'ADMIN', "
                               "localtimestamp, 1, 3) returning ScRecNum");
        QVERIFY(order > 0);
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
    }
    void init()
    {
        // Both tables are emptied so that the tests can expect exact totals such as 0 or 1; the
        // order itself stays, as its key is used throughout.
        QVERIFY(session->exec("delete from MadeInfo_Log"));
        QVERIFY(session->exec("delete from z_sys_log"));
        messages->clear();
    }

    void registeredAsRoutine()
    {
        RegisterProductionTargets();
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowOrderTrackingLog")));
    }

    void emptyOrderShowsNoEntries()
    {
        // This row belongs to the order but has SFlag 0, while entries saved by the dialog get
        // SFlag 1. It must not be shown, hence the total of 0 below.
        QVERIFY(session->exec("insert into MadeInfo_Log (ScRecNum, LogNote, SFlag) values (?, '审核生产单', 0)", {order}));
        auto d = openDialog();
        QCOMPARE(d->LblHeader->text(), QStringLiteral("单号：SC-1"));
        QCOMPARE(d->LblTotal->text(), QStringLiteral("合计：0"));
        QVERIFY(!d->isEditing());
        QVERIFY(!d->CmbType->isEnabled());
        QVERIFY(d->MemoContent->isReadOnly());
    }

    void missingFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        // Blanks stand for a missing value here: two spaces as the kind are refused although the
        // content is filled in, and the next row does the same for the content.
        QTest::newRow("no type") << QStringLiteral("  ") << QStringLiteral("内容") << QStringLiteral("请选择跟踪类型！");
        QTest::newRow("no content") << QStringLiteral("电话") << QStringLiteral(" ") << QStringLiteral("请输入具体内容！");
    }
    void missingFieldsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, content);
        QFETCH(QString, message);
        auto d = openDialog();
        d->addClick();
        type(*d, kind, content);
        d->saveClick();
        QCOMPARE(messages->last().text, message);
        QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        QVERIFY(d->isEditing());
        // The memo still holds the single space, so the check may not trim or clear what was
        // typed.
        QCOMPARE(d->MemoContent->toPlainText(), content);
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
    }

    void addedEntryIsStoredAsTyped()
    {
        auto d = openDialog();
        d->addClick();
        type(*d, QStringLiteral("客户来电催货"), QStringLiteral("周五前交货"));
        d->saveClick();
        QVERIFY(!d->isEditing());
        // concat_ws skips nulls, so a column left null shortens the string and fails the
        // comparison. The last two parts only ask whether a time and a computer name were stored,
        // as their values differ between runs.
        QCOMPARE(session->text("select concat_ws('|', GenTite, LogNote, InputMan, SFlag, EndEditDate is not null, "
                               "PcName <> '') from MadeInfo_Log where ScRecNum = ?",
                               {order}),
                 QStringLiteral("客户来电催货|周五前交货|ADMIN|1|t|t"));
        QCOMPARE(logRows(QStringLiteral("添加信息跟踪单号：SC-1")), 1);
        QCOMPARE(d->LblTotal->text(), QStringLiteral("合计：1"));
    }

    void changingAnotherOperatorsEntryMakesMeItsEditor()
    {
        // The entry gets another operator and a fixed past date, so the comparison after the save
        // can tell that InputMan changes to ADMIN while InputDate stays.
        QVERIFY(session->exec("insert into MadeInfo_Log (ScRecNum, GenTite, LogNote, InputMan, SFlag, InputDate) "
                              "values (?, '电话', '旧', 'P6', 1, '2026-01-02 03:04:05')",
                              {order}));
        auto d = openDialog();
        QCOMPARE(d->MemoContent->toPlainText(), QStringLiteral("旧"));
        d->editClick();
        d->MemoContent->setPlainText(QStringLiteral("新"));
        d->saveClick();
        QCOMPARE(session->text("select concat_ws('|', LogNote, InputMan, InputDate) from MadeInfo_Log"),
                 QStringLiteral("新|ADMIN|2026-01-02 03:04:05"));
        QCOMPARE(logRows(QStringLiteral("修改信息跟踪单号：SC-1")), 1);
    }

    // Another workstation deletes the entry (or changes it: the stale-save
    // walk) while it is being changed: the change is refused, nothing is
    // written, the text stays.
    void entryDeletedMeanwhileIsRefused()
    {
        QVERIFY(session->exec("insert into MadeInfo_Log (ScRecNum, GenTite, LogNote, InputMan, SFlag) "
                              "values (?, '电话', '旧', 'P6', 1)",
                              {order}));
        auto d = openDialog();
        d->editClick();
        d->MemoContent->setPlainText(QStringLiteral("新"));
        // The row must disappear between editClick and saveClick: the dialog has already taken
        // over the entry and can notice the loss only when it saves.
        QVERIFY(session->exec("delete from MadeInfo_Log"));
        d->saveClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已被他人修改，请重新查询后再修改！"));
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
        QCOMPARE(session->count("select count(*) from z_sys_log"), 0);
        QVERIFY(d->isEditing());
        QCOMPARE(d->MemoContent->toPlainText(), QStringLiteral("新"));
    }

    void deleteAsksFirst()
    {
        QVERIFY(session->exec("insert into MadeInfo_Log (ScRecNum, GenTite, LogNote, InputMan, SFlag) "
                              "values (?, '电话', '内容', 'P6', 1)",
                              {order}));
        auto d = openDialog();
        // The answer has to be queued before the click, because the question is put and answered
        // inside deleteClick.
        messages->answerNext(IDNO);
        d->deleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("是否确定删除?删除后无法恢复.."));
        // After the no the entry is still there, so the second click asks about the same one and
        // the yes removes it.
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 1);
        messages->answerNext(IDYES);
        d->deleteClick();
        QCOMPARE(session->count("select count(*) from MadeInfo_Log"), 0);
        QCOMPARE(logRows(QStringLiteral("删除信息跟踪单号：SC-1")), 1);
        QCOMPARE(d->LblTotal->text(), QStringLiteral("合计：0"));
    }

    void failedSaveLeavesNoLogRowAndKeepsTheText()
    {
        // The trigger raises an exception on every insert into MadeInfo_Log, which makes the
        // database itself fail the save after the dialog's own checks have passed.
        QVERIFY(session->exec("create function fail_tracking() returns trigger language plpgsql as "
                              "$$ begin raise exception 'forced'; end $$"));
        QVERIFY(session->exec("create trigger fail_tracking before insert on MadeInfo_Log "
                              "for each row execute function fail_tracking()"));
        auto d = openDialog();
        d->addClick();
        type(*d, QStringLiteral("电话"), QStringLiteral("留着"));
        d->saveClick();
        // Dropped before the comparisons, since a failed QCOMPARE leaves the function at once and
        // the trigger would then break the tests that follow. The trigger goes first because
        // PostgreSQL does not drop a function a trigger still depends on.
        QVERIFY(session->exec("drop trigger fail_tracking on MadeInfo_Log"));
        QVERIFY(session->exec("drop function fail_tracking()"));
        QCOMPARE(session->count("select count(*) from z_sys_log"), 0);
        QVERIFY(d->isEditing());
        QCOMPARE(d->MemoContent->toPlainText(), QStringLiteral("留着"));
        QCOMPARE(d->CmbType->currentText(), QStringLiteral("电话"));
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output is included here at the end, where the class
// is complete.
VELMORA_TEST_MAIN(TestOrderTracking)
#include "tst_order_tracking.moc"
