/*
 * Takes other-income and other-expense documents through the list and edit forms and judges the
 * outcome by the last message shown and by the rows stored in qtsk, FinSyInfo and z_sys_log. One
 * session and one company serve the whole class, while the documents, the message recorder and
 * parameter 10 are reset before each test row. A test seeds a document by SQL or through the
 * dialog, queries the list, selects the row and calls a button handler. A gatherer callback takes
 * the place of the journal dialog, and a second database connection plays the other workstation.
 */
#include "accounts/OtherMoneyDocuments.h"
#include "accounts/Registrations.h"
#include "accounts/UntOtherMoney.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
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
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <memory>

// Other income and other expense documents through their life: the
// dialog's checks and numbering, the print marks, the check with and without
// the journal, the red reversal, records stepped at another workstation
// meanwhile, and the list's panes.
class TestOtherMoney : public QObject
{
    Q_OBJECT

private:
    // Opened in initTestCase and released in cleanupTestCase, so a change that init does not reset
    // carries over into the next test.
    std::unique_ptr<TestSession> session;
    // Renewed for each test row, so last() cannot return words left by an earlier one.
    std::unique_ptr<MessageRecorder> messages;
    AccountsCompany company;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    static const OtherMoneyTwin& twinOf(bool income) { return income ? OtherIncomeTwin() : OtherExpenseTwin(); }
    // Sets the value in memory, in the session's data module. In the check test 0 lets the check
    // through without a journal entry, while 1 calls the gatherer first.
    void settleParameter(int value) { session->dm().SysParams[10] = value; }

    // A document of the twin dated `date` (empty: now), amount 320.50, flags
    // as InOutFlags (printed and checked columns set with them).
    int addDocument(const OtherMoneyTwin& twin, int flags = 0, const QString& code = QStringLiteral("QT-1"),
                    const QString& date = {})
    {
        // The bits of flags fill the side columns: bit 1 the printer, print count and print time,
        // bit 2 the checker and check time. So 3 gives a printed and checked row, and 0 leaves all
        // five null. flags is bound again for each of the five case expressions, as the
        // placeholders are positional. nullif turns an empty date into null, and coalesce then
        // takes localtimestamp. The returned SkRecnum reaches the caller through count.
        return session->count(
            "insert into qtsk (Skcode, InOutType, InOutFlags, InOutDate, SKtite, SkNote, SKMoneys, Danjutype, SKtype, "
            "DepartID, SellMan, ZDMan, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
            "values (?, ?, ?, coalesce(nullif(?, '')::timestamp, localtimestamp), '水电费', '三月', 320.5, 1, 1, ?, 'P6', 'C01', "
            "case when ?::int & 1 = 1 then 'C01' end, case when ?::int & 1 = 1 then 1 end, "
            "case when ?::int & 1 = 1 then localtimestamp end, case when ?::int & 2 = 2 then 'C01' end, "
            "case when ?::int & 2 = 2 then localtimestamp end) returning SkRecnum",
            {code, int(twin.type), flags, date, company.depart, flags, flags, flags, flags, flags});
    }
    // Stands in for what a user would enter in the journal dialog; the gatherers below assign it
    // to their entry argument before they return.
    MoneyVoucherInput savedEntry(Decimal4 amount) { return SavedMoneyEntry(company, amount); }
    // The list comes back shown but not queried. Its grid is empty until QueryClick, so a caller
    // has to query before it selects a row.
    std::unique_ptr<TFrmOtherMoneyList> openList(bool income = false)
    {
        std::unique_ptr<TFrmOtherMoneyList> list;
        if (income)
            list = std::make_unique<TFrmShouRu>();
        else
            list = std::make_unique<TFrmFeiyong>();
        list->show();
        return list;
    }
    // The input is complete, as saveNumbers shows by saving it unchanged; a test of a refusal
    // spoils one part of it.
    std::unique_ptr<TFrmOtherMoneyEdit> filledDialog(bool income = false)
    {
        return FilledOtherMoneyDialog(company, income);
    }
    // Another workstation's step on the document.
    void elsewhere(const std::function<void(QSqlDatabase)>& step)
    {
        {
            // The inner block ends this connection object before removeDatabase runs, because Qt
            // expects no QSqlDatabase copy to be alive by then. The copy passed to step ends with
            // the call.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            step(other);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    }
    void checkElsewhere(int key)
    {
        // Works past the list, so an open list keeps the row it read earlier. Checking as P6 and
        // not as ADMIN lets a test tell from CheckMan whose check was stored. No journal entry is
        // handed over, and steppedMeanwhile counts on FinSyInfo staying empty.
        elsewhere([&](QSqlDatabase db) {
            QVERIFY(OtherMoneyDocuments::check(db, OtherExpenseTwin(), QStringLiteral("P6"), {key, {}}, {}).done());
        });
    }
    static int rowOf(TFrmOtherMoneyList& list, int key) { return RowOfDocument(list, key); }
    static void select(TFrmOtherMoneyList& list, int key) { SelectDocument(list, key); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddOtherMoneyCompany(*session, company));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    void init()
    {
        // Qt Test calls init before each row of a data-driven test too. The selects from qtsk
        // without a where clause depend on the clearing done here.
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(ClearOtherMoneyDocuments(*session));
        settleParameter(0);
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void menuOpensBothLists_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("income") << "账务管理/其他收支/其他收入" << "其他收入";
        QTest::newRow("expense") << "账务管理/其他收支/其他费用" << "其他费用";
    }
    void menuOpensBothLists()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        TFrmMain main;
        main.show();
        QAction* entry = MainMenuAction(&main, item);
        QVERIFY(entry && entry->isEnabled());
        // Two ways must lead to the list: the menu entry and an enabled button whose object name
        // starts with BtnPage and whose tooltip is the caption.
        bool navigation = false;
        for (QWidget* b : main.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^BtnPage"))))
            navigation = navigation || (b->toolTip() == caption && b->isEnabled());
        QVERIFY(navigation);
        entry->trigger();
        auto* list = main.findChild<TFrmOtherMoneyList*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), caption);
        QCOMPARE(list->DBGrid1->recordCount(), 0);  // empty until 查询
        QVERIFY(list->BtnAdd->isEnabled() && !list->BtnHong->isEnabled());
        // Opening the list writes one log row. steppedMeanwhile leaves rows with this prefix out
        // of its count.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("进入") + caption}), 1);
    }

