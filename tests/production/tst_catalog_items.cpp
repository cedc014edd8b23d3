/*
 * Runs the check item and process step forms against a test database and checks the outcome both
 * in the widgets and by SQL. One TestSession serves the whole run: it is created and logged in
 * once, together with three catalog nodes, while the three item tables are emptied before each
 * test. Tests seed rows by direct SQL, drive the dialogs and lists through FormDriver or by
 * calling their handlers, and read the resulting message texts from a MessageRecorder. Several
 * install a database trigger that raises an error, to see what a failed write leaves behind.
 * Nodes, logins and triggers outlive a test, so a test that changes one has to put it back itself.
 */
#include "core/RecordVersion.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "production/CatalogItems.h"
#include "production/CheckItemForms.h"
#include "production/Registrations.h"
#include "production/StepForms.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The production settings lists: safety and quality check items and the
// process steps of the goods catalog's nodes, their editors, node copies,
// moves and imports.
class TestCatalogItems : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase fills it; db, exec, count and the add helpers all dereference it
    // without a check.
    std::unique_ptr<TestSession> session;
    // Holds the workbooks written for imports; the directory goes away with the test object.
    QTemporaryDir folder;
    // goods catalog: 雕塑 > 石雕, 雕塑 > 木雕
    const int root = 101;
    const int stone = 102;
    const int wood = 103;

    QSqlDatabase db() { return session->dm().db(); }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        // QVERIFY2 returns from this helper alone. A failing statement marks the running test as
        // failed and shows the SQL, but the caller carries on with its next line.
        QVERIFY2(session->exec(sql, values), qPrintable(sql));
    }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // Inserts straight into the table, past the editor's checks, and hands back the generated
    // CheckID. Tests must use that id, since deleting rows between tests does not restart the
    // numbering.
    int addSafety(const QString& major, const QString& minor)
    {
        return session->value("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, ErrorName) "
                              "values (?, ?, '通过', '未通过') returning CheckID", {major, minor}).toInt();
    }
    int addQuality(int node, const QString& major, const QString& minor)
    {
        return session->value("insert into MadeMassClass (MuluID, TypeName, MinTypeName, SuccessName, ErrorName) "
                              "values (?, ?, ?, '合格', '不合格') returning CheckID", {node, major, minor}).toInt();
    }
    // The code is bound twice, once as the code and once as the tail of the name, so A1 is named
    // 工序A1. The fixed maker MAKER differs from the users the tests run as, which shows whether a
    // later save or copy keeps it.
    int addStep(int node, const QString& code)
    {
        return session->value("insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, InputMan) "
                              "values (?, ?, '工序' || ?, 'MAKER') returning SetID", {node, code, code}).toInt();
    }
    // Makes the node current, as a user's choice in the tree would, so the form lists that node's
    // items. A missing node fails the test inside this helper.
    static void selectNode(MasterListForm* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }
    // Replaces the selection with the given whole rows and leaves the current row alone, because
    // neither clearSelection nor select moves the current index. An empty list just clears the
    // selection.
    static void selectRows(DataGrid* grid, const QList<int>& rows)
    {
        grid->selectionModel()->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->gridModel()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Writes each cell as text, numbers included, and returns the path, or an empty string when
    // closing the book fails. Callers check for the empty string before they use the file.
    QString workbook(const QString& name, const QList<QStringList>& rows)
    {
        const QString path = folder.filePath(name);
        SpreadsheetWriter book(path, QStringLiteral("Sheet1"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                book.writeText(r, c, rows[r][c]);
        return book.close() ? path : QString();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The explicit ids must match root, stone and wood above; overriding system value lets
        // them replace generated ones. Paths lists the ids from the top node down to the node
        // itself with a comma at both ends, so 石雕 under 雕塑 gets ,101,102,.
        exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value values "
             "(101, '雕塑', null, ',101,'), (102, '石雕', 101, ',101,102,'), (103, '木雕', 101, ',101,103,')");
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // One test takes this right away, so it is given back before each test rather than at the
        // end of that one, where a failed check could skip it.
        session->dm().RightModify = true;
        exec("delete from MadeSafeClass");
        exec("delete from MadeMassClass");
        exec("delete from MadeTypeSet");
    }

    void safetyEditorChecks_data()
    {
        QTest::addColumn<bool>("modify");  // edits the item 防护/电气
        QTest::addColumn<QString>("major");
        QTest::addColumn<QString>("minor");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("fail");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank major") << false << " " << "电气" << "通过" << "未通过" << "安全大类不能为空!";
        // An empty minor clashes with an item of the same major even though that item has a minor:
        // 防护 alone is refused because 防护/电气 exists.
        QTest::newRow("blank minor matches the major") << false << "防护" << "" << "通过" << "未通过"
                                                        << "安全类目重复!";
        // The blanks around the minor do not make it a different name, so the comparison has to
        // work on trimmed text.
        QTest::newRow("same names") << false << "防护" << " 电气 " << "通过" << "未通过" << "安全类目重复!";
        QTest::newRow("another minor") << false << "防护" << "机械" << "通过" << "未通过" << "保存成功!";
        // The edited item starts as 防护/电气 and takes the names of the second seeded item, so
        // editing is checked against the other rows too.
        QTest::newRow("edited into another's names") << true << "巡查" << "消防" << "通过" << "未通过"
                                                      << "安全类目重复!";
        // An item must not count as its own duplicate. The names stay and just the two result
        // labels change, which the test reads back from the table.
        QTest::newRow("own names") << true << "防护" << "电气" << "是" << "否" << "保存成功!";
        // 机械 is free under 防护, so the missing label is the sole reason for the refusal.
        QTest::newRow("blank pass") << false << "防护" << "机械" << "" << "未通过" << "通过标题不能为空!";
        QTest::newRow("blank fail") << false << "防护" << "机械" << "通过" << " " << "未通过标题不能为空!";
    }
    void safetyEditorChecks()
    {
        QFETCH(bool, modify);
        QFETCH(QString, major);
        QFETCH(QString, minor);
        QFETCH(QString, pass);
        QFETCH(QString, fail);
        QFETCH(QString, message);
        // Two items are seeded for each data row: the one that may be edited, and another whose
        // names it can run into.
        const int own = addSafety(QStringLiteral("防护"), QStringLiteral("电气"));
        addSafety(QStringLiteral("巡查"), QStringLiteral("消防"));
        MessageRecorder messages;
        TFrmMadeSafeClassEdit dialog;
        // Id 0 opens the editor for a new item. The node is 0 as well, since safety items belong
        // to no catalog node.
        dialog.setItem(0, modify ? own : 0);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("安全巡检项目信息") + (modify ? "修改" : "添加"));
        FormDriver::setText(&dialog, "EdtTypeName", major);
        FormDriver::setText(&dialog, "EdtMinTypeName", minor);
        FormDriver::setText(&dialog, "EdtSuccessName", pass);
        FormDriver::setText(&dialog, "EdtErrorName", fail);
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        // Comparing the whole list also proves that a refused save gives one message and not a
        // chain of them.
        QCOMPARE(messages.texts(), QStringList{message});
        const bool saved = message == QStringLiteral("保存成功!");
        // Save and close may close the dialog only after a successful save; a refusal has to leave
        // it open for correction.
        QCOMPARE(dialog.isVisible(), !saved);
        // Two rows are seeded, so a saved new item makes three, while a saved edit or any refusal
        // leaves two.
        QCOMPARE(count("select count(*) from MadeSafeClass"), saved && !modify ? 3 : 2);
        if (saved && modify)
            QCOMPARE(session->text("select SuccessName || ErrorName from MadeSafeClass where CheckID = ?", {own}),
                     QStringLiteral("是否"));
    }

    // Quality items compare names within their node; limits that are no number are NULL.
    void qualityItemsAreUniqueWithinTheirNode()
    {
        // The same names already exist in 石雕, so the save into 木雕 below succeeds only if the check
        // is limited to one node.
        addQuality(stone, QStringLiteral("尺寸"), QStringLiteral("高度"));
        CheckItem item;
        item.node = wood;
        item.typeName = QStringLiteral("尺寸");
        item.minTypeName = QStringLiteral("高度");
        item.successName = QStringLiteral("合格");
        item.errorName = QStringLiteral("不合格");
        // Text with two decimal points is not a number and must become NULL, not 1.2 or 0; 12.5 on
        // the next line is stored as it is.
        item.beginValue = MasterEditDialog::FloatOrNull(QStringLiteral("1.2.3"));
        item.endValue = MasterEditDialog::FloatOrNull(QStringLiteral("12.5"));
        ItemProblem problem;
        QVERIFY(CheckItems::save(db(), CheckItemKind::Quality, item, &problem));
        // The save writes the new row's id back into the item it was given, which the query below
        // relies on.
        QVERIFY(item.id > 0);
        QCOMPARE(count("select count(*) from MadeMassClass where CheckID = ? and MuluID = ? and BeginValue is null "
                       "and EndValue = 12.5", {item.id, wood}),
                 1);
        // With id 0 the copy counts as a new item, now in the same node as the saved one. Its
        // minor is blank, so it clashes on the major 尺寸 alone, as with safety items.
        CheckItem again = item;
        again.id = 0;
        again.minTypeName.clear();
        QVERIFY(!CheckItems::save(db(), CheckItemKind::Quality, again, &problem));
        QCOMPARE(problem.message, QStringLiteral("质量类目重复!"));
    }

    void stepEditorChecks_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("modify");  // edits step A1 of 石雕
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank code") << stone << false << " " << "打磨" << "工序编号不能为空!";
        QTest::newRow("blank name") << stone << false << "C3" << "" << "工序名称不能为空!";
        // A1 is taken in 石雕 and free in 木雕, so this row and the next one differ in the node and in
        // the outcome: codes are unique per node, not across the catalog.
        QTest::newRow("code in the node") << stone << false << "A1" << "打磨" << "工序重复!";
        QTest::newRow("code in another node") << wood << false << "A1" << "打磨" << "保存成功!";
        // The step's own code is no duplicate when it is saved again unchanged.
        QTest::newRow("unchanged step") << stone << true << "A1" << "工序A1" << "保存成功!";
        QTest::newRow("another step's code") << stone << true << "B2" << "工序A1" << "工序重复!";
    }
    void stepEditorChecks()
    {
        QFETCH(int, node);
        QFETCH(bool, modify);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const int own = addStep(stone, QStringLiteral("A1"));
        addStep(stone, QStringLiteral("B2"));
        MessageRecorder messages;
        TFrmMadeTypeSetEdit dialog;
        dialog.setStep(node, modify ? own : 0);
        dialog.show();
        FormDriver::setText(&dialog, "EdtCode", code);
        FormDriver::setText(&dialog, "EdtName", name);
        QVERIFY(FormDriver::click(&dialog, "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{message});
        // Plain save keeps the dialog open whether it succeeds or is refused, unlike save and
        // close.
        QVERIFY(dialog.isVisible());
        QCOMPARE(count("select count(*) from MadeTypeSet"),
                 message == QStringLiteral("保存成功!") && !modify ? 3 : 2);
    }

    // Saved at another workstation while the editor shows it (a safety item
    // or a process step): the editor's save is refused with the program's
    // text, nothing written, the typed remark kept; opened again, it saves,
    // and saves again.
    void itemSavedElsewhereStays_data()
    {
        QTest::addColumn<bool>("step");
        QTest::newRow("safety item") << false;
        QTest::newRow("process step") << true;
    }
    void itemSavedElsewhereStays()
    {
        QFETCH(bool, step);
        const int id = step ? addStep(stone, QStringLiteral("V1")) : addSafety(QStringLiteral("防护"), QStringLiteral("高空"));
        // Builds a fresh editor for the same row each time. What it shows, and the state its save
        // is later checked against, date from this call.
        auto open = [&]() -> std::unique_ptr<MasterEditDialog> {
            if (step) {
                auto d = std::make_unique<TFrmMadeTypeSetEdit>();
                d->setStep(stone, id);
                return d;
            }
            auto d = std::make_unique<TFrmMadeSafeClassEdit>();
            d->setItem(0, id);
            return d;
        };
        // The casts are unchecked; they hold because the same step flag decides which editor open
        // creates.
        auto notes = [&](MasterEditDialog* d) {
            return step ? static_cast<TFrmMadeTypeSetEdit*>(d)->MemoNotes
                        : static_cast<TFrmMadeSafeClassEdit*>(d)->MemoNotes;
        };
        MessageRecorder messages;
        // The editor has to load the row before the other connection saves it, otherwise it would
        // already hold the newer state and its save would go through.
        auto d = open();
        d->show();
        {
            // A second connection stands for the other workstation. The block ends its handle
            // before removeDatabase is called, because Qt requires that no QSqlDatabase object
            // still uses a connection being removed.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            ItemProblem problem;
            if (step) {
                ProcessStep theirs;
                // The other side reads the row first and saves what it read, so its own save
                // passes the same check that later refuses the editor.
                QVERIFY(ProcessSteps::read(other, id, &theirs));
                theirs.notes = QStringLiteral("他人的说明");
                QVERIFY(ProcessSteps::save(other, theirs, QStringLiteral("ADMIN"), &problem));
            } else {
                CheckItem theirs;
                QVERIFY(CheckItems::read(other, CheckItemKind::Safety, id, &theirs));
                theirs.notes = QStringLiteral("他人的说明");
                QVERIFY(CheckItems::save(other, CheckItemKind::Safety, theirs, &problem));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        const QString stored = step ? QStringLiteral("select Notes from MadeTypeSet where SetID = ?")
                                    : QStringLiteral("select Notes from MadeSafeClass where CheckID = ?");
        notes(d.get())->setPlainText(QStringLiteral("我的说明"));
        // The handler is called directly on an editor that still holds the state from before the
        // other save.
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, RecordChangedText);
        QCOMPARE(session->text(stored, {id}), QStringLiteral("他人的说明"));
        QCOMPARE(notes(d.get())->toPlainText(), QStringLiteral("我的说明"));
        // Opening again reads the row as it now stands, and from that state the save is accepted.
        // Assigning destroys the refused editor.
        d = open();
        d->show();
        notes(d.get())->setPlainText(QStringLiteral("我的说明"));
        d->BtnSaveClick();
        // The second save from the same editor succeeds only if the first one renewed the state it
        // compares with; otherwise the editor would refuse its own change.
        d->BtnSaveClick();
        // The first message is the refusal checked above, so the comparison starts at the second.
        QCOMPARE(messages.texts().mid(1), (QStringList{"保存成功!", "保存成功!"}));
        QCOMPARE(session->text(stored, {id}), QStringLiteral("我的说明"));
    }

    // Price and weight that are no number are NULL; the maker of a step stays.
    void stepNumbersAndMaker()
    {
        // A user other than MAKER and ADMIN makes it visible which steps take the current user as
        // maker and which keep the stored one.
        session->dm().LoginUserID = QStringLiteral("EDITOR");
        const int existing = addStep(stone, QStringLiteral("A1"));
        MessageRecorder messages;
        TFrmMadeTypeSetEdit dialog;
        dialog.setStep(stone, existing);
        dialog.show();
        // A lone point is no number, and neither is 1.2.3 below, so both figures must be saved as
        // NULL.
        FormDriver::setText(&dialog, "EdtPrice", QStringLiteral("."));
        FormDriver::setText(&dialog, "EdtMixOf", QStringLiteral("1.2.3"));
        QVERIFY(FormDriver::click(&dialog, "BtnSave"));
        // Plain save leaves the editor on the existing step, so N1 renames that step. Save and new
        // stores the rename and then empties the form, which makes N2 a second row.
        FormDriver::setText(&dialog, "EdtCode", QStringLiteral("N1"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveNew"));
        QVERIFY(dialog.EdtCode->text().isEmpty());
        FormDriver::setText(&dialog, "EdtCode", QStringLiteral("N2"));
        FormDriver::setText(&dialog, "EdtName", QStringLiteral("雕刻"));
        FormDriver::setText(&dialog, "EdtPrice", QStringLiteral("12.5"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        // One success text for each of the three saves: the two unreadable figures, the rename to
        // N1, and the new step N2.
        QCOMPARE(messages.texts(), QStringList(3, QStringLiteral("保存成功!")));
        QCOMPARE(count("select count(*) from MadeTypeSet where SetID = ? and MadeTypeCode = 'N1' "
                       "and SetPrice is null and SetMixOf is null and InputMan = 'MAKER'", {existing}),
                 1);
        // The node was never set again after the form was emptied, so finding N2 in 石雕 shows that
        // the editor stays with its node.
        QCOMPARE(count("select count(*) from MadeTypeSet where MuluID = ? and MadeTypeCode = 'N2' "
                       "and SetPrice = 12.5 and InputMan = 'EDITOR'", {stone}),
                 1);
        // a stored figure shows without its trailing zeros
        TFrmMadeTypeSetEdit shown;
        shown.setStep(stone, session->value("select SetID from MadeTypeSet where MadeTypeCode = 'N2'").toInt());
        QCOMPARE(shown.EdtPrice->text(), QStringLiteral("12.5"));
        // Logging in again replaces the user id changed above, so later tests run as ADMIN.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Without the modify right an item can be viewed and browsed only.
    void withoutRightItemsAreViewedAndBrowsed()
    {
        addSafety(QStringLiteral("防护"), QStringLiteral("电气"));
        addSafety(QStringLiteral("巡查"), QStringLiteral("消防"));
        // Taken away before the list and the editor are created, so both open without the right.
        session->dm().RightModify = false;
        TFrmMadeSafeClass list;
        list.show();
        QCOMPARE(list.DBGrid1->recordCount(), 2);
        QVERIFY(list.TreeView1->isHidden());
        MessageRecorder messages;
        TFrmMadeSafeClassEdit dialog;
        dialog.setItem(0, list.currentKey().toInt());
        // The grid supplies the rows that the previous and next buttons step through.
        dialog.setBrowseList(list.DBGrid1);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("安全巡检项目信息(无权限修改)"));
        for (QPushButton* b : {dialog.BtnSaveClose, dialog.BtnSave, dialog.BtnSaveNew})
            QVERIFY(!b->isEnabled());
        QCOMPARE(dialog.BtnPrior->text(), QStringLiteral("上条"));
        QCOMPARE(dialog.EdtTypeName->text(), QStringLiteral("防护"));
        // On the first record the step back gives a message and the editor stays on 防护, so the
        // step forward below reaches 巡查.
        dialog.BtnPriorClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已到第一条记录!")});
        QVERIFY(FormDriver::click(&dialog, "BtnNext"));
        QCOMPARE(dialog.EdtTypeName->text(), QStringLiteral("巡查"));
        dialog.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
        // adding stays open to every operator
        TFrmMadeSafeClassEdit adding;
        // Id 0 is a new item, and the right is still missing here, so the missing right blocks
        // changing items but not adding them.
        adding.setItem(0, 0);
        QVERIFY(adding.BtnSaveClose->isEnabled());
    }

    // A failed save keeps the editor open with what was typed.
    void failedSaveKeepsTheEditor()
    {
        // A trigger that raises an error makes the insert fail in the database after the editor's
        // own checks have passed. Using create or replace lets several tests define the same
        // function; the trigger is what each of them removes.
        exec("create or replace function refuse_item() returns trigger language plpgsql as "
             "$$ begin raise exception 'refused'; end $$");
        exec("create trigger refuse_item before insert on MadeSafeClass for each row execute function refuse_item()");
        MessageRecorder messages;
        TFrmMadeSafeClassEdit dialog;
        dialog.setItem(0, 0);
        dialog.show();
        FormDriver::setText(&dialog, "EdtTypeName", QStringLiteral("防护"));
        FormDriver::setText(&dialog, "EdtSuccessName", QStringLiteral("通过"));
        FormDriver::setText(&dialog, "EdtErrorName", QStringLiteral("未通过"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        // Dropped before the comparisons, since a failed one returns at once and would leave the
        // trigger refusing inserts in later tests.
        exec("drop trigger refuse_item on MadeSafeClass");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtTypeName->text(), QStringLiteral("防护"));
    }

    // Copying a node's steps: never onto the source, twice gives them twice;
    // a failing paste says so.
    void copyAndPasteSteps()
    {
        addStep(stone, QStringLiteral("A1"));
        addStep(stone, QStringLiteral("B2"));
        TFrmMadeTypeSet form;
        form.show();
        // Nothing has been copied yet, so there is nothing to paste.
        QVERIFY(!form.NPasteData->isEnabled());
        selectNode(&form, stone);
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        form.NCopyDataClick();
        QVERIFY(!form.NPasteData->isEnabled());
        // Calling the handler directly gets past the disabled menu entry: it must refuse to paste
        // onto the source by itself, and the two steps stay two.
        form.NPasteDataClick();
        QCOMPARE(count("select count(*) from MadeTypeSet"), 2);
        selectNode(&form, wood);
        QVERIFY(form.NPasteData->isEnabled());
        form.NPasteDataClick();
        // The copy survives a paste, so two pastes of two steps give four rows. Their codes then
        // occur twice in 木雕, so a paste is not held to the editor's rule on duplicate codes.
        form.NPasteDataClick();
        QCOMPARE(form.DBGrid1->recordCount(), 4);
        // The copies carry the original maker, not the user who pastes.
        QCOMPARE(count("select count(*) from MadeTypeSet where MuluID = ? and InputMan = 'MAKER'", {wood}), 4);

        exec("create or replace function refuse_item() returns trigger language plpgsql as "
             "$$ begin raise exception 'refused'; end $$");
        exec("create trigger refuse_item before insert on MadeTypeSet for each row execute function refuse_item()");
        MessageRecorder messages;
        // The paste needs a node other than the source, and an empty one shows that the failed
        // paste left no row behind.
        selectNode(&form, root);
        form.NPasteDataClick();
        exec("drop trigger refuse_item on MadeTypeSet");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("粘贴数据失败！")});
        QCOMPARE(count("select count(*) from MadeTypeSet where MuluID = ?", {root}), 0);

        // 删除数据 asks, then empties the node
        selectNode(&form, wood);
        // The no applies to the next question alone, so the first call keeps the four rows and the
        // second one deletes them.
        messages.answerNext(IDNO);
        form.NDeleteDataClick();
        QCOMPARE(form.DBGrid1->recordCount(), 4);
        form.NDeleteDataClick();
        QCOMPARE(messages.last().text, QStringLiteral("您是否确定要删除本目录下的数据？"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        // Deleting in 木雕 must not touch the steps of 石雕 that its copies came from.
        QCOMPARE(count("select count(*) from MadeTypeSet where MuluID = ?", {stone}), 2);
    }

    // A move is all or nothing; a done move forgets its choice.
    void movingItemsIsAllOrNothing()
    {
        const int first = addQuality(stone, QStringLiteral("尺寸"), QStringLiteral("高度"));
        const int second = addQuality(stone, QStringLiteral("尺寸"), QStringLiteral("宽度"));
        // An item without a minor appears in the messages by its major alone, as 外观.
        addQuality(stone, QStringLiteral("外观"), QString());
        TFrmMadeMassClass form;
        form.show();
        selectNode(&form, stone);
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        MessageRecorder messages;
        // A selection is not enough for a move: without marked items the handler asks for them and
        // moves nothing.
        form.NMoveClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择需要更换的类目!")});
        messages.clear();
        selectRows(form.DBGrid1, {0, 1, 2});
        form.NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("已选类目为: 尺寸高度,尺寸宽度,外观, 请选择对应商品目录"));
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));

        exec("create or replace function refuse_item() returns trigger language plpgsql as "
             "$$ begin raise exception 'refused'; end $$");
        // The trigger refuses just the second item, so the first may already have been updated
        // when the error comes; all three still being in 石雕 shows the rollback. The id is put into
        // the text because PostgreSQL takes no bound parameters in create trigger.
        exec(QStringLiteral("create trigger refuse_item before update on MadeMassClass for each row "
                            "when (old.CheckID = %1) execute function refuse_item()").arg(second));
        // The marked items are remembered while another node is chosen; the node current at the
        // move is the target.
        selectNode(&form, wood);
        messages.clear();
        form.NMoveClick();
        exec("drop trigger refuse_item on MadeMassClass");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否将类目: 尺寸高度,尺寸宽度,外观, 移到木雕目录下吗?"),
                                                QStringLiteral("类目目录移动失败!")}));
        QCOMPARE(count("select count(*) from MadeMassClass where MuluID = ?", {stone}), 3);

        messages.clear();
        // The failed move kept its marked items, so the same move works now without marking them
        // again.
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("类目目录移动成功"));
        QCOMPARE(count("select count(*) from MadeMassClass where MuluID = ?", {wood}), 3);
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        messages.clear();
        // After a successful move the marks are gone and the request to choose items comes back.
        form.NMoveClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择需要更换的类目!")});

        // one item: the current row
        selectRows(form.DBGrid1, {});
        form.DBGrid1->setCurrentRow(0);
        // Setting the current row can select it too, so the selection is cleared again. Marking
        // then has to fall back on the current row.
        form.DBGrid1->selectionModel()->clearSelection();
        form.NMarkClick();
        // A single item is named without the comma that follows each name when several are marked.
        QCOMPARE(messages.last().text, QStringLiteral("已选类目为: 尺寸高度 请选择对应商品目录"));
        selectNode(&form, stone);
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("类目目录移动成功"));
        QCOMPARE(session->value("select MuluID from MadeMassClass where CheckID = ?", {first}).toInt(), stone);
    }

    // "删除" removes the selected items after one question.
    void deletingSelectedItems()
    {
        addSafety(QStringLiteral("防护"), QStringLiteral("电气"));
        addSafety(QStringLiteral("巡查"), QStringLiteral("消防"));
        addSafety(QStringLiteral("巡查"), QStringLiteral("用电"));
        TFrmMadeSafeClass form;
        form.show();
        // Rows 0 and 2 leave a gap, so deleting a range from first to last would wrongly take 消防
        // as well.
        selectRows(form.DBGrid1, {0, 2});
        MessageRecorder messages;
        messages.answerNext(IDNO);
        form.BtnDeleteClick();
        QCOMPARE(count("select count(*) from MadeSafeClass"), 3);
        // The current row is set first, because doing it after selectRows could change the
        // selection.
        form.DBGrid1->setCurrentRow(0);
        selectRows(form.DBGrid1, {0, 2});
        form.BtnDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("是否确定删除所选项目？"));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(session->text("select MinTypeName from MadeSafeClass"), QStringLiteral("消防"));
    }

    // A double click on an empty node's list adds an item to that node.
    void doubleClickOnAnEmptyListAdds()
    {
        addStep(stone, QStringLiteral("A1"));
        TFrmMadeTypeSet form;
        QList<QList<int>> calls;
        // Takes the place of the editor dialog and records the node, the item id and whether a
        // browse list came along, so no dialog opens.
        form.setEditor([&calls](int node, int id, DataGrid* list) { calls.append({node, id, list ? 1 : 0}); });
        form.show();
        selectNode(&form, wood);
        // QTest clicks the centre of the viewport when no position is given, which is empty space
        // in a list without rows.
        QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton);
        selectNode(&form, stone);
        QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton);
        const int stepId = form.currentKey().toInt();
        // In 木雕 the call is {103, 0, 0}: a new item and no list to browse. In 石雕 the existing step
        // opens with the grid passed along.
        QCOMPARE(calls, (QList<QList<int>>{{wood, 0, 0}, {stone, stepId, 1}}));

        // the list without a tree: every item is the list of node 0, no moves
        calls.clear();
        TFrmMadeSafeClass safety;
        safety.setEditor([&calls](int node, int id, DataGrid* list) { calls.append({node, id, list ? 1 : 0}); });
        safety.show();
        QVERIFY(safety.listOpen());
        QTest::mouseDClick(safety.DBGrid1->viewport(), Qt::LeftButton);
        // The add button must give the same call as the double click on the empty list: node 0, id
        // 0, no browse list.
        safety.BtnAddClick();
        QCOMPARE(calls, (QList<QList<int>>{{0, 0, 0}, {0, 0, 0}}));
        addSafety(QStringLiteral("防护"), QStringLiteral("电气"));
        // The row was inserted behind the form's back, so the list has to be read again. It then
        // holds an item that could be marked, and marking still does nothing.
        safety.refreshList();
        MessageRecorder messages;
        safety.NMarkClick();
        QVERIFY(safety.mark().isEmpty());
        QVERIFY(messages.texts().isEmpty());
    }

    // Nodes whose parent comes later are placed under it; an orphan is left
    // out with its subtree.
    void catalogTreeWhateverTheRowOrder()
    {
        // 人像 (195) comes before its parent 铸铜 (199), whose own parent is 铜雕 (201), so children
        // precede parents by id throughout and by row in one case. Node 999 does not exist, which
        // makes 190 an orphan with 191 below it.
        exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value values "
             "(201, '铜雕', null, ',201,'), (195, '人像', 199, ',201,199,195,'), (199, '铸铜', 201, ',201,199,'), "
             "(190, '孤儿', 999, ',999,190,'), (191, '孤儿子', 190, ',999,190,191,')");
        TFrmMadeTypeSet form;
        form.show();
        QTreeWidgetItem* portrait = FindCatalogItem(form.TreeView1, 195);
        QVERIFY(portrait && portrait->parent());
        // Tree items keep their node id in the user role of column 0, so the chain 195, 199, 201
        // can be read upwards.
        QCOMPARE(portrait->parent()->data(0, Qt::UserRole).toInt(), 199);
        QCOMPARE(portrait->parent()->parent()->data(0, Qt::UserRole).toInt(), 201);
        QVERIFY(!FindCatalogItem(form.TreeView1, 190));
        QVERIFY(!FindCatalogItem(form.TreeView1, 191));
        // The nodes are not cleared between tests, so the added ones are removed here; the three
        // basic nodes have lower ids and stay.
        exec("delete from GoodsMulu where MuluID >= 190");
    }

    // An import adds the rows the editor accepts and names the others.
    void importNamesTheRowItRefuses()
    {
        addQuality(stone, QStringLiteral("尺寸"), QStringLiteral("高度"));
        // The header is sheet row 1. The third row repeats 尺寸/高度, which 石雕 already has, and the
        // rows around it are new.
        const QString path = workbook(QStringLiteral("quality.xlsx"),
                                      {{"大类", "小类", "下限", "上限", "通过", "未通过"},
                                       {"外观", "", "", "", "合格", "不合格"},
                                       {"尺寸", "高度", "1", "2", "合格", "不合格"},
                                       {"尺寸", "宽度", "1.5", "", "合格", "不合格"}});
        QVERIFY(!path.isEmpty());
        TFrmMadeMassClass form;
        form.show();
        selectNode(&form, stone);
        // The dialog gets a function that creates the sink, not a finished sink. It captures the
        // test object to reach stone, the node that receives the rows.
        TFrmCatalogItemImport dialog(QStringLiteral("质量检验项目导入"), CheckItems::importFields(CheckItemKind::Quality),
                                     QStringLiteral("QualityItemImport"),
                                     [this] { return std::make_unique<CheckItems::ItemImportSink>(
                                                  CheckItemKind::Quality, stone); });
        dialog.show();
        // Answers the file button with the prepared path instead of a file chooser.
        dialog.setOpenFileProvider([path] { return path; });
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnFilePath")));
        // Enter in the path box is what opens the workbook, and the column boxes below are set
        // after that.
        QVERIFY(FormDriver::pressEnter(&dialog, QStringLiteral("EdtFilePath")));
        QVERIFY(dialog.isWorkbookOpen());
        // The keys follow the order of the sheet's columns, so index 0 maps TypeName to A and
        // index 5 maps ErrorName to F. Changing the order of one without the other would import
        // values into the wrong fields.
        const QStringList keys = {"TypeName", "MinTypeName", "BeginValue", "EndValue", "SuccessName", "ErrorName"};
        for (int i = 0; i < keys.size(); ++i) {
            FormDriver::control<QCheckBox>(&dialog, QStringLiteral("Chk") + keys[i])->setChecked(true);
            auto* combo = FormDriver::control<QComboBox>(&dialog, QStringLiteral("Cmb") + keys[i]);
            combo->setCurrentIndex(combo->findText(QString(QChar(u'A' + i))));
        }
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnImport")));
        const ImportResult& result = dialog.lastResult();
        QVERIFY2(!result.failed, qPrintable(result.error));
        // A refused row does not fail the import: the rows before and after it are stored, and the
        // refused one is reported with its sheet row and the editor's own text.
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.skipped.size(), 1);
        QCOMPARE(result.skipped[0].sheetRow, 3);
        QCOMPARE(result.skipped[0].reason, QStringLiteral("质量类目重复!"));
        // The cell held the text 1.5, so this also checks that limits are turned into numbers on
        // import.
        QCOMPARE(count("select count(*) from MadeMassClass where MuluID = ? and BeginValue = 1.5", {stone}), 1);
    }

    void menuItemsOpenTheirForms()
    {
        // Both registrations come before the main window and its menu are used, so that the
        // entries have forms to open.
        RegisterShellTargets();
        RegisterProductionTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        const QStringList paths = {"生产管理/生产设置/工序设置", "生产管理/生产设置/安全巡检项目",
                                   "生产管理/生产设置/质量检验项目"};
        for (const QString& path : paths) {
            // The path names the menu levels from the top, separated by slashes. A missing or
            // disabled entry fails with its path shown.
            QAction* a = MainMenuAction(main.get(), path);
            QVERIFY2(a && a->isEnabled(), qPrintable(path));
            a->trigger();
        }
        // The search covers the main window's descendants, so a form opened outside of it would
        // not be found.
        QVERIFY(main->findChild<TFrmMadeTypeSet*>());
        QVERIFY(main->findChild<TFrmMadeSafeClass*>());
        QVERIFY(main->findChild<TFrmMadeMassClass*>());
    }
};

VELMORA_TEST_MAIN(TestCatalogItems)
#include "tst_catalog_items.moc"
