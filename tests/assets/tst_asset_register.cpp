// The asset register driven headless against the real database: the derived
// figures, the checks and stored values of the asset dialog, the category an
// edit keeps, browsing and rights, the register's lists, search, marks and
// moves, deleting, the import, the asset query and the menu.

#include "assets/AssetRegister.h"
#include "assets/AssetSpecs.h"
#include "assets/Registrations.h"
#include "assets/UntFixedList.h"
#include "assets/UntFixedListSearch.h"
#include "core/CatalogTree.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Drives the asset dialog, the register and the query form through their own boxes and buttons,
// then reads the outcome from the grids, the recorded messages and the tables themselves. One
// TestSession, opened in initTestCase, serves the whole run, so its scope and rights are shared
// state; a test that takes a right away gives it back before it checks anything. init runs ahead
// of each test row and leaves no assets, two root categories and a scope of one department. Tests
// then add rows with addAsset, which goes past the dialog's checks, or save through filledDialog
// where saving itself is under test. A function ending in _data supplies the rows for the one it
// is named after.
class TestAssetRegister : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Set once in initTestCase to the two department ids. The scope set in init covers depart and
    // leaves out other, so assets of other show whether a list respects the scope.
    int depart = 0, other = 0;
    // Assigned anew by init, because the categories are deleted and inserted again for each test
    // row; an id must not be carried from one test to the next.
    int shelf = 0, tools = 0;  // two categories
    QTemporaryDir dir;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    int addCategory(const QString& name, int parent)
    {
        // Returns the id of the new node, which callers pass on as a category or as the parent of
        // a sub-category. A parent of -1 makes a root.
        return CatalogTree::insertNode(db(), AssetCategoryTreeSpec(), parent, {QStringLiteral("FixClassName")}, {name});
    }
    // Inserts straight into the table and returns the new FixID. dept is a QVariant so that a
    // typed null can stand for an asset without a department, and an empty method is stored as
    // NULL. The name is the code plus "机床", so ZC61 is called "ZC61机床"; the message texts in
    // markAndMove depend on that. buy fills both the purchase and the input date.
    int addAsset(const QString& code, int category, const QVariant& dept, int flag = 0,
                 const QString& method = QString(), const QString& buy = QStringLiteral("2026-03-01"))
    {
        return session
            ->value(QStringLiteral("insert into FixedListInfo (FixCode, FixName, FixClassID, DepartID, FixFlag, "
                                   "ZheOldType, BuyDate, InPutDate) values (?, ?, ?, ?, ?, ?, ?, ?) returning FixID"),
                    {code, code + QStringLiteral("机床"), category, dept, flag,
                     method.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(method), buy, buy})
            .toInt();
    }

    // A new asset with every required box filled.
    std::unique_ptr<TFrmFixListEdit> filledDialog(const QString& code)
    {
        auto d = std::make_unique<TFrmFixListEdit>();
        // Asset id 0 means a new asset; any other id used here loads the stored one.
        d->setAsset(shelf, 0);
        // The dialog has to be shown, since checks() later asks whether it is still visible and
        // which box has the focus.
        d->show();
        d->FixCode->setText(code);
        d->FixName->setText(QStringLiteral("数控车床"));
        ComboSelectID(d->DepartID, depart);
        return d;
    }

    // A failing QVERIFY returns only from the function it stands in. With a missing node this
    // helper stops before the null item is used and the test is marked as failed, but the caller
    // still runs on with the old selection.
    static void selectNode(MasterListForm* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }

