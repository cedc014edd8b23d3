/*
 * Drives the purchase receipt, purchase return and check forms, with their line dialogs, from
 * entry to approval and compares messages, stored rows, plan quantities, postings and stock.
 * Documents come from a form, from receive() through PurchaseSteps, or from direct inserts where a
 * test needs a certain state. A document runs through save, print (flags 2) and approve (flags 6),
 * and system parameters decide at which step the payable is posted and the plan's received
 * quantity moves. init() empties the document tables and resets those parameters, so a test sets
 * its parameters first and can then query without a where clause.
 */
#include "core/DocumentLines.h"
#include "purchasing/Registrations.h"
#include "purchasing/UntCaigouIn.h"
#include "purchasing/UntCaigouInDetail.h"
#include "purchasing/UntCaigouOut.h"
#include "purchasing/UntCaigouCheck.h"
#include "purchasing/PurchaseSteps.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/LineImportDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace SalesFixture;

// "采购入库单" driven as a storekeeper drives it: the menu, the list, the
// plan a receipt starts from, the pick-up, the payment before the step and
// the line dialog.
class TestCaigouIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }
    // A null result reads as 0 here and as an empty string in text(), so queries that must tell
    // null apart wrap the column in coalesce.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }

    static std::unique_ptr<TFrmCaigouIn> openForm()
    {
        auto form = std::make_unique<TFrmCaigouIn>();
        // Answers that there is no payment, so a print from this form goes on without one. A test
        // that wants a payment replaces the gatherer afterwards.
        form->setPaymentGatherer([](int) { return std::nullopt; });
        form->show();
        return form;
    }
    static void fillHeader(TFrmCaigouIn& form)
    {
        // Store 1, supplier 2 and person K01 are the same ones that addPlans() and receive() use,
        // so typed and inserted documents agree.
        form.CmbStore->setCurrentIndex(ComboIndexOfID(form.CmbStore, 1));
        form.CmbClient->setCurrentIndex(ComboIndexOfID(form.CmbClient, 2));
        ComboSelectCode(form.CmbSellMan, QStringLiteral("K01"));
    }
    static DocumentLine line(int goods, const QString& amount)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        // The parse result is dereferenced unchecked, so amount must be a valid decimal text. The
        // price is 150 on each line, which makes the totals easy to follow: 2 pieces give 300.
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(QStringLiteral("150"));
        return l;
    }
    // An approved purchase plan CG1 of goods 1 (10, 6 received), 2 (4, all
    // received) and 3 (2, 3 received); an unapproved plan CG2.
    void addPlans()
    {
        // InOutFlags 7 makes CG1 an approved plan, while CG2 below has 1 and must be refused. The
        // returned key ties the three lines to the header.
        const int plan = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, SellMan, "
                                              "Note, UserName, InOutFlags) values ('CG1', 0, 1, 2, 'K01', '急用', "
                                              "'陈经理', 7) returning OrderRecnum"));
        // The three lines cover the three cases of a remainder: 10 - 6 = 4 is open, 4 - 4 = 0 is
        // done and 2 - 3 = -1 was received too many.
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, FHAmount, "
                                          "SalePrice) values (?, 1, 10, 6, 120), (?, 2, 4, 4, 80), (?, 3, 2, 3, 90)"),
                     {plan, plan, plan}));
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, InOutFlags) "
                                          "values ('CG2', 0, 1, 1)")));
    }
    // A plan of its own, approved: goods and quantity pairs.
    void addPlan(const QString& number, const QList<std::pair<int, int>>& goods)
    {
        const int plan = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, SellMan, "
                                              "InOutFlags) values (?, 0, 1, 2, 'K01', 7) returning OrderRecnum"),
                               {number});
        for (const auto& [code, amount] : goods)
            QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                                              "values (?, ?, ?, 150)"),
                         {plan, code, amount}));
    }
    // A receipt of the lines received against the plan, saved, printed and
    // approved through the steps.
    void receive(const QString& plan, const QList<DocumentLine>& lines)
    {
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = 2;
        doc.sellMan = QStringLiteral("K01");
        doc.lines = lines;
        // This number ties the receipt to its plan, so that printing or approving it moves the
        // plan's received quantity. An empty plan gives a receipt that changes stock but no plan.
        doc.extra.insert(QStringLiteral("OldInOutNo"), plan);
        PurchaseSteps steps = PurchaseSteps::ofLogin(sdPurchaseReceipt);
        // The steps build on each other: save returns the key, print sets the printed state and
        // approve comes last. A failed check returns from this helper only, so the caller's own
        // comparisons run on.
        const StepOutcome saved = steps.save(doc);
        QVERIFY2(saved.done(), qPrintable(saved.message));
        QVERIFY(steps.print(saved.key, {}).done());
        QVERIFY(steps.approve(saved.key).done());
    }
    QString stock(int goods)
    {
        // Read as text, so the comparison is exact and includes the four decimals, such as
        // 10.0000.
        return text(QStringLiteral("select fn_StoreNumber_DQ(1, ?, '成品')::text"), {goods});
    }
    // The ledger, the plans and the stock as the live documents give them
    // (posted and received at print: 28 = 0, 31 = 0).
    QStringList booksDiffer() { return booksDifferFromDocuments(db(), dsPrinted, dsPrinted); }
    static void printToPdf(TFrmCaigouIn& form, QTemporaryDir& folder)
    {
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        // With the printer check answering false the output goes to a PDF in the test's folder,
        // which a test can then look for by name.
        ReportOutput::setPrinterCheck([] { return false; });
        form.BtnPrintClick();
        // Both settings are global. The provider holds a reference to the caller's folder, so it
        // has to be taken back before that folder is destroyed.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('K01', '王库管', 8)")));
        // printReceivesPostsAndPays() looks this account up by its code XJ to pay from it.
        QVERIFY(exec(db(), QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Set once and not touched by init(). The line dialogs show prices and quantities with two
        // decimals, and the tests compare them as text, such as 150.00.
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterPurchasingTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Documents, plans, postings, payments and stock start empty for each data row. Persons,
        // goods and accounts are not reset, so a test that adds persons removes them itself.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsShu")));
        // The defaults the tests deviate from. As the tests use them, 23 chooses which plan lines
        // are taken over, 28 and 31 move the posting and the plan's received quantity from print
        // (0) to approval (1), and 32 = 0 drops the approval step.
        dm().SysParams[22] = 0;
        dm().SysParams[23] = 0;
        dm().SysParams[27] = 1;
        dm().SysParams[28] = 0;
        dm().SysParams[31] = 0;
        dm().SysParams[32] = 1;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuStartsANewReceipt()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("采购管理/采购入库"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowPurchaseReceiptEntry")));
        item->trigger();
        // The menu entry creates the form inside the main window, so it is looked up as a child of
        // main and goes with it.
        auto* form = main.findChild<TFrmCaigouIn*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("采购入库单"));
        QVERIFY(form->isEditing());
        // A new receipt is still being edited and has no stored row, so it cannot be printed yet.
        QVERIFY(!form->BtnPrint->isEnabled());
        QVERIFY(!form->EdtUserAddress->isEnabled());  // until 需拉货 is ticked
        form->Pickup->tick->setChecked(true);
        QVERIFY(form->EdtUserAddress->isEnabled());
    }

    // Open receipts: not approved, or with parameter 32 = 0 not printed (and
    // no 审核 then).
    void openReceipts_data()
    {
        QTest::addColumn<int>("p32");
        QTest::addColumn<int>("listed");
        // Flags 0, 2 and 6 are inserted. With the approval step the open ones are those not
        // approved, 0 and 2, so 2 are listed; without it they are those not printed, which leaves
        // just 0.
        QTest::newRow("approval step") << 1 << 2;
        QTest::newRow("no approval step") << 0 << 1;
    }
    void openReceipts()
    {
        QFETCH(int, p32);
        // Set before the form is opened, because the list and the buttons are looked at right
        // after showing, without a further query.
        dm().SysParams[32] = p32;
        for (int flags : {0, 2, 6})
            QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                              "ClientID, SellMan) values ('CR' || ?, 11, ?, 1, 2, 'K01')"),
                         {flags, flags}));
        // Another kind of document with flags 0. Counted as a receipt it would raise the expected
        // numbers to 3 and 2.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                          "values ('QR1', 0, 0, 1)")));
        auto form = openForm();
        QTEST(form->listCount(), "listed");
        // isHidden() tells whether the button itself was hidden, whatever the state of the window
        // around it.
        QCOMPARE(form->BtnCheck->isHidden(), p32 == 0);
    }

    void fillFromAPlan_data()
    {
        QTest::addColumn<int>("p23");
        QTest::addColumn<QStringList>("amounts");
        // Plan CG1 has the remainders 4, 0 and -1. Value 0 takes only the lines still open, value
        // 1 the planned 10, 4 and 2 regardless of receipts, and value 2 each remainder as it is,
        // including zero and the negative one.
        QTest::newRow("remainders") << 0 << QStringList{QStringLiteral("4.0000")};
        QTest::newRow("every line in full") << 1 << QStringList{"10.0000", "4.0000", "2.0000"};
        QTest::newRow("every remainder") << 2 << QStringList{"4.0000", "0.0000", "-1.0000"};
    }
    void fillFromAPlan()
    {
        QFETCH(int, p23);
        QFETCH(QStringList, amounts);
        dm().SysParams[23] = p23;
        addPlans();
        auto form = openForm();
        // The unapproved plan is tried first, while the form is empty, to show that a refused
        // number brings in no lines.
        form->OldInOutNo->setText(QStringLiteral("CG2"));
        form->OldInOutNoEnter();
        QCOMPARE(messages->last().text, QStringLiteral("该单不存在或未审核！"));
        QCOMPARE(form->lines().count(), 0);
        form->OldInOutNo->setText(QStringLiteral("CG1"));
        form->OldInOutNoEnter();
        QCOMPARE(form->CmbClient->selectedID(), 2);
        QCOMPARE(form->CmbSellMan->selectedCode(), QStringLiteral("K01"));
        QCOMPARE(form->EdtUserName->text(), QStringLiteral("陈经理"));
        QStringList taken;
        for (const DocumentLine& l : form->lines().lines())
            taken << l.amount.toString();
        QCOMPARE(taken, amounts);
        // The price comes from the plan's line, 120, and not from the goods.
        QCOMPARE(form->lines().at(0).salePrice.toString(), QStringLiteral("120.0000"));
        // The answer is queued before the second entry, since the question is asked during that
        // call. No keeps the lines and appends the plan's again, so the count doubles: 1 becomes
        // 2, or 3 becomes 6.
        messages->answerNext(IDNO);
        form->OldInOutNoEnter();
        QCOMPARE(messages->last().text, QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"));
        QCOMPARE(form->lines().count(), 2 * amounts.size());
    }

    // Every plan line received: no lines, and the save says so.
    void fullyReceivedPlanLeavesNothingToSave()
    {
        addPlans();
        // Each remainder becomes 0, and with parameter 23 = 0 such lines are not taken over.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOutDetail set FHAmount = Amount")));
        auto form = openForm();
        form->OldInOutNo->setText(QStringLiteral("CG1"));
        form->OldInOutNoEnter();
        QCOMPARE(form->lines().count(), 0);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("商品列表不能为空！"));
        QVERIFY(form->isEditing());
    }

    // The pick-up's date and address go only with its tick; a blank date is
    // null.
    void pickup_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("stored");
        // The stored text is flag, date and address joined by a bar, with null spelled out.
        QTest::newRow("ticked, dated") << true << "2026-06-01 09:00" << "1|2026-06-01 09:00:00|石材厂";
        QTest::newRow("ticked, blank date") << true << "" << "1|null|石材厂";
        QTest::newRow("not ticked") << false << "2026-06-01 09:00" << "0|null|null";
    }
    void pickup()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, date);
        auto form = openForm();
        fillHeader(*form);
        // Ticked first in each row, so that date and address are filled in as an operator would do
        // it. The row's own state follows afterwards; in the row that is not ticked both values
        // have been typed and still must not be stored.
        form->Pickup->tick->setChecked(true);
        form->Pickup->date->setText(date);
        form->EdtUserAddress->setText(QStringLiteral("石材厂"));
        form->Pickup->tick->setChecked(ticked);
        form->lines().appendLine(line(1, QStringLiteral("2")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // Joining with a null would make the whole text null in SQL, hence the coalesce around
        // date and address. There is no where clause because init() leaves this receipt as the
        // only one.
        QTEST(text(QStringLiteral("select YewuFlag || '|' || coalesce(SonghuoDate::text, 'null') || '|' "
                                  "|| coalesce(UserAddress, 'null') from StoreGoodsInOut")),
              "stored");
        QCOMPARE(text(QStringLiteral("select coalesce(ShiyongMan, 'null') from StoreGoodsInOut")), QStringLiteral("null"));
    }

    // Saved from a plan, printed: the plan's remainder drops, the supplier is
    // posted, the payment gathered before the print commits with it.
    void printReceivesPostsAndPays()
    {
        // With parameter 22 = 1 the print asks for the payment, which is what the gatherer below
        // counts and answers.
        dm().SysParams[22] = 1;
        addPlans();
        const int cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        auto form = openForm();
        int asked = 0;
        form->setPaymentGatherer([&](int key) -> std::optional<MoneyVoucherInput> {
            ++asked;
            MoneyVoucherInput in;
            in.payment = true;
            in.kind = 11;
            in.sourceId = key;
            in.sourceCode = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
            in.clientId = 2;
            in.dateText = QStringLiteral("2026-03-01 10:30");
            in.comeNote = QStringLiteral("采购付款");
            // The open remainder of goods 1 at the plan's price: 4 × 120 = 480. The single account
            // line carries the same sum.
            in.totalText = QStringLiteral("480");
            in.accounts[0] = {cash, QStringLiteral("480")};
            return in;
        });
        form->OldInOutNo->setText(QStringLiteral("CG1"));
        form->OldInOutNoEnter();
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QCOMPARE(text(QStringLiteral("select OldInOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("CG1"));
        QTemporaryDir folder;
        printToPdf(*form, folder);
        // Asked exactly once for the print, not again when the payment is written.
        QCOMPARE(asked, 1);
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 2);
        // 10 planned - (6 received before + 4 on this receipt) = 0. Parameter 31 = 0 moves the
        // quantity at print, so no approval is needed.
        QCOMPARE(text(QStringLiteral("select (Amount - FHAmount)::text from OrderInOutDetail where GoodsCode = 1")),
                 QStringLiteral("0.0000"));
        // Parameter 28 = 0 posts the payable at print as well.
        QCOMPARE(text(QStringLiteral("select YwMoney::text from ClientYewu where DataType = '采购入库货款'")),
                 QStringLiteral("480.0000"));
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("采购入库单-%1.pdf").arg(form->EdtInOutNo->text()))));
    }

    // The second of two persons of one name chosen as 责任人 is saved; his
    // stored receipt, edited and saved again after a click into the box and
    // out of it, stays as it was.
    void namesakeResponsibleStaysChosen()
    {
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('W01', '王明', 8), ('W02', '王明', 8)")));
        // Sends the event straight to the box, so the test does not depend on the window really
        // having the focus.
        const auto leave = [](QWidget* box) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box, &out);
        };
        auto form = openForm();
        fillHeader(*form);
        // Chosen by the code behind the item, because both items show the same name and a search
        // by text could end at W01.
        form->CmbSellMan->setCurrentIndex(form->CmbSellMan->findData(QStringLiteral("W02"), ComboObjectRole));
        // Leaving the box is the moment at which a typed name could be looked up again. The choice
        // of W02 has to survive it although W01 has the same name.
        leave(form->CmbSellMan);
        form->lines().appendLine(line(1, QStringLiteral("2")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(text(QStringLiteral("select SellMan from StoreGoodsInOut")), QStringLiteral("W02"));
        // The whole row as one text, so a change in whichever column by the second save is
        // noticed.
        const QString row = QStringLiteral("select row_to_json(a)::text from StoreGoodsInOut a");
        const QString stored = text(row);
        form.reset();

        // opened by its key to be changed, as the query's 修改 opens it
        auto again = std::make_unique<TFrmCaigouIn>();
        again->setPaymentGatherer([](int) { return std::nullopt; });
        // Key and edit mode are set before show(), so the form opens on the stored receipt and is
        // ready for changes.
        again->setDocumentKey(count(QStringLiteral("select InOutRecnum from StoreGoodsInOut")));
        again->setEditMode(1);
        again->show();
        QVERIFY(again->isEditing());
        QCOMPARE(again->CmbSellMan->selectedCode(), QStringLiteral("W02"));
        leave(again->CmbSellMan);
        again->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(text(row), stored);
        // init() does not clear DepartPeson, so both persons are removed here, after the receipt
        // that names W02.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from DepartPeson where C_code in ('W01', 'W02')")));
    }

    void failedSaveKeepsTheInput()
    {
        auto form = openForm();
        fillHeader(*form);
        form->EdtNote->setText(QStringLiteral("留着"));
        form->lines().appendLine(line(1, QStringLiteral("2")));
        // The trigger fails on the insert of a line, so the header's insert has to be undone with
        // it: the count of 0 below proves that no header without lines is left.
        QVERIFY(exec(db(), QStringLiteral("create or replace function fail_lines() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'forced'; end $$")));
        QVERIFY(exec(db(), QStringLiteral("create trigger fail_lines before insert on StoreGoodsInOutDetail "
                                          "for each row execute function fail_lines()")));
        form->BtnSaveClick();
        // Dropped directly after the save and ahead of the comparisons. A failing comparison
        // returns from the test and would otherwise leave the trigger in place for the tests that
        // follow.
        QVERIFY(exec(db(), QStringLiteral("drop trigger fail_lines on StoreGoodsInOutDetail")));
        QCOMPARE(messages->last().text, QStringLiteral("数据保存出错！"));
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->EdtNote->text(), QStringLiteral("留着"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut")), 0);
    }

    // The line dialog prices from the purchase price; a changed code takes
    // the new goods' price, an unchanged one keeps the typed price.
    void lineDialogPricesFromThePurchasePrice()
    {
        // Goods 2 gets a price different from the 150 of goods 1, so a changed code can be seen in
        // the price. init() does not reset it; later tests give their own prices.
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set BuyPrice = 75 where GoodsCode = 2")));
        DocumentLines lines;
        {
            TFrmCaigouInDetail dialog(0, 1, QString(), lines);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("采购入库明细添加"));
            dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Called directly in place of leaving the field; this is the step that looks the goods
            // up and fills in the price.
            dialog.EdtGoodsCodeExit();
            QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("150.00"));
            dialog.EdtAmount->setText(QStringLiteral("2"));
            dialog.EdtPrice->setText(QStringLiteral("140"));
            dialog.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        // The dialog opened for a change works on the current row of the lines, so the row is set
        // before it is constructed.
        lines.setCurrentRow(0);
        TFrmCaigouInDetail dialog(1, 1, QStringLiteral("成品"), lines);
        dialog.show();
        // The code is still S1, so the typed 140 stays and is not replaced by the purchase price
        // of 150. Only the change to S2 below fetches a new price.
        dialog.EdtGoodsCodeExit();
        QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("140.00"));
        dialog.EdtGoodsCode->setText(QStringLiteral("S2"));
        dialog.EdtGoodsCodeExit();
        QCOMPARE(dialog.EdtPrice->text(), QStringLiteral("75.00"));
    }
    // The receipt's line takes a negative quantity (goods received too many
    // going back); zero and a text that is no number are refused.
    void lineDialogQuantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // An empty message means the line was accepted without one; an empty stored text means no
        // line was added.
        QTest::newRow("-2") << "-2" << "" << "-2.0000";
        QTest::newRow("0") << "0" << "商品数量不能为零！" << "";
        QTest::newRow("text") << "两件" << "商品数量输入错误！" << "";
    }
    void lineDialogQuantities()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        DocumentLines lines;
        TFrmCaigouInDetail dialog(0, 1, QString(), lines);
        dialog.show();
        dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
        dialog.EdtGoodsCodeExit();
        dialog.EdtAmount->setText(typed);
        dialog.BtnSaveCloseClick();
        QCOMPARE(messages->last().text, message);
        QCOMPARE(lines.count(), stored.isEmpty() ? 0 : 1);
        if (!stored.isEmpty())
            QCOMPARE(lines.at(0).amount.toString(), stored);
    }
    // The return's line: typed 5, stored -5, shown 5 again; a negative typed
    // quantity is refused.
    void returnLineQuantityTypedPositive()
    {
        DocumentLines lines;
        {
            TFrmCaigouOutDetail dialog(0, 1, QString(), lines);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("采购退货明细添加"));
            dialog.EdtGoodsCode->setText(QStringLiteral("S1"));
            dialog.EdtGoodsCodeExit();
            dialog.EdtAmount->setText(QStringLiteral("-5"));
            dialog.BtnSaveCloseClick();
            QCOMPARE(messages->last().text, QStringLiteral("商品数量输入错误！"));
            QCOMPARE(lines.count(), 0);
            // The refused dialog stays open and usable, so the quantity is corrected in place and
            // saved with the same goods.
            dialog.EdtAmount->setText(QStringLiteral("5"));
            dialog.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        // The sign is turned when the line is stored, and turned back when the dialog below shows
        // it for a change.
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-5.0000"));
        lines.setCurrentRow(0);
        TFrmCaigouOutDetail reopened(1, 1, QStringLiteral("成品"), lines);
        reopened.show();
        QCOMPARE(reopened.EdtAmount->text(), QStringLiteral("5.00"));
    }
    void menuStartsANewReturn()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("采购管理/采购退货"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowPurchaseReturnEntry")));
        item->trigger();
        auto* form = main.findChild<TFrmCaigouOut*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("采购退货单"));
        QVERIFY(form->isEditing());
        QVERIFY(form->TuiInOutNo->isEnabled());
    }

    // Only a printed and checked receipt is found; the return takes its
    // header and plan number and its lines negated; printed from its form
    // with its default template, its approval lowers the plan's received
    // quantities (parameter 31 = 1).
    void returnFromAReceipt()
    {
        addPlans();
        // Received quantities now move at approval, so the print further down must leave the plan
        // alone.
        dm().SysParams[31] = 1;
        // RK1 is approved (6), RK2 only printed (2). Both are inserted directly, without the
        // steps, so the plan still shows the 6 received from addPlans().
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, "
                                          "StoreID, ClientID, SellMan, OldInOutNo) values "
                                          "(700, 'RK1', 11, 6, 1, 2, 'K01', 'CG1'), (701, 'RK2', 11, 2, 1, 2, 'K01', 'CG1')")));
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice) values (700, 1, '成品', 4, 150), (701, 1, '成品', 4, 150)")));
        auto form = std::make_unique<TFrmCaigouOut>();
        form->setPaymentGatherer([](int) { return std::nullopt; });
        form->show();
        form->TuiInOutNo->setText(QStringLiteral("RK2"));
        form->BtnQueryClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单号不存在！"));
        QCOMPARE(form->lines().count(), 0);
        form->TuiInOutNo->setText(QStringLiteral("RK1"));
        form->BtnQueryClick();
        QCOMPARE(form->CmbClient->selectedID(), 2);
        QCOMPARE(form->OldInOutNo->text(), QStringLiteral("CG1"));
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("-4.0000"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        // -4 × 150 = -600. The return keeps both numbers, that of the receipt it came from and
        // that of the plan, and is stored as kind 12.
        QCOMPARE(text(QStringLiteral("select TuiInOutNo || '/' || OldInOutNo || '/' || DJMoneys::text || '/' || InOutType "
                                     "from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("RK1/CG1/-600.0000/12"));
        QTemporaryDir folder;
        printToPdf(*form, folder);
        const QString pdf = folder.filePath(QStringLiteral("采购退货单-%1.pdf").arg(form->EdtInOutNo->text()));
        QVERIFY2(QFile::exists(pdf), qPrintable(messages->last().text));
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 2);
        PurchaseSteps steps = PurchaseSteps::ofLogin(sdPurchaseReturn);
        QVERIFY(steps.approve(key).done());
        // 6 - 4 = 2: the return's negative quantity is added to the received quantity at approval.
        QCOMPARE(text(QStringLiteral("select FHAmount::text from OrderInOutDetail where GoodsCode = 1")),
                 QStringLiteral("2.0000"));
    }

    // A plan's quantities come into a return negated.
    void returnFromAPlanNegates()
    {
        // Value 1 takes the planned quantities in full, so 10, 4 and 2 arrive as -10, -4 and -2
        // whatever was received.
        dm().SysParams[23] = 1;
        addPlans();
        auto form = std::make_unique<TFrmCaigouOut>();
        form->show();
        form->OldInOutNo->setText(QStringLiteral("CG1"));
        form->OldInOutNoEnter();
        QStringList taken;
        for (const DocumentLine& l : form->lines().lines())
            taken << l.amount.toString();
        QCOMPARE(taken, (QStringList{"-10.0000", "-4.0000", "-2.0000"}));
    }
    // "导入明细" into a return sends goods back: a sheet's 2 becomes -2 and
    // a negative quantity is refused naming its row.  The return lowers the
    // payable and the plan's received quantity at print and the stock at
    // approval; the books agree with the documents after every step.
    void importTakesGoodsBack()
    {
        addPlan(QStringLiteral("CG9"), {{1, 10}});
        // The goods have to be received first, so that there is stock to send back and a received
        // quantity to lower.
        receive(QStringLiteral("CG9"), {line(1, QStringLiteral("10"))});
        QCOMPARE(stock(1), QStringLiteral("10.0000"));
        QCOMPARE(booksDiffer(), QStringList());

        QTemporaryDir folder;
        const QString sheet = folder.filePath(QStringLiteral("return.csv"));
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The heading is row 1 of the sheet, so the negative quantity stands in row 3, the row
        // named in the refusal. The valid row 2 is imported all the same.
        file.write("编号,数量,单价\nS1,2,150\nS1,-1,150\n");
        file.close();
        auto form = std::make_unique<TFrmCaigouOut>();
        form->setPaymentGatherer([](int) { return std::nullopt; });
        form->show();
        fillHeader(*form);
        // Only the number is entered, without OldInOutNoEnter(), so the return belongs to the plan
        // but takes no lines from it; the one line comes from the sheet.
        form->OldInOutNo->setText(QStringLiteral("CG9"));
        const QString result = ImportLinesThroughDialog([&form] { form->ImportLinesClick(); }, sheet);
        QVERIFY2(result.contains(QStringLiteral("第3行：商品数量“-1”输入错误，退货数量请填正数")), qPrintable(result));
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("-2.0000"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        // -2 × 150 = -300.
        QCOMPARE(text(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("-300.0000"));

        PurchaseSteps steps = PurchaseSteps::ofLogin(sdPurchaseReturn);
        QVERIFY(steps.print(key, {}).done());
        QCOMPARE(text(QStringLiteral("select YwMoney::text || ' ' || DataType from ClientYewu where InOutRecnum = ?"), {key}),
                 QStringLiteral("-300.0000 采购退货货款"));
        // 10 - 2 = 8 already at print, since parameter 31 is 0; the stock follows at approval,
        // also from 10 to 8.
        QCOMPARE(text(QStringLiteral("select FHAmount::text from OrderInOutDetail")), QStringLiteral("8.0000"));
        QCOMPARE(booksDiffer(), QStringList());
        QVERIFY(steps.approve(key).done());
        QCOMPARE(stock(1), QStringLiteral("8.0000"));
        QCOMPARE(booksDiffer(), QStringList());
    }

    // Filled from a plan under parameter 23 = 2, a line received too many
    // comes in above zero: the save refuses it, naming the line, and writes
    // nothing.  Without it the return saves, prints and approves.
    void planFillOverReceived()
    {
        dm().SysParams[23] = 2;
        // Planned 2 and 5, received 3 and 1, so the remainders are -1 and 4. Negated for the
        // return they become 1 and -4, and the first has the wrong sign for goods going back.
        addPlan(QStringLiteral("CG9"), {{1, 2}, {2, 5}});
        receive(QStringLiteral("CG9"), {line(1, QStringLiteral("3")), line(2, QStringLiteral("1"))});
        // more of goods 2 in stock than the plan brought
        receive(QString(), {line(2, QStringLiteral("9"))});
        QCOMPARE(booksDiffer(), QStringList());

        auto form = std::make_unique<TFrmCaigouOut>();
        form->setPaymentGatherer([](int) { return std::nullopt; });
        form->show();
        form->OldInOutNo->setText(QStringLiteral("CG9"));
        form->OldInOutNoEnter();
        QStringList taken;
        for (const DocumentLine& l : form->lines().lines())
            taken << l.amount.toString();
        QCOMPARE(taken, (QStringList{"1.0000", "-4.0000"}));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("第1行商品编号/名称:S1/雕像1：退货数量不能为正数！"));
        QVERIFY(form->isEditing());
        // The refusal comes before anything is written: no return exists and the books still
        // agree.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 12")), 0);
        QCOMPARE(booksDiffer(), QStringList());

        // Without the positive line the return holds just -4 of goods 2 and can go through all
        // steps.
        form->lines().removeLine(0);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        PurchaseSteps steps = PurchaseSteps::ofLogin(sdPurchaseReturn);
        QVERIFY(steps.print(key, {}).done());
        // Goods 1 keeps its 3; goods 2 goes from 1 to 1 - 4 = -3. The 9 pieces received without a
        // plan do not count here.
        QCOMPARE(text(QStringLiteral("select string_agg(FHAmount::text, ' ' order by GoodsCode) from OrderInOutDetail")),
                 QStringLiteral("3.0000 -3.0000"));
        QCOMPARE(booksDiffer(), QStringList());
        QVERIFY(steps.approve(key).done());
        QCOMPARE(stock(1), QStringLiteral("3.0000"));
        // 1 + 9 - 4 = 6. The receipt of 9 is what keeps this stock from going negative, which
        // would block the approval.
        QCOMPARE(stock(2), QStringLiteral("6.0000"));
        QCOMPARE(booksDiffer(), QStringList());
    }

    // A purchase document of goods 2 (no stock) of that kind, flags and
    // quantity at 8 from supplier 2, named after plan CG1.
    int addPurchaseDocument(const QString& number, int kind, int flags, const QString& amount)
    {
        // Inserted directly, so flags can be set that the steps would not reach for this kind. The
        // total follows the quantity: 5 gives 40, -5 gives -40. CG1 is written as the plan number
        // even when the test has not called addPlans().
        const int key = count(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "ClientID, SellMan, ZDMan, OldInOutNo, DJMoneys) values "
                                             "(?, ?, ?, 1, 2, 'K01', 'ADMIN', 'CG1', 8 * ?::numeric) "
                                             "returning InOutRecnum"),
                              {number, kind, flags, amount});
        // The result is not checked with QVERIFY, because its plain return does not fit a function
        // that returns the key.
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice) values (?, 2, '成品', ?::numeric, 8)"),
             {key, amount});
        return key;
    }
    std::unique_ptr<TFrmCaigouCheck> openCheck(int key = 0)
    {
        // The caller owns the created form. Key 0 opens it empty, to be searched by number;
        // another key shows that document at once.
        std::unique_ptr<TFrmCaigouCheck> form(CreatePurchaseCheck(key));
        form->setPaymentGatherer([](int) { return std::nullopt; });
        form->show();
        return form;
    }

    void menuOpensTheCheckForm()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("采购管理/入库审核"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowPurchaseCheck")));
        item->trigger();
        auto* form = main.findChild<TFrmCaigouCheck*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("入库审核"));
        QVERIFY(!form->isEditing());
    }

    // Opened from the menu as a tab: "审核成功!" shows over the approved
    // state and the tab goes with the form at once; the payable and the
    // balances follow the approved receipt.
    void dockedCheckClosesItsTab()
    {
        dm().SysParams[28] = 1;
        const int key = addPurchaseDocument(QStringLiteral("CK3"), 11, 2, "5");
        // The inserted document has the printed flag but no print date; this completes it as a
        // printed one.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set PrintDate = localtimestamp where InOutRecnum = ?"),
                     {key}));
        TFrmMain main;
        main.show();
        MainMenuAction(&main, QStringLiteral("采购管理/入库审核"))->trigger();
        // A guarded pointer, because the form belongs to the main window and may be deleted while
        // it closes; the pointer then becomes null and does not dangle.
        QPointer<TFrmCaigouCheck> form = main.findChild<TFrmCaigouCheck*>();
        QVERIFY(form);
        form->setPaymentGatherer([](int) { return std::nullopt; });
        WorkArea* area = main.RzPageControl1;
        // The tab's index is taken while the form exists, since the sheet can no longer be reached
        // through the form once it has closed.
        const int tab = area->indexOf(form->parentWidget());
        QVERIFY(tab > 0 && !area->isSheetHidden(tab));
        form->InOutNoCode->setText(QStringLiteral("CK3"));
        form->BtnQueryClick();
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
        QString stateUnderMessage;
        // The label is read while the message is on screen. After the call the form may be gone,
        // so this is the moment to see that it already shows the approved state.
        messages->whileShown([&](const MessageRecorder::Message& m) {
            if (m.text == QStringLiteral("审核成功!") && form)
                stateUnderMessage = form->LblState->text();
        });
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(stateUnderMessage, QStringLiteral("单据状态：单据已审核"));
        // Both outcomes are accepted: already deleted, or closing with the deletion still to come.
        QVERIFY(!form || form->isClosing());
        QVERIFY(area->isSheetHidden(tab));
        QVERIFY(area->currentIndex() != tab);

        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 6);
        // The sum posted must equal the sum of the receipts with bit 4 set and bit 16 clear. For
        // this receipt 6 & 20 = 4, so it counts with 5 × 8 = 40.
        QCOMPARE(text(QStringLiteral("select coalesce(sum(YwMoney), 0)::text from ClientYewu "
                                     "where DataType = '采购入库货款'")),
                 text(QStringLiteral("select coalesce(sum(DJMoneys), 0)::text from StoreGoodsInOut "
                                     "where InOutType = 11 and InOutFlags & 20 = 4")));
        QCOMPARE(SalesFixture::rebuildDifferences(db()), 0);
    }

    // Only printed, unapproved receipts and returns are found.
    void checkFindsPrintedUnapproved_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("found");
        // Kinds 11 and 12 with flags 2 are found. The other rows each break one condition: not
        // printed, already approved, or another kind.
        QTest::newRow("printed receipt") << 11 << 2 << true;
        QTest::newRow("printed return") << 12 << 2 << true;
        QTest::newRow("unprinted receipt") << 11 << 0 << false;
        QTest::newRow("approved receipt") << 11 << 6 << false;
        QTest::newRow("price change") << 13 << 2 << false;
    }
    void checkFindsPrintedUnapproved()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(bool, found);
        const int key = addPurchaseDocument(QStringLiteral("CK1"), kind, flags, kind == 12 ? "-1" : "1");
        auto form = openCheck();
        form->InOutNoCode->setText(QStringLiteral("CK1"));
        form->BtnQueryClick();
        // A search without a result leaves the form without a document, which currentKey() reports
        // as 0.
        QCOMPARE(form->currentKey(), found ? key : 0);
        if (!found)
            QCOMPARE(messages->last().text, QStringLiteral("该单号不存在或已经审核！"));
    }

    // A receipt approves, posts once (parameter 28 = 1) and the form closes;
    // a return short of stock is refused and the form stays; an unprinted
    // document shown by its key is refused.
    void checkApproves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("message");
        QTest::newRow("receipt") << 11 << 2 << "审核成功!";
        // init() has emptied the stock, so sending back 5 of goods 2 would take it to -5.
        QTest::newRow("return short of stock") << 12 << 2 << "商品编号/名称:S2/雕像2是负库不允许审核！";
        QTest::newRow("unprinted") << 11 << 0 << "该单未打印!";
    }
    void checkApproves()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, message);
        addPlans();
        // Both parameters are set to 1, so posting and plan quantity wait for the approval; a
        // refused approval must therefore leave both unchanged.
        dm().SysParams[28] = 1;
        dm().SysParams[31] = 1;
        const int key = addPurchaseDocument(QStringLiteral("CK2"), kind, flags, kind == 12 ? "-5" : "5");
        auto form = openCheck(key);
        QCOMPARE(form->currentKey(), key);
        form->BtnCheckClick();
        QTEST(messages->last().text, "message");
        const bool done = message == QStringLiteral("审核成功!");
        // After a success the form closes itself, but the test still owns the object and may ask
        // it. After a refusal it stays open.
        QCOMPARE(form->isVisible(), !done);
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 done ? 6 : flags);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DataType = '采购入库货款'")), done ? 1 : 0);
        // parameter 31 = 1: the plan's received quantity grows with the approval
        QCOMPARE(text(QStringLiteral("select FHAmount::text from OrderInOutDetail where GoodsCode = 2")),
                 done ? QStringLiteral("9.0000") : QStringLiteral("4.0000"));
    }
};

VELMORA_TEST_MAIN(TestCaigouIn)
#include "tst_caigou_in.moc"
