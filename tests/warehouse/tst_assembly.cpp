/*
 * Drives the assembly form through its click handlers and menu actions, then reads the result back
 * from the database with SQL. A document is two StoreGoodsInOut rows of InOutType 4 under one
 * number, so the helpers describe both rows as one short text. The session and the master data are
 * made once for the class, while init empties documents, stock and log before each test and
 * receives 20 of goods 1 into store 1. Expected stock, costs and shortages all follow from that
 * receipt. Message texts come from the recorder, which is also new for each test.
 */
#include "core/DocumentLines.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreZuCaiDetail.h"
#include "warehouse/UntZucaiStoreInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// "组装拆分单" and its line dialog: two rows with one number, each with its
// own lines and grid; only in lines required, the out side tested only.
class TestAssembly : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and released in cleanupTestCase; the helpers below need it
    // to be set.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Made anew in init, so texts() holds just what the running test caused.
    std::unique_ptr<MessageRecorder> messages;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // A failed QVERIFY2 returns from this helper only: the failure is recorded, but the calling
    // test goes on with its next statement.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toString(); }

    // Code and name are built from the number the same way as in initTestCase, so line(1, ...)
    // gives S1 and 雕像1, which the shortage messages repeat. Amount and price must be text that
    // Decimal4 can parse.
    static DocumentLine line(int goods, const QString& amount, const QString& price = QStringLiteral("10"),
                             const QString& state = QStringLiteral("成品"))
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsName = QStringLiteral("雕像%1").arg(goods);
        l.goodsState = state;
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }

    // Brings goods into a store by the regular way, a saved and printed receipt, instead of
    // writing the stock table. With approveSeparately at 0 no approval step of its own is needed
    // before the stock counts. The price becomes the store's cost, which the out lines carry
    // later.
    void receive(int store, int goods, const QString& amount, const QString& price = QStringLiteral("10"))
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        s.approveSeparately = 0;
        StockDocumentService receipts(db(), sdOtherReceipt, s);
        StockDocument d;
        d.storeId = store;
        d.sellMan = QStringLiteral("P01");
        d.lines << line(goods, amount, price);
        const StepOutcome saved = receipts.save(d);
        QVERIFY(saved.done());
        QVERIFY(receipts.print(saved.key, {}).done());
    }

    // With parameter 27 at 0 the print approves as well; at 1 approval is a step of its own
    // (BtnCheckClick). Parameter 30 at 1 drops the stock test at approval. The table of
    // negativeGoodsAtApproval shows the four combinations.
    void setParams(int p27, int p30 = 0)
    {
        session->dm().SysParams[27] = p27;
        session->dm().SysParams[30] = p30;
    }

    std::unique_ptr<TFrmZuCaiStoreInfo> openForm()
    {
        auto form = std::make_unique<TFrmZuCaiStoreInfo>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    // A store of 0 selects nothing (index -1), which is how the tests leave a box empty. Without
    // `person` the person box is left as it stands, not cleared.
    static void fillHeader(TFrmZuCaiStoreInfo& form, int out = 1, int in = 2, bool person = true)
    {
        form.CMBStore->setCurrentIndex(out > 0 ? ComboIndexOfID(form.CMBStore, out) : -1);
        form.CMBInStore->setCurrentIndex(in > 0 ? ComboIndexOfID(form.CMBInStore, in) : -1);
        if (person)
            ComboSelectCode(form.CMBSellMan, QStringLiteral("P01"));
    }

    // Saves a whole document and returns the key of its out row; callers check that it is above 0.
    // The add button is pressed only when the form is not editing yet. Both grids are replaced, so
    // lines already there do not survive.
    int saveNew(TFrmZuCaiStoreInfo& form, const QList<DocumentLine>& out, const QList<DocumentLine>& in, int outStore = 1,
                int inStore = 2)
    {
        if (!form.isEditing())
            form.BtnAddClick();
        fillHeader(form, outStore, inStore);
        form.lines(TFrmZuCaiStoreInfo::OutGrid).setLines(out);
        form.lines(TFrmZuCaiStoreInfo::InGrid).setLines(in);
        form.BtnSaveClick();
        return form.currentKey();
    }

    // "flags of the out row/flags of the in row"
    QString rowFlags(const QString& number)
    {
        // Bit 1 marks the out row, so sorting by it puts that row first. Printing adds 2 and
        // approval adds 4: a saved document reads 1/0, a printed one 3/2, and one printed and
        // approved 7/6.
        return text("select string_agg(InOutFlags::text, '/' order by InOutFlags & 1 desc) from StoreGoodsInOut "
                    "where InOutNo = ? and InOutType = 4",
                    {number});
    }
    // Goods without a stock row give "0", while an existing row gives the number with its
    // decimals, such as "2.0000".
    QString stock(int store, int goods)
    {
        return text("select coalesce((select CurrNumber::text from StoreGoodsShu where StoreID = ? and GoodsCode = ? "
                    "and GoodsState = '成品'), '0')",
                    {store, goods});
    }
    // Each line reads goods:amount:price:cost in the order of MXRecNum, with "-" for a cost that
    // is null. Four of goods 1 at price 8 and cost 8 read 1:4.0000:8.0000:8.0000. A row without
    // lines gives an empty text.
    QString rowLines(int key)
    {
        return text("select coalesce(string_agg(GoodsCode || ':' || Amount::text || ':' || SalePrice::text || ':' "
                    "|| coalesce(CBPrice::text, '-'), ' ' order by MXRecNum), '') "
                    "from StoreGoodsInOutDetail where InOutRecnum = ?",
                    {key});
    }

private slots:
    // Master data that init does not rebuild: two stores, one department with person P01, and
    // goods 1 to 4. The buying price 5 differs from the selling price 20 and from the receipt's 8,
    // so a test can tell which of them was taken.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), (2, 'K2', '二号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '工程部')");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8)");
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, BuyPrice, SalePrice) "
             "select g, 'S' || g, '雕像' || g, '件', 5, 20 from generate_series(1, 4) g");
        // The registrations hold for the whole class; showByNumberAndDelete looks its opener up by
        // name, and menuItemOpensTheForm goes through the main menu.
        RegisterShellTargets();
        RegisterWarehouseTargets();
    }

    // The old rows go before the receipt is made, and GoodsFlag is put back because
    // negativeGoodsAtApproval changes it. The receipt is itself a row in StoreGoodsInOut, which is
    // why the tests count with InOutType = 4. The number series is not reset, so no test may
    // expect a fixed number.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from z_sys_log");
        exec("update GoodsInfoList set GoodsFlag = 0");
        setParams(1);
        receive(1, 1, QStringLiteral("20"), QStringLiteral("8"));
    }

    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Each row passes the checks of the rows before it and fails at the next one, which pins the
    // order. The out line is too large in every row, yet the shortage is reported only in the
    // last: the stock test comes after all the others.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("in");
        QTest::addColumn<bool>("person");
        QTest::addColumn<bool>("inLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("no out store") << 0 << 0 << false << false << "请选择出库库房！";
        QTest::newRow("no in store") << 1 << 0 << false << false << "请选择入库库房！";
        QTest::newRow("no person") << 1 << 2 << false << false << "请选择责任人！";
        QTest::newRow("out lines only") << 1 << 2 << true << false << "商品列表不能为空！";
        QTest::newRow("out store short") << 1 << 2 << true << true << "商品编号/名称:S1/雕像1是负库不允许保存！";
    }

    void saveChecksInOrder()
    {
        QFETCH(int, out);
        QFETCH(int, in);
        QFETCH(bool, person);
        QFETCH(bool, inLine);
        QFETCH(QString, message);
        auto form = openForm();
        fillHeader(*form, out, in, person);
        // 20.5 against the 20 received, so store 1 is short by 0.5.
        form->lines(TFrmZuCaiStoreInfo::OutGrid).appendLine(line(1, QStringLiteral("20.5")));
        if (inLine)
            form->lines(TFrmZuCaiStoreInfo::InGrid).appendLine(line(2, QStringLiteral("1")));
        form->BtnSaveClick();
        // The whole list is compared, so a second message after the first refusal would fail the
        // test too.
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 4"), 0);
        // A refused save must leave the user's work alone: still editing, with the lines of both
        // grids in place.
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::OutGrid).count(), 1);
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::InGrid).count(), inLine ? 1 : 0);
    }

    // Both rows share the number of series 13 and carry their own totals;
    // out lines the store's cost, in lines their entered price.
    void savesTwoRowsWithTheirLines()
    {
        auto form = openForm();
        form->BtnAddClick();
        fillHeader(*form);
        form->lines(TFrmZuCaiStoreInfo::OutGrid).appendLine(line(1, QStringLiteral("4"), QStringLiteral("8")));
        form->lines(TFrmZuCaiStoreInfo::InGrid)
            .setLines({line(3, QStringLiteral("1"), QStringLiteral("30")), line(4, QStringLiteral("2.5"), QStringLiteral("1.234"))});
        // Out: 4 x 8 = 32. In: 1 x 30 + 2.5 x 1.234 = 33.085, which the label rounds to 33.09
        // while the row below keeps 33.0850. The amounts are 4 and 1 + 2.5 = 3.5.
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：1/2"));
        QCOMPARE(form->LblAmount->text(), QStringLiteral("出/入数量：4/3.5"));
        QCOMPARE(form->LblMoney->text(), QStringLiteral("出/入库金额：32.00/33.09"));
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        const int key = form->currentKey();
        const QString number = form->EdtInOutNo->text();
        // CurrNo already holds the next number to give out, so the one just used is CurrNo - 1,
        // padded to eight digits behind the prefix.
        QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 13"));
        // The out row comes first with flags 1 and store 1, then the in row with flags 0 and store
        // 2. Client and YewuCode stay null in both.
        QCOMPARE(text("select string_agg(InOutFlags || ':' || StoreID || ':' || DJMoneys::text || ':' "
                      "|| coalesce(ClientID::text, '-') || coalesce(YewuCode, '-'), ' ' order by InOutFlags desc) "
                      "from StoreGoodsInOut where InOutNo = ? and InOutType = 4",
                      {number}),
                 QStringLiteral("1:1:32.0000:-- 0:2:33.0850:--"));
        QCOMPARE(rowLines(key), QStringLiteral("1:4.0000:8.0000:8.0000"));
        // currentKey is the out row's key; the in row has its own, and its lines have no cost.
        QVERIFY(form->inKey() > 0 && form->inKey() != key);
        QCOMPARE(rowLines(form->inKey()), QStringLiteral("3:1.0000:30.0000:- 4:2.5000:1.2340:-"));
        QCOMPARE(form->CMBInStore->selectedID(), 2);
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::InGrid).count(), 2);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '组装拆分单' and c_remarks = ?",
                       {QStringLiteral("组装拆分单号：") + number}),
                 1);
        // the department combo stays enabled while browsing
        QVERIFY(!form->isEditing());
        QVERIFY(form->CMBDepartID->isEnabled() && !form->CMBStore->isEnabled());
    }

    // No out lines, one store on both sides: saved, printed and approved
    // with no stock test at all.
    void inLinesOnlyPassWithoutStockTest()
    {
        // Makes the single print below approve as well.
        setParams(0);
        auto form = openForm();
        const int key = saveNew(*form, {}, {line(3, QStringLiteral("2"))}, 2, 2);
        QVERIFY(key > 0);
        const QString number = form->EdtInOutNo->text();
        // The out row is written even though it has no lines; its total is then zero.
        QCOMPARE(rowLines(key), QString());
        QCOMPARE(text("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?", {key}), QStringLiteral("0.0000"));
        messages->clear();
        form->BtnPrintClick();
        // One press both prints and approves, so both log entries are expected below.
        QCOMPARE(rowFlags(number), QStringLiteral("7/6"));
        QCOMPARE(stock(2, 3), QStringLiteral("2.0000"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks in (?, ?)",
                       {QStringLiteral("审核组装拆分单号：") + number, QStringLiteral("打印组装拆分单号：") + number}),
                 2);
        QCOMPARE(count("select count(*) from ClientYewu"), 0);
        // the approved document leaves the list
        QCOMPARE(openForm()->listCount(), 0);
    }

    // Goods allowed to go negative pass the save test; the approval tests
    // them unless parameter 30 is 1.  With 27 = 0 a shortage stops the
    // print before anything is written.
    void negativeGoodsAtApproval_data()
    {
        // The document takes 3 of goods 2, of which store 1 has none. With 27 = 0 the print
        // refuses and leaves 1/0; with 27 = 1 the print goes through and only the approval
        // refuses, leaving 3/2. With 30 = 1 both ways end at 7/6.
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p30");
        QTest::addColumn<QString>("flags");
        QTest::newRow("27=0 short") << 0 << 0 << "1/0";
        QTest::newRow("27=0 30=1") << 0 << 1 << "7/6";
        QTest::newRow("27=1 short") << 1 << 0 << "3/2";
        QTest::newRow("27=1 30=1") << 1 << 1 << "7/6";
    }

    void negativeGoodsAtApproval()
    {
        QFETCH(int, p27);
        QFETCH(int, p30);
        QFETCH(QString, flags);
        // Flag 2 lets goods 2 go negative; without it the save itself would be refused, as in
        // saveChecksInOrder.
        exec("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = 2");
        setParams(p27, p30);
        auto form = openForm();
        // Goods 1 is in stock and stands beside the short goods, to show that a refused approval
        // does not book the rest of the document.
        const int key = saveNew(*form, {line(2, QStringLiteral("3")), line(1, QStringLiteral("1"))},
                                {line(3, QStringLiteral("1"))});
        QVERIFY(key > 0);
        const QString number = form->EdtInOutNo->text();
        messages->clear();
        form->BtnPrintClick();
        // With 27 = 0 the print has already tried to approve.
        if (p27 == 1)
            form->BtnCheckClick();
        QCOMPARE(rowFlags(number), flags);
        const QString shortage = QStringLiteral("商品编号/名称:S2/雕像2是负库不允许审核！");
        QCOMPARE(messages->contains(shortage), p30 == 0);
        // 20 received less 1 when the approval passes, the full 20 when it is refused.
        QCOMPARE(stock(1, 1), p30 == 0 ? QStringLiteral("20.0000") : QStringLiteral("19.0000"));
    }

    // A re-save rewrites the lines of both rows and keeps both keys and the
    // number; a series with no code numbers both rows with the out key.
    void resaveKeepsKeysAndNumber()
    {
        // Moving the series to -13 hides it from the save. It is moved back right after, before
        // any check that could leave the test early, because later tests need it.
        exec("update SetXuhaoNo set XuNo = -13 where XuNo = 13");
        auto form = openForm();
        const int key = saveNew(*form, {line(1, QStringLiteral("2"))}, {line(3, QStringLiteral("1"))});
        exec("update SetXuhaoNo set XuNo = 13 where XuNo = -13");
        QVERIFY(key > 0);
        const int inKey = form->inKey();
        QCOMPARE(form->EdtInOutNo->text(), QString::number(key));
        QCOMPARE(rowFlags(QString::number(key)), QStringLiteral("1/0"));
        form->BtnEditClick();
        // The same goods twice: the lines must stay separate and not be merged.
        form->lines(TFrmZuCaiStoreInfo::OutGrid).setLines({line(1, QStringLiteral("5")), line(1, QStringLiteral("1"))});
        form->lines(TFrmZuCaiStoreInfo::InGrid).setLines({line(4, QStringLiteral("3"), QStringLiteral("2"))});
        form->BtnSaveClick();
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->inKey(), inKey);
        QCOMPARE(form->EdtInOutNo->text(), QString::number(key));
        // The entered price 10 and the cost 8 differ here, so the cost is seen to come from the
        // receipt and not from the line.
        QCOMPARE(rowLines(key), QStringLiteral("1:5.0000:10.0000:8.0000 1:1.0000:10.0000:8.0000"));
        QCOMPARE(rowLines(inKey), QStringLiteral("4:3.0000:2.0000:-"));
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 4"), 2);
        // 5 + 1 = 6. The 2 of the first save must have been taken back, otherwise this would be 8.
        QCOMPARE(text("select KDNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1"),
                 QStringLiteral("6.0000"));
    }

    // Each grid's pop-up: both stores first, then the dialog with that
    // grid's store and lines; a new line starts as "成品"; the imports and
    // exports of their own kinds and titles.
    void eachGridHasItsOwnPopup()
    {
        auto form = openForm();
        QList<QString> opened;
        // Takes the place of the line dialog and notes each call as grid:goods:store:state. The
        // grid is told by the address of the lines, so the form has to pass its own object and not
        // a copy. Goods 0 stands for a new line.
        form->setLineEditor([&opened, &form](int goods, int store, const QString& state, DocumentLines& lines) {
            const int grid = &lines == &form->lines(TFrmZuCaiStoreInfo::InGrid) ? 1 : 0;
            opened << QStringLiteral("%1:%2:%3:%4").arg(grid).arg(goods).arg(store).arg(state);
        });
        QMenu* outMenu = form->linePopup(TFrmZuCaiStoreInfo::OutGrid);
        QMenu* inMenu = form->linePopup(TFrmZuCaiStoreInfo::InGrid);
        auto act = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
        QVERIFY(act(inMenu, "ActAddLine")->isEnabled());
        act(inMenu, "ActAddLine")->trigger();
        // Only the out store is chosen now. The out grid's menu still asks for the in store, so
        // each menu needs both.
        fillHeader(*form, 1, 0, false);
        act(outMenu, "ActAddLine")->trigger();
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("请选择出库库房!"), QStringLiteral("请选择入库库房!")}));
        fillHeader(*form, 1, 2, false);
        act(outMenu, "ActAddLine")->trigger();
        act(inMenu, "ActAddLine")->trigger();
        form->lines(TFrmZuCaiStoreInfo::InGrid).appendLine(line(3, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("样品")));
        // The edit action works on the current row. RzDBGrid1 shows the in lines and RzDBGrid2 the
        // out lines, against the order of OutGrid and InGrid.
        form->RzDBGrid1->setCurrentRow(0);
        act(inMenu, "ActEditLine")->trigger();
        // Three calls and no more: the two refused adds above never reached the editor. The edit
        // passes on the goods and state of its row, 3 and 样品.
        QCOMPARE(opened, (QList<QString>{QStringLiteral("0:0:1:成品"), QStringLiteral("1:0:2:成品"),
                                         QStringLiteral("1:3:2:样品")}));

        QList<DocumentLines*> imported;
        // Keeps the addresses, so the comparison shows that each menu hands over the lines of its
        // own grid.
        form->setLineImporter([&imported](DocumentLines& lines) { imported << &lines; });
        act(outMenu, "ActImportLines")->trigger();
        act(inMenu, "ActImportLines")->trigger();
        QCOMPARE(imported, (QList<DocumentLines*>{&form->lines(0), &form->lines(1)}));
        form->setExportPathProvider([](const QString&) { return QString(); });
        act(outMenu, "ActExportLines")->trigger();
        act(inMenu, "ActExportLines")->trigger();
        QCOMPARE(form->RzDBGrid2->exportTitle(), QStringLiteral("组装拆分单出库明细表"));
        QCOMPARE(form->RzDBGrid1->exportTitle(), QStringLiteral("组装拆分单入库明细表"));
        act(inMenu, "ActClearLines")->trigger();
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::InGrid).count(), 0);
        // Cancelling ends the editing, and with it the add action of both menus.
        form->BtnCancelClick();
        QVERIFY(!act(outMenu, "ActAddLine")->isEnabled() && !act(inMenu, "ActAddLine")->isEnabled());
    }

    // The line dialog: the purchase price and the store's stock; a state it
    // does not list stays unselected and is asked for.
    void lineDialogLeavesUnknownStateUnselected()
    {
        DocumentLines target;
        // Goods 0 opens the dialog for adding, in store 1, with a state that is not in its list.
        TFrmStoreZuCaiDetail dialog(0, 1, QStringLiteral("旧品"), target);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("组装拆分商品明细添加"));
        QCOMPARE(dialog.CmbGoodsState->currentText(), QStringLiteral("旧品"));
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        // Setting the text does not leave the box, so the handler that looks up the goods is
        // called by hand.
        dialog.EdtGoodsCodeExit();
        // The goods' buying price, not the selling price 20 or the store's cost 8.
        QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("5.00"));
        QVERIFY(!dialog.LblKDNumber->isVisible());
        dialog.EdtAmount->setText(QStringLiteral("2"));
        // The state's text is shown but nothing is selected, so the save is refused and the target
        // stays empty.
        dialog.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择商品状态！")});
        QCOMPARE(target.count(), 0);
        // The index is set from code, so the click handler has to be called as well. The stock is
        // then the 20 that init received as 成品.
        dialog.CmbGoodsState->setCurrentIndex(0);
        dialog.CmbGoodsStateClick();
        QCOMPARE(dialog.currentStockText().toDouble(), 20.0);
        dialog.BtnSaveCloseClick();
        QCOMPARE(target.count(), 1);
    }

    // Opened by number from the movement queries through the registered
    // routine: that document alone, in modify; delete removes both rows.
    void showByNumberAndDelete()
    {
        // A second document, there to prove that opening by number lists one alone and that
        // deleting spares the other. Its form is gone at the end of this statement; the saved rows
        // stay.
        const int other = saveNew(*openForm(), {}, {line(3, QStringLiteral("1"))});
        auto first = openForm();
        const int key = saveNew(*first, {line(1, QStringLiteral("2"))}, {line(3, QStringLiteral("1"))});
        QVERIFY(other > 0 && key > 0);
        const QString number = first->EdtInOutNo->text();
        TFrmMain main;
        main.show();
        TFrmZuCaiStoreInfo* form = CreateAssemblyDocument(number, -1, 1);
        // The form goes away by itself after its exit button, so the test watches it and does not
        // own it.
        QPointer<TFrmZuCaiStoreInfo> guard(form);
        ModalHost::show(form, &main);
        QCOMPARE(form->listCount(), 1);
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->isEditing());
        QCOMPARE(form->CMBInStore->selectedID(), 2);
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::OutGrid).count(), 1);
        QCOMPARE(form->lines(TFrmZuCaiStoreInfo::InGrid).count(), 1);
        // The form opened in modify, so the editing is cancelled before the delete.
        form->BtnCancelClick();
        form->BtnDeleteClick();
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutNo = ?", {number}), 0);
        // The two rows left are those of the other document.
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 4"), 2);
        // Deleting gives back the 2 that the out line had put into KDNumber.
        QCOMPARE(text("select KDNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1"),
                 QStringLiteral("0.0000"));
        form->BtnExit->click();
        // The deletion needs events to run, which the retrying check provides. `form` must not be
        // used from here on.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowAssemblyDocument")));
    }

    void menuItemOpensTheForm()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("库房管理/组装拆分单"));
        QVERIFY(item && item->isEnabled());
        // Counted before the trigger, so the check does not depend on which tabs the main window
        // starts with.
        const int tabs = main.RzPageControl1->count();
        item->trigger();
        QCOMPARE(main.RzPageControl1->count(), tabs + 1);
        QVERIFY(main.findChild<TFrmZuCaiStoreInfo*>());
    }
};

// Registers the class while statics are initialised, before main looks for it. The moc include
// below is needed because the Q_OBJECT class is defined in a source file and not in a header.
VELMORA_TEST_MAIN(TestAssembly)
#include "tst_assembly.moc"
