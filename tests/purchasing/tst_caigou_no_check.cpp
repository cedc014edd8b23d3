// "采购入库未审核" driven headless against the real database: the defaults
// and the kinds it lists, the filters, approval in place through the
// purchase steps (the payment dialog stood in for), the right on the button
// and the double click, the menu item and the dashboard's link.

#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouNoCheck.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// Qt Test runs initTestCase once, then init and cleanup around every data row, so rows share one
// TestSession and its database but start from emptied document tables. Most tests insert documents
// with addDocument, open the list through openForm, work its controls by name and compare listed()
// or the stored flags. menuItemAndDashboardLink goes through the main window instead. The flag
// values in use are 0 for unprinted, 2 for printed and 6 for approved.
class TestCaigouNoCheck : public QObject
{
    Q_OBJECT

private:
    // Must exist before db(), dm() or count() is called, since they dereference it unchecked;
    // initTestCase creates it and cleanupTestCase drops it.
    std::unique_ptr<TestSession> session;
    // Replaced in init for each row, so messages->last() and an empty list refer to that row
    // alone.
    std::unique_ptr<MessageRecorder> messages;
    // Raised by the approver that openForm installs and zeroed in init.
    int paymentsAsked = 0;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }
    // Also runs inserts with a returning clause, so the int may be the key of the new row as well
    // as a count.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }

    // A purchase document of one line of goods 2 at 8.00, from plan CG1.
    int addDocument(const QString& number, int kind, int flags, const QString& amount,
                    const QString& date = QStringLiteral("2026-03-02 10:00"))
    {
        // The document total and the single line must agree on the price of 8: amount "5" gives
        // DJMoneys 40, and a return of "-3" gives -24. PrintDate is filled even when flags is 0,
        // so the unprinted cases rest on InOutFlags. Seller K01 is the person added in
        // initTestCase, and CG1 is the plan that approvesInPlace creates.
        const int key = count(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, OldInOutNo, DJMoneys, InOutDate, PrintDate) "
                                             "values (?, ?, ?, 1, 2, 'K01', 'ADMIN', 'CG1', 8 * ?::numeric, "
                                             "?::timestamp, localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, amount, date});
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice) values (?, 2, '成品', ?::numeric, 8)"),
             {key, amount});
        // The key lets a test read the flags back or update the row after the list has changed.
        return key;
    }
    static QStringList listed(TFrmPendingCheckList* form)
    {
        // Keeps the grid's row order, so comparing the result checks the sort as well as the
        // filter. The column is found by field name and does not depend on its position.
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        return numbers;
    }
    // The list with the payment dialog stood in for: it counts and closes unsaved.
    std::unique_ptr<TFrmPendingCheckList> openForm()
    {
        PendingListConfig config = PurchasePendingConfig();
        // Only the dialog callback is replaced; the approval steps are the ones
        // PurchaseDocApprover builds. The empty optional is what a dialog closed without saving
        // hands back. The lambda holds this, so the form must not outlive the test object.
        config.approve = PurchaseDocApprover([this](int) {
            ++paymentsAsked;
            return std::optional<MoneyVoucherInput>();
        });
        auto form = std::make_unique<TFrmPendingCheckList>(config);
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }
    int flagsOf(int key)
    {
        return count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // Gives each article a model derived from its code, so goods 2 becomes M2; the model rows
        // in filters_data depend on it.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = 'M' || GoodsCode")));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('K01', '王库管', 8)")));
        // The operator that withoutTheRight logs in as, in place of the ADMIN login from init.
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        RegisterShellTargets();
        RegisterPurchasingTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        paymentsAsked = 0;
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsShu")));
        // Tests expect exact log counts of 0 or 1, so entries from earlier rows must be gone.
        QVERIFY(exec(db(), QStringLiteral("delete from z_sys_log")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The parameters live in the shared session, so the values approvesInPlace sets in 22, 28
        // and 31 would otherwise carry over into later rows.
        for (int p : {22, 28, 30, 31})
            dm().SysParams[p] = 0;
        dm().SysParams[27] = 1;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // With the defaults: printed, unapproved receipts and returns, newest
    // first; a price change or another kind never; a blank print state adds
    // the unprinted ones.
    void defaults()
    {
        // CR1 and CT1 should pass the defaults. Each of the others fails on one point: CR2 is
        // unprinted, CR3 is already approved, CJ1 is a price change and QR1 is of another kind.
        addDocument(QStringLiteral("CR1"), 11, 2, QStringLiteral("5"), QStringLiteral("2026-03-02 10:00"));
        addDocument(QStringLiteral("CT1"), 12, 2, QStringLiteral("-1"), QStringLiteral("2026-03-04 10:00"));
        addDocument(QStringLiteral("CR2"), 11, 0, QStringLiteral("5"), QStringLiteral("2026-03-03 10:00"));
        addDocument(QStringLiteral("CR3"), 11, 6, QStringLiteral("5"));
        addDocument(QStringLiteral("CJ1"), 13, 2, QStringLiteral("5"));
        addDocument(QStringLiteral("QR1"), 0, 2, QStringLiteral("5"));
        auto form = openForm();
        QCOMPARE(form->caption(), QStringLiteral("采购入库未审核"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("CT1"), QStringLiteral("CR1")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentText(), QStringLiteral("采购日期"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate2")->currentText(), QStringLiteral("打印日期"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBpenson")->currentText(), QStringLiteral("责任人"));
        // Counts the lines of one document, not of both listed ones, since addDocument writes a
        // single line each.
        QCOMPARE(form->DBGridLines->recordCount(), 1);

        // Index 0 is the blank print state. CR2, dated 3 March, then has to appear between CT1 of
        // 4 March and CR1 of 2 March, while CR3, CJ1 and QR1 stay out.
        FormDriver::control<QComboBox>(form.get(), "cmbPrint")->setCurrentIndex(0);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()),
                 (QStringList{QStringLiteral("CT1"), QStringLiteral("CR2"), QStringLiteral("CR1")}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        // Applies to whichever combo box the control column names, so to cmbMoney as well; rows
        // with a text ignore it.
        QTest::addColumn<int>("choice");  // 单据类型's index when text is empty
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("model alone") << "Model" << "M2" << 0 << QStringList{"CT1", "CR1"};
        QTest::newRow("other model") << "Model" << "M1" << 0 << QStringList{};
        QTest::newRow("plan number") << "OldInOutNo" << "CG9" << 0 << QStringList{"CR1"};
        QTest::newRow("returns") << "InOutType" << "" << 2 << QStringList{"CT1"};
        QTest::newRow("price changes list nothing") << "InOutType" << "" << 3 << QStringList{};
        QTest::newRow("nothing paid") << "cmbMoney" << "" << 1 << QStringList{"CT1"};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, choice);
        const int receipt = addDocument(QStringLiteral("CR1"), 11, 2, QStringLiteral("5"));
        addDocument(QStringLiteral("CT1"), 12, 2, QStringLiteral("-1"), QStringLiteral("2026-03-04 10:00"));
        // addDocument gives every document plan CG1 and no paid amount, so the receipt is changed
        // afterwards. That sets it apart from the return: CG9 finds only CR1, and the nothing-paid
        // choice finds only CT1.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set OldInOutNo = 'CG9', SYmoneys = 10 "
                                          "where InOutRecnum = ?"),
                     {receipt}));
        auto form = openForm();
        if (text.isEmpty())
            FormDriver::control<QComboBox>(form.get(), qPrintable(control))->setCurrentIndex(choice);
        else
            FormDriver::setText(form.get(), qPrintable(control), text);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QTEST(listed(form.get()), "listed");
    }

    // 1 March to 31 March on 采购日期 takes the whole of 31 March.
    void monthOfPurchaseDates()
    {
        // The four times sit right at the edges. An end bound of 31 March 00:00 would lose D3, and
        // one that included 1 April 00:00 would let D4 in.
        addDocument(QStringLiteral("D1"), 11, 2, QStringLiteral("1"), QStringLiteral("2026-02-28 23:59:59"));
        addDocument(QStringLiteral("D2"), 11, 2, QStringLiteral("1"), QStringLiteral("2026-03-01 00:00"));
        addDocument(QStringLiteral("D3"), 11, 2, QStringLiteral("1"), QStringLiteral("2026-03-31 23:59:59"));
        addDocument(QStringLiteral("D4"), 11, 2, QStringLiteral("1"), QStringLiteral("2026-04-01 00:00"));
        auto form = openForm();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(true);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(QDate(2026, 3, 1));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(QDate(2026, 3, 31));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("D3"), QStringLiteral("D2")}));
    }

    // "立即审核" on the one listed document (the print state blank, so an
    // unprinted one is listed too), with parameters 22 = 2, 28 = 1 and
    // 31 = 1: the payment is asked only for a document the steps approve.
    void approvesInPlace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("received");  // the plan's received quantity afterwards
        // The plan starts with 4 received and the store with 4 in stock. A receipt of 5 gives 9
        // and a return of 3 gives 1; a return of 5 would take the stock to -1, so it is refused
        // and the 4 stays.
        QTest::newRow("receipt") << 11 << 2 << "5" << "审核成功!" << "9.0000";
        QTest::newRow("return within stock") << 12 << 2 << "-3" << "审核成功!" << "1.0000";
        QTest::newRow("return short of stock") << 12 << 2 << "-5" << "商品编号/名称:S2/雕像2是负库不允许审核！"
                                               << "4.0000";
        QTest::newRow("unprinted") << 11 << 0 << "5" << "该单未打印!" << "4.0000";
    }
    void approvesInPlace()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        dm().SysParams[22] = 2;
        dm().SysParams[28] = 1;
        dm().SysParams[31] = 1;
        // The number must be CG1, the OldInOutNo that addDocument writes, because approval finds
        // the plan's received quantity through it.
        const int plan = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                              "InOutFlags) values ('CG1', 0, 1, 2, 7) returning OrderRecnum"));
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, FHAmount, "
                                          "SalePrice) values (?, 2, 10, 4, 8)"),
                     {plan}));
        // four pieces of goods 2 in store 1
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber) "
                                          "values (1, 2, '成品', 4)")));
        const int key = addDocument(QStringLiteral("CK1"), kind, flags, amount, QStringLiteral("2026-03-05 10:00"));
        auto form = openForm();
        FormDriver::control<QComboBox>(form.get(), "cmbPrint")->setCurrentIndex(0);
        FormDriver::setText(form.get(), "InOutNo", QStringLiteral("CK1"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Makes sure CK1 is the only row before the button is pressed, so the approval cannot land
        // on another document.
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("CK1")});
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QTEST(messages->last().text, "message");
        const bool done = message == QStringLiteral("审核成功!");
        // Approval turns 2 into 6, keeping the printed flag; a refusal must leave the flags as
        // inserted, 2 or 0.
        QCOMPARE(flagsOf(key), done ? 6 : flags);
        QCOMPARE(paymentsAsked, message == QStringLiteral("该单未打印!") ? 0 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ?"), {key}), done ? 1 : 0);
        // Read as text so that the comparison covers the four decimals as stored.
        QTEST(value(db(), QStringLiteral("select FHAmount::text from OrderInOutDetail where OrderRecnum = ?"), {plan})
                  .toString(),
              "received");
        // No second query is clicked: an approved document must leave the list by itself, and a
        // refused one must stay.
        QCOMPARE(listed(form.get()).isEmpty(), done);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '采购审核' "
                                      "and c_remarks = '审核采购单号：CK1'")),
                 done ? 1 : 0);
    }

    // Without right 600600 the button is disabled and neither it nor the
    // double click approves.
    void withoutTheRight()
    {
        const int key = addDocument(QStringLiteral("CR1"), 11, 2, QStringLiteral("5"));
        // Done before openForm, so the form is built under the viewer's rights.
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        auto form = openForm();
        // An empty handler takes the place of the one that would open the document's detail on a
        // double click.
        form->setDetailHandler([](int) {});
        QVERIFY(!form->BtnCheck->isEnabled());
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("CR1")});
        emit form->DBGrid1->doubleClicked(form->DBGrid1->gridModel()->index(0, 0));
        // Called directly because a disabled button cannot be clicked; the handler itself has to
        // refuse, and without a message.
        form->CheckClick();
        QCOMPARE(flagsOf(key), 2);
        QVERIFY(messages->messages().isEmpty());
    }

    // The menu item and the dashboard's [查看] open the list as a tab.
    void menuItemAndDashboardLink_data()
    {
        QTest::addColumn<bool>("fromDashboard");
        QTest::newRow("menu") << false;
        QTest::newRow("dashboard") << true;
    }
    void menuItemAndDashboardLink()
    {
        QFETCH(bool, fromDashboard);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("提醒管理/待审核/采购入库单"));
        QVERIFY(item && item->isEnabled());
        if (fromDashboard)
            QVERIFY(FormDriver::click(&main, "Chakan06"));
        else
            item->trigger();
        // The opened list is looked up among the main window's descendants, which also shows that
        // it belongs to that window.
        auto* form = main.findChild<TFrmCaigouNoCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("采购入库未审核"));
        // Exactly one entry means the list was opened once, whichever way the row took.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '采购入库未审核' "
                                      "and c_remarks = '进入采购入库未审核'")),
                 1);
    }
};

// The class has Q_OBJECT inside a source file, so the moc output must be included below, after the
// full class definition.
VELMORA_TEST_MAIN(TestCaigouNoCheck)
#include "tst_caigou_no_check.moc"
