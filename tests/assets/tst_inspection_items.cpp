// The inspection items and the results of inspection records against the
// real database: the items' duplicate rule, the category whose items apply
// to an asset, pasting and deleting items, and the results a record's save
// writes with it in one transaction; then the items form, the item dialog
// and the inspection dialog's result grid driven headless, and the menu.

#include "assets/AssetSpecs.h"
#include "assets/EquipmentRecords.h"
#include "assets/InspectionItems.h"
#include "assets/Registrations.h"
#include "assets/UntFixedCheckClass.h"
#include "assets/UntFixedRecords.h"
#include "core/CatalogTree.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/CheckResultGrid.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// Tests inspection items at three depths: the InspectionItems functions, the register save that
// writes results together with a record, and the forms on top of both. Before each test init
// builds the same category tree, with leaf under middle under top and other standing apart, so
// that items found further up and items moved elsewhere have fixed places. The helpers add items,
// assets and records, and the tests compare tables, messages and grids. Database failures are
// provoked by a trigger, which a test drops again before it checks the outcome, so that a failed
// check does not leave it behind.
class TestInspectionItems : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Category keys, given anew by init for each test.
    int top = 0, middle = 0, leaf = 0, other = 0;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // A parent of -1 puts the category at the root. The result is the key of the new node.
    int addCategory(const QString& name, int parent)
    {
        return CatalogTree::insertNode(db(), AssetCategoryTreeSpec(), parent, {QStringLiteral("FixClassName")}, {name});
    }
    // Goes through InspectionItems::save, which fills in the id, and gives 0 when the save does
    // not succeed. Without a minor class the item stands for its major class alone.
    int addItem(int category, const QString& type, const QString& minor = {})
    {
        InspectionItems::Item item;
        item.category = category;
        item.typeName = type;
        item.minTypeName = minor;
        item.successName = QStringLiteral("合格");
        item.errorName = QStringLiteral("不合格");
        return InspectionItems::save(db(), item) == InspectionItems::SaveOutcome::Saved ? item.id : 0;
    }
    int addAsset(const QString& code, int category)
    {
        return session->value("insert into FixedListInfo (FixCode, FixName, FixClassID) values (?, ?, ?) returning FixID",
                              {code, code, category})
            .toInt();
    }
    // An inspection record of the asset saved through the register with its
    // results, as the dialog saves it; the outcome's key.
    StepOutcome saveRecord(int asset, const QList<InspectionItems::Result>& results, int key = 0)
    {
        // Key 0 creates a record, while an existing key saves over that record. The register gets
        // the results as a callback and not as a field.
        RegisterSave save;
        save.key = key;
        save.fields = {{QStringLiteral("FixID"), asset}, {QStringLiteral("DanDate"), QDateTime::currentDateTime()},
                       {QStringLiteral("BeginDate"), QDateTime::currentDateTime()},
                       {QStringLiteral("DanLianxiName"), QStringLiteral("李四")}};
        // The results are captured by value, so the callback does not depend on the caller's list.
        // It has to write through the connection it is handed, not through the db() of this class,
        // to take part in the register's transaction; its false makes the whole save fail.
        save.writeLines = [results](QSqlDatabase db, int k, bool created, QSqlError& error) {
            return InspectionItems::writeResults(db, k, created, results, error);
        };
        return RegisterBook(db(), EquipmentRecordKindOf(erInspection).traits(), QStringLiteral("ADMIN")).save(save);
    }
    // Goes by category key, so a test need not know where the node stands in the tree. A missing
    // node fails the check and leaves the selection as it was.
    static void selectNode(MasterListForm* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }
    // Rows are positions in the grid, not item keys. The old selection is cleared first because
    // each call to select adds to what is already chosen.
    static void selectRows(DataGrid* grid, const QList<int>& rows)
    {
        grid->selectionModel()->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->gridModel()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Makes the database itself refuse a write. The text passed in completes the trigger: its
    // timing, its event, its table and, if wanted, a condition on the row. The caller has to drop
    // refuse_item from that table again, or later writes would be refused as well.
    void refuseWrites(const QString& when)
    {
        QVERIFY(exec("create or replace function pg_temp.refuse() returns trigger language plpgsql as "
                     "$$ begin raise exception 'refused'; end $$"));
        QVERIFY(exec("create trigger refuse_item " + when + " execute function pg_temp.refuse()"));
    }
    // The stored results of a record: item:flag:remark:value, by item.
    QString storedResults(int record)
    {
        // concat_ws leaves out NULL parts, so an item 12 judged 2 without remark or value reads
        // 12:2, and one with both reads like 12:1:良好:12.5679.
        return text("select string_agg(concat_ws(':', CheckID, ResultFlag, ResultNote, CheckValue), ',' "
                    "order by CheckID) from FixedCheck_Detail where RecNum = ?",
                    {record});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The fixed key 1 is what LoginDepartID and the scope text below refer to; overriding
        // system value is needed to set a generated key by hand.
        QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                     "values (1, 'D1', '设备科') on conflict do nothing"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                     "('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
        // The inspection type that inspectionDialog picks as the first entry of its combo box.
        QVERIFY(exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (31, 1, '日检')"));
        RegisterShellTargets();
        RegisterAssetsTargets();
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Rows go before the rows they refer to: results before records and items, assets before
        // categories. The categories with a parent are deleted first and the roots after them.
        QVERIFY(exec("delete from FixedCheck_Detail; delete from Fixed_FuzhuInfo; delete from FixedCheckClass; "
                     "delete from FixedListInfo; delete from FixedClass where ParentID is not null; "
                     "delete from FixedClass"));
        // Parents must exist before their children, since each call needs the key the one before
        // returned.
        top = addCategory(QStringLiteral("机械"), -1);
        middle = addCategory(QStringLiteral("机床"), top);
        leaf = addCategory(QStringLiteral("数控车床"), middle);
        other = addCategory(QStringLiteral("电器"), -1);
    }

    // The duplicate rule within a category: a major class alone clashes with
    // any item of it; with a minor class only the same pair clashes; an item
    // keeps its own names.
    void duplicateRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<bool>("itself");  // the item 外观/划痕 renamed
        QTest::addColumn<QString>("message");
        QTest::newRow("major alone") << "外观" << "" << false << "巡检类目重复!";
        // 外观 is already there with the minor class 划痕, but the pair 外观/漆面 is new and so allowed.
        QTest::newRow("another minor") << "外观" << "漆面" << false << "";
        QTest::newRow("same pair") << "外观" << "划痕" << false << "巡检类目重复!";
        // Takes the stored item 外观/划痕 and gives it the name of the item 噪音. Being an existing item
        // spares it from clashing with itself, not with others.
        QTest::newRow("renamed to another item") << "噪音" << "" << true << "巡检类目重复!";
        QTest::newRow("unchanged") << "外观" << "划痕" << true << "";
        // A single space counts as no major class, so the emptiness check looks past blanks.
        QTest::newRow("no major class") << " " << "" << false << "巡检大类不能为空!";
    }
    void duplicateRule()
    {
        QFETCH(QString, type);
        QFETCH(QString, minor);
        QFETCH(bool, itself);
        QFETCH(QString, message);
        const int scratch = addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        addItem(leaf, QStringLiteral("噪音"));
        addItem(other, QStringLiteral("外观"));
        InspectionItems::Item item;
        // Reading the stored item brings its id along, by which the check can tell the item from
        // the others. Without the read the item counts as new, and the unchanged pair would clash
        // with its own row.
        if (itself)
            QVERIFY(InspectionItems::read(db(), scratch, &item));
        item.category = leaf;
        item.typeName = type;
        item.minTypeName = minor;
        item.successName = QStringLiteral("合格");
        item.errorName = QStringLiteral("不合格");
        // The check saves nothing. No refusal is turned into an empty text so that one comparison
        // serves both outcomes.
        const auto refusal = InspectionItems::check(db(), item);
        QCOMPARE(refusal ? refusal->message : QString(), message);
    }

    // The function names the asset's own category when it files items, else
    // the nearest one above that does, else 0.
    void categoryForAsset()
    {
        // The asset stays in leaf throughout while items are filed at top, then middle, then leaf.
        // Each step is nearer to the asset and must take over from the one before.
        const int asset = addAsset(QStringLiteral("A1"), leaf);
        QCOMPARE(InspectionItems::categoryFor(db(), asset), 0);
        addItem(top, QStringLiteral("外观"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), top);
        addItem(middle, QStringLiteral("精度"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), middle);
        addItem(leaf, QStringLiteral("主轴"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), leaf);
        // The second asset sits in other, which has no items and no parent, so the items of the
        // other branch must not reach it.
        QCOMPARE(InspectionItems::categoryFor(db(), addAsset(QStringLiteral("A2"), other)), 0);
    }

    // Pasting twice doubles the items; a failing paste says so and adds none.
    void paste()
    {
        addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        addItem(leaf, QStringLiteral("噪音"));
        // The same two items are pasted twice into other, which gives 4 there; pasting does not
        // apply the duplicate rule. With the 2 originals the table holds 6.
        QVERIFY(InspectionItems::paste(db(), leaf, other));
        QVERIFY(InspectionItems::paste(db(), leaf, other));
        QCOMPARE(count("select count(*) from FixedCheckClass where FixClassID = ?", {other}), 4);
        // No category has this key, so the paste fails, and the total of 6 shows that no part of
        // it was kept.
        QVERIFY(!InspectionItems::paste(db(), leaf, 999999));
        QCOMPARE(count("select count(*) from FixedCheckClass"), 6);
    }

    // An item that stored results point to cannot be deleted; the
    // category's unused items can.
    void removeItems()
    {
        const int used = addItem(leaf, QStringLiteral("外观"));
        const int unused = addItem(leaf, QStringLiteral("噪音"));
        const int asset = addAsset(QStringLiteral("A1"), leaf);
        QVERIFY(saveRecord(asset, {{used, 1, {}, {}}}).done());
        // One item in use blocks the whole request: the unused one is not deleted either, so the
        // count stays at 2.
        QCOMPARE(InspectionItems::remove(db(), {used, unused}), InspectionItems::RemoveOutcome::Used);
        QCOMPARE(count("select count(*) from FixedCheckClass"), 2);
        // Works on the category instead of a list of items and passes over those with results, so
        // the used item is the one left.
        QVERIFY(InspectionItems::removeUnused(db(), leaf));
        QCOMPARE(text("select string_agg(CheckID::text, ',') from FixedCheckClass"), QString::number(used));
    }

    // The save stores the judged items only, values to four places; a later
    // save replaces them (a cleared choice goes); a failure during the
    // results leaves the record and its old results as they were.
    void results()
    {
        const int a = addItem(leaf, QStringLiteral("外观"));
        const int b = addItem(leaf, QStringLiteral("噪音"));
        const int c = addItem(leaf, QStringLiteral("精度"));
        const int asset = addAsset(QStringLiteral("A1"), leaf);
        // Three cases in one save: a is judged with a remark and a value, b is judged without
        // either, and c has a remark and a value but flag 0. Flag 0 means not judged, so c is not
        // stored, and 12.56789 is kept as 12.5679.
        const StepOutcome saved = saveRecord(asset, {{a, 1, QStringLiteral("良好"), QStringLiteral("12.56789")},
                                                     {b, 2, {}, {}},
                                                     {c, 0, QStringLiteral("未测"), QStringLiteral("3")}});
        QVERIFY(saved.done());
        const QString stored = "select string_agg(concat_ws(':', CheckID, ResultFlag, ResultNote, CheckValue), ',' "
                               "order by CheckID) from FixedCheck_Detail where RecNum = ?";
        QCOMPARE(text(stored, {saved.key}), QStringLiteral("%1:1:良好:12.5679,%2:2").arg(a).arg(b));

        // the grid of the record: every item once with its stored result
        QCOMPARE(count("select count(*) from (" + InspectionItems::itemsSql().replace(":record", "?").replace(":category", "?")
                           + ") x",
                       {saved.key, leaf}),
                 3);

        // The same record is saved again. Its value for a is now empty and b has no choice, so
        // what remains is a with its remark.
        QVERIFY(saveRecord(asset, {{a, 1, QStringLiteral("良好"), {}}, {b, 0, {}, {}}}, saved.key).done());
        QCOMPARE(text(stored, {saved.key}), QStringLiteral("%1:1:良好").arg(a));

        QVERIFY(exec("create or replace function pg_temp.refuse() returns trigger language plpgsql as "
                     "$$ begin raise exception 'refused'; end $$"));
        // The trigger refuses inserts but not deletes, so a save that clears the old results first
        // gets that far before it fails. The old result of a must still be there afterwards, which
        // takes a rollback of the whole save.
        QVERIFY(exec("create trigger refuse_result before insert on FixedCheck_Detail for each row "
                     "execute function pg_temp.refuse()"));
        // Dropped on the next line before the checks, since a failing check returns and the
        // trigger would go on refusing results in later tests.
        const StepOutcome failed = saveRecord(asset, {{c, 2, {}, {}}}, saved.key);
        QVERIFY(exec("drop trigger refuse_result on FixedCheck_Detail"));
        QVERIFY(!failed.done());
        QCOMPARE(failed.message, QStringLiteral("保存失败,请重新操作!"));
        QCOMPARE(text(stored, {saved.key}), QStringLiteral("%1:1:良好").arg(a));

        // without items for the asset the record saves without results
        const StepOutcome bare = saveRecord(addAsset(QStringLiteral("A2"), other), {});
        QVERIFY(bare.done());
        // An asset whose category has no items is no obstacle: the record is stored with an empty
        // list of results.
        QCOMPARE(count("select count(*) from FixedCheck_Detail where RecNum = ?", {bare.key}), 0);
    }

    // The items form: a category lists its own items; pasting twice doubles
    // them; a failing paste says so and leaves the list; 删除 refuses items
    // with results, 删除数据 removes the unused ones.
    void itemsFormCopyPasteDelete()
    {
        const int used = addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        addItem(leaf, QStringLiteral("噪音"));
        addItem(middle, QStringLiteral("精度"));
        QVERIFY(saveRecord(addAsset(QStringLiteral("A1"), leaf), {{used, 1, {}, {}}}).done());
        MessageRecorder messages;
        TFrmFixedCheckClass form;
        form.show();
        QCOMPARE(form.caption(), QStringLiteral("设备巡检参数"));
        // Pasting needs something copied and a target other than the source. It is off at the
        // start, still off while leaf is selected after the copy, and on once other is selected.
        QVERIFY(!form.NPasteData->isEnabled());
        selectNode(&form, leaf);
        // The item filed under middle, the parent of leaf, does not count here, as the form shows
        // a category's own items and not those it would fall back on.
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        form.NCopyDataClick();
        QVERIFY(!form.NPasteData->isEnabled());
        selectNode(&form, other);
        QVERIFY(form.NPasteData->isEnabled());
        form.NPasteDataClick();
        form.NPasteDataClick();
        QCOMPARE(form.DBGrid1->recordCount(), 4);

        // Every insert into the items table now fails, so the next paste has to end in its
        // message.
        refuseWrites("before insert on FixedCheckClass for each row");
        selectNode(&form, top);
        form.NPasteDataClick();
        QVERIFY(exec("drop trigger refuse_item on FixedCheckClass"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("粘贴数据失败！")});
        // The list of top was empty before the failed paste and has to be empty still.
        QCOMPARE(form.DBGrid1->recordCount(), 0);

        selectNode(&form, leaf);
        messages.clear();
        // Both items are chosen, one with a stored result and one without, so the refusal has to
        // spare both.
        selectRows(form.DBGrid1, {0, 1});
        form.BtnDeleteClick();
        QCOMPARE(messages.last().text, InspectionItems::UsedText);
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        // Acts on the category and not on the selected rows: the unused item goes, the used one
        // stays.
        form.NDeleteDataClick();
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(count("select count(*) from FixedCheckClass where CheckID = ?", {used}), 1);
    }

    // Three marked items move in one transaction: a refused one keeps all
    // three where they were.
    void itemsFormMove()
    {
        addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        const int second = addItem(leaf, QStringLiteral("外观"), QStringLiteral("漆面"));
        addItem(leaf, QStringLiteral("噪音"));
        MessageRecorder messages;
        TFrmFixedCheckClass form;
        form.show();
        selectNode(&form, leaf);
        selectRows(form.DBGrid1, {0, 1, 2});
        form.NMarkClick();
        // Each name is the major class joined to its minor class and followed by a comma, the last
        // one included.
        QCOMPARE(messages.last().text, QStringLiteral("已选类目为: 外观划痕,外观漆面,噪音, 请选择对应设备目录"));
        // The condition limits the refusal to the second of the three items, so the move fails
        // partway and the first has to be put back.
        refuseWrites(QStringLiteral("before update on FixedCheckClass for each row when (old.CheckID = %1)").arg(second));
        selectNode(&form, other);
        messages.clear();
        form.NMoveClick();
        QVERIFY(exec("drop trigger refuse_item on FixedCheckClass"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否将类目: 外观划痕,外观漆面,噪音, 移到电器目录下吗?"),
                                                QStringLiteral("类目目录移动失败!")}));
        QCOMPARE(count("select count(*) from FixedCheckClass where FixClassID = ?", {leaf}), 3);
        // The marks outlast the failed move, so a second click is enough to move all three once
        // the trigger is gone.
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("类目目录移动成功"));
        QCOMPARE(count("select count(*) from FixedCheckClass where FixClassID = ?", {other}), 3);
    }

    // The item dialog: 上条 on the first item, a refused duplicate keeps the
    // input, 保存|新增 then 保存 adds a second item to the same category.
    void itemDialog()
    {
        addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        addItem(leaf, QStringLiteral("噪音"));
        MessageRecorder messages;
        TFrmFixedCheckClass form;
        form.show();
        selectNode(&form, leaf);
        form.DBGrid1->setCurrentRow(0);
        TFrmFixedCheckClassEdit browse;
        // The dialog is opened on the grid's current row and then given the grid, so that 上条 and
        // 下条 step through the same items in the same order.
        browse.setItem(leaf, form.currentKey().toInt());
        browse.setBrowseList(form.DBGrid1);
        QCOMPARE(browse.windowTitle(), QStringLiteral("设备巡检参数信息修改"));
        browse.BtnPriorClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到第一条记录!"));
        browse.BtnNextClick();
        QCOMPARE(browse.EdtTypeName->text(), QStringLiteral("噪音"));

        TFrmFixedCheckClassEdit dialog;
        // Key 0 stands for a new item, here in the category other, which has none yet.
        dialog.setItem(other, 0);
        dialog.show();
        FormDriver::setText(&dialog, "EdtTypeName", QStringLiteral("温度"));
        FormDriver::setText(&dialog, "EdtBeginValue", QStringLiteral("20"));
        FormDriver::setText(&dialog, "EdtSuccessName", QStringLiteral("正常"));
        FormDriver::setText(&dialog, "EdtErrorName", QStringLiteral("异常"));
        // Saves and then clears the input for another item in the same category, which the empty
        // major class confirms.
        QVERIFY(FormDriver::click(&dialog, "BtnSaveNew"));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(dialog.EdtTypeName->text(), QString());
        FormDriver::setText(&dialog, "EdtTypeName", QStringLiteral("温度"));
        FormDriver::setText(&dialog, "EdtSuccessName", QStringLiteral("正常"));
        FormDriver::setText(&dialog, "EdtErrorName", QStringLiteral("异常"));
        // 温度 alone clashes with the item saved a moment ago. The refusal leaves the text in place,
        // so adding the minor class 油温 is enough for the next attempt.
        QVERIFY(FormDriver::click(&dialog, "BtnSave"));
        QCOMPARE(messages.last().text, InspectionItems::DuplicateText);
        QCOMPARE(dialog.EdtTypeName->text(), QStringLiteral("温度"));
        FormDriver::setText(&dialog, "EdtMinTypeName", QStringLiteral("油温"));
        QVERIFY(FormDriver::click(&dialog, "BtnSave"));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // Missing parts drop out, so the second part of the two entries differs in meaning: 20 is
        // the lower bound of the first item, 油温 the minor class of the second. trim_scale removes
        // trailing zeros. The second item has no bound because 保存|新增 cleared the 20.
        QCOMPARE(text("select string_agg(concat_ws('/', TypeName, MinTypeName, trim_scale(BeginValue)), ',' "
                      "order by CheckID) from FixedCheckClass where FixClassID = ?",
                      {other}),
                 QStringLiteral("温度/20,温度/油温"));
    }

    // Another workstation saves an item after this dialog read it: the
    // dialog's save is refused with the families' message, its typed bound
    // stays and so does the other's 77.  The dialog's own saves carry on
    // from the version they left.
    void staleSaveRefused()
    {
        const int id = addItem(leaf, QStringLiteral("温度"));
        // Set before the dialog reads the item, so this change belongs to the version it holds.
        QVERIFY(exec("update FixedCheckClass set EndValue = 20 where CheckID = ?", {id}));
        MessageRecorder messages;
        TFrmFixedCheckClassEdit dialog;
        dialog.setItem(leaf, id);
        dialog.show();
        {
            // The block ends the connection object and its copies before removeDatabase is called,
            // as Qt requires that none is still in use by then.
            QSqlDatabase second = session->database().openConnection(QStringLiteral("second"));
            InspectionItems::Item theirs;
            QVERIFY(InspectionItems::read(second, id, &theirs));
            theirs.upper = QStringLiteral("77");
            QCOMPARE(InspectionItems::save(second, theirs), InspectionItems::SaveOutcome::Saved);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        // Typed into a dialog that still holds the version from before the 77.
        FormDriver::setText(&dialog, "EdtBeginValue", QStringLiteral("5"));
        QVERIFY(FormDriver::click(&dialog, "BtnSave"));
        QCOMPARE(messages.last().text, RecordChangedText);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtBeginValue->text(), QStringLiteral("5"));
        // The lower bound is NULL and drops out, so 77 alone shows two things: the 5 was not
        // written, and the other workstation's value was not overwritten.
        QCOMPARE(text("select concat_ws('/', trim_scale(BeginValue), trim_scale(EndValue)) from FixedCheckClass "
                      "where CheckID = ?", {id}),
                 QStringLiteral("77"));

        TFrmFixedCheckClassEdit again;
        again.setItem(leaf, id);
        again.show();
        // Two saves from one dialog. The first changes the stored version, so the second succeeds
        // because the dialog has taken over the version its own save left.
        for (const QString& lower : {QStringLiteral("5"), QStringLiteral("6")}) {
            FormDriver::setText(&again, "EdtBeginValue", lower);
            QVERIFY(FormDriver::click(&again, "BtnSave"));
            QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        }
        QCOMPARE(text("select concat_ws('/', trim_scale(BeginValue), trim_scale(EndValue)) from FixedCheckClass "
                      "where CheckID = ?", {id}),
                 QStringLiteral("6/77"));
    }

    // The inspection dialog: the items of the asset's category with their
    // stored results; the choices toggle; the save replaces the results; a
    // record opened for viewing cannot be saved or printed.
    void inspectionDialog()
    {
        // Items are filed under middle while the asset belongs to leaf, so the grid has to find
        // them through the category above.
        const int a = addItem(middle, QStringLiteral("外观"));
        const int b = addItem(middle, QStringLiteral("噪音"));
        const int asset = addAsset(QStringLiteral("A1"), leaf);
        addAsset(QStringLiteral("A2"), other);
        MessageRecorder messages;
        TFrmFixedRecordEdit dialog(erInspection);
        dialog.openRecord(0, false);
        dialog.show();
        QVERIFY(dialog.Grid);
        // A2 lies in a category without items and empties the grid; going to A1 fills it with two
        // rows, so the grid follows the asset code each time.
        dialog.setAssetCode(QStringLiteral("A2"));
        QCOMPARE(dialog.Grid->rowCount(), 0);
        dialog.setAssetCode(QStringLiteral("A1"));
        QCOMPARE(dialog.Grid->rowCount(), 2);

        CheckResultGrid* grid = dialog.Grid;
        // The same choice twice takes it back and leaves 0. A different choice replaces the one
        // before, so 1 and then 2 ends at 2.
        grid->toggle(0, 1);
        grid->toggle(0, 1);
        QCOMPARE(grid->flagOf(0), 0);
        grid->toggle(0, 1);
        grid->toggle(0, 2);
        QCOMPARE(grid->flagOf(0), 2);
        grid->item(0, 4)->setText(QStringLiteral("12.56789"));
        // The second item gets a value and a remark but no choice, so the save must leave it out.
        grid->item(1, 4)->setText(QStringLiteral("3"));
        grid->item(1, grid->remarkColumn())->setText(QStringLiteral("未测"));
        qobject_cast<QComboBox*>(dialog.field(QStringLiteral("RanyouType")))->setCurrentIndex(0);
        dialog.edit(QStringLiteral("DanLianxiName"))->setText(QStringLiteral("李四"));
        dialog.BtnSaveRecord->click();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // init emptied the table, so the highest key is the record just saved.
        const int record = session->value("select max(Recnum) from Fixed_FuzhuInfo").toInt();
        QCOMPARE(session->value("select FixID from Fixed_FuzhuInfo where Recnum = ?", {record}).toInt(), asset);
        QCOMPARE(storedResults(record), QStringLiteral("%1:2:12.5679").arg(a));

        TFrmFixedRecordEdit modify(erInspection);
        modify.openRecord(record, false);
        modify.show();
        QCOMPARE(modify.Grid->flagOf(0), 2);
        QCOMPARE(modify.Grid->item(0, 4)->text(), QStringLiteral("12.5679"));
        // Choosing 2 again clears the first item, and the second gets 1, so the stored results
        // swap sides. The second reads as its key and 1 with nothing after it, since its earlier
        // value and remark were not stored.
        modify.Grid->toggle(0, 2);
        modify.Grid->toggle(1, 1);
        modify.BtnSaveRecord->click();
        QCOMPARE(storedResults(record), QStringLiteral("%1:1").arg(b));

        TFrmFixedRecordEdit view(erInspection);
        view.openRecord(record, true);
        QVERIFY(!view.BtnSaveRecord->isEnabled());
        QVERIFY(!view.BtnSavePrint->isEnabled());
        // In an editable grid the same choice again would clear the flag to 0. It stays 1 because
        // the record was opened for viewing.
        view.Grid->toggle(1, 1);
        QCOMPARE(view.Grid->flagOf(1), 1);
    }

    // Opens the items form by its menu entry in a new main window and looks for it among the
    // window's children by class name.
    void menuItem()
    {
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("资产管理/设备日常/巡检参数"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        for (ModuleForm* opened : main->findChildren<ModuleForm*>())
            found = found || opened->inherits("TFrmFixedCheckClass");
        QVERIFY(found);
    }
};

// The moc file is included below because moc has to see the Q_OBJECT class, and that class is
// declared in this .cpp file and not in a header.
VELMORA_TEST_MAIN(TestInspectionItems)
#include "tst_inspection_items.moc"
