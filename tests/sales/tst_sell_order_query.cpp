/*
 * Runs the sales order query form and its picker modes against five orders that are inserted once,
 * in initTestCase(), and shared by all the tests. Four orders are dated on the fixture's day and
 * one on the day before, and their flags cover the open, approved, printed and rejected states. A
 * test gets its form from open(), which checks the default date range and moves it to the
 * fixture's day, then sets filters, clicks the query button and reads the grid through cell(),
 * numbers() and rowOf(). Nothing is reset between tests, so one that changes an order must leave
 * the flags and lines the others rely on. The last test goes through the sales document, which
 * opens the picker and takes over the chosen order.
 */
#include "sales/Registrations.h"
#include "sales/UntSellOrderChaXun.h"
#include "sales/UntSellOut.h"
#include "core/DocumentLines.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace SalesFixture;

// "销售订单查询" and the sales order picker.
class TestSellOrderQuery : public QObject
{
    Q_OBJECT

private:
    // Created once with the orders in it; db() dereferences it unchecked, so it must exist before
    // the first call and outlive the last.
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    QMap<QString, int> keys;  // order number → key
    // Taken once, before the orders are inserted. Asking the clock again later could give another
    // day than the one the orders carry.
    QDate fixtureDay;         // the day the client clock gave the fixture's "today"

