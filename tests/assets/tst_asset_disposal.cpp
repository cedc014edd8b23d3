// Asset disposal, restore and change driven headless against the real
// database: the chooser's look-up, the checks in order, the stored flags and
// columns, the print count, the list with its rights, sums and restore, and
// the menu items.

#include "assets/AssetChooser.h"
#include "assets/AssetDisposal.h"
#include "assets/Registrations.h"
#include "assets/UntFixedChange.h"
#include "assets/UntFixedClear.h"
#include "assets/UntFixedRecords.h"
#include "core/PrintCounters.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Drives the disposal dialog, the change dialog and the list of disposed assets through their
// widgets, then reads the rows back with SQL, so that a check rests on what was stored and not
// only on what is shown. One database session, opened and logged in as ADMIN by initTestCase,
// serves the whole run. Before each test function and data row, init empties the asset tables and
// the log and resets the department scope, so a test inserts the assets it needs and may count
// over the whole table. A MessageRecorder has to exist before the action whose messages are
// checked.
class TestAssetDisposal : public QObject
{
    Q_OBJECT

private:
    // The three helpers below dereference it, so initTestCase must have set it first.
    // cleanupTestCase releases it explicitly, which ends the session before the test object itself
    // is destroyed.
    std::unique_ptr<TestSession> session;
    // Stays 0 until initTestCase has inserted the department. addAsset uses it when no department
    // is given, which puts such assets inside the scope set by init.
    int depart = 0;
    // Receives the printed PDFs. QTemporaryDir deletes the folder when the test object goes, so a
    // run leaves no output behind.
    QTemporaryDir pdfFolder;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Returns the new FixID. In flag, 0 is an asset in use, bit 1 a disposed one and bit 2 a
    // changed one. An invalid dept, the default, means the test department.
    int addAsset(const QString& code, int flag = 0, const QVariant& dept = {})
    {
        // The figures agree with each other, because later tests recompute them: 600 less 100
        // depreciated leaves 500, 100 / 60 months gives the rate 1.67, and 600 less 5% residual is
        // 570, of which 1.67% is 9.519 a month.
        return session
            ->value(QStringLiteral("insert into FixedListInfo (FixCode, FixName, DepartID, FixFlag, SumMoneys, "
                                   "YiZheMoneys, SyuMoneys, SumMonth, YiMonth, ZheLv, CanzhiLV, MonthDepMoneys, BuyDate) "
                                   "values (?, ?, ?, ?, 600, 100, 500, 60, 10, 1.67, 5, 9.519, '2024-01-10') "
                                   "returning FixID"),
                    {code, code + QStringLiteral("雕刻机"), dept.isValid() ? dept : QVariant(depart), flag})
            .toInt();
    }

    // The disposal dialog with the asset looked up by code and every
    // required field filled.
    std::unique_ptr<TFrmFixedClearEdit> filledDisposal(const QString& code)
    {
        // Starts without an asset, so the one to save can come only from the look-up. With an
        // empty or unknown code the look-up already raises a message here, which is why callers
        // clear the recorder before they click save.
        auto d = std::make_unique<TFrmFixedClearEdit>();
        d->setAsset(0);
        d->show();
        d->EdtCarCPH->setText(code);
        d->BtnChaxunClick();
        // findText gives -1 when the text is missing, which would leave no method chosen, so this
        // depends on the method rows inserted by initTestCase.
        d->CmbMethod->setCurrentIndex(d->CmbMethod->findText(QStringLiteral("出售")));
        ComboSelectID(d->CmbChuliDepart, depart);
        ComboSelectCode(d->CmbChuliMan, QStringLiteral("P4"));
        return d;
    }

