/*
 * Drives the sales document form through its widgets and handlers against a PostgreSQL database,
 * then checks what the form shows, which messages came up and what the tables hold. One session
 * with its partners, customers and salespeople serves the whole run, while the sales and order
 * tables are emptied before each test row, so a test that changes shared rows has to put them
 * back. The usual path is to open the form, fill the header, append a line straight to its line
 * model, call a button's handler and compare. A document's state is read from InOutFlags: 1 is an
 * open document, bit 2 printed, bit 4 approved and bit 16 superseded by a split. Dialogs, printers
 * and operator answers are replaced by hooks, which must be set before the action that uses them.
 */
#include "core/DocumentLines.h"
#include "core/PriceDiscount.h"
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellOut.h"
#include "sales/UntSellTuiDan.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestMain.h"
#include "warehouse/DocumentCorrection.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/InputText.h"
#include "widgets/MasterPicker.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace SalesFixture;

// "销售单" driven as a clerk drives it: the list, the header and its locks,
// the customer, the lines and the sales order a document starts from.
class TestSellOut : public QObject
{
    Q_OBJECT

private:
    // Owns the database and the data module from initTestCase to cleanupTestCase. db() and dm()
    // dereference it unchecked, so they can be used only between those two.
    std::unique_ptr<TestSession> session;
    // Renewed by init for each data row, so message counts and whole-list comparisons start from
    // an empty record. Answers are queued on it before the action that asks the question.
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }
    TDM_data& dm() { return session->dm(); }

    // The list is already loaded on return, so parameters and documents that should affect it have
    // to be in place before the call. The caller owns the form; a bare openForm()->listCount()
    // destroys it again at the end of the statement.
    static std::unique_ptr<TFrmSellOut> openForm()
    {
        // Built without a key, so the form lists the open documents instead of one chosen
        // document.
        auto form = std::make_unique<TFrmSellOut>();
        form->show();
        return form;
    }
    // Takes the base class so that the sales form and the return form can both be filled by it.
    // Store and partner are chosen by id and the salesperson by code, so the order of the combo
    // items does not matter.
    static void fillHeader(TFrmSalesDocumentEntry& form)
    {
        form.CmbStore->setCurrentIndex(ComboIndexOfID(form.CmbStore, 1));
        form.CmbClient->setCurrentIndex(ComboIndexOfID(form.CmbClient, 1));
        ComboSelectCode(form.CmbSellMan, QStringLiteral("P01"));
    }
    // A line of goods `goods` at `discount` of its list price.
    static DocumentLine line(int goods, const QString& listPrice, const QString& amount = QStringLiteral("1"))
    {
        // The line starts undiscounted: its sale price equals its list price and Discount is 1.
        // line(4, "100", "2") is therefore two pieces of goods 4 at 100, worth 200.
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        // The parse result is dereferenced without a test, here and for the price, so callers must
        // pass texts that are valid figures.
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(listPrice);
        // The list price is kept as a decimal and the discount below as text; figure() reads
        // either kind.
        l.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(l.salePrice));
        l.extra.insert(QStringLiteral("Discount"), QStringLiteral("1"));
        return l;
    }
    static QString figure(const DocumentLine& l, const char* field)
    {
        // Formatting to four decimals makes values of different origin comparable: a discount set
        // as the text "1" and one read back from the database both give "1.0000".
        return PriceDiscount::extraFigure(l.extra.value(QString::fromLatin1(field))).toString(4);
    }
    // Writes a header straight into the table, without lines and without the form, and returns its
    // key. The partner is a QVariant so that a null one can be stored, and the maker can be varied
    // for the own-documents test.
    int addDocument(int flags, const QVariant& client = 1, const QString& maker = QStringLiteral("ADMIN"))
    {
        // Counts on through the whole run although init empties the table, so a document number is
        // not used twice: XS1, XS2 and so on.
        static int number = 0;
        return value(db(),
                     QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                    "SellMan, ZDMan, InOutDate) values (?, 16, ?, 1, ?, 'P01', ?, localtimestamp) "
                                    "returning InOutRecnum"),
                     {QStringLiteral("XS%1").arg(++number), flags, client, maker})
            .toInt();
    }

