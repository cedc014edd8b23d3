/*
 * Drives the production order form against a test database and compares what it shows for approved
 * and unapproved orders. addOrder writes an order and its dependent rows by SQL, openForm builds
 * and shows the form for its key, and the slots then read tabs, buttons and grid texts back. One
 * session, opened in initTestCase, serves the whole run, while the message recorder and the order,
 * check and stock document tables are renewed before each data row. Expected texts follow from the
 * figures in addOrder, so a changed amount, person or log note there changes what several slots
 * must expect.
 */
#include "bench/BenchSupport.h"
#include "production/Registrations.h"
#include "production/UntMadeTaskDan.h"
#include "shell/ShellTargets.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

// An approved production order shown as it stands: its material progress,
// the pages of what happened to it, and their export.
class TestApprovedOrderView : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot, so a setting made through dm() carries over to the next slot unless
    // init sets it back.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    TDM_data& dm() { return session->dm(); }

    // An order of goods 1 (step category 3) with `rows` rows on each page: a
    // line (issued 10, used 3), a movement of each kind without a price,
    // dispatch rows, quality checks and safety inspections, issues of
    // material (kind 19) beside a document of another kind citing the
    // number, and three system entries beside a tracking entry.
    int addOrder(const QString& number, int flags, int rows = 1)
    {
        // Dependent rows refer to the order either by the returned ScRecNum or by the text of its
        // number. Bit 4 of the flags marks approval: 7 is an approved order, 2 and 0 are not.
        const int key = session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, InOutDate, "
            "MadeGoodscode, MadeNumber, MadePrice) values (?, 0, ?, 1, 'P6', 'ADMIN', localtimestamp, 1, 3, 10) "
            "returning ScRecNum",
            {number, flags});
        for (int r = 0; r < rows; ++r) {
            // LYAmount 10 less SYAmount 3 gives the 7 that openingOneOrder expects in YuAmount.
            // The returned RecNum ties the movements below to this line.
            const int line = session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, "
                                            "SalePrice, LYAmount, SYAmount, LYMan) values (?, 2, '成品', 8, 10, 10, 3, "
                                            "'P6') returning RecNum",
                                            {key});
            // One statement writes four movements, flags 0 to 3 with amounts 1 to 4. The unequal
            // amounts tell the kinds apart: the issued page must show 2, the amount of flag 1.
            session->exec("insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, Amount, ChangeFlag, InputMan) "
                          "select ?, ?, 2, f + 1, f, 'P6' from generate_series(0, 3) f",
                          {key, line});
            // Each row begins a day later than the one before, from 1 January for r = 0. make_date
            // rejects day 32, so rows can't go above 31.
            session->exec("insert into MadeManListGs (ScRecNum, SellMan, BeginDate, WorkTimeDuan, WorkMoneys, TypeFlag) "
                          "values (?, 'P6', make_date(2026, 1, 1 + ?), 1, 8, 0)",
                          {key, r});
            // Tied to the order by InfoCode, not by its key. Danhao joins the number, the kind and
            // the row: SC-I1 with r = 0 gives SC-I1-F00 and SC-I1-F10. With one row there is one
            // record of each kind, which inspectionDoubleClick needs to find a single id.
            session->exec("insert into Made_FuzhuInfo (Danhao, DanjuType, InfoCode, DanDate) select ? || k || ?, k, ?, "
                          "localtimestamp from generate_series(0, 1) k",
                          {number + QStringLiteral("-F"), r, number});
            const int issue = session->count("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "YewuCode, InOutDate) values (? || '-L' || ?, 19, 7, 1, ?, localtimestamp) "
                                             "returning InOutRecnum",
                                             {number, r, number});
            // Two units at CBPrice 6 make the cost amount 12.00 checked in
            // stockRecordsByTheCostRight.
            session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, CBPrice) "
                          "values (?, 2, 2, 10, 6)",
                          {issue});
        }
        // A page that matched documents on YewuCode alone would list this one too; its type 3 is
        // what has to keep it out.
        session->exec("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, YewuCode) "
                      "values (? || '-QT', 3, 5, 1, ?)",
                      {number, number});
        // The ordinality and "order by i" insert the entries in the array's order, so that newest
        // first is the array read backwards. Only 电话催货 gets SFlag 1 and must be missing from the
        // log page.
        session->exec("insert into MadeInfo_Log (ScRecNum, LogNote, SFlag, InputMan) select ?, n, case when n = "
                      "'电话催货' then 1 else 0 end, 'P6' from unnest(array['建立生产单', '打印生产单', '电话催货', "
                      "'审核生产单']) with ordinality as e(n, i) order by i",
                      {key});
        return key;
    }
    // The caller owns the form, which closes with the returned pointer. editOnOpen -1 opens it for
    // changes and 0 only to view; key 0 stands for the tab with its list instead of one order.
    static std::unique_ptr<TFrmMadeTaskDan> openForm(int key, int editOnOpen = 0)
    {
        std::unique_ptr<TFrmMadeTaskDan> form(CreateProductionOrderEntry(key, editOnOpen));
        // The slots check isVisible() on buttons and labels, which is false for every child of a
        // window not yet shown.
        form->show();
        return form;
    }
    // The shown texts of one field of a grid's rows, joined by ",".
    static QString shown(const DataGrid* grid, const QString& field)
    {
        // Reads the model, not the painted cells, so columns the grid withholds still give their
        // text. An empty value leaves its place between the commas: three rows without an amount
        // give ",,". One row with an empty text can't be told from no rows.
        const GridModel* m = grid->gridModel();
        QStringList texts;
        for (int r = 0; r < m->recordCount(); ++r)
            texts << m->displayText(r, m->fieldIndex(field));
        return texts.join(QLatin1Char(','));
    }
    static QStringList visibleTabs(const TFrmMadeTaskDan& form)
    {
        // Hidden pages stay in the tab widget and keep their index, so each one is asked for its
        // visibility instead of relying on the count.
        QStringList tabs;
        for (int i = 0; i < form.Pages->count(); ++i)
            if (form.Pages->isTabVisible(i))
                tabs << form.Pages->tabText(i);
        return tabs;
    }
    static QAction* exportItem(const TFrmMadeTaskDan& form, const QString& text)
    {
        // The text must match in full. Without a match the result is null, which the caller has to
        // check before triggering.
        for (QAction* a : form.PopupExport->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        // The ids are given explicitly because stepPageKeepsStepsOnlyOthersProgressed names steps
        // 1 and 2 in its progress rows. The shares 40 and 60 are the base of its expected
        // percentages.
        QVERIFY(session->exec("insert into MadeTypeSet (SetID, MuluID, MadeTypeCode, MadeTypeName, SetMixOf) "
                              "overriding system value values (1, 3, '01', '打坯', 40), (2, 3, '02', '打磨', 60)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Gives the two decimals in expected texts such as "20.00" and "12.00".
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[42] = 1;
        dm().RightExport = true;
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Set back before each data row, since stockRecordsByTheCostRight turns it off.
        dm().RightCostPrice = true;
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        // Checks and stock documents are tied to an order by its number, and data rows use the
        // same number again, such as SC-V1 three times. Rows left from an earlier run would show
        // up on the new order's pages.
        QVERIFY(session->exec("delete from Made_FuzhuInfo"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
    }
    // Released here because init builds the new recorder before its assignment drops the old one,
    // and two would then exist at once.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // An order opened alone: approved, it is only shown with every page;
    // open, it keeps its steps and the pages of every order.
    void openingOneOrder_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("editOnOpen");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("approved, to view")
            << 7 << 0 << false
            << QStringList{"辅料明细", "工序明细", "派工工时", "备料明细", "领料明细", "用料明细", "退料明细",
                           "质量检验", "安全情况", "出入库记录", "生产日志"};
        QTest::newRow("printed, to view") << 2 << 0 << false << QStringList{"辅料明细", "工序明细", "生产日志"};
        QTest::newRow("open, to change") << 0 << -1 << true << QStringList{"辅料明细", "工序明细", "生产日志"};
    }
    void openingOneOrder()
    {
        QFETCH(int, flags);
        QFETCH(int, editOnOpen);
        QFETCH(bool, editing);
        QFETCH(QStringList, tabs);
        // Decides nearly all expectations below: 7 & 4 is set, while 2 and 0 leave it clear.
        const bool approved = flags & 4;
        const int key = addOrder(QStringLiteral("SC-V1"), flags);
        auto form = openForm(key, editOnOpen);
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->isEditing(), editing);
        QCOMPARE(form->approvedView(), approved);
        QCOMPARE(visibleTabs(*form), tabs);
        for (QPushButton* b : {form->BtnPrior, form->BtnNext, form->BtnAdd, form->BtnEdit, form->BtnDelete,
                               form->BtnCancel, form->BtnSave, form->BtnPrint, form->BtnCheck})
            QCOMPARE(b->isVisible(), !approved);
        QCOMPARE(form->BtnExport->isVisible(), approved);
        QCOMPARE(form->LblAmount->isVisible(), !approved);
        QCOMPARE(form->LblMoney->isVisible(), !approved);
        QCOMPARE(form->DBGrid2->isVisible(), approved);
        QCOMPARE(form->DBGrid1->isVisible(), !approved);
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：1"));
        QCOMPARE(form->BtnTracking->isEnabled(), !editing);
        // system entries only, newest first
        QCOMPARE(shown(form->pageGrid(OrderPage::OrderLog), QStringLiteral("LogNote")),
                 QStringLiteral("审核生产单,打印生产单,建立生产单"));
        if (approved) {
            QCOMPARE(shown(form->DBGrid2, QStringLiteral("YuAmount")), QStringLiteral("7"));
            QCOMPARE(shown(form->DBGrid2, QStringLiteral("LYManName")), QStringLiteral("张师傅"));
            // Calls the handler directly, as the button is hidden here: the approved view must
            // refuse editing in the handler too, not just by hiding the button.
            form->BtnEditClick();
            QVERIFY(!form->isEditing());
        }
    }

    // The steps of the product's category with this order's progress, also
    // a step only another order has progressed on.
    void stepPageKeepsStepsOnlyOthersProgressed()
    {
        const int key = addOrder(QStringLiteral("SC-S1"), 7);
        const int other = addOrder(QStringLiteral("SC-S2"), 7);
        // Each order progresses on a different step, so 打磨 has a progress row, but not one of the
        // order shown. A join that filtered by order only afterwards would drop that step.
        QVERIFY(session->exec("insert into MadeType_Detail (ScRecNum, SetID, SetIDMixOf, UpdateMan) values "
                              "(?, 1, 50, 'P6'), (?, 2, 100, 'P6')",
                              {key, other}));
        auto form = openForm(key);
        const DataGrid* steps = form->pageGrid(OrderPage::Steps);
        QCOMPARE(shown(steps, QStringLiteral("MadeTypeName")), QStringLiteral("打坯,打磨"));
        // Half of the 40 share is 20.00. Step 2 stays at 0.00, though the other order finished it;
        // taking that order's progress would give 60.00.
        QCOMPARE(shown(steps, QStringLiteral("WcMixOf")), QStringLiteral("20.00,0.00"));
        QCOMPARE(shown(steps, QStringLiteral("UpdateManName")), QStringLiteral("张师傅,"));
    }

    // The order's material documents with their kind texts; the cost only on
    // the out side, and only with the cost right.
    void stockRecordsByTheCostRight_data()
    {
        QTest::addColumn<bool>("costRight");
        QTest::newRow("with the cost right") << true;
        QTest::newRow("without") << false;
    }
    void stockRecordsByTheCostRight()
    {
        QFETCH(bool, costRight);
        dm().RightCostPrice = costRight;
        const int key = addOrder(QStringLiteral("SC-R1"), 7);
        // Dated a day back so that it sorts after the issue from addOrder. Its detail has a cost
        // price as well, which shows that the empty cost below comes from the kind of document and
        // not from missing data.
        const int receipt = session->count("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                           "YewuCode, InOutDate) values ('SC-R1-T', 18, 6, 1, 'SC-R1', "
                                           "localtimestamp - interval '1 day') returning InOutRecnum");
        QVERIFY(session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, CBPrice) "
                              "values (?, 2, 1, 10, 6)",
                              {receipt}));
        auto form = openForm(key);
        const DataGrid* records = form->pageGrid(OrderPage::StockRecords);
        QCOMPARE(shown(records, QStringLiteral("InOutTypeName")), QStringLiteral("材料出库单,材料入库单"));
        // The same with and without the right, as the model keeps the cost; the right acts on the
        // grid's columns, checked next.
        QCOMPARE(shown(records, QStringLiteral("CBMoneyes")), QStringLiteral("12.00,"));
        QCOMPARE(records->isWithheld(QStringLiteral("CBPrice")), !costRight);
        QCOMPARE(records->isWithheld(QStringLiteral("CBMoneyes")), !costRight);
    }

    // One query per page shown, whatever the rows: an approved order reads
    // four pages more than an open one (dispatch, checks, inspections,
    // documents; its progress takes the lines' query), the material pages
    // when first shown, once per order.
    void pagesReadOncePerOpening()
    {
        const int open = addOrder(QStringLiteral("SC-Q0"), 2, 1);
        const int one = addOrder(QStringLiteral("SC-Q1"), 7, 1);
        const int three = addOrder(QStringLiteral("SC-Q3"), 7, 3);
        openForm(open);
        openForm(one);  // the connection's statements prepared once
        // The counter starts before the form is built, so all reads of the opening are counted. An
        // unusable counter returns -1, which the check for trips > 0 catches before two failures
        // could compare as equal.
        auto roundTrips = [](int key) {
            Bench::StatementCounter counter(DM_data->db());
            auto form = openForm(key);
            return counter.isValid() ? counter.count() : -1;
        };
        const long long trips = roundTrips(one);
        QVERIFY(trips > 0);
        // Three rows on each page cost no more than one, which rules out a query per row.
        QCOMPARE(roundTrips(three), trips);
        QCOMPARE(roundTrips(open) + 4, trips);

        auto form = openForm(three);
        const DataGrid* issued = form->pageGrid(OrderPage::Issued);
        QCOMPARE(issued->recordCount(), 0);
        // Started after the opening, so it sees only the page changes: the first visit reads, the
        // return visit must not.
        Bench::StatementCounter counter(DM_data->db());
        form->Pages->setCurrentIndex(form->pageIndex(OrderPage::Issued));
        form->Pages->setCurrentIndex(0);
        form->Pages->setCurrentIndex(form->pageIndex(OrderPage::Issued));
        QCOMPARE(counter.count(), 1);
        QCOMPARE(shown(issued, QStringLiteral("Amount")), QStringLiteral("2,2,2"));
        // no price: no amount, not 0
        QCOMPARE(shown(issued, QStringLiteral("Moneys")), QStringLiteral(",,"));
        QCOMPARE(shown(issued, QStringLiteral("InputManName")), QStringLiteral("张师傅,张师傅,张师傅"));
    }

    // 导出数据: one item per page under its title with the number; a
    // material item shows its page first.
    void exportItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("page");  // the page shown after it (-1: the lines')
        QTest::newRow("辅料明细") << "辅料明细" << -1;
        QTest::newRow("领料明细") << "领料明细" << int(OrderPage::Issued);
        QTest::newRow("退料明细") << "退料明细" << int(OrderPage::Returned);
        QTest::newRow("生产日志") << "生产日志" << -1;
    }
    void exportItems()
    {
        QFETCH(QString, item);
        QFETCH(int, page);
        auto form = openForm(addOrder(QStringLiteral("SC-E1"), 7));
        QStringList titles;
        form->setExportPathProvider([&titles](const QString& title) {
            titles << title;
            return QString();  // nothing written
        });
        // One item for each OrderPage and one more for the material lines, which have no OrderPage
        // value.
        QCOMPARE(form->PopupExport->actions().size(), AllOrderPages().size() + 1);
        QAction* action = exportItem(*form, item);
        QVERIFY(action);
        action->trigger();
        // 领料明细 gives the title 领料明细表(单号:SC-E1). Comparing the whole list also proves that the path
        // was asked for just once.
        QCOMPARE(titles, QStringList{item + QStringLiteral("表(单号:SC-E1)")});
        QCOMPARE(form->Pages->currentIndex(), page < 0 ? 0 : form->pageIndex(OrderPage(page)));
    }

    // A double click on a check or an inspection shows it read-only through
    // its routine; nothing while none is registered.
    void inspectionDoubleClick_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("routine");
        QTest::newRow("quality") << int(OrderPage::QualityChecks) << 1 << "ShowQualityCheck";
        QTest::newRow("safety") << int(OrderPage::SafetyInspections) << 0 << "ShowSafetyInspection";
    }
    void inspectionDoubleClick()
    {
        QFETCH(int, page);
        QFETCH(int, kind);
        QFETCH(QString, routine);
        auto form = openForm(addOrder(QStringLiteral("SC-I1"), 7));
        const QString id = session->text("select FuRecNum::text from Made_FuzhuInfo where InfoCode = 'SC-I1' "
                                         "and DanjuType = ?",
                                         {kind});
        DataGrid* grid = form->pageGrid(OrderPage(page));
        // Makes sure the first double click finds no routine, whatever was registered before.
        Openers::unregister(routine);
        emit grid->doubleClicked(grid->model()->index(0, 0));  // not registered: nothing
        QStringList called;
        Openers::registerRoutine(routine, [&called](const QStringList& a) { called = a; });
        emit grid->doubleClicked(grid->model()->index(0, 0));
        // The routine holds a reference to the local list, so it must be gone before this slot
        // returns. It comes ahead of the comparison because a failed QCOMPARE returns at once.
        Openers::unregister(routine);
        QCOMPARE(called, (QStringList{id, QStringLiteral("1")}));
    }

    // After its approval the form of one order shows it in the approved
    // view; the tab's list holds unapproved orders only.
    void approvalShowsTheOrderOnlyInItsOwnForm_data()
    {
        QTest::addColumn<bool>("alone");
        QTest::newRow("the form of one order") << true;
        QTest::newRow("the tab") << false;
    }
    void approvalShowsTheOrderOnlyInItsOwnForm()
    {
        QFETCH(bool, alone);
        const int key = addOrder(QStringLiteral("SC-A1"), 2);
        // Key 0 opens the tab, where init's deletes leave this order as the only unapproved one;
        // both forms therefore start on the same key.
        auto form = openForm(alone ? key : 0, -1);
        // Leaves the editing that -1 began, so the approval below starts from an order that is
        // only shown.
        form->BtnCancelClick();
        QCOMPARE(form->currentKey(), key);
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // The tab has no unapproved order left to move to and ends on key 0.
        QCOMPARE(form->currentKey(), alone ? key : 0);
        QCOMPARE(form->approvedView(), alone);
        QCOMPARE(form->BtnExport->isVisible(), alone);
    }

    void screenshot()
    {
        // Makes an image only when the variable names a file to write; otherwise the slot counts
        // as skipped.
        const QString path = qEnvironmentVariable("VELMORA_APPROVED_ORDER_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("VELMORA_APPROVED_ORDER_SCREENSHOT not set");
        const int key = addOrder(QStringLiteral("SC-20261212-01"), 7, 3);
        QVERIFY(session->exec("update MadeInfoMaster set UserName = '张先生', Notes = '汉白玉石狮一对' where ScRecNum = ?",
                              {key}));
        auto form = openForm(key);
        form->resize(1200, 640);
        // Runs the event loop for a while so that layout and painting after the resize are done
        // before the grab.
        QTest::qWait(300);
        QVERIFY(form->grab().save(path));
    }
};

// The class has Q_OBJECT inside a .cpp, so the moc output must be included after it, under this
// file's own name.
VELMORA_TEST_MAIN(TestApprovedOrderView)
#include "tst_approved_order_view.moc"