private slots:
    // Runs once before all tests; if a check in here fails, Qt Test skips the test functions. What
    // it stores in Department and SBItemValue is not touched by init and stays for the whole run.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // "overriding system value" lets the insert set an identity column itself, so the ids are
        // the fixed 901 and 902 that the tests expect in stored rows and in the scope.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                                    "values (901, 'A1', '机修车间'), (902, 'A2', '外地仓库')")));
        depart = 901;
        other = 902;
        // Later tests look for these texts by their exact wording, "在用" and "闲置" as use states and
        // "报废" as the name of a disposal, so a change here has to be made there too.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                    "(28, 1, '在用'), (28, 2, '闲置'), (27, 1, '购入'), (19, 1, '报废')")));
        // The login name comes back in storedValues, which expects ADMIN as the operator of a new
        // asset.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterAssetsTargets();
    }

    void cleanupTestCase() { session.reset(); }

    // Qt Test calls this before each test function and, for those with a _data function, before
    // each row.
    void init()
    {
        // Rows that refer to an asset go before the assets, the assets before their categories,
        // and sub-categories before the roots. Another order could run into rows that are still
        // referred to.
        QVERIFY(exec(QStringLiteral("delete from Fixed_WorkValue; delete from Fixed_DepValue; "
                                    "delete from Fixed_FuzhuInfo; delete from FixedListInfo; "
                                    "delete from FixedClass where ParentID is not null; delete from FixedClass")));
        shelf = addCategory(QStringLiteral("车床"), -1);
        tools = addCategory(QStringLiteral("工具"), -1);
        // Gives "DepartID IN (901)". It is set again for each test row, so no test depends on what
        // an earlier one left in the session.
        session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(depart);
    }

    // The figures follow the boxes as the dialog derives them; the rate
    // used is the one its box shows.
    void derivedFigures_data()
    {
        QTest::addColumn<QStringList>("typed");  // amount, depreciated, months, residual rate
        QTest::addColumn<QStringList>("shown");  // net value, rate, monthly amount
        // 100 / 60 months gives a rate of 1.67, and 600 less 5 percent is 570, so the month costs
        // 570 * 1.67% = 9.519, shown as 9.52. Dividing 570 by 60 directly would give 9.50, which
        // is how this row tells the rounded rate from the exact one.
        QTest::newRow("five percent residual") << QStringList{"600", "", "60", "5"} << QStringList{"600", "1.67", "9.52"};
        // The amount already depreciated lowers the net value to 500.00 but not the monthly
        // amount, which stays 600 * 1.67% = 10.02. An empty residual rate counts as 0. In the
        // first row, where nothing was depreciated, the net value repeats the amount as typed,
        // without decimals.
        QTest::newRow("no residual rate") << QStringList{"600", "100", "60", ""} << QStringList{"500.00", "1.67", "10.02"};
        QTest::newRow("no months") << QStringList{"600", "0.5", "", "5"} << QStringList{"599.50", "", ""};
        // Zero months must act like an empty box: no rate and no monthly amount, instead of a
        // division by zero.
        QTest::newRow("zero months") << QStringList{"600", "", "0", "5"} << QStringList{"600", "", ""};
        // The rate needs only the months, 100 / 8 = 12.50, while net value and monthly amount stay
        // empty without an amount.
        QTest::newRow("no amount") << QStringList{"", "10", "8", "0"} << QStringList{"", "12.50", ""};
    }
    void derivedFigures()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        TFrmFixListEdit d;
        d.setAsset(shelf, 0);
        // setText emits textChanged but not textEdited, and the dialog is never shown here, so the
        // derivation has to work from the changed text alone. The boxes are filled one after
        // another, and the comparison sees the state after the last.
        d.SumMoneys->setText(typed[0]);
        d.YiZheMoneys->setText(typed[1]);
        d.SumMonth->setText(typed[2]);
        d.CanzhiLV->setText(typed[3]);
        QCOMPARE((QStringList{d.SyuMoneys->text(), d.ZheLv->text(), d.MonthMoneys->text()}), shown);
        // a rate typed in changes nothing else
        const QString monthly = d.MonthMoneys->text();
        d.ZheLv->setText(QStringLiteral("3"));
        QCOMPARE(d.MonthMoneys->text(), monthly);
    }

    // Each check in its order with its message and box; nothing is written
    // and what was typed stays.
    void checks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "FixCode" << "  " << "资产编号不能为空!";
        // The blanks and the lower case are deliberate: " zc01 " must be recognised as the stored
        // ZC01, so the comparison trims and ignores case.
        QTest::newRow("code of another, other case") << "FixCode" << " zc01 " << "资产编号重复!";
        QTest::newRow("no name") << "FixName" << "" << "资产名称不能为空!";
        QTest::newRow("no department") << "DepartID" << "" << "部门不能为空!";
        // This row and the next two lie just past their limits: 600.01 against the amount of 600,
        // 61 against 60 months, both filled in by checks(), and 101 against 100 percent.
        QTest::newRow("depreciated above the amount") << "YiZheMoneys" << "600.01" << "已折旧金额不能大于资产金额!";
        QTest::newRow("61 of 60 months") << "YiMonth" << "61" << "已折月份不能大于总折月份!";
        QTest::newRow("residual rate 101") << "CanzhiLV" << "101" << "残值率不能大于100%!";
    }
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The stored asset whose code the duplicate row runs into. It is also the one asset
        // counted at the end, so a count of 2 would mean that the refused dialog had saved after
        // all.
        addAsset(QStringLiteral("ZC01"), shelf, depart);
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral("ZC02"));
        d->SumMoneys->setText(QStringLiteral("600"));
        d->SumMonth->setText(QStringLiteral("60"));
        // The department is a choice and not a text, so it is emptied by taking the selection
        // away; for the same reason its text is not compared further down.
        if (box == u"DepartID")
            d->DepartID->setCurrentIndex(-1);
        else
            QVERIFY(FormDriver::setText(d.get(), box, value));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // Comparing the whole list, and not just the last message, also proves that checking stops
        // at the first fault and that no success message follows.
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QCOMPARE(d->focusWidget()->objectName(), box);
        if (box != u"DepartID")
            QCOMPARE(FormDriver::text(d.get(), box), value);
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo")), 1);
    }

    // Trimmed texts, numbers or NULL, the empty dates NULL, net value and
    // monthly amount at four places (600.00 and 9.52 shown); the operator of
    // a new asset; a second "保存" of the asset just added is refused by
    // its code.  Stored, the empty date shows empty again and a purchase
    // date before 1901-01-02 shows today.
    void storedValues()
    {
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral(" ZC10 "));
        d->FixModel->setText(QStringLiteral(" CK6140 "));
        d->SumMoneys->setText(QStringLiteral("600"));
        // The smallest step at four places. The net value is 599.9999, which the box rounds to
        // 600.00, so the stored value shows whether saving uses the exact figure or the displayed
        // text.
        d->YiZheMoneys->setText(QStringLiteral("0.0001"));
        d->SumMonth->setText(QStringLiteral("60"));
        d->CanzhiLV->setText(QStringLiteral("5"));
        QCOMPARE(d->SyuMoneys->text(), QStringLiteral("600.00"));
        d->ShiyongType->setCurrentIndex(d->ShiyongType->findText(QStringLiteral("在用")));
        d->ZheOldType->setCurrentIndex(d->ZheOldType->findText(QStringLiteral("年限平均法")));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        // concat_ws leaves out NULL arguments, which would shift the fields after them, so the
        // columns that may be NULL get a "-" through coalesce. The monthly amount is 600 * 95% *
        // 1.67% = 9.5190. BuyDate equals current_date because the dialog was never given a
        // purchase date.
        QCOMPARE(session->text(QStringLiteral(
                     "select concat_ws('|', FixCode, FixModel, ShiyongType, ZheOldType, SumMoneys, ZheLv, MonthDepMoneys, "
                     "SyuMoneys, coalesce(YiZheMoneys::text, '-'), coalesce(OutDate::text, '-'), InputMan, FixFlag, "
                     "FixClassID = ?, DepartID, BuyDate = current_date) from FixedListInfo"),
                                {shelf}),
                 QStringLiteral("ZC10|CK6140|在用|年限平均法|600.0000|1.6700|9.5190|599.9999|0.0001|-|ADMIN|0|t|901|t"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages.last().text, QStringLiteral("资产编号重复!"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo")), 1);

        const int id = session->value(QStringLiteral("select FixID from FixedListInfo")).toInt();
        // Written directly to the table to put a date before the limit into the stored asset; a
        // second dialog then loads it by its id.
        QVERIFY(exec(QStringLiteral("update FixedListInfo set BuyDate = '1900-01-01' where FixID = ?"), {id}));
        TFrmFixListEdit e;
        e.setAsset(shelf, id);
        // An empty date box may still show its separators, so dashes and blanks are removed before
        // the text is tested for emptiness.
        QVERIFY(e.OutDate->text().remove(u'-').trimmed().isEmpty());
        QCOMPARE(e.BuyDate->date(), QDate::currentDate());
        QCOMPARE(e.ZheLv->text(), QStringLiteral("1.67"));
        QCOMPARE(e.MonthMoneys->text(), QStringLiteral("9.52"));
    }

    // "保存|新增" empties the dialog for the next asset of the category.
    void saveAndNew()
    {
        MessageRecorder messages;
        auto d = filledDialog(QStringLiteral("ZC20"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveNew")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QVERIFY(d->FixCode->text().isEmpty() && d->FixName->text().isEmpty());
        // The residual rate goes back to "0" and not to an empty text, unlike the code and the
        // name.
        QCOMPARE(d->CanzhiLV->text(), QStringLiteral("0"));
        QCOMPARE(d->DepartID->currentIndex(), -1);
        d->FixCode->setText(QStringLiteral("ZC21"));
        d->FixName->setText(QStringLiteral("钻床"));
        ComboSelectID(d->DepartID, depart);
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // Two rows prove that the second save inserted an asset of its own instead of overwriting
        // ZC20, and that the category outlived the emptying of the dialog.
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo where FixClassID = ?"), {shelf}), 2);
    }

    // An asset found by "查询全部" while another category is selected keeps
    // its category after a save (with its own code); a new one goes to the
    // selected category.
    void editKeepsTheCategory()
    {
        const int id = addAsset(QStringLiteral("ZC30"), tools, depart);
        MessageRecorder messages;
        TFrmFixedList form;
        QList<int> categories;
        // Takes the place of the register's way of opening the dialog, so the test sees which
        // category and asset the form hands over. Asset 0 is the add case and needs its boxes
        // filled; for a modification the loaded asset is saved as it is.
        form.setEditor([&](int category, int asset, DataGrid*) {
            categories << category;
            TFrmFixListEdit d;
            d.setAsset(category, asset);
            d.show();
            if (asset == 0) {
                d.FixCode->setText(QStringLiteral("ZC31"));
                d.FixName->setText(QStringLiteral("刨床"));
                ComboSelectID(d.DepartID, depart);
            }
            QVERIFY(FormDriver::click(&d, QStringLiteral("BtnSaveClose")));
        });
        form.show();
        selectNode(&form, shelf);
        form.BtnQueryAllClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("ZC30")});
        form.BtnModifyClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        // The editor was given shelf, the selected category, yet the row still has tools: for a
        // stored asset the dialog keeps the category of the row over the one passed in.
        QCOMPARE(count(QStringLiteral("select FixClassID from FixedListInfo where FixID = ?"), {id}), tools);
        form.BtnAddClick();
        QCOMPARE(categories, (QList<int>{shelf, shelf}));
        QCOMPARE(count(QStringLiteral("select FixClassID from FixedListInfo where FixCode = 'ZC31'")), shelf);
    }

    // Browsing past either end of the list says so; without the modify
    // right an asset only shows.
    void browsingAndRights()
    {
        for (const char* code : {"ZC41", "ZC42"})
            addAsset(QString::fromLatin1(code), shelf, depart);
        TFrmFixedList form;
        form.show();
        selectNode(&form, shelf);
        form.DBGrid1->setCurrentRow(0);
        MessageRecorder messages;
        TFrmFixListEdit d;
        d.setAsset(shelf, form.currentKey().toInt());
        // Ties the dialog to the grid's rows, which the prior and next buttons step through. Row 0
        // was made current before, so the first step back already meets the end of the list.
        d.setBrowseList(form.DBGrid1);
        d.show();
        d.BtnPriorClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到第一条记录!"));
        d.BtnNextClick();
        QCOMPARE(d.FixCode->text(), QStringLiteral("ZC42"));
        d.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));

        // The right is missing only while the dialog is built and loaded, and is restored before
        // the comparisons, since a failing QCOMPARE leaves the function at once and would take the
        // right from the tests that follow. The dialog keeps the state it was loaded with.
        session->dm().RightModify = false;
        TFrmFixListEdit view;
        view.setAsset(shelf, form.currentKey().toInt());
        session->dm().RightModify = true;
        QCOMPARE(view.windowTitle(), QStringLiteral("资产基础信息(无权限修改)"));
        QVERIFY(!view.BtnSave->isEnabled() && !view.BtnSaveClose->isEnabled() && !view.BtnSaveNew->isEnabled());
    }

    // A category lists its own assets within the scope, disposed ones too;
    // one with only sub-categories lists none.  "查询信息" needs a condition
    // besides the state; "查询全部" lists every category within the scope.
    void registerLists()
    {
        const int sub = addCategory(QStringLiteral("立式"), tools);
        addAsset(QStringLiteral("ZC51"), shelf, depart);
        addAsset(QStringLiteral("ZC52"), shelf, depart, 1);
        addAsset(QStringLiteral("ZC53"), shelf, other);
        // An asset without a department. It appears under "查询全部" below although a plain SQL
        // "DepartID IN (901)" is not true for NULL, so the lists count such assets as within the
        // scope, while ZC53 of department 902 stays out.
        addAsset(QStringLiteral("ZC54"), sub, QVariant(QMetaType::fromType<int>()));
        MessageRecorder messages;
        TFrmFixedList form;
        form.show();
        QVERIFY(form.PanelSearch->isFolded());
        selectNode(&form, shelf);
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZC51"), QStringLiteral("ZC52")}));
        selectNode(&form, tools);
        QCOMPARE(form.DBGrid1->recordCount(), 0);

        form.BtnQueryPanel->click();
        QCOMPARE(form.BtnQueryPanel->text(), QStringLiteral("全屏"));
        QVERIFY(form.BtnQueryInfo->isVisible());
        auto* state = FormDriver::control<QComboBox>(&form, QStringLiteral("FixFlag"));
        QCOMPARE(state->currentText(), QStringLiteral("全部"));
        // "已减少" is the state stored as FixFlag 1, which ZC52 has. Alone it is not enough for
        // "查询信息", but "查询全部" does apply it and finds ZC52.
        state->setCurrentIndex(state->findText(QStringLiteral("已减少")));
        form.BtnQueryInfoClick();
        QCOMPARE(messages.last().text, QStringLiteral("至少输入一个条件后才能查询!"));
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));
        form.BtnQueryAllClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("ZC52")});
        state->setCurrentIndex(state->findText(QStringLiteral("全部")));
        form.BtnQueryAllClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")),
                 (QStringList{QStringLiteral("ZC51"), QStringLiteral("ZC52"), QStringLiteral("ZC54")}));
        // "zc5" alone would fit ZC51, ZC52 and ZC54, whatever the case; the "4" in the second box
        // leaves ZC54. The two conditions therefore have to hold together.
        QVERIFY(FormDriver::setText(&form, QStringLiteral("GoodsName"), QStringLiteral("zc5")));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("SelfCode"), QStringLiteral("4")));
        form.BtnQueryInfoClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), QStringList{QStringLiteral("ZC54")});
        form.BtnQueryPanel->click();
        QCOMPARE(form.BtnQueryPanel->text(), QStringLiteral("查询"));
    }

    // "更换目录(&S)" before marking asks for a mark; one asset's mark names
    // its code and name, several their codes; the move goes by key, all or
    // nothing.
    void markAndMove()
    {
        for (const char* code : {"ZC61", "ZC62", "ZC63"})
            addAsset(QString::fromLatin1(code), shelf, depart);
        MessageRecorder messages;
        TFrmFixedList form;
        form.show();
        selectNode(&form, tools);
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请先选择需要更换的资产!"));
        QCOMPARE(messages.last().title, QStringLiteral("信息提示"));

        selectNode(&form, shelf);
        form.DBGrid1->setCurrentRow(0);
        form.NMarkClick();
        // One asset shows its code followed directly by its name, "ZC61" and "ZC61机床". With
        // several, each code is followed by a comma, the last one too.
        QCOMPARE(messages.last().text, QStringLiteral("已选资产为: ZC61ZC61机床 请选择对应资产目录"));
        form.DBGrid1->selectAll();
        form.NMarkClick();
        QCOMPARE(messages.last().text, QStringLiteral("已选资产为: ZC61,ZC62,ZC63, 请选择对应资产目录"));
        selectNode(&form, tools);
        // The trigger refuses the second of the three assets. If the rows were moved one by one
        // without a common transaction, ZC61 could already be in the new category when ZC62 fails;
        // the count of 3 in the old category rules that out. The function lives in pg_temp and
        // goes away with the connection.
        QVERIFY(exec(QStringLiteral("create function pg_temp.refuse_move() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'move refused'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_move before update on FixedListInfo for each row "
                                    "when (new.FixCode = 'ZC62') execute function pg_temp.refuse_move()")));
        form.NMoveClick();
        // Dropped before any comparison, because a failing one would leave the function and the
        // trigger would stay on the table for later tests.
        QVERIFY(exec(QStringLiteral("drop trigger refuse_move on FixedListInfo")));
        // The question comes second to last and the result last. The recorder stands in for the
        // user, and the move goes ahead after the question without further input.
        QCOMPARE(messages.texts().value(messages.texts().size() - 2),
                 QStringLiteral("是否将资产: ZC61,ZC62,ZC63, 移到工具目录下吗?"));
        QCOMPARE(messages.last().text, QStringLiteral("资产目录移动失败!"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo where FixClassID = ?"), {shelf}), 3);
        // The assets are not marked again: the marks survive a failed move, so the same move can
        // simply be repeated.
        form.NMoveClick();
        QCOMPARE(messages.last().text, QStringLiteral("资产目录移动成功"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo where FixClassID = ?"), {tools}), 3);
    }

    // An asset with booked depreciation or an equipment record stays; one
    // without goes with its workload and unbooked depreciation rows.
    void deleteAsset_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("booked depreciation")
            << "insert into Fixed_DepValue (FixID, LYear, LMonth, DepValue) values (:id, 2026, 1, 9.5)" << false;
        QTest::newRow("equipment record") << "insert into Fixed_FuzhuInfo (Danhao, FixID) values ('WX1', :id)" << false;
        // The depreciation row has no DepValue, which is what makes it unbooked; the 9.5 in the
        // first row makes that one booked and blocks the deletion.
        QTest::newRow("workload and unbooked months")
            << "insert into Fixed_WorkValue (FixID, LYear, LMonth, WorkValues) values (:id, 2026, 1, 120);"
               "insert into Fixed_DepValue (FixID, LYear, LMonth) values (:id, 2026, 2)"
            << true;
    }
    void deleteAsset()
    {
        QFETCH(QString, rows);
        QFETCH(bool, deleted);
        const int id = addAsset(QStringLiteral("ZC70"), shelf, depart);
        // The id is put in as text because the last row holds two statements, and PostgreSQL
        // accepts just one command in a prepared statement with bound values.
        QVERIFY(exec(QString(rows).replace(QStringLiteral(":id"), QString::number(id))));
        MessageRecorder messages;
        TFrmFixedList form;
        form.show();
        selectNode(&form, shelf);
        form.DBGrid1->setCurrentRow(0);
        form.BtnDeleteClick();
        const QString ask = QStringLiteral("数据删除后不能恢复,是否确定删除?");
        // The question is asked in both cases; the refusal follows as a second message once it has
        // been answered.
        QCOMPARE(messages.texts(), (deleted ? QStringList{ask} : QStringList{ask, Assets::InUseText}));
        QCOMPARE(count(QStringLiteral("select count(*) from FixedListInfo")), deleted ? 0 : 1);
        if (deleted)
            QCOMPARE(count(QStringLiteral("select (select count(*) from Fixed_WorkValue) + "
                                          "(select count(*) from Fixed_DepValue)")),
                     0);
    }

    // 300 rows, one of them a code already taken: 299 go into the category
    // in one run; the taken one is named with its row.
    void importRows()
    {
        // Stored under tools while the import goes to shelf, so the duplicate is found across
        // categories, and the "zc0150" of the sheet matches in spite of its case.
        addAsset(QStringLiteral("ZC0150"), tools, depart);
        const QString path = dir.filePath(QStringLiteral("assets.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("code,name,dept,amount,months,bought\n");
        // Gives zc0001 to zc0300, padded to four digits. The header takes sheet row 1, so number i
        // stands in row i + 1 and the taken zc0150 in row 151.
        for (int i = 1; i <= 300; ++i)
            file.write(QStringLiteral("zc%1,车床%1,机修车间,600,60,2026-01-05\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
        file.close();
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY(sheet && sheet->open(path) && sheet->readSheet(0));
        QList<ImportField> fields = Assets::importFields();
        // The letters follow the column order of the header written above. Fields without an entry
        // get an empty column and are not ticked, so the import leaves them out.
        const QHash<QString, QString> columns{{"FixCode", "A"}, {"FixName", "B"}, {"DepartID", "C"},
                                              {"SumMoneys", "D"}, {"SumMonth", "E"}, {"BuyDate", "F"}};
        for (ImportField& f : fields) {
            f.column = columns.value(f.key);
            f.ticked = !f.column.isEmpty();
        }
        Assets::AssetImportSink sink(shelf, QStringLiteral("ADMIN"));
        // Sheet rows 2 to 301 are the 300 lines below the header.
        const ImportResult result = RunImport(db(), *sheet, fields, 2, 301, sink);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 299);
        QCOMPARE(result.skipped.size(), 1);
        QCOMPARE(result.skipped[0].sheetRow, 151);
        QCOMPARE(result.skipped[0].reason, QStringLiteral("资产编号重复!zc0150"));
        // The sheet gives no rate or monthly amount, so the import derives them as the dialog
        // does: 100 / 60 = 1.67 and 600 * 1.67% = 10.02 with no residual rate. The department name
        // in the sheet has become the id 901.
        QCOMPARE(session->text(QStringLiteral("select concat_ws('|', count(*), min(ZheLv), min(MonthDepMoneys), "
                                              "min(DepartID), min(BuyDate)) from FixedListInfo where FixClassID = ?"),
                               {shelf}),
                 QStringLiteral("299|1.6700|10.0200|901|2026-01-05"));
    }

    // The query's conditions, each with the rows it keeps.
    void assetQuery_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all, disposed too") << "" << "" << QStringList{"ZC81", "ZC82", "ZC83", "ZC84"};
        QTest::newRow("workload method") << "ZheOldType" << "工作量法" << QStringList{"ZC82"};
        QTest::newRow("disposed") << "FixFlag" << "已减少" << QStringList{"ZC83"};
        QTest::newRow("changed") << "CBChange" << "已变更" << QStringList{"ZC84"};
        QTest::newRow("use state by text") << "ShiyongType" << "闲置" << QStringList{"ZC81"};
        QTest::newRow("category") << "CBFixClassID" << "" << QStringList{"ZC84"};
        // ZC81 and ZC82 were bought on the first and the last day of the range, so both ends count
        // as inside; ZC83, bought on 2026-03-01, is one day too late.
        QTest::newRow("bought in a range") << "CBZhidan" << "购买日期" << QStringList{"ZC81", "ZC82"};
    }
    void assetQuery()
    {
        QFETCH(QString, control);
        QFETCH(QString, choice);
        QFETCH(QStringList, codes);
        addAsset(QStringLiteral("ZC81"), shelf, depart, 0, QString(), QStringLiteral("2026-02-01"));
        addAsset(QStringLiteral("ZC82"), shelf, depart, 0, QStringLiteral("工作量法"), QStringLiteral("2026-02-28"));
        addAsset(QStringLiteral("ZC83"), shelf, depart, 1, QStringLiteral("年限平均法"), QStringLiteral("2026-03-01"));
        // Flag 2 is the state shown as "已变更". ZC84 has no department and still appears, whereas
        // ZC85 in the same category belongs to the department outside the scope and is in none of
        // the expected lists.
        addAsset(QStringLiteral("ZC84"), tools, QVariant(QMetaType::fromType<int>()), 2);
        addAsset(QStringLiteral("ZC85"), tools, other);
        QVERIFY(exec(QStringLiteral("update FixedListInfo set ShiyongType = case FixCode when 'ZC81' then '闲置' "
                                    "else '在用' end, ChuliFlag = 1 where true")));
        TFrmFixedListSearch form;
        form.show();
        // Three kinds of condition need different handling: the date range is a tick box with a
        // kind and two dates, the category is set as a tree node with its id, and the rest are
        // picked by text. An empty control name leaves the form as it opens.
        if (control == u"CBZhidan") {
            FormDriver::control<QCheckBox>(&form, control)->setChecked(true);
            auto* kind = FormDriver::control<QComboBox>(&form, QStringLiteral("CBDate"));
            kind->setCurrentIndex(kind->findText(choice));
            FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("InOutDate1"))->setDate(QDate(2026, 2, 1));
            FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("InOutDate2"))->setDate(QDate(2026, 2, 28));
        } else if (control == u"CBFixClassID") {
            SetComboNode(FormDriver::control<QComboBox>(&form, control), QStringLiteral("工具"), tools);
        } else if (!control.isEmpty()) {
            auto* combo = FormDriver::control<QComboBox>(&form, control);
            combo->setCurrentIndex(combo->findText(choice));
            // findText gives -1 for an unknown text, so a choice missing from the list fails here
            // and not later as a puzzling list of codes. The first entry is refused as well.
            QVERIFY(combo->currentIndex() > 0);
        }
        form.QueryClick();
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("FixCode")), codes);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：%1条").arg(codes.size()));
        if (codes.contains(QStringLiteral("ZC83")))
            QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("ChuliFlagName"))
                         .value(codes.indexOf(QStringLiteral("ZC83"))),
                     QStringLiteral("报废"));
    }

    void queryExportNeedsTheRight()
    {
        // Taken away while the form is built and shown, and given back before the check, so that a
        // failure here cannot affect later tests.
        session->dm().RightExport = false;
        TFrmFixedListSearch form;
        form.show();
        session->dm().RightExport = true;
        QVERIFY(!form.Toolbar->BtnExport->isEnabled());
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // The menu text and the caption of the opened form may differ, as "资产增加" and "资产档案" do
        // here, so both are listed.
        QTest::newRow("register") << "资产管理/资产增加" << "资产档案";
        QTest::newRow("query") << "资产管理/资产查询" << "资产查询";
        QTest::newRow("workload") << "资产管理/工作量录入" << "工作量录入";
        QTest::newRow("depreciation") << "资产管理/资产折旧" << "资产折旧";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        // The opened form is looked up among all descendants of the main window by its caption, so
        // the test does not depend on where the shell places it.
        for (ModuleForm* form : main->findChildren<ModuleForm*>())
            found = found || form->caption() == caption;
        QVERIFY(found);
    }
};

VELMORA_TEST_MAIN(TestAssetRegister)
#include "tst_asset_register.moc"
