// The other-issue pending list driven headless against the real database:
// its defaults, the lines, approval in place, the right on the double click,
// the partner scope, the panel and the menu item.

#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

// The documents are made through StockDocumentService and by SQL rather than through the document
// form, so a failure here points to the list or the service. The stock receipt of initTestCase()
// serves the whole run, while init() removes the issues before each test or data row.
class TestPendingList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The id is given by the database at the insert, so tests must use this field and not a fixed
    // number.
    int kind3Partner = 0;

    QSqlDatabase db() { return session->dm().db(); }

    // Returns the result instead of checking it, so that the QVERIFY stands in the test itself and
    // a failure stops that test.
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    // These settings reach only the services built in the tests. The list form works from
    // DM_data->SysParams, so a test that needs another parameter 28 has to set it in both places,
    // as approveInPlace() does.
    static StockDocSettings settings(int p27 = 1, int p28 = 0)
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        s.approveSeparately = p27;
        s.postOnApproval = p28;
        return s;
    }

    // A saved other issue of one line per goods item (1 each); printed when
    // asked, with parameter 28 as given.
    int issue(const QList<int>& goods, bool printed, int client = 0, int p28 = 0)
    {
        StockDocument d;
        d.storeId = 1;
        d.clientId = client;
        d.sellMan = QStringLiteral("ADMIN");
        for (int g : goods) {
            DocumentLine l;
            l.goodsCode = g;
            l.goodsState = QStringLiteral("成品");
            l.amount = Decimal4::fromDouble(1);
            l.salePrice = Decimal4::fromDouble(10);
            d.lines << l;
        }
        // Parameter 27 stays at 1 here, so that printing does not approve the issue as well; it
        // has to remain pending for the list to show it.
        StockDocumentService issues(db(), sdOtherIssue, settings(1, p28));
        const StepOutcome saved = issues.save(d);
        if (!saved.done()) {
            qWarning("save: %s %s", qPrintable(saved.message), qPrintable(saved.error.text()));
            return 0;
        }
        // Returns 0 also when the save worked and only the print failed, so callers need a single
        // check on the key.
        if (printed && !issues.print(saved.key, {}).done())
            return 0;
        return saved.key;
    }

    // The keys come in grid order, so a position in the result is also the row number; selectKey()
    // depends on that.
    static QList<int> listedKeys(TFrmPendingCheckList* form)
    {
        QList<int> keys;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("InOutRecnum"))).toInt();
        return keys;
    }

    // A failing QVERIFY returns from this helper only. The test goes on with whatever row was
    // current before, so the failures after it may be mere consequences.
    static void selectKey(TFrmPendingCheckList* form, int key)
    {
        const int row = listedKeys(form).indexOf(key);
        QVERIFY(row >= 0);
        form->DBGrid1->setCurrentRow(row);
    }

    // The tests read the keys right after this returns, so they rely on show() having filled the
    // list with the default filters.
    std::unique_ptr<TFrmOntherOutNoCheck> openForm()
    {
        auto form = std::make_unique<TFrmOntherOutNoCheck>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                    "select g, 'S' || g, '雕像' || g from generate_series(1, 3) g")));
        // The commas at both ends keep nodes 4 and 14 apart when a path is searched: ",4," does
        // not occur in ",14,", while "4," alone would.
        QVERIFY(exec(QStringLiteral("insert into TYClient (TypeID, TypeName, ParentID, Paths) values "
                                    "(4, '客户类', 0, ',4,'), (14, '门店类', 0, ',14,')")));
        kind3Partner = value(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) "
                                            "values ('K3', '安装客户', 3, 4) returning ClientID"))
                           .toInt();
        QVERIFY(kind3Partner > 0);
        // stock enough for every issue of the tests
        StockDocumentService receipts(db(), sdOtherReceipt, settings(0));
        StockDocument r;
        r.storeId = 1;
        r.sellMan = QStringLiteral("ADMIN");
        // 1000 of each of the three goods, while the issues take 1 per line and few are made, so
        // no test runs short even though the stock is not filled up again.
        for (int g = 1; g <= 3; ++g) {
            DocumentLine l;
            l.goodsCode = g;
            l.goodsState = QStringLiteral("成品");
            l.amount = Decimal4::fromDouble(1000);
            l.salePrice = Decimal4::fromDouble(5);
            r.lines << l;
        }
        const StepOutcome saved = receipts.save(r);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // No approval step follows. With parameter 27 at 0, saving and printing are all that this
        // receipt goes through before the issues draw on it.
        QVERIFY(receipts.print(saved.key, {}).done());
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("checker"), QStringLiteral("审核员"), QStringLiteral("x")));
        // Gives checker the approval right that viewer lacks; doubleClickNeedsTheRight() compares
        // the two.
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('checker', 800204)")));
        // a partner scope of the type node 4 only: kind-3 partners of that node
        QVERIFY(exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('checker', 4, 2)")));
    }

    // Deletes type 1 only, the issues. The receipt made in initTestCase() is of another type and
    // has to stay, as the stock rests on it. Parameter 28 is not reset here, so a test that
    // changes it must put it back.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutType = 1")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void cleanupTestCase() { session.reset(); }

    // With the defaults an unprinted issue is not listed; the blank print
    // state lists it and the approval then refuses it.
    void defaultsAndUnprinted()
    {
        // Two issues that differ in goods and in being printed. The default filter must show the
        // first alone, the blank print state both.
        const int printed = issue({1}, true);
        const int open = issue({2}, false);
        QVERIFY(printed && open);
        MessageRecorder messages;
        auto form = openForm();
        QCOMPARE(listedKeys(form.get()), QList<int>{printed});
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：1条"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "COMcheck")->currentText(), QStringLiteral("未审核"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "cmbPrint")->currentText(), QStringLiteral("已打印"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate2")->currentText(), QStringLiteral("打印日期"));
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->isChecked());

        // Entry 0 is the blank state, which drops the condition on printing. The query button is
        // still clicked before the list is read again.
        FormDriver::control<QComboBox>(form.get(), "cmbPrint")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()).size(), 2);
        selectKey(form.get(), open);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QCOMPARE(messages.last().text, QStringLiteral("该单未打印!"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        // The refusal must leave the stored document alone as well as show its text: bit 4, set by
        // an approval, is still clear.
        QCOMPARE(value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {open}).toInt(), 0);
    }

    // A document of several lines is listed once and shows all its lines;
    // an empty list closes the lines.
    void severalLinesListedOnce()
    {
        const int key = issue({1, 2, 3}, true);
        QVERIFY(key);
        auto form = openForm();
        QCOMPARE(listedKeys(form.get()), QList<int>{key});
        // The document appears once in the upper list although its three lines would each give a
        // row in a plain join; the lower grid shows the three.
        QCOMPARE(form->DBGridLines->recordCount(), 3);
        // A goods code that no line carries empties the list. The line grid must follow to 0 and
        // not keep the three lines of the document shown before.
        FormDriver::setText(form.get(), "SelfCode", QStringLiteral("no such goods"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(form->DBGridLines->recordCount(), 0);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：0条"));
        // the approval of an empty list does nothing
        MessageRecorder messages;
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QVERIFY(messages.messages().isEmpty());
    }

    // Approval in place: the message, the log rows (the posting's too with
    // parameter 28 = 1) and the document leaves the list.
    void approveInPlace_data()
    {
        QTest::addColumn<int>("p28");
        // The beginnings of the expected log remarks, without the document number, which is known
        // only once the issue is saved. Their order must match the sorted query in the test.
        QTest::addColumn<QStringList>("remarks");
        QTest::newRow("posted at print") << 0 << QStringList{QStringLiteral("审核其他出库单号：")};
        QTest::newRow("posted at approval")
            << 1 << QStringList{QStringLiteral("审核其他出库单号："), QStringLiteral("挂账其他出库单号：")};
    }

    void approveInPlace()
    {
        QFETCH(int, p28);
        QFETCH(QStringList, remarks);
        // Parameter 28 goes to the service first: with 0 the print does the posting, with 1 it is
        // left for the approval. The number is read here because the log remarks end with it.
        const int key = issue({1, 2}, true, kind3Partner, p28);
        QVERIFY(key);
        const QString number = value(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key}).toString();
        // Tells the form the same value that the service was given. It is set before the form
        // opens and is still in force when the approval runs.
        DM_data->SysParams[28] = p28;
        MessageRecorder messages;
        auto form = openForm();
        QVERIFY(form->BtnCheck->isEnabled());
        selectKey(form.get(), key);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        // Put back before the comparisons below, since a failing one leaves the function and
        // init() does not restore it.
        DM_data->SysParams[28] = 0;
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("审核成功!")});
        QVERIFY(listedKeys(form.get()).isEmpty());
        QCOMPARE(value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), 4);
        QStringList expected;
        for (const QString& r : remarks)
            expected << r + number;
        QSqlQuery q(db());
        // Sorts by the remark itself, so the expected order is the database's descending text
        // order and does not depend on which row was written first.
        QVERIFY(q.exec(QStringLiteral("select c_remarks from z_sys_log where c_menu = '出库审核' order by 1 desc")));
        QStringList logged;
        while (q.next())
            logged << q.value(0).toString();
        QCOMPARE(logged, expected);
    }

    // Another workstation approved the listed document meanwhile.
    void approvedMeanwhile()
    {
        const int key = issue({1}, true);
        QVERIFY(key);
        MessageRecorder messages;
        auto form = openForm();
        QCOMPARE(listedKeys(form.get()), QList<int>{key});
        {
            // The inner block ends the life of the connection object before removeDatabase() is
            // called; Qt wants no open handle on a connection that is being removed.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_station"));
            QVERIFY(StockDocumentService(other, sdOtherIssue, settings()).approve(key).done());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        selectKey(form.get(), key);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        // The list still shows the issue as pending, so the refusal must come from the state
        // stored in the database and not from the row as read.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该单已审核，不需再审核!")});
        // init() emptied the log, so 0 means that neither the approval through the service nor the
        // refused one in the list left a row under this menu.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '出库审核'")).toInt(), 0);
    }

    // Another workstation wrote to the listed document after the list read
    // it (a print counted, as the privileged print counts it): approving the
    // row as read is refused with the program's text; read again, the row
    // approves.
    void changedMeanwhile()
    {
        const int key = issue({1}, true);
        QVERIFY(key);
        MessageRecorder messages;
        auto form = openForm();
        {
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_station"));
            QSqlQuery q(other);
            // Changes only the print count, not the flags. The issue is still printed and
            // unapproved, so the refusal can come only from noticing that the row was written to
            // since it was read.
            QVERIFY(q.exec(QStringLiteral("update StoreGoodsInOut set PrintNum = PrintNum + 1 where InOutRecnum = %1")
                               .arg(key)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        selectKey(form.get(), key);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QCOMPARE(messages.texts(), QStringList{RecordChangedText});
        QCOMPARE(value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), 0);
        // Reading the list again picks up the new state of the row. The same click then succeeds,
        // which shows that the refusal was about the stale reading and not about the document.
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        selectKey(form.get(), key);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QCOMPARE(messages.last().text, QStringLiteral("审核成功!"));
    }

    // The double click approves only with the approval right; without it,
    // it shows the document's details.
    void doubleClickNeedsTheRight()
    {
        const int key = issue({1}, true);
        QVERIFY(key);
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        MessageRecorder messages;
        auto form = openForm();
        // Stays 0 unless the detail handler runs; the handler stores the key it is given.
        int shown = 0;
        form->setDetailHandler([&shown](int k) { shown = k; });
        QVERIFY(!form->BtnCheck->isEnabled());
        QCOMPARE(listedKeys(form.get()), QList<int>{key});
        emit form->DBGrid1->doubleClicked(form->DBGrid1->model()->index(0, 0));
        QCOMPARE(shown, key);
        QCOMPARE(value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(), 0);
        QVERIFY(messages.messages().isEmpty());

        QVERIFY(session->loginAs(QStringLiteral("checker")));
        auto checking = openForm();
        // Set back to 0, so the 0 checked after checker's double click proves that the handler was
        // not called this time.
        shown = 0;
        checking->setDetailHandler([&shown](int k) { shown = k; });
        emit checking->DBGrid1->doubleClicked(checking->DBGrid1->model()->index(0, 0));
        QCOMPARE(shown, 0);
        // The recorder covers both forms. The single text is the approval by checker, as viewer's
        // double click was already seen to give no message.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("审核成功!")});
    }

    // An operator whose partner scope is a type node of kind-3 partners sees
    // their pending documents (the scope the document form uses).
    void partnerScopeOfTheForm()
    {
        // The partner belongs to type node 4, the one node in checker's scope, so the issue must
        // be listed for that operator.
        const int key = issue({1}, true, kind3Partner);
        QVERIFY(key);
        QVERIFY(session->loginAs(QStringLiteral("checker")));
        auto form = openForm();
        QCOMPARE(listedKeys(form.get()), QList<int>{key});
        auto* partners = FormDriver::control<QComboBox>(form.get(), "CMBClientID");
        // The partner has to be offered in the combo as well as in the list. Choosing it must then
        // keep the issue, which shows that the filter and the scope agree.
        QVERIFY(ComboIndexOfID(partners, kind3Partner) >= 0);
        partners->setCurrentIndex(ComboIndexOfID(partners, kind3Partner));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()), QList<int>{key});
    }

    // The panel's fragments through the form: person kind, dates, catalog.
    void panelFilters()
    {
        QVERIFY(session->addOperator(QStringLiteral("zd1"), QStringLiteral("制单甲"), QStringLiteral("x")));
        const int mine = issue({1}, true);
        const int other = issue({2}, true);
        QVERIFY(mine && other);
        // The same person is the maker of one issue and the responsible person of the other. The
        // first issue's SellMan is cleared, so each of the two settings of CBpenson must find
        // exactly one of them.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set ZDMan = 'zd1', SellMan = null where InOutRecnum = ?"), {mine}));
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set SellMan = 'zd1' where InOutRecnum = ?"), {other}));
        auto form = openForm();
        auto* person = FormDriver::control<QComboBox>(form.get(), "SellMan");
        ComboSelectCode(person, QStringLiteral("zd1"));
        QVERIFY(person->currentIndex() >= 0);
        FormDriver::control<QComboBox>(form.get(), "CBpenson")->setCurrentIndex(1);  // 制单员
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()), QList<int>{mine});
        FormDriver::control<QComboBox>(form.get(), "CBpenson")->setCurrentIndex(0);  // 责任人
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()), QList<int>{other});
        // Clears the person filter, so that the empty result of the date check comes from the
        // dates alone.
        person->setCurrentIndex(-1);

        // print dates of yesterday only; today's documents go
        auto* tick = FormDriver::control<QCheckBox>(form.get(), "CBZhidan2");
        tick->setChecked(true);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate3")->setDate(yesterday);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate4")->setDate(yesterday);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(listedKeys(form.get()).isEmpty());
        tick->setChecked(false);

        // the catalog combo's node
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values (70, 'm70', null, ',70,') "
                                    "on conflict do nothing")));
        // Only goods 2 joins the node, and only the second issue holds goods 2, so filtering by
        // the node must leave that issue alone.
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set MuluID = 70 where GoodsCode = 2")));
        auto* catalog = FormDriver::control<QComboBox>(form.get(), "CBMGoodsType");
        SetComboNode(catalog, QStringLiteral("m70"), 70);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()), QList<int>{other});
        // Emptying the text must also drop the node id behind it: the tag goes from 70 to 0, and
        // the query then lists both issues again.
        catalog->setEditText(QString());
        QCOMPARE(ComboTag(catalog), 0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedKeys(form.get()).size(), 2);
        // init() does not touch the goods table, so the change is undone here for the tests that
        // follow.
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set MuluID = null where GoodsCode = 2")));
    }

    // "全屏" folds the panel to the tool bar; "查询" opens it to 147, or to
    // what its rows need when they need more.
    void foldToggle()
    {
        auto form = openForm();
        // Whichever is larger counts: rows that need 130 still give 147, rows that need 160 give
        // 160. The rows' need can vary with font and style, so a fixed height would not hold
        // everywhere.
        const int open = std::max(147, form->Panel->expandedMinimum());
        QCOMPARE(form->Panel->height(), open);
        QCOMPARE(form->BtnFull->text(), QStringLiteral("全屏"));
        form->BtnFull->click();
        // The caption names what the next click does, not the present state, so it changes
        // together with the fold.
        QCOMPARE(form->BtnFull->text(), QStringLiteral("查询"));
        QCOMPARE(form->Panel->maximumHeight(), form->Toolbar->sizeHint().height());
        form->BtnFull->click();
        QCOMPARE(form->BtnFull->text(), QStringLiteral("全屏"));
        QCOMPARE(form->Panel->maximumHeight(), open);
        QCOMPARE(form->DBGrid1->layoutKey(), QStringLiteral("DBGrid1_OntherOutNoCheckCX"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("其他出库未审核信息表"));
    }

    void menuItemOpensTheList()
    {
        // Done here because initTestCase() does not register the targets and no other test in this
        // class opens a form through the menu.
        RegisterWarehouseTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("提醒管理/待审核/其他出库单"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // Searched by type among the window's descendants, as the menu action returns nothing. The
        // window owns the form it opened.
        auto* form = main->findChild<TFrmOntherOutNoCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("其他出库未审核"));
        // Opening the list writes an entry remark to the log. The log was emptied in init(), so
        // the count of 1 also shows that the form was entered only once.
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '其他出库未审核' "
                                      "and c_remarks = '进入其他出库未审核'")).toInt(), 1);
    }
};

VELMORA_TEST_MAIN(TestPendingList)
#include "tst_pending_list.moc"
