/*
 * Drives the form through its own click handlers against a test database, then checks the recorded
 * messages, the button states and the rows left behind. One session serves the whole run; init
 * empties the document, stock, posting and log tables before each test and receives 10 of goods 1
 * into store 1. A document goes from saved to printed to approved, and two system parameters
 * decide whether printing also approves and when the partner is charged. Tests that change fixture
 * rows, print hooks or the operator put them back before comparing results, because a failing
 * check leaves the test function at once.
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
#include "tests/support/UnwritableFolder.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntOutStoreInfo.h"
#include "warehouse/UntStoreOutDetail.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// "其他出库单" driven as the operator drives it: the list, the header, the
// lines, and the steps with their messages and the rows they leave.
class TestOtherIssueForm : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run, from initTestCase to cleanupTestCase, so the operator, the system
    // parameters and the fixture rows carry over from one test to the next unless init or the test
    // itself resets them.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Renewed by init for each test, so a test may compare texts() without clearing first and sees
    // nothing from the test before it.
    std::unique_ptr<MessageRecorder> messages;

    // The session's own connection. The test that needs a second workstation with a connection of
    // its own opens one beside it.
    QSqlDatabase db() { return session->dm().db(); }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // A failing QVERIFY2 returns from this helper only: the test is marked failed with the SQL
    // text as its message, but the caller goes on to its next statement.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // toInt gives 0 for a null value, so an expected 0 can't tell a missing value from a stored
    // zero; queries that need the difference count rows instead.
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }

    // The code, self code and name follow the pattern of the goods seeded in initTestCase, so
    // goods 1 is S1 and 雕像1, as the shortage messages quote them. Amount and price must be valid
    // decimal texts, because the parse result is dereferenced unchecked.
    static DocumentLine line(int goods, const QString& amount, const QString& price, const QString& notes = {})
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsName = QStringLiteral("雕像%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        l.notes = notes;
        return l;
    }

    // Puts stock into store 1 through the receipt service, not by writing the stock table, so
    // quantity and cost come about as they do for a real receipt.
    void receive(int goods, double amount)
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        // With 0 the print step also approves, so save and print are enough to make the goods
        // available and no approve call follows.
        s.approveSeparately = 0;
        StockDocumentService receipts(db(), sdOtherReceipt, s);
        StockDocument d;
        d.storeId = 1;
        d.sellMan = QStringLiteral("P01");
        // The receipt price of 10 becomes the cost that later issues record; theRoadOfOneDocument
        // looks for CBPrice = 10 on its lines, so changing it here breaks that check.
        d.lines << line(goods, QString::number(amount), QStringLiteral("10"));
        const StepOutcome saved = receipts.save(d);
        QVERIFY(saved.done());
        QVERIFY(receipts.print(saved.key, {}).done());
    }

    // p27 = 0 makes printing approve as well, any other value used here leaves approval as a step
    // of its own. p28 selects when the partner is charged: 0 at print, 1 at approval, 2 not at
    // all. Set them before the step that depends on them.
    void setParams(int p27, int p28)
    {
        session->dm().SysParams[27] = p27;
        session->dm().SysParams[28] = p28;
    }

    // A shown form with a new document.
    std::unique_ptr<TFrmOutStoreInfo> openForm()
    {
        auto form = std::make_unique<TFrmOutStoreInfo>();
        form->show();
        return form;
    }

    // Fills the header: store 1, responsible P01, partner when given.
    static void fillHeader(TFrmOutStoreInfo& form, int partner = 0)
    {
        // The combo is set by position, so the id is first translated into the index of its entry.
        form.CmbStore->setCurrentIndex(ComboIndexOfID(form.CmbStore, 1));
        ComboSelectCode(form.CmbSellMan, QStringLiteral("P01"));
        if (partner > 0)
            form.CmbClient->setCurrentIndex(ComboIndexOfID(form.CmbClient, partner));
    }

    // Saves a new document of one line through the form; its key.
    int saveNew(TFrmOutStoreInfo& form, int partner = 0, const QString& amount = QStringLiteral("1"))
    {
        // A freshly shown form is already editing a new document; only a form that has left edit
        // mode needs the add step first.
        if (!form.isEditing())
            form.BtnAddClick();
        fillHeader(form, partner);
        // The default amount of 1 fits the 10 that init puts on stock, so the save isn't stopped
        // by the shortage check unless a caller asks for more.
        form.lines().appendLine(line(1, amount, QStringLiteral("25")));
        form.BtnSaveClick();
        // No check is made here: a new document that was refused has no key yet, so callers that
        // rely on the save test for a key above 0.
        return form.currentKey();
    }

    // The steps show up as bits: a document that is only saved has 1, printing adds 2 and approval
    // adds 4. Masking with 6 therefore gives 2 after a print and 6 once approved.
    int flags(int key) { return count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}); }
    // Counts the rows charging the partner for this document, so a second posting of the same
    // document would show as 2 and not pass for the first.
    int postings(int key)
    {
        return count(QStringLiteral("select count(*) from ClientYewu where InOutRecnum = ? and DataType = '其他出库货款'"),
                     {key});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The master data is inserted once and not rebuilt by init. A test that changes these
        // stores, partners or persons has to restore them itself.
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'), (2, 'K2', '二号库')");
        exec("insert into Department (DepartID, DepartCode, DepartName) values (7, 'D7', '工程部')");
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values "
             "(5, 'C5', '城市园林', 1), (6, 'C6', '石材供应', 0)");
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P01', '王库管', 7, 8), "
             "('P02', '李业务', 7, 2)");
        // Six goods, numbered as line() builds them. Only goods 1 gets stock from init; a test
        // that issues the others has to receive them first or allow negative stock.
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) "
             "select g, 'S' || g, '雕像' || g, '件' from generate_series(1, 6) g");
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterWarehouseTargets();
    }

    void init()
    {
        // Made before anything else in the setup, so a message raised from here on is recorded.
        messages = std::make_unique<MessageRecorder>();
        // Emptied before the receipt below, which writes to the same document and stock tables;
        // the other order would wipe out the opening stock.
        exec("delete from StoreGoodsInOut");
        exec("delete from StoreGoodsShu");
        exec("delete from ClientYewu");
        exec("delete from z_sys_log");
        // Takes back the permission for negative stock that shortageStopsTheApprovingPrint gives
        // to goods 2.
        exec("update GoodsInfoList set GoodsFlag = 0");
        // The baseline for tests that don't set their own: approval is separate from printing, and
        // the partner is charged at print.
        setParams(1, 0);
        session->dm().SysParams[30] = 0;
        // This opening stock is what the expected figures build on: 10.0001 is just too much, and
        // issuing 2 leaves 8.0000.
        receive(1, 10);
    }

    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheListAndANewDocument()
    {
        // The temporary form lives until the end of this statement, so the document is stored and
        // its form gone before the main window opens.
        const int open = saveNew(*openForm());
        QVERIFY(open > 0);
        // Clears what the save above logged, so that the entry counted later comes from opening
        // the form through the menu.
        exec("delete from z_sys_log");
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("库房管理/其他出库单"));
        QVERIFY(item && item->isEnabled());
        const int tabs = main.RzPageControl1->count();
        item->trigger();
        QCOMPARE(main.RzPageControl1->count(), tabs + 1);
        auto* form = main.findChild<TFrmOutStoreInfo*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("其他出库单"));
        // The list holds the one stored issue while the form itself stands on a new, unsaved
        // document with key 0. The receipt made by init isn't listed.
        QCOMPARE(form->listCount(), 1);
        QVERIFY(form->isEditing());
        QCOMPARE(form->currentKey(), 0);
        QVERIFY(form->EdtInOutNo->text().isEmpty());
        QCOMPARE(form->lines().count(), 0);
        QVERIFY(form->BtnSave->isEnabled() && !form->BtnPrint->isEnabled() && !form->BtnAdd->isEnabled());
        QVERIFY(form->ActAddLine->isEnabled());
        QCOMPARE(count("select count(*) from z_sys_log where c_menu = '其他出库单' and c_remarks = '进出其他出库单'"), 1);
        // cancelling the new document shows the stored one in the browse layout
        form->BtnCancelClick();
        QCOMPARE(form->currentKey(), open);
        QVERIFY(!form->isEditing() && !form->ActAddLine->isEnabled());
        // With a single document in the list there is nothing before or after it, so both buttons
        // stay closed.
        QVERIFY(!form->BtnPrior->isEnabled() && !form->BtnNext->isEnabled());
        QCOMPARE(form->lines().count(), 1);
    }

    void saveChecksInOrder_data()
    {
        // Each row meets the conditions of the rows above it and fails at the next check, with one
        // message expected per attempt.
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("amount");  // empty: no line
        QTest::addColumn<QString>("message");
        // Store, person and lines are all missing here, yet only the store is reported, which
        // shows that this check comes first and ends the attempt.
        QTest::newRow("no store") << false << false << "" << "请选择库房！";
        QTest::newRow("no responsible person") << true << false << "1" << "请选择责任人！";
        QTest::newRow("no lines") << true << true << "" << "商品列表不能为空！";
        // Stock is 10.0000, so 10.0001 exceeds it by the smallest step of four decimals; a
        // comparison with rounded quantities would let it through.
        QTest::newRow("short of stock") << true << true << "10.0001" << "商品编号/名称:S1/雕像1是负库不允许保存！";
    }

    void saveChecksInOrder()
    {
        QFETCH(bool, store);
        QFETCH(bool, person);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        auto form = openForm();
        if (store)
            form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        if (person)
            ComboSelectCode(form->CmbSellMan, QStringLiteral("P01"));
        // Typed before the refused save, to prove afterwards that the refusal doesn't clear the
        // header.
        form->EdtNote->setText(QStringLiteral("留着"));
        if (!amount.isEmpty())
            form->lines().appendLine(line(1, amount, QStringLiteral("3")));
        form->BtnSaveClick();
        // Comparing the whole list, not just the last text, also proves that no second complaint
        // followed the first.
        QCOMPARE(messages->texts(), QStringList{message});
        // The type filter is on the count below because init's receipt sits in the same table and
        // would otherwise be counted too.
        QCOMPARE(messages->last().title, QStringLiteral("系统提示"));
        // nothing written, everything typed still there, still editing
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutType = 1"), 0);
        QVERIFY(form->isEditing() && form->BtnSave->isEnabled());
        QCOMPARE(form->EdtNote->text(), QStringLiteral("留着"));
        QCOMPARE(form->lines().count(), amount.isEmpty() ? 0 : 1);
        // Without a choice the selected id may be negative; max brings that to 0, so one
        // comparison covers both cases.
        QCOMPARE(std::max(0, form->CmbStore->selectedID()), store ? 1 : 0);
    }

    void theRoadOfOneDocument()
    {
        setParams(1, 0);
        auto form = openForm();
        fillHeader(*form, 5);
        // Goods 1 already has stock from init, so only goods 2 to 5 are received here. Five lines
        // of 2 at 12.5 give the totals checked next: count 5, quantity 10, money 5 × 2 × 12.5 =
        // 125.00.
        for (int g = 1; g <= 5; ++g) {
            if (g > 1)
                receive(g, 5);
            form->lines().appendLine(line(g, QStringLiteral("2"), QStringLiteral("12.5")));
        }
        QCOMPARE(form->LblCount->text(), QStringLiteral("合计：5"));
        QCOMPARE(form->LblAmount->text(), QStringLiteral("数量：10"));
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：125.00"));
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        const int key = form->currentKey();
        QVERIFY(key > 0);
        // Taken from the screen and then compared with both the number series and the stored row.
        // CurrNo has already moved on to the next free number, hence the minus 1: with CurrNo at
        // 8, the document carries the prefix and 00000007.
        const QString number = form->EdtInOutNo->text();
        // the next number of series 10
        QCOMPARE(number, value("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 10").toString());
        QVERIFY(number.startsWith(QStringLiteral("QC")));
        QCOMPARE(value("select InOutNo from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(), number);
        QCOMPARE(value("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("125.0000"));
        // The cost comes from the receipts at 10, not from the sale price of 12.5, and has to be
        // on all five lines.
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ? and CBPrice = 10", {key}), 5);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("其他出库单号：") + number}), 1);
        // saved: changed, printed or deleted, not yet approved
        QVERIFY(!form->isEditing() && form->BtnEdit->isEnabled() && form->BtnPrint->isEnabled()
                && form->BtnDelete->isEnabled() && !form->BtnCheck->isEnabled());
        QVERIFY(form->LblMaker->text().startsWith(QStringLiteral("制单：")));

        form->BtnPrintClick();
        // Printed but not approved, since init left p27 at 1. The partner is charged already at
        // this step because p28 is 0.
        QCOMPARE(flags(key) & 6, 2);
        QCOMPARE(postings(key), 1);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("打印其他出库单号：") + number}), 1);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("挂账其他出库单号：") + number}), 1);
        QCOMPARE(form->currentKey(), key);
        // printed: approved or deleted, no longer changed or printed again
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
        QVERIFY(!form->BtnEdit->isEnabled() && !form->BtnPrint->isEnabled() && form->BtnCheck->isEnabled()
                && form->BtnDelete->isEnabled());
        // Calls the handler although its button is disabled, to show that the handler itself also
        // refuses to edit a printed document.
        form->BtnEditClick();
        QVERIFY(!form->isEditing());

        messages->clear();
        form->BtnCheckClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("审核成功!")});
        QCOMPARE(flags(key) & 6, 6);
        // Still one: approval must not charge the partner a second time after the print did.
        QCOMPARE(postings(key), 1);
        // The 10 received by init less the 2 issued. The cast to text makes the comparison cover
        // all four decimals.
        QCOMPARE(value("select CurrNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1").toString(),
                 QStringLiteral("8.0000"));
        // approved documents leave the open list at once
        QCOMPARE(form->listCount(), 0);
        QCOMPARE(form->currentKey(), 0);
        QVERIFY(!form->BtnEdit->isEnabled() && !form->BtnPrint->isEnabled() && !form->BtnCheck->isEnabled()
                && !form->BtnDelete->isEnabled());
        QVERIFY(!form->BtnPrior->isEnabled() && !form->BtnNext->isEnabled());
        // shown by its key it is approved, and no step is open
        auto byKey = std::make_unique<TFrmOutStoreInfo>();
        // Key and mode are given before the form is shown, since the checks expect the document to
        // be loaded as soon as show returns.
        byKey->setDocumentKey(key);
        byKey->setEditMode(TFrmDocumentEntry::ViewOnly);
        byKey->show();
        QCOMPARE(byKey->currentKey(), key);
        QCOMPARE(byKey->LblState->text(), QStringLiteral("单据状态：单据已审核"));
        QVERIFY(!byKey->BtnEdit->isEnabled() && !byKey->BtnPrint->isEnabled() && !byKey->BtnCheck->isEnabled()
                && !byKey->BtnDelete->isEnabled());
    }

    // A document whose partner became a supplier and whose responsible and
    // receiving persons left: opened, its note changed and saved, it still
    // names them (the required responsible person is not asked for again),
    // every other column as before.
    void storedNamesSaveAsStored()
    {
        auto form = openForm();
        const int key = saveNew(*form, 5);
        QVERIFY(key > 0);
        // The form goes before the row is changed behind its back, so the one opened later reads
        // the changed row afresh.
        form.reset();
        QVERIFY2(session->exec(QStringLiteral("update StoreGoodsInOut set ShiyongMan = 'P02', DepartID = 7 "
                                              "where InOutRecnum = ?"), {key}), "receiving person");
        // Turns the whole row into text without its note, so a change in any other column shows up
        // without naming the columns. The key is lower case because PostgreSQL folds unquoted
        // column names.
        const QString row = QStringLiteral("select (to_jsonb(t) - 'note'::text)::text from StoreGoodsInOut t "
                                           "where InOutRecnum = ?");
        const QString before = value(row, {key}).toString();
        exec("update ClientInfo set LeixingFlag = 0 where ClientID = 5");
        exec("update DepartPeson set I_signed = 0");

        form = openForm();
        // Leaves the new document the form opens with and brings up the stored one, whose names
        // are then read from the combos before editing starts.
        form->BtnCancelClick();
        const QString shown = form->CmbClient->currentText() + QLatin1Char('|') + form->CmbSellMan->currentText()
                              + QLatin1Char('|') + form->CmbShiyongMan->currentText();
        form->BtnEditClick();
        form->EdtNote->setText(QStringLiteral("改个备注"));
        messages->clear();
        form->BtnSaveClick();
        const QString after = value(row, {key}).toString();
        // the company as the other tests know it, whatever this one finds
        exec("update ClientInfo set LeixingFlag = 1 where ClientID = 5");
        exec("update DepartPeson set I_signed = 1");
        // The checks wait until both master tables are restored: init doesn't touch them, so an
        // early return would leave the later tests without a usable partner or responsible person.
        QCOMPARE(shown, QStringLiteral("城市园林|王库管|李业务"));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
        QCOMPARE(value("select Note from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("改个备注"));
        QCOMPARE(after, before);
    }

    void postingByParameters_data()
    {
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("partner");
        QTest::addColumn<int>("atPrint");
        QTest::addColumn<int>("atApproval");
        // atPrint and atApproval are running totals, not postings per step. In this row the print
        // makes 1 and approval leaves it at 1; in the next one the total goes from 0 to 1.
        QTest::newRow("p28 0: at print") << 1 << 0 << 5 << 1 << 1;
        QTest::newRow("p28 1, p27 1: at approval") << 1 << 1 << 5 << 0 << 1;
        QTest::newRow("p28 1, p27 0: print approves and posts") << 0 << 1 << 5 << 1 << 1;
        QTest::newRow("p28 0, p27 0: print approves and posts") << 0 << 0 << 5 << 1 << 1;
        QTest::newRow("p28 2: never") << 1 << 2 << 5 << 0 << 0;
        // Same parameters as the first row, but without a partner there is nobody to charge, so
        // both totals stay 0.
        QTest::newRow("no partner: never") << 1 << 0 << 0 << 0 << 0;
    }

    void postingByParameters()
    {
        QFETCH(int, p27);
        QFETCH(int, p28);
        QFETCH(int, partner);
        QFETCH(int, atPrint);
        QFETCH(int, atApproval);
        setParams(p27, p28);
        auto form = openForm();
        const int key = saveNew(*form, partner);
        QVERIFY(key > 0);
        form->BtnPrintClick();
        QCOMPARE(postings(key), atPrint);
        // The approval bit is set by the print exactly when p27 is 0.
        QCOMPARE(bool(flags(key) & 4), p27 == 0);
        // Where the print has already approved, a further approval would only be refused, so the
        // step is taken just for the other rows.
        if (p27 != 0) {
            form->BtnCheckClick();
            QVERIFY(flags(key) & 4);
        }
        QCOMPARE(postings(key), atApproval);
    }

    void printAndApprovalRefusals()
    {
        auto form = openForm();
        const int key = saveNew(*form);
        messages->clear();
        // The approve button is disabled in this state; calling the handler directly gets to the
        // refusal behind it.
        form->BtnCheckClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单未打印!")});
        form->BtnPrintClick();
        messages->clear();
        form->BtnPrintClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经打印,只能特权打印!")});
        // approved at another workstation while this form still shows it printed
        StockDocSettings other;
        other.operatorId = QStringLiteral("ADMIN");
        // Goes through the service and bypasses the form, which keeps its outdated view. The
        // refusals below can therefore only come from the state stored in the database.
        QVERIFY(StockDocumentService(db(), sdOtherIssue, other).approve(key).done());
        messages->clear();
        form->BtnCheckClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已审核，不需再审核!")});
        form->BtnDeleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("该单已经审核不能删除!"));
        QVERIFY(flags(key) & 4);
    }

    void shortageStopsTheApprovingPrint()
    {
        // goods allowed to go negative save without stock but cannot be
        // printed (which approves) until the stock is there
        exec("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = 2");
        // With p27 at 0 the print has to approve too, and so meets the stock check that saving
        // passed over for these goods.
        setParams(0, 0);
        auto form = openForm();
        fillHeader(*form, 5);
        form->lines().appendLine(line(2, QStringLiteral("1"), QStringLiteral("5")));
        form->BtnSaveClick();
        const int key = form->currentKey();
        QVERIFY(key > 0);
        messages->clear();
        form->BtnPrintClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("商品编号/名称:S2/雕像2是负库不允许审核！")});
        // Only the saved bit is left: the print mark isn't kept when the approval that belongs to
        // it fails, and neither posting nor log entry remains.
        QCOMPARE(flags(key), 1);
        QCOMPARE(postings(key), 0);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '打印%'"), 0);
    }

    void deleteAsksFirst()
    {
        auto form = openForm();
        const int key = saveNew(*form);
        messages->clear();
        // Holds for one question only. The second delete below gets the recorder's standard
        // answer, which has to confirm for the row to go.
        messages->answerNext(IDNO);
        form->BtnDeleteClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据删除后不能恢复,是否确定删除?")});
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutRecnum = ?", {key}), 1);
        form->BtnDeleteClick();
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutRecnum = ?", {key}), 0);
        QCOMPARE(form->listCount(), 0);
        QVERIFY(form->EdtInOutNo->text().isEmpty());
        QVERIFY(!form->BtnDelete->isEnabled() && !form->BtnPrint->isEnabled() && form->BtnAdd->isEnabled());
    }

    void showOtherIssueLeavesTheTabs()
    {
        TFrmMain main;
        main.show();
        MainMenuAction(&main, QStringLiteral("库房管理/其他出库单"))->trigger();
        // Tab count and current tab are noted with the menu's form already open, so that the
        // checks after closing show that the modal forms left the tabs as they were.
        const int tabs = main.RzPageControl1->count();
        QWidget* active = main.RzPageControl1->currentWidget();
        // the service order's call: a new document for the job, charged materials
        TFrmOutStoreInfo* form = CreateOtherIssue(-1, 0, 0, QStringLiteral("FW0001"), 4, 0);
        // Turns null when the form is destroyed, which makes it possible to wait for the deletion
        // without touching a dangling pointer.
        QPointer<TFrmOutStoreInfo> guard(form);
        ModalHost::show(form, &main);
        QVERIFY(form->openedFromOtherForm());
        QVERIFY(form->isEditing());
        QCOMPARE(form->EdtYewuCode->text(), QStringLiteral("FW0001"));
        fillHeader(*form);
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("3")));
        form->BtnSaveClick();
        const int key = form->currentKey();
        // Joins flag and code into one text: flag 4 and job FW0001 read 4FW0001, so a single
        // comparison covers the whole link.
        QCOMPARE(value("select YewuFlag::text || YewuCode from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(),
                 QStringLiteral("4FW0001"));
        // edit mode 0 kept the edit layout until this save
        QVERIFY(!form->isEditing());
        form->BtnExit->click();
        // The form isn't necessarily gone when the click returns; this keeps the event loop
        // running until it is, and goes on as soon as the guard is null.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), Wide);
        // no sheet left behind for the close timer to free
        QVERIFY(!main.RzPageControl1->hasClosingSheet());
        QCOMPARE(main.RzPageControl1->count(), tabs);
        QCOMPARE(main.RzPageControl1->currentWidget(), active);

        // the job's documents: the list of that job, no new document
        TFrmOutStoreInfo* lookup = CreateOtherIssue(-1, 0, 0, QStringLiteral("FW0001"), 4, 1);
        ModalHost::show(lookup, &main);
        // Finds the document just saved by its job code, which shows that the link was stored and
        // is used as the list's filter.
        QCOMPARE(lookup->listCount(), 1);
        QCOMPARE(lookup->currentKey(), key);
        lookup->close();
        // one document by its key, in modify
        QPointer<TFrmOutStoreInfo> byKey = CreateOtherIssue(key, -1, 1, QString(), 0, 0);
        ModalHost::show(byKey, &main);
        QCOMPARE(byKey->currentKey(), key);
        QVERIFY(byKey->isEditing());
        // The form was created with flag 0, so the 4 must have been read from the stored document.
        QCOMPARE(byKey->yewuFlag(), 4);
        byKey->close();
        QTRY_VERIFY_WITH_TIMEOUT(byKey.isNull(), Wide);
        QVERIFY(!main.RzPageControl1->hasClosingSheet());
        QCOMPARE(main.RzPageControl1->count(), tabs);
    }

    void resavedFromTheMenuKeepsTheJobLink()
    {
        auto job = std::unique_ptr<TFrmOutStoreInfo>(CreateOtherIssue(-1, 0, 0, QStringLiteral("FW0002"), 8, 0));
        job->show();
        const int key = saveNew(*job);
        QVERIFY(key > 0);
        auto form = openForm();
        form->BtnCancelClick();
        QCOMPARE(form->currentKey(), key);
        form->BtnEditClick();
        // Typed over on purpose: the stored job code must win against the text in the box, while
        // the note changed next to it has to be saved.
        form->EdtYewuCode->setText(QStringLiteral("别的"));
        form->EdtNote->setText(QStringLiteral("再存"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(value("select YewuFlag::text || YewuCode || Note from StoreGoodsInOut where InOutRecnum = ?", {key})
                     .toString(),
                 QStringLiteral("8FW0002再存"));
    }

    // A form opened for the job's charged materials re-saves the job's free
    // materials as free ones: the link is the job and its kind of materials.
    void resavedForTheOtherMaterialsOfTheJobKeepsItsKind()
    {
        auto job = std::unique_ptr<TFrmOutStoreInfo>(CreateOtherIssue(-1, 0, 0, QStringLiteral("FW0003"), 8, 0));
        job->show();
        const int key = saveNew(*job);
        QVERIFY(key > 0);
        // Same job but flag 4, whereas the stored document has 8. Its list still offers that
        // document, so the form's flag and the document's differ when it is saved.
        auto charged = std::unique_ptr<TFrmOutStoreInfo>(CreateOtherIssue(-1, 0, 0, QStringLiteral("FW0003"), 4, 0));
        charged->show();
        charged->BtnCancelClick();
        QCOMPARE(charged->currentKey(), key);
        charged->BtnEditClick();
        charged->EdtNote->setText(QStringLiteral("再存"));
        charged->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // The leading 8 is the point here: had the save used the flag of the form, the text would
        // begin with 4.
        QCOMPARE(value("select YewuFlag::text || YewuCode || Note from StoreGoodsInOut where InOutRecnum = ?", {key})
                     .toString(),
                 QStringLiteral("8FW0003再存"));
    }

    void printedMeanwhileCannotBeSavedAgain()
    {
        auto form = openForm();
        const int key = saveNew(*form);
        form->BtnEditClick();
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("4")));
        {
            // A connection of its own, so the print reaches the form only through the database.
            // The block ends its life before removeDatabase, which Qt wants called when no object
            // uses the connection any more.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("second"));
            StockDocSettings s;
            s.operatorId = QStringLiteral("ADMIN");
            QVERIFY(StockDocumentService(other, sdOtherIssue, s).print(key, {}).done());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经打印,不能再做修改操作！")});
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 2);
        // The form keeps its two lines for the operator, but the database still has the one line
        // that was printed.
        QCOMPARE(count("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?", {key}), 1);
    }

    // Without a printer 打印 asks for a PDF file first: declined, nothing is
    // marked, counted, posted or logged; with a folder chosen, the file named
    // after the document is written there and the document printed, counted
    // and posted.  A folder the file cannot be written in fails the print:
    // nothing is marked, counted, posted or logged, no file is left.
    void printWithoutAPrinter_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("folder");  // the dialog's answer; empty: cancelled
        QTest::addColumn<bool>("printed");
        QTest::newRow("PDF declined") << int(IDNO) << QString() << false;
        QTest::newRow("folder dialog cancelled") << int(IDYES) << QString() << false;
        // The folder name is joined to an empty temporary directory and not created here, so this
        // row also needs the print to create the folder.
        QTest::newRow("PDF file") << int(IDYES) << QStringLiteral("输出") << true;
        QTest::newRow("read-only folder") << int(IDYES) << QStringLiteral("read-only") << false;
    }

    void printWithoutAPrinter()
    {
        QFETCH(int, answer);
        QFETCH(QString, folder);
        QFETCH(bool, printed);
        QTemporaryDir dir;
        UnwritableFolder readOnly;
        const bool unwritable = folder == u"read-only";
        // Three cases: empty stands for a cancelled dialog, the read-only name for the folder that
        // can't be written to, and any other name for a path inside the temporary directory.
        const QString path = folder.isEmpty() ? QString() : unwritable ? readOnly.path() : dir.filePath(folder);
        // The provider refers to the local path and the hooks are global, so both are reset right
        // after the print and ahead of the checks, which may return early.
        SetPrintPdfFolderProvider([&](const QString&) { return path; });
        ReportOutput::setPrinterCheck([] { return false; });
        auto form = openForm();
        const int key = saveNew(*form, 5);
        const QString number = form->EdtInOutNo->text();
        messages->clear();
        messages->answerNext(answer);
        form->BtnPrintClick();
        ReportOutput::setPrinterCheck(nullptr);
        SetPrintPdfFolderProvider(nullptr);

        const QString question = QStringLiteral("没有可用的打印机，是否输出为PDF文件？");
        const QString pdf = QDir(path).filePath(QStringLiteral("其他出库单-%1.pdf").arg(number));
        if (unwritable) {
            const QStringList shown = messages->texts();
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown.first(), question);
            QVERIFY2(shown.last().startsWith(QStringLiteral("打印出错！\n无法写入文件")), qPrintable(shown.last()));
            QCOMPARE(messages->last().icon, MsgIcon::Error);
            // A failed write must not leave an empty or partial file in the folder either.
            QCOMPARE(readOnly.files(), QStringList());
        } else {
            const QString told = printed ? PdfWrittenText(pdf) : QStringLiteral("没有可用的打印机，单据未打印。");
            QCOMPARE(messages->texts(), (QStringList{question, told}));
            QCOMPARE(QFile::exists(pdf), printed);
        }
        QCOMPARE(bool(flags(key) & 2), printed);
        // printed converts to 1 or 0, so the same comparisons serve for both outcomes. coalesce
        // covers documents whose counter was never set.
        QCOMPARE(count("select coalesce(PrintNum, 0) from StoreGoodsInOut where InOutRecnum = ?", {key}), int(printed));
        QCOMPARE(count("select count(*) from StoreGoodsInOut where InOutRecnum = ? and PrintDate is not null", {key}),
                 int(printed));
        QCOMPARE(postings(key), int(printed));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("打印其他出库单号：") + number}),
                 int(printed));
        // with a printer there is no question
        if (!printed) {
            messages->clear();
            int pages = 0;
            // Takes the rendered report in place of a printer and returns true for success. The
            // document refused before can be printed now, so the earlier attempt left nothing that
            // blocks it.
            ReportOutput::setSink([&](const RenderedReport& r, QString*) {
                pages = r.pageCount();
                return true;
            });
            form->BtnPrintClick();
            // Reset before the checks, because the sink writes to the local pages and must not
            // outlive it.
            ReportOutput::resetSink();
            QCOMPARE(messages->texts(), QStringList());
            QCOMPARE(pages, 1);
            QVERIFY(flags(key) & 2);
            QCOMPARE(postings(key), 1);
        }
    }

    void renderingErrorWritesNothing()
    {
        const QString folder = QDir(ReportFolders::userFolder()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        const QString broken = QDir(folder).filePath(QStringLiteral("其他出库单.rmf"));
        {
            // The block closes the file, so the whole template is on disk before the form reads
            // it.
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<report title=\"x\"><band type=\"master\" height=\"100\"><field value=\"NoSuchField\"/></band></report>");
        }
        auto form = openForm();
        const int key = saveNew(*form, 5);
        messages->clear();
        form->BtnPrintClick();
        // Removed straight after the print: a failing check below would otherwise leave the broken
        // template for the tests that follow.
        QFile::remove(broken);
        // the message names the template and what failed in it
        const QStringList shown = messages->texts();
        QCOMPARE(shown.size(), 1);
        for (const char* part : {"打印出错！\n", "其他出库单.rmf", "NoSuchField"})
            QVERIFY2(shown.first().contains(QString::fromUtf8(part)), qPrintable(shown.first()));
        // Still only saved. Rendering comes to grief before anything is marked or posted.
        QCOMPARE(flags(key), 1);
        QCOMPARE(postings(key), 0);
    }

    void textsAreStoredIntact()
    {
        auto form = openForm();
        // The quotes and the trailing comment sign would cut an SQL literal short if the text were
        // pasted into a statement, so reading it back unchanged shows it was passed intact.
        const QString note = QStringLiteral("O'Brien's \"雕塑\" 备注';--");
        const QString lineNote = QStringLiteral("it's 铜马 '说明'");
        form->BtnAddClick();
        fillHeader(*form);
        form->EdtNote->setText(note);
        form->lines().appendLine(line(1, QStringLiteral("1"), QStringLiteral("2"), lineNote));
        form->BtnSaveClick();
        const int key = form->currentKey();
        QCOMPARE(value("select Note from StoreGoodsInOut where InOutRecnum = ?", {key}).toString(), note);
        QCOMPARE(value("select Notes from StoreGoodsInOutDetail where InOutRecnum = ?", {key}).toString(), lineNote);
        // over-long texts are refused while typing
        QCOMPARE(BoxWidth(form->EdtNote), 500);
        DocumentLines lines;
        // The dialog is only built, never shown; its notes box has its limit by then. A line's
        // notes take 255 characters, the header's 500.
        TFrmStoreOutDetail dialog(0, 1, QString(), lines);
        QCOMPARE(BoxWidth(dialog.EdtNotes), 255);
    }

    void rightsGuardTheirButtons()
    {
        auto form = openForm();
        const int key = saveNew(*form);
        QVERIFY(session->addOperator(QStringLiteral("u9"), QStringLiteral("赵九"), QStringLiteral("pw"), 7, 8));
        // A single right is granted; with it edit and print are open, while approve and delete
        // stay closed.
        exec("insert into UserPower (UserID, PowerID) values ('u9', 800203)");
        QVERIFY(session->loginAs(QStringLiteral("u9")));
        auto limited = std::unique_ptr<TFrmOutStoreInfo>(CreateOtherIssue(key, -1, 1, QString(), 0, 0));
        limited->show();
        // Opened in modify, the form has to leave edit mode first, as the button states of
        // interest are those of the browse layout.
        limited->BtnCancelClick();
        // The states are kept in variables and compared after ADMIN is back, so a failure can't
        // leave the following tests running as the limited operator.
        const bool edit = limited->BtnEdit->isEnabled(), print = limited->BtnPrint->isEnabled();
        const bool approve = limited->BtnCheck->isEnabled(), remove = limited->BtnDelete->isEnabled();
        limited->BtnDeleteClick();  // a click past a disabled button does nothing either
        const int left = count("select count(*) from StoreGoodsInOut where InOutRecnum = ?", {key});
        limited.reset();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(edit && print);
        QVERIFY(!approve && !remove);
        QCOMPARE(left, 1);
    }

    void screenshot()
    {
        const QString path = qEnvironmentVariable("VELMORA_OTHER_ISSUE_SCREENSHOT");
        // Needs a target path in the environment and a real screen to grab from, so an ordinary
        // run skips it.
        if (path.isEmpty())
            QSKIP("VELMORA_OTHER_ISSUE_SCREENSHOT not set");
        auto form = openForm();
        fillHeader(*form, 5);
        form->CmbDepart->setCurrentIndex(ComboIndexOfID(form->CmbDepart, 7));
        form->EdtUserName->setText(QStringLiteral("张先生"));
        form->EdtUserAddress->setText(QStringLiteral("厦门市思明区园林路 8 号"));
        form->EdtNote->setText(QStringLiteral("展会借出，月底归还"));
        for (int g = 1; g <= 4; ++g) {
            if (g > 1)
                receive(g, 5);
            form->lines().appendLine(line(g, QStringLiteral("2"), QStringLiteral("1280")));
        }
        form->BtnSaveClick();
        form->resize(1100, 560);
        // Gives the window system time to show and paint the resized window; grabbing at once
        // could catch it half drawn.
        QTest::qWait(600);
        const QRect frame = form->frameGeometry();
        // Window id 0 means the screen itself, cut to the frame's rectangle, so the title bar is
        // in the picture as well. save returns false when the path can't be written, which fails
        // the test.
        QVERIFY(form->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path));
    }
};

VELMORA_TEST_MAIN(TestOtherIssueForm)
#include "tst_other_issue.moc"
