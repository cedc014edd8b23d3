/*
 * Drives the sales return form and its line dialog against a real test database, calling the same
 * click handlers a user would trigger and reading results back from the widgets, the recorded
 * messages and the tables. One logged-in session serves the whole run, while the message recorder
 * and the document tables start afresh for each test and each data row. Tests first seed a sale,
 * then let the form look it up, save or import, and compare exact texts. The import test goes
 * further and takes a sale and its return through save, print and approval, checking stock, ledger
 * and order after the steps.
 */
#include "core/DocumentLines.h"
#include "sales/Registrations.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellTuiDan.h"
#include "sales/UntSellTuiDetail.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/LineImportDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "销售退货单" and "销售退货明细" driven as a clerk drives them: a return
// filled from a printed sales document, the look-up's refusals, the
// clearing question and the quantity typed positive, stored negative.
class TestSellTuiDan : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and dropped in cleanupTestCase. db() and dm() dereference it without
    // a check, so they may be called only between those two.
    std::unique_ptr<TestSession> session;
    // Replaced before each test, so last() and messages() never see texts left by an earlier one.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    static std::unique_ptr<TFrmSellTuiDan> openForm()
    {
        auto form = std::make_unique<TFrmSellTuiDan>();
        form->show();
        return form;
    }
    // A sales document XS<n> with lines of 3 and 1 pieces at 50.
    int addSale(const QString& number, int flags, const QString& maker = QStringLiteral("ADMIN"))
    {
        // The returned key ties the two lines below to this header. Flags decide whether the
        // look-up accepts the sale: the tests get it filled with 3 and 7 and refused with 1.
        // ReceMoneys 200 equals the line total, 3 x 50 + 1 x 50.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, OldInOutNo, Invoice, ReceMoneys, InOutDate) "
                                             "values (?, 16, ?, 1, 1, 'P01', ?, 'XD9', 'FP1', 200, localtimestamp) "
                                             "returning InOutRecnum"),
                              {number, flags, maker})
                            .toInt();
        // Both lines sell at 50 but get there differently: the first is 100 at discount 0.5, the
        // second 50 at discount 1. The key is bound twice because a single statement inserts both
        // rows.
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice, OldSalePrice, Discount) values (?, 1, '成品', 3, 50, 100, 0.5), "
                                  "(?, 2, '成品', 1, 50, 50, 1)"),
             {key, key});
        return key;
    }
    // Amounts are compared as text with four decimals, so a quantity of -3 must be expected as
    // "-3.0000", and the order of the lines counts too.
    static QStringList amounts(const DocumentLines& lines)
    {
        QStringList out;
        for (int i = 0; i < lines.count(); ++i)
            out << lines.at(i).amount.toString();
        return out;
    }
    // Printing posts and ships, approval moves the stock (27 = 1, 28 = 0,
    // 31 = 0).
    static SalesStepSettings stepSettings()
    {
        // These settings pull the effects of print and approval apart, which the import test
        // depends on: after printing the return the ledger holds -200 while stock is still 7, and
        // approval then brings stock to 9.
        SalesStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = 1;
        s.document.postOnApproval = 0;
        s.fulfilOnApproval = 0;
        return s;
    }
    QString figure(const QString& sql, const QVariantList& values = {})
    {
        return value(db(), sql, values).toString();
    }
    QString stock() { return figure(QStringLiteral("select fn_StoreNumber_DQ(1, 1, '成品')::text")); }

