/*
 * Exercises the message queue through its list form, its edit dialog, its spreadsheet import and
 * the main menu, with dx in a test database as the common ground truth. Most list tests seed one
 * message per kind, open the list, set filters on its panel, run the query and compare the listed
 * phones or the table. Each test begins with an empty dx and ADMIN signed in, whatever the one
 * before it did. Changes made by other users or by the transport are imitated with direct SQL or a
 * second connection.
 */
#include "core/RecordVersion.h"
#include "customers/Registrations.h"
#include "customers/SmsQueue.h"
#include "customers/UntDuanxin.h"
#include "customers/UntMsgChuxiao.h"
#include "customers/UntMsgSet.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TestSmsQueue : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. It is created in initTestCase and must be there before a helper that
    // reads or writes the database is called.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    void exec(const QString& sql) { QVERIFY2(CustomerFixture::exec(db(), sql), qPrintable(sql)); }

    // The list, shown, with its panel's defaults (today's submissions).
    static std::unique_ptr<TDuanxin> openList()
    {
        auto form = std::make_unique<TDuanxin>();
        form->show();
        return form;
    }
    // Selects an entry by its text. An unknown text fails the test, but an empty one is accepted
    // and falls back to index 0, the entry that does not filter. The checks leave this helper
    // only, not the calling test.
    static void choose(TDuanxin* form, const char* combo, const QString& item)
    {
        auto* box = qobject_cast<QComboBox*>(form->Panel->control(QLatin1String(combo)));
        QVERIFY(box);
        const int index = box->findText(item);
        QVERIFY2(index >= 0 || item.isEmpty(), qPrintable(item));
        box->setCurrentIndex(qMax(index, 0));
    }
    // Returns one column as text, in the order of the records. The field name is resolved through
    // the grid model, so the position of the column on screen does not matter.
    static QStringList listed(TDuanxin* form, const char* field)
    {
        QStringList values;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            values << m->value(r, m->fieldIndex(QLatin1String(field))).toString();
        return values;
    }
    // Uses the position in listed() as the row of the view's model, which requires both to have
    // the same order. A phone that is not listed fails here and leaves the selection as it was.
    static void selectRow(TDuanxin* form, const QString& phone)
    {
        const int row = listed(form, "haoma").indexOf(phone);
        QVERIFY2(row >= 0, qPrintable(phone));
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, 0));
    }
    // Today's messages: one per kind, phone "k" + kind ("kNULL" for none);
    // the kind-1 message has been sent.
    void seedKinds()
    {
        // The coalesce calls are needed because joining a null to a string gives null in SQL, and
        // the row without a kind would lose its phone. The array yields eleven rows, and since
        // localtimestamp does not move within a statement they share one submission time.
        exec(QStringLiteral("insert into dx (czy, tjrq, haoma, nr, dxlx) select 'ADMIN', localtimestamp, "
                            "'k' || coalesce(k::text, 'NULL'), '内容' || coalesce(k::text, ''), k "
                            "from unnest(array[null, 1, 2, 3, 6, 7, 8, 9, 10, 11, 99]) k"));
        // A sent message has both a send date and FsFlag = 1, so the two columns are set together.
        exec(QStringLiteral("update dx set fsrq = localtimestamp, FsFlag = 1 where dxlx = 1"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // A second operator, used for the permission test and as the author of a foreign message.
        QVERIFY(session->addOperator(QStringLiteral("S01"), QStringLiteral("前台"), QStringLiteral("1")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        exec(QStringLiteral("delete from dx"));
        // rightsAreAsked signs in as S01 and does not switch back, so the operator is set again
        // for each test.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void kindFilter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("phones");
        // The phones are sorted as text, which puts k10 and k11 before k2 and the capital N after
        // the digits.
        QTest::newRow("all") << "" << "k1,k10,k11,k2,k3,k6,k7,k8,k9,k99,kNULL";
        QTest::newRow("customers") << "客户群发短信" << "k6";
        // The manual filter covers three cases, kinds 11 and 99 and messages without a kind. A
        // null never equals anything in SQL, so a plain comparison of kinds would miss kNULL.
        QTest::newRow("manual") << "手动添加" << "k11,k99,kNULL";
        QTest::newRow("promotion") << "短信促销" << "k10";
        QTest::newRow("staff") << "员工短信" << "k9";
    }
    void kindFilter()
    {
        QFETCH(QString, kind);
        QFETCH(QString, phones);
        seedKinds();
        auto form = openList();
        // For the "all" row the kind is empty, which selects the first entry of the box.
        choose(form.get(), "CmbKind", kind);
        form->QueryClick();
        QStringList got = listed(form.get(), "haoma");
        // The seeded rows share one submission time, so their order in the list is not something
        // to rely on.
        got.sort();
        QCOMPARE(got.join(','), phones);
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：%1条").arg(got.size()));
    }

    void namesAndOtherFilters()
    {
        seedKinds();
        // An older message by another operator and without a kind. Its text contains both wildcard
        // characters of SQL's like.
        exec(QStringLiteral("insert into dx (czy, tjrq, haoma, nr) values ('S01', localtimestamp - interval '3 days', "
                            "'13800001111', '50%_折扣')"));
        auto form = openList();
        form->QueryClick();
        // Twelve rows exist, but the panel starts with a range that covers today, which leaves out
        // the one from three days ago.
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 11);  // today's only
        QVERIFY(listed(form.get(), "dxlxName").contains(QStringLiteral("销售送货短信")));
        QCOMPARE(listed(form.get(), "czyName").value(0), QStringLiteral("系统管理员"));
        auto* from = qobject_cast<QDateTimeEdit*>(form->Panel->control(QStringLiteral("TjrqDate1")));
        // Moving the start back by three days takes in the old message, 11 + 1 = 12.
        from->setDate(from->date().addDays(-3));
        form->QueryClick();
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 12);
        QCOMPARE(listed(form.get(), "haoma").last(), QStringLiteral("13800001111"));  // newest first
        // The search text must be taken literally. Used as a like pattern, %_ would match every
        // text with at least one character and list all twelve rows.
        qobject_cast<QLineEdit*>(form->Panel->control(QStringLiteral("EdtNr")))->setText(QStringLiteral("%_"));
        form->QueryClick();
        QCOMPARE(listed(form.get(), "haoma"), QStringList{QStringLiteral("13800001111")});
        qobject_cast<QLineEdit*>(form->Panel->control(QStringLiteral("EdtNr")))->clear();
        choose(form.get(), "CmbState", QStringLiteral("已发送"));
        form->QueryClick();
        QCOMPARE(listed(form.get(), "haoma"), QStringList{QStringLiteral("k1")});
        choose(form.get(), "CmbState", QStringLiteral("未发送"));
        // Swaps the filter on the submission date for the one on the send date. Eleven messages
        // are unsent, yet none is listed, because a null date lies in no range.
        qobject_cast<QCheckBox*>(form->Panel->control(QStringLiteral("CBTjrq")))->setChecked(false);
        qobject_cast<QCheckBox*>(form->Panel->control(QStringLiteral("CBFsrq")))->setChecked(true);
        form->QueryClick();
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 0);  // pending rows have no send date
    }

    void sentRowRefusesEditUntilMarkedUnsent()
    {
        seedKinds();
        MessageRecorder messages;
        QList<std::pair<int, qint64>> edits;
        auto form = openList();
        // Takes the place of the edit dialog, so that the test can see which mode and number the
        // list passes on without opening a window.
        form->setEditHandler([&edits](int mode, qint64 bh) {
            edits.append({mode, bh});
            return false;
        });
        form->QueryClick();
        selectRow(form.get(), QStringLiteral("k1"));
        form->BtnModifyClick();
        QCOMPARE(messages.last().text, QStringLiteral("已发送不能修改!"));
        QCOMPARE(messages.last().title, QStringLiteral("提示"));
        // The refusal has to come before the handler is called, not after.
        QVERIFY(edits.isEmpty());

        form->NAllUnsentClick();
        QCOMPARE(messages.last().text, QStringLiteral("全部处理为未发送 处理成功！"));
        // The batch clears both marks of k1 and leaves the other ten unsent, which makes eleven.
        QCOMPARE(value(QStringLiteral("select count(*) from dx where fsrq is null and FsFlag = 0")).toInt(), 11);
        choose(form.get(), "CmbState", QStringLiteral("未发送"));
        // A new choice in the box takes effect with the query, and the row is then looked up again
        // in the fresh list.
        form->QueryClick();
        QCOMPARE(form->DBGrid1->gridModel()->recordCount(), 11);
        selectRow(form.get(), QStringLiteral("k1"));
        form->BtnModifyClick();
        QCOMPARE(edits.size(), 1);
        // Mode 1 is editing, the same value the dialog is given further down for an existing
        // message.
        QCOMPARE(edits.first().first, 1);
        QCOMPARE(edits.first().second, value(QStringLiteral("select bh from dx where haoma = 'k1'")).toLongLong());
    }

    void markSentKeepsTheTransportsTime()
    {
        seedKinds();
        // A fixed time in place of the current one, so that an overwritten send date would be
        // noticed.
        exec(QStringLiteral("update dx set fsrq = '2026-01-02 03:04:05' where dxlx = 1"));
        MessageRecorder messages;
        auto form = openList();
        choose(form.get(), "CmbKind", QStringLiteral("手动添加"));
        form->QueryClick();
        form->NAllSentClick();
        QCOMPARE(messages.last().text, QStringLiteral("全部处理为已发送 处理成功！"));
        // Three manual messages plus k1, which was sent before, make four. The batch therefore
        // touched the listed rows and not the whole table.
        QCOMPARE(value(QStringLiteral("select count(*) from dx where fsrq is not null and FsFlag = 1")).toInt(), 4);
        choose(form.get(), "CmbKind", QString());
        form->QueryClick();
        // This time k1 is among the listed rows. It has a send date already, and the batch must
        // fill in missing dates without replacing that one.
        form->NAllSentClick();
        QCOMPARE(value(QStringLiteral("select fsrq::text from dx where dxlx = 1")).toString(),
                 QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(value(QStringLiteral("select count(*) from dx where FsFlag = 1")).toInt(), 11);
    }

    // S01 is refused adding, editing and the three batch commands. Each refusal gives its own
    // message, and the data must stay as it was.
    void rightsAreAsked()
    {
        seedKinds();
        QVERIFY(session->loginAs(QStringLiteral("S01")));
        MessageRecorder messages;
        bool opened = false;
        auto form = openList();
        // The assignment is also the return value, so the handler reports true and leaves a trace
        // if it is ever reached.
        form->setEditHandler([&opened](int, qint64) { return opened = true; });
        form->QueryClick();
        selectRow(form.get(), QStringLiteral("k6"));
        form->BtnAddClick();
        form->BtnModifyClick();
        form->NAllSentClick();
        form->NAllUnsentClick();
        form->NDeleteAllClick();
        // Five clicks and five messages in the order of the clicks. The batch commands share one
        // permission and so one text.
        QCOMPARE(messages.texts(),
                 (QStringList{QStringLiteral("没有新增权限,不能操作！"), QStringLiteral("没有修改权限,不能操作！"),
                              QStringLiteral("没有短信批处理权限！"), QStringLiteral("没有短信批处理权限！"),
                              QStringLiteral("没有短信批处理权限！")}));
        QVERIFY(!opened);
        // Still one sent message and eleven in total, so neither marking nor deleting went
        // through.
        QCOMPARE(value(QStringLiteral("select count(*) from dx where FsFlag = 1")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("select count(*) from dx")).toInt(), 11);
    }

    void deletesAskFirst()
    {
        seedKinds();
        MessageRecorder messages;
        auto form = openList();
        form->QueryClick();
        selectRow(form.get(), QStringLiteral("k6"));
        // The answer holds for the next question only. After the refusal the row is still
        // selected, so the second click deletes it without a new selection, and the recorder's
        // default answer lets that question pass.
        messages.answerNext(IDNO);
        form->BtnDeleteClick();
        QCOMPARE(value(QStringLiteral("select count(*) from dx")).toInt(), 11);
        form->BtnDeleteClick();
        QCOMPARE(value(QStringLiteral("select count(*) from dx where haoma = 'k6'")).toInt(), 0);
        choose(form.get(), "CmbKind", QStringLiteral("手动添加"));
        form->QueryClick();
        // Removes the listed manual messages k11, k99 and kNULL. With k6 gone before, 11 - 1 - 3 =
        // 7 remain.
        form->NDeleteAllClick();
        QCOMPARE(value(QStringLiteral("select string_agg(haoma, ',' order by haoma) from dx")).toString(),
                 QStringLiteral("k1,k10,k2,k3,k7,k8,k9"));
    }

    void editDialogAddsAndEdits()
    {
        MessageRecorder messages;
        // Mode 0 adds a message, and there is no number to pass yet. The QPointer shows later that
        // the dialog has been destroyed.
        QPointer<TDuanXinEdit> dialog = new TDuanXinEdit(0, 0);
        dialog->show();
        QCOMPARE(dialog->caption(), QStringLiteral("短信--新增"));
        QVERIFY(!dialog->BtnEdit->isEnabled());
        // With both fields empty the number is asked for first, and the text only once a number is
        // there.
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("手机号码不能为空！"));
        QCOMPARE(messages.last().title, QStringLiteral("提示信息"));
        // The blanks around the number must be gone in the saved row.
        dialog->EdtHaoma->setText(QStringLiteral(" 13900001234 "));
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("发送内容不能为空！"));
        dialog->MemoNr->setPlainText(QStringLiteral("周六's 开业"));
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(messages.last().title, QStringLiteral("提示!"));
        // The dialog is destroyed through the event loop and not inside the click, so the test has
        // to wait for it.
        QTRY_VERIFY(!dialog);  // closed after saving
        const qint64 bh = value(QStringLiteral("select bh from dx")).toLongLong();
        QVERIFY(bh > 0);  // the first message of an empty table is numbered
        // The kind stays null, which is what the list counts as manual. The coalesce calls keep a
        // null from turning the whole string into null.
        QCOMPARE(value(QStringLiteral("select czy || '|' || haoma || '|' || nr || '|' || coalesce(dxlx::text, 'null') "
                                      "|| '|' || coalesce(fsrq::text, 'null') || '|' || FsFlag from dx"))
                     .toString(),
                 QStringLiteral("ADMIN|13900001234|周六's 开业|null|null|0"));
        // One entry, carrying the number the database assigned. init does not empty the log, so a
        // test that saves through the dialog must not be placed before this one.
        QCOMPARE(value(QStringLiteral("select string_agg(c_menu || '|' || c_remarks, ';') from z_sys_log "
                                      "where c_menu like '短信--%'"))
                     .toString(),
                 QStringLiteral("短信--新增|短信--新增ID:%1").arg(bh));

        QPointer<TDuanXinEdit> edit = new TDuanXinEdit(1, bh);
        edit->show();
        QCOMPARE(edit->caption(), QStringLiteral("短信--修改"));
        QCOMPARE(edit->MemoNr->toPlainText(), QStringLiteral("周六's 开业"));
        edit->MemoNr->setPlainText(QStringLiteral("周日开业"));
        // Cancelling puts the saved text back and locks the field, and the edit button has to be
        // pressed before typing again.
        edit->BtnCancelClick();
        QCOMPARE(edit->MemoNr->toPlainText(), QStringLiteral("周六's 开业"));
        QVERIFY(edit->MemoNr->isReadOnly());
        edit->BtnEditClick();
        edit->MemoNr->setPlainText(QStringLiteral("周日开业"));
        // the transport sends it while the dialog is open
        exec(QStringLiteral("update dx set fsrq = localtimestamp, FsFlag = 1"));
        // Saving has to look at the row in the database and not at what the dialog read when it
        // opened, since the message was still unsent then.
        edit->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("已发送不能修改!"));
        QCOMPARE(value(QStringLiteral("select nr from dx")).toString(), QStringLiteral("周六's 开业"));
        // marked unsent again elsewhere: changed since the dialog read it
        exec(QStringLiteral("update dx set fsrq = null, FsFlag = 0"));
        // The row is unsent again and would pass the earlier check. It is refused because it
        // differs from what the dialog read, and the typed text stays in the field so that it is
        // not lost.
        edit->BtnSaveClick();
        QCOMPARE(messages.last().text, RecordChangedText);
        QCOMPARE(edit->MemoNr->toPlainText(), QStringLiteral("周日开业"));
        QCOMPARE(value(QStringLiteral("select nr from dx")).toString(), QStringLiteral("周六's 开业"));
        // read again, the edit goes through
        edit->BtnCancelClick();
        edit->BtnEditClick();
        edit->MemoNr->setPlainText(QStringLiteral("周日开业"));
        edit->BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(value(QStringLiteral("select nr from dx")).toString(), QStringLiteral("周日开业"));
        QTRY_VERIFY(!edit);
    }

    // Two connections add a message at the same time and must not receive the same number.
    void twoWorkstationsGetTwoNumbers()
    {
        QVERIFY(session->database().openConnection(QStringLiteral("second_workstation")).isOpen());
        {
            // This handle and the query live in an inner block because removeDatabase expects no
            // copies or queries of the connection to be left.
            QSqlDatabase other = QSqlDatabase::database(QStringLiteral("second_workstation"));
            QSqlQuery first(other);
            // The first insert stays uncommitted and so invisible to the other connection. A
            // number worked out from the highest visible one could come out the same for both.
            QVERIFY(other.transaction());
            QVERIFY(first.exec(QStringLiteral("insert into dx (czy, haoma, nr) values ('S01', '1', 'a') returning bh")));
            QVERIFY(first.next());
            const qint64 firstNumber = first.value(0).toLongLong();
            // the other workstation adds while the first has not committed
            const SmsQueue::SaveResult second =
                SmsQueue::add(db(), QStringLiteral("ADMIN"), QStringLiteral("2"), QStringLiteral("b"),
                              QStringLiteral("短信--新增"));
            // The commit follows in the same thread, so an add that waited for the first
            // transaction would never return.
            QVERIFY2(second.ok, qPrintable(second.message));
            QVERIFY(other.commit());
            QVERIFY(second.bh != firstNumber);
        }
        QSqlDatabase::database(QStringLiteral("second_workstation")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("second_workstation"));
        QCOMPARE(value(QStringLiteral("select count(distinct bh) from dx")).toInt(), 2);
    }

    void importQueuesManualMessages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sms.xlsx"));
        {
            // The inner block ends the writer, and the file is complete before the dialog opens
            // it.
            SpreadsheetWriter writer(path, QStringLiteral("短信"));
            QVERIFY(writer.isOpen());
            writer.writeText(0, 0, QStringLiteral("手机"));
            writer.writeText(0, 1, QStringLiteral("内容"));
            for (int i = 1; i <= 500; ++i) {
                // Phones are stored as numbers in odd rows and as text in even ones, since real
                // sheets contain both. Row 1 holds the number 13800000001 and row 2 the text
                // 13900000002.
                if (i % 2)
                    writer.writeNumber(i, 0, 13800000000.0 + i);
                else
                    writer.writeText(i, 0, QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
                writer.writeText(i, 1, QStringLiteral("您好'%1").arg(i));
            }
            // A text without a phone, which has to be skipped and counted instead of queued.
            writer.writeText(501, 1, QStringLiteral("没有号码"));
            QVERIFY(writer.close());
        }
        MessageRecorder messages;
        auto dialog = std::make_unique<TFrmSmsImport>();
        // Supplies the path directly, so no file dialog opens during the test.
        dialog->setOpenFileProvider([path] { return path; });
        dialog->show();
        QCOMPARE(dialog->caption(), QStringLiteral("短信导入"));
        dialog->BtnFilePathClick();
        dialog->EdtFilePathExit();
        QVERIFY(dialog->isWorkbookOpen());
        // Ticks each field and assigns it the column letter it has in the sheet, phone in A and
        // text in B. The control names are made of a prefix and the field name.
        for (const auto& [key, column] : {std::pair{"haoma", "A"}, {"nr", "B"}}) {
            auto* tick = FormDriver::control<QCheckBox>(dialog.get(), QStringLiteral("Chk") + QLatin1String(key));
            auto* combo = FormDriver::control<QComboBox>(dialog.get(), QStringLiteral("Cmb") + QLatin1String(key));
            QVERIFY(tick && combo);
            tick->setChecked(true);
            combo->setCurrentIndex(combo->findText(QLatin1String(column)));
        }
        dialog->BtnImportClick();
        QVERIFY2(!dialog->lastResult().failed, qPrintable(dialog->lastResult().error));
        QCOMPARE(dialog->lastResult().imported, 500);
        QCOMPARE(dialog->lastResult().skipped.size(), 1);
        // The length of 11 shows that numeric cells arrive as plain digits, with no decimal point
        // or exponent.
        QCOMPARE(value(QStringLiteral("select count(*) from dx where dxlx is null and czy = 'ADMIN' and fsrq is null "
                                      "and length(haoma) = 11")).toInt(),
                 500);
        QCOMPARE(value(QStringLiteral("select nr from dx where haoma = '13800000001'")).toString(),
                 QStringLiteral("您好'1"));
    }

    void unreadableImportSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with the signature of a ZIP archive, which an xlsx file is, but nothing
        // usable follows. A look at the first bytes would not reveal that.
        file.write("PK\x03\x04 not a workbook");
        file.close();
        MessageRecorder messages;
        auto dialog = std::make_unique<TFrmSmsImport>();
        dialog->setOpenFileProvider([path] { return path; });
        dialog->show();
        dialog->BtnFilePathClick();
        dialog->EdtFilePathExit();
        QVERIFY(!dialog->isWorkbookOpen());
        QVERIFY(!messages.texts().isEmpty());
        // Importing after the failed opening must not add anything.
        dialog->BtnImportClick();
        QCOMPARE(value(QStringLiteral("select count(*) from dx")).toInt(), 0);
    }

    void menuOpensTheForms()
    {
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        // Finds the entry by its captions joined with slashes, from the menu down, and requires it
        // to be enabled before triggering it.
        const auto open = [&main](const QString& path) {
            QAction* item = MainMenuAction(main.get(), path);
            QVERIFY2(item && item->isEnabled(), qPrintable(path));
            item->trigger();
        };
        open(QStringLiteral("客户管理/短信管理/短信记录"));
        // The list belongs to the main window's object tree and is found as its descendant. The
        // other two forms are separate windows and have to be looked up among the application's
        // top-level widgets.
        auto* list = main->findChild<TDuanxin*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("短信记录"));
        open(QStringLiteral("基础设置/短信及模版"));
        open(QStringLiteral("客户管理/短信管理/短信促销"));
        QPointer<TFrmMsgSet> settings;
        QPointer<TFrmMsgChuxiao> promotion;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* s = qobject_cast<TFrmMsgSet*>(w))
                settings = s;
            if (auto* p = qobject_cast<TFrmMsgChuxiao*>(w))
                promotion = p;
        }
        QVERIFY(settings && settings->isVisible());
        QVERIFY(promotion && promotion->isVisible());
        QCOMPARE(settings->caption(), QStringLiteral("短信帐号及模版设置"));
        QCOMPARE(promotion->caption(), QStringLiteral("短信促销"));
        settings->close();
        promotion->close();
        // Closing destroys both forms, but through the event loop, so the pointers become null a
        // little later.
        QTRY_VERIFY(!settings && !promotion);
    }
};

VELMORA_TEST_MAIN(TestSmsQueue)
#include "tst_sms_queue.moc"
