// The invoice register: the dialog's checks and saves, single steps and
// batches on the list, its filters and the import, against the real
// database.

#include "accounts/Invoices.h"
#include "accounts/Registrations.h"
#include "accounts/UntFinInvoiceInOut.h"
#include "accounts/UntInvoiceInOutEdit.h"
#include "core/DataModule.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <memory>

// Works on the register at two levels: through the dialog and list as a clerk would, with their
// messages recorded, and through the import functions directly. Results are read back from the
// tables, not only from the forms. Session and company last for the whole run; invoices, log,
// rights and messages start afresh for each test.
class TestInvoices : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    AccountsCompany company;
    QSqlDatabase db() { return session->dm().db(); }
    int count(const QString& sql, const QVariantList& v = {}) { return session->count(sql, v); }
    QString text(const QString& sql, const QVariantList& v = {}) { return session->text(sql, v); }
    // Counts log entries of the invoice menu whose remark equals the text exactly, so a test can
    // ask for one invoice's entry or for a batch label.
    int logs(const QString& remark)
    {
        return count("select count(*) from z_sys_log where c_menu = '发票管理' and c_remarks = ?", {remark});
    }

    // An invoice; `voided`: void by P6.  Its key.
    int invoice(const QString& code, bool voided = false, int direction = 1, const QString& date = "2026-12-05")
    {
        // The amount is 100 and the person C01 throughout. Voiding sets person and time together,
        // P6 on 2026-12-06 09:00, values that the operator C01 would not write, so an untouched
        // stamp can be recognised later. For a valid invoice both are bound as typed nulls.
        session->exec("insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceInout, SumMoneys, DepartID, "
                      "InputMan, ZuofeiMan, ZuofeiDate) values (?, cast(? as timestamp), ?, 100, ?, 'C01', ?, ?)",
                      {code, date, direction, company.depart, voided ? QVariant("P6") : QVariant(QMetaType(QMetaType::QString)),
                       voided ? QVariant(QDateTime(QDate(2026, 12, 6), QTime(9, 0))) : QVariant(QMetaType(QMetaType::QDateTime))});
        // The key is looked up by number, so a test must not use the same number twice.
        return count("select Recnum from FinInvoiceInOut where InvoiceCode = ?", {code});
    }
    // Opens the dialog on a stored invoice, or on a new one when the key is 0. The record is
    // loaded before the dialog is shown.
    std::unique_ptr<TFrmInvoiceEdit> dialog(int recnum)
    {
        auto d = std::make_unique<TFrmInvoiceEdit>();
        d->LoadInvoice(recnum);
        d->show();
        return d;
    }
    // Sets only number and amount. Person, department and direction keep what the dialog proposes,
    // which is enough for a save.
    void fill(TFrmInvoiceEdit* d, const QString& code, const QString& amount)
    {
        d->InvoiceCode->setText(code);
        d->SumMoneys->setText(amount);
    }
    // Opens the list with the date range switched off, because the invoices are dated December
    // 2026 and not the day of the run, then queries so that the rows are there for the caller.
    std::unique_ptr<TFrmFinInvoiceInOut> list()
    {
        auto f = std::make_unique<TFrmFinInvoiceInOut>();
        f->setOpenedFromOtherForm(true);
        f->resize(1400, 700);
        f->show();
        auto* dates = f->findChild<QCheckBox*>(QStringLiteral("CBZhidan"));
        dates->setChecked(false);
        f->QueryClick();
        return f;
    }
    // Finds a row by number in the grid's present state and gives -1 if it is not listed. Rows may
    // move when the list is read again, so callers should look the row up after each action and
    // not keep an old index.
    int rowOf(TFrmFinInvoiceInOut* f, const QString& code)
    {
        const GridModel* m = f->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("InvoiceCode"))).toString() == code)
                return r;
        return -1;
    }
    // Toggles, it does not set: a row already ticked would lose its mark. Callers rely on the rows
    // being unticked beforehand.
    void mark(TFrmFinInvoiceInOut* f, const QStringList& codes)
    {
        for (const QString& code : codes)
            f->toggleMark(rowOf(f, code));
    }
    // Gives the numbers in the order the grid shows them, so comparisons with it also check the
    // order.
    QStringList listed(TFrmFinInvoiceInOut* f)
    {
        QStringList codes;
        const GridModel* m = f->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            codes << m->value(r, m->fieldIndex(QStringLiteral("InvoiceCode"))).toString();
        return codes;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddAccountsCompany(*session, company));
        // The tests run as C01, so every stamp and log entry written by the forms carries that
        // code, in contrast to P6 in the prepared records.
        QVERIFY(session->loginAs(QStringLiteral("C01")));
        RegisterShellTargets();
        RegisterAccountsTargets();
    }
    // Invoices and log are emptied so that tests can count whole tables.
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec("delete from FinInvoiceInOut"));
        QVERIFY(session->exec("delete from z_sys_log"));
        DM_data->UserRights.clear();
        // Grants the eleven rights 501600 to 501610, each entered with a comma on both sides, such
        // as ",501600,".
        for (int right = 501600; right <= 501610; ++right)
            DM_data->UserRights << QLatin1Char(',') + QString::number(right) + QLatin1Char(',');
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Each check stops the save with its message and writes nothing.
    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("person");
        QTest::addColumn<bool>("department");
        QTest::addColumn<QString>("message");
        // Apart from the one value under test, each row is complete, so exactly one message can be
        // expected.
        QTest::newRow("blank number") << "  " << "10" << true << true << "发票单号不能为空!";
        QTest::newRow("another's number") << "FP-1" << "10" << true << true << "发票单号重复!";
        // This row and the next show that a number counts as taken regardless of letter case and
        // trailing blanks: "fp-1" and "FP-1  " both collide with the stored FP-1.
        QTest::newRow("in other letter case") << "fp-1" << "10" << true << true << "发票单号重复!";
        QTest::newRow("with trailing blanks") << "FP-1  " << "10" << true << true << "发票单号重复!";
        QTest::newRow("blank amount") << "FP-2" << "" << true << true << "发票金额不能为空!";
        QTest::newRow("no number") << "FP-2" << "1.2.3" << true << true << "发票金额输入不正确!";
        QTest::newRow("no person") << "FP-2" << "10" << false << true << "请选择经办人!";
        QTest::newRow("no department") << "FP-2" << "10" << true << false << "请选择部门!";
    }
    void checks()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(bool, person);
        QFETCH(bool, department);
        QFETCH(QString, message);
        // Gives the duplicate rows something to collide with. It also makes 1 the expected count
        // at the end, meaning that nothing was added.
        invoice(QStringLiteral("FP-1"));
        auto d = dialog(0);
        fill(d.get(), code, amount);
        // The person box is editable, so clearing the selection alone could leave its text behind;
        // both are cleared to get a truly empty box.
        if (!person) {
            d->InputMan->setCurrentIndex(-1);
            d->InputMan->setEditText({});
        }
        if (!department)
            d->CMBDepartID->setCurrentIndex(-1);
        d->BtnSaveClose->click();
        QCOMPARE(messages->texts(), QStringList{message});
        // The dialog has to stay open with the number just as typed, blanks included, so the clerk
        // can correct it.
        QVERIFY(d->isVisible());
        QCOMPARE(d->InvoiceCode->text(), code);
        QCOMPARE(count("select count(*) from FinInvoiceInOut"), 1);
    }

    // A new invoice by the operator in his department; "保存打印" counts the
    // print; an edit keeps its own number; a 经办人 typed without a list
    // entry is refused as leaving the box would, nothing saved or printed.
    void saveAndPrint()
    {
        auto d = dialog(0);
        QCOMPARE(d->windowTitle(), QStringLiteral("发票添加"));
        QCOMPARE(d->InvoiceInout->currentText(), QStringLiteral("开出"));
        // The blanks around the number are deliberate: the lookup further down finds it as plain
        // FP-9, so the save trims it.
        fill(d.get(), QStringLiteral(" FP-9 "), QStringLiteral("12.5"));
        // Typing a name without choosing an entry leaves the box with text but no code behind it.
        // The save has to notice this even though the box is not empty.
        d->InputMan->setCurrentIndex(-1);
        d->InputMan->setEditText(QStringLiteral("路人"));
        // The print button saves first, so a refused save must also stop the print; an empty table
        // shows that no print could have been counted.
        d->BtnPrint->click();
        QCOMPARE(messages->texts(), QStringList{"此人员不存在!"});
        QCOMPARE(count("select count(*) from FinInvoiceInOut"), 0);
        messages->clear();
        ComboSelectCode(d->InputMan, QStringLiteral("C01"));
        d->BtnPrint->click();
        QCOMPARE(messages->texts(), QStringList{"保存成功!"});
        const int key = count("select Recnum from FinInvoiceInOut where InvoiceCode = 'FP-9'");
        QVERIFY(key > 0);
        // Flag 1 and PrintNum 1 come from the print, the rest from the save. Inside a joined text
        // the server writes the amount with four decimals, hence 12.5000.
        QCOMPARE(text("select InOutFlags || '|' || PrintNum || '|' || PrintMan || '|' || SumMoneys || '|' || InputMan "
                      "|| '|' || DepartID || '|' || (InputDate is not null) from FinInvoiceInOut"),
                 QStringLiteral("1|1|C01|12.5000|C01|%1|true").arg(company.depart));

        // The same number is saved again under its own key, so the duplicate check must leave out
        // the invoice being edited.
        auto edit = dialog(key);
        QCOMPARE(edit->windowTitle(), QStringLiteral("发票修改"));
        QCOMPARE(edit->InvoiceCode->text(), QStringLiteral("FP-9"));
        edit->SumMoneys->setText(QStringLiteral("20"));
        edit->BtnSaveClose->click();
        // Read as a column on its own, the amount arrives as 20 without trailing zeros, unlike in
        // the joined text above.
        QCOMPARE(text("select SumMoneys from FinInvoiceInOut"), QStringLiteral("20"));
    }

    // An invoice whose 经办人 is the operator, opened again and saved while
    // another person bears the operator's name too: the box shows the
    // operator's own entry, and the invoice stays as it was.
    void operatorKeptOnSecondSave()
    {
        // Gives the operator's name to a second person, so the name alone no longer tells which
        // code is meant.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('N1', '出纳', 0, ?)",
                              {company.depart}));
        // The guard removes the namesake even when a comparison fails and leaves the function
        // early. Later import tests name 出纳 in their rows and expect C01.
        const auto namesakeGone = qScopeGuard([this] { session->exec("delete from DepartPeson where C_code = 'N1'"); });
        auto d = dialog(0);
        fill(d.get(), QStringLiteral("FP-8"), QStringLiteral("12.5"));
        // Chosen by code, since the displayed name now fits two entries.
        ComboSelectCode(d->InputMan, QStringLiteral("C01"));
        d->BtnSaveClose->click();
        const QString row = QStringLiteral("select concat_ws('|', InputMan, SumMoneys) from FinInvoiceInOut");
        QCOMPARE(text(row), QStringLiteral("C01|12.5000"));
        auto again = dialog(count("select Recnum from FinInvoiceInOut"));
        messages->clear();
        // Nothing is touched before this save. If the box were resolved by its text, the invoice
        // could pass to N1 here.
        again->BtnSaveClose->click();
        QCOMPARE(messages->texts(), QStringList{"保存成功!"});
        QCOMPARE(text(row), QStringLiteral("C01|12.5000"));
    }

    // The invoice date is stored as the dialog shows it, whatever zone the
    // server keeps, and an unchanged edit saved twice leaves it there.
    void dateKeptAsShown_data()
    {
        QTest::addColumn<QDateTime>("when");
        // Both times lie 30 minutes from a month boundary, so a shift by a time zone of an hour or
        // more would put one of them in another month, for example 00:30 on December 1 into
        // November.
        QTest::newRow("00:30 of a month's first day") << QDateTime(QDate(2026, 12, 1), QTime(0, 30));
        QTest::newRow("23:30 of a month's last day") << QDateTime(QDate(2026, 12, 31), QTime(23, 30));
    }
    void dateKeptAsShown()
    {
        QFETCH(QDateTime, when);
        auto d = dialog(0);
        fill(d.get(), QStringLiteral("FP-T"), QStringLiteral("10"));
        d->InvoiceDate->setDateTime(when);
        d->BtnSaveClose->click();
        // The server formats the value itself, so no conversion on the way back to the client can
        // hide a shift in what was stored.
        const QString stored = QStringLiteral("select to_char(InvoiceDate, 'YYYY-MM-DD HH24:MI:SS') from FinInvoiceInOut");
        const QString shown = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(text(stored), shown);
        const int key = count("select Recnum from FinInvoiceInOut");
        // A save that moves the time would start the next edit from the moved value, so the error
        // would add up. Loading and saving twice also checks the reading side.
        for (int save = 1; save <= 2; ++save) {
            auto edit = dialog(key);
            QCOMPARE(edit->InvoiceDate->dateTime(), when);
            edit->BtnSaveClose->click();
            QCOMPARE(text(stored), shown);
        }
    }

    // An invoice of a partner the clerk's scope no longer covers, entered by
    // a person who left: opened, its note changed and saved, it still names
    // them (the required 经办人 is not asked for again), every other column
    // as before.
    void storedNamesSaveAsStored()
    {
        const int key = invoice(QStringLiteral("FP-S"));
        // Partner 2 and person P6 differ from what the dialog would propose to C01, so a value
        // replaced by a default would be noticed.
        QVERIFY(session->exec("update FinInvoiceInOut set ClientID = 2, InputMan = 'P6' where Recnum = ?", {key}));
        // Turns the whole row into one text without its notes, so a change in any other column
        // shows up without listing the columns. The cast on 'notes' tells the server which form of
        // the minus operator is meant.
        const QString row = QStringLiteral("select (to_jsonb(t) - 'notes'::text)::text from FinInvoiceInOut t "
                                           "where Recnum = ?");
        const QString before = text(row, {key});
        // Signed off, the person no longer counts as present while the dialog loads its boxes.
        QVERIFY(session->exec("update DepartPeson set I_signed = 0 where C_code = 'P6'"));
        const QString scope = DM_data->PartnerScopeAll;
        // The scope admits no real partner, but only while the dialog is loaded. It is put back at
        // once because it is shared by everything in the program and would carry over into later
        // tests.
        DM_data->PartnerScopeAll = QStringLiteral("ClientID IN (0)");
        auto d = dialog(key);
        DM_data->PartnerScopeAll = scope;
        QVERIFY(session->exec("update DepartPeson set I_signed = 1 where C_code = 'P6'"));
        // Both names must be shown although neither the scope nor the staff list would offer them
        // now.
        QCOMPARE(d->ClientID->currentText() + QLatin1Char('|') + d->InputMan->currentText(),
                 QStringLiteral("石材加工厂|张师傅"));
        // The note is the one intended change; it is checked separately, because the row text
        // leaves it out.
        d->Notes->setPlainText(QStringLiteral("改个备注"));
        d->BtnSaveClose->click();
        QCOMPARE(messages->texts().value(0), QStringLiteral("保存成功!"));
        QCOMPARE(text("select Notes from FinInvoiceInOut where Recnum = ?", {key}), QStringLiteral("改个备注"));
        QCOMPARE(text(row, {key}), before);
    }

    // An invoice voided at another workstation after the dialog read it is
    // not modified: the save says so and keeps the dialog with its input.
    void voidInvoiceIsNotModified()
    {
        const int key = invoice(QStringLiteral("FP-3"));
        auto d = dialog(key);
        d->SumMoneys->setText(QStringLiteral("55"));
        // Plays the other workstation: the row is voided after the dialog has read it, so only a
        // check against the database at save time can notice it.
        QVERIFY(session->exec("update FinInvoiceInOut set ZuofeiMan = 'P6', ZuofeiDate = localtimestamp"));
        d->BtnSaveClose->click();
        QCOMPARE(messages->texts(), QStringList{"该发票已作废.."});
        // The typed 55 stays in the open dialog while the table keeps its 100.
        QVERIFY(d->isVisible());
        QCOMPARE(d->SumMoneys->text(), QStringLiteral("55"));
        QCOMPARE(text("select SumMoneys from FinInvoiceInOut"), QStringLiteral("100"));
    }

    // 作废 stamps, logs, says so and draws the row purple; again it is
    // refused; 反作废 of a valid invoice is refused.
    void voidAndRestore()
    {
        invoice(QStringLiteral("FP-4"));
        auto f = list();
        f->DBGrid1->setCurrentRow(rowOf(f.get(), QStringLiteral("FP-4")));
        QVERIFY(!f->NUnvoid->isEnabled());
        // Triggering a disabled action does nothing, so this must leave no message. The direct
        // call after it reaches the handler, which refuses by itself; together they must give
        // exactly one message.
        f->NUnvoid->trigger();
        f->UnvoidClick();
        QCOMPARE(messages->texts(), QStringList{"该发票未作废,不需要反作废.."});
        f->NVoid->trigger();
        QCOMPARE(messages->texts().last(), QStringLiteral("作废成功!"));
        QCOMPARE(text("select ZuofeiMan || '|' || (ZuofeiDate is not null) from FinInvoiceInOut"),
                 QStringLiteral("C01|true"));
        QCOMPARE(logs(QStringLiteral("作废发票 编号：FP-4")), 1);
        // The row is looked up again because voiding may have read the list anew.
        const int r = rowOf(f.get(), QStringLiteral("FP-4"));
        QCOMPARE(f->DBGrid1->gridModel()->rowColor(r), QColor(0x80, 0x00, 0x80));
        // Selecting the row again makes the buttons follow the new state: editing is now closed
        // and restoring open.
        f->DBGrid1->setCurrentRow(r);
        QVERIFY(!f->ButtonEdit->isEnabled());
        QVERIFY(f->NUnvoid->isEnabled());
        // Calls the handler directly, past the state of the menu, to show that it checks for a
        // void invoice too. The log count staying at 1 proves that the refusal is not logged as a
        // voiding.
        f->VoidClick();
        QCOMPARE(messages->texts().last(), QStringLiteral("该发票已作废.."));
        QCOMPARE(logs(QStringLiteral("作废发票 编号：FP-4")), 1);
        f->NUnvoid->trigger();
        QCOMPARE(messages->texts().last(), QStringLiteral("反作废成功!"));
        // Restoring has to clear person and time together; half a stamp would fail this count.
        QCOMPARE(count("select count(*) from FinInvoiceInOut where ZuofeiDate is null and ZuofeiMan is null"), 1);
    }

    // Batch voiding two void and three valid invoices changes the three,
    // logs each of them and the label per ticked row and at the end; a
    // failure on the second valid one leaves all five as they were, names
    // it and logs nothing.
    void batchVoid_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("all succeed") << false;
        QTest::newRow("the second valid one fails") << true;
    }
    void batchVoid()
    {
        QFETCH(bool, failing);
        // The first letter decides the starting state: the two V numbers are void, the three A
        // numbers valid. A-2 is the second valid one, so A-1 comes before it in the ticking order.
        const QStringList codes{"V-1", "V-2", "A-1", "A-2", "A-3"};
        for (const QString& c : codes)
            invoice(c, c.startsWith('V'));
        // The function raises an error only for A-2, which makes the database refuse that one
        // update in the middle of the batch.
        QVERIFY(session->exec("create or replace function invoice_fails() returns trigger language plpgsql as $$ "
                              "begin if new.InvoiceCode = 'A-2' then raise exception 'forced'; end if; return new; end $$"));
        // A trigger of this name may be left over, and creating it a second time would fail.
        QVERIFY(session->exec("drop trigger if exists invoice_fails on FinInvoiceInOut"));
        if (failing)
            QVERIFY(session->exec("create trigger invoice_fails before update on FinInvoiceInOut for each row "
                                  "execute function invoice_fails()"));
        auto f = list();
        mark(f.get(), codes);
        f->NBatchVoid->trigger();
        // Removed before the first comparison, since a failed one leaves the function and would
        // keep the trigger on the table for the following tests.
        QVERIFY(session->exec("drop trigger if exists invoice_fails on FinInvoiceInOut"));
        if (failing) {
            QCOMPARE(messages->texts().size(), 1);
            QVERIFY2(messages->texts().first().contains(QStringLiteral("A-2")), qPrintable(messages->texts().first()));
            // C01 must not appear on any invoice, so a change already made to A-1 has to be rolled
            // back along with the failed one.
            QCOMPARE(count("select count(*) from FinInvoiceInOut where ZuofeiMan = 'C01'"), 0);
            // Opening the list writes its own entry, which is left out of the count; nothing else
            // may have been logged.
            QCOMPARE(count("select count(*) from z_sys_log where c_menu = '发票管理' and c_remarks <> '进入发票管理'"), 0);
            return;
        }
        QCOMPARE(messages->texts(), QStringList{"批量处理成功！"});
        QCOMPARE(count("select count(*) from FinInvoiceInOut where ZuofeiMan = 'C01'"), 3);
        // The invoices that were void before keep their earlier person and time; the batch passes
        // them over and does not stamp them again.
        QCOMPARE(count("select count(*) from FinInvoiceInOut where ZuofeiMan = 'P6' and ZuofeiDate = '2026-12-06 09:00'"), 2);
        // The underscore stands for one character, so this finds the entries of A-1, A-2 and A-3.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks like '作废发票 编号：A-_'"), 3);
        // One label for each of the five ticked rows, void ones included, and one at the end make
        // 6.
        QCOMPARE(logs(QStringLiteral("批量作废")), 6);
    }

    // Other batches: reconcile stamps again, un-reconcile leaves the void
    // columns, print counts, delete removes and logs; no mark: refused.
    void otherBatches()
    {
        const int a = invoice(QStringLiteral("B-1"), true);
        const int b = invoice(QStringLiteral("B-2"));
        // Both invoices start out reconciled by P6 with an old date, so the test can see that a
        // new batch overwrites the stamp.
        QVERIFY(session->exec("update FinInvoiceInOut set DuizhangMan = 'P6', DuizhangDate = '2026-01-01'"));
        auto f = list();
        // Without a mark the batch does not fall back on the current row; it only asks for a
        // selection.
        f->NBatchReconcile->trigger();
        QCOMPARE(messages->texts(), QStringList{"请选择单据后批量操作！"});
        mark(f.get(), {"B-1", "B-2"});
        f->NBatchReconcile->trigger();
        QCOMPARE(count("select count(*) from FinInvoiceInOut where DuizhangMan = 'C01' and DuizhangDate > '2026-01-01'"), 2);
        // Two ticked rows and the closing entry make 3, the same pattern as in batch voiding.
        QCOMPARE(logs(QStringLiteral("批量过账")), 3);
        // The marks are set again before every batch. As mark() toggles, this works only because
        // the finished batch leaves no row ticked.
        mark(f.get(), {"B-1", "B-2"});
        f->NBatchUndo->trigger();
        QCOMPARE(count("select count(*) from FinInvoiceInOut where DuizhangMan is null and DuizhangDate is null"), 2);
        // B-1 was void from the start, and undoing the reconciliation must not restore it.
        QCOMPARE(text("select ZuofeiMan from FinInvoiceInOut where Recnum = ?", {a}), QStringLiteral("P6"));
        mark(f.get(), {"B-2"});
        f->NBatchPrint->trigger();
        // The batch print sets the same flag and counter as the dialog's print button.
        QCOMPARE(text("select InOutFlags || '|' || PrintNum from FinInvoiceInOut where Recnum = ?", {b}),
                 QStringLiteral("1|1"));
        mark(f.get(), {"B-1", "B-2"});
        f->NBatchDelete->trigger();
        QCOMPARE(count("select count(*) from FinInvoiceInOut"), 0);
        QCOMPARE(logs(QStringLiteral("删除发票 编号：B-1")), 1);
        // The grid is checked as well as the table, so the list must have been refreshed after the
        // delete.
        QCOMPARE(f->DBGrid1->gridModel()->recordCount(), 0);
    }

    // The directions, the person by kind (打印员: the first printing
    // person) and the states filter the list.
    void filters()
    {
        invoice(QStringLiteral("R-1"), false, 0);
        invoice(QStringLiteral("I-1"), false, 1);
        // Only R-1 gets a printing person; both invoices were entered by C01, so a filter on the
        // wrong person column would not find P6.
        QVERIFY(session->exec("update FinInvoiceInOut set PrintMan = 'P6', PrintDate = localtimestamp "
                              "where InvoiceCode = 'R-1'"));
        auto f = list();
        QCOMPARE(listed(f.get()).size(), 2);
        auto* received = f->findChild<QCheckBox*>(QStringLiteral("CBSK"));
        auto* issued = f->findChild<QCheckBox*>(QStringLiteral("CBFK"));
        received->setChecked(false);
        f->QueryClick();
        QCOMPARE(listed(f.get()), QStringList{"I-1"});
        issued->setChecked(false);
        f->QueryClick();
        // With neither direction ticked the list is empty; it is not taken as "no filter".
        QCOMPARE(listed(f.get()), QStringList{});
        received->setChecked(true);
        issued->setChecked(true);
        auto* kind = f->findChild<QComboBox*>(QStringLiteral("CBPenson"));
        // The kind decides which person column is compared, so it has to be set along with the
        // person chosen in the next step.
        kind->setCurrentIndex(1);  // 打印员
        ComboSelectCode(f->findChild<QComboBox*>(QStringLiteral("ZDMan")), QStringLiteral("P6"));
        f->QueryClick();
        QCOMPARE(listed(f.get()), QStringList{"R-1"});
        // The status texts follow the filter: one listed invoice of 100, not the two that are
        // stored.
        QCOMPARE(f->StatusTotal->text(), QStringLiteral("合计:1"));
        QCOMPARE(f->StatusSums->text(), QStringLiteral("金额:100.00"));
    }

    // The list opens on today, its first range ticked; 查询 on a fixture day
    // lists that day's invoices only.
    void opensOnToday()
    {
        invoice(QStringLiteral("D-1"), false, 1, QStringLiteral("2026-12-05 12:00"));
        invoice(QStringLiteral("D-2"), false, 1, QStringLiteral("2026-12-06 12:00"));
        // The form is built by hand here because list() switches the date range off, which is the
        // very thing under test.
        const QDate shownOn = QDate::currentDate();
        auto f = std::make_unique<TFrmFinInvoiceInOut>();
        f->setOpenedFromOtherForm(true);
        f->show();
        FormDriver::rangeOpensTodayThenSet(f.get(), QStringLiteral("CBZhidan"), shownOn, QDate(2026, 12, 5));
        f->QueryClick();
        // D-2 is dated the day after at the same hour, so the range must end with December 5.
        QCOMPARE(listed(f.get()), QStringList{"D-1"});
    }

    // Imports the rows (number, amount, type, department, person, partner)
    // from sheet row 2 on.
    ImportResult importRows(const QStringList& rows)
    {
        // The file lives in a temporary directory that is removed on return. The function stands
        // among the slots, but Qt Test does not run it as a test, since it takes an argument and
        // returns a value.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("invoices.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("发票单号,金额,类型,部门,经办人,往来单位\n");
        for (const QString& row : rows)
            file.write((row + QLatin1Char('\n')).toUtf8());
        file.close();
        auto sheet = SpreadsheetReader::forFile(path);
        if (!sheet->open(path) || !sheet->readSheet(0))
            return {};
        QList<ImportField> fields = Invoices::importFields();
        // Ties the field keys to the columns in the order of the heading written above.
        const QMap<QString, QString> columns{{"InvoiceCode", "A"}, {"SumMoneys", "B"}, {"InvoiceType", "C"},
                                             {"DepartID", "D"},    {"InputMan", "E"},  {"ClientID", "F"}};
        // Stands in for the choices made in the import dialog: a field with a column is ticked,
        // and fields not in the map get an empty column and stay out.
        for (ImportField& field : fields) {
            field.column = columns.value(field.key);
            field.ticked = !field.column.isEmpty();
        }
        Invoices::InvoiceImportSink sink(QStringLiteral("C01"));
        // Row 1 is the heading, so the data run from row 2 to the number of rows plus 1: 200 rows
        // end at sheet row 201.
        return RunImport(db(), *sheet, fields, 2, static_cast<int>(rows.size()) + 1, sink);
    }

    // 200 rows with one number that exists: 199 imported, the other named.
    void import()
    {
        // This number is taken before the import starts, so exactly one of the 200 rows must be
        // skipped.
        invoice(QStringLiteral("IM-7"));
        QStringList rows;
        // The amounts follow the counter, 1.5 up to 200.5, so one row's amount can be checked by
        // its number.
        for (int i = 1; i <= 200; ++i)
            rows << QStringLiteral("IM-%1,%2.5,增值发票,财务部,出纳,GY1").arg(i).arg(i);
        const ImportResult result = importRows(rows);
        // A skipped row is not a failure: the run as a whole has to succeed while reporting the
        // row it left out.
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 199);
        QCOMPARE(result.skipped.size(), 1);
        // IM-7 is the seventh data row, and with the heading before it that is sheet row 8.
        QCOMPARE(result.skipped.first().sheetRow, 8);
        QVERIFY(result.skipped.first().reason.contains(QStringLiteral("IM-7")));
        // Shows that names became keys: 增值发票 type 1, 出纳 person C01, GY1 partner 2 and the
        // department its own key. IM-7 has neither this type nor this partner, so the count is 199
        // and not 200.
        QCOMPARE(count("select count(*) from FinInvoiceInOut where InvoiceType = 1 and InputMan = 'C01' and "
                       "ClientID = 2 and DepartID = ?", {company.depart}),
                 199);
        QCOMPARE(text("select SumMoneys from FinInvoiceInOut where InvoiceCode = 'IM-200'"), QStringLiteral("200.5"));
    }

    // A row naming a department outside the operator's scope is refused
    // with its reason and leaves nothing; his own department's row imports.
    void importKeepsToScope()
    {
        // The department really exists, so the refusal can only come from the scope. The conflict
        // clause accepts one that is already there.
        QVERIFY(session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('FD', '分店', 0) "
                              "on conflict do nothing"));
        const QString scope = DM_data->DepartScope;
        // Narrows the operator to his own department for the length of the import. The old scope
        // is put back before the first comparison, so a failed check cannot pass the narrow one on
        // to later tests.
        DM_data->DepartScope = QStringLiteral("DepartID IN (%1)").arg(company.depart);
        const ImportResult result = importRows({QStringLiteral("IS-1,10,增值发票,财务部,出纳,GY1"),
                                                QStringLiteral("IS-2,20,增值发票,分店,出纳,GY1")});
        DM_data->DepartScope = scope;
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 1);
        QCOMPARE(result.skipped.size(), 1);
        // The second data row is sheet row 3, counting the heading.
        QCOMPARE(result.skipped.first().sheetRow, 3);
        // To the operator, a department outside his scope is reported in the same words as one
        // that does not exist.
        QCOMPARE(result.skipped.first().reason, QStringLiteral("部门不存在：分店"));
        QCOMPARE(text("select string_agg(InvoiceCode, ',') from FinInvoiceInOut"), QStringLiteral("IS-1"));
    }

    // 账务管理 > 发票管理 opens the list.
    void menuItemOpens()
    {
        TFrmMain main;
        main.show();
        // The action is found by its menu path and triggered, so the registration of the target is
        // covered too, not just the form.
        QAction* entry = MainMenuAction(&main, QStringLiteral("账务管理/发票管理"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        auto* form = main.findChild<TFrmFinInvoiceInOut*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("发票管理"));
        // init() has emptied the log, so this one entry belongs to the opening above.
        QCOMPARE(logs(QStringLiteral("进入发票管理")), 1);
    }
};

VELMORA_TEST_MAIN(TestInvoices)
#include "tst_invoices.moc"