    // The checks in order, each keeping the input and writing nothing.
    void expenseChecks_data()
    {
        // The rows follow the order of the field list handed to EmptyFieldsFrom, which is the
        // order of the checks. The two "typed" rows name no field of that list; they put a name
        // without an entry into a combo box instead.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("item") << "item" << "费用名称不能为空!";
        QTest::newRow("department") << "department" << "部门不能为空!";
        QTest::newRow("type") << "type" << "单据类型不能为空!";
        QTest::newRow("handler") << "handler" << "经办人不能为空!";
        QTest::newRow("amount") << "amount" << "付款金额输入不正确!";
        QTest::newRow("method") << "method" << "付款方式不能为空!";
        QTest::newRow("handler typed, no entry") << "handler typed" << "此人员不存在!";
        QTest::newRow("payer typed, no entry") << "payer typed" << "此人员不存在!";
    }
    void expenseChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        auto d = filledDialog();
        // the 经办人 is SellMan here
        EmptyFieldsFrom(*d, {"item", "department", "type", "seller", "amount", "method"},
                        field == "handler" ? QStringLiteral("seller") : field);
        // setEditText leaves words in the box without a person being picked, so the refusal
        // differs from the one for an empty box.
        if (field == "handler typed")
            d->CmbPerson->setEditText(QStringLiteral("路人甲"));
        if (field == "payer typed")
            d->CmbZDMan->setEditText(QStringLiteral("路人乙"));
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, message);
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtSkNote->text(), QStringLiteral("三月水电"));
        QCOMPARE(count("select count(*) from qtsk"), 0);
    }

    // A valid save numbers from the twin's series, else the key; the payer
    // left empty is the operator.
    void saveNumbers_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<bool>("series");
        QTest::newRow("expense, series 25") << false << true;
        QTest::newRow("expense, no code from the series") << false << false;
        QTest::newRow("income, series 24") << true << true;
    }
    void saveNumbers()
    {
        QFETCH(bool, income);
        QFETCH(bool, series);
        const int xuNo = income ? 24 : 25;
        // Negating XuNo hides the series from the numbering: 25 becomes -25, the save finds no
        // code and falls back to the key.
        if (!series)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = -XuNo where XuNo = ?", {xuNo}));
        auto d = filledDialog(income);
        QCOMPARE(d->windowTitle(), twinOf(income).caption + QStringLiteral("添加"));
        d->BtnSaveRecord->click();
        // Binds -25 and turns it back to 25. It stands before the comparisons because a failing
        // one returns from the test at once and would leave the shared table without its series.
        if (!series)
            QVERIFY(session->exec("update SetXuhaoNo set XuNo = -XuNo where XuNo = ?", {-xuNo}));
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QVERIFY(!d->isVisible());
        const int key = count("select SkRecnum from qtsk");
        const QString code = text("select Skcode from qtsk");
        // With a series the code has to be non-empty and different from the key, whatever its
        // format; without one it is the key written as text.
        if (series)
            QVERIFY2(!code.isEmpty() && code != QString::number(key), qPrintable(code));
        else
            QCOMPARE(code, QString::number(key));
        // concat_ws skips nulls, which would shift the parts unnoticed, so the columns expected to
        // be null are tested with "is null" and show up as t. The type is 0 for income and 1 for
        // expense, and the amount carries the four decimals of its column.
        QCOMPARE(text("select concat_ws('|', InOutType, InOutFlags, SKtite, SKMoneys, SellMan, ZDMan, DepartID, "
                      "PrintNum is null, CheckDate is null) from qtsk"),
                 QStringLiteral("%1|0|水电费|320.5000|P6|ADMIN|%2|t|t").arg(income ? 0 : 1).arg(company.depart));
        // modified, it keeps its number
        if (!income) {
            // A second dialog opens the stored row by its key. The amount appears as 320.5 without
            // the column's trailing zeros; saving 99 stores 99.0000 and leaves Skcode as it was.
            auto m = std::make_unique<TFrmFeiyongEdit>();
            m->openRecord(key, false);
            QCOMPARE(m->EdtSKMoneys->text(), QStringLiteral("320.5"));
            QCOMPARE(m->CmbZDMan->selectedCode(), QStringLiteral("ADMIN"));
            m->EdtSKMoneys->setText(QStringLiteral("99"));
            m->BtnSaveRecord->click();
            QCOMPARE(text("select concat_ws('|', Skcode, SKMoneys) from qtsk"), code + QStringLiteral("|99.0000"));
        }
    }

    // Every print replaces the printer and the time and counts one; a print
    // whose pages fail marks nothing.
    void printMarks()
    {
        const int key = addDocument(OtherExpenseTwin());
        auto list = openList();
        list->QueryClick();
        select(*list, key);
        // Before the first print the document can be printed but not checked; after it the check
        // is enabled as well.
        QVERIFY(list->BtnPrint->isEnabled() && !list->BtnCheck->isEnabled());
        list->BtnPrintClick();
        // A change of operator between the two prints shows that the later one replaces the
        // earlier: the flags stay 1, PrintNum reaches 2 and PrintMan becomes C01.
        session->dm().LoginUserID = QStringLiteral("C01");
        select(*list, key);
        list->BtnPrintClick();
        QCOMPARE(text("select concat_ws('|', InOutFlags, PrintNum, PrintMan) from qtsk"), QStringLiteral("1|2|C01"));
        select(*list, key);
        // The test runs no new query after printing, so the list has to bring its row up to date
        // by itself.
        QCOMPARE(list->DBGrid1->gridModel()->value(rowOf(*list, key), list->DBGrid1->gridModel()->fieldIndex(
                                                                            QStringLiteral("InoutName"))).toString(),
                 QStringLiteral("已打印未审核"));
        QVERIFY(list->BtnCheck->isEnabled());
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '打印其他费用单号：QT-1'"), 2);

        QTemporaryDir folder;
        // RegisterBook takes the renderer as an argument, which lets the test make the pages fail
        // without touching a template.
        RegisterBook book(session->dm().db(), OtherMoneyDocuments::traits(OtherExpenseTwin()), QStringLiteral("P6"));
        // The renderer throws before there is a page. print has to turn the ReportError into an
        // outcome that is not done, and the flags, the count, the printer and the two log rows
        // must stay as the good prints left them.
        const StepOutcome failed = book.print({key, {}}, [](QSqlDatabase, const QSqlRecord&) -> RenderedReport {
            throw ReportError(QStringLiteral("模板不存在"));
        }, PrintOutput{folder.path()});
        QVERIFY(!failed.done());
        QVERIFY2(failed.message.startsWith(QStringLiteral("打印出现错误，请检查原因！")), qPrintable(failed.message));
        QCOMPARE(text("select concat_ws('|', InOutFlags, PrintNum, PrintMan) from qtsk"), QStringLiteral("1|2|C01"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '打印%'"), 2);
    }

    // The print's row carries the names the list shows and the company's.
    void printShowsTheNames()
    {
        QVERIFY(session->exec("update sysinfo set COMname = '青石雕塑', tel = '0591-1' where userID = 9999"));
        const int key = addDocument(OtherIncomeTwin());
        RenderedReport r;
        // A ReportError ends the test with its own text instead of escaping as an unexpected
        // exception.
        try {
            r = OtherMoneyDocuments::render(session->dm().db(), OtherIncomeTwin(), key);
        } catch (const ReportError& e) {
            QFAIL(e.what());
        }
        // The pages are joined before the search, so it does not matter which page carries a
        // value.
        QString all;
        for (const ReportPage& page : r.pages)
            all += page.text();
        // The document row stores codes such as P6, C01 and 1, while the page has to show the
        // names behind them. The stored 320.5 is expected with two decimals.
        for (const char* shown : {"其他收入单", "青石雕塑", "0591-1", "QT-1", "水电费", "财务部", "张师傅", "出纳",
                                  "收据", "现金", "320.50"})
            QVERIFY2(all.contains(QString::fromUtf8(shown)), shown);
    }

    // The check over parameter 10 and the journal dialog.
    void check_data()
    {
        // flags is the state stored at the moment of the check, whatever the list shows. saved is
        // what the gatherer returns, so it matters only where the flags and the parameter are both
        // 1.
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        QTest::newRow("not printed") << 0 << 0 << false << "该单未打印!";
        QTest::newRow("checked already") << 3 << 0 << false << "该单已审核，不需再审核!";
        QTest::newRow("0: no journal") << 1 << 0 << false << "审核成功!";
        QTest::newRow("1, dialog closed") << 1 << 1 << false << "付款保存取消, 如需操作请重新保存！";
        QTest::newRow("1, dialog saved") << 1 << 1 << true << "审核成功!";
    }
    void check()
    {
        QFETCH(int, flags);
        QFETCH(int, parameter);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        // the list shows it printed and unchecked; the state stored decides
        const int key = addDocument(OtherExpenseTwin(), 1);
        settleParameter(parameter);
        auto list = openList();
        list->QueryClick();
        select(*list, key);
        QVERIFY(list->BtnCheck->isEnabled());
        // Changes the row after the list has read it as 1. For 3 the checker becomes P6; for 0 the
        // checker and the time stay null. The button is still enabled from the earlier reading, so
        // the refusal has to come from the stored state.
        if (flags != 1)
            QVERIFY(session->exec("update qtsk set InOutFlags = ?, CheckMan = case when ?::int & 2 = 2 then 'P6' end, "
                                  "CheckDate = case when ?::int & 2 = 2 then localtimestamp end",
                                  {flags, flags, flags}));
        QStringList asked;
        // Notes what the journal dialog would be asked with. The entry is filled even when saved
        // is false, so the row with the closed dialog shows that the return value decides and not
        // the entry.
        list->setGatherer([&](const OtherMoneyTwin&, int k, Decimal4 amount, const QString& note,
                              const QString& shownCode, MoneyVoucherInput& entry) {
            asked << QStringLiteral("%1|%2|%3|%4").arg(k).arg(amount.toString(2), note, shownCode);
            entry = savedEntry(amount);
            return saved;
        });
        list->BtnCheckClick();  // the state is read from the database, whatever the button shows
        QCOMPARE(messages->last().text, message);
        // The dialog is asked once if the stored state is 1 and the parameter is 1, otherwise not
        // at all. The text ends in a bar because the shown code is empty on a check.
        QCOMPARE(asked, flags == 1 && parameter == 1 ? QStringList{QStringLiteral("%1|320.50|其他费用付款|").arg(key)}
                                                     : QStringList{});
        const bool done = message == "审核成功!";
        // A successful check adds bit 2 to the printed bit, 1 to 3; a refused or cancelled one
        // leaves the flags as they were.
        QCOMPARE(count("select InOutFlags from qtsk"), done ? 3 : flags);
        // ADMIN stands for this check, P6 for the earlier one in the row with flags 3, and the
        // dash for a document still unchecked: flags 0, or 1 with the dialog closed.
        QCOMPARE(text("select coalesce(CheckMan, '-') from qtsk"),
                 done ? QStringLiteral("ADMIN") : flags & 2 ? QStringLiteral("P6") : QStringLiteral("-"));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '审核其他费用单号：QT-1'"), done ? 1 : 0);
        // With parameter 0 the check succeeds and writes no journal row; with 1 the row comes from
        // the saved entry.
        QCOMPARE(count("select count(*) from FinSyInfo"), done && saved ? 1 : 0);
        // FixNum holds the document's key and CarCode its number, which tie the journal row to the
        // document.
        if (done && saved)
            QCOMPARE(text("select concat_ws('|', SyType, SyInout, FixNum, CarCode, SumMoneys) from FinSyInfo"),
                     QStringLiteral("2|1|%1|QT-1|320.5000").arg(key));
    }

    // The receipt dialog closed unsaved is told as an error.
    void incomeDialogClosed()
    {
        const int key = addDocument(OtherIncomeTwin(), 1);
        settleParameter(1);
        auto list = openList(true);
        list->QueryClick();
        select(*list, key);
        // Takes whatever arguments the gatherer is called with and answers false, as a dialog
        // closed unsaved does.
        list->setGatherer([](auto&&...) { return false; });
        list->BtnCheckClick();
        // For an expense the same event is worded as a cancellation; see the row "1, dialog
        // closed" of check_data. The flags stay 1, so the document is still printed and unchecked.
        QCOMPARE(messages->last().text, QStringLiteral("收款保存出错, 请检查原因！"));
        QCOMPARE(messages->last().icon, MsgIcon::Error);
        QCOMPARE(count("select InOutFlags from qtsk"), 1);
    }

    // A document checked or reversed by another workstation after the list
    // read it, or while the journal dialog was open, is refused by its state
    // and nothing is written.
    void steppedMeanwhile_data()
    {
        // step is what this list attempts. The other workstation does the same before it, except
        // for "delete", where it checks the document. when places that step after the query or
        // inside the gatherer.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("message");
        QTest::newRow("check, after the list") << "check" << "list" << "该单已审核，不需再审核!";
        QTest::newRow("check, in the dialog") << "check" << "dialog" << "该单已审核，不需再审核!";
        QTest::newRow("reverse, after the list") << "reverse" << "list" << "该单已经是红冲单据!";
        QTest::newRow("reverse, in the dialog") << "reverse" << "dialog" << "该单已经是红冲单据!";
        QTest::newRow("delete, after the list") << "delete" << "list" << "该单已经审核不能删除!";
    }
    void steppedMeanwhile()
    {
        QFETCH(QString, step);
        QFETCH(QString, when);
        QFETCH(QString, message);
        // A reversal needs a checked document and starts at 3; check and delete start at 1,
        // printed and unchecked.
        const int key = addDocument(OtherExpenseTwin(), step == "reverse" ? 3 : 1);
        settleParameter(1);
        // "delete" takes the else branch: the check made elsewhere is what bars the deletion.
        const auto meanwhile = [&] {
            if (step == "reverse")
                elsewhere([&](QSqlDatabase db) {
                    QVERIFY(OtherMoneyDocuments::reverse(db, OtherExpenseTwin(), QStringLiteral("P6"), {key, {}}, {})
                                .done());
                });
            else
                checkElsewhere(key);
        };
        auto list = openList();
        list->QueryClick();
        select(*list, key);
        // In the "dialog" rows the document changes while the entry is being gathered, and the
        // entry is still returned as saved. The refusal expected below therefore requires the
        // state to be judged after the dialog, not just before it.
        list->setGatherer([&](const OtherMoneyTwin&, int, Decimal4 amount, const QString&, const QString&,
                              MoneyVoucherInput& entry) {
            if (when == "dialog")
                meanwhile();
            entry = savedEntry(amount);
            return true;
        });
        // The list is not queried again, so its handler starts from a row that is out of date.
        if (when == "list")
            meanwhile();
        if (step == "check")
            list->BtnCheckClick();
        else if (step == "reverse")
            list->BtnHongClick();
        else
            list->BtnDeleteClick();
        QCOMPARE(messages->last().text, message);
        // Stays empty in the "dialog" rows too, although an entry was handed over: the journal row
        // must not be written when the document's step is refused.
        QCOMPARE(count("select count(*) from FinSyInfo"), 0);
        // After a reversal these are the original and the copy made elsewhere; a second reversal
        // would make a third row.
        QCOMPARE(count("select count(*) from qtsk"), step == "reverse" ? 2 : 1);
        // Entering the list may be logged, but a refused step must leave nothing under ADMIN. What
        // was done elsewhere ran as P6 and is not counted.
        QCOMPARE(count("select count(*) from z_sys_log where c_userid = 'ADMIN' and c_remarks not like '进入%'"), 0);
        // The document seeded at 3 keeps its checker C01 through the reversal. The one seeded at 1
        // carries P6 from the check made elsewhere, and ADMIN must not have replaced it.
        QCOMPARE(text("select CheckMan from qtsk where SkRecnum = ?", {key}),
                 step == "reverse" ? QStringLiteral("C01") : QStringLiteral("P6"));
    }

    // save → print → check with the journal → reverse with the journal: the
    // red copy, both rows red and closed to every step, the pair summing to
    // zero; an unchecked document is not reversed.
    void reversalLife()
    {
        auto d = filledDialog();
        d->BtnSaveRecord->click();
        const int key = count("select SkRecnum from qtsk");
        const QString code = text("select Skcode from qtsk");
        settleParameter(1);
        auto list = openList();
        list->QueryClick();
        select(*list, key);
        list->BtnHongClick();  // not enabled yet: nothing happens
        QVERIFY(!list->BtnHong->isEnabled());
        // The handler said nothing, so the reason is asked of OtherMoneyDocuments directly.
        QCOMPARE(OtherMoneyDocuments::reverseRefusal(session->dm().db(), key), QStringLiteral("该单未审核，可以直接删除!"));
        list->BtnPrintClick();
        select(*list, key);
        QString shown;
        // Serves both the check and the reversal. Each call overwrites shown, so it has to be
        // compared before the next step.
        list->setGatherer([&](const OtherMoneyTwin&, int, Decimal4 amount, const QString& note,
                              const QString& shownCode, MoneyVoucherInput& entry) {
            shown = note + QLatin1Char('|') + shownCode + QLatin1Char('|') + amount.toString(2);
            entry = savedEntry(amount);
            return true;
        });
        list->BtnCheckClick();
        QCOMPARE(messages->last().text, QStringLiteral("审核成功!"));
        QCOMPARE(shown, QStringLiteral("其他费用付款||320.50"));
        select(*list, key);
        QVERIFY(list->BtnHong->isEnabled() && !list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled());
        // With another operator the copy tells its origins apart: ZDMan becomes C01, who reverses,
        // while CheckMan stays ADMIN, who checked the original.
        session->dm().LoginUserID = QStringLiteral("C01");
        list->BtnHongClick();
        QCOMPARE(messages->last().text, QStringLiteral("红冲成功!"));
        // On a reversal the dialog gets the copy's number and the negated amount, where the check
        // passed an empty code and 320.50.
        QCOMPARE(shown, QStringLiteral("其他费用红冲付款|%1-HC|-320.50").arg(code));
        const int copy = count("select SkRecnum from qtsk where SkRecnum <> ?", {key});
        // The copy keeps the handler and the type, negates the amount and has no print marks of
        // its own, although its flags include the printed bit.
        QCOMPARE(text("select concat_ws('|', Skcode, SKMoneys, InOutFlags, ZDMan, SellMan, CheckMan, "
                      "PrintNum is null and PrintDate is null and PrintMan is null, InOutType) from qtsk "
                      "where SkRecnum = ?",
                      {copy}),
                 QStringLiteral("%1-HC|-320.5000|7|C01|P6|ADMIN|t|1").arg(code));
        // The reversal adds 4 to the original's 3, and the copy carries the same 7.
        QCOMPARE(count("select InOutFlags from qtsk where SkRecnum = ?", {key}), 7);
        QCOMPARE(text("select sum(SKMoneys)::numeric(18,2)::text from qtsk"), QStringLiteral("0.00"));
        // The reversal adds a journal row and leaves the first as it was. Both have the same
        // SyType and SyInout; the second has the negative amount and points to the copy's key and
        // number. Ordering by SyRecnum puts the check's row first.
        QCOMPARE(text("select string_agg(concat_ws('|', FixNum, CarCode, SumMoneys, SyType, SyInout), ',' "
                      "order by SyRecnum) from FinSyInfo"),
                 QStringLiteral("%1|%2|320.5000|2|1,%3|%2-HC|-320.5000|2|1").arg(key).arg(code).arg(copy));
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?", {QStringLiteral("红冲其他费用单号：") + code}), 1);
        // both rows red, closed to modify, delete and reversal
        for (int k : {key, copy}) {
            select(*list, k);
            const int row = rowOf(*list, k);
            QCOMPARE(list->DBGrid1->gridModel()->rowColor(row), QColor(Qt::red));
            QCOMPARE(list->DBGrid1->gridModel()->value(row, list->DBGrid1->gridModel()->fieldIndex(
                                                                 QStringLiteral("HongChong"))).toString(),
                     QStringLiteral("红冲单"));
            QVERIFY(!list->BtnModify->isEnabled() && !list->BtnDelete->isEnabled() && !list->BtnHong->isEnabled());
            QCOMPARE(OtherMoneyDocuments::reverseRefusal(session->dm().db(), k), QStringLiteral("该单已经是红冲单据!"));
        }
        QCOMPARE(list->StatusSums->text(), QStringLiteral("金额：0.00"));
        // Disabled buttons bar the user of the list, but the book has to refuse by itself when it
        // is called without one, for removal as for saving.
        RegisterBook book(session->dm().db(), OtherMoneyDocuments::traits(OtherExpenseTwin()), QStringLiteral("C01"));
        QCOMPARE(book.remove({copy, {}}).message, QStringLiteral("该单已经审核不能删除!"));
        RegisterSave save;
        save.key = copy;
        save.fields.insert(QStringLiteral("SKMoneys"), QStringLiteral("1"));
        QCOMPARE(book.save(save).status, StepOutcome::Refused);
    }

    // Eight workstations reversing one document at once make one copy.
    void oneReversalAmongMany()
    {
        const int key = addDocument(OtherExpenseTwin(), 3);
        constexpr int Workstations = 8;
        // Each thread writes its own element, so no lock is needed. The list has to have its full
        // size beforehand and must not be copied while they run, since writing to a shared QList
        // detaches it.
        QList<QString> results(Workstations);
        QList<QThread*> threads;
        for (int t = 0; t < Workstations; ++t) {
            // t is captured by value, because the loop moves on while the thread is still running.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("reverser_%1").arg(t);
                {
                    // A Qt database connection belongs to the thread that opened it, so each
                    // thread opens its own under its own name. The block ends it before
                    // removeDatabase.
                    QSqlDatabase conn = session->database().openConnection(name);
                    const StepOutcome out =
                        OtherMoneyDocuments::reverse(conn, OtherExpenseTwin(), QStringLiteral("P6"), {key, {}}, {});
                    results[t] = out.done() ? QStringLiteral("红冲成功!") : out.message;
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        // The results may be read only after these waits; a thread gets up to 60 seconds.
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        // One success and seven refusals by state account for all eight, so no thread may end with
        // a lock or database error instead.
        QCOMPARE(results.count(QStringLiteral("红冲成功!")), 1);
        QCOMPARE(results.count(QStringLiteral("该单已经是红冲单据!")), Workstations - 1);
        QCOMPARE(count("select count(*) from qtsk where Skcode = 'QT-1-HC'"), 1);
    }

    // An unchecked document is deleted alone, with its log row.
    void deleteUnchecked()
    {
        // Printed but unchecked: the print mark does not bar deletion, whereas the check does, as
        // the last row of steppedMeanwhile_data shows.
        const int key = addDocument(OtherExpenseTwin(), 1);
        auto list = openList();
        list->QueryClick();
        select(*list, key);
        list->BtnDeleteClick();
        QCOMPARE(count("select count(*) from qtsk"), 0);
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = '删除其他费用单号：QT-1'"), 1);
    }

    // A range from a day to the same day holds that day's 17:00; nothing
    // found shows zero panes.
    void dateRangeAndPanes()
    {
        // QT-1 lies within the day. QT-2 sits on the first instant of the next day and tests that
        // the upper end excludes it. QT-3 falls on the right day but is an income, which the
        // expense list must leave out.
        const int key = addDocument(OtherExpenseTwin(), 0, QStringLiteral("QT-1"), QStringLiteral("2024-03-05 17:00"));
        addDocument(OtherExpenseTwin(), 0, QStringLiteral("QT-2"), QStringLiteral("2024-03-06 00:00"));
        addDocument(OtherIncomeTwin(), 0, QStringLiteral("QT-3"), QStringLiteral("2024-03-05 09:00"));
        auto list = openList();
        // The test relies on this box being ticked from the start and does not set it itself.
        QVERIFY(qobject_cast<QCheckBox*>(list->Panel->control(QStringLiteral("CBZhidan")))->isChecked());
        // Both ends get 5 March 2024, so the range has to reach to the end of its second day for
        // 17:00 to be found.
        for (const char* name : {"InOutDate1", "InOutDate2"})
            qobject_cast<QDateTimeEdit*>(list->Panel->control(QLatin1String(name)))->setDate(QDate(2024, 3, 5));
        list->QueryClick();
        QCOMPARE(list->DBGrid1->recordCount(), 1);
        QVERIFY(rowOf(*list, key) == 0);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：1条"));
        QCOMPARE(list->StatusSums->text(), QStringLiteral("金额：320.50"));
        // The dates stay and a number that no document bears is added, so the second query finds
        // nothing and the sum has to fall from 320.50 to 0.00 instead of keeping its old text.
        qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("Skcode")))->setText(QStringLiteral("无此单"));
        list->QueryClick();
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：0条"));
        QCOMPARE(list->StatusSums->text(), QStringLiteral("金额：0.00"));
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it.
VELMORA_TEST_MAIN(TestOtherMoney)
#include "tst_other_money.moc"