    // Opened, the form's range is today's by 制单日期, ticked; it is then
    // moved to the fixture's day, so that a run past midnight finds its rows.
    std::unique_ptr<TFrmSellOrderChaXun> open(int pickerMode = 0)
    {
        // The mode is set before show(), so the form already opens as the plain query (0) or as
        // one of the pickers (1 and 2).
        auto form = std::make_unique<TFrmSellOrderChaXun>();
        form->setPickerMode(pickerMode);
        // Read before show(), so the range the form chooses is either this day or, if midnight
        // passes in between, the next one. Read afterwards, it could be later than the form's own
        // date.
        const QDate shownOn = QDate::currentDate();
        form->show();
        toFixtureDay(form.get(), shownOn);
        return form;
    }
    // Checks the default range of a form shown on `shownOn` (or, past
    // midnight, on the day after) and sets both its dates to fixtureDay.
    void toFixtureDay(QWidget* form, const QDate& shownOn)
    {
        // A failed QCOMPARE returns from this helper only; the calling test is marked as failed
        // but runs on.
        QCOMPARE(FormDriver::control<QComboBox>(form, "CMBDateKind1")->currentIndex(), 0);
        FormDriver::rangeOpensTodayThenSet(form, QStringLiteral("CBDate1"), shownOn, fixtureDay);
    }
    static QVariant cell(const TFrmOrderQuery& form, int row, const char* field)
    {
        const GridModel* m = form.DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QString::fromLatin1(field)));
    }
    // The grid has one row per order line, so each entry joins order number and goods code, as in
    // DD-A/S2. Sorting makes the comparison independent of the grid's order, and expected lists
    // must therefore be written sorted.
    static QStringList numbers(const TFrmOrderQuery& form)
    {
        QStringList out;
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
            out << cell(form, r, "InOutNo").toString() + QLatin1Char('/') + cell(form, r, "SelfCode").toString();
        out.sort();
        return out;
    }
    // Gives the first line of the order, or -1 when it isn't listed. Rows must be looked up again
    // after each query.
    static int rowOf(const TFrmOrderQuery& form, const QString& number)
    {
        for (int r = 0; r < form.DBGrid1->recordCount(); ++r)
            if (cell(form, r, "InOutNo").toString() == number)
                return r;
        return -1;
    }
    int addOrder(const QString& number, int flags, const QString& date, const QList<int>& goods)
    {
        // The flags are bound twice, the second time to decide the print date. For 7 the test 7 &
        // 2 = 2 holds and the date is set; for 5 it gives 0, and a "case" without "else" leaves
        // null.
        const int key = value(db(),
                              QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, InOutDate, PrintDate) values (?, 1, ?, 1, 1, 'P01', 'ADMIN', "
                                             "cast(? as timestamp), case when ? & 2 = 2 then localtimestamp end) "
                                             "returning OrderRecnum"),
                              {number, flags, date, flags})
                            .toInt();
        // Each line is 2 pieces at 100.50 with 0.5 in FHAmount, which makes 201.00 in money and
        // 1.5 left over; columnsAndTotals() builds on these figures.
        for (int g : goods)
            exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice, FHAmount) "
                                      "values (?, ?, 2, 100.5, 0.5)"),
                 {key, g});
        keys.insert(number, key);
        return key;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2), ('P02', '李审核', 2)")));
        // node 11 holds the digits of node 1 in its path, not below it
        QVERIFY(exec(db(), QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                                          "values (11, '铜像', 0, ',11,')")));
        // Only DD-C orders these goods, so the filter on node 1 fails if it lets that order
        // through.
        QVERIFY(exec(db(), QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice, MuluID) "
                                          "overriding system value values (6, 'S6', '铜像6', 300, 11)")));
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set Model = 'LION' where GoodsCode = 2")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().DecimalCount = 2;
        session->dm().SysParams[46] = 2;
        session->dm().SysParams[23] = 0;
        fixtureDay = QDate::currentDate();
        const QString today = fixtureDay.toString(Qt::ISODate) + QStringLiteral(" 09:00");
        const QString yesterday = fixtureDay.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 09:00");
        addOrder(QStringLiteral("DD-A"), 1, today, {1, 2, 3});
        addOrder(QStringLiteral("DD-B"), 1, yesterday, {1});
        addOrder(QStringLiteral("DD-C"), 5, today, {6});        // approved, never printed
        addOrder(QStringLiteral("DD-D"), 7, today, {1});        // printed and approved
        addOrder(QStringLiteral("DD-E"), 3 | 128, today, {4});  // printed, then rejected
        // P02 differs from the salesman P01, so a mix-up of the two name columns would show.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOut set ReslutMan = 'P02', ReslutDate = localtimestamp "
                                          "where InOutNo = 'DD-E'")));
        RegisterSalesTargets();
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void nothingRunsUntilQuery()
    {
        auto form = open();
        // Four orders match the default range at this point, so an empty grid means that showing
        // the form ran no query.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), "CBDate1")->isChecked());
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), "CBDate2")->isChecked());
        QVERIFY(!form->BtnTake->isVisible() && form->BtnClose->isVisible());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // Six lines from four orders; DD-B is missing because it is dated the day before.
        const QStringList today{"DD-A/S1", "DD-A/S2", "DD-A/S3", "DD-C/S6", "DD-D/S1", "DD-E/S4"};
        QTest::newRow("defaults: today's lines") << "" << "" << today;
        QTest::newRow("an order of three lines") << "InOutNo" << "DD-A" << QStringList{"DD-A/S1", "DD-A/S2", "DD-A/S3"};
        QTest::newRow("the model alone") << "Model" << "LION" << QStringList{"DD-A/S2"};
        QTest::newRow("a catalog node and its subtree") << "CBMGoodsType" << "1"
                                                        << QStringList{"DD-A/S1", "DD-A/S2", "DD-A/S3", "DD-D/S1", "DD-E/S4"};
        QTest::newRow("rejected") << "cmbCheck" << "已拒核" << QStringList{"DD-E/S4"};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        auto form = open();
        // The catalog box needs a node number behind its text, so the data row's "1" is passed as
        // the number and the caption is supplied here. The other kinds of control take the text
        // itself.
        if (control == QLatin1String("CBMGoodsType"))
            SetComboNode(FormDriver::control<QComboBox>(form.get(), control), QStringLiteral("雕塑"), text.toInt());
        else if (control == QLatin1String("cmbCheck"))
            FormDriver::control<QComboBox>(form.get(), control)->setCurrentText(text);
        else if (!control.isEmpty())
            QVERIFY(FormDriver::setText(form.get(), control, text));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(numbers(*form), rows);
        // The total counts order lines and not orders: DD-A alone gives 3.
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(rows.size()));
    }

    void columnsAndTotals()
    {
        auto form = open();
        // A part of the number is enough for this filter, so the common beginning matches all
        // orders and the date range alone keeps DD-B out.
        QVERIFY(FormDriver::setText(form.get(), "InOutNo", QStringLiteral("DD-")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // Six lines of 2 pieces make 12.00, and six times 201.00 makes 1206.00.
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：12.00  金额：1206.00"));
        const int e = rowOf(*form, QStringLiteral("DD-E"));
        // The rejected bit doesn't change the state's name: 131 is shown just like 3.
        QCOMPARE(cell(*form, e, "InoutName").toString(), QStringLiteral("已打印未审核"));
        QCOMPARE(cell(*form, e, "ReslutManName").toString(), QStringLiteral("李审核"));
        QCOMPARE(cell(*form, e, "SellManName").toString(), QStringLiteral("王销售"));
        QCOMPARE(cell(*form, e, "ClientName").toString(), QStringLiteral("一号门店"));
        QCOMPARE(cell(*form, e, "SyFHAmount").toDouble(), 1.5);
    }

    void rowButtonsFollowTheRow()
    {
        auto form = open();
        QList<int> modified;
        // Stands in for the form that edits an order and only records the key it was given.
        form->setModifier([&modified](int key) { modified << key; });
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("DD-C")));
        QVERIFY(!form->BtnModify->isEnabled() && !form->BtnPrint->isEnabled());  // approved, not printed
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("DD-A")));
        QVERIFY(form->BtnModify->isEnabled() && !form->BtnPrint->isEnabled());
        form->ModifyClick();
        QCOMPARE(modified, QList<int>{keys.value(QStringLiteral("DD-A"))});
        // All six lines are back after the change, and the row has to be selected afresh for the
        // next step.
        QCOMPARE(form->DBGrid1->recordCount(), 6);  // queried again
        form->DBGrid1->setCurrentRow(rowOf(*form, QStringLiteral("DD-D")));
        QVERIFY(!form->BtnModify->isEnabled() && form->BtnPrint->isEnabled());
        const int key = keys.value(QStringLiteral("DD-D"));
        form->PrivilegePrintClick();
        // concat_ws leaves out nulls, so a missing print count or name would shorten the text and
        // fail the comparison. The 7 shows that the flags stay as they were, which the picker
        // tests after this one need.
        QCOMPARE(value(db(), QStringLiteral("select concat_ws('|', InOutFlags, PrintNum, PrintMan) from OrderInOut "
                                            "where OrderRecnum = ?"), {key}).toString(),
                 QStringLiteral("7|1|ADMIN"));
    }

    void pickerOffersPrintedApprovedOrders()
    {
        auto form = open(2);
        auto* check = FormDriver::control<QComboBox>(form.get(), "cmbCheck");
        auto* print = FormDriver::control<QComboBox>(form.get(), "cmbPrint");
        QCOMPARE(check->currentText(), QStringLiteral("已审核"));
        QCOMPARE(print->currentText(), QStringLiteral("已打印"));
        QVERIFY(!check->isEnabled() && !print->isEnabled());
        QVERIFY(form->BtnTake->isVisible() && !form->BtnClose->isVisible());
        // Taking with an empty grid must give the message and leave the number empty, instead of
        // reading a row that isn't there.
        form->TakeClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一张单据！")});
        QVERIFY(form->takenNumber().isEmpty());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(numbers(*form), QStringList{"DD-D/S1"});  // DD-C was never printed
        // No row is selected by hand, so the single line found must have become the current one
        // through the query.
        form->TakeClick();
        QCOMPARE(form->takenNumber(), QStringLiteral("DD-D"));
    }

    void pickerModeOneOffersPrintedOpenOrders()
    {
        auto form = open(1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // DD-E has been printed and lacks the approved bit, and its rejection doesn't shut it out.
        // DD-A was never printed, while DD-C and DD-D are approved.
        QCOMPARE(numbers(*form), QStringList{"DD-E/S4"});
    }

    // The sales document's order number "..." opens the picker; the order
    // picked fills the document.
    void salesDocumentTakesThePickedOrder()
    {
        TFrmSellOut document;
        document.show();
        QVERIFY(document.isEditing() && document.BtnOldInOutNo->isEnabled());
        bool driven = false;
        const QDate shownOn = QDate::currentDate();
        // Queued before the click because BtnOldInOutNoClick() returns only after the picker is
        // done. The timer fires in the event loop that runs while the picker is open, and takes
        // the user's part there.
        QTimer::singleShot(0, this, [this, &driven, shownOn] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* picker = qobject_cast<TFrmSellOrderChaXun*>(w);
                // The document itself is a top-level window too, so windows of another class and
                // pickers not on screen are passed over.
                if (!picker || !picker->isVisible())
                    continue;
                toFixtureDay(picker, shownOn);
                FormDriver::click(picker, "BtnQuery");
                picker->DBGrid1->setCurrentRow(rowOf(*picker, QStringLiteral("DD-D")));
                driven = FormDriver::click(picker, "BtnTake");
            }
        });
        document.BtnOldInOutNoClick();
        // Without this check, a picker that was never found would show up only as an empty order
        // number below.
        QVERIFY(driven);
        QCOMPARE(document.OldInOutNo->text(), QStringLiteral("DD-D"));
        QCOMPARE(document.lines().count(), 1);
        QCOMPARE(document.lines().at(0).goodsCode, 1);
    }
};

VELMORA_TEST_MAIN(TestSellOrderQuery)
#include "tst_sell_order_query.moc"