    // Reads the stored disposal as one string for a single comparison. concat_ws skips nulls, so a
    // column left unset makes the string shorter instead of leaving an empty place; PrintNum is
    // coalesced so that an asset never printed still shows 0.
    QString disposal(int id)
    {
        return text(QStringLiteral("select concat_ws('|', FixFlag, ChuliFlag, (ChuliDepartID is not null)::text, ChuliMan, "
                                   "ChuliName, ChuliMoneys, HFMan, coalesce(PrintNum, 0), "
                                   "(ChuliDate::date = current_date)::text) from FixedListInfo where FixID = ?"),
                    {id});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The fixed id needs "overriding system value" because the database otherwise generates
        // DepartID itself.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                                    "values (911, 'Z1', '设备科')")));
        depart = 911;
        // The rows of item 19 are the disposal methods, and their order number is what ChuliFlag
        // stores: 报废 is 1 and 出售 is 2. The expected values in the tests below depend on this
        // numbering.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (19, 1, '报废'), "
                                    "(19, 2, '出售'), (28, 1, '在用'), (28, 2, '闲置在库')")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, DepartID, I_signed) values "
                                    "('P4', '王强', 16, ?, 1)"),
                     {depart}));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The lambda captures this object, so the provider may be used only while the test object
        // lives.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        // Reports that there is no printer, so the result of the print tests does not depend on
        // the machine they run on.
        ReportOutput::setPrinterCheck([] { return false; });
        // Both registrations come before menuItems builds the main window and triggers its menu
        // entries.
        RegisterShellTargets();
        RegisterAssetsTargets();
    }

    void cleanupTestCase() { session.reset(); }

    void init()
    {
        // Departments, persons and item values are kept, since initTestCase inserts them only
        // once.
        QVERIFY(exec(QStringLiteral("delete from Fixed_FuzhuInfo; delete from FixedListInfo; delete from z_sys_log")));
        // Limits look-ups to department 911. typedCodeKeepsToScope relies on this to have an asset
        // of department 912 refused.
        session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(depart);
    }

    // Each check in its order with its message and focus; nothing is written.
    void disposalChecks_data()
    {
        // Each row leaves exactly one thing wrong: either the code, with all boxes filled, or the
        // one combo box named in "emptied", with a good code.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << "" << "" << "资产编号不能为空!" << "EdtCarCPH";
        QTest::newRow("unknown code") << "ZX-9" << "" << "请重新输入，你输入的信息不存在.." << "EdtCarCPH";
        QTest::newRow("no method") << "ZC-1" << "CmbMethod" << "减少方式不能为空!" << "CmbMethod";
        QTest::newRow("no department") << "ZC-1" << "CmbChuliDepart" << "处理部门不能为空!" << "CmbChuliDepart";
        QTest::newRow("no person") << "ZC-1" << "CmbChuliMan" << "处理人员不能为空!" << "CmbChuliMan";
    }
    void disposalChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Inserted for every row, also those that type another code, so the final count of
        // untouched assets is 1 in each case.
        addAsset(QStringLiteral("ZC-1"));
        MessageRecorder messages;
        auto d = filledDisposal(code);
        // Has to follow filledDisposal, which fills every combo box.
        if (!emptied.isEmpty())
            FormDriver::control<QComboBox>(d.get(), emptied)->setCurrentIndex(-1);
        // Drops what the look-up inside filledDisposal has already said for an empty or unknown
        // code, so that only the message of the save is compared.
        messages.clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QCOMPARE(d->focusWidget()->objectName(), focus);
        // The one asset must still be in use and have no disposal method, which shows that the
        // refused save did not write to it.
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo where FixFlag = 0 and ChuliFlag is null")), 1);
    }

    // A code that finds no asset in use clears the asset shown: a save can
    // never reach the asset loaded before.  The look-up takes the trimmed
    // code without letter case.
    void failedLookupSavesNothing()
    {
        const int a = addAsset(QStringLiteral("ZC-A"));
        // ZC-B exists but is disposed, so finding nothing for it tests the condition "in use" and
        // not merely an unknown code.
        addAsset(QStringLiteral("ZC-B"), 1);
        MessageRecorder messages;
        // The spaces and the small letters are deliberate: " zc-a " must find ZC-A.
        auto d = filledDisposal(QStringLiteral(" zc-a "));
        QCOMPARE(d->Asset->edit(QStringLiteral("FixCode"))->text(), QStringLiteral("ZC-A"));
        QCOMPARE(d->Asset->edit(QStringLiteral("SyuMoneys"))->text(), QStringLiteral("500.00"));
        // the stored monthly amount, not one derived again
        QCOMPARE(d->Asset->edit(QStringLiteral("MonthDepMoneys"))->text(), QStringLiteral("9.52"));
        d->EdtCarCPH->setText(QStringLiteral("ZC-B"));
        messages.clear();
        d->BtnChaxunClick();
        QCOMPARE(messages.texts(), QStringList{ItemDisposal::UnknownCodeText});
        QVERIFY(d->Asset->edit(QStringLiteral("FixCode"))->text().isEmpty());
        // An itemId of 0 means that no asset is loaded. Clearing only the boxes would not be
        // enough, since the save works on the id.
        QCOMPARE(d->Asset->itemId(), 0);
        messages.clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{ItemDisposal::UnknownCodeText});
        // typing a code without looking it up is refused the same way
        d->EdtCarCPH->setText(QStringLiteral("ZC-A"));
        d->BtnChaxunClick();
        // ZC-A is loaded at this point while the box names ZC-C. A save that went by the loaded id
        // alone would dispose of ZC-A under another code.
        d->EdtCarCPH->setText(QStringLiteral("ZC-C"));
        messages.clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{ItemDisposal::UnknownCodeText});
        QCOMPARE(text(QStringLiteral("select FixFlag from FixedListInfo where FixID = ?"), {a}), QStringLiteral("0"));

        // the change dialog looks up the same way
        TFrmFixedChange change;
        change.setAsset(0);
        change.EdtCarCPH->setText(QStringLiteral("zc-b"));
        messages.clear();
        change.Asset->lookUp();
        QCOMPARE(messages.texts(), QStringList{ItemDisposal::UnknownCodeText});
        QCOMPARE(change.Asset->itemId(), 0);
    }

    // A code typed into the asset boxes finds only what the asset picker
    // offers: another department's asset is refused with a message and
    // nothing of it is shown (a save then has no asset); his own opens.
    void typedCodeKeepsToScope_data()
    {
        // The openers are four separate ways from a typed code to an asset, and all of them have
        // to respect the same scope.
        QTest::addColumn<QString>("opener");
        QTest::newRow("资产减少") << "disposal";
        QTest::newRow("资产变更") << "change";
        QTest::newRow("设备日常 record") << "record";
        QTest::newRow("设备日常 list filter") << "filter";
    }
    void typedCodeKeepsToScope()
    {
        QFETCH(QString, opener);
        // The department outlives init and this runs once per row, so from the second row on the
        // insert meets the existing 912 and must do nothing.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                                    "values (912, 'Z2', '二店') on conflict do nothing")));
        const int own = addAsset(QStringLiteral("ZS-1"));
        const int other = addAsset(QStringLiteral("ZS-2"), 0, 912);
        MessageRecorder messages;
        // the asset the opener found for a typed code, 0 none
        const auto open = [&](const QString& code) -> int {
            // Each dialog is local to its branch and is destroyed on return, so one call cannot
            // see an asset loaded by the one before.
            if (opener == QLatin1String("disposal")) {
                TFrmFixedClearEdit d;
                d.setAsset(0);
                d.EdtCarCPH->setText(code);
                d.BtnChaxunClick();
                return d.Asset->itemId();
            }
            if (opener == QLatin1String("change")) {
                TFrmFixedChange d;
                d.setAsset(0);
                d.EdtCarCPH->setText(code);
                d.Asset->lookUp();
                return d.Asset->itemId();
            }
            if (opener == QLatin1String("record")) {
                TFrmFixedRecordEdit d(erRepair);
                d.setAssetCode(code);
                return d.assetId();
            }
            return FindAssetInUse(code);
        };
        // Proves first that the opener works at all; otherwise the 0 expected for the other
        // department's asset could come from a look-up that never finds anything.
        QCOMPARE(open(QStringLiteral("ZS-1")), own);
        messages.clear();
        QCOMPARE(open(QStringLiteral("zs-2")), 0);
        // The list filter calls FindAssetInUse directly, and for it only the returned id is
        // checked, not a message.
        if (opener != QLatin1String("filter"))
            QCOMPARE(messages.texts(), QStringList{ItemDisposal::UnknownCodeText});
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo where FixID = ? and FixFlag = 0 "
                                      "and ChuliFlag is null"),
                       {other}),
                 1);
    }

    // "保存|打印": the disposal stored with the server's day for an empty
    // date, the operator, the log, and the print counted on this asset only.
    void disposeAndPrint()
    {
        const int a = addAsset(QStringLiteral("ZC-2"));
        // A second asset in use, there to show a print count that reaches more rows than the one
        // disposed of.
        const int other = addAsset(QStringLiteral("ZC-3"));
        MessageRecorder messages;
        auto d = filledDisposal(QStringLiteral("ZC-2"));
        // The apostrophe would break a statement put together from text, so it must come back from
        // the database unchanged.
        d->EdtChuliName->setText(QStringLiteral("O'Neil 回收"));
        d->EdtChuliMoneys->setText(QStringLiteral("1200.5"));
        d->EdtChuliDate->clear();
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSavePrint")));
        // Tests with contains, not for an exact list, because printing follows the save and may
        // add messages of its own.
        QVERIFY(messages.contains(QStringLiteral("保存成功!")));
        QVERIFY(!d->isVisible());
        // Reads as: disposed, method 2 (出售), department set, person P4, the name, the amount with
        // four decimals, operator ADMIN, printed once, dated today by the server's clock.
        QCOMPARE(disposal(a), QStringLiteral("1|2|true|P4|O'Neil 回收|1200.5000|ADMIN|1|true"));
        QCOMPARE(count(QStringLiteral("select coalesce(PrintNum, 0) from FixedListInfo where FixID = ?"), {other}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '资产减少信息 资产编号：ZC-2'")),
                 1);
        // a disposed asset can no longer be chosen
        QCOMPARE(ItemDisposal::findInUse(session->dm().db(), AssetDisposal::Kind(), QStringLiteral("ZC-2")), 0);
    }

    // A save that fails keeps the dialog open with its input and counts no
    // print.
    void failedDisposalKeepsInput()
    {
        const int a = addAsset(QStringLiteral("ZC-4"));
        // Created in pg_temp, the function belongs to this session and vanishes with it. Raising
        // an exception in a "before update" trigger makes any update of an asset row fail, while
        // inserts and reads still work.
        QVERIFY(exec(QStringLiteral("create or replace function pg_temp.refuse() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_disposal before update on FixedListInfo for each row "
                                    "execute function pg_temp.refuse()")));
        MessageRecorder messages;
        auto d = filledDisposal(QStringLiteral("ZC-4"));
        d->EdtChuliName->setText(QStringLiteral("回收站"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSavePrint")));
        // Dropped before the results are checked: a failing check leaves the function at once, and
        // the trigger would then refuse the updates of later tests.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_disposal on FixedListInfo")));
        // Compares only the beginning, so further text after the fixed message does not matter.
        QVERIFY(messages.last().text.startsWith(QStringLiteral("保存失败,请重新操作!")));
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtChuliName->text(), QStringLiteral("回收站"));
        // "0|0" means still in use and not printed, so the print must not be counted ahead of a
        // successful save.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', FixFlag, coalesce(PrintNum, 0)) from FixedListInfo "
                                     "where FixID = ?"),
                      {a}),
                 QStringLiteral("0|0"));
    }

    // Opened on a disposed asset the dialog shows it for reading only.
    void viewIsReadOnly()
    {
        // Flag 1 makes the asset a disposed one, and the update adds the disposal data the dialog
        // should show.
        const int a = addAsset(QStringLiteral("ZC-5"), 1);
        QVERIFY(exec(QStringLiteral("update FixedListInfo set ChuliFlag = 1, ChuliName = '废品站', ChuliMan = 'P4', "
                                    "ChuliDate = '2024-05-01' where FixID = ?"),
                     {a}));
        TFrmFixedClearEdit d;
        d.setAsset(a);
        QCOMPARE(d.Asset->edit(QStringLiteral("FixCode"))->text(), QStringLiteral("ZC-5"));
        QCOMPARE(d.EdtChuliName->text(), QStringLiteral("废品站"));
        QCOMPARE(d.EdtChuliDate->text(), QStringLiteral("2024-05-01"));
        // The stored ChuliFlag 1 is turned back into its text through the item 19 rows.
        QCOMPARE(d.CmbMethod->currentText(), QStringLiteral("报废"));
        QVERIFY(!d.BtnSaveClose->isEnabled());
        QVERIFY(!d.BtnSavePrint->isEnabled());
        QVERIFY(d.EdtCarCPH->isReadOnly());
    }

    // 恢复 clears bit 1 (bit 2 stays) and the disposal but person and date;
    // the restored asset can be chosen again.  No answer changes nothing; a
    // failing restore says so.
    void restore_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("restored");
        // Only bit 1 is taken away: 1 becomes 0, and 3, which is 1 + 2, becomes 2. A restore that
        // simply wrote 0 would pass the first row and fail the second.
        QTest::newRow("never changed") << 1 << "0";
        QTest::newRow("changed before") << 3 << "2";
    }
    void restore()
    {
        QFETCH(int, flag);
        QFETCH(QString, restored);
        const int a = addAsset(QStringLiteral("ZC-6"), flag);
        // The amount 100.255 has a third decimal of 5, so the sum under the list also tests the
        // rounding: it must show 100.26.
        QVERIFY(exec(QStringLiteral("update FixedListInfo set ChuliFlag = 1, ChuliMoneys = 100.255, ChuliDepartID = ?, "
                                    "ChuliNote = 'n', ChuliName = 'x', ChuliMan = 'P4', ChuliDate = '2024-05-01' "
                                    "where FixID = ?"),
                     {depart, a}));
        // Still in use, so it must not appear in the list, whose row count is expected to be 1.
        addAsset(QStringLiteral("ZC-7"));
        MessageRecorder messages;
        TFrmFixedClear list;
        // Replaces the editor with an empty function, so that no dialog can open and hold up the
        // test.
        list.setEditor([](int) {});
        list.show();
        QCOMPARE(list.DBGrid1->recordCount(), 0);  // nothing until 查询
        list.QueryClick();
        QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("ZC-6")});
        QCOMPARE(FormDriver::columnTexts(list.DBGrid1, QStringLiteral("ChuliFlagName")), QStringList{QStringLiteral("报废")});
        QCOMPARE(list.StatusSums->text(), QStringLiteral("处理金额：100.26"));
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：1"));

        // Answers just the next question with no. The later restores set no answer and go ahead.
        messages.answerNext(IDNO);
        list.BtnRestoreClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您是否确定要恢复资产信息？")});
        QCOMPARE(count(QStringLiteral("select FixFlag from FixedListInfo where FixID = ?"), {a}), flag);

        // "or replace" is needed because the function may already exist in this session, from
        // failedDisposalKeepsInput or from the previous data row.
        QVERIFY(exec(QStringLiteral("create or replace function pg_temp.refuse() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_restore before update on FixedListInfo for each row "
                                    "execute function pg_temp.refuse()")));
        messages.clear();
        list.BtnRestoreClick();
        QVERIFY(exec(QStringLiteral("drop trigger refuse_restore on FixedListInfo")));
        QCOMPARE(messages.last().text, QStringLiteral("恢复失败!"));
        QCOMPARE(count(QStringLiteral("select FixFlag from FixedListInfo where FixID = ?"), {a}), flag);

        // The failed attempt left the asset in the list, so the same click works on it again now
        // that the trigger is gone.
        list.BtnRestoreClick();
        QCOMPARE(messages.last().text, QStringLiteral("恢复成功!"));
        // The coalesce yields -1 only if all five disposal columns are null; one left filled would
        // show its own value. The two text columns go in as lengths because coalesce needs
        // arguments of compatible types.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', FixFlag, coalesce(ChuliFlag, ChuliMoneys, ChuliDepartID, "
                                     "length(ChuliNote), length(ChuliName), -1), ChuliMan, ChuliDate::date, HFMan) "
                                     "from FixedListInfo where FixID = ?"),
                      {a}),
                 restored + QStringLiteral("|-1|P4|2024-05-01|ADMIN"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '恢复资产减少 编号号：ZC-6'")),
                 1);
        // The restored asset has to leave the list and its sum without another click on the query
        // button.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        QCOMPARE(list.StatusSums->text(), QStringLiteral("处理金额：0.00"));
        QCOMPARE(ItemDisposal::findInUse(session->dm().db(), AssetDisposal::Kind(), QStringLiteral("ZC-6")), a);
    }

    // Without its right each button says so and opens nothing.
    void rights_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("add") << "BtnAdd" << "你没有权限添加！";
        QTest::newRow("view") << "BtnView" << "你没有权限查看及修改！";
        QTest::newRow("restore") << "BtnRestore" << "你没有权限恢复！";
    }
    void rights()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Disposed, so the list has a row and the view and restore buttons have something to act
        // on.
        const int a = addAsset(QStringLiteral("ZC-8"), 1);
        TFrmFixedClear list;
        int opened = 0;
        list.setEditor([&opened](int) { ++opened; });
        list.show();
        // Runs while the user is still ADMIN, so the row is loaded before the rights are taken
        // away.
        list.QueryClick();
        // User and rights live in the shared session, so both are saved here and put back before
        // the first check that could leave the function early.
        const QString user = session->dm().LoginUserID;
        const QStringList rights = session->dm().UserRights;
        session->dm().LoginUserID = QStringLiteral("U1");
        session->dm().UserRights = {QStringLiteral(",910200,")};
        MessageRecorder messages;
        QVERIFY(FormDriver::click(&list, button));
        // A double click on a row is a second way to the same dialog and must be stopped with the
        // same message as the button.
        if (button == QStringLiteral("BtnView"))
            FormDriver::doubleClickRow(list.DBGrid1, 0);
        session->dm().LoginUserID = user;
        session->dm().UserRights = rights;
        // Without this the loop below would pass even if no message had appeared.
        QVERIFY(!messages.texts().isEmpty());
        for (const QString& t : messages.texts())
            QCOMPARE(t, message);
        QCOMPARE(opened, 0);
        QCOMPARE(count(QStringLiteral("select FixFlag from FixedListInfo where FixID = ?"), {a}), 1);
    }

    // The list's text filters match literally.
    void listFilters()
    {
        // In a LIKE pattern an underscore stands for any one character, so an unescaped "c_9"
        // would find ZCX9 as well. The small c also shows that letter case is ignored.
        addAsset(QStringLiteral("ZC_9"), 1);
        addAsset(QStringLiteral("ZCX9"), 1);
        auto list = FormDriver::showQueried<TFrmFixedClear>(QStringLiteral("SelfCode"), QStringLiteral("c_9"));
        QVERIFY(list);
        QCOMPARE(FormDriver::columnTexts(list->DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("ZC_9")});
    }

    // A change recomputes the net value and monthly amount (shown at two
    // places, stored at four), stores the editable columns, the stamps and
    // bit 2; the depreciated amount and months stay.
    void change()
    {
        const int a = addAsset(QStringLiteral("ZC-10"));
        MessageRecorder messages;
        TFrmFixedChange d;
        d.setAsset(0);
        d.show();
        d.EdtCarCPH->setText(QStringLiteral("zc-10"));
        d.Asset->lookUp();
        QVERIFY(d.Asset->edit(QStringLiteral("FixName"))->isReadOnly());
        QVERIFY(!d.Asset->edit(QStringLiteral("SumMoneys"))->isReadOnly());
        // Typing alone sets off the recomputation: 900 - 100 gives 800 net, the rate stays at 100
        // / 60 = 1.67, and 900 less 5% is 855, of which 1.67% is 14.2785, shown as 14.28.
        d.Asset->edit(QStringLiteral("SumMoneys"))->setText(QStringLiteral("900"));
        QCOMPARE(d.Asset->edit(QStringLiteral("SyuMoneys"))->text(), QStringLiteral("800.00"));
        QCOMPARE(d.Asset->edit(QStringLiteral("ZheLv"))->text(), QStringLiteral("1.67"));
        QCOMPARE(d.Asset->edit(QStringLiteral("MonthDepMoneys"))->text(), QStringLiteral("14.28"));
        d.Asset->edit(QStringLiteral("Baocundifang"))->setText(QStringLiteral("二号库"));
        messages.clear();
        QVERIFY(FormDriver::click(&d, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        // The monthly amount is stored as 14.2785 and not as the 14.28 on screen, so the save must
        // not take the rounded text. FixFlag 2 is bit 2 alone: changed, but still in use.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', FixFlag, SumMoneys, SyuMoneys, MonthDepMoneys, YiZheMoneys, "
                                     "YiMonth, Baocundifang, ChangeMan, (ChangeDate::date = current_date)::text) "
                                     "from FixedListInfo where FixID = ?"),
                      {a}),
                 QStringLiteral("2|900.0000|800.0000|14.2785|100.0000|10|二号库|ADMIN|true"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '资产变更 资产编号：ZC-10'")), 1);
    }

    // The change's checks in order, each with its box; nothing is written.
    void changeChecks_data()
    {
        // The three amounts each miss their limit by one, measured against addAsset: 99 against
        // 100 depreciated, 9 against 10 months done, 101 against 100%. "typed" is not used for the
        // department, which is a combo box.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no department") << "DepartID" << "" << "部门不能为空!";
        QTest::newRow("amount below depreciated") << "SumMoneys" << "99" << "资产金额不能小于已折旧金额!";
        QTest::newRow("months below done") << "SumMonth" << "9" << "总折月份小于已折月份不能!";
        QTest::newRow("residual rate") << "CanzhiLV" << "101" << "残值率不能大于100%!";
    }
    void changeChecks()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const int a = addAsset(QStringLiteral("ZC-11"));
        MessageRecorder messages;
        TFrmFixedChange d;
        // Loads the asset by id, so the test does not depend on the look-up by code.
        d.setAsset(a);
        d.show();
        if (column == QStringLiteral("DepartID"))
            d.Asset->DepartID->setCurrentIndex(-1);
        else
            d.Asset->edit(column)->setText(typed);
        messages.clear();
        QVERIFY(FormDriver::click(&d, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d.isVisible());
        QCOMPARE(count(QStringLiteral("select FixFlag from FixedListInfo where FixID = ?"), {a}), 0);
    }

    void menuItems()
    {
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* list = MainMenuAction(main.get(), QStringLiteral("资产管理/资产减少"));
        QVERIFY(list && list->isEnabled());
        list->trigger();
        bool found = false;
        // The list opens as a form inside the main window, so it is found among the window's
        // children by its caption.
        for (ModuleForm* form : main->findChildren<ModuleForm*>())
            found = found || form->caption() == QStringLiteral("资产减少");
        QVERIFY(found);

        QAction* change = MainMenuAction(main.get(), QStringLiteral("资产管理/资产变更"));
        QVERIFY(change && change->isEnabled());
        bool shown = false;
        // The menu item opens a modal dialog and trigger() returns only once that is closed. The
        // timer therefore has to be set beforehand: it fires in the dialog's own event loop,
        // checks that no asset is loaded, and closes it.
        QTimer::singleShot(0, [&shown] {
            auto* d = qobject_cast<TFrmFixedChange*>(QApplication::activeModalWidget());
            shown = d && d->Asset->itemId() == 0;
            if (d)
                d->reject();
        });
        change->trigger();
        QVERIFY(shown);

        // with an asset the dialog opens on it
        const int a = addAsset(QStringLiteral("ZC-12"));
        int opened = 0;
        // Set before the call for the same reason as above. If no such dialog comes up, opened
        // stays 0 and the comparison with the asset's id fails.
        QTimer::singleShot(0, [&opened] {
            if (auto* d = qobject_cast<TFrmFixedChange*>(QApplication::activeModalWidget())) {
                opened = d->Asset->itemId();
                d->reject();
            }
        });
        ShowAssetChange(a);
        QCOMPARE(opened, a);
    }
};

// The .moc file is included after this because a class with Q_OBJECT declared in a source file
// needs its generated code in the same translation unit.
VELMORA_TEST_MAIN(TestAssetDisposal)
#include "tst_asset_disposal.moc"
