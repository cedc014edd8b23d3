/*
 * Exercises the catalog trees on a real test database, first through Departments and CatalogTree
 * with the rows read back by SQL, then through the forms over them. One TestSession serves the
 * whole class, and before a test runs the Department table is emptied and both rights are switched
 * on again. Other tables are not reset there, so a test that needs them empty or changes them
 * deals with that itself. The form tests fill fields and click through FormDriver, replace a
 * form's editor with a lambda where a second window would open, and compare what MessageRecorder
 * collected. Node ids come from the database, so expected paths are built from the returned ids.
 */
#include "core/CatalogTree.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntDepartment.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntGoodsInfo.h"
#include "masterdata/UntPensonInfo.h"
#include "masterdata/UntPerson.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/RequiredLists.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

class TestCatalogTrees : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and dropped in cleanupTestCase, so the tests share one database, one
    // login and one set of rights.
    std::unique_ptr<TestSession> session;

    // QSqlDatabase is a handle: the copy returned here uses the same connection as the session, so
    // rows written by one helper are seen by the others.
    QSqlDatabase db() { return session->dm().db(); }
    // A failing QVERIFY2 returns from this helper only. The test is marked as failed, but its next
    // statements still run.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // Gives the smallest record the tests need; a test that cares about the kind sets it
    // afterwards, as the removed kind test does with 9.
    static DepartmentRecord dept(const QString& code, const QString& name)
    {
        DepartmentRecord r;
        r.code = code;
        r.name = name;
        r.kind = 0;
        return r;
    }

