// "采购计划单" and its line dialog "采购计划明细", driven as a buyer drives
// them: the checks in their order, the suppliers offered, numbering, print
// and re-save states, the address never written, the purchase price of a
// new line.

#include "core/Dashboard.h"
#include "core/DocumentLines.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntInOrderInfo.h"
#include "purchasing/UntOrderInDetail.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// The database session lives as long as the class, the message recorder for one test. Most results
// are checked twice, in what the form shows and by SQL on the tables behind it.
class TestInOrderInfo : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and released in cleanupTestCase; db() and dm() dereference it, so they
    // may be called only in between.
    std::unique_ptr<TestSession> session;
    // Collects the message texts the forms raise and supplies queued answers. init makes a new
    // one, so messages of one test cannot satisfy another.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    // Key 0 opens a new plan, any other key a stored one. The pointer takes over the form that the
    // factory returns, so the form is destroyed when the test function ends.
    static std::unique_ptr<TFrmInOrderInfo> openForm(int key = 0, int editOnOpen = -1)
    {
        std::unique_ptr<TFrmInOrderInfo> form(CreatePurchasePlanEntry(key, editOnOpen));
        form->show();
        return form;
    }
    // Fills the three fields the save asks for: store 1, supplier 2 and person K01. Store and
    // supplier are looked up by ID, so the order of the combo items does not matter.
    static void fillHeader(TFrmInOrderInfo& form)
    {
        form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, 1));
        form.CMBClientID->setCurrentIndex(ComboIndexOfID(form.CMBClientID, 2));
        ComboSelectCode(form.CMBSellMan, QStringLiteral("K01"));
    }
    // The goods number also gives the self code, so line(1) carries "S1", with amount 2 at price
    // 150.
    static DocumentLine line(int goods)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(QStringLiteral("2"));
        l.salePrice = *Decimal4::parse(QStringLiteral("150"));
        return l;
    }
    // Reads the stored flags and not the form, so a state that changed only on screen would not
    // pass.
    int flags(int key)
    {
        return value(db(), QStringLiteral("select InOutFlags from OrderInOut where OrderRecnum = ?"), {key}).toInt();
    }
    // A failed read gives -1, which differs from the expected counts 0 and 1 and so shows up as a
    // mismatch instead of passing for an empty dashboard.
    int dashboardCount()
    {
        DashboardCounts counts;
        if (!ReadDashboard(db(), BuildDashboardStatement(), counts))
            return -1;
        return counts[2].toInt();  // "条采购计划未审核"
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // a storekeeper (role bit 8) and a salesman
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('K01', '赵库管', 8), ('P01', '王销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Fixed for the whole class; the line dialog tests compare prices as texts with two
        // decimals, such as "150.00" and "0.00".
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        // Both registrations come before any main window is built; menuItemsOpenTheForms checks
        // three of the opener names afterwards.
        RegisterShellTargets();
        RegisterPurchasingTargets();
    }
    // With no plan left over, the table and dashboard counts can be compared with exact numbers.
    // The price reset is needed because zeroPurchasePrice sets goods 1 to 0, which would otherwise
    // reach the tests after it.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set BuyPrice = 150")));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The four menu items and the dashboard's link open their forms.
    void menuItemsOpenTheForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("entry") << "采购管理/采购计划/采购计划单" << "采购计划单";
        QTest::newRow("approval") << "采购管理/采购计划/计划审核" << "采购计划审核";
        QTest::newRow("query") << "采购管理/采购计划/计划查询" << "采购计划查询";
        QTest::newRow("pending") << "提醒管理/待审核/采购计划单" << "采购计划未审核";
    }
    // Each row builds its own main window, so a form found by its caption was opened by this row's
    // menu item and not by an earlier one.
    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, path);
        QVERIFY(item && item->isEnabled());
        item->trigger();
        bool found = false;
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == caption;
        QVERIFY(found);
        for (const char* routine : {"ShowPurchasePlanEntry", "ShowPurchasePlanCheck", "PickPurchasePlan"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(routine)));
    }

    // The dashboard's purchase-plan [查看] opens the pending list.
    void dashboardLinkOpensThePendingList()
    {
        TFrmMain main;
        main.show();
        // The array counts from 0 and the object names from 1, so Chakan[2] is the link clicked
        // below as "Chakan03".
        QVERIFY(main.Chakan[2]->isEnabled());
        QVERIFY(FormDriver::click(&main, "Chakan03"));
        bool found = false;
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == QStringLiteral("采购计划未审核");
        QVERIFY(found);
    }

    void headerOfAPlan()
    {
        auto form = openForm();
        QCOMPARE(form->caption(), QStringLiteral("采购计划单"));
        // The address field is a null pointer on a plan, so code shared with other documents has
        // to test it before use.
        QVERIFY(!form->UserAddress);
        const QStringList labels = [&] {
            QStringList l;
            for (QLabel* label : form->findChildren<QLabel*>())
                l << label->text();
            return l;
        }();
        for (const char* text : {"供应商", "联系人", "联系电话", "预计到货"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        // suppliers only: the store partner is not offered
        QVERIFY(ComboIndexOfID(form->CMBClientID, 2) >= 0);
        // The check for supplier 2 comes first because -1 alone would also be the result for an
        // empty combo.
        QCOMPARE(ComboIndexOfID(form->CMBClientID, 1), -1);
        // storekeepers only
        QStringList persons;
        for (int i = 0; i < form->CMBSellMan->count(); ++i)
            persons << ComboItemCode(form->CMBSellMan, i);
        // K01 has UserClass 8 and P01 has 2. Testing both shows that the list is filtered and not
        // merely empty or complete.
        QVERIFY(persons.contains(QStringLiteral("K01")) && !persons.contains(QStringLiteral("P01")));
    }

    void checksBeforeTheSave_data()
    {
        // The number is cumulative: 2 means that store and supplier are given and the person is
        // missing. The row with 0 lacks all three yet expects one message, which proves that the
        // store is asked for first and that checking stops there.
        QTest::addColumn<int>("filled");  // header fields given: store, supplier, person
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("no store") << 0 << true << "请选择库房！";
        QTest::newRow("no supplier") << 1 << true << "请选择供应商!";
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
            form->CMBClientID->setCurrentIndex(ComboIndexOfID(form->CMBClientID, 2));
        if (filled >= 3)
            ComboSelectCode(form->CMBSellMan, QStringLiteral("K01"));
        if (withLine)
            form->lines().appendLine(line(1));
        // Cleared so that the list compared below holds just what this save raised; comparing the
        // whole list also rules out a second message.
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{message});
        // After a refusal the form must stay in editing, so that the buyer can go on, and the
        // table must still be empty.
        QVERIFY(form->isEditing());
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
    }

    // Numbered from series 1 with flags 0; printed it waits for approval
    // (the dashboard counts it); saved again it is 0 and waits no longer.
    void saveAndPrintStates()
    {
        auto form = openForm();
        fillHeader(*form);
        form->UserName->setText(QStringLiteral("钱经理"));
        form->lines().appendLine(line(1));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QVERIFY(key > 0);
        // The save has already advanced the counter, so the number it used is CurrNo - 1: with
        // CurrNo at 8 the plan ends in 00000007, after the prefix.
        QCOMPARE(form->EdtInOutNo->text(),
                 value(db(), QStringLiteral("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo "
                                            "where XuNo = 1")).toString());
        // The expected text reads type 0, flags 0, supplier 2, person K01, no address. The
        // coalesce is needed because concat_ws skips nulls, and a null address would simply vanish
        // from the text.
        QCOMPARE(value(db(), QStringLiteral("select concat_ws('|', InOutType, InOutFlags, ClientID, SellMan, "
                                            "coalesce(UserAddress, 'NULL')) from OrderInOut where OrderRecnum = ?"),
                       {key}).toString(),
                 QStringLiteral("0|0|2|K01|NULL"));
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '采购计划单' and c_remarks = ?"),
                       {QStringLiteral("采购计划单号：") + form->EdtInOutNo->text()}).toInt(),
                 1);
        QCOMPARE(dashboardCount(), 0);

        // Set before the print click, so that printing renders the record under the plan's title.
        form->setRender([](QSqlDatabase d, int k) { return OrdersRecord::render(d, k, QStringLiteral("采购计划单")); });
        form->BtnPrintClick();
        QCOMPARE(flags(key), 2);
        QCOMPARE(dashboardCount(), 1);

        // The printed plan has to go back into editing before it is saved again. That save takes
        // the flags from 2 to 0, and the dashboard count falls from 1 to 0 with them.
        form->BtnEditClick();
        form->BtnSaveClick();
        QCOMPARE(flags(key), 0);
        QCOMPARE(dashboardCount(), 0);
    }

    // A plan has no address: a stored one stays as it was.
    void reSaveKeepsTheAddress()
    {
        // Written by SQL because the form has no address field through which such a row could be
        // made.
        const int key = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                                   "ClientID, SellMan, ZDMan, InOutDate, UserAddress) values ('CG-A', "
                                                   "0, 0, 1, 2, 'K01', 'ADMIN', localtimestamp, '旧地址') "
                                                   "returning OrderRecnum"))
                            .toInt();
        // Without a stored line the save would stop at the check for an empty goods list.
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                          "values (?, 1, 2, 150)"),
                     {key}));
        auto form = openForm(key);
        QVERIFY(form->isEditing());
        form->Note->setText(QStringLiteral("改过"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // Joining with || gives null as soon as one part is null, so a save that cleared the
        // address would fail this comparison.
        QCOMPARE(value(db(), QStringLiteral("select UserAddress || '|' || Note from OrderInOut where OrderRecnum = ?"),
                       {key}).toString(),
                 QStringLiteral("旧地址|改过"));
    }

    // ---- the line dialog

    void lineDialogTakesThePurchasePrice()
    {
        // Declared outside both blocks because the dialogs work on this list by reference: the
        // line the first one adds is the line the second one opens.
        DocumentLines lines;
        {
            TFrmOrderInDetail d(0, 1, {}, lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("采购计划明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Called by hand because setText moves no focus, so the field is never left and its
            // exit handler would not run.
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.00"));
            d.EdtAmount->setText(QStringLiteral("3"));
            // The offered 150.00 is a proposal; the price typed over it is the one that must reach
            // the line.
            d.EdtPrice->setText(QStringLiteral("140"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).salePrice.toString(2), QStringLiteral("140.00"));
        lines.setCurrentRow(0);
        {
            TFrmOrderInDetail d(1, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("采购计划明细修改"));
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("140.00"));  // its own code: its price stays
            // init gives all goods the price 150, so a change from 140.00 to 150.00 shows that the
            // price was fetched again for S2.
            d.EdtGoodsCode->setText(QStringLiteral("S2"));
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.00"));  // another code: its purchase price
        }
    }

    // A purchase price of 0 is offered and asked about; No writes no line.
    void zeroPurchasePrice_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("written");
        QTest::newRow("yes") << int(IDYES) << 1;
        QTest::newRow("no") << int(IDNO) << 0;
    }
    void zeroPurchasePrice()
    {
        QFETCH(int, answer);
        QFETCH(int, written);
        // Only goods 1 is changed, and init restores it before the next data row.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set BuyPrice = 0 where GoodsCode = 1")));
        DocumentLines lines;
        TFrmOrderInDetail d(0, 1, {}, lines);
        d.show();
        d.EdtGoodsCode->setText(QStringLiteral("S1"));
        d.EdtGoodsCodeExit();
        QCOMPARE(d.EdtPrice->text(), QStringLiteral("0.00"));
        d.EdtAmount->setText(QStringLiteral("1"));
        messages->clear();
        // The question comes up inside the save call, so its answer must be queued beforehand.
        messages->answerNext(answer);
        d.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("商品单价为零,是否继续?")});
        // Yes leaves one line in the list, No leaves it empty.
        QCOMPARE(lines.count(), written);
    }
};

VELMORA_TEST_MAIN(TestInOrderInfo)
#include "tst_in_order_info.moc"
