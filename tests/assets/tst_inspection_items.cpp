// The inspection items and the results of inspection records against the
// real database: the items' duplicate rule, the category whose items apply
// to an asset, pasting and deleting items, and the results a record's save
// writes with it in one transaction.

#include "assets/AssetSpecs.h"
#include "assets/EquipmentRecords.h"
#include "assets/InspectionItems.h"
#include "core/CatalogTree.h"
#include "core/RegisterBook.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

class TestInspectionItems : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int top = 0, middle = 0, leaf = 0, other = 0;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    int addCategory(const QString& name, int parent)
    {
        return CatalogTree::insertNode(db(), AssetCategoryTreeSpec(), parent, {QStringLiteral("FixClassName")}, {name});
    }
    int addItem(int category, const QString& type, const QString& minor = {})
    {
        InspectionItems::Item item;
        item.category = category;
        item.typeName = type;
        item.minTypeName = minor;
        item.successName = QStringLiteral("合格");
        item.errorName = QStringLiteral("不合格");
        return InspectionItems::save(db(), item) ? item.id : 0;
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
        RegisterSave save;
        save.key = key;
        save.fields = {{QStringLiteral("FixID"), asset}, {QStringLiteral("DanDate"), QDateTime::currentDateTime()},
                       {QStringLiteral("BeginDate"), QDateTime::currentDateTime()},
                       {QStringLiteral("DanLianxiName"), QStringLiteral("李四")}};
        save.writeLines = [results](QSqlDatabase db, int k, bool created, QSqlError& error) {
            return InspectionItems::writeResults(db, k, created, results, error);
        };
        return RegisterBook(db(), EquipmentRecordKindOf(erInspection).traits(), QStringLiteral("ADMIN")).save(save);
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
        QVERIFY(exec("delete from FixedCheck_Detail; delete from Fixed_FuzhuInfo; delete from FixedCheckClass; "
                     "delete from FixedListInfo; delete from FixedClass where ParentID is not null; "
                     "delete from FixedClass"));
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
        QTest::newRow("another minor") << "外观" << "漆面" << false << "";
        QTest::newRow("same pair") << "外观" << "划痕" << false << "巡检类目重复!";
        QTest::newRow("renamed to another item") << "噪音" << "" << true << "巡检类目重复!";
        QTest::newRow("unchanged") << "外观" << "划痕" << true << "";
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
        if (itself)
            QVERIFY(InspectionItems::read(db(), scratch, &item));
        item.category = leaf;
        item.typeName = type;
        item.minTypeName = minor;
        item.successName = QStringLiteral("合格");
        item.errorName = QStringLiteral("不合格");
        const auto refusal = InspectionItems::check(db(), item);
        QCOMPARE(refusal ? refusal->message : QString(), message);
    }

    // The function names the asset's own category when it files items, else
    // the nearest one above that does, else 0.
    void categoryForAsset()
    {
        const int asset = addAsset(QStringLiteral("A1"), leaf);
        QCOMPARE(InspectionItems::categoryFor(db(), asset), 0);
        addItem(top, QStringLiteral("外观"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), top);
        addItem(middle, QStringLiteral("精度"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), middle);
        addItem(leaf, QStringLiteral("主轴"));
        QCOMPARE(InspectionItems::categoryFor(db(), asset), leaf);
        QCOMPARE(InspectionItems::categoryFor(db(), addAsset(QStringLiteral("A2"), other)), 0);
    }

    // Pasting twice doubles the items; a failing paste says so and adds none.
    void paste()
    {
        addItem(leaf, QStringLiteral("外观"), QStringLiteral("划痕"));
        addItem(leaf, QStringLiteral("噪音"));
        QVERIFY(InspectionItems::paste(db(), leaf, other));
        QVERIFY(InspectionItems::paste(db(), leaf, other));
        QCOMPARE(count("select count(*) from FixedCheckClass where FixClassID = ?", {other}), 4);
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
        QCOMPARE(InspectionItems::remove(db(), {used, unused}), InspectionItems::RemoveOutcome::Used);
        QCOMPARE(count("select count(*) from FixedCheckClass"), 2);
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

        QVERIFY(saveRecord(asset, {{a, 1, QStringLiteral("良好"), {}}, {b, 0, {}, {}}}, saved.key).done());
        QCOMPARE(text(stored, {saved.key}), QStringLiteral("%1:1:良好").arg(a));

        QVERIFY(exec("create or replace function pg_temp.refuse() returns trigger language plpgsql as "
                     "$$ begin raise exception 'refused'; end $$"));
        QVERIFY(exec("create trigger refuse_result before insert on FixedCheck_Detail for each row "
                     "execute function pg_temp.refuse()"));
        const StepOutcome failed = saveRecord(asset, {{c, 2, {}, {}}}, saved.key);
        QVERIFY(exec("drop trigger refuse_result on FixedCheck_Detail"));
        QVERIFY(!failed.done());
        QCOMPARE(failed.message, QStringLiteral("保存失败,请重新操作!"));
        QCOMPARE(text(stored, {saved.key}), QStringLiteral("%1:1:良好").arg(a));

        // without items for the asset the record saves without results
        const StepOutcome bare = saveRecord(addAsset(QStringLiteral("A2"), other), {});
        QVERIFY(bare.done());
        QCOMPARE(count("select count(*) from FixedCheck_Detail where RecNum = ?", {bare.key}), 0);
    }
};

VELMORA_TEST_MAIN(TestInspectionItems)
#include "tst_inspection_items.moc"