private slots:
    // Qt Test calls this once before the first test, and a failure here keeps the tests from
    // running, so none of them has to check the session again.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each test function and each data row. The rights live in the shared data module
    // and treeFormMenu leaves both switched off, so without the reset a later test would start
    // with them refused.
    void init()
    {
        exec("delete from Department");
        session->dm().RightModify = true;
        session->dm().RightDelete = true;
    }

    // Paths lists the ids from the root down to the node itself, with a comma on both sides of
    // each. A root 5 with a child 8 gives ",5," and ",5,8,".
    void rootAndChildPaths()
    {
        // -1 as the parent asks for a root. The blanks around the name must be gone in the stored
        // row, which is checked below.
        const int root = Departments::add(db(), -1, dept(" D1 ", " 总部 "));
        QVERIFY(root > 0);
        QCOMPARE(value(QStringLiteral("select Paths from Department where DepartID = %1").arg(root)).toString(),
                 QStringLiteral(",%1,").arg(root));
        // A root is stored with a NULL parent, not with the -1 that was passed in.
        QVERIFY(value(QStringLiteral("select ParentID from Department where DepartID = %1").arg(root)).isNull());
        QCOMPARE(value(QStringLiteral("select DepartName from Department where DepartID = %1").arg(root)).toString(),
                 QStringLiteral("总部"));
        const int child = Departments::add(db(), root, dept("D2", "门店"));
        QCOMPARE(value(QStringLiteral("select Paths from Department where DepartID = %1").arg(child)).toString(),
                 QStringLiteral(",%1,%2,").arg(root).arg(child));
        QCOMPARE(value(QStringLiteral("select ParentID from Department where DepartID = %1").arg(child)).toInt(), root);

        // a parent path stored with blanks around it is trimmed first
        exec(QStringLiteral("update Department set Paths = '  ,%1,  ' where DepartID = %1").arg(root));
        // Blanks kept from the parent would end up inside the new path, and the exact comparison
        // below would fail.
        const int second = Departments::add(db(), root, dept("D3", "工厂"));
        QCOMPARE(value(QStringLiteral("select Paths from Department where DepartID = %1").arg(second)).toString(),
                 QStringLiteral(",%1,%2,").arg(root).arg(second));

        // an apostrophe is only text
        const int quoted = Departments::add(db(), -1, dept("D'4", "O'Neil"));
        // The row is looked up by its id, so the quote in the code never has to be escaped in the
        // test's own SQL.
        QCOMPARE(value(QStringLiteral("select DepartCode from Department where DepartID = %1").arg(quoted)).toString(),
                 QStringLiteral("D'4"));
    }

    // A path contains the node's own id, which is known only after the insert, so adding takes an
    // insert and then an update. The test breaks the second step and expects the first one to be
    // undone with it.
    void failureAfterInsertLeavesNoRow()
    {
        exec("create function fail_paths() returns trigger language plpgsql as "
             "$$ begin raise exception 'forced'; end $$");
        // Fires on update only: the insert gets through and the exception comes when the path is
        // written.
        exec("create trigger fail_paths before update on Department for each row execute function fail_paths()");
        const int id = Departments::add(db(), -1, dept("X1", "失败"));
        // Trigger and function go before the first comparison, because a failed QCOMPARE leaves
        // the test at once and would leave the trigger in place for the tests after it.
        exec("drop trigger fail_paths on Department");
        exec("drop function fail_paths()");
        QCOMPARE(id, -1);
        QCOMPARE(value("select count(*) from Department").toInt(), 0);
        // a parent that is gone fails the insert rather than making a root
        QCOMPARE(Departments::add(db(), 999999, dept("X2", "孤儿")), -1);
        // Still 0, so the refused orphan left no row either.
        QCOMPARE(value("select count(*) from Department").toInt(), 0);
    }

    void subtreeCondition()
    {
        // The ids are given by hand, which an identity column accepts only with "overriding system
        // value". 14 and 40 contain the digit 4 without lying under node 4, so a match on the bare
        // number would wrongly return them.
        exec("insert into Department (DepartID, DepartCode, DepartName, DepartFlag, ParentID, Paths) "
             "overriding system value values "
             "(4, 'a', 'n4', 0, null, ',4,'), (9, 'b', 'n9', 0, 4, ',4,9,'), (14, 'c', 'n14', 0, null, ',14,'),"
             "(1, 'd', 'n1', 0, null, ',1,'), (40, 'e', 'n40', 0, null, ',40,')");
        // The condition comes as SQL text plus values to bind, and the last argument names the
        // column it is put on.
        const SqlCondition c = CatalogTree::subtreeCondition(Departments::spec(), 4, QStringLiteral("DepartID"));
        QSqlQuery q(db());
        QVERIFY(q.prepare(QStringLiteral("select DepartID from Department where ") + c.sql + " order by DepartID"));
        // The placeholders are positional, so the values are bound in the order in which the
        // condition lists them.
        for (const QVariant& v : c.values)
            q.addBindValue(v);
        QVERIFY(q.exec());
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        // The node itself belongs to its subtree: 4 is returned along with its child 9. The
        // parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(ids, (QList<int>{4, 9}));
        // the pattern itself: ",1,4,9," matches, ",14," does not
        QVERIFY(value(QStringLiteral("select ',1,4,9,' like '%1'").arg(CatalogTree::subtreePattern(4))).toBool());
        // The commas around the id decide it: ",14," contains "4," but not ",4,".
        QVERIFY(!value(QStringLiteral("select ',14,' like '%1'").arg(CatalogTree::subtreePattern(4))).toBool());
    }

    // A node is followed by its whole branch before its next sibling, and siblings keep their
    // input order. The roots are 5 and 1; under 1 come 3 and 4, and 7 goes right after its parent
    // 3, which gives 5, 1, 3, 7, 4.
    void arrangeWhateverTheOrder()
    {
        // children listed before their parents, an orphan and its child
        const QList<CatalogNode> rows = {{7, 3, "g", {}}, {3, 1, "c", {}}, {5, 0, "e", {}}, {1, 0, "a", {}},
                                         {8, 42, "orphan", {}}, {9, 8, "orphan child", {}}, {4, 1, "d", {}}};
        QList<int> order;
        for (const CatalogNode& n : CatalogTree::arrange(rows))
            order << n.id;
        // 8 names the parent 42, which is not among the rows, so it is dropped, and 9 goes with it
        // because its only way to a root leads through 8.
        QCOMPARE(order, (QList<int>{5, 1, 3, 7, 4}));

        QTreeWidget tree;
        FillCatalogTree(&tree, CatalogTree::arrange(rows));
        // The two roots 5 and 1; the dropped orphan must not turn up as a third.
        QCOMPARE(tree.topLevelItemCount(), 2);
        QTreeWidgetItem* seven = FindCatalogItem(&tree, 7);
        // An item keeps its node id in the user role of column 0. The pointer checks come first,
        // so a missing item or parent fails the test instead of crashing it.
        QVERIFY(seven && seven->parent() && seven->parent()->data(0, Qt::UserRole).toInt() == 3);
        QVERIFY(!FindCatalogItem(&tree, 9));
    }

    // Sorting by parent alone would give root, late, child. The expected root, child, late shows
    // that load also puts the rows into tree order.
    void loadPutsRootsFirst()
    {
        // NULL parents sort first, so a root's children never come before it
        const int root = Departments::add(db(), -1, dept("R", "根"));
        const int child = Departments::add(db(), root, dept("C", "子"));
        const int late = Departments::add(db(), -1, dept("L", "后根"));
        QList<int> ids;
        for (const CatalogNode& n : CatalogTree::load(db(), Departments::spec()))
            ids << n.id;
        QCOMPARE(ids, (QList<int>{root, child, late}));
    }

    // Walks one branch through the three outcomes: the root is refused while it has a child, the
    // child while a person belongs to it, and once the person is gone both can be deleted, from
    // the leaf upwards.
    void deleteRefusals()
    {
        const int root = Departments::add(db(), -1, dept("R", "根"));
        const int child = Departments::add(db(), root, dept("C", "子"));
        CatalogTree::DeleteResult r = Departments::remove(db(), root);
        QCOMPARE(r.outcome, CatalogTree::DeleteOutcome::HasChildren);
        QVERIFY(!r.message.isEmpty());

        // The person is put into the child, which has no children of its own, so InUse can only
        // come from this row.
        exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID) values ('P1', '张三', %1)").arg(child));
        QCOMPARE(Departments::remove(db(), child).outcome, CatalogTree::DeleteOutcome::InUse);
        exec("delete from DepartPeson where C_code = 'P1'");
        QCOMPARE(Departments::remove(db(), child).outcome, CatalogTree::DeleteOutcome::Deleted);
        // The same root that was refused with HasChildren above now goes, since its only child has
        // been deleted.
        QCOMPARE(Departments::remove(db(), root).outcome, CatalogTree::DeleteOutcome::Deleted);
        QCOMPARE(value("select count(*) from Department").toInt(), 0);
    }

    // Here the server makes the node, given a name and a parent. A root is asked for with 0 and is
    // stored with ParentID 0, where Department uses -1 and NULL.
    void typeInsProc()
    {
        const int parent = CatalogTree::insertServerNode(db(), QStringLiteral("新增目录"), 0);
        QVERIFY(parent > 0);
        QCOMPARE(value(QStringLiteral("select ParentID from TYClient where TypeID = %1").arg(parent)).toInt(), 0);
        const int a = CatalogTree::insertServerNode(db(), QStringLiteral("新增子目录"), parent);
        const int b = CatalogTree::insertServerNode(db(), QStringLiteral("新增子目录"), parent);
        // Two nodes of the same name under one parent are allowed and must get ids of their own.
        QVERIFY(a > 0 && b > 0 && a != b);
        for (int id : {a, b}) {
            const QString path = value(QStringLiteral("select Paths from TYClient where TypeID = %1").arg(id)).toString();
            // Checks that the parent is somewhere in the path and the node's own id is at its end,
            // so the test does not depend on what stands before the parent.
            QVERIFY2(path.contains(QStringLiteral(",%1,").arg(parent)) && path.endsWith(QStringLiteral(",%1,").arg(id)),
                     qPrintable(path));
        }
        // the subtree of the parent holds both, and a rename works
        QCOMPARE(value(QStringLiteral("select count(*) from TYClient where Paths like '%1'")
                           .arg(CatalogTree::subtreePattern(parent))).toInt(), 3);
        // Describes TYClient by hand with the columns that rename and load are to use. The new
        // name contains an apostrophe, which must reach the table unchanged.
        CatalogTreeSpec spec;
        spec.table = "TYClient";
        spec.idColumn = "TypeID";
        spec.nameColumn = "TypeName";
        spec.maker = CatalogTreeSpec::Maker::Server;
        QVERIFY(CatalogTree::rename(db(), spec, a, QStringLiteral("客户's")));
        QCOMPARE(value(QStringLiteral("select TypeName from TYClient where TypeID = %1").arg(a)).toString(),
                 QStringLiteral("客户's"));
        // Counts the whole table, not just this branch: the parent and its two children. It holds
        // only if TYClient was empty before, and init does not clear that table.
        QCOMPARE(CatalogTree::load(db(), spec).size(), 3);
        // A parent that does not exist is reported as -1, as Departments::add does.
        QCOMPARE(CatalogTree::insertServerNode(db(), QStringLiteral("x"), 999999), -1);
    }

    // Each row leaves one field blank and fills the other, so the expected message can only come
    // from the blank one. Blanks alone count as empty.
    void dialogChecksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank code") << "  " << "名" << "部门编码不能为空";
        QTest::newRow("blank name") << "D9" << "   " << "部门名称不能为空";
    }
    void dialogChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Created before the dialog, so it is in place when the click raises the message.
        MessageRecorder rec;
        TFrmDepartmentSX dialog;
        // With Add there is no record to load yet; -1 is the same value that stands for a root in
        // Departments::add.
        dialog.setMode(TFrmDepartmentSX::Add, -1);
        dialog.show();
        QVERIFY(FormDriver::setText(&dialog, "EdtCode", code));
        QVERIFY(FormDriver::setText(&dialog, "EdtName", name));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        // Compares the whole list, so a second message after the first would fail as well.
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        // The field still shows the blanks as typed: a refused save must not change the user's
        // input.
        QCOMPARE(dialog.EdtCode->text(), code);
        QCOMPARE(value("select count(*) from Department").toInt(), 0);
    }

    // Takes one department through three dialogs: saved by the first, shown read-only by the
    // second, and deleted behind the back of the third.
    void dialogSavesAndModifies()
    {
        MessageRecorder rec;
        TFrmDepartmentSX add;
        // the kind combo holds list 0, its first entry chosen
        QVERIFY(add.CmbKind->count() >= 5);
        QCOMPARE(add.CmbKind->currentIndex(), 0);
        add.setMode(TFrmDepartmentSX::Add, -1);
        add.show();
        FormDriver::setText(&add, "EdtCode", "S1");
        FormDriver::setText(&add, "EdtName", "售后部");
        // Chosen by its text, so the test does not rely on the entry's position. The stored
        // DepartFlag is then expected to be 4.
        add.CmbKind->setCurrentIndex(add.CmbKind->findText("售后服务部门"));
        QVERIFY(FormDriver::click(&add, "BtnOK"));
        QCOMPARE(rec.texts(), QStringList{"数据保存成功!"});
        // A successful save closes the dialog; the refused and failed saves in these tests leave
        // it open.
        QVERIFY(!add.isVisible());
        const int id = value("select DepartID from Department where DepartCode = 'S1'").toInt();
        QCOMPARE(value("select DepartFlag from Department where DepartCode = 'S1'").toInt(), 4);

        TFrmDepartmentSX view;
        view.setMode(TFrmDepartmentSX::View, id);
        QCOMPARE(view.EdtName->text(), QStringLiteral("售后部"));
        QCOMPARE(view.CmbKind->currentText(), QStringLiteral("售后服务部门"));
        // Viewing fills the fields but locks them, and OK is disabled too, so nothing can be saved
        // from this mode.
        QVERIFY(!view.BtnOK->isEnabled() && !view.EdtName->isEnabled());

        // a department deleted meanwhile: the save fails and the input stays
        rec.clear();
        TFrmDepartmentSX modify;
        // The record is read here, while it still exists. The row is deleted only after the dialog
        // has been filled, so the save finds nothing to update and must report that as a failure.
        modify.setMode(TFrmDepartmentSX::Modify, id);
        modify.show();
        FormDriver::setText(&modify, "EdtName", "售后二部");
        exec(QStringLiteral("delete from Department where DepartID = %1").arg(id));
        QVERIFY(FormDriver::click(&modify, "BtnOK"));
        QCOMPARE(rec.texts(), QStringList{"数据保存失败!"});
        QVERIFY(modify.isVisible());
        QCOMPARE(modify.EdtName->text(), QStringLiteral("售后二部"));
    }

    // A kind removed from the dictionary is shown as such and kept by a save
    // that does not touch it.
    void removedKindDoesNotBlockTheSave()
    {
        // Adds kind 9 to list 0. The conflict clause lets the test run again on a database that
        // still has the entry.
        exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) "
                            "values (0, 9, '临时部门', 3) on conflict do nothing"));
        DepartmentRecord r = dept(QStringLiteral("T1"), QStringLiteral("临时组"));
        r.kind = 9;
        const int id = Departments::add(db(), -1, r);
        QVERIFY(id > 0);
        // Marks the kind as removed by setting one more bit and keeping the others: 3 becomes 259.
        // The department already points to the entry, so this has to come after the add.
        exec(QStringLiteral("update SBItemValue set ValueFlags = ValueFlags | 256 where ItemID = 0 and ValueOrder = 9"));
        MessageRecorder rec;
        TFrmDepartmentSX modify;
        modify.setMode(TFrmDepartmentSX::Modify, id);
        modify.show();
        QCOMPARE(modify.CmbKind->currentText(), QStringLiteral("临时部门（已删除）"));
        FormDriver::setText(&modify, "EdtName", "临时二组");
        QVERIFY(FormDriver::click(&modify, "BtnOK"));
        QCOMPARE(rec.texts(), QStringList{"数据保存成功!"});
        // Reads name and kind in one string: the name was changed and the kind is still 9,
        // although the list no longer offers it normally.
        QCOMPARE(value(QStringLiteral("select DepartName || '/' || DepartFlag from Department where DepartID = %1")
                           .arg(id)).toString(),
                 QStringLiteral("临时二组/9"));
    }

    // A new company: the department made in its own form shows at once in
    // the open personnel list, whose "新增" asked for a department before,
    // and the person is saved into it.  The list keeps its department while
    // other departments come and go.
    void personListFollowsDepartments()
    {
        // The person is not covered by init, so a row left by an earlier run is removed first.
        exec("delete from DepartPeson where C_code = 'N01'");
        MessageRecorder rec;
        QList<int> addedTo;
        TFrmperson persons;
        // Stands in for the window the list would open: it notes which department was passed, then
        // fills and saves a real person form. The QVERIFY inside leaves only the lambda.
        persons.setEditor([&addedTo](int mode, int depart, const QString&, DataGrid*) {
            addedTo << depart;
            TFrmPensonInfo record;
            record.setPerson(mode, depart, {});
            record.show();
            FormDriver::setText(&record, "EdtCode", QStringLiteral("N01"));
            FormDriver::setText(&record, "EdtName", QStringLiteral("新员工"));
            QVERIFY(FormDriver::click(&record, "BtnSaveClose"));
        });
        persons.show();
        QCOMPARE(persons.TreeView1->topLevelItemCount(), 0);
        QVERIFY(FormDriver::click(&persons, QStringLiteral("BtnAdd")));
        // no department yet: where departments are made (no menu in this test)
        QCOMPARE(rec.texts(), QStringList{EmptyListText(DepartmentsList())});
        // The message came instead of the editor, so no person form was opened without a
        // department.
        QVERIFY(addedTo.isEmpty());

        TFrmDepartment departments;
        // Tells the tree form whether something was saved. The dialog closes itself on success, so
        // being hidden is the sign of a save.
        departments.setEditor([](int mode, int id) {
            TFrmDepartmentSX dialog;
            dialog.setMode(mode, id);
            dialog.show();
            FormDriver::setText(&dialog, "EdtCode", QStringLiteral("D01"));
            FormDriver::setText(&dialog, "EdtName", QStringLiteral("仓储部"));
            FormDriver::click(&dialog, "BtnOK");
            return !dialog.isVisible();
        });
        departments.show();
        rec.clear();
        departments.NNewRoot->trigger();
        QCOMPARE(rec.texts(), QStringList{"数据保存成功!"});
        const int depart = value("select DepartID from Department where DepartCode = 'D01'").toInt();
        QCOMPARE(departments.TreeView1->topLevelItemCount(), 1);

        // The personnel list was opened while the table was empty and is not reopened here, so
        // finding the item shows that it picked up the new department by itself.
        QTreeWidgetItem* item = FindCatalogItem(persons.TreeView1, depart);
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("仓储部"));
        persons.TreeView1->setCurrentItem(item);
        QVERIFY(FormDriver::click(&persons, QStringLiteral("BtnAdd")));
        QCOMPARE(addedTo, QList<int>{depart});
        QCOMPARE(value("select DepartID from DepartPeson where C_code = 'N01'").toInt(), depart);
        // The grid already shows the new person, with no query started by the test.
        QCOMPARE(persons.DBGrid1->recordCount(), 1);

        // another department, and this one renamed: the list stays
        Departments::add(db(), -1, dept("D02", "工程部"));
        DepartmentRecord renamed = dept("D01", "储运部");
        // Written through the service, not through a form, so the open list must follow changes
        // made there as well.
        QVERIFY(Departments::modify(db(), depart, renamed).done());
        QCOMPARE(persons.TreeView1->topLevelItemCount(), 2);
        // The selection is compared by id, which a rename does not change, while the label below
        // must show the new name.
        QCOMPARE(CatalogTreeSelectedID(persons.TreeView1), depart);
        QCOMPARE(persons.LblNode->text(), QStringLiteral("当前部门：储运部"));
        QCOMPARE(persons.DBGrid1->recordCount(), 1);
        // ... until it is gone
        exec("delete from DepartPeson where C_code = 'N01'");
        // Works only after the person's row is gone; before that the answer would be InUse, as
        // deleteRefusals shows.
        QCOMPARE(Departments::remove(db(), depart).outcome, CatalogTree::DeleteOutcome::Deleted);
        QCOMPARE(persons.TreeView1->topLevelItemCount(), 1);
        // -1 means that no node is selected. With its department gone the list closes and the
        // label keeps only its caption, although the other department is still in the tree.
        QCOMPARE(CatalogTreeSelectedID(persons.TreeView1), -1);
        QVERIFY(!persons.listOpen());
        QCOMPARE(persons.LblNode->text(), QStringLiteral("当前部门："));
    }

    // An empty tree says how its first node is made; a tree without the
    // pop-up says nothing.
    void emptyTreeHints_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("hint");
        QTest::newRow("departments") << "departments" << "右击此处，选“新增根目录”新增第一个条目";
        QTest::newRow("goods catalog") << "goods" << "右击此处，选“新增根目录”新增第一个条目";
        QTest::newRow("partner types") << "partners" << "右击此处，选“添加新目录”新增第一个条目";
        QTest::newRow("personnel list") << "persons" << "请先在“部门设置”中新增部门";
        QTest::newRow("region drop-down") << "regions" << "";
    }
    void emptyTreeHints()
    {
        QFETCH(QString, form);
        QFETCH(QString, hint);
        // The other three trees read these tables, which init leaves alone. Department is already
        // empty at this point.
        exec("delete from GoodsMulu");
        exec("delete from TYClient");
        exec("delete from Diqu");
        // Owns the form; tree only points into it and must not be used once window is gone.
        std::unique_ptr<QWidget> window;
        CatalogTreeWidget* tree = nullptr;
        if (form == QLatin1String("departments")) {
            auto* f = new TFrmDepartment;
            window.reset(f);
            tree = f->TreeView1;
        } else if (form == QLatin1String("goods")) {
            auto* f = new TFrmGoodsInfo;
            window.reset(f);
            tree = f->TreeView1;
        } else if (form == QLatin1String("partners")) {
            auto* f = new TFrmBaseClient;
            window.reset(f);
            tree = f->TreeView1;
        } else if (form == QLatin1String("persons")) {
            auto* f = new TFrmperson;
            window.reset(f);
            tree = f->TreeView1;
        } else {
            // The region form is opened as a drop-down, the one case here that expects no hint.
            auto* f = new TFrmDiqu(TFrmDiqu::DropDown);
            window.reset(f);
            tree = f->TreeView1;
        }
        window->resize(400, 300);
        window->show();
        QCOMPARE(tree->topLevelItemCount(), 0);
        QCOMPARE(tree->placeholderText(), hint);
        // the hint is drawn: the empty view is not one colour
        const QImage shown = tree->viewport()->grab().toImage();
        // A pixel that differs from the top left corner counts as drawing, and both loops stop at
        // the first one found. Without a hint the picture must therefore be of one colour
        // throughout.
        bool drawn = false;
        for (int y = 0; y < shown.height() && !drawn; ++y)
            for (int x = 0; x < shown.width() && !drawn; ++x)
                drawn = shown.pixel(x, y) != shown.pixel(0, 0);
        QCOMPARE(drawn, !hint.isEmpty());
    }

    // Runs the menu actions without a selection, then on a department that has a child, then
    // without the right to delete.
    void treeFormMenu()
    {
        const int root = Departments::add(db(), -1, dept("R", "根"));
        Departments::add(db(), root, dept("C", "子"));
        MessageRecorder rec;
        auto* form = new TFrmDepartment;
        QList<QPair<int, int>> edits;
        // Notes the call and returns false, as if the dialog had been cancelled, so the actions
        // leave the table as it is.
        form->setEditor([&edits](int mode, int id) {
            edits << qMakePair(mode, id);
            return false;
        });
        form->show();
        QCOMPARE(form->TreeView1->topLevelItemCount(), 1);
        QCOMPARE(form->TreeView1->topLevelItem(0)->childCount(), 1);

        // with no node selected only the new root and the rights message act
        form->NNewChild->trigger();
        form->NView->trigger();
        // Nothing is selected, yet the message about the missing right appears, so the right is
        // checked before the selection.
        session->dm().RightModify = false;
        form->NModify->trigger();
        QCOMPARE(rec.texts(), QStringList{"没有修改基础资料权限！"});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
        form->NNewRoot->trigger();
        // A single entry: the new child and view actions above did nothing, and the new root was
        // asked for with parent -1 even though the right to modify is off.
        QCOMPARE(edits, (QList<QPair<int, int>>{{0, -1}}));

        // a department with sub-departments stays
        rec.clear();
        form->TreeView1->topLevelItem(0)->setSelected(true);
        form->NDelete->trigger();
        // The refusal can only follow a confirmed question, so the recorder's answer here lets the
        // deletion go ahead.
        QCOMPARE(rec.texts().size(), 2);  // the question, then the refusal
        QCOMPARE(value("select count(*) from Department").toInt(), 2);
        session->dm().RightDelete = false;
        rec.clear();
        form->NDelete->trigger();
        // Without the right the user is not even asked; the refusal is the only message.
        QCOMPARE(rec.texts(), QStringList{"没有删除基础资料权限！"});
        form->close();
        QCOMPARE(value("select count(*) from z_sys_log where c_remarks = '退出部门管理'").toInt(), 1);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VELMORA_TEST_MAIN(TestCatalogTrees)
#include "tst_trees.moc"
