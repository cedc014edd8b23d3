/*
 * Works the voucher issue dialog, the voucher list and the import dialog the way an operator
 * would, then compares the message shown, the state of the widgets and the rows in CashCouponInfo
 * and CashCouponDept. A single database session, logged in as ADMIN, is opened before the first
 * test and shared by the rest. CashCouponInfo is emptied before each test, so the counts and code
 * lists are exact figures for that test alone. Tests that press buttons create a MessageRecorder
 * before the form and read from it what the operator was told. The last test reaches the list
 * through the main menu instead of constructing it.
 */
#include "customers/Registrations.h"
#include "customers/UntCashCouponInfo.h"
#include "customers/VoucherService.h"
#include "core/SheetImport.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestVoucherForms : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase; db(), value() and exec()
    // dereference it, so they work only between the two.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    // QVERIFY2 returns from this helper only: a failing statement marks the test as failed and
    // shows its SQL, but the calling test carries on with its next line.
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }
    // string_agg over no rows yields null, which becomes an empty string, so comparing with
    // QString() asserts that the table holds no vouchers.
    QString codes() { return value(QStringLiteral("select string_agg(DjCode, ',' order by DjCode) from CashCouponInfo")).toString(); }

    // A dialog on the given page with the required fields filled.
    static QPointer<TFrmCashCouponInfoEdit> openDialog(int page)
    {
        // The QPointer turns null once the dialog is destroyed, which is how the tests tell a
        // dialog that went away after saving from one that stayed open.
        QPointer<TFrmCashCouponInfoEdit> dialog = new TFrmCashCouponInfoEdit(0);
        dialog->show();
        // Page 0 takes a single code, page 1 a list with one code per line, and page 2 a prefix
        // with a number range.
        dialog->PageControl1->setCurrentIndex(page);
        dialog->EdtMoneys->setText(QStringLiteral("50"));
        dialog->CmbDepart->setCurrentIndex(0);
        return dialog;
    }
    static QList<int> rowsShowing(TFrmCashCouponInfo* form)
    {
        QList<int> keys;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("DjRecnum"))).toInt();
        return keys;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // Qt Test runs no test function after a failure in initTestCase, so a database that can't
        // be reached is reported once, with its own error text.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("收银员"), QStringLiteral("1")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    // Runs before each test. Only the voucher table is emptied here; importCreatesVouchers later
    // counts the whole of CashCouponDept, so it relies on department rows disappearing together
    // with their vouchers.
    void init() { exec(QStringLiteral("delete from CashCouponInfo")); }

    // Repairs one field per press of the save button, so each press must get exactly one check
    // further: code, amount present, amount numeric, handler, department. Changing the order of
    // the checks in the dialog breaks this test.
    void issueChecksInOrder()
    {
        MessageRecorder messages;
        QPointer<TFrmCashCouponInfoEdit> d = openDialog(0);
        QCOMPARE(d->caption(), QStringLiteral("代金券添加"));
        // A new voucher is offered with a validity of 365 days from its begin date.
        QCOMPARE(d->DtEnd->date(), d->DtBegin->date().addDays(365));
        // Removes the amount filled in by openDialog. Code and amount are now both missing, so the
        // message about the code proves that it is checked first.
        d->EdtMoneys->clear();
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入代金券号!"));
        d->EdtDjCode->setText(QStringLiteral("Q1"));
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入发行金额!"));
        d->EdtMoneys->setText(QStringLiteral("1.2.3"));
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("发行金额输入错误!"));
        // Four decimals are acceptable input, and the stored value is compared with this same text
        // further down.
        d->EdtMoneys->setText(QStringLiteral("12.3456"));
        d->CmbPerson->setCurrentIndex(-1);
        // The box is editable, so deselecting the item isn't relied on to blank it; the typed text
        // is cleared as well.
        d->CmbPerson->setEditText(QString());
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择经手人!"));
        d->CmbPerson->setCurrentIndex(0);
        d->CmbDepart->setCurrentIndex(-1);
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择部门!"));
        // None of the five refused attempts may have left a row behind.
        QCOMPARE(codes(), QString());
        d->CmbDepart->setCurrentIndex(0);
        // One ticked department must give exactly one CashCouponDept row for Q1.
        d->ListDeparts->item(0)->setCheckState(Qt::Checked);
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // Processes events while waiting, since the dialog may be destroyed only after
        // BtnSaveClick has returned.
        QTRY_VERIFY(!d);
        // Casting to text in SQL compares the exact decimal digits and keeps floating point out of
        // it.
        QCOMPARE(value(QStringLiteral("select Moneys::text from CashCouponInfo where DjCode = 'Q1'")).toString(),
                 QStringLiteral("12.3456"));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept where DjCode = 'Q1'")).toInt(), 1);

        d = openDialog(0);
        // Differs from the stored Q1 only in case, so the duplicate check has to ignore case.
        d->EdtDjCode->setText(QStringLiteral("q1"));
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("代金券号信息重复!"));
        d->close();
    }

    void rangeBelowStartIssuesNothing()
    {
        MessageRecorder messages;
        QPointer<TFrmCashCouponInfoEdit> d = openDialog(2);
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入号码开始段!"));
        d->EdtPrefix->setText(QStringLiteral("A"));
        d->EdtFrom->setText(QStringLiteral("20"));
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入号码结束段!"));
        // From 20 to 1 is an empty range. The save must not report success, must leave the dialog
        // open and must not issue a single code.
        d->EdtTo->setText(QStringLiteral("1"));
        d->BtnSaveClick();
        QVERIFY(messages.last().text != QStringLiteral("保存成功!"));
        QVERIFY(d);
        QCOMPARE(codes(), QString());
        // The same dialog is used again after the refusal, which shows that it remains usable. 5
        // to 20 inclusive is 20 - 5 + 1 = 16 vouchers.
        d->EdtFrom->setText(QStringLiteral("5"));
        d->EdtTo->setText(QStringLiteral("20"));
        d->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo")).toInt(), 16);
        // Numbers are padded to the width of the end number, so 5 becomes 05. Seven characters
        // cover the first two codes and the comma between them.
        QCOMPARE(codes().left(7), QStringLiteral("A05,A06"));
    }

    void failedIssueKeepsTheInput()
    {
        MessageRecorder messages;
        QPointer<TFrmCashCouponInfoEdit> d = openDialog(1);
        // The 61-character code in the middle makes the issue fail. L1 comes before it and is fine
        // by itself, so a count of 0 shows that the list is written as a whole or not at all.
        d->MemoCodes->setPlainText(QStringLiteral("L1\n") + QString(61, QLatin1Char('L')) + QStringLiteral("\nL3"));
        d->BtnSaveClick();
        QVERIFY(d);
        QVERIFY(!messages.last().text.startsWith(QStringLiteral("保存成功")));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo")).toInt(), 0);
        // The typed list has to survive the failure, so that the operator can correct one line
        // instead of entering everything again.
        QVERIFY(d->MemoCodes->toPlainText().startsWith(QStringLiteral("L1\n")));
        d->close();
    }

    void listTotalsColoursAndRights()
    {
        // issued 4 × 10.5, one used (8 of it), one void, one expired
        exec(QStringLiteral(
            "insert into CashCouponInfo (DjCode, FabuDate, Moneys, DjFlag, BeginDate, EndDate, SyMoneys) values "
            "('T1', localtimestamp, 10.5, 0, current_date, current_date + 9, null),"
            "('T2', localtimestamp, 10.5, 1, current_date, current_date + 9, 8),"
            "('T3', localtimestamp, 10.5, 2, current_date, current_date + 9, null),"
            "('T4', localtimestamp, 10.5, 0, current_date - 9, current_date - 1, null)"));
        MessageRecorder messages;
        auto form = std::make_unique<TFrmCashCouponInfo>();
        form->show();
        QVERIFY(qobject_cast<QCheckBox*>(form->Panel->control(QStringLiteral("CBZhidan")))->isChecked());
        QCOMPARE(qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("CmbState")))->currentText(),
                 QStringLiteral("全部"));
        form->QueryClick();
        QCOMPARE(form->DBGrid1->recordCount(), 4);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：4条"));
        // 4 × 10.5 = 42 issued; T2 used 8 of its 10.5, leaving 2.5; T3 is void and T4 expired at
        // 10.5 each. The issued sum includes the used, void and expired vouchers.
        QCOMPARE(form->StatusSums->text(),
                 QStringLiteral("发布金额：42.00  已用金额：8.00(剩余未用2.50)  作废金额：10.50  过期金额：10.50"));
        const GridModel* m = form->DBGrid1->gridModel();
        QList<QColor> colours;
        for (int r = 0; r < m->recordCount(); ++r)
            colours << m->rowColor(r);
        // In the order T1 to T4: a default QColor means no colour for the usable voucher, then
        // blue for used, red for void and purple for expired.
        QCOMPARE(colours, (QList<QColor>{QColor(), QColor(Qt::blue), QColor(Qt::red), QColor(128, 0, 128)}));

        // the state filter
        qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("CmbState")))->setCurrentIndex(5);
        form->QueryClick();
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        qobject_cast<QComboBox*>(form->Panel->control(QStringLiteral("CmbState")))->setCurrentIndex(1);

        // row rights follow the state: used row
        form->QueryClick();
        // Index 1 has brought back the full list, so row 1 is the used T2 and row 2 the void T3. A
        // used voucher can't be edited, deleted or voided.
        form->DBGrid1->setCurrentRow(1);
        QVERIFY(!form->BtnModify->isEnabled());
        QVERIFY(!form->BtnDelete->isEnabled());
        QVERIFY(!form->NVoid->isEnabled());
        // A void voucher can be restored, but not voided a second time.
        form->DBGrid1->setCurrentRow(2);
        QVERIFY(form->NRestore->isEnabled());
        QVERIFY(!form->NVoid->isEnabled());

        // "全部删除" asks, deletes the unused and names the skipped
        messages.answerNext(IDNO);
        // The queued answer is No, so the question is recorded and the four rows must still be
        // there.
        form->NDeleteAllClick();
        QCOMPARE(messages.last().text, QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo")).toInt(), 4);
        // No answer is queued this time and the deletion goes ahead. T1, T3 and T4 are removed,
        // because void and expired vouchers count as unused; only the used T2 stays.
        form->NDeleteAllClick();
        QCOMPARE(codes(), QStringLiteral("T2"));
        QVERIFY(messages.last().text.contains(QStringLiteral("1张已使用")));
        // The grid must have refreshed itself, as the test doesn't query again.
        QCOMPARE(form->DBGrid1->recordCount(), 1);
    }

    // The list shows its dates with their time and keys its row colours in
    // the status line; the issue dialog's code box stands out on its page
    // (the pages take the dialog's colour).
    void datesColourKeyAndCodeBox()
    {
        // Four different times are stored, so a column showing another column's value would be
        // noticed.
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, FabuDate, Moneys, DjFlag, BeginDate, EndDate, SyDate) "
                            "values ('T1', current_date + time '14:30', 10, 1, current_date + time '08:05', "
                            "current_date + time '23:59', current_date + time '09:15')"));
        MessageRecorder messages;
        auto form = std::make_unique<TFrmCashCouponInfo>();
        form->show();
        form->QueryClick();
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        const GridModel* m = form->DBGrid1->gridModel();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QStringList shown;
        // The fields are read in the order in which the expected times are listed below.
        for (const char* field : {"FabuDate", "BeginDate", "EndDate", "SyDate"})
            shown << m->displayText(0, m->fieldIndex(QLatin1String(field)));
        QCOMPARE(shown, (QStringList{today + " 14:30", today + " 08:05", today + " 23:59", today + " 09:15"}));
        QVERIFY(form->LblColourHint->isVisible());
        QCOMPARE(form->LblColourHint->text(), QStringLiteral("颜色提示：红色已作废、蓝色为已使用、紫色已过期"));
        QVERIFY(form->StatusSums->toolTip().isEmpty());

        QPointer<TFrmCashCouponInfoEdit> dialog = new TFrmCashCouponInfoEdit(0);
        dialog->show();
        // The parent of the code box is the tab page. It has to paint its own background in
        // SetColor, and SetColor must differ from EditColor, or the box would blend into the page.
        QWidget* page = dialog->EdtDjCode->parentWidget();
        QVERIFY(page->autoFillBackground());
        QCOMPARE(page->palette().color(QPalette::Window), SkinColors().SetColor);
        QVERIFY(SkinColors().SetColor != SkinColors().EditColor);
        dialog->close();
    }

    void voidAskedAndRefusedWhenUsedMeanwhile()
    {
        exec(QStringLiteral("insert into CashCouponInfo (DjCode, FabuDate, Moneys) values ('W1', localtimestamp, 5)"));
        MessageRecorder messages;
        auto form = std::make_unique<TFrmCashCouponInfo>();
        form->show();
        form->QueryClick();
        QVERIFY(form->NVoid->isEnabled());
        // Changes the row behind the form's back, as another workstation would. The list still
        // shows the voucher as unused, so the void command remains enabled and the refusal must
        // come from the current database state.
        exec(QStringLiteral("update CashCouponInfo set DjFlag = 1 where DjCode = 'W1'"));
        form->NVoidClick();
        // The question comes first and the refusal after it. value(0) gives an empty string if
        // nothing was recorded, so the comparison fails cleanly instead of going out of range.
        QCOMPARE(messages.texts().value(0), QStringLiteral("您是否确定要作废代金券信息？"));
        QCOMPARE(messages.last().text, QStringLiteral("该代金券已经使用.."));
        // The used flag 1 must not have been overwritten by the void flag 2.
        QCOMPARE(value(QStringLiteral("select DjFlag from CashCouponInfo")).toInt(), 1);
    }

    void importCreatesVouchers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vouchers.xlsx"));
        {
            SpreadsheetWriter writer(path, QStringLiteral("代金券"));
            QVERIFY(writer.isOpen());
            writer.writeText(0, 0, QStringLiteral("代金券号"));
            writer.writeText(0, 1, QStringLiteral("金额"));
            writer.writeText(0, 2, QStringLiteral("备注"));
            for (int i = 1; i <= 1000; ++i) {
                // Pads the number to four digits with zeros: 1 gives IM0001 and 1000 gives IM1000.
                writer.writeText(i, 0, QStringLiteral("IM%1").arg(i, 4, 10, QLatin1Char('0')));
                writer.writeNumber(i, 1, 12.3456);
                writer.writeText(i, 2, QStringLiteral("导入"));
            }
            writer.writeText(1001, 0, QStringLiteral("IM0001"));  // already there by then
            // An amount other than 12.3456 lets the sum checked below reveal a duplicate row that
            // was added or that replaced the first one.
            writer.writeNumber(1001, 1, 1);
            // Finishes the workbook before the dialog reads it; a failed write stops the test here
            // rather than showing up as an import error.
            QVERIFY(writer.close());
        }
        MessageRecorder messages;
        auto dialog = std::make_unique<TFrmCashCouponImport>();
        // Supplies the path in place of a file chooser, so the test runs without anyone at the
        // screen.
        dialog->setOpenFileProvider([path] { return path; });
        dialog->show();
        QCOMPARE(dialog->caption(), QStringLiteral("代金券导入"));
        dialog->BtnFilePathClick();
        dialog->EdtFilePathExit();
        QVERIFY(dialog->isWorkbookOpen());
        // Each field has a tick box and a column box named after it, for example ChkDjCode and
        // CmbDjCode. findText returns -1 for a missing column letter, which the comparison of the
        // current text then catches.
        for (const auto& [key, column] : {std::pair{"DjCode", "A"}, {"Moneys", "B"}, {"Notes", "C"}}) {
            auto* tick = FormDriver::control<QCheckBox>(dialog.get(), QStringLiteral("Chk") + QLatin1String(key));
            auto* combo = FormDriver::control<QComboBox>(dialog.get(), QStringLiteral("Cmb") + QLatin1String(key));
            QVERIFY(tick && combo);
            tick->setChecked(true);
            combo->setCurrentIndex(combo->findText(QLatin1String(column)));
            QCOMPARE(combo->currentText(), QLatin1String(column));
        }
        dialog->ListDeparts->item(0)->setCheckState(Qt::Checked);
        dialog->BtnImportClick();
        QVERIFY2(!dialog->lastResult().failed, qPrintable(dialog->lastResult().error));
        // Of the 1001 data rows, 1000 are imported and the repeated IM0001 is skipped. The heading
        // row appears in neither figure.
        QCOMPARE(dialog->lastResult().imported, 1000);
        QCOMPARE(dialog->lastResult().skipped.size(), 1);
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo where Notes = '导入'")).toInt(), 1000);
        // 1000 × 12.3456 = 12345.6 exactly; the text comparison would expose rounding in a single
        // row.
        QCOMPARE(value(QStringLiteral("select sum(Moneys)::text from CashCouponInfo")).toString(),
                 QStringLiteral("12345.6000"));
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponDept")).toInt(), 1000);
        // One distinct span means that the imported vouchers share the same length of validity.
        QCOMPARE(value(QStringLiteral("select count(distinct EndDate::date - BeginDate::date) from CashCouponInfo")).toInt(), 1);
    }

    void unreadableFileImportsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Begins with the signature of a zip archive, the container of xlsx, so looking at the
        // first bytes isn't enough to reject the file.
        file.write("PK\x03\x04 not a workbook");
        file.close();
        MessageRecorder messages;
        auto dialog = std::make_unique<TFrmCashCouponImport>();
        dialog->setOpenFileProvider([path] { return path; });
        dialog->show();
        dialog->BtnFilePathClick();
        dialog->EdtFilePathExit();
        QVERIFY(!dialog->isWorkbookOpen());
        QVERIFY(!messages.texts().isEmpty());
        // Pressing import without an open workbook must not write any voucher.
        dialog->BtnImportClick();
        QCOMPARE(value(QStringLiteral("select count(*) from CashCouponInfo")).toInt(), 0);
    }

    void menuOpensTheList()
    {
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("账务管理/代金券"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        // Searches below the main form only, so the list has to be opened as its descendant and
        // not as a separate window.
        auto* list = main->findChild<TFrmCashCouponInfo*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("代金券"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here for
// Q_OBJECT to link.
VELMORA_TEST_MAIN(TestVoucherForms)
#include "tst_voucher_forms.moc"
