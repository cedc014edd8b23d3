/*
 * Drives the production order form and its material line dialog through their widgets and click
 * handlers, then checks the recorded messages, the widget state and the stored rows against each
 * other. One database session with fixed store, person and goods rows serves the whole run, while
 * orders and plans are emptied and the message recorder is replaced before each test. Small
 * helpers insert orders and plans directly, so a test can start from a chosen flag state without
 * going through the form. In the order flags the tests rely on 2 for printed and 4 for approved,
 * so 6 means both. Refusals are checked from three sides: the text shown, the rows left in the
 * table and the input still held by the form.
 */
#include "core/DocumentLines.h"
#include "core/RecordVersion.h"
#include "production/OrderPrivilegedEdit.h"
#include "production/ProductionOrderRecord.h"
#include "production/Registrations.h"
#include "production/UntMadeTaskDan.h"
#include "production/MaterialLine.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <memory>

// "生产单" and its material line dialog "生产辅料明细", driven as a clerk
// drives them.
class TestMadeTaskDan : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(); rows that init() does not
    // delete, such as the log and the stock document, carry over from one test to the next.
    std::unique_ptr<TestSession> session;
    // Replaced before each test, so its texts start empty; tests still call clear() where opening
    // or filling the form could have recorded something first.
    std::unique_ptr<MessageRecorder> messages;
    // Dereferences the session, so it is usable only between initTestCase() and cleanupTestCase().
    TDM_data& dm() { return session->dm(); }

    // Key 0 opens a new, unsaved order; another key opens that stored order. The caller owns the
    // form, so it is destroyed at the end of the test, before cleanup() drops the recorder.
    static std::unique_ptr<TFrmMadeTaskDan> openForm(int key = 0, int editOnOpen = -1)
    {
        std::unique_ptr<TFrmMadeTaskDan> form(CreateProductionOrderEntry(key, editOnOpen));
        form->show();
        return form;
    }
    // Fills the header cumulatively and stops after step upTo: store, person, goods, quantity.
    // That is also the order in which a save reports gaps, so fillHeader(form, 2) leaves the goods
    // as the first thing missing.
    static void fillHeader(TFrmMadeTaskDan& form, int upTo = 4)
    {
        if (upTo >= 1)
            form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, 1));
        if (upTo >= 2)
            ComboSelectCode(form.CMBSellMan, QStringLiteral("P6"));
        if (upTo >= 3) {
            form.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Setting the text does not move the focus, so the handler for leaving the field is
            // called directly; it looks up the code and fills in the product.
            form.GoodsCodeExit();
        }
        if (upTo >= 4)
            form.EdtMadeNumber->setText(QStringLiteral("3"));
    }
    // Builds a line in memory without any lookup: goods 2 becomes code S2. Goods that do not exist
    // are accepted here as well, which failedSaveKeepsHeaderAndLines() uses. Price and amount must
    // be parseable, because the parse result is dereferenced unchecked.
    static DocumentLine line(int goods, const QString& price = QStringLiteral("10"),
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
    // An order of store 1 for goods `goods`.
    int addOrder(int flags, int goods = 1, int kind = 0, int lines = 0)
    {
        // Keeps counting across tests although init() deletes the rows, so order numbers run
        // SC-T1, SC-T2 and so on without repeating within a run.
        static int made = 0;
        // count() returns the first value of the result, which with the returning clause is the
        // key of the new row.
        const int key = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                                       "InputMan, InOutDate, MadeGoodscode, MadeNumber) values (?, ?, ?, 1, 'P6', "
                                       "'ADMIN', localtimestamp, ?, 3) returning ScRecNum",
                                       {QStringLiteral("SC-T%1").arg(++made), kind, flags, goods});
        // Goods cycle through 2, 3 and 4: two lines give goods 2 and 3, a fourth line would be
        // goods 2 again.
        for (int g = 0; g < lines; ++g)
            session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                          "values (?, ?, '成品', 2, 10)",
                          {key, 2 + g % 3});
        return key;
    }
    // An approved production plan of goods 2 with `lines` lines.
    QString addPlan(int flags, int lines)
    {
        static int made = 0;
        // The prefix is in upper case, which gives planLoad() something to convert when it types
        // the number in lower case.
        const QString number = QStringLiteral("JH-P%1").arg(++made);
        const int key = session->count("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                       "SellMan, ZDMan, Note, UserName, InOutDate, PlanGoodscode, PlanNumber) values "
                                       "(?, 2, ?, 1, 1, 'P6', 'ADMIN', '计划备注', '陈先生', localtimestamp, 2, 5) "
                                       "returning OrderRecnum",
                                       {number, flags});
        // Goods alternate between 3 and 4, so a plan with two lines ends on goods 4; planLoad()
        // recognises the plan's last line by that.
        for (int g = 0; g < lines; ++g)
            session->exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                          "values (?, ?, '成品', 4, 7)",
                          {key, 3 + g % 2});
        return number;
    }
    // Joins the chosen columns into one string, for example "0|4.0000", so a single comparison
    // covers several fields. The column list is pasted into the SQL and must be a literal from the
    // test; only the key is bound. concat_ws skips nulls, so a null column shortens the string
    // instead of leaving an empty place.
    QString row(int key, const QString& columns)
    {
        return session->text(QStringLiteral("select concat_ws('|', %1) from MadeInfoMaster where ScRecNum = ?").arg(columns),
                             {key});
    }
    // Counts the whole table, which is meaningful because init() empties it; 0 after a refused
    // save means that no header was left behind.
    int orders() { return session->count("select count(*) from MadeInfoMaster"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values "
                              "('P6', '张师傅', 64), ('P7', '赵安全', 64)"));
        // This stock document puts 7 pieces of goods 2 into store 1. The line dialog test expects
        // exactly that 7 as current stock, so changing the quantity here changes the expectation
        // there.
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) "
                              "values (101, 0, 4, 1)"));
        QVERIFY(session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "values (101, 2, '成品', 7, 8)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The line dialog tests expect three decimal places, such as 150.000, even with this set
        // to 2.
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[26] = 1;
        // The targets have to be registered before a menu entry is triggered; menuOpensANewOrder()
        // checks the registration before it clicks.
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Deleting all orders and plans lets tests count rows absolutely and compare the list with
        // exact keys.
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from OrderInOut"));
        // dm() outlives the single test, so the flag is put back to a known value each time.
        dm().RightOwnOnly = false;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensANewOrder()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("生产管理/生产单"));
        QVERIFY(entry && entry->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowProductionOrder")));
        // The log is not emptied between tests, so the entry is proven by the difference of one
        // and not by an absolute count.
        const int logged = session->count("select count(*) from z_sys_log where c_remarks = '进入生产单'");
        entry->trigger();
        auto* form = main.findChild<TFrmMadeTaskDan*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("生产单"));
        QVERIFY(form->isEditing() && form->EdtInOutNo->text().isEmpty());
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入生产单'"), logged + 1);
        QCOMPARE(form->linePopup(0)->actions().first()->text(), QStringLiteral("新增辅料"));
        // The order has no key yet; roadThroughTheForm() checks that the pictures button becomes
        // enabled once the order is saved.
        QVERIFY(!form->BtnPictures->isEnabled() && !form->BtnTracking->isEnabled());
    }

    // Unapproved production orders in scope whose product exists.
    void listHoldsOpenOrdersInScope()
    {
        // Only this order may appear. Each of the next three differs from it in one respect, so a
        // missing filter for flags, type or goods scope would show up as an extra key.
        const int open = addOrder(0);
        addOrder(4);           // approved
        addOrder(0, 1, 1);     // an outsourcing order
        addOrder(0, 5);        // product outside the scope
        // The scope is session-wide state, so it is kept here and put back once the list has been
        // read.
        const QString scope = dm().GoodsScope;
        dm().GoodsScope = QStringLiteral("MuluID in (3)");
        auto form = openForm();
        const SqlCondition list = form->listStatement();
        QSqlQuery q(dm().db());
        // The list statement is run as a subquery to read just its keys. It must therefore expose
        // InOutRecnum, and its values have to be bound in the order of its placeholders.
        q.prepare(QStringLiteral("select InOutRecnum from (") + list.sql + QStringLiteral(") l"));
        for (const QVariant& v : list.values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QList<int> keys;
        while (q.next())
            keys << q.value(0).toInt();
        QCOMPARE(keys, QList<int>{open});
        dm().GoodsScope = scope;
        // the tab opens on a new order with the list behind it
        QVERIFY(form->isEditing() && form->currentKey() == 0);
    }

    // "filled" is the step count for fillHeader(), and the message names the first step left out:
    // with 2, store and person are set and the goods are reported.
    void checksBeforeTheSave_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        QTest::newRow("no store") << 0 << "请选择库房！";
        QTest::newRow("no person") << 1 << "请选择总负责人！";
        QTest::newRow("no goods") << 2 << "请选择商品信息!";
        QTest::newRow("no quantity") << 3 << "生产数量不能为空!";
    }
    void checksBeforeTheSave()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        auto form = openForm();
        fillHeader(*form, filled);
        // The contact and one line are entered so that the checks after the click can show that a
        // refused save clears nothing.
        form->UserName->setText(QStringLiteral("陈先生"));
        form->lines().appendLine(line(2));
        messages->clear();
        form->BtnSaveClick();
        // Comparing the whole list also proves that checking stops at the first gap; with nothing
        // filled in, four messages would otherwise be possible.
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(form->isEditing());
        QCOMPARE(form->UserName->text(), QStringLiteral("陈先生"));
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(orders(), 0);
    }

    // A valid product is chosen first, then overwritten with an unknown code. The failed lookup
    // must drop the earlier product: if its key stayed behind, the save would go through with
    // goods the user no longer sees in the code field.
    void unknownCodeAfterAProductIsRefused()
    {
        auto form = openForm();
        fillHeader(*form);
        QCOMPARE(form->EdtGoodsName->text(), QStringLiteral("雕像1"));
        form->EdtGoodsCode->setText(QStringLiteral("NOPE"));
        messages->clear();
        form->GoodsCodeExit();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择商品信息!")});
        QVERIFY(form->isEditing());
        QCOMPARE(orders(), 0);
    }

    // Lines by dialog stand-in and import, save, print, approve.
    void roadThroughTheForm()
    {
        // Read beforehand so that the save can be shown to use exactly one number from the
        // sequence; later saves of the same order are not counted.
        const int before = session->count("select CurrNo from SetXuhaoNo where XuNo = 5");
        auto form = openForm();
        form->setRender({});  // prints without pages
        fillHeader(*form);
        form->EdtMadePrice->setText(QStringLiteral("100"));
        // Both kinds of quotes and Chinese text have to reach the database unchanged, which the
        // comparison of Notes after the save confirms.
        form->Note->setText(QStringLiteral("客户's \"急单\" 石狮"));
        form->BeginDate->setText(QStringLiteral("2026-12-20"));
        // Stands in for the line dialog: AddLineClick() calls it with the form's own lines, and
        // what it appends there is what the save writes.
        form->setLineEditor([](int, int, const QString&, DocumentLines& lines) {
            lines.appendLine(line(2, QStringLiteral("12.5"), QStringLiteral("2")));
        });
        // The importer is replaced in the same way; its amount of -1 shows that negative
        // quantities are stored as they are.
        form->setLineImporter([](DocumentLines& lines) { lines.appendLine(line(3, QStringLiteral("1"), QStringLiteral("-1"))); });
        form->AddLineClick();
        form->ImportLinesClick();
        QCOMPARE(form->lines().count(), 2);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QVERIFY(key > 0 && !form->isEditing());
        QCOMPARE(session->count("select CurrNo from SetXuhaoNo where XuNo = 5"), before + 1);
        // DJMoneys is quantity times price, 3 × 100 = 300.0000 with four stored places. Flags 0
        // mean that the new order is neither printed nor approved.
        QCOMPARE(row(key, QStringLiteral("InOutNo, DJMoneys::text, InOutFlags, MadeGoodscode, Notes, InputMan, "
                                         "BeginDate::date")),
                 form->EdtInOutNo->text() + QStringLiteral("|300.0000|0|1|客户's \"急单\" 石狮|ADMIN|2026-12-20"));
        // Ordering by RecNum checks the sequence of the lines too: the one from the editor comes
        // before the imported one.
        QCOMPARE(session->text("select string_agg(GoodsCode || ':' || Amount::text, ',' order by RecNum) "
                               "from MadeInfo_Stuff where ScRecNum = ?", {key}),
                 QStringLiteral("2:2.0000,3:-1.0000"));
        QVERIFY(form->BtnPictures->isEnabled());

        form->BtnPrintClick();
        QCOMPARE(row(key, QStringLiteral("InOutFlags")), QStringLiteral("2"));
        QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));

        // changed after the print: approved only once printed again
        form->BtnEditClick();
        form->EdtMadeNumber->setText(QStringLiteral("4"));
        form->BtnSaveClick();
        // Saving a printed order takes the flags from 2 back to 0, so the printed state does not
        // survive a change of content.
        QCOMPARE(row(key, QStringLiteral("InOutFlags, MadeNumber::text")), QStringLiteral("0|4.0000"));
        messages->clear();
        form->BtnCheckClick();
        // Only the absence of the success text is required here, not a particular refusal; the
        // unchanged flags in the next check are the real proof.
        QVERIFY(!messages->texts().contains(QStringLiteral("审核成功!")));
        QCOMPARE(row(key, QStringLiteral("InOutFlags")), QStringLiteral("0"));
        form->BtnPrintClick();
        messages->clear();
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        // Masks out the approval bit, so the check holds whatever other bits are set.
        QCOMPARE(row(key, QStringLiteral("InOutFlags & 4")), QStringLiteral("4"));
        // Approval may move the form on to another order; staying on this one is accepted only
        // when the list holds a single entry.
        QVERIFY(form->currentKey() != key || form->listCount() == 1);
    }

    // A forced failure (a line the server refuses) keeps everything typed.
    void failedSaveKeepsHeaderAndLines()
    {
        // The header is complete and valid, so the save passes the form's own checks and fails at
        // the database, on the line with goods 999. Finding no order afterwards shows that the
        // header is not kept without its lines.
        auto form = openForm();
        fillHeader(*form);
        form->Note->setText(QStringLiteral("留着"));
        form->lines().appendLine(line(999));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存出错！")});
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->Note->text(), QStringLiteral("留着"));
        QCOMPARE(form->EdtGoodsCode->text(), QStringLiteral("S1"));
        QCOMPARE(orders(), 0);
    }

    // The form starts with one line and the plan has two: appending gives 1 + 2 = 3, replacing
    // gives 2, and a refused plan leaves 1. Flags 2 lack the approval bit, while 6 contains it.
    void planLoad_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");  // to the question about the lines present; 0: none asked
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("lowerCase");  // the number typed in lower case
        QTest::newRow("unapproved") << 2 << 0 << 1 << false;
        QTest::newRow("approved, appended") << 6 << int(IDNO) << 3 << false;
        QTest::newRow("approved, replaced") << 6 << int(IDYES) << 2 << false;
        QTest::newRow("approved, typed in lower case") << 6 << int(IDYES) << 2 << true;
    }
    void planLoad()
    {
        QFETCH(int, flags);
        QFETCH(int, answer);
        QFETCH(int, lines);
        QFETCH(bool, lowerCase);
        const QString number = addPlan(flags, 2);
        auto form = openForm();
        form->lines().appendLine(line(2));
        form->EdtPlanNo->setText(lowerCase ? number.toLower() : number);
        // The reply must be queued before LoadPlan(), which asks its question while it runs. The
        // clear() that follows is expected to drop the recorded texts but not the queued reply.
        if (answer)
            messages->answerNext(answer);
        messages->clear();
        form->LoadPlan();
        QCOMPARE(form->lines().count(), lines);
        if (!answer) {
            QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单不存在或未审核！")});
            return;
        }
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("辅料列表已录入数据是否清除，不清除将新增添加？")});
        // Goods 4 in the last place shows that the plan's lines come after the existing line when
        // appended, and keep their own order.
        QCOMPARE(form->lines().at(lines - 1).goodsCode, 4);
        QCOMPARE(form->CMBStore->selectedID(), 1);
        QCOMPARE(form->CMBClientID->selectedID(), 1);
        QCOMPARE(form->EdtGoodsCode->text(), QStringLiteral("S2"));
        QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("5"));
        QCOMPARE(form->Note->text(), QStringLiteral("计划备注"));
        QCOMPARE(form->UserName->text(), QStringLiteral("陈先生"));
        // The field shows the number as stored, even when it was typed in lower case.
        QCOMPARE(form->EdtPlanNo->text(), number);
    }

    // Opened for one order in edit mode; an approval shows it again.
    void oneOrderOpensInEditMode()
    {
        const int key = addOrder(0, 1, 0, 2);
        auto form = openForm(key, 1);
        QVERIFY(form->isEditing());
        QCOMPARE(form->currentKey(), key);
        QCOMPARE(form->lines().count(), 2);
        QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("3"));
        // Nobody else has touched the order, so a save without changes succeeds and stays on the
        // same key; compare otherWorkstationsSaveStays().
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QCOMPARE(form->currentKey(), key);
    }

    // Two workstations on one order: the other one saves 生产数量 2 → 9 (or,
    // once printed, corrects it to 9 by the privileged edit).  This form's
    // save that changed nothing, and its print, approval or delete of the
    // order as shown, are refused with the program's text; the 9 stays and
    // the form keeps what it holds.  取消, or the refused step itself, shows
    // the order as stored, and from there the step goes through.
    void otherWorkstationsSaveStays_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("print") << "print";
        QTest::newRow("approval") << "approve";
        QTest::newRow("delete") << "delete";
    }
    void otherWorkstationsSaveStays()
    {
        QFETCH(QString, step);
        auto form = openForm();
        form->setRender({});
        fillHeader(*form);
        form->EdtMadeNumber->setText(QStringLiteral("2"));
        form->lines().appendLine(line(2));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        // An order has to be printed before it can be approved. Printing through this form leaves
        // it showing the printed state, so the other side's edit is the only thing it does not
        // know about.
        if (step == QLatin1String("approve")) {
            form->BtnPrintClick();
            QCOMPARE(row(key, QStringLiteral("InOutFlags")), QStringLiteral("2"));
        }
        const QString connection = QStringLiteral("other_workstation");
        {
            // The inner block destroys the connection object before removeDatabase() is called,
            // because Qt requires that no QSqlDatabase still refers to a connection being removed.
            QSqlDatabase other = session->database().openConnection(connection);
            if (step == QLatin1String("approve")) {
                OrderPrivilegedEdit edit(other, QStringLiteral("ADMIN"));
                PrivilegedOrderEdit e;
                e.orderKey = key;
                // Taken right before the edit, so it belongs to the order as it stands after the
                // print.
                e.stamp = edit.stampOf(key);
                e.sellMan = QStringLiteral("P6");
                e.madeNumber = QStringLiteral("9");
                QVERIFY(edit.save(e).done());
            } else {
                // Store, person, goods and line repeat what the form saved, so the quantity of 9
                // is the change that the later checks look for.
                MadeOrder theirs;
                theirs.key = key;
                theirs.date = QDateTime::currentDateTime();
                theirs.storeId = 1;
                theirs.sellMan = QStringLiteral("P6");
                theirs.goodsCode = 1;
                theirs.madeNumber = Decimal4::parse(QStringLiteral("9"));
                theirs.lines = {{0, 2, QStringLiteral("成品"), *Decimal4::parse(QStringLiteral("2")),
                                 *Decimal4::parse(QStringLiteral("10")), {}}};
                QVERIFY(ProductionOrderRecord(other, moProductionOrder, QStringLiteral("ADMIN")).save(theirs).done());
            }
        }
        QSqlDatabase::removeDatabase(connection);
        // The privileged edit keeps the printed flag, hence 9.0000|2; the ordinary save leaves an
        // unprinted order, hence 9.0000|0.
        const QString theirs = step == QLatin1String("approve") ? QStringLiteral("9.0000|2") : QStringLiteral("9.0000|0");
        const QString stored = QStringLiteral("MadeNumber::text, InOutFlags");
        QCOMPARE(row(key, stored), theirs);

        if (step == QLatin1String("save")) {
            form->BtnEditClick();
            form->BtnSaveClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(row(key, stored), theirs);
            // A refused save keeps the form in edit mode with its own 2. Cancelling then loads the
            // stored 9, and the next save, which changes just the note, must leave that 9 alone.
            QVERIFY(form->isEditing());
            QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("2"));
            QCOMPARE(form->lines().count(), 1);
            form->BtnCancelClick();
            QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("9"));
            form->BtnEditClick();
            form->Note->setText(QStringLiteral("看过了"));
            form->BtnSaveClick();
            QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
            QCOMPARE(row(key, QStringLiteral("MadeNumber::text, Notes")), QStringLiteral("9.0000|看过了"));
        } else if (step == QLatin1String("print")) {
            form->BtnPrintClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(row(key, stored), theirs);
            // Unlike a refused save, a refused print loads the stored order at once, so a second
            // click prints what is now on screen.
            QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("9"));
            form->BtnPrintClick();
            QCOMPARE(row(key, stored), QStringLiteral("9.0000|2"));
        } else if (step == QLatin1String("approve")) {
            form->BtnCheckClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(row(key, stored), theirs);
            QCOMPARE(form->EdtMadeNumber->text(), QStringLiteral("9"));
            form->BtnCheckClick();
            QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
            // Approval adds 4 to the printed 2, giving 6, and the other side's quantity is
            // approved along with it.
            QCOMPARE(row(key, stored), QStringLiteral("9.0000|6"));
        } else {
            // The first click is refused and leaves the row; the second acts on the reloaded
            // order. No reply is queued here, so the test counts on the recorder's default answer
            // letting the deletion proceed.
            form->BtnDeleteClick();
            QCOMPARE(messages->last().text, RecordChangedText);
            QCOMPARE(orders(), 1);
            form->BtnDeleteClick();
            QCOMPARE(orders(), 0);
        }
    }

    void deleteAsksThenRemoves()
    {
        const int key = addOrder(0, 1, 0, 1);
        auto form = openForm(key);
        // Leaves edit mode, should the form have opened in it, so that the delete starts from the
        // order as stored.
        form->BtnCancelClick();
        messages->clear();
        messages->answerNext(IDYES);
        form->BtnDeleteClick();
        QCOMPARE(messages->texts().value(0), QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(orders(), 0);
        // The lines must go together with the header; orders() alone would not notice leftover
        // rows.
        QCOMPARE(session->count("select count(*) from MadeInfo_Stuff where ScRecNum = ?", {key}), 0);
    }

    // ---- the line dialog

    void lineDialogProposesThePurchasePriceInThreePlaces()
    {
        // Both dialogs work on this one list: the first appends a line to it, the second opens on
        // that line.
        DocumentLines lines;
        {
            TFrmMaterialLine d(MaterialLineOf::Order, 0, 1, {}, lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("生产辅料明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S2"));
            d.EdtGoodsCodeExit();
            // Leaving the code field proposes a price, which can be overtyped: 88.125 is what gets
            // stored, held with four places as 88.1250.
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.000"));
            QCOMPARE(d.currentStockText(), QStringLiteral("7"));
            d.EdtAmount->setText(QStringLiteral("-1.5"));
            d.EdtPrice->setText(QStringLiteral("88.125"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).salePrice.toString(), QStringLiteral("88.1250"));
        // The dialog is given no row number, so the line to change is selected here before it
        // opens.
        lines.setCurrentRow(0);
        {
            TFrmMaterialLine d(MaterialLineOf::Order, 2, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("88.125"));  // its own code: its price stays
            d.EdtGoodsCode->setText(QStringLiteral("S3"));
            d.EdtGoodsCodeExit();
            // Switching to another product discards the line's price and proposes that of the new
            // goods.
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.000"));
        }
    }

    // An answer of 0 means no question is expected. In every row "written" is 0: a refused entry,
    // or a No to the zero price, must leave the list empty.
    void lineDialogChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("written");
        QTest::newRow("unknown goods") << "S99" << "1" << "10" << 0 << "输入的辅料编号错误!" << 0;
        QTest::newRow("disabled goods") << "S4" << "1" << "10" << 0 << "输入的辅料编号错误!" << 0;
        QTest::newRow("zero quantity") << "S2" << "0" << "10" << 0 << "辅料数量不能为零！" << 0;
        QTest::newRow("zero price, no") << "S2" << "1" << "0" << int(IDNO) << "辅料单价为零,是否继续?" << 0;
    }
    void lineDialogChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, price);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, written);
        // Disables S4 for the row that needs it. init() does not undo this, so goods 4 stay
        // disabled for tests that run later.
        QVERIFY(session->exec("update GoodsInfoList set GoodsFlag = 1 where GoodsCode = 4"));
        DocumentLines lines;
        TFrmMaterialLine d(MaterialLineOf::Order, 0, 1, {}, lines);
        d.show();
        d.EdtGoodsCode->setText(code);
        messages->clear();
        d.EdtGoodsCodeExit();
        d.EdtAmount->setText(amount);
        d.EdtPrice->setText(price);
        if (answer)
            messages->answerNext(answer);
        d.BtnSaveCloseClick();
        // Only the first message counts, because a bad code may be reported on leaving the field
        // and again on saving.
        QCOMPARE(messages->texts().value(0), message);
        QCOMPARE(lines.count(), written);
    }

    void lineDialogTakesThreePlaces()
    {
        DocumentLines lines;
        TFrmMaterialLine d(MaterialLineOf::Order, 0, 1, {}, lines);
        d.show();
        for (QLineEdit* edit : {d.EdtAmount, d.EdtPrice}) {
            edit->clear();
            edit->setFocus();
            // Real key presses are needed, since setText() bypasses the input check of a line
            // edit. The last digit of -1.2345 is rejected, which leaves -1.234.
            QTest::keyClicks(edit, QStringLiteral("-1.2345"));
            QCOMPARE(edit->text(), QStringLiteral("-1.234"));
        }
    }

    void screenshot()
    {
        // Runs only when the variable names a target file, so ordinary runs skip it and need no
        // visible screen.
        const QString path = qEnvironmentVariable("VELMORA_MADE_ORDER_SCREENSHOT");
        if (path.isEmpty())
            QSKIP("VELMORA_MADE_ORDER_SCREENSHOT not set");
        auto form = openForm();
        fillHeader(*form);
        form->EdtMadePrice->setText(QStringLiteral("2800"));
        form->CMBClientID->setCurrentIndex(ComboIndexOfID(form->CMBClientID, 1));
        form->BeginDate->setText(QStringLiteral("2026-12-14"));
        form->EndDate->setText(QStringLiteral("2027-01-20"));
        form->UserName->setText(QStringLiteral("张先生"));
        form->UserAddress->setText(QStringLiteral("厦门市思明区园林路 8 号"));
        form->Note->setText(QStringLiteral("汉白玉石狮一对，门口摆放"));
        for (int g = 2; g <= 4; ++g)
            form->lines().appendLine(line(g, QStringLiteral("35.5"), QStringLiteral("4")));
        form->BtnSaveClick();
        form->resize(1100, 600);
        // Gives the window system time to finish resizing and painting, because the picture is
        // taken from the screen and not rendered by the widget.
        QTest::qWait(600);
        // frameGeometry() includes the title bar and border, which geometry() would cut off.
        const QRect frame = form->frameGeometry();
        QVERIFY(form->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path));
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated .moc has to be included
// below it; without that the meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestMadeTaskDan)
#include "tst_made_task_dan.moc"
