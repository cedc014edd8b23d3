/*
 * Drives the production plan form and its material line dialog against a test database, then
 * checks the messages shown, the fields left on screen and the rows stored. Plans are made either
 * by typing into a new form or by inserting them directly, and the form's click handlers are
 * called as functions. The tests share one session and its data module, whose settings carry over
 * from test to test; plans and recorded messages start afresh each time. Goods, people and stock
 * are stored once at the start and the expected prices and names rest on them.
 */
#include "core/DocumentLines.h"
#include "platform/report/ReportTemplate.h"
#include "production/Registrations.h"
#include "production/UntMadePlane.h"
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
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <memory>

// "生产计划单" and its material line dialog "生产计划明细", driven as a clerk
// drives them.
class TestMadePlan : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Catches the forms' messages and answers their questions. It is replaced before each test,
    // and tests clear it just before a step whose messages are compared as a whole list.
    std::unique_ptr<MessageRecorder> messages;
    // Gives the live data module, so a setting changed through it lasts until something sets it
    // back.
    TDM_data& dm() { return session->dm(); }

    // Key 0 opens a new plan; another key opens a stored one. An unapproved plan opens in editing,
    // which is why the print tests cancel first. The caller owns the form.
    static std::unique_ptr<TFrmMadePlane> openForm(int key = 0, int editOnOpen = -1)
    {
        std::unique_ptr<TFrmMadePlane> form(CreateProductionPlanEntry(key, editOnOpen));
        form->show();
        return form;
    }
    // Fills what a save demands: store, person, product and quantity. The code is set by program
    // and focus never leaves the field, so GoodsCodeExit is called by hand to look the product up.
    static void fillHeader(TFrmMadePlane& form, const QString& goods = QStringLiteral("S1"))
    {
        form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, 1));
        ComboSelectCode(form.CMBSellMan, QStringLiteral("P6"));
        form.EdtGoodsCode->setText(goods);
        form.GoodsCodeExit();
        form.EdtPlanNumber->setText(QStringLiteral("3"));
    }
    // A line as the dialog would hand it over, worth 2 × 10 by default. The texts must be readable
    // as decimals, since the parse results are used without a check.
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
    // A plan of store 1 for goods `goods` with `lines` lines of goods 2, 3 ...
    int addPlan(int flags, int lines = 0, int goods = 1, int kind = 2, const QString& maker = QStringLiteral("ADMIN"))
    {
        // Counts on through the whole run, so numbers such as JH-T1 and JH-T2 do not repeat even
        // though init empties the table.
        static int made = 0;
        // The planned quantity is always 3 and Note is left null; later tests compare against
        // both.
        const int key = session->count("insert into OrderInOut (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                                       "ZDMan, InOutDate, PlanGoodscode, PlanNumber) values (?, ?, ?, 1, 'P6', ?, "
                                       "localtimestamp, ?, 3) returning OrderRecnum",
                                       {QStringLiteral("JH-T%1").arg(++made), kind, flags, maker, goods});
        for (int g = 0; g < lines; ++g)
            session->exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                          "values (?, ?, '成品', 2, 10)",
                          {key, 2 + g % 3});
        return key;
    }
    // Joins the columns of one plan with bars for a single comparison. The column list goes into
    // the statement as text while the key is bound. concat_ws skips nulls, so a null column
    // vanishes with its bar unless the caller wraps it in coalesce.
    QString row(int key, const QString& columns)
    {
        return session->text(QStringLiteral("select concat_ws('|', %1) from OrderInOut where OrderRecnum = ?").arg(columns),
                             {key});
    }
    int plans() { return session->count("select count(*) from OrderInOut"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // P6 is the person chosen in the plans, and P02 is the one whose name must appear on a
        // rejected plan.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values "
                              "('P6', '张师傅', 64), ('P02', '李审核', 2), ('P1', '王销售', 2)"));
        // 7 of goods 2 in store 1
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) "
                              "values (101, 0, 4, 1)"));
        QVERIFY(session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "values (101, 2, '成品', 7, 8)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Set before a form is opened; the expected texts, such as 24.00 and -1.23, have two
        // places.
        dm().DecimalCount = 2;
        dm().SysParams[46] = 2;
        dm().SysParams[26] = 1;
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        // Runs before each data row as well, so plans() counts from zero each time. RightOwnOnly
        // is put back here because the list test leaves it on.
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from OrderInOut"));
        dm().RightOwnOnly = false;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensANewPlan()
    {
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, QStringLiteral("生产管理/生产计划/计划单"));
        QVERIFY(entry && entry->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowProductionPlan")));
        entry->trigger();
        auto* form = main.findChild<TFrmMadePlane*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("生产计划单"));
        // A new plan has no number yet; it gets one when it is saved.
        QVERIFY(form->isEditing() && form->EdtInOutNo->text().isEmpty() && !form->RBNoCheck->isVisible());
        // Compared with the database's date and not with this machine's clock.
        QCOMPARE(form->DtpInOutDate->date(), session->value("select current_date").toDate());
        QVERIFY(form->EdtGoodsCode->isEnabled() && form->BtnGoods->isEnabled() && form->EdtPlanNumber->isEnabled());
        QCOMPARE(form->linePopup(0)->actions().first()->text(), QStringLiteral("新增辅料"));
        QCOMPARE(form->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // The list behind the tab: unapproved plans of the kind whose product
    // exists in the goods scope; with the own-documents right, the
    // operator's own.
    void listHoldsOpenPlansInScope()
    {
        // Flag 2 alone marks an open plan of this kind; the three that follow each break one
        // condition, and the last belongs to another maker.
        const int open = addPlan(2);
        addPlan(2 | 4);                       // approved
        addPlan(1, 0, 1, 1);                  // a sales order
        addPlan(2, 0, 5);                     // product outside the scope
        const int other = addPlan(2, 0, 2, 2, QStringLiteral("U9"));
        // Kept so that it can be put back at the end, since init does not restore the scope.
        const QString scope = dm().GoodsScope;
        dm().GoodsScope = QStringLiteral("MuluID in (3)");
        // Runs the form's own list statement as a subquery and returns its keys in ascending
        // order. The statement must therefore offer a column InOutRecnum, and its values are bound
        // in the order given. If it fails, the error is logged and the empty result makes the
        // comparison fail.
        auto keysOf = [this](TFrmMadePlane& form) {
            const SqlCondition list = form.listStatement();
            QSqlQuery q(dm().db());
            q.prepare(QStringLiteral("select InOutRecnum from (") + list.sql + QStringLiteral(") l"));
            for (const QVariant& v : list.values)
                q.addBindValue(v);
            QList<int> keys;
            if (!q.exec())
                qWarning("%s", qPrintable(q.lastError().text()));
            while (q.next())
                keys << q.value(0).toInt();
            std::sort(keys.begin(), keys.end());
            return keys;
        };
        auto form = openForm();
        QCOMPARE(keysOf(*form), (QList<int>{open, other}));
        dm().RightOwnOnly = true;
        // A second form is opened after the right is switched on, so its list is built under the
        // new setting; the plan made by U9 must drop out.
        auto own = openForm();
        QCOMPARE(keysOf(*own), QList<int>{open});
        dm().GoodsScope = scope;
    }

    // The checks in their order; each keeps the form editing with what was typed.
    void checksBeforeTheSave_data()
    {
        // A running count and not a choice: 2 means that store and person are given and the goods
        // code is still missing.
        QTest::addColumn<int>("filled");  // given: store, person, goods code
        QTest::addColumn<QString>("message");
        QTest::newRow("no store") << 0 << "请选择库房！";
        QTest::newRow("no person") << 1 << "请选择责任人！";
        QTest::newRow("no goods") << 2 << "请选择商品信息!";
        QTest::newRow("no quantity") << 3 << "计划数量不能为空!";
    }
    void checksBeforeTheSave()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        auto form = openForm();
        if (filled >= 1)
            form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        if (filled >= 2)
            ComboSelectCode(form->CMBSellMan, QStringLiteral("P6"));
        // The field is not left here, so in the last row the save has to look the code up itself
        // before it reaches the missing quantity.
        if (filled >= 3)
            form->EdtGoodsCode->setText(QStringLiteral("S1"));
        // This field and the line below are not what the checks ask for; they show that a refused
        // save keeps the rest of the form.
        form->UserName->setText(QStringLiteral("陈先生"));
        form->lines().appendLine(line(2));
        messages->clear();
        form->BtnSaveClick();
        // The whole list is compared, so the first check that fails must also be the last one to
        // speak.
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(form->isEditing());
        QCOMPARE(form->UserName->text(), QStringLiteral("陈先生"));
        QCOMPARE(form->lines().count(), 1);
        QCOMPARE(plans(), 0);
    }

    void planWithoutLinesSavesAndKeepsItsNumber()
    {
        // Read before the save to prove that one number is used up, not more.
        const int before = session->count("select CurrNo from SetXuhaoNo where XuNo = 4");
        auto form = openForm();
        fillHeader(*form);
        QCOMPARE(form->EdtGoodsName->text(), QStringLiteral("雕像1"));
        form->EdtPlanNumber->setText(QStringLiteral("."));  // no figure: stored as none
        form->Note->setText(QStringLiteral("客户's 急单"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        const int key = form->currentKey();
        QVERIFY(key > 0 && !form->isEditing());
        const QString number = form->EdtInOutNo->text();
        // CurrNo holds the next free number, so after the save the one just used is CurrNo - 1. If
        // it stood at 5 it is now 6, and the plan is the prefix followed by 00000005.
        QCOMPARE(number, session->text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo "
                                       "where XuNo = 4"));
        QCOMPARE(session->count("select CurrNo from SetXuhaoNo where XuNo = 4"), before + 1);
        // The quantity needs coalesce because a null would otherwise drop out of the joined text.
        // The apostrophe in the note checks that typed text reaches the table unchanged.
        QCOMPARE(row(key, QStringLiteral("DJMoneys::text, InOutFlags, PlanGoodscode, coalesce(PlanNumber::text, 'null'), "
                                         "Note, ZDMan, InOutType")),
                 QStringLiteral("0.0000|2|1|null|客户's 急单|ADMIN|2"));
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = ?",
                                {QStringLiteral("生产计划单号：") + number}),
                 1);

        // a second save with lines keeps the number
        form->BtnEditClick();
        // A quantity with a fraction must survive the save and show without padding, though it is
        // stored as 4.5000.
        form->EdtPlanNumber->setText(QStringLiteral("4.5"));
        DocumentLine noted = line(2, QStringLiteral("12.5"), QStringLiteral("2"));
        noted.notes = QStringLiteral("石料要白");
        form->lines().appendLine(noted);
        form->lines().appendLine(line(3, QStringLiteral("1"), QStringLiteral("-1")));
        form->BtnSaveClick();
        QCOMPARE(form->EdtInOutNo->text(), number);
        QCOMPARE(form->EdtPlanNumber->text(), QStringLiteral("4.5"));
        // 2 × 12.5 plus -1 × 1 gives 24; a negative amount lowers the total.
        QCOMPARE(form->LblMoney->text(), QStringLiteral("金额：24.00"));
        QCOMPARE(row(key, QStringLiteral("InOutNo, DJMoneys::text, PlanNumber::text")),
                 number + QStringLiteral("|24.0000|4.5000"));
        // string_agg skips nulls but not empty texts, so a result without a trailing comma shows
        // that the line with no note was stored as null.
        QCOMPARE(session->text("select string_agg(Notes, ',' order by MXRecNum) from OrderInOutDetail "
                               "where OrderRecnum = ?", {key}),
                 QStringLiteral("石料要白"));
    }

    // A code typed after a product was found names the product the save stores;
    // one that names none is refused, and nothing is stored.
    void unknownCodeAfterAProductIsRefused()
    {
        // The form first holds the valid product S1. Its key must not be saved once the code has
        // been changed to something unknown.
        auto form = openForm();
        fillHeader(*form);
        form->EdtGoodsCode->setText(QStringLiteral("NOPE"));
        messages->clear();
        form->GoodsCodeExit();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请重新输入，你输入的信息不存在..")});
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择商品信息!")});
        QVERIFY(form->isEditing());
        QCOMPARE(plans(), 0);
        form->EdtGoodsCode->setText(QStringLiteral("S3"));  // not left: the save still takes it
        form->BtnSaveClick();
        // Goods 3 and not 1, so the save followed the code in the field and not the product found
        // first.
        QCOMPARE(row(form->currentKey(), QStringLiteral("PlanGoodscode")), QStringLiteral("3"));
    }

    // Saving a rejected plan again sends it back to the open state: flag 128 goes, the reviewer
    // and date are emptied, and the rejection mark disappears from the form.
    void rejectedPlanSavedAgain()
    {
        const int key = addPlan(2 | 128, 1);
        QVERIFY(session->exec("update OrderInOut set ReslutMan = 'P02', ReslutDate = '2026-12-01 09:30', "
                              "ReslutNote = '数量不对', DaohuoDate = '2026-12-20' where OrderRecnum = ?",
                              {key}));
        auto form = openForm(key);
        QVERIFY(form->isEditing() && form->RBNoCheck->isVisible());
        QCOMPARE(form->ReslutMan->text(), QStringLiteral("李审核"));
        QCOMPARE(form->EdtGoodsCode->text(), QStringLiteral("S1"));
        QCOMPARE(form->EdtPlanNumber->text(), QStringLiteral("3"));
        form->DaohuoDate->setText(QStringLiteral("2027-01-15"));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        // Four columns are asked for and two values come back, because the reviewer and date are
        // now null and concat_ws leaves them out.
        QCOMPARE(row(key, QStringLiteral("ReslutMan, ReslutDate, DaohuoDate, InOutFlags")),
                 QStringLiteral("2027-01-15|2"));
        QVERIFY(!form->RBNoCheck->isVisible());
        QCOMPARE(form->DaohuoDate->text(), QStringLiteral("2027-01-15"));
    }

    // Approved at another workstation after the form read it.
    void approvedPlanRefusesSaveAndPrint()
    {
        const int key = addPlan(2, 1);
        auto form = openForm(key);
        // 6 is 2 | 4, the approved state. The form still holds what it read earlier, so the save
        // and the print have to look at the stored flags.
        QVERIFY(session->exec("update OrderInOut set InOutFlags = 6 where OrderRecnum = ?", {key}));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经审核,不能再做修改操作！")});
        QVERIFY(form->isEditing());
        // Leaves editing so that the print is refused for the approval and not for an unfinished
        // edit.
        form->BtnCancelClick();
        messages->clear();
        form->BtnPrintClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单已经审核,只能特权打印!")});
        // Nothing was counted; coalesce turns a PrintNum that was never set into 0.
        QCOMPARE(row(key, QStringLiteral("coalesce(PrintNum, 0), InOutFlags")), QStringLiteral("0|6"));
    }

    // Two prints by two operators; a print that cannot render counts nothing.
    void printsCountAndRenderingErrorsRollBack()
    {
        const int key = addPlan(2, 2);
        {
            // Each operator gets a form of their own, and the first is gone before the second
            // opens.
            auto form = openForm(key);
            form->BtnCancelClick();
            form->BtnPrintClick();
            QCOMPARE(row(key, QStringLiteral("PrintNum, PrintMan")), QStringLiteral("1|ADMIN"));
        }
        {
            auto form = openForm(key);
            form->BtnCancelClick();
            // the next workstation's operator, with the print right
            const auto rights = dm().UserRights;
            dm().LoginUserID = QStringLiteral("U2");
            dm().UserRights = {QStringLiteral(",200404,")};
            form->BtnPrintClick();
            dm().LoginUserID = QStringLiteral("ADMIN");
            dm().UserRights = rights;
            // The count goes on from the first print, PrintMan becomes the latest operator, and
            // the flags stay as they were.
            QCOMPARE(row(key, QStringLiteral("PrintNum, PrintMan, InOutFlags")), QStringLiteral("2|U2|2"));
            QCOMPARE(form->LblState->text(), QStringLiteral("单据状态：单据已打印未审核"));
            // Replaces the rendering step with one that throws. The form must turn the exception
            // into a message, and PrintNum must still be 2 afterwards.
            form->setRender([](QSqlDatabase, int) -> RenderedReport { throw ReportError(QStringLiteral("模板损坏")); });
            messages->clear();
            form->BtnPrintClick();
            QVERIFY2(messages->texts().contains(QStringLiteral("打印出错！\n模板损坏")), qPrintable(messages->texts().join(u'|')));
            QCOMPARE(row(key, QStringLiteral("PrintNum")), QStringLiteral("2"));
        }
        // Two successful prints give two log entries; the failed one must leave none.
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks like '打印生产计划单号：%'"), 2);
        // our own template shows the product
        const RenderedReport pages = OrdersRecord::render(session->dm().db(), key, QStringLiteral("生产计划单"));
        QVERIFY(pages.pageCount() >= 1);
    }

    // A line the server refuses leaves the stored plan and the typed one.
    void failedLineInsertKeepsThePlan()
    {
        // The new line names goods 999, which the server refuses. The stored header and its two
        // lines must then be unchanged, so the save may not keep a part of its work, while the
        // form still holds three lines and the changed note.
        const int key = addPlan(2, 2);
        auto form = openForm(key);
        form->Note->setText(QStringLiteral("改过"));
        form->lines().appendLine(line(999));
        messages->clear();
        form->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("数据保存出错！")});
        QVERIFY(form->isEditing());
        QCOMPARE(form->lines().count(), 3);
        QCOMPARE(form->Note->text(), QStringLiteral("改过"));
        // The plan was inserted without a note, so the dash shows that the typed one did not reach
        // the table.
        QCOMPARE(row(key, QStringLiteral("coalesce(Note, '-')")), QStringLiteral("-"));
        QCOMPARE(session->count("select count(*) from OrderInOutDetail where OrderRecnum = ?", {key}), 2);
    }

    // Clears the lines and then edits with none left, which has to end in adding one; after that
    // it checks that adding needs a store.
    void clearAndEditWithoutLines()
    {
        const int key = addPlan(2, 4);
        auto form = openForm(key);
        QCOMPARE(form->lines().count(), 4);
        form->ClearLinesClick();
        QCOMPARE(form->lines().count(), 0);
        // Starting values that the form would not pass, so the later checks on 0 and an empty
        // state also prove that the editor was called.
        int editedKey = -1;
        QString editedState = QStringLiteral("unset");
        // Stands in for the step that opens the dialog, and drives a real dialog without waiting
        // for a user. A failed QCOMPARE in here leaves the lambda and not the test, though it
        // still marks the test as failed.
        form->setLineEditor([&](int goods, int store, const QString& state, DocumentLines& lines) {
            editedKey = goods;
            editedState = state;
            QCOMPARE(store, 1);
            TFrmMaterialLine d(MaterialLineOf::Plan, goods, store, state, lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("生产计划明细添加"));
            QCOMPARE(d.CmbGoodsState->currentText(), QStringLiteral("成品"));
            d.EdtGoodsCode->setText(QStringLiteral("S2"));
            d.EdtGoodsCodeExit();
            d.EdtAmount->setText(QStringLiteral("1"));
            d.BtnSaveCloseClick();
        });
        form->EditLineClick();  // 修改辅料 without lines adds one
        QCOMPARE(editedKey, 0);
        QVERIFY(editedState.isEmpty());
        QCOMPARE(form->lines().count(), 1);
        // without a store no dialog opens
        form->CMBStore->setCurrentIndex(-1);
        messages->clear();
        form->AddLineClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择库房!")});
        // Still one line: the form asked for a store and did not go on to the editor.
        QCOMPARE(form->lines().count(), 1);
    }

    // ---- the line dialog

    void lineDialogPricesFromThePurchasePrice()
    {
        // The lines outlive both dialogs, so what the first one writes is what the second one
        // opens.
        DocumentLines lines;
        {
            // Goods key 0 opens the dialog for adding; the second dialog below passes key 2 and
            // opens for changing.
            TFrmMaterialLine d(MaterialLineOf::Plan, 0, 1, {}, lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("生产计划明细添加"));
            d.EdtGoodsCode->setText(QStringLiteral("S2"));
            d.EdtGoodsCodeExit();
            // Leaving the code field fills in the price 150.00, not the 8 stored with the stock
            // document.
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.00"));
            QCOMPARE(d.currentStockText(), QStringLiteral("7"));
            QStringList boxes;
            for (const QGroupBox* box : d.findChildren<QGroupBox*>())
                boxes << box->title();
            QVERIFY(boxes.contains(QStringLiteral("辅料基础信息")));
            // Amounts below zero are accepted and written; lineDialogChecks covers zero, which is
            // refused.
            d.EdtAmount->setText(QStringLiteral("-2"));
            d.EdtPrice->setText(QStringLiteral("88"));
            d.EdtNotes->setText(QStringLiteral("要白色"));
            d.BtnSaveCloseClick();
        }
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("-2.0000"));
        // Makes the written line the current one before the dialog opens to change it.
        lines.setCurrentRow(0);
        {
            TFrmMaterialLine d(MaterialLineOf::Plan, 2, 1, QStringLiteral("成品"), lines);
            d.show();
            QCOMPARE(d.windowTitle(), QStringLiteral("生产计划明细修改"));
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("88.00"));  // its own code: its price stays
            // A different product brings its own price and replaces the 88 that was typed for the
            // old one.
            d.EdtGoodsCode->setText(QStringLiteral("S3"));
            d.EdtGoodsCodeExit();
            QCOMPARE(d.EdtPrice->text(), QStringLiteral("150.00"));
        }
    }

    void lineDialogChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        // 0 means that no question is expected and no answer is prepared.
        QTest::addColumn<int>("answer");  // to a question
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("written");
        QTest::newRow("unknown goods") << "S99" << "1" << "10" << 0 << "输入的辅料编号错误!" << 0;
        QTest::newRow("disabled goods") << "S4" << "1" << "10" << 0 << "输入的辅料编号错误!" << 0;
        QTest::newRow("zero quantity") << "S2" << "0" << "10" << 0 << "辅料数量不能为零！" << 0;
        // The same input is given twice with different answers: no keeps the dialog from writing,
        // yes writes the one line.
        QTest::newRow("zero price, no") << "S2" << "1" << "0" << int(IDNO) << "辅料单价为零,是否继续?" << 0;
        QTest::newRow("zero price, yes") << "S2" << "1" << "0" << int(IDYES) << "辅料单价为零,是否继续?" << 1;
    }
    void lineDialogChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, price);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, written);
        // Disables goods 4 for the row that types S4. Repeating it for each row changes nothing
        // further, but it stays in force for later tests.
        QVERIFY(session->exec("update GoodsInfoList set GoodsFlag = 1 where GoodsCode = 4"));
        DocumentLines lines;
        TFrmMaterialLine d(MaterialLineOf::Plan, 0, 1, {}, lines);
        d.show();
        d.EdtGoodsCode->setText(code);
        messages->clear();
        d.EdtGoodsCodeExit();
        d.EdtAmount->setText(amount);
        // Typed after the code field is left, since leaving it fills in a price that would
        // overwrite this one.
        d.EdtPrice->setText(price);
        // The answer must be waiting before the save, because the question is asked during the
        // click.
        if (answer)
            messages->answerNext(answer);
        d.BtnSaveCloseClick();
        // Looks at the first message only; value(0) gives an empty text instead of failing when
        // there was none.
        QCOMPARE(messages->texts().value(0), message);
        QCOMPARE(lines.count(), written);
    }

    // Real key presses are sent because QLineEdit does not hold text set by program to its
    // validator. Of "-1.234" the sign and two places get in and the last 4 is refused, for amount
    // and price alike.
    void lineDialogLimitsPlaces()
    {
        DocumentLines lines;
        TFrmMaterialLine d(MaterialLineOf::Plan, 0, 1, {}, lines);
        d.show();
        for (QLineEdit* edit : {d.EdtAmount, d.EdtPrice}) {
            edit->clear();
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("-1.234"));
            QCOMPARE(edit->text(), QStringLiteral("-1.23"));
        }
    }
};

// The .moc include comes after the class, as a class with Q_OBJECT in a .cpp requires.
VELMORA_TEST_MAIN(TestMadePlan)
#include "tst_made_plan.moc"
