/*
 * Checks asset categories from the database up to the dialog and the pickers that use them. Most
 * tests build a small tree with addCategory, act through CatalogTree or a form, and then read the
 * tables directly, so a wrong write cannot hide behind the code that made it. One session serves
 * all tests and init() empties the tables before each of them, which is why exact row counts can
 * be expected. The upgrade test works on a second, older database instead.
 */
#include "assets/AssetSpecs.h"
#include "assets/UntFixListMuluEdit.h"
#include "assets/UntFixedListSelect.h"
#include "core/CatalogTree.h"
#include "core/PrintCounters.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The asset category tree over its spec: paths written with the insert, one
// transaction per write, deletes refused while the category is used, the
// move of assets between categories, and the asset table's upgrade.
class TestAssetCategories : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase; the helpers below use it unchecked.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    const CatalogTreeSpec& spec() { return AssetCategoryTreeSpec(); }

    // A parent of -1 asks for a top category. The result is the new id, or -1 when the write
    // failed, so callers that depend on the node check for a value above 0.
    int addCategory(const QString& name, int parent)
    {
        return CatalogTree::insertNode(db(), spec(), parent, {QStringLiteral("FixClassName")}, {name});
    }
    // An invalid QVariant as category is stored as NULL, an asset without a category.
    int addAsset(const QString& code, const QVariant& category)
    {
        return session->value("insert into FixedListInfo (FixCode, FixName, FixClassID) values (?, ?, ?) returning FixID",
                              {code, code + QStringLiteral("名"), category})
            .toInt();
    }
    QString row(int id)
    {
        // Gives parent, path and name in one text, with "-" for a top category, such as "5 ,1,5,9,
        // 九". Path is joined without coalesce, so a missing path makes the whole text NULL and the
        // comparison fails.
        return session->text("select coalesce(ParentID::text, '-') || ' ' || Paths || ' ' || FixClassName "
                             "from FixedClass where FixClassID = ?",
                             {id});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Assets and inspection items point at categories and go first; then the sub-categories,
        // and the top categories last, when no row names them as parent any more.
        QVERIFY(session->exec("delete from FixedListInfo"));
        QVERIFY(session->exec("delete from FixedCheckClass"));
        QVERIFY(session->exec("delete from FixedClass where ParentID is not null"));
        QVERIFY(session->exec("delete from FixedClass"));
    }

    void insertWritesParentAndPath()
    {
        // The fixed ids 1 and 5 make the expected paths readable. Ids given this way do not
        // advance the sequence, so it is set to 8 below and the next insert gets 9. The column
        // name there is in lower case because pg_get_serial_sequence takes it literally.
        QVERIFY(session->exec("insert into FixedClass (FixClassID, FixClassName, Paths) overriding system value "
                              "values (1, '一', ',1,')"));
        QVERIFY(session->exec("insert into FixedClass (FixClassID, FixClassName, ParentID, Paths) "
                              "overriding system value values (5, '五', 1, ',1,5,')"));
        QVERIFY(session->exec("select setval(pg_get_serial_sequence('FixedClass', 'fixclassid'), 8)"));
        // The path is that of the parent with the new id added: ",1,5," becomes ",1,5,9,".
        QCOMPARE(addCategory(QStringLiteral("九"), 5), 9);
        QCOMPARE(row(9), QStringLiteral("5 ,1,5,9, 九"));
        // siblings may share a name
        QVERIFY(addCategory(QStringLiteral("九"), 5) > 9);
        // The -1 is stored as a NULL parent, shown as "-", and the path holds the category's own
        // id alone.
        const int top = addCategory(QStringLiteral("设备"), -1);
        QVERIFY(top > 0);
        QCOMPARE(row(top), QStringLiteral("- ,%1, 设备").arg(top));

        // renaming changes the name alone
        QVERIFY(CatalogTree::rename(db(), spec(), 9, QStringLiteral("九号")));
        QCOMPARE(row(9), QStringLiteral("5 ,1,5,9, 九号"));
    }

    void failureAfterInsertLeavesNoRow()
    {
        const int top = addCategory(QStringLiteral("设备"), -1);
        // The trigger raises an error on an update that sets Paths. A path contains the new row's
        // own id, so the failure strikes after the insert, and only a rollback of both steps can
        // leave no row.
        QVERIFY(session->exec("create function fixedclass_fail() returns trigger language plpgsql as "
                              "$$ begin raise exception 'forced'; end $$"));
        QVERIFY(session->exec("create trigger fixedclass_fail before update of Paths on FixedClass "
                              "for each row execute function fixedclass_fail()"));
        const int child = addCategory(QStringLiteral("子"), top);
        const int root = addCategory(QStringLiteral("根"), -1);
        // Trigger and function are removed before anything is compared, since a failed comparison
        // leaves the test at once and would leave the trigger to break later tests. The trigger
        // goes first because it depends on the function.
        QVERIFY(session->exec("drop trigger fixedclass_fail on FixedClass"));
        QVERIFY(session->exec("drop function fixedclass_fail()"));
        QCOMPARE(child, -1);
        QCOMPARE(root, -1);
        // Only the top category made before the trigger is left.
        QCOMPARE(session->count("select count(*) from FixedClass"), 1);
    }

    // The dialog adds a top category (-1), a child, or renames; a blank
    // name is refused and keeps the dialog open.
    void dialogSavesThroughTheTree_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("onNode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");  // parent, path and name of the row written; N the node, W the row written
        // Mode 0 adds and mode 1 renames. The blanks around the typed name must not reach the
        // table.
        QTest::newRow("top") << 0 << false << " 车床 " << "数据保存成功!" << "- ,W, 车床";
        QTest::newRow("child") << 0 << true << "车床" << "数据保存成功!" << "N ,N,W, 车床";
        QTest::newRow("rename") << 1 << true << "车床" << "数据保存成功!" << "- ,N, 车床";
        // An empty stored text means that nothing is written; the test derives from it that the
        // dialog stays open.
        QTest::newRow("blank") << 0 << true << "   " << "目录名称不能为空" << "";
    }
    void dialogSavesThroughTheTree()
    {
        QFETCH(int, mode);
        QFETCH(bool, onNode);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const int node = addCategory(QStringLiteral("设备"), -1);
        // Made before the click so that it catches the message the dialog shows while saving.
        MessageRecorder messages;
        TFrmFixListMuluEdit dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("资产目录"));
        dialog.setMode(mode, onNode ? node : -1);
        // Only a rename starts with the present name; adding starts empty, even when a category is
        // selected.
        QCOMPARE(dialog.EdtName->text(), mode == 1 ? QStringLiteral("设备") : QString());
        dialog.show();
        FormDriver::setText(&dialog, "EdtName", typed);
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(dialog.isVisible(), stored.isEmpty());
        // A new category has the highest id, as ids are handed out in rising order; a rename
        // writes the node itself.
        const int written = mode == 1 ? node : session->count("select max(FixClassID) from FixedClass");
        // With node 12 and new row 13, "N ,N,W, 车床" becomes "12 ,12,13, 车床". In the blank case the
        // one row is the node made at the start.
        if (stored.isEmpty())
            QCOMPARE(session->count("select count(*) from FixedClass"), 1);
        else
            QCOMPARE(row(written), QString(stored).replace(u'N', QString::number(node)).replace(u'W', QString::number(written)));
    }

    // The picker on an empty combo shows the top level and sets the tag to
    // 0; on a category it expands exactly its path, also when an id with
    // the same remainder modulo 255 lies on another branch.
    void categoryPickerOpensOnThePath()
    {
        // 385 is 130 + 255, so both leave 130 when divided by 255. 130 lies under A and 385 under
        // B, so a mix-up of the two would expand the wrong branch.
        QVERIFY(session->exec("insert into FixedClass (FixClassID, FixClassName, ParentID, Paths) overriding system value "
                              "values (2, 'A', null, ',2,'), (3, 'B', null, ',3,'), (130, '车床', 2, ',2,130,'), "
                              "(4, '丙', 3, ',3,4,'), (385, '铣床', 4, ',3,4,385,')"));
        QComboBox combo;
        combo.setEditable(true);
        combo.show();
        // The tag 7 is left over with an empty text; opening the picker has to set it back to 0.
        SetComboNode(&combo, QString(), 7);
        TreeDropDown* d = SelectAssetCategory(&combo, 300);
        QCOMPARE(ComboTag(&combo), 0);
        QCOMPARE(d->topLevelItemCount(), 2);
        QCOMPARE(d->topLevelItem(0)->text(0), QStringLiteral("A"));
        QVERIFY(!d->topLevelItem(0)->isExpanded() && !d->topLevelItem(1)->isExpanded());
        d->close();

        SetComboNode(&combo, QStringLiteral("车床"), 130);
        d = SelectAssetCategory(&combo, 300);
        QVERIFY(d->currentItem());
        QCOMPARE(d->nodeId(d->currentItem()), 130);
        // The path ",2,130," leads through A alone, so B must stay closed.
        QVERIFY(d->topLevelItem(0)->isExpanded());
        QVERIFY(!d->topLevelItem(1)->isExpanded());
        d->close();
        // Closing without a pick leaves the tag and the text of the combo as they were.
        QCOMPARE(ComboTag(&combo), 130);
        QCOMPARE(combo.currentText(), QStringLiteral("车床"));
    }

    // Assets in use within the scope (no department: everyone's), matched
    // on code, name or model as plain text; a pick writes the code.
    void assetPickerOffersAssetsInUse_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        // Z2 is missing because department 2 is out of scope, Z4 because its flag is 1. Z3 and Z7
        // have no department and are offered to everyone; flag 2 on Z5 does not count as disposed.
        QTest::newRow("all") << "" << QStringList{"Z1", "Z3", "Z5", "Z6", "Z7"};
        QTest::newRow("model only") << "车型" << QStringList{"Z7"};
        // As a wildcard the percent sign would also find Z6 with its model "500型".
        QTest::newRow("percent literally") << "50%" << QStringList{"Z5"};
        QTest::newRow("name") << "铣" << QStringList{"Z3"};
        // a pasted control character alone searches for nothing
        QTest::newRow("U+001F alone") << QString(QChar(0x001f)) << QStringList{"Z1", "Z3", "Z5", "Z6", "Z7"};
        QTest::newRow("U+0001 inside") << QStringLiteral("铣\u0001") << QStringList{"Z3"};
    }
    void assetPickerOffersAssetsInUse()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '一车间'), (2, 'D2', '二车间') on conflict do nothing"));
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
        QVERIFY(session->exec("insert into FixedListInfo (FixCode, FixName, FixModel, DepartID, FixFlag) values "
                              "('Z1', '车床', 'C1', 1, 0), ('Z2', '车床', 'C1', 2, 0), ('Z3', '铣床', null, null, 0), "
                              "('Z4', '车床', 'C1', 1, 1), ('Z5', '钻床', '50%型', 1, 2), ('Z6', '钻床', '500型', 1, 0), "
                              "('Z7', '刨床', '龙门车型', null, 0)"));
        QLineEdit edit;
        edit.show();
        // The QPointer turns null when the picker is deleted, which is how the end of the test
        // sees that the pick closed it.
        QPointer<TFixedListSelect> d = SelectAsset(&edit, 450);
        QVERIFY(d->LblHint->isVisible());
        QCOMPARE(d->LblHint->text(), QStringLiteral("说明：支持资产编号、名称、型号过滤"));
        // Cleared just before the search text is set, so an error found later comes from the
        // filter statement.
        session->clearErrorLog();
        // The grid is compared right after this without waiting, so the filter has to run within
        // setText.
        d->EdtFilter->setText(search);
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "FixCode"), codes);
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：%1条").arg(codes.size()));
        QCOMPARE(session->errorLog(), QString());  // no statement failed
        // Every data row expects at least one asset, so there is always a first row to pick.
        d->DBGrid1->setCurrentRow(0);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        // The wait lets the event loop run until the picker is gone; only then is the written code
        // compared.
        QTRY_VERIFY(!d);
        QCOMPARE(edit.text(), codes.first());
    }

    void treePlacesEveryNodeUnderItsParent()
    {
        const int a = addCategory(QStringLiteral("A"), -1);
        // B gets its child before A does, so the order of the ids differs from the order of the
        // tree.
        const int b = addCategory(QStringLiteral("B"), -1);
        const int b1 = addCategory(QStringLiteral("B1"), b);
        const int a1 = addCategory(QStringLiteral("A1"), a);  // made long after its parent's siblings
        const int b11 = addCategory(QStringLiteral("B11"), b1);
        const int a2 = addCategory(QStringLiteral("A2"), a);
        bool ok = false;
        const QList<CatalogNode> nodes = CatalogTree::load(db(), spec(), &ok);
        QVERIFY(ok);
        QStringList placed;
        // Each node is written as name and parent id. A top category loads with parent 0, while it
        // is NULL in the table and -1 when inserting.
        for (const CatalogNode& n : nodes)
            placed << QStringLiteral("%1<%2").arg(n.name).arg(n.parentId);
        // Every category is followed directly by everything below it: A1 and A2 come before B
        // although B1 was made earlier than both.
        QCOMPARE(placed, (QStringList{QStringLiteral("A<0"), QStringLiteral("A1<%1").arg(a),
                                      QStringLiteral("A2<%1").arg(a), QStringLiteral("B<0"),
                                      QStringLiteral("B1<%1").arg(b), QStringLiteral("B11<%1").arg(b1)}));
        Q_UNUSED(a1);
        Q_UNUSED(a2);
        Q_UNUSED(b11);
    }

    void deleteRefusedWhileUsed_data()
    {
        QTest::addColumn<QString>("use");
        // The outcome is carried as an int, so the enum needs no registration with the meta-type
        // system.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("sub-category") << "category" << int(CatalogTree::DeleteOutcome::HasChildren)
                                      << "有下属目录,请先删除下属目录,才能删除!";
        QTest::newRow("asset") << "asset" << int(CatalogTree::DeleteOutcome::InUse) << "本目录下面有资产数据，不能删除！";
        // An asset and an inspection item give the same outcome and differ only in the message, so
        // both are compared.
        QTest::newRow("inspection item") << "item" << int(CatalogTree::DeleteOutcome::InUse)
                                         << "本目录已被使用，不能删除！";
        QTest::newRow("unused") << "" << int(CatalogTree::DeleteOutcome::Deleted) << "";
    }
    void deleteRefusedWhileUsed()
    {
        QFETCH(QString, use);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const int node = addCategory(QStringLiteral("设备"), -1);
        // Each data row creates at most one user of the category, so the refusal can be traced to
        // that one.
        if (use == u"category")
            QVERIFY(addCategory(QStringLiteral("子"), node) > 0);
        if (use == u"asset")
            QVERIFY(addAsset(QStringLiteral("ZC1"), node) > 0);
        if (use == u"item")
            QVERIFY(session->exec("insert into FixedCheckClass (FixClassID, TypeName) values (?, '主轴温度')", {node}));
        const CatalogTree::DeleteResult result = CatalogTree::remove(db(), spec(), node);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.message, message);
        // A refused delete must leave the row in place; only the unused category is gone.
        QCOMPARE(session->count("select count(*) from FixedClass where FixClassID = ?", {node}), use.isEmpty() ? 0 : 1);
    }

    // Marked assets move by their key in one transaction: a key that fails
    // in the middle leaves every asset where it was.
    void moveIsAllOrNothing()
    {
        const int from = addCategory(QStringLiteral("旧"), -1);
        const int to = addCategory(QStringLiteral("新"), -1);
        const QVariantList ids{addAsset("ZC1", from), addAsset("ZC2", from), addAsset("ZC3", from)};
        // The key -5 belongs to no asset and stands between two good ones. The first asset is
        // therefore already moved when the failure comes, and the count of 3 below shows that this
        // move was undone.
        const QVariantList broken{ids[0], -5, ids[2]};
        QVERIFY(!CatalogTree::moveRows(db(), spec(), "FixedListInfo", "FixClassID", "FixID", broken, to));
        QCOMPARE(session->count("select count(*) from FixedListInfo where FixClassID = ?", {from}), 3);
        // The same call with three good keys succeeds, so the refusal above was due to the key
        // alone.
        QVERIFY(CatalogTree::moveRows(db(), spec(), "FixedListInfo", "FixClassID", "FixID", ids, to));
        QCOMPARE(session->count("select count(*) from FixedListInfo where FixClassID = ?", {to}), 3);
    }

    void assetCodesAreCaseBlindAndTrimmed()
    {
        // The blanks are cut off when the row is stored, but the case is kept: the code reads
        // "zc1".
        QVERIFY(addAsset(QStringLiteral(" zc1 "), QVariant()) > 0);
        QCOMPARE(session->text("select FixCode from FixedListInfo"), QStringLiteral("zc1"));
        QSqlQuery q(db());
        // Refused because "zc1" is already there. The next two fail as well, for a missing code
        // and for a category that does not exist; each statement stands alone, so a failure does
        // not affect the one after it.
        QVERIFY(!q.exec("insert into FixedListInfo (FixCode) values ('ZC1')"));
        QVERIFY(!q.exec("insert into FixedListInfo (FixCode) values (null)"));
        QVERIFY(!q.exec("insert into FixedListInfo (FixCode, FixClassID) values ('ZC2', 999999)"));
        // a new asset is in use
        QVERIFY(q.exec("insert into FixedListInfo (FixCode) values ('ZC3')"));
        QCOMPARE(session->count("select FixFlag from FixedListInfo where FixCode = 'ZC3'"), 0);
    }

    void printCountsByAssetKey()
    {
        const int id = addAsset(QStringLiteral("ZC1"), QVariant());
        // The key is the FixID as text, not the asset code. The first call must also work on an
        // asset that was never printed.
        QVERIFY(AddPrintCount(QString::number(id), pcEquipmentFile));
        QVERIFY(AddPrintCount(QString::number(id), pcEquipmentFile));
        QCOMPARE(session->count("select PrintNum from FixedListInfo where FixID = ?", {id}), 2);
    }

    // A database from before the categories: the assets keep their rows, a
    // NULL flag becomes 0 (in use) and a category naming nothing is cleared.
    void upgradeKeepsTheAssets()
    {
        // The name is derived from that of the session's database, so the upgrade runs on a
        // database of its own and leaves the tables of the other tests alone.
        OlderDatabase old(session->database().name() + "_assets", "assets/0005_asset_categories.sql");
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        // A1 brings everything to be repaired: a leading blank, a NULL flag and category 7, which
        // does not exist. A2 has the date but flag 1, A3 has flag 2 but no date, so the reminder
        // count below can only find A1.
        QVERIFY2(old.exec("insert into FixedListInfo (FixCode, FixFlag, FixClassID, BaoyangDate) values "
                          "(' A1', null, 7, current_date), ('A2', 1, null, current_date), ('A3', 2, null, null)",
                          &error),
                 qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        // NULL joined with text gives NULL, and string_agg skips it, so a flag left NULL would
        // drop its asset from the result instead of passing unnoticed.
        QCOMPARE(old.text("select string_agg(FixCode || ':' || FixFlag || ':' || coalesce(FixClassID::text, '-'), ',' "
                          "order by FixCode) from FixedListInfo"),
                 QStringLiteral("A1:0:-,A2:1:-,A3:2:-"));
        // the upkeep reminder counts the asset whose flag was NULL
        QCOMPARE(old.text("select count(*) from FixedListInfo where coalesce(FixFlag, 0) & 1 = 0 "
                          "and BaoyangDate is not null"),
                 QStringLiteral("1"));
        // The upgraded table must refuse "a1" beside the trimmed "A1", as the rule on case now
        // holds for the old rows too.
        QVERIFY(!old.exec("insert into FixedListInfo (FixCode) values ('a1')"));
        // A second run on the upgraded database must succeed as well.
        QVERIFY2(old.upgrade(&error), qPrintable(error));
    }
};

// As the test class is declared in this source file, its moc output is included after it.
VELMORA_TEST_MAIN(TestAssetCategories)
#include "tst_asset_categories.moc"
