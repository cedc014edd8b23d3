/*
 * Runs the outsourcing order form against a test database and compares it with the production form
 * behind the same TFrmMadeOrderEntry interface. openForm makes either form, fillHeader and line
 * supply what a user would enter, and addOrder writes a stored order without going through a form.
 * The slots then call the form's click methods and read the outcome from the form, the recorded
 * messages and the tables. The session lasts for the whole run, while init empties the order, plan
 * and quotation tables before each data row, so orders can be counted from zero. Number series and
 * registered routines are not reset there, so slots that touch them compare relative values or
 * register again.
 */
#include "core/DocumentLines.h"
#include "production/Registrations.h"
#include "production/UntMadeEntrustDan.h"
#include "production/UntMadeTaskDan.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

// "委托加工单", the outsourcing member of the order entry family, against
// the production order it differs from.
class TestMadeEntrustDan : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    TDM_data& dm() { return session->dm(); }

    // The defaults open an empty order ready for entry. With a stored key, -1 opens that order for
    // editing and 0 opens it for viewing. The caller owns the form; a temporary one lives until
    // the end of the full expression, long enough for pointOf to return its text by value.
    static std::unique_ptr<TFrmMadeOrderEntry> openForm(bool outsourcing, int key = 0, int editOnOpen = -1)
    {
        std::unique_ptr<TFrmMadeOrderEntry> form;
        if (outsourcing)
            form.reset(CreateOutsourcingOrderEntry(key, editOnOpen));
        else
            form.reset(CreateProductionOrderEntry(key, editOnOpen));
        form->setRender({});  // prints without pages
        form->show();
        return form;
    }
    // Store, supplier, person, product and quantity, up to `upTo` of them.
    static void fillHeader(TFrmMadeOrderEntry& form, int upTo = 5)
    {
        // The steps build on each other in the order in which the save checks the fields.
        // checksBeforeTheSave relies on it: with n steps done, the message must name step n + 1.
        if (upTo >= 1)
            form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, 1));
        if (upTo >= 2)
            form.CMBClientID->setCurrentIndex(ComboIndexOfID(form.CMBClientID, 2));
        if (upTo >= 3)
            ComboSelectCode(form.CMBSellMan, QStringLiteral("P6"));
        if (upTo >= 4) {
            form.EdtGoodsCode->setText(QStringLiteral("S1"));
            // Setting the text does not leave the field, so the lookup that turns the code into a
            // product is called by hand.
            form.GoodsCodeExit();
        }
        if (upTo >= 5)
            form.EdtMadeNumber->setText(QStringLiteral("3"));
    }
    // The goods number is not checked here, which lets a slot pass 999 to get a line the server
    // refuses.
    static DocumentLine line(int goods)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.selfCode = QStringLiteral("S%1").arg(goods);
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(QStringLiteral("2"));
        l.salePrice = *Decimal4::parse(QStringLiteral("10"));
        return l;
    }
    // An outsourcing order of goods 1 with a material line and, approved, a
    // movement of each kind (ChangeFlag f moves f + 1).
    int addOrder(int flags, int kind = 1)
    {
        // Static, so the order numbers stay distinct over the whole run although the table is
        // emptied between the tests.
        static int made = 0;
        const int key = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                       "SellMan, SafeMan, InputMan, InOutDate, MadeGoodscode, MadeNumber) values "
                                       "(?, ?, ?, 1, 2, 'P6', 'P7', 'ADMIN', localtimestamp, 1, 3) returning ScRecNum",
                                       {QStringLiteral("WT-T%1").arg(++made), kind, flags});
        // The material is goods 2 while the order makes goods 1, which keeps product and material
        // apart.
        const int stuff = session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                                         "values (?, 2, '成品', 8, 10) returning RecNum",
                                         {key});
        // Bit 4 of the flags marks an approved order. With it, generate_series writes four
        // movements: flag 0 moves 1, flag 1 moves 2, flag 2 moves 3 and flag 3 moves 4, so an
        // amount alone tells which kind it came from.
        if (flags & 4)
            session->exec("insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, Amount, SalePrice, ChangeFlag, "
                          "InputMan) select ?, ?, 2, f + 1, 10, f, 'P6' from generate_series(0, 3) f",
                          {key, stuff});
        return key;
    }
    QString row(int key, const QString& columns)
    {
        // The column list is pasted into the SQL, so it must be a literal from a test. concat_ws
        // skips NULL values instead of leaving an empty place; a column that may be NULL is better
        // asked as "is null", which prints t or f.
        return session->text(QStringLiteral("select concat_ws('|', %1) from MadeInfoMaster where ScRecNum = ?").arg(columns),
                             {key});
    }
    int orders() { return session->count("select count(*) from MadeInfoMaster"); }
    static QStringList labels(const TFrmMadeOrderEntry& form)
    {
        // findChildren also returns hidden labels, so a text found here proves that the label
        // exists, not that it is shown.
        QStringList texts;
        for (const QLabel* l : form.PanelHeader->findChildren<QLabel*>())
            texts << l->text();
        return texts;
    }
    static QString items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts.join(QLatin1Char(','));
    }

    // One point of the difference table as a form shows it.
    static QString pointOf(TFrmMadeOrderEntry& form, const QString& point)
    {
        // Some points are read from the traits and others from the live widgets. An unknown name
        // falls through to a text that matches neither expected column, so a typing error in the
        // data fails the test.
        const MadeOrderTraits& t = form.traits();
        if (point == QLatin1String("kind and series"))
            return QStringLiteral("%1/%2").arg(int(t.kind)).arg(t.series);
        if (point == QLatin1String("partner"))
            return (labels(form).contains(QStringLiteral("委托单位")) ? QStringLiteral("委托单位 ")
                                                                    : QStringLiteral("门店 "))
                   + items(form.CMBClientID) + QStringLiteral(" picker %1").arg(t.partnerKind);
        if (point == QLatin1String("inspector"))
            return labels(form).contains(QStringLiteral("总质检员")) ? QStringLiteral("总质检员")
                                                                   : QStringLiteral("质检员");
        // isVisibleTo asks whether the field would show if the form did, independent of the state
        // of the window. The label is checked as well, because the field alone does not prove its
        // caption.
        if (point == QLatin1String("safety officer"))
            return form.CMBSafeMan->isVisibleTo(&form) && labels(form).contains(QStringLiteral("安 全 员"))
                       ? QStringLiteral("shown")
                       : QStringLiteral("none");
        if (point == QLatin1String("rights"))
            return QStringLiteral("%1-%2 %3").arg(t.modifyRight()).arg(t.picturesRight()).arg(t.paymentRight);
        // The production form has no such button and leaves the pointer null, so it must be tested
        // before use.
        if (point == QLatin1String("payment"))
            return form.BtnPay ? form.BtnPay->text() : QStringLiteral("none");
        if (point == QLatin1String("line layout"))
            return form.DBGrid1->layoutKey();
        if (point == QLatin1String("texts"))
            return form.caption() + QLatin1Char('|') + form.enterRemark() + QLatin1Char('|') + t.templateName;
        if (point == QLatin1String("pages")) {
            QStringList tabs;
            for (int i = 0; i < form.Pages->count(); ++i)
                tabs << form.Pages->tabText(i);
            return tabs.join(QLatin1Char(','));
        }
        return QStringLiteral("unknown point");
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values "
                              "('P6', '张师傅', 64), ('P7', '赵安全', 64)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Set before the first form is opened and kept for all slots.
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Runs before each data row, not just once per slot, so orders() starts from 0 each time.
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from OrderInOut"));
        QVERIFY(session->exec("delete from MadeBaoPrice"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Each point the outsourcing order differs in, beside the production
    // order's.
    void differences_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("outsourcing");
        // The second figure is the number series; roadFromTheTab checks that saving draws from
        // series 49.
        QTest::newRow("kind and series") << "kind and series" << "0/5" << "1/49";
        QTest::newRow("partner") << "partner" << "门店 一号门店 picker 1" << "委托单位 石材加工厂 picker 0";
        QTest::newRow("inspector") << "inspector" << "质检员" << "总质检员";
        QTest::newRow("safety officer") << "safety officer" << "shown" << "none";
        QTest::newRow("rights") << "rights" << "200702-200707 0" << "201502-201507 201600";
        QTest::newRow("付款") << "payment" << "none" << "付款";
        QTest::newRow("line layout") << "line layout" << "DBGrid1_MadeTaskDanKd" << "DBGrid1_MadeEntrustDanKd";
        QTest::newRow("texts") << "texts" << "生产单|进入生产单|生产单" << "委托加工单|进入委托加工单|委托加工单";
        // The outsourcing form has 8 of the 11 pages: it lacks the process, dispatched hours and
        // safety pages, and the others keep their order.
        QTest::newRow("pages") << "pages"
                               << "辅料明细,工序明细,派工工时,备料明细,领料明细,用料明细,退料明细,质量检验,安全情况,"
                                  "出入库记录,生产日志"
                               << "辅料明细,备料明细,领料明细,用料明细,退料明细,质量检验,出入库记录,生产日志";
    }
    void differences()
    {
        QFETCH(QString, point);
        QFETCH(QString, production);
        QFETCH(QString, outsourcing);
        // Both forms are checked, so the production form also fails here if a change for
        // outsourcing leaks into it.
        QCOMPARE(pointOf(*openForm(false), point), production);
        QCOMPARE(pointOf(*openForm(true), point), outsourcing);
    }

    void checksBeforeTheSave_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        // The number tells how many header steps are filled in, so each row stops at the first
        // missing one: 0 lacks the store, 4 lacks just the quantity.
        QTest::newRow("no store") << 0 << "请选择库房！";
        QTest::newRow("no supplier") << 1 << "请选择委托单位！";
        QTest::newRow("no person") << 2 << "请选择总负责人！";
        QTest::newRow("no goods") << 3 << "请选择商品信息!";
        QTest::newRow("no quantity") << 4 << "生产数量不能为空!";
    }
    void checksBeforeTheSave()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        auto form = openForm(true);
        fillHeader(*form, filled);
        // An optional field and a line are filled as well, so the slot can show that a refused
        // save leaves them in place.
        form->UserName->setText(QStringLiteral("陈先生"));
        form->lines().appendLine(line(2));
        // Drops what filling the form may have reported, so the comparison below sees the messages
        // of the save alone.
        messages->clear();
        form->BtnSaveClick();
        // Comparing the whole list also proves that the save stops at the first missing field and
        // does not report the later ones.
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(form->isEditing());
        QCOMPARE(form->UserName->text(), QStringLiteral("陈先生"));
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(orders(), 0);
    }

    // An unknown code typed after a found one chooses no product; a failed
    // save (a line the server refuses) keeps header and lines.
    void refusedAndFailedSavesKeepTheInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("message");
        // Here the line itself is valid; the code alone must stop the save.
        QTest::newRow("unknown code") << "NOPE" << 2 << "请选择商品信息!";
        // The header is complete, so the save passes the form's checks and fails in the database
        // on goods 999.
        QTest::newRow("server refuses a line") << "S1" << 999 << "数据保存出错！";
    }
    void refusedAndFailedSavesKeepTheInput()
    {
        QFETCH(QString, code);
        QFETCH(int, goods);
        QFETCH(QString, message);
        auto form = openForm(true);
        fillHeader(*form);
        // Replaces the code without calling GoodsCodeExit, so S1 is still the product found last.
        // The save must not go on with that one: for NOPE it has to report the missing product.
        form->EdtGoodsCode->setText(code);
        form->Note->setText(QStringLiteral("留着"));
        form->lines().appendLine(line(goods));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts().last(), message);
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(form->Note->text(), QStringLiteral("留着"));
        QCOMPARE(form->EdtGoodsCode->text(), code);
        // After the server refuses the line, the order's header row must be gone too, so header
        // and lines stand or fall together.
        QCOMPARE(orders(), 0);
    }

    // Saved with a number of series 49 and no safety officer, printed,
    // changed (printed again before approval), approved with its plan and
    // quotation, then shown alone in the approved view.
    void roadFromTheTab()
    {
        QVERIFY(session->exec("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, PlanGoodscode, "
                              "PlanNumber) values ('JH-W1', 2, 6, 1, 1, 10)"));
        QVERIFY(session->exec("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, BaoNumber, BaoPrice) "
                              "values ('BJ-W1', 1, 10, 12.5)"));
        // The series is not reset between tests, so its current number is read first and compared
        // with one more later. coalesce covers a series that has no row yet.
        const int series = session->count("select coalesce(max(CurrNo), 0) from SetXuhaoNo where XuNo = 49");
        auto form = openForm(true);
        fillHeader(*form);
        form->EdtMadePrice->setText(QStringLiteral("12.5"));
        form->EdtPlanNo->setText(QStringLiteral("JH-W1"));
        form->EdtBaoCode->setText(QStringLiteral("BJ-W1"));
        form->lines().appendLine(line(2));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // The key and the number are assigned by the save; both are kept to follow the same order
        // through the later steps.
        const int key = form->currentKey();
        const QString number = form->EdtInOutNo->text();
        QVERIFY(key > 0 && !number.isEmpty());
        QCOMPARE(session->count("select CurrNo from SetXuhaoNo where XuNo = 49"), series + 1);
        // 3 pieces at 12.5 make 37.5. The t says that SafeMan was stored as NULL, since this form
        // has no field for it.
        QCOMPARE(row(key, QStringLiteral("InOutType, ClientID, SafeMan is null, DJMoneys::text")),
                 QStringLiteral("1|2|t|37.5000"));
        // string_agg joins all log entries of the order, so a second or a missing one would change
        // the text.
        QCOMPARE(session->text("select string_agg(LogNote, ',' order by RecNum) from MadeInfo_Log where ScRecNum = ?",
                               {key}),
                 QStringLiteral("建立委托加工单"));

        // The print is made before the change on purpose: saving the new quantity must cancel it,
        // and the approval below is refused until the order is printed again.
        form->BtnPrintClick();
        form->BtnEditClick();
        form->EdtMadeNumber->setText(QStringLiteral("4"));
        form->BtnSaveClick();
        messages->clear();
        form->BtnCheckClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请先打印后审核!")});
        form->BtnPrintClick();
        messages->clear();
        form->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(form->currentKey(), key);
        QVERIFY(form->approvedView());
        QCOMPARE(form->listCount(), 1);
        // The plan receives the changed quantity of 4, not the 3 of the first save, and gets it
        // through the approval.
        QCOMPARE(session->text("select SuccNumber::text from OrderInOut where InOutNo = 'JH-W1'"),
                 QStringLiteral("4.0000"));
        QCOMPARE(session->text("select SuccNote from MadeBaoPrice where MadeBaoCode = 'BJ-W1'"),
                 QStringLiteral("委托加工单：") + number);
        // One entry in all, although approval was tried twice: the refused attempt leaves no trace
        // in the log.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '委托加工单' and c_remarks = ?",
                                {QStringLiteral("审核委托加工单号：") + number}),
                 1);
    }

    // The material pages of the approved view, each its own kind of movement.
    void materialPagesByTheirKind()
    {
        auto form = openForm(true, addOrder(7), 0);
        // The list follows ChangeFlag, 0 prepared to 3 returned, so the index serves as the flag
        // and index + 1 as the amount expected. Reordering the list breaks both.
        const QList<OrderPage> pages{OrderPage::Prepared, OrderPage::Issued, OrderPage::Used, OrderPage::Returned};
        for (int flag = 0; flag < pages.size(); ++flag) {
            form->Pages->setCurrentIndex(form->pageIndex(pages[flag]));
            const GridModel* m = form->pageGrid(pages[flag])->gridModel();
            // One record per page proves that the movements of the other three kinds are filtered
            // out.
            QCOMPARE(m->recordCount(), 1);
            QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("Amount"))), QString::number(flag + 1));
        }
    }

    // 付款 reads the order's flags again: an order not approved (or no
    // longer, as read) opens nothing; an approved one the payment routine.
    void payment_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("called");
        // The button can be pressed for this order as well; the refusal comes at the click, not by
        // disabling it.
        QTest::newRow("not approved") << 2 << "该单未审核!" << false;
        QTest::newRow("approved") << 7 << "" << true;
    }
    void payment()
    {
        QFETCH(int, flags);
        QFETCH(QString, message);
        QFETCH(bool, called);
        const int key = addOrder(flags);
        // The registry is shared by the whole program, so the routine has to be taken out first to
        // see the button disabled.
        Openers::unregister(QStringLiteral("ShowOutsourcePayment"));
        QVERIFY(!openForm(true, key, 0)->BtnPay->isEnabled());  // only while the payment routine is registered
        QStringList args;
        // The lambda holds a reference to the local args, so it must not stay registered after
        // this slot ends.
        Openers::registerRoutine(QStringLiteral("ShowOutsourcePayment"), [&args](const QStringList& a) { args = a; });
        auto form = openForm(true, key, 0);
        QVERIFY(form->BtnPay->isEnabled());
        messages->clear();
        form->BtnPay->click();
        // Comes before the comparisons, because a failed one returns at once and would leave the
        // recording routine in place.
        RegisterProductionTargets();  // the dialog's routine again
        QCOMPARE(messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The routine gets the order's key first, then three fixed arguments. When the order is
        // refused, args stays empty, which shows that the routine was not called.
        QCOMPARE(args, called ? (QStringList{QString::number(key), QStringLiteral("13"), QString(), QStringLiteral("0")})
                              : QStringList());
    }

    // Opened from the order query to change: an open order in the edit
    // layout, whose stored safety officer stays.
    void queryEditKeepsTheSafetyOfficer()
    {
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowOutsourcingOrder")));
        // The stored order has P7 as its safety officer, which this form does not show. A save
        // that wrote just the visible fields as it finds them would clear it.
        const int key = addOrder(0);
        auto form = openForm(true, key, -1);
        QVERIFY(form->isEditing());
        QCOMPARE(form->currentKey(), key);
        form->EdtMadeNumber->setText(QStringLiteral("5"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // Were SafeMan lost, concat_ws would drop it and the text would be "5.0000" alone.
        QCOMPARE(row(key, QStringLiteral("SafeMan, MadeNumber::text")), QStringLiteral("P7|5.0000"));
    }

    void menuOpensTheForm()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("生产管理/委外加工/委外加工单"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        // The form opened by the menu is found among the children of the main window, so it goes
        // away together with main.
        auto* form = main.findChild<TFrmMadeEntrustDan*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("委托加工单"));
        // A new order has no number while it is being entered; the save assigns it.
        QVERIFY(form->isEditing() && form->EdtInOutNo->text().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this .cpp file, which is why the generated moc code is
// included after it.
VELMORA_TEST_MAIN(TestMadeEntrustDan)
#include "tst_made_entrust_dan.moc"
