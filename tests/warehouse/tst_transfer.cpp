/*
 * Qt tests that drive the stock transfer screens against one test database: the entry form, its
 * line dialog, the pending list and the main menu. Before each test the movement, stock and log
 * tables are emptied and 20 pieces of goods 1 are received into store 1, so expected quantities
 * count from there. A test then fills a form, presses its handlers directly, and compares the
 * recorded messages and the rows read back by SQL. A transfer is two movement rows under one
 * number, and many checks read both sides. Logins and parameters changed by a test are set again
 * by the next init().
 */
#include "core/DocumentLines.h"
#include "core/DocumentPrint.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "core/DataModule.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockEntryLists.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntDiaoboNoCheck.h"
#include "warehouse/UntDiaoboStoreInfo.h"
#include "warehouse/UntStoreDiaoboDetail.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// "调拨单", its line dialog and "调拨单未审核": two rows with one number,
// marked together, lines paired by position, the out side tested only.
class TestTransfer : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase() and shared by the whole run, so operators, stores and goods
    // stay while movements are cleared between tests.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Made new in init(), so message lists start empty in each test. cleanup() drops it while the
    // session still exists.
    std::unique_ptr<MessageRecorder> messages;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // A failing QVERIFY2 marks the test as failed but returns from this helper only; the calling
    // test goes on with its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toString(); }

    // Builds a line without the dialog. The out price is fixed at 10 and only the in price varies,
    // so totals are easy to derive: 4 pieces at an in price of 12.5 give 40 out and 50 in. Both
    // number texts must parse, because the results are dereferenced directly.
    static DocumentLine line(int goods, const QString& amount, const QString& outState = QStringLiteral("成品"),
                             const QString& inState = QStringLiteral("成品"), const QString& inPrice = QStringLiteral("10"))
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsName = QStringLiteral("雕像%1").arg(goods);
        l.goodsState = outState;
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(QStringLiteral("10"));
        l.inGoodsState = inState;
        l.inSalePrice = *Decimal4::parse(inPrice);
        return l;
    }

    // Puts stock into a store through the real receipt service rather than by writing the stock
    // table. Quantities add up over calls: init() gives store 1 its 20, and the dialog test adds 2
    // to store 2.
    void receive(int store, int goods, const QString& amount)
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        // Zero makes the print below approve as well, so the goods count as stock at once. This is
        // the receipt's own setting and does not depend on setParams().
        s.approveSeparately = 0;
        StockDocumentService receipts(db(), sdOtherReceipt, s);
        StockDocument d;
        d.storeId = store;
        d.sellMan = QStringLiteral("P01");
        DocumentLine l = line(goods, amount);
        d.lines << l;
        const StepOutcome saved = receipts.save(d);
        QVERIFY(saved.done());
        // The print needs the key that the save returned, hence the order.
        QVERIFY(receipts.print(saved.key, {}).done());
    }

    // Writes the parameters straight into the data module. With p27 at 0 printing a transfer also
    // approves it, with 1 approval is a separate step.
    void setParams(int p27, int p30 = 0)
    {
        session->dm().SysParams[27] = p27;
        session->dm().SysParams[30] = p30;
    }

    std::unique_ptr<TFrmDiaoboStoreInfo> openForm()
    {
        auto form = std::make_unique<TFrmDiaoboStoreInfo>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    // A store given as 0 or less is left unselected. The stores are picked by ID and the person by
    // code, so the order of the combo entries does not matter.
    static void fillHeader(TFrmDiaoboStoreInfo& form, int out = 1, int in = 2)
    {
        if (out > 0)
            form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, out));
        if (in > 0)
            form.CMBInStore->setCurrentIndex(ComboIndexOfID(form.CMBInStore, in));
        ComboSelectCode(form.CMBSellMan, QStringLiteral("P01"));
    }

    // Saves a transfer through the form and returns the key of its out row; the in row's key comes
    // from inKey(). Callers check for a key above 0 before they rely on the document.
    int saveNew(TFrmDiaoboStoreInfo& form, const QList<DocumentLine>& lines, int out = 1, int in = 2)
    {
        // A form that is already in entry keeps what the test has set so far. pickupWithoutADate()
        // depends on this: it ticks the pickup box and types the date before it calls here.
        if (!form.isEditing())
            form.BtnAddClick();
        fillHeader(form, out, in);
        for (const DocumentLine& l : lines)
            form.lines().appendLine(l);
        form.BtnSaveClick();
        return form.currentKey();
    }

    // "flags of the out row/flags of the in row"
    QString rowFlags(const QString& number)
    {
        // Bit 1 marks the out row and sorts it first. Printing adds 2 and approval adds 4, so a
        // printed transfer reads 3/2 (1+2 and 2) and an approved one 7/6 (1+2+4 and 2+4).
        return text("select string_agg(InOutFlags::text, '/' order by InOutFlags & 1 desc) from StoreGoodsInOut "
                    "where InOutNo = ? and InOutType = 2",
                    {number});
    }
    // Stock is kept per store, goods and state. A missing row gives "0" while a stored quantity
    // has four decimals, such as "14.0000", so a test for nothing in stock compares the number and
    // not the text.
    QString stock(int store, int goods, const QString& state = QStringLiteral("成品"))
    {
        return text("select coalesce((select CurrNumber::text from StoreGoodsShu where StoreID = ? and GoodsCode = ? "
                    "and GoodsState = ?), '0')",
                    {store, goods, state});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Three stores, so that one can stay outside a transfer: pendingList() moves goods from 1
        // to 3 and uses 2 as the store that must find nothing.
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), (2, 'K2', '二号库'), "
             "(3, 'K3', '三号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '工程部')");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8)");
        // Goods 1 to 4 get the codes S1 to S4 and the names that line() builds. Purchase price 5
        // and sale price 20 differ, so the dialog test can tell which of them was proposed.
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, BuyPrice, SalePrice) "
             "select g, 'S' || g, '雕像' || g, '件', 5, 20 from generate_series(1, 4) g");
        // Three operators with different rights: viewer gets no power here, checker may approve
        // transfers with 800404, and own is limited to his own documents by 104060.
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("checker"), QStringLiteral("审核员"), QStringLiteral("x")));
        exec("insert into UserPower (UserID, PowerID) values ('checker', 800404)");
        QVERIFY(session->addOperator(QStringLiteral("own"), QStringLiteral("制单员"), QStringLiteral("x")));
        exec("insert into UserPower (UserID, PowerID) values ('own', 104060)");
        RegisterShellTargets();
        RegisterWarehouseTargets();
        }

    void init()
    {
        // Tests may end logged in as another operator, so each one starts again as ADMIN.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        // The log is emptied too, because tests expect an exact number of entries for a document.
        // The number series is not reset, so document numbers run on from test to test.
        exec("delete from z_sys_log");
        setParams(1);
        receive(1, 1, QStringLiteral("20"));
    }

    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The rows show the order of the checks by leaving later fields empty as well: "same store"
    // has neither person nor lines, yet only the store message may come. "out store short" asks
    // for 20.5 where init() received 20.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("in");
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("amount");  // empty: no line
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("no out store") << 0 << 2 << true << "1" << "请选择出库库房！" << "系统提示";
        QTest::newRow("no in store") << 1 << 0 << true << "1" << "请选择入库库房！" << "系统提示";
        QTest::newRow("same store") << 1 << 1 << false << "" << "出库和入库库房不能相同！" << "系统列表";
        QTest::newRow("no person") << 1 << 2 << false << "" << "请选择责任人！" << "系统提示";
        QTest::newRow("no lines") << 1 << 2 << true << "" << "商品列表不能为空！" << "系统提示";
        QTest::newRow("out store short") << 1 << 2 << true << "20.5" << "商品编号/名称:S1/雕像1是负库不允许保存！"
                                         << "系统提示";
    }

    void saveChecksInOrder()
    {
        QFETCH(int, out);
        QFETCH(int, in);
        QFETCH(bool, person);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, title);
        auto form = openForm();
        if (out > 0)
            form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, out));
        if (in > 0)
            form->CMBInStore->setCurrentIndex(ComboIndexOfID(form->CMBInStore, in));
        if (person)
            ComboSelectCode(form->CMBSellMan, QStringLiteral("P01"));
        if (!amount.isEmpty())
            form->lines().appendLine(line(1, amount));
        form->BtnSaveClick();
        // Exactly one message: the first failed check ends the save, and the later ones stay
        // silent.
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(messages->last().title, title);
        // Limited to type 2, since the receipt booked by init() is in the same table.
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 2"), 0);
        // A refused save loses nothing: the form stays in entry and the line is still in the list.
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), amount.isEmpty() ? 0 : 1);
    }

    // Both rows share the number of series 11 and carry their own totals;
    // out lines a cost price, in lines the in state and price; only the out
    // store is tested (the in store has nothing).
    void savesTwoRows()
    {
        auto form = openForm();
        form->BtnAddClick();
        fillHeader(*form);
        form->lines().appendLine(line(1, QStringLiteral("4"), QStringLiteral("成品"), QStringLiteral("样品"),
                                      QStringLiteral("12.5")));
        QCOMPARE(form->LblMoney->text(), QStringLiteral("出库金额：40.00"));
        QCOMPARE(form->LblInMoney->text(), QStringLiteral("入库金额：50.00"));
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        const int key = form->currentKey();
        const QString number = form->EdtInOutNo->text();
        // The save has already moved the series on, so the number used is CurrNo - 1, padded to
        // eight digits after the prefix. A CurrNo of 12 would mean 00000011.
        QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 11"));
        // Reads flag:store:total for each row, the out row first: 1:1:40.0000 is 4 x 10 leaving
        // store 1, 0:2:50.0000 is 4 x 12.5 entering store 2.
        QCOMPARE(text("select string_agg(InOutFlags || ':' || StoreID || ':' || DJMoneys::text, ' ' "
                      "order by InOutFlags desc) from StoreGoodsInOut where InOutNo = ? and InOutType = 2",
                      {number}),
                 QStringLiteral("1:1:40.0000 0:2:50.0000"));
        // The out line carries a cost of 10, not the purchase price 5 from the goods table.
        QCOMPARE(text("select GoodsState || CBPrice::text from StoreGoodsInOutDetail where InOutRecnum = ?", {key}),
                 QStringLiteral("成品10.0000"));
        QVERIFY(form->inKey() > 0 && form->inKey() != key);
        // The in line has its own state and price but no cost; the null shows as "-" in the joined
        // text.
        QCOMPARE(text("select GoodsState || SalePrice::text || coalesce(CBPrice::text, '-') from StoreGoodsInOutDetail "
                      "where InOutRecnum = ?",
                      {form->inKey()}),
                 QStringLiteral("样品12.5000-"));
        QCOMPARE(form->CMBInStore->selectedID(), 2);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '调拨单' and c_remarks = ?",
                       {QStringLiteral("调拨单号：") + number}),
                 1);
        // the out store's open quantity holds the transfer
        QCOMPARE(text("select KDNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1"),
                 QStringLiteral("4.0000"));
    }

    void printAndApprovalMarkBothRows_data()
    {
        QTest::addColumn<int>("p27");
        QTest::newRow("27=0: print approves") << 0;
        QTest::newRow("27=1: approve apart") << 1;
    }

    void printAndApprovalMarkBothRows()
    {
        QFETCH(int, p27);
        setParams(p27);
        auto form = openForm();
        const int key = saveNew(*form, {line(1, QStringLiteral("6"), QStringLiteral("成品"), QStringLiteral("样品"))});
        QVERIFY(key > 0);
        const QString number = form->EdtInOutNo->text();
        // Drops the message from the save, so that the comparison further down sees the print and
        // the approval only.
        messages->clear();
        form->BtnPrintClick();
        // Printing alone sets bit 2 on both rows; with p27 at 0 it sets the approval bit too and
        // writes the approval entry to the log.
        QCOMPARE(rowFlags(number), p27 == 0 ? QStringLiteral("7/6") : QStringLiteral("3/2"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("审核调拨单号：") + number}),
                 p27 == 0 ? 1 : 0);
        if (p27 != 0) {
            // Printed but not approved: nothing has arrived in the receiving store yet.
            QCOMPARE(stock(2, 1, QStringLiteral("样品")).toDouble(), 0.0);
            form->BtnCheckClick();
            // headless the print is a PDF file named after the document
            const QString pdf = QDir(ReportOutput::pdfFolder()).filePath(QStringLiteral("调拨单-%1.pdf").arg(number));
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(messages->texts(), (QStringList{PdfWrittenText(pdf), QStringLiteral("审核成功!")}));
            QCOMPARE(rowFlags(number), QStringLiteral("7/6"));
        }
        // Both ways must end the same: 20 - 6 = 14 left in store 1, and 6 in store 2 under the in
        // state, not the out state.
        QCOMPARE(stock(1, 1), QStringLiteral("14.0000"));
        QCOMPARE(stock(2, 1, QStringLiteral("样品")), QStringLiteral("6.0000"));
        QCOMPARE(count("select count(*) from ClientYewu"), 0);
        // The condition picks the in row, where bit 1 is clear. A null date would read as an empty
        // text, so this shows that the print date is written on that side as well.
        QVERIFY(!text("select PrintDate from StoreGoodsInOut where InOutNo = ? and InOutFlags & 1 = 0", {number}).isEmpty());
    }

    // The same goods on two lines, 3 and 5: two lines back, and a re-save
    // leaves 3 and 5 on both rows, each with its own pair's states.
    void sameGoodsTwiceStaysPaired()
    {
        auto form = openForm();
        // Goods, out state and price are equal on both lines; only amount and in state tell them
        // apart, so a pairing by goods code would mix them up.
        const int key = saveNew(*form, {line(1, QStringLiteral("3"), QStringLiteral("成品"), QStringLiteral("样品")),
                                        line(1, QStringLiteral("5"), QStringLiteral("成品"), QStringLiteral("半成品"))});
        QVERIFY(key > 0);
        auto again = openForm();
        // A new form opens in entry; cancelling leaves that and shows the stored transfer.
        again->BtnCancelClick();
        QCOMPARE(again->currentKey(), key);
        QCOMPARE(again->lines().count(), 2);
        QCOMPARE(again->lines().at(0).amount.toShortString() + again->lines().at(0).inGoodsState,
                 QStringLiteral("3样品"));
        QCOMPARE(again->lines().at(1).amount.toShortString() + again->lines().at(1).inGoodsState,
                 QStringLiteral("5半成品"));
        // Saves again without a change, to show that rewriting the lines neither doubles nor
        // reorders them.
        again->BtnEditClick();
        again->BtnSaveClick();
        QCOMPARE(again->lines().count(), 2);
        // Sorted by MXRecNum to compare the lines in stored order; the same query serves the out
        // key and the in key.
        const QString rows = QStringLiteral(
            "select string_agg(Amount::text || GoodsState, ',' order by MXRecNum) from StoreGoodsInOutDetail "
            "where InOutRecnum = ?");
        QCOMPARE(text(rows, {key}), QStringLiteral("3.0000成品,5.0000成品"));
        QCOMPARE(text(rows, {again->inKey()}), QStringLiteral("3.0000样品,5.0000半成品"));
    }

    // "需拉货" with no valid date: flag 1, no date, the edit empty again.
    void pickupWithoutADate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a date") << "2024-13-45 10:00" << "";
        QTest::newRow("a date") << "2024-05-20 09:30" << "2024-05-20 09:30";
    }

    void pickupWithoutADate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto form = openForm();
        form->BtnAddClick();
        QVERIFY(!form->SonghuoDate->isEnabled());
        form->CBLahuo->setChecked(true);
        QVERIFY(form->SonghuoDate->isEnabled());
        form->SonghuoDate->setText(typed);
        const int key = saveNew(*form, {line(1, QStringLiteral("1"))});
        QVERIFY(key > 0);
        // Both rows must hold the same flag and date, so the aggregate needs no order. A missing
        // date shows as "-", giving "1-,1-", and arg() fills both places of the expected text for
        // a valid one.
        QCOMPARE(text("select string_agg(YewuFlag::text || coalesce(to_char(SonghuoDate, 'YYYY-MM-DD HH24:MI'), '-'), ',') "
                      "from StoreGoodsInOut where InOutNo = ?",
                      {form->EdtInOutNo->text()}),
                 stored.isEmpty() ? QStringLiteral("1-,1-") : QStringLiteral("1%1,1%1").arg(stored));
        auto again = openForm();
        again->BtnCancelClick();
        QVERIFY(again->CBLahuo->isChecked());
        // Asks the form's own date reading instead of comparing with an empty text, as the edit
        // may show something that is no date.
        if (stored.isEmpty())
            QVERIFY(!TransferPickupDate(again->SonghuoDate->text()).isValid());
        else
            QCOMPARE(again->SonghuoDate->text(), stored);
        // Outside entry the date is locked even though the pickup box is ticked.
        QVERIFY(!again->SonghuoDate->isEnabled());
    }

    // The line dialog: out and in prices from the purchase price, three
    // figures, and the mismatch question on the texts as typed.
    void lineDialogAsksOnDifferentPrices_data()
    {
        QTest::addColumn<QString>("inPrice");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("lines");
        // The prepared answer is "no", yet the line is added: that can only happen if no question
        // was asked. "5.0" against "5.00" does ask, since the texts are compared and not the
        // values.
        QTest::newRow("same text") << "5.00" << int(IDNO) << false << 1;
        QTest::newRow("other decimals, no") << "5.0" << int(IDNO) << true << 0;
        QTest::newRow("other price, yes") << "6" << int(IDYES) << true << 1;
    }

    void lineDialogAsksOnDifferentPrices()
    {
        QFETCH(QString, inPrice);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, lines);
        // Gives the receiving store 2 pieces, so that its stock figure differs from the 20 of the
        // sending store.
        receive(2, 1, QStringLiteral("2"));
        DocumentLines target;
        // The state text passed in matches no entry, and the in state must still come up as 成品.
        TFrmStoreDiaoboDetail dialog(0, 1, 2, QString(), QStringLiteral("样品?"), target);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("调拨单明细添加"));
        QCOMPARE(dialog.CmbInGoodsState->currentText(), QStringLiteral("成品"));
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        dialog.EdtGoodsCodeExit();
        // Both prices come from the purchase price 5, not from the sale price 20.
        QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("5.00"));
        QCOMPARE(dialog.EdtInPrice->text(), QStringLiteral("5.00"));
        QCOMPARE(dialog.currentStockText().toDouble(), 20.0);
        QCOMPARE(dialog.inStockText().toDouble(), 2.0);
        QVERIFY(!dialog.openQuantityText().isEmpty());
        dialog.EdtAmount->setText(QStringLiteral("2"));
        dialog.EdtInPrice->setText(inPrice);
        // Has to be set before the click, because the question comes up while the click is being
        // handled.
        messages->answerNext(answer);
        dialog.BtnSaveCloseClick();
        QCOMPARE(messages->contains(QStringLiteral("出库单价和入库单价不一致,是否继续?")), asked);
        QCOMPARE(target.count(), lines);
        if (lines)
            QCOMPARE(target.at(0).inSalePrice.toShortString(), inPrice == QStringLiteral("6") ? QStringLiteral("6")
                                                                                            : QStringLiteral("5"));
    }

    // Each row spoils one field. In the last one the in price 0 also differs from the out price 5,
    // but "no" to the zero question must end the save before the mismatch question appears.
    void lineDialogChecksInOrder_data()
    {
        QTest::addColumn<QString>("outState");
        QTest::addColumn<QString>("outPrice");
        QTest::addColumn<QString>("inState");
        QTest::addColumn<QString>("inPrice");
        QTest::addColumn<QString>("message");
        QTest::newRow("out state") << "x" << "5" << "成品" << "5" << "请选择商品出库状态！";
        QTest::newRow("out price") << "成品" << "5-" << "成品" << "5" << "出库单价输入错误！";
        QTest::newRow("in state") << "成品" << "5" << "y" << "5" << "请选择商品入库状态！";
        QTest::newRow("in price") << "成品" << "5" << "成品" << "-" << "入库单价输入错误！";
        QTest::newRow("in price zero") << "成品" << "5" << "成品" << "0" << "入库单价为零,是否继续?";
    }

    void lineDialogChecksInOrder()
    {
        QFETCH(QString, outState);
        QFETCH(QString, outPrice);
        QFETCH(QString, inState);
        QFETCH(QString, inPrice);
        QFETCH(QString, message);
        DocumentLines target;
        TFrmStoreDiaoboDetail dialog(0, 1, 2, QString(), QString(), target);
        dialog.show();
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        dialog.EdtGoodsCodeExit();
        // Set after the goods code was left, since that step fills in the prices and would
        // overwrite the test's texts.
        dialog.CmbGoodsState->setEditText(outState);
        dialog.CmbInGoodsState->setEditText(inState);
        dialog.EdtAmount->setText(QStringLiteral("1"));
        dialog.EdtPrice->setText(outPrice);
        dialog.EdtInPrice->setText(inPrice);
        messages->answerNext(IDNO);
        dialog.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(target.count(), 0);
    }

    // The pop-up asks for both stores before the dialog.
    void lineCommandsNeedBothStores()
    {
        auto form = openForm();
        int opened = 0;
        // Stands in for the dialog and stores both store IDs in one number: out 1 and in 3 give
        // 13. A value of 0 would mean that the editor was never reached.
        form->setTransferLineEditor([&opened](int, int out, int in, const QString&, const QString&, DocumentLines&) {
            opened = out * 10 + in;
        });
        form->BtnAddClick();
        form->AddLineClick();
        form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        form->AddLineClick();
        form->CMBInStore->setCurrentIndex(ComboIndexOfID(form->CMBInStore, 3));
        form->AddLineClick();
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("请选择出库库房!"), QStringLiteral("请选择入库库房!")}));
        QCOMPARE(opened, 13);
    }

    // Opened by number from the movement queries: that transfer alone, in
    // modify; delete removes both rows.
    void showTransferAndDelete()
    {
        // The temporary form lives until the end of this statement, long enough for the save. Its
        // transfer is there to show that neither the list nor the delete touches another document.
        const int other = saveNew(*openForm(), {line(1, QStringLiteral("1"))});
        auto first = openForm();
        const int key = saveNew(*first, {line(1, QStringLiteral("2"))});
        QVERIFY(other > 0 && key > 0);
        const QString number = first->EdtInOutNo->text();
        TFrmMain main;
        main.show();
        const int tabs = main.RzPageControl1->count();
        TFrmDiaoboStoreInfo* form = CreateTransfer(number, -1, 1);
        // Turns null when the form is destroyed, which lets the test watch for that without
        // touching a dead pointer.
        QPointer<TFrmDiaoboStoreInfo> guard(form);
        ModalHost::show(form, &main);
        QCOMPARE(form->listCount(), 1);
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->isEditing());
        QCOMPARE(form->CMBInStore->selectedID(), 2);
        // Leaves modify first, so that the delete works on the stored document.
        form->BtnCancelClick();
        form->BtnDeleteClick();
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutNo = ?", {number}), 0);
        // The two rows left belong to the other transfer.
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 2"), 2);
        form->BtnExit->click();
        // The form is freed later from the event loop, so this waits. The wait ends as soon as the
        // pointer is null; the long limit is used up only on failure.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        // no sheet left behind for the close timer to free
        QVERIFY(!main.RzPageControl1->hasClosingSheet());
        QCOMPARE(main.RzPageControl1->count(), tabs);
    }

    // The form's open list: out rows not yet approved; with 104060 the
    // operator's own only.  By number: the open out row alone.
    void openListAndOwnDocuments()
    {
        // 901 is an open out row of ADMIN, 902 and 903 are an open pair, 904 and 905 a pair with
        // the approval bit (5 = 1+4, and 4). The fixed keys let the lists be compared directly.
        exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID, ZDMan) values "
             "(901, 'DBX1', 2, 1, 1, 'ADMIN'), (902, 'DBX2', 2, 1, 1, 'own'), (903, 'DBX2', 2, 0, 2, 'own'), "
             "(904, 'DBX3', 2, 5, 1, 'own'), (905, 'DBX3', 2, 4, 2, 'own')");
        auto keys = [this](const SqlCondition& list) {
            QSqlQuery q(db());
            q.prepare(list.sql);
            for (const QVariant& v : list.values)
                q.addBindValue(v);
            QList<int> found;
            if (!q.exec())
                return QList<int>{-1};
            while (q.next())
                found << q.value(0).toInt();
            return found;
        };
        const QString select = TFrmDocumentEntry::DocumentSelect();
        QCOMPARE(keys(StockEntryLists::twoRowOpen(select, sdTransfer)), (QList<int>{901, 902}));
        QCOMPARE(keys(StockEntryLists::twoRowByNumber(select, sdTransfer, QStringLiteral("DBX2"))), QList<int>{902});
        QCOMPARE(keys(StockEntryLists::twoRowByNumber(select, sdTransfer, QStringLiteral("DBX3"))), QList<int>{});
        QVERIFY(session->loginAs(QStringLiteral("own")));
        // The login takes the restriction from power 104060; the same list then loses 901, which
        // ADMIN made.
        QVERIFY(DM_data->RightOwnOnly);
        QCOMPARE(keys(StockEntryLists::twoRowOpen(select, sdTransfer)), QList<int>{902});
    }

    // The pending list: found by the receiving store too, paired lines, and
    // a double click approves (both rows) only with 800404.
    void pendingList()
    {
        auto doc = openForm();
        const int key = saveNew(*doc, {line(1, QStringLiteral("3"), QStringLiteral("成品"), QStringLiteral("样品")),
                                       line(1, QStringLiteral("5"))},
                                1, 3);
        doc->BtnPrintClick();
        const QString number = doc->EdtInOutNo->text();
        QCOMPARE(rowFlags(number), QStringLiteral("3/2"));

        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        // Set again after the login, so that approval stays a separate step whatever the login
        // does to the parameters.
        setParams(1);
        auto form = std::make_unique<TFrmDiaoboNoCheck>();
        form->setOpenedFromOtherForm(true);
        form->show();
        QVERIFY(!form->BtnDetail->isVisible());
        // One record for the two movement rows: the list shows a transfer once.
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 1);
        auto* store = FormDriver::control<QComboBox>(form.get(), "CMBStore");
        // Store 3 receives and store 1 sends, so both find the transfer, while store 2 finds
        // nothing. Ending on 1 leaves the list filled for the checks that follow.
        for (int s : {3, 2, 1}) {
            store->setCurrentIndex(ComboIndexOfID(store, s));
            form->QueryClick();
            QCOMPARE(form->DBGrid1->gridModel()->recordCount(), s == 2 ? 0 : 1);
        }
        const GridModel* list = form->DBGrid1->gridModel();
        QCOMPARE(list->value(0, list->fieldIndex(QStringLiteral("StoreNameIn"))).toString(), QStringLiteral("三号库"));
        const GridModel* lines = form->DBGridLines->gridModel();
        QCOMPARE(lines->recordCount(), 2);
        QCOMPARE(lines->value(0, lines->fieldIndex(QStringLiteral("InGoodsState"))).toString(), QStringLiteral("样品"));
        QCOMPARE(lines->value(1, lines->fieldIndex(QStringLiteral("Amount"))).toDouble(), 5.0);
        // The disabled button is not the only barrier: the double click and the direct call to the
        // handler must leave the flags at 3/2 as well.
        QVERIFY(!form->BtnCheck->isEnabled());
        emit form->DBGrid1->doubleClicked(form->DBGrid1->model()->index(0, 0));
        form->CheckClick();
        QCOMPARE(rowFlags(number), QStringLiteral("3/2"));

        QVERIFY(session->loginAs(QStringLiteral("checker")));
        setParams(1);
        auto checking = std::make_unique<TFrmDiaoboNoCheck>();
        checking->setOpenedFromOtherForm(true);
        checking->show();
        emit checking->DBGrid1->doubleClicked(checking->DBGrid1->model()->index(0, 0));
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(rowFlags(number), QStringLiteral("7/6"));
        // Only the 3 pieces of the first line arrive as 样品; the 5 of the second line go in under
        // 成品.
        QCOMPARE(stock(3, 1, QStringLiteral("样品")), QStringLiteral("3.0000"));
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '调拨单' and c_remarks = ?",
                       {QStringLiteral("审核调拨单号：") + number}),
                 1);
        QVERIFY(key > 0);
    }

    void menuItemsOpenTheForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("库房管理") << "库房管理/调拨单" << "调拨单";
        QTest::newRow("待审核") << "提醒管理/待审核/调拨单" << "调拨单未审核";
    }

    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, path);
        QVERIFY(item && item->isEnabled());
        const int tabs = main.RzPageControl1->count();
        item->trigger();
        // The new tab shows that something opened, the caption below shows which form. It is
        // compared whole, because one caption is the beginning of the other.
        QCOMPARE(main.RzPageControl1->count(), tabs + 1);
        bool opened = false;
        for (ModuleForm* form : main.findChildren<ModuleForm*>())
            opened = opened || form->caption() == caption;
        QVERIFY(opened);
    }
};

VELMORA_TEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
