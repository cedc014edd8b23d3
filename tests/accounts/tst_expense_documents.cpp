/*
 * Drives the expense windows against a test database and compares messages, stored rows and grid
 * figures with what is expected. One session and its company last for the whole run, while init
 * gives each data row a new message recorder, cleared documents and both settlement parameters at
 * 0. Documents come from a dialog's save or straight from addDocument; a list or the balance form
 * is then queried and read back through the grid, the panes, text and count. Where a check or
 * reversal asks for a payment, a gatherer callback answers it, and the result is looked up in
 * FinSyInfo. In InOutType an application is kind 2 and a reimbursement kind 3.
 */
#include "accounts/ExpenseBalance.h"
#include "accounts/OtherMoneyDocuments.h"
#include "accounts/Registrations.h"
#include "accounts/UntFyYuE.h"
#include "accounts/UntOtherMoney.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "core/DataModule.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/accounts/OtherMoneyFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <memory>

// Expense applications and reimbursements through their life (the
// dialogs' checks and amounts, the check and reversal paid under parameter
// 11, the list's panes) and the expense balances per person.
class TestExpenseDocuments : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and released in cleanupTestCase, after the last recorder, because the
    // queries and parameters of the tests go through it.
    std::unique_ptr<TestSession> session;
    // Renewed for each data row, so last() speaks of the row being run and not of an earlier one.
    std::unique_ptr<MessageRecorder> messages;
    // Filled once by initTestCase; addDocument and filledDialog take the department from it.
    AccountsCompany company;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // Reads a single whole number, not just a count: the tests also use it for SkRecnum and
    // InOutFlags. Queries without a where clause rely on init having emptied qtsk, so that the one
    // document of the test is the only row.
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    // Sets both parameters together so that no case depends on a value left by another. init puts
    // them at 0, so a test that wants a payment has to call this itself.
    void parameters(int settle10, int settle11)
    {
        session->dm().SysParams[10] = settle10;
        session->dm().SysParams[11] = settle11;
    }

    // A document of kind 2 or 3 for `person`, dated `date`, with the three
    // amounts (empty: NULL) and the state `flags` (print and check dates
    // a day after the document's with them).
    int addDocument(int kind, const QString& person, const QString& date, const QString& amount,
                    const QString& offset = {}, const QString& actual = {}, int flags = 0,
                    const QString& code = QStringLiteral("FY-1"))
    {
        // The insert returns SkRecnum, so the result is the new key and not a number of rows. The
        // sixteen values are bound by position, which is why flags and date occur several times at
        // the end. The bit of value 1 fills PrintMan, PrintNum and PrintDate, the bit of value 2
        // CheckMan and CheckDate: flags 1 with 2024-03-05 10:00 gives a print date of 2024-03-06
        // 10:00 and no check date. The bit of value 4 goes into InOutFlags but fills no other
        // column.
        return session->count(
            "insert into qtsk (Skcode, InOutType, InOutFlags, InOutDate, SKtite, SKMoneys, DikouMoneys, SjbxMoneys, "
            "SKtype, DepartID, SellMan, ZDMan, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
            "values (?, ?, ?, ?::timestamp, '差旅费', nullif(?, '')::numeric, nullif(?, '')::numeric, "
            "nullif(?, '')::numeric, 1, ?, ?, 'C01', "
            "case when ?::int & 1 = 1 then 'C01' end, case when ?::int & 1 = 1 then 1 end, "
            "case when ?::int & 1 = 1 then ?::timestamp + interval '1 day' end, "
            "case when ?::int & 2 = 2 then 'C01' end, "
            "case when ?::int & 2 = 2 then ?::timestamp + interval '1 day' end) returning SkRecnum",
            {code, kind, flags, date, amount, offset, actual, company.depart, person, flags, flags, flags, date, flags,
             flags, date});
    }
    // Turns an amount into the entry a gatherer hands back, as if the payment had been filled in
    // and saved for the test company.
    MoneyVoucherInput savedEntry(Decimal4 amount) { return SavedMoneyEntry(company, amount); }
    // Returns a shown dialog whose new record can be saved as it stands, so a test has to spoil
    // only the field it is about. offset is used for a reimbursement only, because EdtDikouMoneys
    // is null in the application dialog.
    std::unique_ptr<TFrmOtherMoneyEdit> filledDialog(bool reimbursement, const QString& claim = QStringLiteral("500"),
                                                     const QString& offset = {})
    {
        std::unique_ptr<TFrmOtherMoneyEdit> d;
        if (reimbursement)
            d = std::make_unique<TFrmFyBaoxiaoEdit>();
        else
            d = std::make_unique<TFrmFyShenqingEdit>();
        // Key 0 opens a new record, and the title then ends in 添加; a stored key gives 修改 instead.
        d->openRecord(0, false);
        d->show();
        d->CmbSKtite->setEditText(QStringLiteral("差旅费"));
        ComboSelectID(d->CmbDepart, company.depart);
        ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
        d->EdtSKMoneys->setText(claim);
        if (reimbursement)
            d->EdtDikouMoneys->setText(offset);
        d->CmbSKtype->setCurrentIndex(0);
        d->EdtSkNote->setText(QStringLiteral("三月出差"));
        return d;
    }
    template <class List>
    std::unique_ptr<List> queriedList()
    {
        auto list = std::make_unique<List>();
        list->show();
        // The start is moved back to 2000 so that documents dated 2024 fall inside the period; the
        // end date keeps the form's own value.
        qobject_cast<QDateTimeEdit*>(list->Panel->control(QStringLiteral("InOutDate1")))->setDate(QDate(2000, 1, 1));
        list->QueryClick();
        return list;
    }
    static void select(TFrmOtherMoneyList& list, int key) { SelectDocument(list, key); }
    static void queryBalances(TFrmFyYuE& form, QDate from, QDate to, int dateKind = 0)
    {
        // The index is the date kind: 0 for the document's date, 1 for the print date, 2 for the
        // check date. All three conditions have to be set before QueryClick runs the query.
        qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBDate")))->setCurrentIndex(dateKind);
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
        qobject_cast<QDateTimeEdit*>(form.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
        form.QueryClick();
    }
    // The balance rows: code and the eleven figures at two places, an empty
    // figure as "-".
    static QStringList balanceRows(const TFrmFyYuE& form)
    {
        // Ten figures follow the code, in the order of the field list below.
        // P6|1000.00|-|400.00|600.00 thus begins with InitMoney 1000, no YwMoney, SkMoney 400 and
        // Yue 1000 + 0 - 400 = 600.
        const GridModel* m = form.DBGrid1->gridModel();
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells{m->value(r, m->fieldIndex(QStringLiteral("C_code"))).toString()};
            for (const char* f : {"InitMoney", "YwMoney", "SkMoney", "Yue", "InitBxMoney", "InitSjbxMoneys",
                                  "BxMoney", "SjbxMoneys", "LJBxMoney", "LJSjbxMoneys"}) {
                const QVariant v = m->value(r, m->fieldIndex(QLatin1String(f)));
                // Null and zero are kept apart: null gives "-", a zero gives 0.00. A text that
                // does not parse falls back to Decimal4() and reads 0.00 as well.
                cells << (v.isNull() ? QStringLiteral("-")
                                     : Decimal4::parse(v.toString()).value_or(Decimal4()).toString(2));
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        // The session comes first because the company is inserted through it. The targets are
        // registered once, before any test opens the main window.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddOtherMoneyCompany(*session, company));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    void init()
    {
        // Runs before each data row. The clearing is what lets the tests read qtsk and FinSyInfo
        // without naming a document; if it fails, QVERIFY returns and Qt Test does not run the
        // test function.
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(ClearOtherMoneyDocuments(*session));
        parameters(0, 0);
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensTheForms_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("applications") << "账务管理/费用管理/费用申请" << "费用申请";
        QTest::newRow("reimbursements") << "账务管理/费用管理/费用报销" << "费用报销";
        QTest::newRow("balances") << "账务管理/费用管理/费用余额" << "费用余额";
    }
    void menuOpensTheForms()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, item);
        QVERIFY(entry && entry->isEnabled());
        // the lists on the accounts page, the balances among its quick buttons
        main.PageMain->setCurrentIndex(7);
        main.BuildQuickToolbar();
        bool navigation = false;
        // Either way in is enough: a page button with the caption as its tool tip, or a quick
        // button with the caption as its text. Disabled buttons do not count, and a quick button
        // must be visible too.
        for (QWidget* b : main.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^BtnPage"))))
            navigation = navigation || (b->toolTip() == caption && b->isEnabled());
        for (QToolButton* b : main.TBPr)
            navigation = navigation || (b->text() == caption && b->isEnabled() && b->isVisibleTo(&main));
        QVERIFY(navigation);
        entry->trigger();
        // Looked up by the common base type, so one test body serves both lists and the balance
        // form.
        auto* form = main.findChild<TFrmQueryList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // empty until 查询
        // The captions differ from row to row, so the log entry of one form is not counted for
        // another.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("进入") + caption}), 1);
        // The cast gives null for the balance form, which skips these checks; its first date entry
        // is 发生日期. For the lists that entry is built from the last two characters of the caption:
        // 费用申请 gives 申请日期.
        if (auto* list = qobject_cast<TFrmOtherMoneyList*>(form)) {
            // neither kind has a document type
            QVERIFY(!list->Panel->control(QStringLiteral("Danjutype")));
            for (int c = 0; c < list->DBGrid1->gridModel()->columnCount(); ++c)
                QVERIFY(list->DBGrid1->gridModel()->fieldNameOfColumn(c) != QStringLiteral("DanjutypeName"));
            QCOMPARE(qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CBDate")))->itemText(0),
                     caption.right(2) + QStringLiteral("日期"));
        }
    }

    // The application's checks in order, each keeping the input and writing
    // nothing; a typed 经办人 that is no entry stores the operator.
    void applicationChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("item") << "item" << "申请名称不能为空!";
        QTest::newRow("department") << "department" << "部门不能为空!";
        QTest::newRow("applicant") << "applicant" << "申请人不能为空!";
        QTest::newRow("handler") << "handler" << "经办人不能为空!";
        QTest::newRow("amount") << "amount" << "申请金额输入不正确!";
        QTest::newRow("method") << "method" << "付款方式不能为空!";
        QTest::newRow("applicant typed, no entry") << "applicant typed" << "此人员不存在!";
        QTest::newRow("handler typed, no entry") << "handler typed" << "保存成功!";
    }
    void applicationChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        auto d = filledDialog(false);
        QCOMPARE(d->windowTitle(), QStringLiteral("费用申请添加"));
        // These two controls are not created for an application, so the pointers are null and
        // shared code must test them before use.
        QVERIFY(!d->CmbDanjutype && !d->EdtDikouMoneys);
        // the operator is the 经办人, the applicant is chosen
        QCOMPARE(d->CmbZDMan->selectedCode(), QStringLiteral("ADMIN"));
        // the applicant is SellMan, the 经办人 ZDMan
        EmptyFieldsFrom(*d, {"item", "department", "seller", "handler", "amount", "method"},
                        field == "applicant" ? QStringLiteral("seller") : field);
        // The two typed cases match none of the names in the list above. The handler case still
        // stores P6 and 500.0000, so the other fields keep what filledDialog entered.
        if (field == "applicant typed")
            d->CmbPerson->setEditText(QStringLiteral("路人甲"));
        if (field == "handler typed")
            d->CmbZDMan->setEditText(QStringLiteral("路人乙"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        // Seven of the eight rows end here; only the typed handler goes on to the stored document.
        if (message != "保存成功!") {
            QVERIFY(d->isVisible());
            QCOMPARE(d->EdtSkNote->text(), QStringLiteral("三月出差"));
            QCOMPARE(count("select count(*) from qtsk"), 0);
            return;
        }
        // concat_ws leaves out a NULL without a gap, so the columns that must be NULL are asked
        // with "is null" and read as t. ADMIN stands in ZDMan although 路人乙 was typed.
        QCOMPARE(text("select concat_ws('|', InOutType, SellMan, ZDMan, SKMoneys, Danjutype is null, "
                      "DikouMoneys is null, SjbxMoneys is null, Skcode like 'FS%') from qtsk"),
                 QStringLiteral("2|P6|ADMIN|500.0000|t|t|t|t"));
    }

    // 实报金额 follows 报销金额 and 抵扣申请 as they are typed; the save writes
    // the claim and the offset as typed and 实报金额 as computed to four
    // places, not as its box shows it (an empty or zero one as NULL); a
    // reload shows them as stored.
    void reimbursementAmounts_data()
    {
        QTest::addColumn<QString>("claim");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // The figure is claim minus offset: 500 - 200 = 300, and 200 - 500 = -300 keeps its sign.
        // 500 - 500 = 0 is shown empty and stored as NULL. 2.0.0 is no number and counts as no
        // offset. 100.125 - 0.0625 = 100.0625 is stored in full but shown as 100.06.
        QTest::newRow("part set off") << "500" << "200" << "300.00" << "500.0000|200.0000|300.0000";
        QTest::newRow("no offset") << "500" << "" << "500.00" << "500.0000|-|500.0000";
        QTest::newRow("fully set off") << "500" << "500" << "" << "500.0000|500.0000|-";
        QTest::newRow("offset above the claim") << "200" << "500" << "-300.00" << "200.0000|500.0000|-300.0000";
        QTest::newRow("offset no number") << "500" << "2.0.0" << "500.00" << "500.0000|-|500.0000";
        QTest::newRow("four places") << "100.125" << "0.0625" << "100.06" << "100.1250|0.0625|100.0625";
    }
    void reimbursementAmounts()
    {
        QFETCH(QString, claim);
        QFETCH(QString, offset);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        auto d = filledDialog(true, claim, offset);
        QCOMPARE(d->windowTitle(), QStringLiteral("费用报销添加"));
        // The box takes no typing, so its figure can only follow from the claim and offset entered
        // by filledDialog, and it must be right before the save.
        QVERIFY(d->EdtSjbxMoneys->isReadOnly());
        QCOMPARE(d->EdtSjbxMoneys->text(), shown);
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // A NULL is written as "-" because concat_ws would otherwise drop it, and the split into
        // three parts below would no longer match the columns.
        QCOMPARE(text("select concat_ws('|', coalesce(SKMoneys::text, '-'), coalesce(DikouMoneys::text, '-'), "
                      "coalesce(SjbxMoneys::text, '-')) from qtsk where InOutType = 3"),
                 stored);
        auto again = std::make_unique<TFrmFyBaoxiaoEdit>();
        // One save into an emptied table leaves one row, so the bare select yields its key. A
        // second dialog is used so that the figures come from the database and not from boxes
        // still filled.
        again->openRecord(count("select SkRecnum from qtsk"), false);
        QCOMPARE(again->windowTitle(), QStringLiteral("费用报销修改"));
        const QStringList parts = stored.split(QLatin1Char('|'));
        const auto asShown = [](const QString& s) {
            // "-" stands for NULL and must come back as an empty box, not as a zero.
            return s == "-" ? QString() : Decimal4::parse(s).value_or(Decimal4()).toShortString();
        };
        QCOMPARE(again->EdtSKMoneys->text(), asShown(parts[0]));
        QCOMPARE(again->EdtDikouMoneys->text(), asShown(parts[1]));
        // 实报金额 at two places, as typing shows it; the save stores the figure
        QCOMPARE(again->EdtSjbxMoneys->text(), shown);
    }

    // Parameter 11 alone opens the payment dialog, with the kind's amount
    // (an empty one open for entry), note and journal kind.
    void checkPays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<int>("settle10");
        QTest::addColumn<int>("settle11");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("journal");
        // asked is the amount and note handed to the gatherer, journal is SyType, SyInout and
        // SumMoneys. An application pays its SKMoneys under SyType 3, a reimbursement its
        // SjbxMoneys under SyType 4, here 300 and not the claim of 500.
        QTest::newRow("application, 11 = 1") << 2 << "" << 0 << 1 << "500.00|费用申请付款" << "3|1|500.0000";
        QTest::newRow("application, 10 = 1 only") << 2 << "" << 1 << 0 << "" << "";
        QTest::newRow("reimbursement, 11 = 1") << 3 << "300" << 0 << 1 << "300.00|费用报销付款" << "4|1|300.0000";
        // SjbxMoneys is empty although 500 - 200 would give 300. The amount asked is 0.00, so it
        // is taken from the stored column and not worked out again; the gatherer then supplies the
        // 120 that the journal shows.
        QTest::newRow("reimbursement fully set off, 11 = 1") << 3 << "" << 0 << 1 << "0.00|费用报销付款" << "4|1|120.0000";
        QTest::newRow("reimbursement, 10 = 1 only") << 3 << "300" << 1 << 0 << "" << "";
        // The 2 covers a value of parameter 11 other than 1: no payment is asked for, yet the
        // check itself succeeds.
        QTest::newRow("reimbursement, neither") << 3 << "300" << 0 << 2 << "" << "";
    }
    void checkPays()
    {
        QFETCH(int, kind);
        QFETCH(QString, actual);
        QFETCH(int, settle10);
        QFETCH(int, settle11);
        QFETCH(QString, asked);
        QFETCH(QString, journal);
        // The final 1 makes the document printed but not checked. The check adds 2, hence the 3
        // expected in InOutFlags below.
        const int key = addDocument(kind, QStringLiteral("P6"), QStringLiteral("2024-03-05 10:00"),
                                    QStringLiteral("500"), kind == 3 ? QStringLiteral("200") : QString(), actual, 1);
        parameters(settle10, settle11);
        std::unique_ptr<TFrmOtherMoneyList> list;
        if (kind == 2)
            list = queriedList<TFrmFyShenqing>();
        else
            list = queriedList<TFrmFyBaoxiao>();
        select(*list, key);
        // One entry is added per call, so a second request for payment would show up after a comma
        // and no request leaves the text empty. Returning true from the gatherer means the entry
        // is filled and the check may go on.
        QStringList seen;
        list->setGatherer([&](const OtherMoneyTwin&, int, Decimal4 amount, const QString& note, const QString&,
                              MoneyVoucherInput& entry) {
            seen << amount.toString(2) + QLatin1Char('|') + note;
            // an amount left open is typed in the dialog
            entry = savedEntry(amount == Decimal4() ? Decimal4::parse(QStringLiteral("120")).value() : amount);
            return true;
        });
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(seen.join(QLatin1Char(',')), asked);
        // Without journal rows string_agg gives NULL, which has to read as the empty text the data
        // expects.
        QCOMPARE(text("select string_agg(concat_ws('|', SyType, SyInout, SumMoneys), ',') from FinSyInfo"), journal);
        QCOMPARE(count("select InOutFlags from qtsk"), 3);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?",
                       {QStringLiteral("审核") + list->twin().caption + QStringLiteral("单号：FY-1")}),
                 1);
    }

    // The payment dialog closed unsaved leaves either kind unchecked.
    void paymentCancelled_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("application") << 2;
        QTest::newRow("reimbursement") << 3;
    }
    void paymentCancelled()
    {
        QFETCH(int, kind);
        // A reimbursement pays SjbxMoneys, so that column is filled for kind 3; for kind 2 the
        // amount is the 500 in SKMoneys.
        const int key = addDocument(kind, QStringLiteral("P6"), QStringLiteral("2024-03-05 10:00"),
                                    QStringLiteral("500"), {}, kind == 3 ? QStringLiteral("500") : QString(), 1);
        parameters(0, 1);
        std::unique_ptr<TFrmOtherMoneyList> list;
        if (kind == 2)
            list = queriedList<TFrmFyShenqing>();
        else
            list = queriedList<TFrmFyBaoxiao>();
        select(*list, key);
        // false means no payment was saved. The check must then write on neither side: the flags
        // stay at 1 and FinSyInfo stays empty.
        list->setGatherer([](auto&&...) { return false; });
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("付款保存取消, 如需操作请重新保存！"));
        QCOMPARE(count("select InOutFlags from qtsk"), 1);
        QCOMPARE(count("select count(*) from FinSyInfo"), 0);
    }

    // save → print → check paid → reverse paid: the copy negates the three
    // amounts, so the pair sums to nothing in the three panes and in the
    // journal.
    void reimbursementLife()
    {
        auto d = filledDialog(true, QStringLiteral("500"), QStringLiteral("200"));
        d->BtnSaveRecord->click();
        const int key = count("select SkRecnum from qtsk");
        // The save gives out the code, so it is read back and the later expectations are built
        // from it. A reimbursement's begins with BX, an application's with FS.
        const QString code = text("select Skcode from qtsk");
        QVERIFY2(code.startsWith(QStringLiteral("BX")), qPrintable(code));
        // Must be set before the list acts, so that the check and the reversal both ask for a
        // payment.
        parameters(0, 1);
        auto list = queriedList<TFrmFyBaoxiao>();
        QCOMPARE(list->StatusSums->text(), QStringLiteral("报销金额：500.00  抵扣申请：200.00  实报金额：300.00"));
        select(*list, key);
        list->BtnPrintClick();
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("打印费用报销单号：") + code}),
                 1);
        // The document is picked again before each action, so the test does not depend on the
        // selection outliving the one before.
        select(*list, key);
        QStringList shown;
        // Both payments pass through this one gatherer. The check hands over an empty code and
        // 300.00, the reversal the copy's code, which is the original's with -HC added, and
        // -300.00.
        list->setGatherer([&](const OtherMoneyTwin&, int, Decimal4 amount, const QString& note,
                              const QString& shownCode, MoneyVoucherInput& entry) {
            shown << note + QLatin1Char('|') + shownCode + QLatin1Char('|') + amount.toString(2);
            entry = savedEntry(amount);
            return true;
        });
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        select(*list, key);
        QVERIFY(list->BtnHong->isEnabled());
        list->BtnHongClick();
        QCOMPARE(messages->last().text, QStringLiteral("红冲成功!"));
        QCOMPARE(shown, (QStringList{QStringLiteral("费用报销付款||300.00"),
                                     QStringLiteral("费用报销红冲付款|%1-HC|-300.00").arg(code)}));
        // The copy keeps kind 3 and carries flags 7, that is 1 + 2 + 4: printed, checked, and the
        // further bit that reversed documents have.
        QCOMPARE(text("select concat_ws('|', SKMoneys, DikouMoneys, SjbxMoneys, InOutFlags, InOutType) from qtsk "
                      "where Skcode = ?",
                      {code + QStringLiteral("-HC")}),
                 QStringLiteral("-500.0000|-200.0000|-300.0000|7|3"));
        QCOMPARE(text("select string_agg(concat_ws('|', SyType, SumMoneys), ',' order by SyRecnum) from FinSyInfo"),
                 QStringLiteral("4|300.0000,4|-300.0000"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("红冲费用报销单号：") + code}),
                 1);
        // No query is clicked after the reversal, so the list must have reloaded itself: two
        // documents, with 500 - 500, 200 - 200 and 300 - 300 in the panes.
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：2条"));
        QCOMPARE(list->StatusSums->text(), QStringLiteral("报销金额：0.00  抵扣申请：0.00  实报金额：0.00"));
    }

    // The application's print carries its names; its list sums 金额.
    void applicationPrintAndPanes()
    {
        // Gives the company a known name that can be looked for in the print.
        QVERIFY(session->exec("update sysinfo set COMname = '青石雕塑' where userID = 9999"));
        const int key = addDocument(2, QStringLiteral("P6"), QStringLiteral("2024-03-05 10:00"), QStringLiteral("1000"));
        RenderedReport r;
        try {
            r = OtherMoneyDocuments::render(session->dm().db(), ExpenseApplicationTwin(), key);
        } catch (const ReportError& e) {
            QFAIL(e.what());
        }
        // The pages are joined so that it does not matter on which one a part lands. The document
        // holds only codes for its department and persons, so 财务部, 张师傅 and 出纳 have to be looked up
        // while rendering. The print groups thousands, 1,000.00, while the list's pane shows
        // 1000.00.
        QString all;
        for (const ReportPage& page : r.pages)
            all += page.text();
        for (const char* part : {"费用申请单", "青石雕塑", "FY-1", "差旅费", "财务部", "张师傅", "出纳", "1,000.00"})
            QVERIFY2(all.contains(QString::fromUtf8(part)), part);
        auto list = queriedList<TFrmFyShenqing>();
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1条"));
        QCOMPARE(list->StatusSums->text(), QStringLiteral("金额：1000.00"));
    }

    // The balances over a fixed company of documents, by date kind and
    // period: P6 applied 1000 before March and set off 400 in it; P7 (who
    // left) has a reversed application with its copy and a printed one;
    // P8 a reimbursement on the period's first day.
    void balances_data()
    {
        QTest::addColumn<int>("dateKind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // P7's applications come to 800 - 800 + 300 - 1000 + 1000 = 300. P8 set off 50 without
        // having applied, so the balance is 0 - 50 = -50. The last two figures add what lies
        // before the period to what lies in it, for P6 0 + 1000 and 0 + 600.
        QTest::newRow("March by date")
            << 0 << QDate(2024, 3, 1) << QDate(2024, 3, 31)
            << QStringList{"P6|1000.00|-|400.00|600.00|-|-|1000.00|600.00|1000.00|600.00",
                           "P8|-|-|50.00|-50.00|-|-|80.00|30.00|80.00|30.00",
                           "P7|-|300.00|-|300.00|-|-|-|-|0.00|0.00"};
        // P7's reversed pair before the day sums to nothing: P7 is not listed
        QTest::newRow("one day: the whole day, the sums before it leave it out")
            << 0 << QDate(2024, 3, 20) << QDate(2024, 3, 20)
            << QStringList{"P6|1000.00|-|400.00|600.00|-|-|1000.00|600.00|1000.00|600.00",
                           "P8|-50.00|-|-|-50.00|80.00|30.00|-|-|80.00|30.00"};
        // The reimbursements now lie before the period, so P6 opens with 1000 - 400 = 600 and P8
        // with -50. P7 opens with 800 - 800, a 0.00 and not a blank because there are documents
        // behind it, and is listed for the 300 - 1000 + 1000 = 300 inside.
        QTest::newRow("the day after: before the period")
            << 0 << QDate(2024, 3, 21) << QDate(2024, 3, 31)
            << QStringList{"P6|600.00|-|-|600.00|1000.00|600.00|-|-|1000.00|600.00",
                           "P8|-50.00|-|-|-50.00|80.00|30.00|-|-|80.00|30.00",
                           "P7|0.00|300.00|-|300.00|-|-|-|-|0.00|0.00"};
        // Only printed documents have a print date: 800 - 800 + 300 = 300 for P7. P6 and P8 have
        // none and drop out.
        QTest::newRow("by print date: never printed counts nowhere")
            << 1 << QDate(2024, 1, 1) << QDate(2024, 12, 31)
            << QStringList{"P7|-|300.00|-|300.00|-|-|-|-|0.00|0.00"};
        // The checked documents are 800, -800 and -1000, together -1000. The last is stored for p7
        // in small letters and still counts in P7's row.
        QTest::newRow("by check date")
            << 2 << QDate(2024, 1, 1) << QDate(2024, 12, 31)
            << QStringList{"P7|-|-1000.00|-|-1000.00|-|-|-|-|0.00|0.00"};
    }
    void balances()
    {
        QFETCH(int, dateKind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        // A failed comparison returns before the delete at the end; "on conflict do nothing" lets
        // the next data row go on if the persons are still there.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID, I_signed) values "
                              "('P7', '李工', ?, 0), ('P8', '王工', null, 1) on conflict do nothing",
                              {company.depart}));
        addDocument(2, QStringLiteral("P6"), QStringLiteral("2024-02-10 09:00"), QStringLiteral("1000"));
        // Half past eleven at night on the only day of the one-day case: it counts there only if
        // the end date covers the whole day.
        addDocument(3, QStringLiteral("P6"), QStringLiteral("2024-03-20 23:30"), QStringLiteral("1000"),
                    QStringLiteral("400"), QStringLiteral("600"));
        // reversed: the document and its copy, both printed and checked
        addDocument(2, QStringLiteral("P7"), QStringLiteral("2024-03-02 10:00"), QStringLiteral("800"), {}, {}, 7);
        addDocument(2, QStringLiteral("P7"), QStringLiteral("2024-03-02 10:00"), QStringLiteral("-800"), {}, {}, 7,
                    QStringLiteral("FY-1-HC"));
        // printed, not checked; and a copy-less negative one only checked
        addDocument(2, QStringLiteral("P7"), QStringLiteral("2024-03-25 10:00"), QStringLiteral("300"), {}, {}, 1);
        addDocument(2, QStringLiteral("p7"), QStringLiteral("2024-03-26 10:00"), QStringLiteral("-1000"), {}, {}, 2);
        addDocument(2, QStringLiteral("P7"), QStringLiteral("2024-03-26 10:00"), QStringLiteral("1000"), {}, {}, 0);
        // Midnight is the first moment of 1 March, so the March case shows that the start of the
        // period is included.
        addDocument(3, QStringLiteral("P8"), QStringLiteral("2024-03-01 00:00"), QStringLiteral("80"),
                    QStringLiteral("50"), QStringLiteral("30"));
        // (a person gone from the list keeps his row by his code: tst_named_persons.cpp)

        TFrmFyYuE form;
        form.show();
        QCOMPARE(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBDate")))->itemText(0),
                 QStringLiteral("发生日期"));
        queryBalances(form, from, to, dateKind);
        // The lists are compared whole, so the order of the persons matters as well as their
        // figures.
        QCOMPARE(balanceRows(form), rows);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：%1条").arg(rows.size()));
        QVERIFY(session->exec("delete from DepartPeson where C_code in ('P7', 'P8')"));
    }

    // Applications half an hour inside and outside each end of June,
    // whatever zone the server keeps: the one before is 上期期初, the two
    // inside 申请金额, the one after nowhere.
    void balancePeriodEdges()
    {
        const QStringList times{QStringLiteral("2025-05-31 23:30"), QStringLiteral("2025-06-01 00:30"),
                                QStringLiteral("2025-06-30 23:30"), QStringLiteral("2025-07-01 00:30")};
        // The amounts are 1, 2, 4 and 8, so a sum tells which documents are in it: 1 before the
        // period, 2 + 4 = 6 inside, and 1 + 6 = 7 as the balance. Had the last one been counted,
        // an 8 would show.
        for (int i = 0; i < times.size(); ++i)
            addDocument(2, QStringLiteral("P6"), times[i], QString::number(1 << i));
        TFrmFyYuE form;
        form.show();
        queryBalances(form, QDate(2025, 6, 1), QDate(2025, 6, 30));
        QCOMPARE(balanceRows(form), QStringList{"P6|1.00|6.00|-|7.00|-|-|-|-|0.00|0.00"});
    }

    // The example of a balance as the form shows it: blank for nothing, the
    // panes, and the department and person conditions.
    void balanceShownAndLimited()
    {
        // P9 gets the test department while P6 has none, and the department condition further down
        // rests on that difference.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID) values ('P9', '赵工', ?)",
                              {company.depart}));
        addDocument(2, QStringLiteral("P6"), QStringLiteral("2024-02-10 09:00"), QStringLiteral("1000"));
        addDocument(3, QStringLiteral("P6"), QStringLiteral("2024-03-20 10:00"), QStringLiteral("1000"),
                    QStringLiteral("400"), QStringLiteral("600"));
        addDocument(2, QStringLiteral("P9"), QStringLiteral("2024-03-05 10:00"), QStringLiteral("250.5"));
        TFrmFyYuE form;
        form.show();
        queryBalances(form, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(balanceRows(form).size(), 2);
        // Each pane sums its column over both persons, a blank adding nothing: 余额 is 600.00 for P6
        // plus 250.50 for P9, 850.50.
        QCOMPARE(form.StatusSums->text(),
                 QStringLiteral("上期期初：1000.00  申请金额：250.50  抵扣金额：400.00  余额：850.50  报销金额：1000.00  "
                                "实报金额：600.00  累计报销：1000.00  累计实报：600.00"));
        // P6's 申请金额 and 上期报销 are drawn blank
        GridModel* m = form.DBGrid1->gridModel();
        // data() gives the text as drawn, where balanceRows reads the values behind it. Row 0 has
        // to be P6; the balance is checked too, so that a grid drawing everything blank would not
        // pass.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString field = m->fieldNameOfColumn(c);
            if (field == "YwMoney" || field == "InitBxMoney")
                QCOMPARE(m->data(m->index(0, c)).toString(), QString());
            if (field == "Yue")
                QVERIFY(!m->data(m->index(0, c)).toString().isEmpty());
        }
        // P6 has no department: the department chosen leaves P9 alone
        ComboSelectID(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CMBDepartID"))), company.depart);
        // P6's documents do carry this department, since addDocument writes it into each one, and
        // P6 still drops out. The condition therefore goes by the person's department and not by
        // the document's.
        form.QueryClick();
        QCOMPARE(balanceRows(form), QStringList{"P9|-|250.50|-|250.50|-|-|-|-|0.00|0.00"});
        // Index -1 lifts the department condition; left in place, it would go on excluding P6 from
        // the query by person.
        qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CMBDepartID")))->setCurrentIndex(-1);
        ComboSelectCode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("SellMan"))), QStringLiteral("P6"));
        form.QueryClick();
        QCOMPARE(balanceRows(form), QStringList{"P6|1000.00|-|400.00|600.00|-|-|1000.00|600.00|1000.00|600.00"});
        QVERIFY(session->exec("delete from DepartPeson where C_code = 'P9'"));
    }
};

VELMORA_TEST_MAIN(TestExpenseDocuments)
#include "tst_expense_documents.moc"
