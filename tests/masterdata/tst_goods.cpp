#include "masterdata/GoodsService.h"
#include "masterdata/UntGoodsEdit.h"
#include "masterdata/UntGoodsInfo.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

// Qt Test runs the private slots as tests, except for the setup and cleanup slots. A slot whose
// name ends in _data fills the rows for the slot of the same name, and init runs again before each
// of those rows.
class TestGoods : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase. The database helpers below
    // dereference it without a check, so they may run only between those two.
    std::unique_ptr<TestSession> session;
    // Ids of the two root nodes, given new values by init. They change from test to test, so
    // expected texts must be built from them rather than written as fixed numbers.
    int nodeA = 0;
    int nodeB = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from this helper only. A failing statement marks the test as failed, with
    // the SQL as the message, but the calling test goes on with its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // Inserts a row directly, bypassing the dialog and its checks, and returns the new GoodsCode.
    // The name is derived from the code, and empty model or memo texts become null: addGoods("A1",
    // nodeA) stores A1, 商品A1, null, null. The texts are placed inside quoted SQL literals, so they
    // must not contain a single quote.
    int addGoods(const QString& code, int node, const QString& model = {}, const QString& memo = {})
    {
        return session->value(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName, Model, Memos, MuluID) "
                                             "values ('%1', '商品%1', nullif('%2', ''), nullif('%3', ''), %4) "
                                             "returning GoodsCode").arg(code, model, memo).arg(node)).toInt();
    }
    // A parent of -1 makes a root node, which is stored with a null ParentID.
    int addNode(const QString& name, int parent = -1) { return Goods::addNode(db(), parent, name); }
    // The list form with stand-in dialogs that record their calls.
    std::unique_ptr<TFrmGoodsInfo> openList(QList<QList<int>>* edits = nullptr, QList<QList<int>>* nodeEdits = nullptr)
    {
        auto form = std::make_unique<TFrmGoodsInfo>();
        form->setEditor([edits](int node, int id, DataGrid* list) {
            if (edits)
                edits->append({node, id, list ? 1 : 0});
            return false;
        });
        form->setNodeEditor([nodeEdits](int mode, int id) {
            if (nodeEdits)
                nodeEdits->append({mode, id});
            return false;
        });
        form->show();
        return form;
    }
    // Makes the node current, which is what the list's handlers act on. If the node is not in the
    // tree, QVERIFY leaves only this helper, and the caller continues with the earlier selection.
    static void selectNode(TFrmGoodsInfo* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }
    // Reads one field of all records from the grid's model, in model order, so comparing the
    // result checks the row order as well as the contents.
    static QStringList column(DataGrid* grid, const char* field)
    {
        QStringList values;
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(QLatin1String(field))).toString();
        return values;
    }
    static void typeGoods(TFrmGoodsEdit* dialog, const QString& code, const QString& name)
    {
        FormDriver::setText(dialog, "EdtCode", code);
        FormDriver::setText(dialog, "EdtName", name);
    }

