/*
 * Drives the goods picker, and the goods list beside it, through their controls against a seeded
 * test database. initTestCase logs in and writes one catalog branch and a handful of goods that
 * the tests share and leave as they were. Each test makes its own form, picks a tree node or runs
 * a search, and compares the goods numbers in grid order or the result the form returns.
 */
#include "masterdata/UntGoodsInfo.h"
#include "masterdata/UntGoodsSelect.h"
#include "masterdata/UntSelectType.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/TreeDropDown.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestGoodsPicker : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int root = 0, child = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // A failed QVERIFY2 returns from this helper only: the test is marked as failed, but its
    // caller goes on.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    QStringList listed(TFrmGoodsSelect& form) { return listed(form.DBGrid1); }
    QStringList listed(DataGrid* grid)
    {
        GridModel* m = grid->gridModel();
        QStringList codes;
        // Codes are gathered in row order, so comparing the lists checks sorting as well as
        // content.
        for (int r = 0; r < m->recordCount(); ++r)
            codes << m->value(r, m->fieldIndex("SelfCode")).toString();
        return codes;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        exec("delete from GoodsInfoList");
        exec("delete from GoodsMulu");
        // the child's parent has the larger id: it comes later in ParentID order
        exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
             "(900, '根', null, ',900,'), (950, '雕塑', 900, ',900,950,'), (910, '铜像', 950, ',900,950,910,')");
        root = 900;
        child = 910;
        // X50% and X500 differ so that a percent sign taken as a wildcard would show. The doubled
        // quote in A3 is SQL for one apostrophe.
        exec("insert into GoodsInfoList (SelfCode, GoodsName, MuluID, ChucangCode, Model, Memos) values "
             "('A1', '铜马', 910, 'F-778', 'M1', 'note'), ('A2', '石狮', 950, 'X50%', 'M2', null), "
             "('A3', 'O''Brien 像', 900, 'F-779', 'M3', null), ('A4', '木雕', 950, 'X500', 'M4', null)");
        // made last, first by its number
        exec("insert into GoodsInfoList (SelfCode, GoodsName, MuluID, ChucangCode, Model) values "
             "('A0', '石像', 950, 'Z-1', 'M0')");
    }
    void cleanupTestCase() { session.reset(); }

    // Node 910 has a smaller number than its parent 950, so in MuluID order the child is met
    // before its parent. It must still hang below 950, and 950 below the root.
    void treePlacesEveryRow()
    {
        TFrmGoodsSelect form;
        QTreeWidgetItem* item = FindCatalogItem(form.TreeView1, child);
        QVERIFY(item);
        QVERIFY(item->parent());
        QCOMPARE(item->parent()->data(0, Qt::UserRole).toInt(), 950);
        QCOMPARE(item->parent()->parent()->data(0, Qt::UserRole).toInt(), root);
    }

    // A node's goods as the goods list shows them, in the same order.
    void nodeListsItsOwnGoods()
    {
        TFrmGoodsSelect form;
        form.TreeView1->setCurrentItem(FindCatalogItem(form.TreeView1, 950));
        form.TreeView1Click();
        // A0 comes last although its number sorts first, so the order is that of insertion. A1 of
        // the child node and A3 of the parent node stay out.
        QCOMPARE(listed(form), (QStringList{"A2", "A4", "A0"}));
        TFrmGoodsInfo goods;
        goods.show();
        goods.TreeView1->setCurrentItem(FindCatalogItem(goods.TreeView1, 950));
        QCOMPARE(listed(goods.DBGrid1), listed(form));
    }

    // Qt runs search() once for each row. The expected lists show that matching ignores case and
    // finds parts: "f-77" finds F-778 and F-779, and " a " loses its blanks and finds all five
    // goods.
    void search_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("factory code alone") << "EdtChucangCode" << "f-77" << QStringList{"A1", "A3"};
        QTest::newRow("percent is literal") << "EdtChucangCode" << "50%" << QStringList{"A2"};
        QTest::newRow("apostrophe") << "EdtGoodsName" << "O'Brien" << QStringList{"A3"};
        QTest::newRow("goods number") << "EdtSelfCode" << " a " << QStringList{"A1", "A2", "A3", "A4", "A0"};
        QTest::newRow("model") << "EdtModel" << "M4" << QStringList{"A4"};
    }
    void search()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TFrmGoodsSelect form;
        QVERIFY(FormDriver::setText(&form, edit, text));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(listed(form), codes);
    }

    // Blanks alone count as no condition: the form shows a message and the grid stays empty.
    void searchNeedsACondition()
    {
        MessageRecorder messages;
        TFrmGoodsSelect form;
        FormDriver::setText(&form, "EdtGoodsName", "   ");
        FormDriver::click(&form, "BtnQuery");
        QCOMPARE(messages.last().text, QStringLiteral("至少输入一个条件后才能查询!"));
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
    }

    void chooseAndClose()
    {
        MessageRecorder messages;
        TFrmGoodsSelect form;
        form.show();
        FormDriver::click(&form, "BtnSelect");
        QCOMPARE(messages.last().text, QStringLiteral("请选择一个商品!"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(messages.last().icon, MsgIcon::Warning);
        QVERIFY(form.isVisible());

        FormDriver::setText(&form, "EdtModel", "M");
        FormDriver::click(&form, "BtnQuery");
        // Rows count from 0, and the search lists A1, A2, A3, A4, A0, so row 2 is A3.
        form.DBGrid1->setCurrentRow(2);
        FormDriver::click(&form, "BtnSelect");
        QCOMPARE(form.result(), QStringLiteral("A3"));
        QVERIFY(!form.isVisible());

        TFrmGoodsSelect closed;
        closed.show();
        FormDriver::click(&closed, "BtnClose");
        QVERIFY(closed.result().isEmpty());
        QCOMPARE(closed.result(), QString());
    }

    // A search that fails lists nothing, so "选择" returns no goods of the
    // list before.
    void failedSearchReturnsNothing()
    {
        MessageRecorder messages;
        TFrmGoodsSelect form;
        form.show();
        FormDriver::setText(&form, "EdtModel", "M");
        FormDriver::click(&form, "BtnQuery");
        QCOMPARE(listed(form).size(), 5);
        // With row 2 current, a list left standing after the failed search would let the choice
        // return A3.
        form.DBGrid1->setCurrentRow(2);
        FormDriver::setText(&form, "EdtModel", "M4");
        // Renaming the table makes the next query fail in the database itself.
        exec("alter table GoodsInfoList rename to GoodsInfoList_gone");
        FormDriver::click(&form, "BtnQuery");
        // The name is put back before any check, because a failed check leaves the function and
        // later work on the table would then fail too.
        exec("alter table GoodsInfoList_gone rename to GoodsInfoList");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库操作错误")});
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        FormDriver::click(&form, "BtnSelect");
        QCOMPARE(form.result(), QString());
    }
};

#include "tst_goods_picker.moc"
VELMORA_TEST_MAIN(TestGoodsPicker)
