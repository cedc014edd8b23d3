/*
 * Tests complaints from entry through handling, printing and deletion, against a real test
 * database. A complaint in Tscl is open until it is handled; after that it may be printed but not
 * modified, handled again or deleted, and several tests check this rule from the dialog, the list,
 * the service and the register book. Tests enter data through the dialog or write it with
 * addComplaint, imitate a second workstation with SQL or another connection, and compare the
 * stored row. init empties Tscl before each test, while operators, department and number series
 * last for the whole run.
 */
#include "core/DocumentPrint.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"
#include "customers/ComplaintService.h"
#include "customers/Registrations.h"
#include "customers/UntKefuToushu.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/platform/PdfTools.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestComplaints : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and released in cleanupTestCase; the helpers below use it unchecked,
    // so they work only between the two.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // Recnum 0 opens an empty dialog for adding, another one loads that complaint; handling 1
    // opens it for entering the handling alone.
    static std::unique_ptr<TFrmKefuToushuEdit> openDialog(int recnum, int handling = 0)
    {
        auto d = std::make_unique<TFrmKefuToushuEdit>(handling);
        d->setComplaint(recnum);
        d->show();
        return d;
    }
    // The complaint's required fields.
    static void typeComplaint(TFrmKefuToushuEdit* d)
    {
        d->EdtTsMan->setText(QStringLiteral("林晓"));
        d->EdtTsTel->setText(QStringLiteral("13800000000"));
        ComboSelectCode(d->CmbBToushuMan, QStringLiteral("E01"));
        d->MemoTsNote->setPlainText(QStringLiteral("安装迟到两小时"));
    }
    // kind is the index in the combo box and is stored as that number, so 2 gives ChuliFangan 2.
    // An empty time is left for the save to fill.
    static void typeHandling(TFrmKefuToushuEdit* d, int kind, const QString& amount, const QString& at = {})
    {
        ComboSelectCode(d->CmbChuliMan, QStringLiteral("E02"));
        d->CmbChuliFangan->setCurrentIndex(kind);
        d->EdtChuliMoney->setText(amount);
        d->EdtChuliDate->setText(at);
    }
    // A complaint written by the service: handled with an amount when given.
    int addComplaint(const QString& amount = {}, bool printed = false)
    {
        // Without an amount no handler is set and the complaint stays open; with one it is handled
        // by E02 with kind 0. A refused save is only printed, and the caller still gets the
        // result's recnum.
        Complaints::Complaint c;
        c.date = QDateTime::currentDateTime();
        c.complainant = QStringLiteral("顾客");
        c.phone = QStringLiteral("123");
        c.accused = QStringLiteral("E01");
        c.note = QStringLiteral("投诉");
        if (!amount.isEmpty()) {
            c.handler = QStringLiteral("E02");
            c.handlingKind = 0;
            c.amountText = amount;
        }
        const Complaints::SaveResult r = Complaints::save(db(), c, Complaints::Mode::Add, QStringLiteral("ADMIN"));
        if (!r.saved)
            qWarning("%s", qPrintable(r.message));
        // Writes the print marks directly, so that a printed complaint needs no PDF.
        if (printed)
            session->exec(QStringLiteral("update Tscl set PrintDate = localtimestamp, PrintNum = 1 where TsRecnum = ?"),
                          {r.recnum});
        return r.recnum;
    }
    // Sorted by number, so comparisons do not depend on the list's order; tests name the
    // complaints in the order they were added.
    static QList<int> keys(TFrmKefuToushu* list)
    {
        QList<int> out;
        const GridModel* m = list->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("TsRecnum"))).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    // A template placed in this folder is the one printing uses, as the print test does with a
    // broken one.
    QString reportFolder() const { return session->settingsFolder() + QStringLiteral("/Report"); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        const int depart = CustomerFixture::departId(*session);
        QVERIFY(session->addOperator(QStringLiteral("E01"), QStringLiteral("周琳"), QStringLiteral("1"), depart));
        QVERIFY(session->addOperator(QStringLiteral("E02"), QStringLiteral("王强"), QStringLiteral("1"), depart));
        // The name is looked for in the printed page later.
        QVERIFY(session->exec(QStringLiteral("update sysinfo set COMname = '青石雕塑艺术有限公司', tel = '0591-88886666' "
                                             "where userID = 9999")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // The number series goes on counting, which is why tests check the TS prefix and not a
        // fixed number.
        QVERIFY(session->exec(QStringLiteral("delete from Tscl")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Saved at another workstation while the dialog shows it: the dialog's
    // save is refused with the program's text, nothing written, the typed
    // text kept; opened again, it saves, and saves again.
    void complaintSavedElsewhereStays()
    {
        const int recnum = addComplaint();
        MessageRecorder messages;
        auto d = openDialog(recnum);
        {
            // Reads and saves on a connection of its own, as another workstation would. The block
            // closes before removeDatabase because Qt wants no connection object left by then.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            Complaints::Complaint theirs = *Complaints::read(other, recnum);
            theirs.note = QStringLiteral("他人的内容");
            QVERIFY(Complaints::save(other, theirs, Complaints::Mode::Modify, QStringLiteral("ADMIN")).saved);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        const QString stored = QStringLiteral("select TsNote from Tscl where TsRecnum = ?");
        d->MemoTsNote->setPlainText(QStringLiteral("我的内容"));
        d->BtnSaveClick();
        // The dialog's copy was read before the other save, so it is out of date and must not
        // overwrite it.
        QCOMPARE(messages.last().text, RecordChangedText);
        QCOMPARE(text(stored, {recnum}), QStringLiteral("他人的内容"));
        QCOMPARE(d->MemoTsNote->toPlainText(), QStringLiteral("我的内容"));
        d = openDialog(recnum);
        d->MemoTsNote->setPlainText(QStringLiteral("我的内容"));
        d->BtnSaveClick();
        // Saving twice in a row checks that the dialog follows its own first save and does not
        // take it for a foreign change.
        d->BtnSaveClick();
        QCOMPARE(messages.texts().mid(1), (QStringList{"保存成功!", "保存成功!"}));
        QCOMPARE(text(stored, {recnum}), QStringLiteral("我的内容"));
    }

    // The checks in their order; nothing is written and the dialog stays.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("filled");   // how many of the required fields are typed
        QTest::addColumn<bool>("handlerWithoutKind");
        QTest::addColumn<QString>("message");
        QTest::newRow("complainant") << 0 << false << "请输入投诉人！";
        QTest::newRow("phone") << 1 << false << "请输入投诉电话！";
        QTest::newRow("accused") << 2 << false << "被投诉人不能为空!";
        QTest::newRow("complaint text") << 3 << false << "投诉内容不能为空!";
        // With 4 the complaint itself is complete, so the handler without a kind is the only thing
        // left to refuse.
        QTest::newRow("handler without a kind") << 4 << true << "处理方式不能为空!";
    }
    void checksInOrder()
    {
        QFETCH(int, filled);
        QFETCH(bool, handlerWithoutKind);
        MessageRecorder messages;
        auto d = openDialog(0);
        QCOMPARE(d->windowTitle(), QStringLiteral("投诉处理添加"));
        // A new complaint gets its number on saving, so the field is closed until then.
        QVERIFY(!d->EdtTscode->isEnabled());
        // Each step adds to the ones before: with 2, name and phone are there and the missing
        // accused is the first check to fail.
        if (filled > 0)
            d->EdtTsMan->setText(QStringLiteral("林晓"));
        if (filled > 1)
            d->EdtTsTel->setText(QStringLiteral("138"));
        if (filled > 2)
            ComboSelectCode(d->CmbBToushuMan, QStringLiteral("E01"));
        if (filled > 3)
            d->MemoTsNote->setPlainText(QStringLiteral("内容"));
        if (handlerWithoutKind)
            ComboSelectCode(d->CmbChuliMan, QStringLiteral("E02"));
        d->BtnSaveCloseClick();
        QTEST(messages.last().text, "message");
        QVERIFY(d->isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from Tscl")), 0);
    }

    // Saved without a handler: unhandled, red, numbered from series 28;
    // handling it later with an empty date stores the server's time.
    void unhandledThenHandled()
    {
        MessageRecorder messages;
        auto d = openDialog(0);
        typeComplaint(d.get());
        d->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QVERIFY(!d->isVisible());
        // The dialog is only hidden, not destroyed, so its id and number can still be read.
        const int id = d->complaintId();
        QVERIFY(id > 0);
        QVERIFY2(d->EdtTscode->text().startsWith(QStringLiteral("TS")), qPrintable(d->EdtTscode->text()));
        // In SQL one null makes the whole joined text null, so this also proves that each part is
        // filled in.
        QCOMPARE(text(QStringLiteral("select Tscode || '|' || ZDMan || '|' || (ChuliDate is null) from Tscl")),
                 d->EdtTscode->text() + QStringLiteral("|ADMIN|true"));

        TFrmKefuToushu list;
        list.show();
        QCOMPARE(list.DBGrid1->recordCount(), 1);
        // The same model pointer is read again after the later query, so the list must refill its
        // model and not replace it.
        const GridModel* m = list.DBGrid1->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ChuliFlag"))).toString(), QStringLiteral("未处理"));
        QCOMPARE(m->rowColor(0), QColor(Qt::red));
        QVERIFY(list.BtnModify->isEnabled() && list.BtnDelete->isEnabled() && list.BtnHandle->isEnabled());

        // Handling mode: the complaint's own fields are locked and those of the handling are open.
        auto h = openDialog(id, 1);
        QCOMPARE(h->windowTitle(), QStringLiteral("投诉处罚处理"));
        QVERIFY(!h->EdtTsMan->isEnabled());
        QVERIFY(!h->MemoTsNote->isEnabled());
        QVERIFY(h->EdtChuliMoney->isEnabled());
        typeHandling(h.get(), 2, QStringLiteral("50"));
        // dated now: from the minute before the save to after it
        const QString before = text(QStringLiteral("select date_trunc('minute', localtimestamp)::text"));
        h->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The lower bound is cut to the minute in case the date is stored without seconds: a save
        // at 10:15:42 kept as 10:15:00 still passes, where an uncut bound of 10:15:41 would fail.
        QCOMPARE(text(QStringLiteral("select ChuliMan || '|' || ChuliFangan || '|' || ChuliMoney::numeric(18,2) || '|' || "
                                     "(ChuliDate between ?::timestamp and localtimestamp) || '|' || TsMan from Tscl"),
                      {before}),
                 QStringLiteral("E02|2|50.00|true|林晓"));
        // The open list shows the change only after it queries again.
        list.QueryClick();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ChuliFlag"))).toString(), QStringLiteral("已处理"));
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ChuliFangshi"))).toString(), QStringLiteral("其他"));
        // An invalid colour means that the row has no colour of its own any more.
        QVERIFY(!m->rowColor(0).isValid());
        QVERIFY(!list.BtnModify->isEnabled() && !list.BtnDelete->isEnabled() && !list.BtnHandle->isEnabled());
        QVERIFY(list.BtnPrint->isEnabled());
    }

    // The handling writes its own columns alone: what stands in the complaint's
    // fields (disabled there) stays as stored, and the operator who handles
    // is not written over the recorder.
    void handlingWritesItsColumnsAlone()
    {
        const int id = addComplaint();
        // Makes the recorder differ from ADMIN, who does the handling; otherwise an overwritten
        // ZDMan would look the same.
        QVERIFY(session->exec(QStringLiteral("update Tscl set ZDMan = 'E01'")));
        MessageRecorder messages;
        auto h = openDialog(id, 1);
        // Setting text from code works on disabled fields too, so the dialog now holds values that
        // must not reach the table.
        h->EdtTsMan->setText(QStringLiteral("改过"));
        h->MemoTsNote->setPlainText(QStringLiteral("改过"));
        typeHandling(h.get(), 0, QStringLiteral("7"));
        h->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(text(QStringLiteral("select TsMan || '|' || TsNote || '|' || ZDMan || '|' || ChuliMan || '|' || "
                                     "ChuliMoney::numeric(18,0) from Tscl")),
                 QStringLiteral("顾客|投诉|E01|E02|7"));
    }

    // Entered with a handler at once: handled and numbered on the first save,
    // at the typed time.
    void handledAtOnce()
    {
        MessageRecorder messages;
        auto d = openDialog(0);
        typeComplaint(d.get());
        typeHandling(d.get(), 1, QStringLiteral("88.5"), QStringLiteral("2026-01-02 03:04"));
        d->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The typed minute comes back unchanged, and numeric(18,2) turns 88.5 into 88.50.
        QCOMPARE(text(QStringLiteral("select (Tscode like 'TS%') || '|' || to_char(ChuliDate, 'YYYY-MM-DD HH24:MI') || "
                                     "'|' || ChuliFangan || '|' || ChuliMoney::numeric(18,2) from Tscl")),
                 QStringLiteral("true|2026-01-02 03:04|1|88.50"));
    }

    // A number typed when modifying replaces the stored one; clearing it
    // gives a new number of the series.
    void typedOrClearedNumber()
    {
        const int id = addComplaint();
        const QString first = text(QStringLiteral("select Tscode from Tscl"));
        MessageRecorder messages;
        auto d = openDialog(id);
        QCOMPARE(d->windowTitle(), QStringLiteral("投诉处理修改"));
        QVERIFY(d->EdtTscode->isEnabled());
        QVERIFY(!d->EdtChuliMoney->isEnabled());
        QCOMPARE(d->CmbBToushuMan->currentText(), QStringLiteral("周琳"));
        d->EdtTscode->setText(QStringLiteral("TS-MANUAL"));
        d->BtnSaveCloseClick();
        QCOMPARE(text(QStringLiteral("select Tscode from Tscl")), QStringLiteral("TS-MANUAL"));
        auto again = openDialog(id);
        // An empty number asks for a new one: it is neither the typed text nor the first number,
        // since the series has moved on.
        again->EdtTscode->clear();
        again->BtnSaveCloseClick();
        const QString renumbered = text(QStringLiteral("select Tscode from Tscl"));
        QVERIFY(renumbered.startsWith(QStringLiteral("TS")));
        QVERIFY(renumbered != first && renumbered != QStringLiteral("TS-MANUAL"));
        QCOMPARE(again->EdtTscode->text(), renumbered);
    }

    // Handling or modifying a complaint deleted meanwhile saves nothing and
    // says so.
    void goneComplaintIsNotSaved_data()
    {
        QTest::addColumn<int>("mode");
        // The enum travels as int, because a QTest column needs a type known to the meta-type
        // system.
        QTest::newRow("modify") << int(Complaints::Mode::Modify);
        QTest::newRow("handle") << int(Complaints::Mode::Handle);
    }
    void goneComplaintIsNotSaved()
    {
        QFETCH(int, mode);
        const int id = addComplaint();
        // Read while the complaint still exists, so that the later save carries a proper copy and
        // fails just because the row is gone.
        std::optional<Complaints::Complaint> c = Complaints::read(db(), id);
        QVERIFY(c);
        // A handler and a kind are filled in, so the field checks have nothing to refuse.
        c->handler = QStringLiteral("E02");
        c->handlingKind = 0;
        QVERIFY(session->exec(QStringLiteral("delete from Tscl")));
        const Complaints::SaveResult r =
            Complaints::save(db(), *c, Complaints::Mode(mode), QStringLiteral("ADMIN"));
        QVERIFY(!r.saved);
        QCOMPARE(r.message, QStringLiteral("保存失败,请重新操作!"));
        // A save that finds no row must not bring the complaint back as a new one.
        QCOMPARE(count(QStringLiteral("select count(*) from Tscl")), 0);
    }

    // A complaint handled at another workstation since the dialog read it is
    // neither modified nor handled again.
    void handledMeanwhileIsRefused_data()
    {
        QTest::addColumn<int>("handling");
        QTest::newRow("modify") << 0;
        QTest::newRow("handle") << 1;
    }
    void handledMeanwhileIsRefused()
    {
        QFETCH(int, handling);
        const int id = addComplaint();
        MessageRecorder messages;
        auto d = openDialog(id, handling);
        d->EdtTsMan->setText(QStringLiteral("改过"));
        // The handling must be complete in that mode, or its own field checks could answer first.
        if (handling == 1)
            typeHandling(d.get(), 1, QStringLiteral("9"));
        // Written after the dialog read the complaint, so the dialog still takes it for open. With
        // one row in the table no where is needed.
        QVERIFY(session->exec(QStringLiteral("update Tscl set ChuliMan = 'E01', ChuliDate = localtimestamp, "
                                             "ChuliFangan = 0, ChuliMoney = 5")));
        d->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("该投诉已处理，不能修改!"));
        QVERIFY(d->isVisible());
        QCOMPARE(text(QStringLiteral("select TsMan || '|' || ChuliMan || '|' || ChuliFangan || '|' || "
                                     "ChuliMoney::numeric(18,0) from Tscl")),
                 QStringLiteral("顾客|E01|0|5"));
    }

    // A failing save says so, keeps the dialog open with what was typed and
    // writes nothing (not even a number).
    void failedSaveKeepsTheInput()
    {
        // The trigger raises its error after the row is inserted, so the save fails late and both
        // row and number must be rolled back.
        QVERIFY(session->exec(QStringLiteral("create function complaint_fails() returns trigger language plpgsql as "
                                             "$$ begin raise exception 'forced'; end $$")));
        QVERIFY(session->exec(QStringLiteral("create trigger complaint_fails after insert on Tscl for each row "
                                             "execute function complaint_fails()")));
        // Read before the attempt; equality afterwards shows that no number was used up.
        const QString series = text(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 28"));
        MessageRecorder messages;
        auto d = openDialog(0);
        typeComplaint(d.get());
        typeHandling(d.get(), 0, QStringLiteral("10"));
        d->EdtFixCode->setText(QStringLiteral("XS001"));
        d->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存失败,请重新操作!"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QVERIFY(d->isVisible());
        // What was typed has to survive the failure, or the user would enter it all again.
        QCOMPARE(d->EdtTsMan->text(), QStringLiteral("林晓"));
        QCOMPARE(d->EdtFixCode->text(), QStringLiteral("XS001"));
        QCOMPARE(d->MemoTsNote->toPlainText(), QStringLiteral("安装迟到两小时"));
        QCOMPARE(ComboSelectedCode(d->CmbChuliMan), QStringLiteral("E02"));
        QCOMPARE(d->EdtChuliMoney->text(), QStringLiteral("10"));
        QCOMPARE(count(QStringLiteral("select count(*) from Tscl")), 0);
        QCOMPARE(text(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 28")), series);
        // The trigger goes first, because PostgreSQL does not drop a function that a trigger still
        // uses.
        QVERIFY(session->exec(QStringLiteral("drop trigger complaint_fails on Tscl")));
        QVERIFY(session->exec(QStringLiteral("drop function complaint_fails()")));
        // the same input saves once the fault is gone
        d->BtnSaveCloseClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from Tscl")), 1);
    }

    // Printing twice counts twice; the pages hold the company, the complaint
    // and the employee; a template that cannot be rendered, or pages that
    // cannot be written, count nothing.
    void printCountsAndRenders()
    {
        const int id = addComplaint(QStringLiteral("20"));
        QTemporaryDir dir;
        // Sends the pages as PDF files to the temporary folder, which is deleted at the end of the
        // test.
        const PrintOutput out{dir.path()};
        for (int i = 1; i <= 2; ++i) {
            const Complaints::PrintResult r = Complaints::print(db(), id, QStringLiteral("ADMIN"), out);
            QVERIFY2(r.done, qPrintable(r.message));
        }
        QCOMPARE(text(QStringLiteral("select PrintNum || '|' || PrintMan || '|' || (PrintDate is not null) from Tscl")),
                 QStringLiteral("2|ADMIN|true"));
        // named after the complaint, the second print beside the first
        const QString code = text(QStringLiteral("select Tscode from Tscl where TsRecnum = %1").arg(id));
        // The name with -2 comes first because a hyphen sorts before a dot.
        QCOMPARE(PdfTools::files(dir.path()),
                 (QStringList{QStringLiteral("投诉处理单-%1-2.pdf").arg(code), QStringLiteral("投诉处理单-%1.pdf").arg(code)}));
        const QString pdf = PdfTools::text(dir.filePath(QStringLiteral("投诉处理单-%1-2.pdf").arg(code)));
        for (const QString& expected : {QStringLiteral("青石雕塑艺术有限公司"), QStringLiteral("投诉"),
                                        QStringLiteral("周琳"), QStringLiteral("处罚")})
            QVERIFY2(pdf.contains(expected), qPrintable(expected + QStringLiteral(" in ") + pdf));

        QVERIFY(QDir().mkpath(reportFolder()));
        QFile broken(reportFolder() + QStringLiteral("/投诉处理单.rmf"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The XML is well formed, but the field names a value that the print data do not have, so
        // rendering fails.
        broken.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report width=\"210000\" height=\"140000\">"
                     "<band type=\"master\" height=\"5000\"><field x=\"0\" y=\"0\" w=\"10000\" h=\"5000\" "
                     "value=\"NoSuchField\"/></band></report>\n");
        // Closing writes the buffered text to disk before the print reads the template.
        broken.close();
        const Complaints::PrintResult failed =
            Complaints::print(db(), id, QStringLiteral("ADMIN"), out);
        QVERIFY(!failed.done);
        QVERIFY(failed.message.startsWith(QStringLiteral("打印出现错误，请检查原因！")));
        // Still the 2 of the successful prints: a failed one must not count.
        QCOMPARE(count(QStringLiteral("select PrintNum from Tscl")), 2);
        // saveAndPrint uses the same report folder and would otherwise meet the broken template.
        QVERIFY(QFile::remove(broken.fileName()));

        // pages that cannot be written count nothing either
        UnwritableFolder readOnly;
        const Complaints::PrintResult unwritten = Complaints::print(db(), id, QStringLiteral("ADMIN"), PrintOutput{readOnly.path()});
        QVERIFY(!unwritten.done);
        // The second line of the message tells this failure from the template's, whose first line
        // is the same.
        QVERIFY2(unwritten.message.startsWith(QStringLiteral("打印出现错误，请检查原因！\n无法写入文件")),
                 qPrintable(unwritten.message));
        QCOMPARE(count(QStringLiteral("select PrintNum from Tscl")), 2);
        QCOMPARE(readOnly.files(), QStringList());
    }

    // "保存打印" saves, counts and prints in one go and logs the number.
    void saveAndPrint()
    {
        QTemporaryDir dir;
        // Answers the question for a PDF folder. The lambda refers to dir, so it must be taken out
        // again before dir goes.
        SetPrintPdfFolderProvider([&](const QString&) { return dir.path(); });
        // With no printer reported, the output is expected as a PDF file.
        ReportOutput::setPrinterCheck([] { return false; });
        MessageRecorder messages;
        auto d = openDialog(0);
        QVERIFY(d->BtnSavePrint->isEnabled());
        typeComplaint(d.get());
        d->BtnSavePrintClick();
        // Both hooks are global and are reset before the checks below, since a failing check
        // returns at once.
        ReportOutput::setPrinterCheck({});
        SetPrintPdfFolderProvider({});
        QVERIFY(!d->isVisible());
        const QString code = text(QStringLiteral("select Tscode from Tscl where PrintNum = 1"));
        QVERIFY(!code.isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("投诉处理单-%1.pdf").arg(code))));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"),
                       {QStringLiteral("打印投诉处理单号：") + code}),
                 1);
    }

    // The state filters list exactly their complaints; the status line sums
    // the rows.
    void filtersAndTotals()
    {
        const int open = addComplaint();
        const int printedHandled = addComplaint(QStringLiteral("100.5"), true);
        const int handled = addComplaint(QStringLiteral("20"));
        TFrmKefuToushu list;
        list.show();
        QCOMPARE(keys(&list), (QList<int>{open, printedHandled, handled}));
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：3条"));
        // 100.5 and 20 add up to 120.50; the open complaint has no amount and counts as the one
        // unhandled.
        QCOMPARE(list.StatusSums->text(), QStringLiteral("未处理：：1条  已处理：2条  处罚金额：120.50"));
        // Sets one combo box, queries and returns the listed keys. The filters work together, so
        // each is put back to 0 before the next is tried.
        auto choose = [&](const char* combo, int index) {
            FormDriver::control<QComboBox>(&list, QLatin1String(combo))->setCurrentIndex(index);
            list.QueryClick();
            return keys(&list);
        };
        QCOMPARE(choose("CmbPrintState", 2), QList<int>{printedHandled});
        QCOMPARE(choose("CmbPrintState", 1), (QList<int>{open, handled}));
        choose("CmbPrintState", 0);
        QCOMPARE(choose("CmbChuliState", 2), (QList<int>{printedHandled, handled}));
        QCOMPARE(choose("CmbChuliState", 1), QList<int>{open});
        choose("CmbChuliState", 0);
        // Entry 0 stands for all kinds, so entry 1 is kind 0, which addComplaint gives to the
        // handled ones.
        QCOMPARE(choose("CmbFangshi", 1), (QList<int>{printedHandled, handled}));
        choose("CmbFangshi", 0);
        ComboSelectCode(FormDriver::control<QComboBox>(&list, QStringLiteral("CmbChuliMan")), QStringLiteral("E02"));
        list.QueryClick();
        QCOMPARE(keys(&list), (QList<int>{printedHandled, handled}));
    }

    // "删除" asks and removes an unhandled complaint; a handled one stays.
    void deleteUnhandledOnly()
    {
        const int open = addComplaint();
        const int handled = addComplaint(QStringLiteral("5"));
        QString message;
        // The service refuses by itself, without a list or its buttons in between, and gives a
        // reason.
        QVERIFY(!Complaints::remove(db(), handled, &message));
        QVERIFY(!message.isEmpty());
        TFrmKefuToushu list;
        list.show();
        const GridModel* m = list.DBGrid1->gridModel();
        // Finds the row by its key, as this test does not rely on the order of the list.
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("TsRecnum"))).toInt() == open)
                list.DBGrid1->setCurrentRow(r);
        MessageRecorder messages;
        // The recorder has no answer prepared and the delete goes ahead; the question is then the
        // last message, so success is silent.
        list.BtnDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(keys(&list), QList<int>{handled});
    }

    // A complaint handled at another workstation after the list read it is
    // closed: the list's delete and a modify through the register book are
    // refused and it stays as handled.
    void handledMeanwhileIsClosed()
    {
        const int id = addComplaint();
        TFrmKefuToushu list;
        list.show();
        QVERIFY(list.BtnDelete->isEnabled());
        // Comes after the list read its rows, so the delete button is still enabled on old data.
        QVERIFY(session->exec(QStringLiteral("update Tscl set ChuliMan = 'E01', ChuliDate = localtimestamp")));
        MessageRecorder messages;
        list.BtnDeleteClick();
        QCOMPARE(messages.last().text, QStringLiteral("该投诉已处理，不能删除!"));
        QCOMPARE(keys(&list), QList<int>{id});
        // After the refusal the buttons follow the stored state, so the list has read its rows
        // again.
        QVERIFY(!list.BtnDelete->isEnabled() && !list.BtnModify->isEnabled());

        RegisterSave save;
        // Saves without the service's save or the dialog, so the refusal must come from the
        // register book and the rules in Complaints::traits.
        save.key = id;
        save.fields.insert(QStringLiteral("TsMan"), QStringLiteral("改过"));
        const StepOutcome out = RegisterBook(db(), Complaints::traits(), QStringLiteral("ADMIN")).save(save);
        QCOMPARE(out.message, QStringLiteral("该投诉已处理，不能修改!"));
        QCOMPARE(text(QStringLiteral("select TsMan from Tscl")), QStringLiteral("顾客"));
    }

    void menuOpensTheList()
    {
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), QStringLiteral("客户管理/投诉处理"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        auto* list = main->findChild<TFrmKefuToushu*>();
        QVERIFY(list);
        QCOMPARE(list->caption(), QStringLiteral("投诉处理"));
    }
};

VELMORA_TEST_MAIN(TestComplaints)
#include "tst_complaints.moc"
