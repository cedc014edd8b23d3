/*
 * Drives the price adjustment form and its line dialog against a test database, then reads the
 * tables back with SQL to see what a save left there. The database session, the message recorder
 * and the print counter are shared by the tests. The master data is inserted once, while init
 * empties the stock, ledger and log tables before a test and receives ten pieces of goods 1 at
 * price 8, the position the expected figures start from. Forms are operated through their public
 * widgets and click handlers, and the recorder both collects the messages shown and supplies
 * queued answers to questions.
 */
#include "core/DocumentLines.h"
#include "core/DocumentPrint.h"
#include "platform/report/ReportOutput.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreTiaojiaDetail.h"
#include "warehouse/UntStoreTiaojiaInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// "调价单" and its line dialog: one new document per opening, written
// printed and approved in one save at the old and the new prices, the
// difference posted with a partner.
class TestPriceAdjustment : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and kept until cleanupTestCase, so the store, person, partner and
    // goods rows inserted there serve the whole run.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Replaced in init for each test, so texts() starts empty and can be compared as a complete
    // list, which also catches a message too many.
    std::unique_ptr<MessageRecorder> messages;
    // Counts reports handed to the output sink, not pages: a report of three pages adds 1, one
    // without pages adds 0.
    int printed = 0;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // Has to stay void, because QVERIFY2 leaves the function with a plain return. A failure
    // therefore ends this helper and marks the test failed, but the caller goes on with its next
    // statement.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    // A null result becomes an empty string, so an aggregate over no rows can be compared with "".
    QString text(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toString(); }

    // Builds a line whose code and name follow the same pattern as the goods inserted in
    // initTestCase: goods 1 is S1 and 雕像1. The parse results are dereferenced without a check, so
    // pass only literals that are valid decimals.
    static DocumentLine line(int goods, const QString& amount, const QString& oldPrice, const QString& newPrice)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsName = QStringLiteral("雕像%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(oldPrice);
        l.inSalePrice = *Decimal4::parse(newPrice);
        return l;
    }

    // Puts stock into store 1 through the receipt service instead of writing the stock table
    // directly, so quantity and average price come about as they would for a real document. Saving
    // comes first because print needs the key it returns.
    void receive(int goods, const QString& amount, const QString& price)
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        s.approveSeparately = 0;
        StockDocumentService receipts(db(), sdOtherReceipt, s);
        StockDocument d;
        d.storeId = 1;
        d.sellMan = QStringLiteral("P01");
        // A receipt has no price change, so the same price goes into both price fields.
        DocumentLine l = line(goods, amount, price, price);
        d.lines << l;
        const StepOutcome saved = receipts.save(d);
        QVERIFY(saved.done());
        QVERIFY(receipts.print(saved.key, {}).done());
    }

    // Gives a visible form with store 1 and person P01 already chosen, so that a test only has to
    // add lines. With client 0 the partner box is left alone. The caller owns the form and must
    // release it where the form is expected to delete itself.
    std::unique_ptr<TFrmStoreTiaojiaInfo> openForm(int client = 0)
    {
        auto form = std::make_unique<TFrmStoreTiaojiaInfo>();
        form->setOpenedFromOtherForm(true);
        form->show();
        form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        ComboSelectCode(form->CMBSellMan, QStringLiteral("P01"));
        if (client > 0)
            form->CMBClient->setCurrentIndex(ComboIndexOfID(form->CMBClient, client));
        return form;
    }

    // Counts header rows, not documents: one saved adjustment writes two, flag 7 at the old price
    // and flag 6 at the new one. The tests therefore expect 2 after a save and 0 when nothing was
    // written.
    int adjustments() { return count("select count(*) from StoreGoodsInOut where InOutType = 5"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '工程部')");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8)");
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values (5, 'G5', '石材供应商', 0), "
             "(6, 'C6', '客户', 1)");
        // Goods 1 to 3 carry the prices 5 and 20, both different from the 8 used for receipts, so
        // an 8 shown in the line dialog can't have come from this table.
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, BuyPrice, SalePrice) "
             "select g, 'S' || g, '雕像' || g, '件', 5, 20 from generate_series(1, 3) g");
        RegisterShellTargets();
        RegisterWarehouseTargets();
        // Takes the place of real output for the whole run and reports success, which lets saves
        // that print go through and be counted.
        ReportOutput::setSink([this](const RenderedReport& pages, QString*) {
            printed += pages.pageCount() > 0 ? 1 : 0;
            return true;
        });
    }

    // Brings the data back to one known position. The receipt must come last, since the deletes
    // before it would wipe the stock it creates. The number series isn't reset, which is why tests
    // compare document numbers with the series' current value and not with fixed ones.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        messages = std::make_unique<MessageRecorder>();
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from ClientYewu");
        exec("delete from z_sys_log");
        exec("update GoodsInfoList set GoodsFlag = 0");
        session->dm().SysParams[30] = 0;
        printed = 0;
        receive(1, QStringLiteral("10"), QStringLiteral("8"));
    }

    void cleanup() { messages.reset(); }
    void cleanupTestCase()
    {
        // The sink captured this object, so it is taken out before the object goes away.
        ReportOutput::resetSink();
        session.reset();
    }

    // The checks in order; more than the current stock is refused also for
    // goods allowed to go negative and with parameter 30 = 1.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("amount");  // empty: no line
        QTest::addColumn<QString>("message");
        // Each row passes the checks of the rows above it and fails at the next one. This first
        // row lacks store, person and lines together, so getting just the store message proves
        // which check runs first.
        QTest::newRow("no store") << false << false << "" << "请选择库房！";
        QTest::newRow("no person") << true << false << "" << "请选择责任人！";
        QTest::newRow("no lines") << true << true << "" << "商品列表不能为空！";
        // The 10.0001 in the last row is one unit of the fourth decimal above the 10 received in
        // init, the smallest excess the stock check has to notice.
        QTest::newRow("zero quantity") << true << true << "0" << "商品数量输入错误！";
        QTest::newRow("more than the stock") << true << true << "10.0001"
                                             << "商品编号/名称:S1/雕像1库存不足不允许保存！";
    }

    // Builds the form itself because openForm would already have chosen the store and the person,
    // which some rows need missing.
    void saveChecksInOrder()
    {
        QFETCH(bool, store);
        QFETCH(bool, person);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        // Both settings that could allow negative stock are switched on, so a refusal can't be put
        // down to them. They are set back in init before the next test.
        exec("update GoodsInfoList set GoodsFlag = 2");
        session->dm().SysParams[30] = 1;
        auto form = std::make_unique<TFrmStoreTiaojiaInfo>();
        form->setOpenedFromOtherForm(true);
        QPointer<TFrmStoreTiaojiaInfo> guard(form.get());
        form->show();
        if (store)
            form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        if (person)
            ComboSelectCode(form->CMBSellMan, QStringLiteral("P01"));
        if (!amount.isEmpty())
            form->lines().appendLine(line(1, amount, QStringLiteral("8"), QStringLiteral("9")));
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(adjustments(), 0);
        QVERIFY(form->isVisible() && form->isEditing());
        QCOMPARE(form->lines().count(), amount.isEmpty() ? 0 : 1);
    }

    // The whole stock of a state moved to 12.5 through the line dialog:
    // quantity and old price come from the store; both rows approved, the
    // balance's average and fn_StoreNumber_CB give 12.5, the form closes.
    void wholeStockRevalued()
    {
        auto form = openForm(5);
        // Ownership is given up here because the form deletes itself after a successful save; a
        // unique_ptr would delete it a second time. The QPointer turns null when that happens.
        QPointer<TFrmStoreTiaojiaInfo> guard(form.release());
        QVERIFY(!guard->DtpInOutDate->isEnabled());
        QVERIFY(guard->BtnSavePrint->isVisible() && !guard->BtnAdd->isVisible() && !guard->BtnPrint->isVisible());
        QVERIFY(!guard->linePopup(0)->findChild<QAction*>(QStringLiteral("ActImportLines")));
        // Stands in for the dialog that AddLineClick would open. The dialog is shown without a
        // modal loop, so the steps run straight through and the finished line is in the form when
        // AddLineClick returns.
        guard->setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
            TFrmStoreTiaojiaDetail dialog(goods, store, state, lines);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("调价单明细添加"));
            dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Leaving the code field triggers the look-up that fills in quantity and old price.
            // Setting the text alone isn't relied on to do so.
            dialog.EdtGoodsCodeExit();
            QCOMPARE(dialog.EdtAmount->text(), QStringLiteral("10"));
            QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("8"));
            QVERIFY(dialog.EdtPrice->isReadOnly());
            QCOMPARE(dialog.currentStockText().toDouble(), 10.0);
            QVERIFY(!dialog.openQuantityText().isEmpty());
            dialog.EdtInPrice->setText(QStringLiteral("12.5"));
            dialog.BtnSaveCloseClick();
        });
        guard->AddLineClick();
        QCOMPARE(guard->lines().count(), 1);
        // 10 pieces × (12.5 − 8) = 45.
        QCOMPARE(guard->LblMoney->text(), QStringLiteral("金额差异(新价-原价)：45.00"));
        guard->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        // The deletion may need the event loop, so the check keeps processing events until the
        // pointer is null or Wide milliseconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        const QString number = text("select InOutNo from StoreGoodsInOut where InOutType = 5 limit 1");
        // The series already holds the next number after the save, so the one just used is CurrNo
        // − 1, padded to eight digits behind its prefix.
        QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 14"));
        // Both rows share number and partner: 10 × 8 = 80 on flag 7 and 10 × 12.5 = 125 on flag 6.
        // The plain save button was used, yet each row must be approved by ADMIN and counted as
        // printed once.
        QCOMPARE(text("select string_agg(InOutFlags || ':' || DJMoneys::text || ':' || ClientID || ':' "
                      "|| (CheckDate is not null and PrintNum = 1 and CheckMan = 'ADMIN'), ' ' order by InOutFlags desc) "
                      "from StoreGoodsInOut where InOutNo = ? and InOutType = 5",
                      {number}),
                 QStringLiteral("7:80.0000:5:true 6:125.0000:5:true"));
        // The old-price row records its cost of 8, while the new-price row has none, shown as '-'.
        QCOMPARE(text("select string_agg(SalePrice::text || '/' || coalesce(CBPrice::text, '-'), ' ' "
                      "order by h.InOutFlags desc) from StoreGoodsInOutDetail d join StoreGoodsInOut h "
                      "on h.InOutRecnum = d.InOutRecnum where h.InOutType = 5"),
                 QStringLiteral("8.0000/8.0000 12.5000/-"));
        QCOMPARE(text("select CurrNumber::text || '@' || AvePrice::text from StoreGoodsShu where StoreID = 1 "
                      "and GoodsCode = 1 and GoodsState = '成品'"),
                 QStringLiteral("10.0000@12.5000"));
        QCOMPARE(text("select round(fn_StoreNumber_CB(1, 1, '成品', 1), 4)::text"), QStringLiteral("12.5000"));
        // The ledger entry hangs on the row with the even flag, 6, and carries the difference 125
        // − 80 = 45.
        QCOMPARE(text("select YwMoney::text || DataType || DanCode from ClientYewu where InOutRecnum = "
                      "(select InOutRecnum from StoreGoodsInOut where InOutType = 5 and InOutFlags & 1 = 0)"),
                 QStringLiteral("45.0000调价货款") + number);
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '调价单' and c_remarks in (?, '进出调价单', "
                       "'退出调价单')",
                       {QStringLiteral("调价单号：") + number}),
                 3);
    }

    // Partner or none, equal prices or a difference of -12.3456 posted
    // exactly; part of the stock may be revalued.
    void postsTheDifferenceExactly_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("newPrice");
        QTest::addColumn<QString>("posted");  // empty: no ledger row
        // Equal prices with a partner still post a row of 0.0000, whereas without a partner there
        // is no row at all. The last case is 2 × (1.8272 − 8) = −12.3456, which would show any
        // rounding to two decimals.
        QTest::newRow("equal prices, partner") << 5 << "4" << "8" << "0.0000";
        QTest::newRow("no partner") << 0 << "4" << "9" << "";
        QTest::newRow("fall of 12.3456") << 5 << "2" << "1.8272" << "-12.3456";
    }

    void postsTheDifferenceExactly()
    {
        QFETCH(int, client);
        QFETCH(QString, amount);
        QFETCH(QString, newPrice);
        QFETCH(QString, posted);
        auto form = openForm(client);
        form->lines().appendLine(line(1, amount, QStringLiteral("8"), newPrice));
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        QCOMPARE(adjustments(), 2);
        QCOMPARE(text("select string_agg(YwMoney::text, ',') from ClientYewu"), posted);
        // Revaluing 2 or 4 of the 10 pieces must leave the quantity on hand unchanged.
        QCOMPARE(text("select CurrNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1"),
                 QStringLiteral("10.0000"));
    }

    // A save that fails writes nothing (the number goes back to its
    // series), prints nothing and keeps the form open with its lines;
    // "保存打印" prints only after a save that wrote.
    void failedSaveKeepsTheForm()
    {
        // The trigger makes the ledger insert fail inside the save. Partner 5 is needed for this,
        // since without a partner no ledger row is written and the trigger would never fire.
        exec("create or replace function fail_ledger() returns trigger language plpgsql as "
             "$$ begin raise exception 'ledger refused'; end $$");
        exec("create trigger fail_ledger before insert on ClientYewu for each row execute function fail_ledger()");
        const QString series = text("select CurrNo::text from SetXuhaoNo where XuNo = 14");
        auto form = openForm(5);
        form->lines().appendLine(line(1, QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("9")));
        form->BtnSavePrintClick();
        // Dropped before the checks, because a failing check returns at once and would leave the
        // trigger in place for later tests.
        exec("drop trigger fail_ledger on ClientYewu");
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存出错！")});
        QCOMPARE(adjustments(), 0);
        QCOMPARE(text("select CurrNo::text from SetXuhaoNo where XuNo = 14"), series);
        QCOMPARE(printed, 0);
        QVERIFY(form->isVisible() && form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        messages->clear();
        // The same form is saved again without entering anything, which shows that the lines it
        // kept are still usable.
        form->BtnSavePrintClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        QCOMPARE(printed, 1);
        QCOMPARE(adjustments(), 2);
    }

    // "保存打印" writes the document printed: without a printer and without a
    // PDF folder nothing is saved and the form keeps its lines; a folder the
    // file cannot be written in saves nothing either; with a folder the save
    // runs and the file named after the document is written there.
    void savePrintWithoutAPrinter()
    {
        QTemporaryDir folder;
        UnwritableFolder readOnly;
        QString chosen;
        // The provider reads chosen by reference, so assigning to that variable redirects the next
        // attempt without installing it again.
        SetPrintPdfFolderProvider([&](const QString&) { return chosen; });
        ReportOutput::setPrinterCheck([] { return false; });
        auto form = openForm(5);
        form->lines().appendLine(line(1, QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("9")));
        // With the answer no, the folder is never needed. The two later attempts queue no answer
        // and do reach the folder.
        messages->answerNext(IDNO);
        form->BtnSavePrintClick();
        const QString question = QStringLiteral("没有可用的打印机，是否输出为PDF文件？");
        QCOMPARE(messages->texts(), (QStringList{question, QStringLiteral("没有可用的打印机，单据未保存。")}));
        QCOMPARE(adjustments(), 0);
        QVERIFY(form->isVisible() && form->isEditing());
        QCOMPARE(form->lines().count(), 1);

        messages->clear();
        chosen = readOnly.path();
        form->BtnSavePrintClick();
        const QStringList shown = messages->texts();
        QCOMPARE(shown.size(), 2);
        // Only the beginning is compared, as the rest of the message depends on the temporary
        // path.
        QVERIFY2(shown.last().startsWith(QStringLiteral("数据保存出错！\n无法写入文件")), qPrintable(shown.last()));
        QCOMPARE(adjustments(), 0);
        QCOMPARE(readOnly.files(), QStringList());
        QVERIFY(form->isVisible() && form->isEditing());
        QCOMPARE(form->lines().count(), 1);

        messages->clear();
        chosen = folder.path();
        form->BtnSavePrintClick();
        // The provider refers to a local variable of this method, so both hooks are cleared before
        // the remaining checks.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(QStringLiteral("调价单-")), qPrintable(files.first()));
        // The order matters: the question, then the notice of the written file, then the success
        // of the save.
        QCOMPARE(messages->texts(),
                 (QStringList{question, PdfWrittenText(folder.filePath(files.first())), QStringLiteral("数据保存成功！")}));
        QCOMPARE(adjustments(), 2);
        // A document written as PDF doesn't pass through the sink.
        QCOMPARE(printed, 0);
    }

    // The line dialog's checks of the new price; editing shows the line's
    // own prices after the look-up.
    void lineDialog_data()
    {
        QTest::addColumn<QString>("newPrice");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        // The queued yes has no effect here, as text that isn't a number is refused outright. Zero
        // is a valid price but needs confirming, so its outcome follows the answer: no line for
        // no, one line for yes.
        QTest::newRow("not money") << "1.2.3" << int(IDYES) << "新单价输入错误！" << 0;
        QTest::newRow("zero, no") << "0" << int(IDNO) << "新单价为零,是否继续?" << 0;
        QTest::newRow("zero, yes") << "0" << int(IDYES) << "新单价为零,是否继续?" << 1;
    }

    // Adds a line first and, where that succeeded, opens the dialog again on the same line. Goods
    // 0 starts a new line and goods 1 edits the current one.
    void lineDialog()
    {
        QFETCH(QString, newPrice);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, lines);
        DocumentLines target;
        TFrmStoreTiaojiaDetail dialog(0, 1, QStringLiteral("成品"), target);
        dialog.show();
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        dialog.EdtGoodsCodeExit();
        dialog.EdtAmount->setText(QStringLiteral("3"));
        dialog.EdtInPrice->setText(newPrice);
        messages->answerNext(answer);
        dialog.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(target.count(), lines);
        if (!lines)
            return;
        QCOMPARE(target.at(0).amount.toShortString() + '@' + target.at(0).salePrice.toShortString(), QStringLiteral("3@8"));
        // The row must be current before replaceCurrentLine, and the editing dialog works on that
        // same row.
        target.setCurrentRow(0);
        DocumentLine edited = target.at(0);
        // Set apart from the stock price of 8 on purpose: if the look-up overwrote the line's own
        // price, the dialog would show 8 instead of 7.1234.
        edited.salePrice = *Decimal4::parse(QStringLiteral("7.1234"));
        edited.inSalePrice = *Decimal4::parse(QStringLiteral("9.5"));
        target.replaceCurrentLine(edited);
        TFrmStoreTiaojiaDetail editing(1, 1, QStringLiteral("成品"), target);
        editing.show();
        // Values are padded to two decimals but keep up to four, hence 3.00 and 9.50 beside
        // 7.1234.
        QCOMPARE(editing.EdtAmount->text(), QStringLiteral("3.00"));
        QCOMPARE(editing.EdtPrice->text(), QStringLiteral("7.1234"));
        QCOMPARE(editing.EdtInPrice->text(), QStringLiteral("9.50"));
    }

    void menuItemOpensTheForm()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("库房管理/调价单"));
        QVERIFY(item && item->isEnabled());
        // Counted beforehand so that the check doesn't depend on how many tabs the main window
        // starts with.
        const int tabs = main.RzPageControl1->count();
        item->trigger();
        QCOMPARE(main.RzPageControl1->count(), tabs + 1);
        auto* form = main.findChild<TFrmStoreTiaojiaInfo*>();
        QVERIFY(form && form->isEditing());
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc must be included at the end, after the
// class is complete.
VELMORA_TEST_MAIN(TestPriceAdjustment)
#include "tst_price_adjustment.moc"
