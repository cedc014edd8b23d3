// "销售出库未审核" driven headless against the real database: the defaults
// and the list's shape, the filters taken one by one, the dates, the right
// on the button and the double click, and the approval through the sales
// steps (a return without stock test, a sale short of stock refused).

#include "sales/Registrations.h"
#include "sales/UntSellNoCheck.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// One session serves the whole class: addDocument writes documents by SQL, the form lists them,
// and the result is read from the grid or from the table. The form queries on opening, so a test
// inserts its documents before openForm(); filters changed afterwards need a press of BtnQuery. In
// InOutFlags the tests use bit 2 for printed, 4 for approved, 16 for superseded and 64 for a split
// piece, so 3 is printed and still open.
class TestSellNoCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    // A sales document (16) or return (17) with one line per goods item.
    int addDocument(const QString& number, int kind, int flags, const QList<int>& goods, const QString& date,
                    const QString& amount = QStringLiteral("1"))
    {
        // The key comes back from the returning clause and ties the lines to the header. DJMoneys
        // is 50 whatever the lines add up to, and PrintDate is filled even for flags without bit
        // 2, so whether a document counts as printed must come from the flags.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, DJMoneys, InOutDate, PrintDate) "
                                             "values (?, ?, ?, 1, 1, 'P01', 'ADMIN', 50, cast(? as timestamp), "
                                             "localtimestamp) returning InOutRecnum"),
                              {number, kind, flags, date})
                            .toInt();
        for (int g : goods)
            exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) values (?, ?, '成品', cast(? as numeric), 50)"),
                 {key, g, amount});
        return key;
    }
    // Reads the numbers in row order, so a comparison with it checks the sorting as well as the
    // selection. It takes the base form, which lets the receipt test pass a plain
    // TFrmPendingCheckList.
    static QStringList listedNumbers(TFrmPendingCheckList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        return numbers;
    }
    std::unique_ptr<TFrmSellNoCheck> openForm()
    {
        auto form = std::make_unique<TFrmSellNoCheck>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }
    int flags(int key)
    {
        return value(db(), QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // Gives goods 1 the model M1, goods 2 M2 and so on. It has to run before the update of
        // goods 4, whose model it would otherwise overwrite.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = 'M' || GoodsCode")));
        // goods 3 is named like goods 1's model, goods 4 modelled like goods 1's name
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set GoodsName = 'M1号' where GoodsCode = 3")));
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = '雕像1型' where GoodsCode = 4")));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2)")));
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    // QtTest calls this before each test function and before each row of a data-driven one, so
    // filtersOneByOne finds an empty table whenever it inserts G1, G3 and G4.
    void init()
    {
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from z_sys_log")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // receiptOnlyForWholeDocuments sets 30 and 34 in the shared data module; without this
        // reset they would still hold in the test that follows.
        for (int p : {28, 30, 31, 34})
            dm().SysParams[p] = 0;
        dm().SysParams[27] = 1;
    }
    void cleanupTestCase() { session.reset(); }

    // With the defaults: printed, unapproved sales documents and returns,
    // newest first, one row for a document of three lines; "已审核" empties
    // the list (the base condition wants unapproved documents).
    void defaults()
    {
        addDocument(QStringLiteral("XS1"), 16, 3, {1, 2, 3}, QStringLiteral("2026-03-02 10:00"));
        addDocument(QStringLiteral("XT1"), 17, 3, {1}, QStringLiteral("2026-03-05 10:00"), QStringLiteral("-1"));
        // This one and the next two miss by their flags: 1 lacks the printed bit 2, 7 is 3 with
        // the approved bit 4, 19 is 3 with the superseded bit 16. QT1 has the right flags, 3, and
        // falls out by its type 1.
        addDocument(QStringLiteral("XS2"), 16, 1, {1}, QStringLiteral("2026-03-03 10:00"));   // not printed
        addDocument(QStringLiteral("XS3"), 16, 7, {1}, QStringLiteral("2026-03-03 10:00"));   // approved
        addDocument(QStringLiteral("XS4"), 16, 19, {1}, QStringLiteral("2026-03-03 10:00"));  // superseded
        addDocument(QStringLiteral("QT1"), 1, 3, {1}, QStringLiteral("2026-03-03 10:00"));    // other issue
        auto form = openForm();
        // Read without a press of BtnQuery, so this is the query the form runs on opening.
        QCOMPARE(listedNumbers(form.get()), (QStringList{QStringLiteral("XT1"), QStringLiteral("XS1")}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "COMcheck")->currentText(), QStringLiteral("未审核"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "cmbPrint")->currentText(), QStringLiteral("已打印"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentText(), QStringLiteral("销售日期"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate2")->currentText(), QStringLiteral("打印日期"));
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBpenson")->currentText(), QStringLiteral("销售员"));
        form->DBGrid1->setCurrentRow(1);
        QCOMPARE(form->DBGridLines->recordCount(), 3);
        QCOMPARE(form->DBGrid1->gridModel()->value(1, form->DBGrid1->gridModel()->fieldIndex(QStringLiteral("WKmoneys")))
                     .toDouble(),
                 50.0);

        FormDriver::control<QComboBox>(form.get(), "InOutType")->setCurrentIndex(2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedNumbers(form.get()), QStringList{QStringLiteral("XT1")});
        // Releases the choice of returns, so that the empty list below is due to COMcheck. XS3,
        // with flags 7, is the document that would appear if that choice replaced the form's own
        // condition.
        FormDriver::control<QComboBox>(form.get(), "InOutType")->setCurrentIndex(0);
        FormDriver::control<QComboBox>(form.get(), "COMcheck")->setCurrentIndex(2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(listedNumbers(form.get()).isEmpty());
        QCOMPARE(form->DBGridLines->recordCount(), 0);
    }

    // 1 March to 31 March on 销售日期: from 1 March 00:00 up to, not
    // including, 1 April.
    void monthOfSalesDates()
    {
        // Four documents around the two limits: D1 a second before the first, D2 on it, D3 in the
        // last second of 31 March, D4 on 1 April 00:00. An end limit of 31 March 00:00 would lose
        // D3; one that includes 1 April 00:00 would bring in D4.
        addDocument(QStringLiteral("D1"), 16, 3, {1}, QStringLiteral("2026-02-28 23:59:59"));
        addDocument(QStringLiteral("D2"), 16, 3, {1}, QStringLiteral("2026-03-01 00:00"));
        addDocument(QStringLiteral("D3"), 16, 3, {1}, QStringLiteral("2026-03-31 23:59:59"));
        addDocument(QStringLiteral("D4"), 16, 3, {1}, QStringLiteral("2026-04-01 00:00"));
        auto form = openForm();
        // CBDate stays on its default, so the range applies to InOutDate. PrintDate could not tell
        // the four apart, since addDocument fills it with the current time.
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(true);
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(QDate(2026, 3, 1));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(QDate(2026, 3, 31));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listedNumbers(form.get()), (QStringList{QStringLiteral("D3"), QStringLiteral("D2")}));
    }

    // Each goods field on its own; the customer code by equality; the
    // salesman matches either salesperson.
    void filtersOneByOne_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // Goods 3 has M1 in its name M1号, so a search that also looked at names would list G3.
        QTest::newRow("model alone") << "Model" << "M1" << QStringList{QStringLiteral("G1")};
        // Goods 4 has 雕像1 in its model 雕像1型, so a search that also looked at models would list G4.
        QTest::newRow("name alone") << "GoodsName" << "雕像1" << QStringList{QStringLiteral("G1")};
        // G3 and G4 carry C11, which contains C1; a search by part would list them as well.
        QTest::newRow("customer code equal") << "CustomCode" << "C1" << QStringList{QStringLiteral("G1")};
        QTest::newRow("customer code not a part") << "CustomCode" << "C" << QStringList{};
        // G1 has the user name 张. As a LIKE wildcard % would match it; taken as a character it
        // matches nothing.
        QTest::newRow("wildcard is text") << "UserName" << "%" << QStringList{};
    }
    void filtersOneByOne()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        const int g1 = addDocument(QStringLiteral("G1"), 16, 3, {1}, QStringLiteral("2026-03-02 10:00"));
        const int g3 = addDocument(QStringLiteral("G3"), 16, 3, {3}, QStringLiteral("2026-03-03 10:00"));
        const int g4 = addDocument(QStringLiteral("G4"), 16, 3, {4}, QStringLiteral("2026-03-04 10:00"));
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set CustomCode = 'C1', UserName = '张' "
                                          "where InOutRecnum = ?"),
                     {g1}));
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set CustomCode = 'C11' where InOutRecnum in (?, ?)"),
                     {g3, g4}));
        auto form = openForm();
        FormDriver::setText(form.get(), qPrintable(control), text);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // QTEST compares with the row's listed column itself, which is why that column is not
        // fetched above.
        QTEST(listedNumbers(form.get()), "listed");
    }

    // Without right 700600 the button is disabled and the double click
    // approves nothing.
    void withoutTheRight()
    {
        // A return, since it is approved without stock test: if its flags stay at 3, the missing
        // right is the reason and not the stock.
        const int key = addDocument(QStringLiteral("XR1"), 17, 3, {1}, QStringLiteral("2026-03-02 10:00"),
                                    QStringLiteral("-1"));
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        MessageRecorder messages;
        auto form = openForm();
        int details = 0;
        form->setDetailHandler([&details](int) { ++details; });
        QVERIFY(!form->BtnCheck->isEnabled());
        QCOMPARE(listedNumbers(form.get()), QStringList{QStringLiteral("XR1")});
        // Emitted directly on row 0, so no mouse position is needed. CheckClick is then called as
        // a method, because a disabled button takes no click.
        emit form->DBGrid1->doubleClicked(form->DBGrid1->gridModel()->index(0, 0));
        form->CheckClick();
        QCOMPARE(flags(key), 3);
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(listedNumbers(form.get()), QStringList{QStringLiteral("XR1")});
    }

    // With the right: a return approved without stock test, logged, and it
    // leaves the list; a sale short of stock is refused and stays.
    void approvesInPlace()
    {
        // Five of goods 2 are more than the store holds, while the return of goods 1 needs no
        // stock. The dates put the return in row 0 and the sale in row 1.
        const int sale = addDocument(QStringLiteral("XS9"), 16, 3, {2}, QStringLiteral("2026-03-02 10:00"),
                                     QStringLiteral("5"));
        const int ret = addDocument(QStringLiteral("XT9"), 17, 3, {1}, QStringLiteral("2026-03-03 10:00"),
                                    QStringLiteral("-1"));
        MessageRecorder messages;
        auto form = openForm();
        QVERIFY(form->BtnCheck->isEnabled());
        QCOMPARE(listedNumbers(form.get()), (QStringList{QStringLiteral("XT9"), QStringLiteral("XS9")}));
        // The sale is tried first. Its refusal leaves both rows in place, so the return is still
        // row 0 for the double click.
        form->DBGrid1->setCurrentRow(1);
        QVERIFY(FormDriver::click(form.get(), "BtnCheck"));
        QCOMPARE(messages.last().text, QStringLiteral("商品编号/名称:S2/雕像2是负库不允许审核！"));
        QCOMPARE(flags(sale), 3);
        QCOMPARE(listedNumbers(form.get()).size(), 2);

        form->DBGrid1->setCurrentRow(0);
        emit form->DBGrid1->doubleClicked(form->DBGrid1->gridModel()->index(0, 0));
        QCOMPARE(messages.last().text, QStringLiteral("审核成功!"));
        QCOMPARE(flags(ret), 7);
        QCOMPARE(listedNumbers(form.get()), QStringList{QStringLiteral("XS9")});
        // init() emptied the log, so the count of 1 shows that this approval was logged, and
        // logged once.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '出库审核' "
                                            "and c_remarks = '审核销售单号：XT9'"))
                     .toInt(),
                 1);
    }

    // Parameter 34 = 2: the receipt is gathered before the approval of a
    // whole document, not of a split piece; the piece bit decides, never a
    // "-" in the number.
    void receiptOnlyForWholeDocuments_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("asked");
        QTest::newRow("whole") << "XN1" << 3 << 1;
        // 3 | 64 is 67. This number has a dash and the piece bit, so no receipt is asked for;
        // XN-0001 has the dash without the bit and does ask.
        QTest::newRow("split piece") << "XN1-1" << (3 | 64) << 0;
        QTest::newRow("whole, numbered with a dash") << "XN-0001" << 3 << 1;
    }
    void receiptOnlyForWholeDocuments()
    {
        QFETCH(QString, number);
        QFETCH(int, flags);
        dm().SysParams[34] = 2;
        dm().SysParams[30] = 1;
        const int key = addDocument(number, 16, flags, {1}, QStringLiteral("2026-03-02 10:00"));
        int asked = 0;
        // Starts from the sales list's configuration and swaps in an approver whose callback
        // counts its calls in place of the receipt dialog. That is why the base form is built from
        // config here instead of calling openForm().
        PendingListConfig config = SalesPendingConfig();
        config.approve = SalesDocApprover([&asked](int) {
            ++asked;
            return std::optional<MoneyVoucherInput>();  // closed unsaved: the approval goes on
        });
        MessageRecorder messages;
        TFrmPendingCheckList form(config);
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(FormDriver::click(&form, "BtnCheck"));
        QCOMPARE(messages.last().text, QStringLiteral("审核成功!"));
        // The fetched flags hides the method of the same name, so this-> is needed. 3 becomes 7
        // and 67 becomes 71: the piece bit survives the approval.
        QCOMPARE(this->flags(key), flags | 4);
        QTEST(asked, "asked");
        // posted at print
        QCOMPARE(value(db(), QStringLiteral("select count(*) from ClientYewu where DanCode = ?"), {number}).toInt(), 0);
        QCOMPARE(rebuildDifferences(db()), 0);
    }

    // The menu item and the dashboard's link open the list.
    void menuItemOpensTheList()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("提醒管理/待审核/销售出库单"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        // Looked up among the main window's children, so a form opened without that parent would
        // not be found.
        auto* form = main.findChild<TFrmSellNoCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("销售出库未审核"));
        QVERIFY(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '销售出库未审核' "
                                           "and c_remarks = '进入销售出库未审核'"))
                    .toInt()
                >= 1);
    }
};

VELMORA_TEST_MAIN(TestSellNoCheck)
#include "tst_sell_no_check.moc"