private slots:
    void initTestCase()
    {
        // The session must exist before any other line here, since db() and dm() reach through it.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // P01 is the salesman named by addSale and picked in the form's combo by the import test.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2)")));
        // The same name is addSale's default maker, so seeded sales belong to the logged-in user
        // unless a test passes another maker.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[32] = 1;
        // Registration has to come before the menu test, which checks that "ShowSalesReturn" is
        // registered and then opens the form through the menu.
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Documents are emptied before each test, so numbers such as XS1 can be reused and a query
        // by InOutType alone finds just the current test's return.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsShu")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
    }
    void cleanup()
    {
        messages.reset();
        // Qt Test runs cleanup even after a failed check has left the test early, so the
        // restriction set by numbersNotFound cannot leak into later tests.
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    void menuStartsANewReturn()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("销售管理/退货单"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesReturn")));
        item->trigger();
        // The form is looked up as a descendant of the main window, which therefore owns it and
        // destroys it at the end of the test.
        auto* form = main.findChild<TFrmSellTuiDan*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("销售退货单"));
        QVERIFY(form->isEditing());
        QVERIFY(form->LblState->text().isEmpty() || form->LblState->text() == QStringLiteral("单据状态："));
        QVERIFY(form->BtnInOutNoCode->isEnabled());  // the sales document picker
        QVERIFY(form->findChild<QAction*>(QStringLiteral("ActBatchDiscount")) == nullptr);
    }

    // Filled from a printed sale: its header, its lines negated, a
    // negative total; the save writes the sale's number and a negative
    // refund.
    void fillsFromAPrintedSale()
    {
        addSale(QStringLiteral("XS1"), 3);
        auto form = openForm();
        // The spaces around the number are deliberate: the look-up must still find XS1, and the
        // field is checked below to hold the trimmed text.
        form->InOutNoCode->setText(QStringLiteral(" XS1 "));
        form->BtnQueryClick();
        // With no lines entered yet, the look-up must not ask the clearing question, nor show any
        // other message.
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(amounts(form->lines()), (QStringList{QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
        // -3 x 50 plus -1 x 50 gives -200.
        QCOMPARE(form->lines().totalMoneys().toString(), QStringLiteral("-200.0000"));
        QCOMPARE(form->CmbStore->selectedID(), 1);
        QCOMPARE(form->CmbClient->selectedID(), 1);
        QCOMPARE(form->OldInOutNo->text(), QStringLiteral("XD9"));
        QCOMPARE(form->Invoice->text(), QStringLiteral("FP1"));
        // The sale's received 200 is not carried into the field. It stays empty, and the save
        // below still stores a refund of the full -200.
        QVERIFY(form->ReceMoneys->text().isEmpty());
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS1"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(value(db(), QStringLiteral("select DJMoneys::text || ' ' || ReceMoneys::text || ' ' || TuiInOutNo "
                                            "from StoreGoodsInOut where InOutType = 17"))
                     .toString(),
                 QStringLiteral("-200.0000 -200.0000 XS1"));
        // shown again, the return keeps the number it took back
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS1"));
    }

    void numbersNotFound_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("not printed") << "XS2";
        QTest::newRow("unknown") << "XS9";
        QTest::newRow("someone else's") << "XS3";
    }
    // Runs once per data row, and both sales are inserted again each time because init empties the
    // table. XS2 is the user's own but has flags 1, XS3 has accepted flags but maker u2, and XS9
    // is never inserted. All three must give the same message and leave the list empty.
    void numbersNotFound()
    {
        addSale(QStringLiteral("XS2"), 1);
        addSale(QStringLiteral("XS3"), 3, QStringLiteral("u2"));
        // Without this XS3 would differ from an accepted sale just by its maker, so the row needs
        // the own-documents restriction to be on.
        dm().RightOwnOnly = true;
        auto form = openForm();
        QFETCH(QString, number);
        form->InOutNoCode->setText(number);
        form->BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在！"));
        QCOMPARE(form->lines().count(), 0);
    }

    // No keeps the lines entered and adds the returned ones; Yes clears.
    void clearingQuestion()
    {
        addSale(QStringLiteral("XS4"), 7);
        auto form = openForm();
        DocumentLine typed;
        typed.goodsCode = 3;
        typed.amount = *Decimal4::parse(QStringLiteral("-2"));
        form->lines().appendLine(typed);
        form->InOutNoCode->setText(QStringLiteral("XS4"));
        // The answer is queued before the click because the question is raised and answered inside
        // BtnQueryClick.
        messages->answerNext(IDNO);
        form->BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"));
        // The typed -2 stays first and the sale's two lines are appended after it, making three.
        QCOMPARE(amounts(form->lines()),
                 (QStringList{QStringLiteral("-2.0000"), QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
        messages->answerNext(IDYES);
        // The same sale is looked up again. Yes drops all three lines first, so two remain instead
        // of five.
        form->BtnQueryClick();
        QCOMPARE(amounts(form->lines()), (QStringList{QStringLiteral("-3.0000"), QStringLiteral("-1.0000")}));
    }

    // "导入明细" brings goods back: a sheet's 2 becomes -2 and a negative
    // quantity is refused naming its row.  The return then refunds, lowers
    // the order's shipped quantity at print and adds stock at approval; the
    // books agree with the documents after every step.
    void importTakesGoodsBack()
    {
        // 10 in stock; an order XD1 of 5, of which sale XS1 shipped 3
        const int in = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                                  "values (0, 0, 1) returning InOutRecnum")).toInt();
        // The line is added while the receipt's flags are 0, and the update then moves them to 6.
        // The later stock of 7, which is 10 less the 3 sold, shows that the receipt counts.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice) values (?, 1, '成品', 10, 40)"), {in}));
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() "
                                          "where InOutRecnum = ?"), {in}));
        const int order = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                                     "InOutFlags) values ('XD1', 1, 1, 1, 7) returning OrderRecnum")).toInt();
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                          "values (?, 1, 5, 100)"), {order}));
        SalesSteps sales(db(), stepSettings(), sdSalesIssue);
        StockDocument sale;
        sale.storeId = 1;
        sale.clientId = 1;
        sale.sellMan = QStringLiteral("P01");
        DocumentLine sold;
        sold.goodsCode = 1;
        sold.goodsState = QStringLiteral("成品");
        sold.amount = *Decimal4::parse(QStringLiteral("3"));
        sold.salePrice = *Decimal4::parse(QStringLiteral("100"));
        sale.lines = {sold};
        // Ties the sale to order XD1, so its 3 pieces count as shipped there. The return names the
        // same order further down.
        sale.extra.insert(QStringLiteral("OldInOutNo"), QStringLiteral("XD1"));
        const StepOutcome saleSaved = sales.save(sale);
        QVERIFY2(saleSaved.done(), qPrintable(saleSaved.message));
        QVERIFY(sales.print(saleSaved.key, {}).done());
        QVERIFY(sales.approve(saleSaved.key).done());
        QCOMPARE(stock(), QStringLiteral("7.0000"));
        // An empty list means the books and the documents agree. The check is repeated after each
        // later step, so a mismatch points to the step that caused it.
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, dsPrinted), QStringList());

        QTemporaryDir folder;
        const QString sheet = folder.filePath(QStringLiteral("return.csv"));
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The heading is row 1, so the S2 line with -1 is row 3, the row the expected refusal
        // names. S1 is still imported, since a bad row does not stop the good one.
        file.write("编号,数量,单价\nS1,2,100\nS2,-1,50\n");
        // Closing flushes the text to disk before the import reads it.
        file.close();
        auto form = openForm();
        form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 1));
        ComboSelectCode(form->CmbSellMan, QStringLiteral("P01"));
        form->OldInOutNo->setText(QStringLiteral("XD1"));
        const QString result = ImportLinesThroughDialog([&form] { form->ImportLinesClick(); }, sheet);
        QVERIFY2(result.contains(QStringLiteral("第3行：商品数量“-1”输入错误，退货数量请填正数")), qPrintable(result));
        QCOMPARE(amounts(form->lines()), QStringList{QStringLiteral("-2.0000")});
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        // 2 pieces at 100, negated.
        QCOMPARE(figure(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("-200.0000"));
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, dsPrinted), QStringList());

        SalesSteps returns(db(), stepSettings(), sdSalesReturn);
        QVERIFY(returns.print(key, {}).done());
        QCOMPARE(figure(QStringLiteral("select YwMoney::text from ClientYewu where InOutRecnum = ?"), {key}),
                 QStringLiteral("-200.0000"));
        // Shipped 3 less the 2 returned leaves 1. The query has no condition because the test
        // works with a single order line.
        QCOMPARE(figure(QStringLiteral("select FHAmount::text from OrderInOutDetail")), QStringLiteral("1.0000"));
        // Printing the return has already changed the ledger and the order, but stock must wait
        // for approval.
        QCOMPARE(stock(), QStringLiteral("7.0000"));
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, dsPrinted), QStringList());
        QVERIFY(returns.approve(key).done());
        // 7 plus the 2 pieces brought back.
        QCOMPARE(stock(), QStringLiteral("9.0000"));
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, dsPrinted), QStringList());
    }

    // The query's return command: a new return filled from the sale.
    void startsFromASale()
    {
        const int sale = addSale(QStringLiteral("XS5"), 3);
        // The caller takes ownership of the returned form, hence the unique_ptr. The sale is
        // passed by key, and the form comes back already filled with no look-up click.
        std::unique_ptr<TFrmSellTuiDan> form(CreateSalesReturn(-1, 0, sale));
        form->show();
        QVERIFY(form->isEditing());
        QCOMPARE(form->InOutNoCode->text(), QStringLiteral("XS5"));
        QCOMPARE(form->lines().count(), 2);
    }

    // Typed 2, stored -2, shown 2 again; a negative typed quantity is
    // refused, so no return line can add to the sold goods.
    void lineQuantityTypedPositive()
    {
        // Both dialogs work on this list by reference, so what they save can be read here after
        // they close.
        DocumentLines lines;
        {
            // A first argument of 0 adds a line, as the title confirms. The edit dialog below
            // passes 1 instead.
            TFrmSellTuiDetail d(0, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("销售退货明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Called directly because setting the text moves no focus. It looks up S1 and fills in
            // the price of 100.00 that the total of -200 relies on.
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("100.00"));
            d.EdtAmount->setText(QStringLiteral("-2"));
            d.BtnSaveCloseClick();
            QCOMPARE(messages->last().text, QStringLiteral("商品数量输入错误！"));
            // The refusal stores nothing and leaves the dialog usable, so the next click can save
            // a corrected quantity.
            QCOMPARE(lines.count(), 0);
            d.EdtAmount->setText(QStringLiteral("2"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-2.0000"));
        QCOMPARE(lines.totalMoneys().toString(), QStringLiteral("-200.0000"));
        // The row must be chosen before the edit dialog is built, as that dialog loads the list's
        // current line.
        lines.setCurrentRow(0);
        TFrmSellTuiDetail edit(1, 1, QStringLiteral("成品"), lines);
        edit.show();
        // The sign is turned on load and again on save: stored -2 shows as 2.00, and typing 5
        // stores -5. The dialog shows two decimals, the list keeps four.
        QCOMPARE(edit.EdtAmount->text(), QStringLiteral("2.00"));
        edit.EdtAmount->setText(QStringLiteral("5"));
        edit.BtnSaveCloseClick();
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-5.0000"));
    }
};

// The test class is declared in a .cpp file, so its moc output is included right below. Without it
// the meta-object through which Qt Test finds the slots would be missing at link time.
VELMORA_TEST_MAIN(TestSellTuiDan)
#include "tst_sell_tui_dan.moc"
