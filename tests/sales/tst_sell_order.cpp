/*
 * Runs the sales order form, its line dialog and the order record against a real database under
 * QtTest. A test either fills a form through fillHeader() and lines() and saves it, or puts an
 * order in the tables with addOrder() and opens it; the outcome is read from the form, from the
 * recorded messages and by SQL. The tests share one session and its stock of goods 1, while orders
 * are deleted and the recorder is renewed before each test. In InOutFlags, bit 2 marks an order as
 * printed, 4 as approved and 128 as rejected.
 */
#include "core/DocumentLines.h"
#include "core/OrdersRecord.h"
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "sales/UntSellOrder.h"
#include "sales/UntSellOrderChaXun.h"
#include "sales/UntSellOrderDetail.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "销售订单" and its line dialog "销售订单明细", driven as a clerk drives them.
class TestSellOrder : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Renewed for each test, so texts() holds no message of an earlier one. It also answers
    // questions with yes: the deletion and the zero price both go on after being asked.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    // Key 0 starts a new order; the key of a stored one opens it for modification at once. The
    // unique_ptr takes over the form that the factory returns.
    static std::unique_ptr<TFrmSellOrder> openForm(int key = 0, int editOnOpen = -1)
    {
        std::unique_ptr<TFrmSellOrder> form(CreateSalesOrderEntry(key, editOnOpen));
        form->show();
        return form;
    }
    static void fillHeader(TFrmSellOrder& form)
    {
        form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, 1));
        form.CMBClientID->setCurrentIndex(ComboIndexOfID(form.CMBClientID, 1));
        ComboSelectCode(form.CMBSellMan, QStringLiteral("P01"));
    }
    // The default line is 2 × 100 = 200. The texts must be valid numbers, since the parse result
    // is dereferenced at once. The goods code is not looked up here, so line(999) can be built for
    // goods that do not exist.
    static DocumentLine line(int goods, const QString& price = QStringLiteral("100"),
                             const QString& amount = QStringLiteral("2"))
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }
    // An order of store 1 and shop 1 with `lines` lines of goods 1..n.
    int addOrder(int flags, int lines = 1, const QString& number = {})
    {
        static int made = 0;
        // DJMoneys, PrintNum and the rejection columns are left out of the insert; a test that
        // needs them updates the row or reads them with coalesce.
        const int key = value(db(),
                              QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, InOutDate) values (?, 1, ?, 1, 1, 'P01', 'ADMIN', "
                                             "localtimestamp) returning OrderRecnum"),
                              {number.isEmpty() ? QStringLiteral("DD-T%1").arg(++made) : number, flags})
                            .toInt();
        for (int g = 1; g <= lines; ++g)
            exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                      "values (?, ?, 2, 100)"),
                 {key, g});
        return key;
    }
    int flags(int key) { return value(db(), QStringLiteral("select InOutFlags from OrderInOut where OrderRecnum = ?"), {key}).toInt(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2), ('P02', '李审核', 2)")));
        // 7 of goods 1 in store 1
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) "
                                          "values (101, 0, 4, 1)")));
        // With the header's flags 4, approved, this puts 7 of goods 1 in stock, the figure the
        // line dialog is expected to show.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice) values (101, 1, '成品', 7, 8)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[26] = 1;
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Only the headers are deleted here. deleteRemovesTheOrderOnce expects an empty detail
        // table, so it relies on the lines going with their header.
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheEntryAndTheQuery()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("销售管理/销售订单/销售订单"));
        QAction* query = MainMenuAction(&main, QStringLiteral("销售管理/销售订单/订单查询"));
        // Each pointer is tested before it is used in the && chain, so a menu path that is not
        // found fails the test instead of crashing it.
        QVERIFY(entry && entry->isEnabled() && query && query->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesOrderEntry")));
        QVERIFY(Openers::isRegistered(QStringLiteral("PickSalesOrder")));
        entry->trigger();
        auto* form = main.findChild<TFrmSellOrder*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("销售订单"));
        // A new entry is in editing from the start. Its number is blank and cannot be typed,
        // because the save assigns it.
        QVERIFY(form->isEditing() && form->EdtInOutNo->text().isEmpty() && form->EdtInOutNo->isReadOnly());
        QVERIFY(!form->BtnCheck->isVisible() && !form->RBNoCheck->isVisible());
        query->trigger();
        QVERIFY(main.findChild<TFrmSellOrderChaXun*>());
    }

    // The checks in their order; each keeps the form editing with what was typed.
    void checksBeforeTheSave_data()
    {
        QTest::addColumn<int>("filled");  // header fields given: store, shop, person
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("message");
        // With nothing filled the shop and the person are missing too, yet one message is
        // expected: the save stops at the first check that fails.
        QTest::newRow("no store") << 0 << true << "请选择库房！";
        QTest::newRow("no shop") << 1 << true << "请选择门店!";
        QTest::newRow("no person") << 2 << true << "请选择责任人！";
        QTest::newRow("no line") << 3 << false << "商品列表不能为空！";
    }
    void checksBeforeTheSave()
    {
        QFETCH(int, filled);
        QFETCH(bool, withLine);
        QFETCH(QString, message);
        auto form = openForm();
        if (filled >= 1)
            form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        if (filled >= 2)
            form->CMBClientID->setCurrentIndex(ComboIndexOfID(form->CMBClientID, 1));
        if (filled >= 3)
            ComboSelectCode(form->CMBSellMan, QStringLiteral("P01"));
        form->UserName->setText(QStringLiteral("陈先生"));
        if (withLine)
            form->lines().appendLine(line(1));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(form->isEditing());
        QCOMPARE(form->UserName->text(), QStringLiteral("陈先生"));
        QCOMPARE(form->lines().count(), withLine ? 1 : 0);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
    }

    // A save the server refuses (goods gone meanwhile) keeps what was typed.
    void failedSaveKeepsTheWork()
    {
        auto form = openForm();
        fillHeader(*form);
        form->Note->setText(QStringLiteral("急单"));
        form->lines().appendLine(line(1));
        form->lines().appendLine(line(999));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存出错！")});
        QVERIFY(form->isEditing() && form->EdtInOutNo->text().isEmpty());
        QCOMPARE(form->Note->text(), QStringLiteral("急单"));
        QCOMPARE(form->lines().count(), 2);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
        // Index 1 is the line of goods 999. The same form then saves, so the failure left nothing
        // behind that blocks a second attempt.
        form->lines().removeLine(1);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
    }

    void saveNumbersAndKeepsTheNumber()
    {
        auto form = openForm();
        fillHeader(*form);
        form->DaohuoDate->setText(QStringLiteral("2030-01-31"));
        form->lines().appendLine(line(1));
        // 2 × 100 + 3 × 50 = 350, the amount expected both in DJMoneys and in LblMoney.
        form->lines().appendLine(line(2, QStringLiteral("50"), QStringLiteral("3")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QVERIFY(key > 0);
        const QString number = form->EdtInOutNo->text();
        // SetXuhaoNo holds the next number to give out, so the one just used is CurrNo - 1, padded
        // to eight digits behind the prefix: with CurrNo at 13 the order's number ends in
        // 00000012.
        QCOMPARE(number, value(db(), QStringLiteral("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo "
                                                    "where XuNo = 6")).toString());
        QCOMPARE(value(db(), QStringLiteral("select DJMoneys::text || ' ' || InOutFlags || ' ' || DaohuoDate::text "
                                            "from OrderInOut where OrderRecnum = ?"), {key}).toString(),
                 QStringLiteral("350.0000 1 2030-01-31"));
        // The table keeps four places and the form shows two. LblCount counts lines, 2 here, and
        // not the 5 pieces.
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：350.00"));
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：2"));

        // printed, then saved again: the number stays and the order is no longer printed
        form->BtnPrintClick();
        QCOMPARE(flags(key), 3);
        QCOMPARE(value(db(), QStringLiteral("select PrintNum from OrderInOut where OrderRecnum = ?"), {key}).toInt(), 1);
        form->BtnEditClick();
        form->lines().removeLine(1);
        form->BtnSaveClick();
        QCOMPARE(form->EdtInOutNo->text(), number);
        QCOMPARE(flags(key), 1);
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
        // One row and not three: the save replaces the stored lines with those in the form.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOutDetail where OrderRecnum = ?"), {key}).toInt(), 1);
    }

    void approvedOrderRefusesSaveAndPrint()
    {
        const int key = addOrder(3);
        auto form = openForm(key);
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->isEditing());  // opened by key: modify at once
        // Approved behind the form's back, after it has loaded flags 3. The save can refuse only
        // if it looks at the stored state again and does not rely on what the form holds.
        exec(db(), QStringLiteral("update OrderInOut set InOutFlags = 7 where OrderRecnum = ?"), {key});
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经审核,不能再做修改操作！")});
        QVERIFY(form->isEditing());
        form->BtnCancelClick();
        messages->clear();
        form->BtnPrintClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经审核,只能特权打印!")});
        // addOrder leaves PrintNum empty, so coalesce turns a null into 0. A refused print must
        // not be counted.
        QCOMPARE(value(db(), QStringLiteral("select coalesce(PrintNum, 0) from OrderInOut where OrderRecnum = ?"), {key}).toInt(), 0);
    }

    void rejectedOrderSavedAgain()
    {
        const int key = addOrder(3 | 128);
        exec(db(), QStringLiteral("update OrderInOut set ReslutMan = 'P02', ReslutDate = '2026-12-01 09:30', "
                                  "ReslutNote = '价格不对', DaohuoDate = '2026-12-20' where OrderRecnum = ?"),
             {key});
        auto form = openForm();
        QVERIFY(!form->RBNoCheck->isVisible());  // a new order is started
        // Cancelling the new entry brings up a stored order. It can only be this one, since init()
        // emptied the table and one order was added.
        form->BtnCancelClick();
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->RBNoCheck->isVisible());
        QCOMPARE(form->RBNoCheck->title(), QStringLiteral("拒审情况（可重新修改计划保存）"));
        QCOMPARE(form->ReslutMan->text(), QStringLiteral("李审核"));
        QCOMPARE(form->ReslutDate->text(), QStringLiteral("2026-12-01 09:30"));
        QCOMPARE(form->ReslutNote->text(), QStringLiteral("价格不对"));
        QCOMPARE(form->DaohuoDate->text(), QStringLiteral("2026-12-20"));
        form->BtnEditClick();
        form->DaohuoDate->setText(QStringLiteral("2027-01-15"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // concat_ws leaves out nulls, so three parts instead of five show that ReslutMan and
        // ReslutDate were cleared while ReslutNote was kept. The flags go from 131 to 1: the
        // printed and the rejected bit are both gone, and with the latter the box is hidden
        // although the note remains.
        QCOMPARE(value(db(), QStringLiteral("select concat_ws('|', ReslutMan, ReslutDate, ReslutNote, DaohuoDate, InOutFlags) "
                                            "from OrderInOut where OrderRecnum = ?"), {key}).toString(),
                 QStringLiteral("价格不对|2027-01-15|1"));
        QVERIFY(!form->RBNoCheck->isVisible());
        QCOMPARE(form->DaohuoDate->text(), QStringLiteral("2027-01-15"));
    }

    // Entered, an invalid expected date becomes "0000-00-00"; left invalid,
    // it is cleared; a double click on it gives today.
    void expectedDateEdit()
    {
        auto form = openForm();
        QLineEdit* date = form->DaohuoDate;
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        // The focus events are sent straight to the edit, so the test does not depend on the
        // window getting real focus in a headless run.
        QApplication::sendEvent(date, &in);
        QCOMPARE(date->text(), QStringLiteral("0000-00-00"));
        QApplication::sendEvent(date, &out);
        // The placeholder 0000-00-00 is not a date, so leaving the field removes its digits and
        // just the separators stay.
        QVERIFY(!OrderExpectedDate(date->text()).isValid());
        QCOMPARE(date->text().trimmed(), QStringLiteral("--"));
        QTest::mouseDClick(date, Qt::LeftButton);
        QCOMPARE(date->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QApplication::sendEvent(date, &out);
        QCOMPARE(OrderExpectedDate(date->text()), QDate::currentDate());
    }

    void clearingLinesLeavesNone_data()
    {
        QTest::addColumn<int>("lines");
        // Several lengths, because a loop that steps forward while rows move up leaves lines
        // behind: of two lines it removes the first, the second becomes row 0, and the loop ends
        // at index 1 with one left. A single line would not show this.
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }
    void clearingLinesLeavesNone()
    {
        QFETCH(int, lines);
        const int key = addOrder(1, lines);
        auto form = openForm(key);
        QCOMPARE(form->lines().count(), lines);
        QVERIFY(form->isEditing());
        form->ClearLinesClick();
        QCOMPARE(form->lines().count(), 0);
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：0"));
    }

    void deleteRemovesTheOrderOnce()
    {
        const int key = addOrder(1, 2);
        auto form = openForm();
        form->BtnCancelClick();
        QCOMPARE(form->currentKey(), key);
        messages->clear();
        form->BtnDeleteClick();
        // one question, the family's
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据删除后不能恢复,是否确定删除?")});
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOutDetail")).toInt(), 0);
        // init() does not clear z_sys_log, so this count covers the run so far. It holds because
        // no earlier test deletes an order through the form: QtTest runs them in the order
        // declared, and otherWorkstationsSaveStays comes later.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_remarks like '删除销售订单%'")).toInt(), 1);
    }

    // Two workstations on one order: the other one saves it (a line's
    // quantity 2 → 9, a new remark).  This form's save, print and delete of
    // the order as shown are refused with the program's text, writing
    // nothing and keeping what it holds; 取消, or the refused step itself,
    // shows the order as stored, and from there the step goes through.
    void otherWorkstationsSaveStays_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("print") << "print";
        QTest::newRow("delete") << "delete";
    }
    void otherWorkstationsSaveStays()
    {
        QFETCH(QString, step);
        auto form = openForm();
        fillHeader(*form);
        form->Note->setText(QStringLiteral("原备注"));
        form->lines().appendLine(line(1));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        const QString connection = QStringLiteral("other_workstation");
        {
            // QSqlDatabase::removeDatabase() must not be called while a copy of the connection is
            // still in use, so this one lives in a block of its own that ends first.
            QSqlDatabase other = session->database().openConnection(connection);
            OrderDocument theirs;
            theirs.key = key;
            theirs.date = QDateTime::currentDateTime();
            theirs.storeId = 1;
            theirs.clientId = 1;
            theirs.sellMan = QStringLiteral("P01");
            theirs.note = QStringLiteral("他人备注");
            theirs.lines = {{0, 1, QStringLiteral("成品"), *Decimal4::parse(QStringLiteral("9")),
                             *Decimal4::parse(QStringLiteral("100")), {}, {}}};
            QVERIFY(OrdersRecord(other, odSalesOrder, QStringLiteral("ADMIN")).save(theirs).done());
        }
        QSqlDatabase::removeDatabase(connection);
        // Packs the header and the quantities of its lines into one string, read anew at each
        // call, so a single comparison shows that neither table was touched.
        auto stored = [this, key] {
            return value(db(), QStringLiteral("select concat_ws('|', h.InOutFlags, h.Note, h.DJMoneys, "
                                              "(select string_agg(d.Amount::text, ',') from OrderInOutDetail d "
                                              "where d.OrderRecnum = h.OrderRecnum)) from OrderInOut h "
                                              "where h.OrderRecnum = ?"),
                         {key})
                .toString();
        };
        const QString theirs = QStringLiteral("1|他人备注|900.0000|9.0000");
        QCOMPARE(stored(), theirs);

        if (step == QLatin1String("save")) {
            form->BtnEditClick();
            form->Note->setText(QStringLiteral("我的备注"));
            form->BtnSaveClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(stored(), theirs);
            QVERIFY(form->isEditing());
            QCOMPARE(form->Note->text(), QStringLiteral("我的备注"));
            QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("2.0000"));
            // Cancelling loads the order as the other workstation left it, and the next save
            // starts from there. It carries quantity 9 along, so the other side's line is kept and
            // the remark alone changes.
            form->BtnCancelClick();
            QCOMPARE(form->Note->text(), QStringLiteral("他人备注"));
            QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("9.0000"));
            form->BtnEditClick();
            form->Note->setText(QStringLiteral("我的备注"));
            form->BtnSaveClick();
            QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
            QCOMPARE(stored(), QStringLiteral("1|我的备注|900.0000|9.0000"));
        } else if (step == QLatin1String("print")) {
            // Outside editing no cancel is needed: the refused print itself reloads the order, as
            // the remark shows, and the second print then adds bit 2, 1 becoming 3.
            form->BtnPrintClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(stored(), theirs);
            QCOMPARE(form->Note->text(), QStringLiteral("他人备注"));
            form->BtnPrintClick();
            QCOMPARE(stored(), QStringLiteral("3|他人备注|900.0000|9.0000"));
        } else {
            // Refused once and then carried out, as with the print. The check uses last() because
            // the question about deleting is recorded as well.
            form->BtnDeleteClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(stored(), theirs);
            form->BtnDeleteClick();
            QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
        }
    }

    void printRendersTheOrder()
    {
        const int key = addOrder(1, 3);
        // Rendered from the stored order by key, without a form. The test asks for at least one
        // page and does not look at the content.
        const RenderedReport pages = OrdersRecord::render(db(), key, QStringLiteral("销售订单"));
        QVERIFY(pages.pageCount() >= 1);
    }

    // ---- the line dialog

    void lineDialogPricesAndKeepsPrices()
    {
        // Declared outside both blocks: the dialogs work on this list, so it has to outlive them,
        // and it carries the saved line from the first to the second.
        DocumentLines lines;
        {
            TFrmSellOrderDetail d(0, 1, {}, lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("销售订单明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Called by hand, as setText() does not leave the field. It looks up S1 and fills in
            // price and stock, so a price of the clerk's own has to be entered after it.
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("100.00"));
            QCOMPARE(d.currentStockText(), QStringLiteral("7"));
            d.EdtAmount->setText(QStringLiteral("-2"));  // orders take negative quantities
            d.EdtPrice->setText(QStringLiteral("88"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-2.0000"));
        QCOMPARE(lines.at(0).salePrice.toString(2), QStringLiteral("88.00"));
        // The dialog for changing a line reads the current one, so the row is chosen before it is
        // built. 88.00 instead of the catalogue's 100.00 shows that the price came from the line.
        lines.setCurrentRow(0);
        {
            TFrmSellOrderDetail d(1, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("88.00"));  // its own code: its price stays
            d.EdtGoodsCode->setText(QStringLiteral("S2"));
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("100.00"));  // another code: the catalogue's
        }
    }

    void lineDialogChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("written");
        // A zero quantity ends the save with nothing written. A zero price is a question, and the
        // recorder's yes lets the line through.
        QTest::newRow("zero quantity") << "0" << "10" << "商品数量不能为零！" << 0;
        QTest::newRow("zero price, yes") << "1" << "0" << "商品单价为零,是否继续?" << 1;
    }
    void lineDialogChecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(int, written);
        DocumentLines lines;
        TFrmSellOrderDetail d(0, 1, {}, lines);
        d.show();
        d.EdtGoodsCode->setText(QStringLiteral("S1"));
        d.EdtGoodsCodeExit();
        d.EdtAmount->setText(amount);
        d.EdtPrice->setText(price);
        messages->clear();
        d.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{message});
        QCOMPARE(lines.count(), written);
    }

    void lineDialogLimitsPlaces()
    {
        DocumentLines lines;
        TFrmSellOrderDetail d(0, 1, {}, lines);
        d.show();
        for (QLineEdit* edit : {d.EdtAmount, d.EdtPrice}) {
            edit->clear();
            edit->setFocus();
            // Typed key by key, since setText() bypasses a line edit's validator. 1.23 is accepted
            // and the third decimal, 4, is refused.
            QTest::keyClicks(edit, QStringLiteral("1.234"));
            QCOMPARE(edit->text(), QStringLiteral("1.23"));
        }
    }
};

VELMORA_TEST_MAIN(TestSellOrder)
#include "tst_sell_order.moc"