private slots:
    void initTestCase()
    {
        // Must come first, because the inserts below go through db(), which needs the session. If
        // a check in initTestCase fails, Qt Test runs none of the test functions.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // A second store partner, for the scope test and for changing the partner. The id is
        // written explicitly because the tests refer to it as 3; PostgreSQL needs the overriding
        // clause to accept a given value in an always-generated identity column.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (3, 'MD3', '三号门店', 1)")));
        // P01 is the salesperson fillHeader chooses. P02 serves where a value has to differ from
        // that choice, as the second salesperson or the one taken from an order.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('P01', '王销售', 2), ('P02', '李销售', 2)")));
        // The two customers differ in name, phone and address, so data left over from K1 after a
        // change to K2 shows in any of those fields.
        QVERIFY(exec(db(), QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomTel, CustomAdder) "
                                          "values ('K1', '张先生', '13800000001', '园林路 8 号'), "
                                          "('K2', '李女士', '13800000002', '湖滨路 2 号')")));
        // goods 4 is sold without a stock test
        QVERIFY(exec(db(), QStringLiteral("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = 4")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The amount label is compared at two decimals in batchDiscount.
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        // Done once for the run; menuStartsANewDocument relies on the openers registered by these
        // two calls.
        RegisterShellTargets();
        RegisterSalesTargets();
    }
    // Runs before each data row, not just once per test function. Parameters 18, 23 and 32 are
    // reset here; 15, 27, 28, 30, 31 and 34 keep their last value, so the tests of the steps and
    // of the search set those themselves.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Several tests read StoreGoodsInOut without a where clause and count on finding only the
        // document they saved.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        // Order numbers such as DD1 are inserted anew for each data row.
        QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut")));
        dm().SysParams[18] = 0;
        dm().SysParams[23] = 0;
        dm().SysParams[32] = 1;
    }
    // Runs after a failed test too. It takes away an input answer set by a discount test and logs
    // ADMIN in again after a test that switched to another operator.
    void cleanup()
    {
        messages.reset();
        SetInputTextProvider({});
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    void menuStartsANewDocument()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("销售管理/销售单"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowSalesDocument")));
        // the server's time around the opening, the earlier to its minute
        QDateTime before = value(db(), QStringLiteral("select localtimestamp")).toDateTime();
        // Dropping the seconds allows for a form that shows the time to the minute. With a server
        // time of 10:30:45, a shown 10:30:00 would lie before the opening; against 10:30:00 it
        // passes.
        before.setTime(QTime(before.time().hour(), before.time().minute()));
        item->trigger();
        const QDateTime after = value(db(), QStringLiteral("select localtimestamp")).toDateTime();
        // The menu puts the form below the main window, so it is found as a child there and needs
        // no deletion by the test.
        auto* form = main.findChild<TFrmSellOut*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("销售单"));
        // A new document opens ready for input. It has no number yet, and editing, deleting and
        // printing stay disabled because there is no stored document for them to work on.
        QVERIFY(form->isEditing());
        QVERIFY(form->EdtInOutNo->text().isEmpty());
        QVERIFY(!form->BtnEdit->isEnabled() && !form->BtnDelete->isEnabled() && !form->BtnPrint->isEnabled());
        const QDateTime shown = form->DtpInOutDate->dateTime();
        QVERIFY2(before <= shown && shown <= after,
                 qPrintable(shown.toString(Qt::ISODateWithMs) + QStringLiteral(" outside ") + before.toString(Qt::ISODate)
                            + QStringLiteral(" – ") + after.toString(Qt::ISODateWithMs)));
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据未打印未审核"));
        QCOMPARE(form->LblInOutDate->text(), QStringLiteral("销售日期"));
        QVERIFY(form->BtnOldInOutNo->isEnabled());  // the order query gives its picker
        // Only a lower bound is checked, since init does not empty the log and earlier openings
        // may have left the same entry.
        QVERIFY(value(db(), QStringLiteral("select count(*) from z_sys_log where c_menu = '销售单' "
                                           "and c_remarks = '进入销售单'"))
                    .toInt()
                >= 1);
    }

    void openDocuments_data()
    {
        // Of the flags 1, 3, 7 and 17 the last two are not listed in either row. With the approval
        // step the printed 3 still waits for approval, so 1 and 3 make two; without it printing
        // ends the work and only 1 is left.
        QTest::addColumn<int>("approvalStep");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("approveShown");
        // open, printed, approved, superseded by a split
        QTest::newRow("approval step") << 1 << 2 << true;
        QTest::newRow("no approval step") << 0 << 1 << false;
    }
    void openDocuments()
    {
        QFETCH(int, approvalStep);
        // Set before the form is opened, because both the list and the approval button depend on
        // it.
        dm().SysParams[32] = approvalStep;
        for (int flags : {1, 3, 7, 17})
            addDocument(flags);
        auto form = openForm();
        QFETCH(int, listed);
        QCOMPARE(form->listCount(), listed);
        QFETCH(bool, approveShown);
        QCOMPARE(!form->BtnCheck->isHidden(), approveShown);
    }

    // The scope "ClientID in (1)" drops the document of partner 3 and leaves three of four.
    // Restricting to the operator's own documents then also drops the one made by u2 and leaves
    // two: partner 1 and the one without a partner, both made by ADMIN.
    void scopes()
    {
        addDocument(1, 1);
        addDocument(1, 3);
        // A typed but null variant, which is bound as SQL NULL.
        addDocument(1, QVariant(QMetaType(QMetaType::Int)));  // no store partner: passes the scope
        addDocument(1, 1, QStringLiteral("u2"));
        // Kept so that the scope can be put back before anything is compared. A failing QCOMPARE
        // returns at once and would leave the narrowed scope to the tests that follow.
        const QString partners = dm().PartnerScopeStore;
        dm().PartnerScopeStore = QStringLiteral("ClientID in (1)");
        // A new form is opened for each figure, so each list is read under the settings of that
        // moment.
        const int inScope = openForm()->listCount();
        dm().RightOwnOnly = true;
        const int own = openForm()->listCount();
        dm().RightOwnOnly = false;
        dm().PartnerScopeStore = partners;
        QCOMPARE(inScope, 3);
        QCOMPARE(own, 2);
    }

    // Opening by key narrows the list to that one document and loads its optional dates and its
    // customer.
    void oneDocumentByKeyAndItsDates()
    {
        const int key = addDocument(1);
        // YewuFlag 3 combines bit 1 for delivery and bit 2 for installation, so both boxes must be
        // ticked. The delivery date 1900-01-01 stands for no date: the tick stays, but the text
        // does not parse as a date.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set YewuFlag = 3, SonghuoDate = '1900-01-01', "
                                          "FixOrderDate = '2026-05-01 10:30', CustomCode = 'K1', "
                                          "CustomID = (select CustomID from CustomInfo where CustomCode = 'K1') "
                                          "where InOutRecnum = ?"),
                         {key}));
        // A second open document, which would make the count 2 if the key did not limit the list.
        addDocument(1);
        std::unique_ptr<TFrmSellOut> form(CreateSalesDocument(key, -1));
        form->show();
        QCOMPARE(form->listCount(), 1);
        // An open document shown by its key goes straight into editing if the operator may modify
        // it. stepsFollowTheState and modifyNeedsItsRight cover the cases where it does not.
        QVERIFY(form->isEditing());
        QVERIFY(form->Delivery->tick->isChecked() && form->Installation->tick->isChecked());
        QVERIFY(!TickedDate::parse(form->Delivery->date->text()).isValid());
        QCOMPARE(form->Installation->date->text(), QStringLiteral("2026-05-01 10:30"));
        QVERIFY(form->customerId() > 0);
        QVERIFY(form->Installation->date->isEnabled());
    }

    // The store is checked before the partner, and the line editor opens only once both are
    // chosen. A salesperson is not needed for that.
    void lineCommandsNeedStoreAndPartner()
    {
        auto form = openForm();
        int opened = 0;
        // Stands in for the line dialog and only counts its calls, so a count of 0 shows that both
        // refusals came before the editor was reached.
        form->setLineEditor([&opened](int, int, const QString&, DocumentLines&) { ++opened; });
        form->AddLineClick();
        QCOMPARE(messages->last().text, QStringLiteral("请选择库房!"));
        form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        form->AddLineClick();
        QCOMPARE(messages->last().text, QStringLiteral("请选择销售门店!"));
        QCOMPARE(opened, 0);
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 1));
        form->AddLineClick();
        QCOMPARE(opened, 1);
    }

    void storePartnerLockedByLines()
    {
        auto form = openForm();
        fillHeader(*form);
        // Moves from partner 1, chosen by fillHeader, to partner 3. While there are no lines the
        // change has to be silent.
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 3));  // no lines: accepted
        QVERIFY(messages->messages().isEmpty());
        QCOMPARE(form->CmbClient->selectedID(), 3);
        // The line is put into the model directly, which is enough to lock the partner; no line
        // dialog is involved.
        form->lines().appendLine(line(4, QStringLiteral("100")));
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 1));
        QCOMPARE(messages->last().text, QStringLiteral("已有商品列表，不能修改门店,否则容易造成价格差异！"));
        // The refused choice is undone in the box itself, which shows partner 3 again.
        QCOMPARE(form->CmbClient->selectedID(), 3);
        // without lines the choice is free again
        form->ClearLinesClick();
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 1));
        QCOMPARE(form->CmbClient->selectedID(), 1);
        // Exactly one message in the whole test: putting the old partner back must not raise the
        // refusal a second time, and the free changes raise none.
        QCOMPARE(messages->messages().size(), 1);
    }

    // With parameter 18 set, K2 typed over K1 is put back to K1 once there are lines, and a
    // message says why. With 0 the change is accepted and the new customer's data replaces the
    // old.
    void customerLock_data()
    {
        QTest::addColumn<int>("parameter18");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("locked") << 1 << "K1" << "张先生";
        QTest::newRow("free") << 0 << "K2" << "李女士";
    }
    void customerLock()
    {
        QFETCH(int, parameter18);
        dm().SysParams[18] = parameter18;
        auto form = openForm();
        form->CustomCode->setText(QStringLiteral("K1"));
        // Setting the text does not look the customer up; the handler for leaving the box does,
        // and fills in phone and address.
        form->CustomCodeExit();
        QCOMPARE(form->EdtUserTele->text(), QStringLiteral("13800000001"));
        QCOMPARE(form->EdtUserAddress->text(), QStringLiteral("园林路 8 号"));
        form->lines().appendLine(line(4, QStringLiteral("100")));
        form->CustomCode->setText(QStringLiteral("K2"));
        form->CustomCodeExit();
        QFETCH(QString, shown);
        QCOMPARE(form->CustomCode->text(), shown);
        QFETCH(QString, name);
        QCOMPARE(form->EdtUserName->text(), name);
        // The message must appear in the locked row and must be absent in the free one.
        QCOMPARE(messages->contains(QStringLiteral("已有商品列表，不能修改客户信息,否则容易造成价格差异！")),
                 parameter18 != 0);
    }

    void customerPicker()
    {
        auto form = openForm();
        // Replaces the customer dialog by a fixed answer. The code it returns has to fill the
        // header just as a typed code does.
        form->setCustomerPicker([] { return QStringLiteral("K2"); });
        form->BtnCustomCodeClick();
        QCOMPARE(form->CustomCode->text(), QStringLiteral("K2"));
        QCOMPARE(form->EdtUserName->text(), QStringLiteral("李女士"));
        // The id is assigned by the database, so it is read back instead of being written here as
        // a number.
        QCOMPARE(form->customerId(), value(db(), QStringLiteral("select CustomID from CustomInfo where CustomCode = 'K2'")).toInt());
    }

    // A code that names nobody keeps no other customer's id.
    void unknownCustomerCodeSavesNoId_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("leave");
        QTest::newRow("unknown, left") << "NOBODY" << true;
        // The box is changed but its exit handler never runs, so the old id has to be dropped by
        // the change of text itself. Without that the sale would be saved with the typed code and
        // the id of K1.
        QTest::newRow("unknown, not left") << "NOBODY" << false;
        QTest::newRow("cleared") << "" << true;
    }
    void unknownCustomerCodeSavesNoId()
    {
        QFETCH(QString, code);
        auto form = openForm();
        fillHeader(*form);
        form->CustomCode->setText(QStringLiteral("K1"));
        form->CustomCodeExit();
        // Makes sure an id was really held first; otherwise the 0 expected below would prove
        // nothing.
        QVERIFY(form->customerId() > 0);
        form->CustomCode->setText(code);
        QFETCH(bool, leave);
        if (leave)
            form->CustomCodeExit();
        QCOMPARE(form->customerId(), 0);
        form->lines().appendLine(line(4, QStringLiteral("100")));
        form->BtnSaveClick();
        // An unknown code does not block the save: the sale is stored with the code as typed and
        // without a customer id.
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QSqlQuery q(db());
        // The coalesce lets the cleared row compare as an empty text whether the column holds NULL
        // or ''.
        QVERIFY(q.exec(QStringLiteral("select coalesce(CustomCode, ''), CustomID from StoreGoodsInOut")) && q.next());
        QCOMPARE(q.value(0).toString(), code);
        // The form's id 0 has to reach the table as NULL, not as a customer numbered 0.
        QVERIFY(q.value(1).isNull());
    }

    // 客户编号 typed over a customer found, never left, and the sheet closed
    // by the work area's × (a tool button taking no focus), the question
    // answered 是 from its own window: the customer is looked up before the
    // save, as leaving the box does.
    void closedWithYesLooksTheCustomerUp_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("amount");  // a return's lines hold it negated
        QTest::newRow("销售单") << QStringLiteral("销售管理/销售单") << QStringLiteral("1");
        QTest::newRow("销售退货") << QStringLiteral("销售管理/退货单") << QStringLiteral("-1");
    }
    void closedWithYesLooksTheCustomerUp()
    {
        QFETCH(QString, menu);
        QFETCH(QString, amount);
        TFrmMain main;
        main.show();
        MainMenuAction(&main, menu)->trigger();
        // Searching for the base class finds the sales form or the return form, whichever the menu
        // opened, so one body serves both rows.
        auto* form = main.findChild<TFrmSalesDocumentEntry*>();
        QVERIFY(form);
        fillHeader(*form);
        QVERIFY(FormDriver::typeUnleft(form->CustomCode, QStringLiteral("K1")));
        // Tab leaves the box and triggers the lookup, so K1 is fully loaded before K2 is typed
        // over it.
        QTest::keyClick(form->CustomCode, Qt::Key_Tab);
        QCOMPARE(form->EdtUserName->text(), QStringLiteral("张先生"));
        form->lines().appendLine(line(4, QStringLiteral("100"), amount));
        QVERIFY(FormDriver::typeUnleft(form->CustomCode, QStringLiteral("K2")));
        // The question takes the focus while it is shown, as a real message window would. The box
        // therefore loses focus during the closing, and the save must still get the customer of
        // the new code.
        messages->takeFocusWhileShown();
        // Queued beforehand because the question is asked while the click on the close button is
        // still being handled.
        messages->answerNext(IDYES);
        QVERIFY(FormDriver::mouseClick(main.findChild<QAbstractButton*>(QStringLiteral("BtnTabClose"))));
        // The whole list is compared, so a further message, such as a refusal, would fail the test
        // as well.
        QCOMPARE(messages->texts(), (QStringList{QStringLiteral("数据已修改，是否保存？"), QStringLiteral("数据保存成功！")}));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select CustomCode, CustomID, UserName, UserTele from StoreGoodsInOut")) && q.next());
        // Code, id, name and phone must all belong to K2. A lookup made only after the save would
        // leave the new code beside the data of K1.
        QCOMPARE(q.value(0).toString(), QStringLiteral("K2"));
        QCOMPARE(q.value(1), value(db(), QStringLiteral("select CustomID from CustomInfo where CustomCode = 'K2'")));
        QCOMPARE(q.value(2).toString(), QStringLiteral("李女士"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("13800000002"));
    }

    // A save that fails keeps the form editing with everything typed; a
    // received amount that is no figure is the document's total.
    void failedSaveKeepsTheInput()
    {
        auto form = openForm();
        fillHeader(*form);
        form->ReceMoneys->setText(QStringLiteral("abc"));
        form->lines().appendLine(line(4, QStringLiteral("100"), QStringLiteral("2")));
        // Makes each insert of a detail line fail inside the database, so the save breaks off
        // after it has begun and not at a check in the form.
        QVERIFY(exec(db(), QStringLiteral("create or replace function fail_lines() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'forced'; end $$")));
        QVERIFY(exec(db(), QStringLiteral("create trigger fail_lines before insert on StoreGoodsInOutDetail "
                                          "for each row execute function fail_lines()")));
        form->BtnSaveClick();
        // Dropped before the comparisons, because a failing one would end the test and leave the
        // trigger to break the saves of later tests.
        QVERIFY(exec(db(), QStringLiteral("drop trigger fail_lines on StoreGoodsInOutDetail")));
        QCOMPARE(messages->last().text, QStringLiteral("数据保存出错！"));
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->ReceMoneys->text(), QStringLiteral("abc"));
        // No header may remain: header and lines are written as a unit, so an error in a line
        // takes the header back too.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from StoreGoodsInOut")).toInt(), 0);
        // The same input is saved again without being retyped. "abc" is no figure, so the amount
        // received becomes the total of 2 × 100.
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(value(db(), QStringLiteral("select ReceMoneys::text from StoreGoodsInOut")).toString(),
                 QStringLiteral("200.0000"));
    }

    // The receipt dialog is shown before the step that the parameters give
    // it to, and only to it; closed unsaved, the step goes on without one,
    // saved, its journal row commits with the step.
    void receiptBeforeTheStep_data()
    {
        // Parameter 34 says where the receipt is asked for: 1 at print, 2 at approval, 0 nowhere.
        // With parameter 27 at 0 printing also approves, so the first two rows have just one step;
        // the other two print and approve separately.
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p34");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("askedAt");  // "print", "approval" or empty
        QTest::newRow("at print, closed unsaved") << 0 << 1 << false << "print";
        QTest::newRow("at print, saved") << 0 << 1 << true << "print";
        QTest::newRow("at approval") << 1 << 2 << true << "approval";
        QTest::newRow("never") << 1 << 0 << true << "";
    }
    void receiptBeforeTheStep()
    {
        QFETCH(int, p27);
        QFETCH(int, p34);
        QFETCH(bool, given);
        QFETCH(QString, askedAt);
        dm().SysParams[27] = p27;
        dm().SysParams[28] = 0;
        dm().SysParams[30] = 1;
        dm().SysParams[31] = 0;
        dm().SysParams[34] = p34;
        // init does not empty this table, and the test counts its rows at the end.
        QVERIFY(exec(db(), QStringLiteral("delete from FinSyInfo")));
        // The test runs once per data row, so the cash account is inserted only if an earlier row
        // has not already done it.
        QVERIFY(exec(db(), QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                          "select 'XJ', '现金', 2 where not exists (select 1 from CanshuInit "
                                          "where KemuCode = 'XJ')")));
        const int cash = value(db(), QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'")).toInt();
        auto form = openForm();
        QStringList asked;
        // Replaces the receipt dialog and is handed the key of the document that is about to take
        // the step.
        form->setReceiptGatherer([&](int key) -> std::optional<MoneyVoucherInput> {
            // The stored flags tell which step is about to run. Flags 1 give 1 & 2 = 0, so the
            // document is not printed yet and the request is noted as "print"; flags 3 give 2 and
            // are noted as "approval". A request made only after printing would be noted under the
            // wrong name.
            asked << (value(db(), QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key})
                                  .toInt() & 2
                          ? QStringLiteral("approval")
                          : QStringLiteral("print"));
            // An empty result means the dialog was closed unsaved; the step must still be carried
            // out.
            if (!given)
                return std::nullopt;
            MoneyVoucherInput in;
            in.kind = 12;
            in.sourceId = key;
            in.clientId = 1;
            in.dateText = QStringLiteral("2026-03-01 10:30");
            in.comeNote = QStringLiteral("销售收款");
            // Matches the document, two pieces at 100, with the whole sum on the one cash account.
            in.totalText = QStringLiteral("200");
            in.accounts[0] = {cash, QStringLiteral("200")};
            return in;
        });
        fillHeader(*form);
        form->lines().appendLine(line(4, QStringLiteral("100"), QStringLiteral("2")));
        form->BtnSaveClick();
        const int key = form->currentKey();
        QVERIFY(key > 0);
        QTemporaryDir folder;
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        // Reporting no printer leads to the question whether to print to a PDF file. It is
        // answered yes below, and the file goes into the temporary folder.
        ReportOutput::setPrinterCheck([] { return false; });
        messages->answerNext(IDYES);
        form->BtnPrintClick();
        // Both hooks outlast this test, and the folder hook refers to a local variable, so they
        // are removed as soon as the printing is done.
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        QVERIFY(value(db(), QStringLiteral("select InOutFlags & 2 from StoreGoodsInOut where InOutRecnum = ?"), {key})
                    .toInt());
        // Here printing did not approve, so the document is still the current one and needs its
        // own approval.
        if (p27 != 0) {
            QCOMPARE(form->currentKey(), key);
            form->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        }
        // Compares the complete list, so a second request at the other step would fail too.
        QCOMPARE(asked, askedAt.isEmpty() ? QStringList() : QStringList{askedAt});
        // One journal row if a receipt was given at a step that asks for one, otherwise none: 0,
        // 1, 1 and 0 for the four rows.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from FinSyInfo")).toInt(),
                 int(given && !askedAt.isEmpty()));
        // 7 is 1 + 2 + 4, printed and approved; each row ends there whether or not a receipt was
        // taken.
        QCOMPARE(value(db(), QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(),
                 7);
    }

    // After every step the form shows the document's new state and offers
    // only the steps that state allows; a print or approval that takes the
    // document out of the open list gives its place to the next document,
    // and shown by its key the approved document offers nothing.  Ledger,
    // the order's shipped quantity and the balances follow the live
    // documents after each step.
    void stepsFollowTheState_data()
    {
        // Parameter 32 turns the approval step on, 27 at 0 lets printing approve, and 28 and 31
        // choose whether posting and shipping happen at print (0) or at approval (1). In the third
        // row both are set to approval, yet they take effect at print because printing approves.
        QTest::addColumn<int>("p32");
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("p31");
        QTest::addColumn<bool>("listedWhenPrinted");
        QTest::newRow("posted and shipped at print") << 1 << 1 << 0 << 0 << true;
        QTest::newRow("posted and shipped at approval") << 1 << 1 << 1 << 1 << true;
        QTest::newRow("printing approves") << 1 << 0 << 1 << 1 << false;
        QTest::newRow("no approval step: printed leaves") << 0 << 1 << 0 << 0 << false;
    }
    void stepsFollowTheState()
    {
        QFETCH(int, p32);
        QFETCH(int, p27);
        QFETCH(int, p28);
        QFETCH(int, p31);
        QFETCH(bool, listedWhenPrinted);
        dm().SysParams[32] = p32;
        dm().SysParams[27] = p27;
        dm().SysParams[28] = p28;
        dm().SysParams[30] = 1;
        dm().SysParams[31] = p31;
        // No receipt is asked for in this test, so no gatherer has to be set.
        dm().SysParams[34] = 0;
        // The ledger is summed over the whole table below and is not emptied by init.
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        // Flags 5 are 1 + 4, an approved order, as a sale needs. Its one line has 5 pieces ordered
        // and none shipped, of which the sale below takes 2.
        const int order = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                                     "InOutFlags) values ('DD9', 1, 1, 1, 5) returning OrderRecnum"))
                              .toInt();
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, FHAmount, "
                                          "SalePrice) values (?, 4, 5, 0, 100)"),
                     {order}));
        // It takes the current place once the tested document leaves the list.
        const int other = addDocument(1);  // an open document listed before the new one

        // the ledger and the order as the live documents give them, the
        // balances as a rebuild gives them
        const auto followTheDocuments = [&](const QString& ledger, const QString& shipped) {
            // The flag bit from which a document counts as posted, and below as shipped: 2 for
            // printed, 4 for approved. When printing approves, the flags go from 1 to 7, so bit 4
            // already matches after the print. A QCOMPARE that fails in this lambda leaves only
            // the lambda; the test itself runs on.
            const int posting = p28 == 0 ? 2 : 4;
            const int shipping = p31 == 0 ? 2 : 4;
            // Both sides come from the database: the ledger's sales entries, and the totals of
            // sales that are not superseded and have reached the posting step.
            QCOMPARE(value(db(), QStringLiteral("select coalesce(sum(YwMoney), 0)::text from ClientYewu "
                                                "where DataType = '销售货款'"))
                         .toString(),
                     value(db(), QStringLiteral("select coalesce(sum(DJMoneys), 0)::text from StoreGoodsInOut "
                                                "where InOutType = 16 and InOutFlags & 16 = 0 and InOutFlags & ? <> 0"),
                           {posting})
                         .toString());
            // The fixed figure is needed as well, since the comparison above would also hold if
            // both sides were wrongly zero.
            QCOMPARE(value(db(), QStringLiteral("select coalesce(sum(YwMoney), 0)::numeric(18, 2)::text "
                                                "from ClientYewu where DataType = '销售货款'"))
                         .toString(),
                     ledger);
            // The shipped quantity on the order line must equal the sum of the lines of live sales
            // that name this order and have reached the shipping step.
            QCOMPARE(value(db(), QStringLiteral("select FHAmount::text from OrderInOutDetail where OrderRecnum = ?"),
                           {order})
                         .toString(),
                     value(db(), QStringLiteral("select coalesce(sum(b.Amount), 0)::numeric(18, 4)::text "
                                                "from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                                "on b.InOutRecnum = a.InOutRecnum where a.OldInOutNo = 'DD9' "
                                                "and a.InOutFlags & 16 = 0 and a.InOutFlags & ? <> 0"),
                           {shipping})
                         .toString());
            // Rounded to whole pieces, so 2.0000 reads as "2".
            QCOMPARE(value(db(), QStringLiteral("select FHAmount::numeric(18, 0)::text from OrderInOutDetail "
                                                "where OrderRecnum = ?"),
                           {order})
                         .toString(),
                     shipped);
            QCOMPARE(rebuildDifferences(db()), 0);
        };
        // 修改, 删除, 打印, 审核 as offered (审核 is hidden without the approval step)
        const auto offered = [](const TFrmSellOut& f) {
            // Gives one digit per button, in the order edit, delete, print, approve. "0101" means
            // that only delete and approve are offered.
            QString on;
            for (QPushButton* b : {f.BtnEdit, f.BtnDelete, f.BtnPrint, f.BtnCheck})
                on += b->isEnabled() && !b->isHidden() ? QLatin1Char('1') : QLatin1Char('0');
            return on;
        };

        auto form = openForm();
        fillHeader(*form);
        // Only the order's number is entered; its handler is not called, so none of the order's
        // lines are fetched. The number alone ties the line added below to the order's shipped
        // quantity.
        form->OldInOutNo->setText(QStringLiteral("DD9"));
        form->lines().appendLine(line(4, QStringLiteral("100"), QStringLiteral("2")));
        form->BtnSaveClick();
        const int key = form->currentKey();
        // After the save the form stands on the new document and not on the one that was listed
        // first.
        QVERIFY(key > 0 && key != other);
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据未打印未审核"));
        // Approval is not offered yet, because the document has to be printed first.
        QCOMPARE(offered(*form), QStringLiteral("1110"));
        // Saving alone neither posts nor ships anything, in each of the rows.
        followTheDocuments(QStringLiteral("0.00"), QStringLiteral("0"));

        QTemporaryDir folder;
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        messages->answerNext(IDYES);
        form->BtnPrintClick();
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        const bool printApproves = p27 == 0;
        // With posting and shipping at approval and no approval through printing, as in the second
        // row, both figures are still zero here. In the other rows the print already brings 200.00
        // and 2 pieces.
        followTheDocuments(p28 == 0 || printApproves ? QStringLiteral("200.00") : QStringLiteral("0.00"),
                           p31 == 0 || printApproves ? QStringLiteral("2") : QStringLiteral("0"));
        if (listedWhenPrinted) {
            QCOMPARE(form->currentKey(), key);
            QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
            // Once printed, the document can be deleted or approved, but no longer edited or
            // printed again.
            QCOMPARE(offered(*form), QStringLiteral("0101"));
            // The handler is called although its button is disabled, so the refusal has to be in
            // the handler as well.
            form->BtnEditClick();
            QVERIFY(!form->isEditing());

            form->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
            // The figures are the same for the first two rows: a sale posted at print must not be
            // posted again at approval.
            followTheDocuments(QStringLiteral("200.00"), QStringLiteral("2"));
        }
        // out of the open list: the other document takes its place
        QCOMPARE(form->listCount(), 1);
        QCOMPARE(form->currentKey(), other);
        QCOMPARE(offered(*form), QStringLiteral("1110"));

        // shown by its key (the query's 修改): its state, no step, no edit
        std::unique_ptr<TFrmSellOut> byKey(CreateSalesDocument(key, -1));
        byKey->show();
        QVERIFY(!byKey->isEditing());
        // The fourth row is the exception: with no approval step and no approval through printing
        // the document stays merely printed, and deleting it is still offered.
        const bool approved = listedWhenPrinted || printApproves;
        QCOMPARE(byKey->LblState->text(), approved ? QStringLiteral("单据状态：单据已审核")
                                                   : QStringLiteral("单据状态：单据已打印未审核"));
        QCOMPARE(offered(*byKey), approved ? QStringLiteral("0000") : QStringLiteral("0100"));
        byKey->BtnEditClick();
        QVERIFY(!byKey->isEditing());
    }

    // A sale whose store partner became a supplier and whose salesperson
    // (and the receiving person it carries unseen) left: opened, its note
    // changed and saved, it still names them, every other column as before.
    void storedNamesSaveAsStored()
    {
        // The key is taken out of the inner block, so the first form is gone before the data is
        // changed behind it and a new form is opened.
        int key = 0;
        {
            auto form = openForm();
            fillHeader(*form);
            form->lines().appendLine(line(4, QStringLiteral("100"), QStringLiteral("2")));
            form->BtnSaveClick();
            key = form->currentKey();
        }
        QVERIFY(key > 0);
        // The form does not show this person, so the value is written directly; a save that
        // rewrites the row from its widgets would lose it.
        QVERIFY(exec(db(), QStringLiteral("update StoreGoodsInOut set ShiyongMan = 'P02' where InOutRecnum = %1").arg(key)));
        // Turns the whole row into text without the note, which the test changes, and the row
        // version, which a save changes. A column added to the table later is compared without
        // touching this query.
        const QString row = QStringLiteral("select (to_jsonb(t) - '{note,rowversion}'::text[])::text "
                                           "from StoreGoodsInOut t where InOutRecnum = ?");
        const QString before = session->text(row, {key});
        QVERIFY(exec(db(), QStringLiteral("update ClientInfo set LeixingFlag = 0 where ClientID = 1")));
        QVERIFY(exec(db(), QStringLiteral("update DepartPeson set I_signed = 0")));

        std::unique_ptr<TFrmSellOut> form(CreateSalesDocument(key, -1));
        form->show();
        // Read before anything is edited, to show that the boxes display the stored names although
        // the rows behind them have been changed.
        const QString shown = form->CmbClient->currentText() + QLatin1Char('|') + form->CmbSellMan->currentText();
        form->BtnEditClick();
        form->EdtNote->setText(QStringLiteral("改个备注"));
        form->BtnSaveClick();
        const QString after = session->text(row, {key});
        // the company as the other tests know it, whatever this one finds
        QVERIFY(exec(db(), QStringLiteral("update ClientInfo set LeixingFlag = 1 where ClientID = 1")));
        QVERIFY(exec(db(), QStringLiteral("update DepartPeson set I_signed = 1")));
        // Compared only now that the shared rows are restored, because a failing comparison
        // returns at once.
        QCOMPARE(shown, QStringLiteral("一号门店|王销售"));
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(session->text(QStringLiteral("select Note from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("改个备注"));
        QCOMPARE(after, before);
    }

    void savesTheSalesColumns()
    {
        auto form = openForm();
        fillHeader(*form);
        ComboSelectCode(form->CMBSellMan2, QStringLiteral("P02"));
        form->CustomCode->setText(QStringLiteral("K1"));
        form->CustomCodeExit();
        form->Invoice->setText(QStringLiteral("FP-1"));
        // Only delivery is ticked, so YewuFlag is expected to be 1 and the installation date to
        // stay NULL.
        form->Delivery->tick->setChecked(true);
        form->Delivery->date->setText(QStringLiteral("2026-06-01 09:00"));
        form->lines().appendLine(line(4, QStringLiteral("100"), QStringLiteral("2")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select SellMan2, CustomID is not null, Invoice, YewuFlag, SonghuoDate::text, "
                                      "ReceMoneys::text, FixOrderDate is null from StoreGoodsInOut")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("P02"));
        QVERIFY(q.value(1).toBool());
        QCOMPARE(q.value(2).toString(), QStringLiteral("FP-1"));
        QCOMPARE(q.value(3).toInt(), 1);
        // Entered to the minute, the time is stored with zero seconds.
        QCOMPARE(q.value(4).toString(), QStringLiteral("2026-06-01 09:00:00"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("200.0000"));  // blank: the document total
        QVERIFY(q.value(6).toBool());
        // The line keeps its list price and discount in columns of their own; these are the two
        // extra values set by line().
        QVERIFY(q.exec(QStringLiteral("select OldSalePrice::text, Discount::text from StoreGoodsInOutDetail")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("100.0000"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("1.0000"));
        // read back: the line keeps its list price and discount
        QCOMPARE(figure(form->lines().at(0), "OldSalePrice"), QStringLiteral("100.0000"));
        QCOMPARE(form->CMBSellMan2->selectedCode(), QStringLiteral("P02"));
    }

    void batchDiscount_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<int>("totals");
        // 100 × 0.9 gives 90.0000, and the totals change once. An answer that is no number, or a
        // blank one, leaves price and discount alone and must not signal a change at all.
        QTest::newRow("0.9") << "0.9" << "90.0000" << "0.9000" << 1;
        QTest::newRow("not a number") << "abc" << "100.0000" << "1.0000" << 0;
        QTest::newRow("blank") << "" << "100.0000" << "1.0000" << 0;
    }
    void batchDiscount()
    {
        QFETCH(QString, answer);
        // The answer is captured by value, because the provider stays in place until cleanup
        // removes it, after this function's locals are gone.
        SetInputTextProvider([answer](const QString&, const QString&, const QString&) { return answer; });
        auto form = openForm();
        form->lines().appendLine(line(4, QStringLiteral("100")));
        // Attached after the line is added, so the signal from appending is not counted.
        QSignalSpy spy(&form->lines(), &DocumentLines::totalsChanged);
        form->BatchDiscountClick();
        QFETCH(QString, price);
        QCOMPARE(form->lines().at(0).salePrice.toString(), price);
        QFETCH(QString, discount);
        QCOMPARE(figure(form->lines().at(0), "Discount"), discount);
        QFETCH(int, totals);
        QCOMPARE(spy.count(), totals);
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：") + Decimal4::parse(price)->toString(2));
    }

    // A discount some line cannot take changes no line.
    void failingBatchDiscountChangesNothing()
    {
        // A factor of 9 suits the first line, 100 becoming 900, but takes the second from
        // 20000000000000 to 180000000000000, which is refused as out of range.
        SetInputTextProvider([](const QString&, const QString&, const QString&) { return QStringLiteral("9"); });
        auto form = openForm();
        // The line that could take the discount comes first on purpose: applying it line by line
        // would have changed this one before the second was refused.
        form->lines().appendLine(line(1, QStringLiteral("100")));
        form->lines().appendLine(line(4, QStringLiteral("20000000000000")));
        form->BatchDiscountClick();
        QCOMPARE(messages->last().text, AmountOutOfRangeText);
        QCOMPARE(form->lines().at(0).salePrice.toString(), QStringLiteral("100.0000"));
        QCOMPARE(figure(form->lines().at(0), "Discount"), QStringLiteral("1.0000"));
    }

    void fillFromASalesOrder_data()
    {
        QTest::addColumn<int>("parameter23");
        QTest::addColumn<QStringList>("amounts");
        // Both order lines are already shipped in full, 3 of 3 and 2 of 2, so the remainder is 0
        // and no line is taken. With parameter 23 set, the ordered amounts 3 and 2 are taken
        // regardless.
        QTest::newRow("remainders") << 0 << QStringList{};
        QTest::newRow("every line in full") << 1 << QStringList{QStringLiteral("3.0000"), QStringLiteral("2.0000")};
    }
    void fillFromASalesOrder()
    {
        QFETCH(int, parameter23);
        dm().SysParams[23] = parameter23;
        // Partner 3, P02 and the note all differ from an untouched header, so finding them in the
        // form proves that they came from the order. Flags 5 include bit 4, approved.
        const int order = value(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, "
                                                     "SellMan, Note, UserName, InOutFlags) values ('DD1', 1, 1, 3, "
                                                     "'P02', '加急', '赵先生', 5) returning OrderRecnum"))
                              .toInt();
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, FHAmount, "
                                          "SalePrice) values (?, 1, 3, 3, 120), (?, 2, 2, 2, 80)"),
                     {order, order}));
        // This order exists but has only flag 1, so it must be refused as not approved.
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, InOutFlags) "
                                          "values ('DD2', 1, 1, 1)")));
        auto form = openForm();
        form->OldInOutNo->setText(QStringLiteral("DD2"));
        form->OldInOutNoEnter();
        QCOMPARE(messages->last().text, QStringLiteral("该单不存在或未审核！"));
        form->OldInOutNo->setText(QStringLiteral("DD1"));
        form->OldInOutNoEnter();
        QCOMPARE(form->CmbClient->selectedID(), 3);
        QCOMPARE(form->CmbSellMan->selectedCode(), QStringLiteral("P02"));
        QCOMPARE(form->EdtNote->text(), QStringLiteral("加急"));
        QStringList taken;
        for (const DocumentLine& l : form->lines().lines()) {
            taken << l.amount.toString();
            // The price in the order is taken over as the list price with no discount. In the
            // remainder row this loop does not run, because there are no lines.
            QCOMPARE(figure(l, "Discount"), QStringLiteral("1.0000"));
            QCOMPARE(figure(l, "OldSalePrice"), l.salePrice.toString());
        }
        QFETCH(QStringList, amounts);
        QCOMPARE(taken, amounts);
        // Without lines there is nothing to keep or clear, so the question tested below does not
        // apply.
        if (amounts.isEmpty())
            return;
        QCOMPARE(form->lines().at(0).goodsName, QStringLiteral("雕像1"));
        // again, keeping the lines: they are appended
        messages->answerNext(IDNO);
        form->OldInOutNoEnter();
        QCOMPARE(messages->last().text, QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"));
        // Answering no keeps the two lines and adds the order's two again, which makes 4;
        // answering yes below clears them first, which leaves 2.
        QCOMPARE(form->lines().count(), 4);
        messages->answerNext(IDYES);
        form->OldInOutNoEnter();
        QCOMPARE(form->lines().count(), 2);
    }

    // Two workstations on one document.  What the other one saved or
    // corrected since this form read the document is never undone: this
    // form's save, print, approval or delete is refused with the program's
    // text and writes nothing, the typed input stays; 取消, or the refused
    // step itself, shows the document as stored now, and from there the
    // same step goes through.
    void otherWorkstationsWorkStays_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("print") << "print";
        QTest::newRow("approval") << "approve";
        QTest::newRow("delete") << "delete";
    }
    void otherWorkstationsWorkStays()
    {
        QFETCH(QString, step);
        // Printing does not approve here, while posting and shipping happen at print and no
        // receipt is asked for. Print and approval are thus two separate steps, each of which can
        // be refused.
        dm().SysParams[27] = 1;
        dm().SysParams[28] = 0;
        dm().SysParams[31] = 0;
        dm().SysParams[34] = 0;
        dm().SysParams[30] = 1;
        // The ledger is compared with the documents at the end, so entries of earlier tests have
        // to go.
        QVERIFY(exec(db(), QStringLiteral("delete from ClientYewu")));
        QTemporaryDir folder;
        SetPrintPdfFolderProvider([&](const QString&) { return folder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        auto print = [this](TFrmSellOut& f) {
            messages->answerNext(IDYES);  // no printer: to a PDF file
            f.BtnPrintClick();
        };
        // Sums the stored document up in one text: flags, total, phone, note and the amounts of
        // its lines, with "none" once it is deleted. One comparison then shows whether a refused
        // step wrote anything.
        auto document = [this](int key) {
            QSqlQuery q(db());
            q.prepare(QStringLiteral("select a.InOutFlags, a.DJMoneys::text, a.UserTele, a.Note, "
                                     "(select string_agg(b.Amount::text, ',') from StoreGoodsInOutDetail b "
                                     "where b.InOutRecnum = a.InOutRecnum) from StoreGoodsInOut a where a.InOutRecnum = ?"));
            q.addBindValue(key);
            if (!q.exec() || !q.next())
                return QStringLiteral("none");
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << q.value(i).toString();
            return row.join(QLatin1Char('|'));
        };

        auto form = openForm();
        fillHeader(*form);
        form->EdtUserTele->setText(QStringLiteral("13800000001"));
        form->lines().appendLine(line(4, QStringLiteral("1000"), QStringLiteral("1")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        // Approval needs a printed document, so that row prints first, and its flags go from 1 to
        // 3.
        if (step == QLatin1String("approve")) {
            print(*form);
            QCOMPARE(document(key), QStringLiteral("3|1000.0000|13800000001||1.0000"));
        }

        // the other workstation: 1 → 7 pieces, 7000, a new phone and remark;
        // a printed document only takes the privileged correction's remark
        const QString connection = QStringLiteral("other_workstation");
        {
            // A separate connection plays the second workstation. It lives in its own block
            // because Qt requires the QSqlDatabase copies to be gone before removeDatabase is
            // called.
            QSqlDatabase other = session->database().openConnection(connection);
            if (step == QLatin1String("approve")) {
                // A printed document takes no ordinary save, so the other side changes its remark
                // through the correction. That is still a change this form has not read.
                HeaderCorrection c;
                c.key = key;
                c.kinds = {sdSalesIssue};
                c.clientId = 1;
                c.assignments = QStringLiteral("Note = :note");
                c.values.insert(QStringLiteral(":note"), QStringLiteral("他人备注"));
                c.logModule = QStringLiteral("销售单");
                c.logText = QStringLiteral("%1 %2 %3");
                QVERIFY(CorrectStockDocument(other, c, QStringLiteral("ADMIN")).done());
            } else {
                SalesStepSettings settings;
                settings.document.operatorId = QStringLiteral("ADMIN");
                StockDocument theirs;
                theirs.key = key;
                // The other workstation reads the current version first, so its own save is
                // accepted; this form still holds the older one and is refused for it.
                theirs.version = ReadRowVersion(other, QStringLiteral("StoreGoodsInOut"),
                                                QStringLiteral("InOutRecnum = :key"), {{QStringLiteral(":key"), key}});
                theirs.storeId = 1;
                theirs.clientId = 1;
                theirs.sellMan = QStringLiteral("P01");
                theirs.userTele = QStringLiteral("13900000009");
                theirs.note = QStringLiteral("他人备注");
                theirs.lines = {line(4, QStringLiteral("1000"), QStringLiteral("7"))};
                QVERIFY(SalesSteps(other, settings).save(theirs).done());
            }
        }
        QSqlDatabase::removeDatabase(connection);
        const QString theirs = step == QLatin1String("approve") ? QStringLiteral("3|1000.0000|13800000001|他人备注|1.0000")
                                                                : QStringLiteral("1|7000.0000|13900000009|他人备注|7.0000");
        // Confirms that the other side's change arrived before this form's step is tried.
        QCOMPARE(document(key), theirs);

        if (step == QLatin1String("save")) {
            // this form changes the remark alone
            form->BtnEditClick();
            form->EdtNote->setText(QStringLiteral("我的备注"));
            form->BtnSaveClick();
            // The refusal is for the document as a whole: the remark typed here is rejected
            // although the lines and the phone were not touched in this form.
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(document(key), theirs);
            QVERIFY(form->isEditing());
            QCOMPARE(form->EdtNote->text(), QStringLiteral("我的备注"));
            QCOMPARE(form->lines().count(), 1);
            // The form still shows its own state, 1 piece, not the 7 stored by now; a refused save
            // does not reload, so the typed text is not lost.
            QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("1.0000"));
            // 取消 shows what the other saved; typed again, the remark saves
            form->BtnCancelClick();
            QCOMPARE(form->EdtUserTele->text(), QStringLiteral("13900000009"));
            QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("7.0000"));
            form->BtnEditClick();
            form->EdtNote->setText(QStringLiteral("我的备注"));
            form->BtnSaveClick();
            QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
            // After the reload only the remark comes from this form; the amount, the total and the
            // phone are those of the other workstation.
            QCOMPARE(document(key), QStringLiteral("1|7000.0000|13900000009|我的备注|7.0000"));
        } else if (step == QLatin1String("print")) {
            print(*form);
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(document(key), theirs);
            // Unlike the save, the refused print reloads the form by itself, so the 7 pieces are
            // shown without cancelling and the second print goes through.
            QCOMPARE(form->lines().at(0).amount.toString(), QStringLiteral("7.0000"));
            print(*form);
            QCOMPARE(document(key), QStringLiteral("3|7000.0000|13900000009|他人备注|7.0000"));
        } else if (step == QLatin1String("approve")) {
            form->BtnCheckClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(document(key), theirs);
            QCOMPARE(form->EdtNote->text(), QStringLiteral("他人备注"));
            // The refused approval has reloaded the document, so the same click now acts on the
            // current version and takes the flags from 3 to 7.
            form->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
            QCOMPARE(document(key), QStringLiteral("7|1000.0000|13800000001|他人备注|1.0000"));
        } else {
            form->BtnDeleteClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(document(key), theirs);
            // The first click only reloaded the document; the second deletes what the operator has
            // now seen.
            form->BtnDeleteClick();
            QCOMPARE(document(key), QStringLiteral("none"));
        }
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);
        // Whatever was refused or carried out, the books have to agree with the documents that
        // remain; differences are printed one per line.
        const QStringList books = booksDifferFromDocuments(db(), 2, 2);
        QVERIFY2(books.isEmpty(), qPrintable(books.join(QLatin1Char('\n'))));
    }

    // Three persons called 王明 and one 王明华, with the incremental search
    // on and off, wired as the main window wires it: the shared name typed,
    // pasted or committed by an input method is refused with words and no
    // sale is saved; a person picked, chosen by 「…」 or by his code is saved
    // and saved again untouched as he was; the name the box shows typed
    // again keeps its item (the person, or the store partner 一号门店 beside
    // 一号门店二).
    void namesakeInTheHeader_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("chosen");  // picked first (a code, a partner id), or nothing
        QTest::addColumn<QString>("how");     // typed, pasted, committed, picked, listed (「…」)
        QTest::addColumn<QString>("text");    // what is entered; the code of the person picked
        QTest::addColumn<QString>("saved");   // the box's column saved; empty: refused, nothing saved
        const QString seller = QStringLiteral("CmbSellMan");
        // Each case is run with parameter 15 off and on, because the incremental search handles
        // the same keys and must not change the result.
        for (int search : {0, 1}) {
            SearchRow("王明 typed", search) << seller << "" << "typed" << "王明" << "";
            SearchRow("王明 pasted", search) << seller << "" << "pasted" << "王明" << "";
            SearchRow("王明 committed", search) << seller << "" << "committed" << "王明" << "";
            // Here the box holds W04, whose name is a different one, so the pasted name is
            // ambiguous and refused. In the W03 rows below the box already shows the very same
            // name, and the person picked is kept.
            SearchRow("王明 pasted over 王明华", search) << seller << "W04" << "pasted" << "王明" << "";
            SearchRow("second 王明 picked", search) << seller << "" << "picked" << "W02" << "W02";
            SearchRow("second 王明 by 「…」", search) << seller << "" << "listed" << "W02" << "W02";
            SearchRow("second 王明 by his code", search) << seller << "" << "typed" << "W02" << "W02";
            SearchRow("王明华 typed", search) << seller << "" << "typed" << "王明华" << "W04";
            SearchRow("王明华 committed", search) << seller << "" << "committed" << "王明华" << "W04";
            SearchRow("third 王明 picked, 王明 pasted over", search) << seller << "W03" << "pasted" << "王明" << "W03";
            SearchRow("third 王明 picked, 王明 committed over", search) << seller << "W03" << "committed" << "王明" << "W03";
            SearchRow("一号门店 pasted over itself", search) << "CmbClient" << "1" << "pasted" << "一号门店" << "1";
        }
    }
    void namesakeInTheHeader()
    {
        QFETCH(int, search);
        QFETCH(QString, box);
        QFETCH(QString, chosen);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        // Run at the start to remove what a failed earlier row may have left, and again at the end
        // so the namesakes do not reach other tests.
        const QString people = QStringLiteral("delete from DepartPeson where C_code in ('W01', 'W02', 'W03', 'W04')");
        const QString partner = QStringLiteral("delete from ClientInfo where ClientID = 4");
        QVERIFY(exec(db(), people) && exec(db(), partner));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('W01', '王明', 2), ('W02', '王明', 2), ('W03', '王明', 2), "
                                          "('W04', '王明华', 2)")));
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                          "overriding system value values (4, 'MD4', '一号门店二', 1)")));
        dm().SysParams[15] = search;
        TFrmMain main;  // wires the search into every skinned combo box
        auto form = openForm();
        // The form must be the active window for its boxes to take the focus that the typing below
        // needs.
        QApplication::setActiveWindow(form.get());
        fillHeader(*form);
        auto* combo = form->findChild<ScopedComboBox*>(box);
        QVERIFY(combo);
        // Finds an item by partner id or by person code. "1" converts to 1 and is compared as an
        // id; "W03" converts to 0 and is compared as a code. -1 means no such item.
        const auto indexOf = [combo](const QString& key) {
            const int id = key.toInt();
            for (int i = 0; i < combo->count(); ++i)
                if (id > 0 ? ComboItemID(combo, i) == id : ComboItemCode(combo, i) == key)
                    return i;
            return -1;
        };
        // fillHeader has already chosen P01, so rows that start with nothing picked must empty the
        // box first.
        if (chosen.isEmpty()) {
            combo->setCurrentIndex(-1);
        } else {
            QVERIFY(FormDriver::pick(combo, indexOf(chosen)));
        }
        combo->setFocus();
        combo->lineEdit()->selectAll();
        if (how == QLatin1String("typed")) {
            // a code key by key; a name as the desktop's input method hands
            // a word over, one key
            if (text.front().unicode() < 0x80) {
                QTest::keyClicks(combo, text);
            } else {
                QKeyEvent word(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
                QApplication::sendEvent(combo, &word);
            }
        } else if (how == QLatin1String("pasted")) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("committed")) {
            FormDriver::commitTyped(combo, text);
        } else if (how == QLatin1String("picked")) {
            QVERIFY(FormDriver::pick(combo, indexOf(text)));
        } else {
            // the picker's list, the person's row chosen there
            bool listed = false;
            // Scheduled before the button is clicked, because the click does not return while the
            // picker is open. The timer fires inside the picker's event loop, selects the row by
            // its code and confirms.
            QTimer::singleShot(0, [&listed, text] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<TFrmMasterPicker*>(w); p && p->isVisible()) {
                        const GridModel* m = p->DBGrid1->gridModel();
                        for (int r = 0; r < m->recordCount(); ++r)
                            if (m->value(r, m->fieldIndex(QStringLiteral("C_code"))).toString().trimmed() == text)
                                p->DBGrid1->setCurrentRow(r);
                        listed = true;
                        p->BtnSelect->click();
                    }
            });
            form->BtnSellMan->click();
            // Shows that the picker really appeared; otherwise the row would pass or fail on
            // whatever the box held before.
            QVERIFY(listed);
        }
        // Sent by hand to stand for leaving the box, which is when a name without a single match
        // is refused.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &out);
        if (saved.isEmpty()) {
            QCOMPARE(messages->texts(), QStringList{"有多名人员叫此名字，请输入人员编号或从列表中选择!"});
            // The refused name is also removed from the box, so the save below finds no
            // salesperson.
            QCOMPARE(combo->currentText(), QString());
        } else {
            QCOMPARE(messages->texts(), QStringList());
        }
        form->lines().appendLine(line(4, QStringLiteral("100")));
        // Saved in the refused rows too, since the point there is that no sale gets into the
        // table.
        form->BtnSaveClick();
        const QString column = box == QLatin1String("CmbSellMan") ? QStringLiteral("SellMan") : QStringLiteral("ClientID::text");
        // Yields an empty text if nothing was saved, and otherwise the stored value, so one
        // comparison covers both outcomes. A second sale would show as a list with a comma.
        const QString stored = session->text(QStringLiteral("select coalesce(string_agg(%1, ','), '') from "
                                                            "StoreGoodsInOut").arg(column));
        // Read before the form is destroyed on the next line.
        const int key = form->currentKey();
        form.reset();
        if (!saved.isEmpty() && key > 0) {
            // opened again and saved untouched: the row as it was
            const QString row = QStringLiteral("select (to_jsonb(t) - 'rowversion')::text from StoreGoodsInOut t");
            const QString before = session->text(row);
            std::unique_ptr<TFrmSellOut> again(CreateSalesDocument(key, -1));
            again->show();
            QApplication::setActiveWindow(again.get());
            again->BtnEditClick();
            auto* shown = again->findChild<ScopedComboBox*>(box);
            shown->setFocus();
            // Leaving the box without typing must not look the shared name up again, which would
            // either refuse it or settle on another person of that name.
            QApplication::sendEvent(shown, &out);
            again->BtnSaveClick();
            QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
            QCOMPARE(session->text(row), before);
        }
        // The table and the extra people are cleared before the last comparison, which would
        // otherwise skip this when it fails.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), people) && exec(db(), partner));
        QCOMPARE(stored, saved);
    }

    // A department typed into the header, saved at once (保存 by its key
    // takes no focus) or after leaving the box, the search off and on: the
    // one department of the name is saved; a name two bear, or none, is
    // refused with words and no sale is saved.
    void typedDepartmentAtSave_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");  // DepartID; empty: refused, nothing saved
        QTest::addColumn<QString>("words");
        const QString unknown = QStringLiteral("没有叫此名字的部门，请从列表中选择!");
        const QString shared = QStringLiteral("有多项叫此名字，请从列表中选择!");
        for (int search : {0, 1}) {
            SearchRow("no such department, saved at once", search) << false << "六部" << "" << unknown;
            SearchRow("no such department, left", search) << true << "六部" << "" << unknown;
            // Departments 72 and 73 share this name, while 71 is the only one with its name.
            SearchRow("shared name, saved at once", search) << false << "五部" << "" << shared;
            SearchRow("shared name, left", search) << true << "五部" << "" << shared;
            SearchRow("one department, saved at once", search) << false << "销售部" << "71" << "";
            SearchRow("one department, left", search) << true << "销售部" << "71" << "";
        }
    }
    void typedDepartmentAtSave()
    {
        QFETCH(int, search);
        QFETCH(bool, left);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, words);
        const QString departments = QStringLiteral("delete from Department where DepartID in (71, 72, 73)");
        QVERIFY(exec(db(), departments));
        QVERIFY(exec(db(), QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, ParentID, Paths) "
                                          "overriding system value values (71, 'D71', '销售部', 0, ',71,'), "
                                          "(72, 'D72', '五部', 0, ',72,'), (73, 'D73', '五部', 0, ',73,')")));
        dm().SysParams[15] = search;
        QString stored;
        {
            // Declared before the form and in the same block, so it outlives the form and both are
            // gone before the departments are deleted.
            TFrmMain main;  // wires the search into every skinned combo box
            auto form = openForm();
            QApplication::setActiveWindow(form.get());
            fillHeader(*form);
            form->CmbDepart->setFocus();
            // The text is entered but the box is not left, so in the rows saved at once the save
            // itself has to resolve the name.
            FormDriver::commitTyped(form->CmbDepart, typed);
            if (left) {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(form->CmbDepart, &out);
                // refused as it is left: the box shows nothing then
                QCOMPARE(messages->texts(), words.isEmpty() ? QStringList() : QStringList{words});
                QCOMPARE(form->CmbDepart->currentText(), words.isEmpty() ? typed : QString());
            }
            form->lines().appendLine(line(4, QStringLiteral("100")));
            // Once leaving the box has refused the name, no save is tried: the box is empty by
            // then, and a save would add a further message to the single one expected at the end.
            if (!left || words.isEmpty())
                form->BtnSaveClick();
            // The inner coalesce writes 'null' for a sale saved without a department, so that it
            // is not mistaken for no sale at all, which gives an empty text.
            stored = session->text(QStringLiteral("select coalesce(string_agg(coalesce(DepartID::text, 'null'), ','), "
                                                  "'') from StoreGoodsInOut"));
        }
        // init does not reset this parameter, so the search is switched off again here.
        dm().SysParams[15] = 0;
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), departments));
        QCOMPARE(stored, saved);
        // Exactly one message in each row: either the save succeeded or the name was refused,
        // never both.
        QCOMPARE(messages->texts(), QStringList{words.isEmpty() ? QStringLiteral("数据保存成功！") : words});
    }

    // Shows the same kind of open document as oneDocumentByKeyAndItsDates, but for an operator
    // with one single power: it opens read-only, and only printing is offered.
    void modifyNeedsItsRight()
    {
        const int key = addDocument(1);
        QVERIFY(session->addOperator(QStringLiteral("u9"), QStringLiteral("赵九"), QStringLiteral("pw"), -1, 2));
        QVERIFY(exec(db(), QStringLiteral("insert into UserPower (UserID, PowerID) values ('u9', 700404)")));
        // The operator must be changed before the form is created, since its buttons are set by
        // the rights of whoever is logged in. cleanup brings ADMIN back.
        QVERIFY(session->loginAs(QStringLiteral("u9")));
        std::unique_ptr<TFrmSellOut> form(CreateSalesDocument(key, -1));
        form->show();
        QVERIFY(!form->isEditing());
        QVERIFY(!form->BtnEdit->isEnabled() && !form->BtnDelete->isEnabled() && !form->BtnCheck->isEnabled());
        QVERIFY(form->BtnPrint->isEnabled());
        // Called past the disabled button, to check that the handler refuses as well.
        form->BtnEditClick();
        QVERIFY(!form->isEditing());
    }
};

// Supplies the program's entry point. The moc output is included after it because the Q_OBJECT
// class is declared in this source and not in a header.
VELMORA_TEST_MAIN(TestSellOut)
#include "tst_sell_out.moc"