private slots:
    // If a check fails here, Qt Test skips the test functions, so none of them runs without a
    // valid database and a login.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Rights are set again because some tests switch them off in the shared session. Rows go
    // before the rows they refer to: document details name goods, and goods name catalogue nodes.
    // Only these five tables are emptied; triggers, functions and rows in other tables stay until
    // a test removes them.
    void init()
    {
        session->dm().RightDelete = true;
        session->dm().RightModify = true;
        exec("delete from StoreGoodsInOutDetail");
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from GoodsInfoList");
        exec("delete from GoodsMulu");
        nodeA = addNode(QStringLiteral("石雕"));
        nodeB = addNode(QStringLiteral("铜像"));
    }

    void savedFieldsFollowTheBoxesAndNumberRules_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("maxText");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<QString>("stored");  // GoodsFlag/MaxNumber/BuyPrice
        // GoodsFlag is a sum: 1 for disabled plus 2 for negative stock allowed, so both boxes give
        // 3.
        QTest::newRow("both boxes") << true << true << "20" << "12.5" << "3/20/12.5";
        QTest::newRow("negative only") << false << true << "" << "" << "2/null/null";
        // A typed 0 is stored as 0 and is not treated as empty, whereas 1.2.3 is no number and is
        // stored as null. In the next row the blanks around 7 are dropped.
        QTest::newRow("disabled only") << true << false << "0" << "1.2.3" << "1/0/null";
        QTest::newRow("neither") << false << false << " 7 " << "0" << "0/7/0";
    }
    void savedFieldsFollowTheBoxesAndNumberRules()
    {
        QFETCH(bool, disabled);
        QFETCH(bool, negative);
        QFETCH(QString, maxText);
        QFETCH(QString, priceText);
        QFETCH(QString, stored);
        // Has to exist before the click, since it collects the messages the dialog raises and the
        // test compares them afterwards.
        MessageRecorder messages;
        TFrmGoodsEdit dialog;
        // An item id of 0 starts a new item under the given node; any stored id used in these
        // tests opens that item for changing.
        dialog.setGoods(nodeA, 0);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("商品基础信息添加"));
        QCOMPARE(dialog.CmbType->currentText(), QStringLiteral("商品"));
        // The blanks around the code are deliberate: the stored value compared below is G-01
        // without them.
        typeGoods(&dialog, QStringLiteral(" G-01 "), QStringLiteral("汉白玉狮子"));
        dialog.ChkDisabled->setChecked(disabled);
        dialog.ChkAllowNegative->setChecked(negative);
        dialog.EdtMaxNumber->setText(maxText);
        dialog.EdtBuyPrice->setText(priceText);
        dialog.EdtUnit->setText(QStringLiteral("对"));
        dialog.MemoNotes->setPlainText(QStringLiteral("门口一对"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QVERIFY(!dialog.isVisible());
        // In SQL, joining text with null gives null for the whole expression, so coalesce turns
        // missing numbers into the word null and keeps the other parts comparable.
        QCOMPARE(session->value("select GoodsFlag || '/' || coalesce(MaxNumber::text, 'null') || '/' "
                                "|| coalesce(BuyPrice::text, 'null') from GoodsInfoList").toString(),
                 stored);
        // The 1 after the code is the SPType stored for the preselected type 商品. MinNumber was
        // never typed and must be null, while InsertDate must be filled without any input from the
        // test.
        QCOMPARE(session->value(QStringLiteral("select SelfCode || '|' || SPType || '|' || MuluID || '|' || Unit || '|' "
                                               "|| Memos || '|' || (MinNumber is null) || '|' || (InsertDate is not null) "
                                               "from GoodsInfoList")).toString(),
                 QStringLiteral("G-01|1|%1|对|门口一对|true|true").arg(nodeA));

        // the stored item reads back into the dialog
        TFrmGoodsEdit again;
        // A null maximum comes back as an empty box, 0 as 0 and 7 without its blanks, so the
        // trimmed input is the expected text in all four rows. The price is left out of this
        // comparison because 1.2.3 was stored as null and cannot come back as typed.
        again.setGoods(nodeA, session->value("select GoodsCode from GoodsInfoList").toInt());
        QCOMPARE(again.windowTitle(), QStringLiteral("商品基础信息修改"));
        QCOMPARE(again.ChkDisabled->isChecked(), disabled);
        QCOMPARE(again.ChkAllowNegative->isChecked(), negative);
        QCOMPARE(again.EdtMaxNumber->text(), maxText.trimmed());
    }

    void codeChecksRefuseWithTheirMessages_data()
    {
        // The code and name are typed into the dialog while A1 and B2 already exist. With modify
        // set, the dialog opens A1 itself, so A1 in either letter case is its own code and may be
        // saved, but b2 belongs to the other item.
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank code") << false << "  " << "新品" << "商品编号不能为空!";
        QTest::newRow("existing code") << false << "A1" << "新品" << "商品编号重复!";
        QTest::newRow("other letter case") << false << "a1" << "新品" << "商品编号重复!";
        QTest::newRow("trailing blanks") << false << "a1  " << "新品" << "商品编号重复!";
        QTest::newRow("another's code") << true << "b2" << "新品" << "商品编号重复!";
        QTest::newRow("own code") << true << "A1" << "新品" << "保存成功!";
        QTest::newRow("own code, other case") << true << "a1" << "新品" << "保存成功!";
        QTest::newRow("blank name") << false << "C3" << " " << "商品名称不能为空!";
        QTest::newRow("same name is fine") << false << "C3" << "商品A1" << "保存成功!";
    }
    void codeChecksRefuseWithTheirMessages()
    {
        QFETCH(bool, modify);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const int first = addGoods(QStringLiteral("A1"), nodeA);
        addGoods(QStringLiteral("B2"), nodeA);
        // A snapshot of codes and names in a fixed order. After a refusal it must be identical,
        // which shows that nothing was added or renamed.
        const QString before = session->value("select string_agg(SelfCode || GoodsName, ',' order by GoodsCode) "
                                              "from GoodsInfoList").toString();
        MessageRecorder messages;
        TFrmGoodsEdit dialog;
        dialog.setGoods(nodeA, modify ? first : 0);
        dialog.show();
        typeGoods(&dialog, code, name);
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QCOMPARE(messages.texts(), QStringList{message});
        // A refusal leaves the dialog open with the code exactly as typed, including letter case
        // and trailing blanks, so the user can correct it.
        if (message != QStringLiteral("保存成功!")) {
            QCOMPARE(session->value("select string_agg(SelfCode || GoodsName, ',' order by GoodsCode) "
                                    "from GoodsInfoList").toString(),
                     before);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.EdtCode->text(), code);
        }
    }

    // Checks the rule in the database itself with plain inserts, so it holds for writers that do
    // not go through the dialog.
    void codesAreUniqueWithoutLetterCaseOrTrailingBlanks()
    {
        addGoods(QStringLiteral("A1"), nodeA);
        QSqlQuery q(db());
        // The third value has a leading blank, which is refused too. 23505 is PostgreSQL's code
        // for a unique violation, so an insert failing for some other reason would not pass.
        for (const char* code : {"a1", "A1  ", " a1"}) {
            QVERIFY(!q.exec(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName) values ('%1', 'x')")
                                .arg(QLatin1String(code))));
            QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
        }
        // one row answers a lookup by a typed number
        QCOMPARE(count("select count(*) from GoodsInfoList where SelfCode = 'a1'"), 1);
        // The trailing blank is removed on storing, and the lookup ignores letter case but returns
        // the code in its stored case: b2 finds B2.
        exec("insert into GoodsInfoList (SelfCode, GoodsName) values ('B2 ', 'x')");
        QCOMPARE(session->value("select SelfCode from GoodsInfoList where SelfCode = 'b2'").toString(),
                 QStringLiteral("B2"));
    }

    void failedPostKeepsTheInputAndSaveNewStartsAnAuxiliary()
    {
        // The trigger raises an error on each insert, so the dialog passes its own checks and
        // fails only when it posts the row.
        exec("create function refuse_goods() returns trigger language plpgsql as "
             "$$ begin raise exception 'disk full'; end $$");
        exec("create trigger refuse_goods before insert on GoodsInfoList for each row execute function refuse_goods()");
        MessageRecorder messages;
        TFrmGoodsEdit dialog;
        dialog.setGoods(nodeA, 0);
        dialog.show();
        typeGoods(&dialog, QStringLiteral("N1"), QStringLiteral("青铜鼎"));
        dialog.EdtModel->setText(QStringLiteral("D-3"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveNew"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存失败,请重新操作!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtCode->text(), QStringLiteral("N1"));
        QCOMPARE(dialog.EdtModel->text(), QStringLiteral("D-3"));
        // The other save button must not close the dialog after a failed post either.
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtName->text(), QStringLiteral("青铜鼎"));

        // init empties tables but does not drop triggers, so this one has to be removed here;
        // otherwise the saves below and the inserts of later tests would fail.
        exec("drop trigger refuse_goods on GoodsInfoList");
        exec("drop function refuse_goods()");
        messages.clear();
        QVERIFY(FormDriver::click(&dialog, "BtnSaveNew"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtCode->text(), QString());
        QCOMPARE(dialog.EdtModel->text(), QString());
        // After a successful save and new, the boxes are empty and the type switches to 辅料, stored
        // as SPType 0, where the first item had 商品, stored as 1. That gives N1:1,N2:0 below.
        QCOMPARE(dialog.CmbType->currentText(), QStringLiteral("辅料"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("商品基础信息添加"));
        // the next save adds another item under the same node
        typeGoods(&dialog, QStringLiteral("N2"), QStringLiteral("砂岩"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QCOMPARE(session->value(QStringLiteral("select string_agg(SelfCode || ':' || SPType, ',' order by GoodsCode) "
                                               "from GoodsInfoList where MuluID = %1").arg(nodeA)).toString(),
                 QStringLiteral("N1:1,N2:0"));
        // The switch to 辅料 lasts only within the dialog that saved; a newly created one starts
        // with 商品 again.
        TFrmGoodsEdit fresh;
        fresh.setGoods(nodeA, 0);
        QCOMPARE(fresh.CmbType->currentText(), QStringLiteral("商品"));
    }

    void modifyWithoutTheRightCannotSave()
    {
        const int id = addGoods(QStringLiteral("A1"), nodeA);
        // Withdrawn before setGoods, which has to produce the title without the right and leave
        // both save buttons disabled. init gives the right back for the next test.
        session->dm().RightModify = false;
        TFrmGoodsEdit dialog;
        dialog.setGoods(nodeA, id);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("商品基础信息(无权限修改)"));
        QVERIFY(!dialog.BtnSaveClose->isEnabled() && !dialog.BtnSaveNew->isEnabled());
    }

    void searchPanelFindsByContainedTexts()
    {
        // S1 and S2 differ in the letter case of their models, and S3 and S4 differ only in the
        // underscore, so the searches below show whether case is ignored and whether the
        // underscore is taken literally.
        addGoods(QStringLiteral("S1"), nodeA, QStringLiteral("XM-100"), QStringLiteral("白色"));
        addGoods(QStringLiteral("S2"), nodeB, QStringLiteral("xm-200"), QStringLiteral("黑色"));
        addGoods(QStringLiteral("S3"), nodeB, QStringLiteral("AB_1"));
        addGoods(QStringLiteral("S4"), nodeB, QStringLiteral("ABX1"));
        MessageRecorder messages;
        auto form = openList();
        QVERIFY(form->PanelSearch->isHidden());
        QCOMPARE(form->BtnQuery->text(), QStringLiteral("查询"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(!form->PanelSearch->isHidden());
        QCOMPARE(form->PanelSearch->height(), 60);
        QCOMPARE(form->BtnQuery->text(), QStringLiteral("全屏"));

        // Blanks alone do not count as a condition: the search is refused with a message and the
        // list is not even opened.
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("   "));
        QVERIFY(FormDriver::click(form.get(), "BtnQueryInfo"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("至少输入一个条件后才能查询!")});
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));
        QVERIFY(!form->listOpen());

        FormDriver::setText(form.get(), "EdtModel", QStringLiteral("xm"));
        QVERIFY(FormDriver::click(form.get(), "BtnQueryInfo"));
        QCOMPARE(column(form->DBGrid1, "SelfCode"), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
        QCOMPARE(column(form->DBGrid1, "Note"), (QStringList{QStringLiteral("白色"), QStringLiteral("黑色")}));
        QCOMPARE(form->DBGrid1->gridModel()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("备注"));
        // typed wildcards match only themselves
        FormDriver::setText(form.get(), "EdtModel", QStringLiteral("b_"));
        QVERIFY(FormDriver::click(form.get(), "BtnQueryInfo"));
        QCOMPARE(column(form->DBGrid1, "SelfCode"), QStringList{QStringLiteral("S3")});
        // The model box still holds b_, and conditions are combined with and. S4 matches the code
        // but its model ABX1 contains no b_, so no row is found.
        FormDriver::setText(form.get(), "EdtCode", QStringLiteral("s4"));
        QVERIFY(FormDriver::click(form.get(), "BtnQueryInfo"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);

        // Shows all four goods although the code and model boxes had been filled for the search
        // before.
        QVERIFY(FormDriver::click(form.get(), "BtnQueryAll"));
        QCOMPARE(form->DBGrid1->recordCount(), 4);
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：4"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(form->PanelSearch->isHidden());
        QCOMPARE(form->BtnQuery->text(), QStringLiteral("查询"));
        // Only the refused search raised a message; an empty result and the later searches stay
        // silent.
        QCOMPARE(messages.texts().size(), 1);
    }

    // Pasted text with a stray control character saves and finds without it.
    void pastedControlCharactersAreDropped()
    {
        MessageRecorder messages;
        TFrmGoodsEdit dialog;
        dialog.setGoods(nodeA, 0);
        dialog.show();
        typeGoods(&dialog, QStringLiteral("G-\u00007"), QStringLiteral("汉白\u0000玉"));
        QVERIFY(FormDriver::click(&dialog, "BtnSaveClose"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(session->value("select SelfCode || '|' || GoodsName from GoodsInfoList").toString(),
                 QStringLiteral("G-7|汉白玉"));

        auto form = openList();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The search text is cleaned as well: without its zero character it is 白玉, which is
        // contained in the stored 汉白玉.
        FormDriver::setText(form.get(), "EdtName", QStringLiteral("白\u0000玉"));
        QVERIFY(FormDriver::click(form.get(), "BtnQueryInfo"));
        QCOMPARE(column(form->DBGrid1, "SelfCode"), QStringList{QStringLiteral("G-7")});
        QCOMPARE(messages.texts().size(), 1);
    }

    void listOpensTheDialogsAsTheButtonsSay()
    {
        const int g1 = addGoods(QStringLiteral("A1"), nodeA);
        QList<QList<int>> edits;
        auto form = openList(&edits);
        QCOMPARE(form->caption(), QStringLiteral("商品资料"));
        QCOMPARE(form->logModule(), QStringLiteral("商品基础资料"));
        QCOMPARE(form->enterRemark(), QStringLiteral("进入商品基础资料"));
        QCOMPARE(form->exitRemark(), QStringLiteral("退出商品基础资料"));
        QCOMPARE(form->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_SP"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("商品信息表"));
        QCOMPARE(form->DBGrid1->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(form->BtnImport->isEnabled() && form->NImport->isEnabled());
        QCOMPARE(form->NImport->text(), QStringLiteral("导入商品(&E)"));

        // nothing happens without a selected node
        QVERIFY(FormDriver::click(form.get(), "BtnAdd"));
        QVERIFY(edits.isEmpty());

        // a double click on an empty list adds under the selected node
        selectNode(form.get(), nodeB);
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(edits, (QList<QList<int>>{{nodeB, 0, 0}}));

        // on a row it modifies without browsing; "修改" browses the list
        selectNode(form.get(), nodeA);
        // The cell can be looked up only after nodeA is selected, because the grid shows the goods
        // of the selected node and was empty under nodeB.
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 0));
        QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(FormDriver::click(form.get(), "BtnModify"));
        QCOMPARE(edits.mid(1), (QList<QList<int>>{{nodeA, g1, 0}, {nodeA, g1, 1}}));
    }

    void movingThreeGoodsIsOneStep()
    {
        for (const char* code : {"M1", "M2", "M3"})
            addGoods(QLatin1String(code), nodeA);
        // Refuses a node change for M2 only, so a move of all three meets an error in the middle.
        // M1 and M3 would be allowed, and if they changed node without M2, the count below would
        // drop under 3.
        exec("create function refuse_move() returns trigger language plpgsql as "
             "$$ begin if new.SelfCode = 'M2' and new.MuluID <> old.MuluID then raise exception 'no move'; end if; "
             "return new; end $$");
        exec("create trigger refuse_move before update on GoodsInfoList for each row execute function refuse_move()");
        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), nodeA);
        form->NMoveClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请先选择需要更换的商品!")});
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));
        form->DBGrid1->selectAll();
        // Moving takes two steps: mark the goods, then select the target node and move. The mark
        // has to survive the change of node, since the grid then shows other goods.
        form->NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("已选商品为: M1,M2,M3, 请选择对应商品目录"));
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));
        selectNode(form.get(), nodeB);
        messages.clear();
        form->NMoveClick();
        // Dropped before the comparisons, because a failing QCOMPARE leaves the test at once and
        // the trigger would stay for later tests.
        exec("drop trigger refuse_move on GoodsInfoList");
        exec("drop function refuse_move()");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("是否将商品: M1,M2,M3, 移到铜像目录下吗?"),
                                                QStringLiteral("商品目录移动失败!")}));
        QCOMPARE(messages.messages().first().title, QStringLiteral("询问"));
        QCOMPARE(messages.last().title, QStringLiteral("错误"));
        QCOMPARE(count(QStringLiteral("select count(*) from GoodsInfoList where MuluID = %1").arg(nodeA)), 3);

        messages.clear();
        // Nothing is marked again here: a failed move keeps the mark, so the user can simply
        // retry. The recorder answers the question with Yes unless told otherwise.
        form->NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("商品目录移动成功"));
        QCOMPARE(messages.last().title, QStringLiteral("提示"));
        QCOMPARE(column(form->DBGrid1, "SelfCode"),
                 (QStringList{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")}));

        // one item: its code and name; the mark is gone after the move
        form->DBGrid1->clearSelection();
        // Makes M2 the current row and then clears the selection again, so the mark has to fall
        // back on the current row. One item gets its own wording, with code and name and no comma
        // list.
        form->DBGrid1->setCurrentRow(1);
        form->DBGrid1->clearSelection();
        form->NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("已选商品为: M2商品M2 请选择对应商品目录"));
        selectNode(form.get(), nodeA);
        form->NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("商品目录移动成功！"));
        QCOMPARE(column(form->DBGrid1, "SelfCode"), QStringList{QStringLiteral("M2")});
        QVERIFY(form->mark().isEmpty());
    }

    void catalogNodesAreMadeByTheDialogAndKeptWhileUsed()
    {
        MessageRecorder messages;
        TFrmGoodsListMuluEdit dialog;
        dialog.setMode(TFrmGoodsListMuluEdit::Add, nodeA);
        dialog.show();
        FormDriver::setText(&dialog, "EdtName", QStringLiteral("  "));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("目录名称不能为空")});
        QVERIFY(dialog.isVisible());
        // The blanks are trimmed before saving, so the lookup below finds the node as 狮子.
        FormDriver::setText(&dialog, "EdtName", QStringLiteral(" 狮子 "));
        QVERIFY(FormDriver::click(&dialog, "BtnOK"));
        QCOMPARE(messages.last().text, QStringLiteral("数据保存成功!"));
        QVERIFY(!dialog.isVisible());
        const int child = session->value("select MuluID from GoodsMulu where MuluName = '狮子'").toInt();
        // ParentID and Paths are joined without a separator. Paths starts and ends with a comma
        // and lists the ids from the root down to the node itself: for parent 5 and child 8 it is
        // ,5,8, and the joined text is 5,5,8,.
        QCOMPARE(session->value(QStringLiteral("select ParentID || Paths from GoodsMulu where MuluID = %1").arg(child))
                     .toString(),
                 QStringLiteral("%1,%1,%2,").arg(nodeA).arg(child));

        TFrmGoodsListMuluEdit rename;
        // In Rename mode the id is the node itself, whose name is filled in; in Add mode it is the
        // parent of the node to be made.
        rename.setMode(TFrmGoodsListMuluEdit::Rename, child);
        QCOMPARE(rename.EdtName->text(), QStringLiteral("狮子"));
        rename.show();
        FormDriver::setText(&rename, "EdtName", QStringLiteral("石狮"));
        QVERIFY(FormDriver::click(&rename, "BtnOK"));
        QCOMPARE(session->value(QStringLiteral("select MuluName from GoodsMulu where MuluID = %1").arg(child)).toString(),
                 QStringLiteral("石狮"));

        // a parent that is gone fails and keeps the dialog with its input
        TFrmGoodsListMuluEdit orphan;
        orphan.setMode(TFrmGoodsListMuluEdit::Add, 999999);
        orphan.show();
        FormDriver::setText(&orphan, "EdtName", QStringLiteral("孤儿"));
        QVERIFY(FormDriver::click(&orphan, "BtnOK"));
        QCOMPARE(messages.last().text, QStringLiteral("数据保存失败!"));
        QVERIFY(orphan.isVisible());
        QCOMPARE(orphan.EdtName->text(), QStringLiteral("孤儿"));

        // the list's pop-up: root, child of the selected node, rename
        QList<QList<int>> nodeEdits;
        addGoods(QStringLiteral("K1"), nodeB);
        auto form = openList(nullptr, &nodeEdits);
        // No node is selected yet, so asking for a child must do nothing; the recorded list
        // therefore begins with the root request, whose parent is -1. Mode 0 stands for adding and
        // 1 for renaming.
        form->NNewChildClick();
        form->NNewNodeClick();
        selectNode(form.get(), nodeB);
        form->NNewChildClick();
        form->NRenameNodeClick();
        QCOMPARE(nodeEdits, (QList<QList<int>>{{0, -1}, {0, nodeB}, {1, nodeB}}));

        messages.clear();
        // nodeB is refused because it holds K1, and nodeA because it has a child node. Three nodes
        // remain: the two roots and the renamed child, as the orphan was never stored.
        form->NDeleteNodeClick();
        QCOMPARE(messages.last().text, QStringLiteral("本目录下面有商品数据，不能删除！"));
        selectNode(form.get(), nodeA);
        form->NDeleteNodeClick();
        QCOMPARE(messages.last().text, QStringLiteral("有下属目录,请先删除下属目录,才能删除!"));
        QCOMPARE(count("select count(*) from GoodsMulu"), 3);
        // Removes the child directly in the table and leaves the roots, whose ParentID is null.
        // nodeA can then be deleted, and only nodeB, still holding its item, is left.
        exec("delete from GoodsMulu where ParentID is not null");
        selectNode(form.get(), nodeA);
        form->NDeleteNodeClick();
        QCOMPARE(count("select count(*) from GoodsMulu"), 1);
    }

    void goodsNamedByADocumentLineAreKept()
    {
        const int used = addGoods(QStringLiteral("U1"), nodeA);
        addGoods(QStringLiteral("F1"), nodeA);
        addGoods(QStringLiteral("F2"), nodeA);
        // init does not empty this table, so the row may already be there from an earlier run, and
        // the insert must accept that.
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName, TypeFlags) values (901, 'K9', '九号库', 2) "
             "on conflict do nothing");
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID) "
             "values (801, 'QR801', 0, 0, 901)");
        // This line refers to U1 only, through document 801, so F1 and F2 have no reason of their
        // own to be kept.
        exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount) "
                            "values (801, %1, '成品', 1)").arg(used));
        MessageRecorder messages;
        auto form = openList();
        selectNode(form.get(), nodeA);
        form->DBGrid1->selectAll();
        // A batch is all or nothing: one used item blocks the other two as well, and the message
        // names it. Row 0, deleted singly below, is U1 again, and its message lacks the remark
        // that nothing was deleted.
        form->NBatchDeleteClick();
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您是否确定要删除选中的3个商品？"),
                                                QStringLiteral("商品“U1”已有单据或库存记录，不能删除！没有删除任何商品。")}));
        QCOMPARE(count("select count(*) from GoodsInfoList"), 3);

        form->DBGrid1->setCurrentRow(0);
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(messages.last().text, QStringLiteral("商品“U1”已有单据或库存记录，不能删除！"));

        // a No keeps them; a Yes deletes the unused ones together
        form->DBGrid1->clearSelection();
        // selectRow replaces the selection with F1; F2 is then added through the selection model,
        // so U1 stays out of the batch.
        form->DBGrid1->selectRow(1);
        form->DBGrid1->selectionModel()->select(form->DBGrid1->model()->index(2, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Applies to the next question only, so the second click below gets the usual Yes and
        // deletes both.
        messages.answerNext(IDNO);
        form->NBatchDeleteClick();
        QCOMPARE(count("select count(*) from GoodsInfoList"), 3);
        form->NBatchDeleteClick();
        QCOMPARE(column(form->DBGrid1, "SelfCode"), QStringList{QStringLiteral("U1")});

        // Without the right the refusal is the only message, so the user is not asked to confirm
        // first.
        session->dm().RightDelete = false;
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnDelete"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有删除基础资料权限！")});
    }
};

// The moc include that follows holds the meta-object code of the class. It is needed because
// Q_OBJECT is used in a source file instead of a header, and it must come after the class
// definition.
VELMORA_TEST_MAIN(TestGoods)
#include "tst_goods.moc"
