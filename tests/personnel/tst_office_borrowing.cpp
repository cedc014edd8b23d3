/*
 * Drives the lending and return dialog, the register and borrowing lists and the save service
 * against a live test database, then reads the rows back with SQL to see what was stored. A
 * typical test creates a register record, lends it through the dialog or directly through the
 * service, and compares the borrowing table, the mark on the register row and the recorded
 * messages. One database session serves the whole run, so init empties the working tables and
 * resets operator, rights and department scope before each test. Queries without a where clause
 * rely on that emptying. Department and person rows are seeded once and outlive the single tests.
 */
#include "core/DataModule.h"
#include "personnel/OfficeBorrowing.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkPapersChList.h"
#include "personnel/UntWorkPapersChValuesEdit.h"
#include "personnel/UntWorkPapersList.h"
#include "platform/report/ReportOutput.h"
#include "shell/ShellTargets.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

// Lending and taking back certificates and files: the register row's mark
// and the borrowing record move together in one transaction, a lending or
// return another workstation made meanwhile is refused whole, the dialog's
// modes and checks, and the borrowing list's filters, print and scope.
class TestOfficeBorrowing : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and shared by all tests; the SQL helpers below dereference it, so
    // nothing may call them before that.
    std::unique_ptr<TestSession> session;
    // Replaced for each test, so last() and contains() cannot be satisfied by a message from an
    // earlier one.
    std::unique_ptr<MessageRecorder> messages;
    // Not emptied between tests, so a test that checks for a printed file has to compare with the
    // count it took beforehand. QTemporaryDir removes the folder when the test object goes.
    QTemporaryDir pdfFolder;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // A record of the register in a folder of its own.
    int addRecord(OfficeRegisterKind kind, const QString& code)
    {
        // Table and column names differ between certificates and files and cannot be bound as
        // parameters, so they are put into the SQL text from this description, while the folder,
        // code and name are bound.
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        const int folder =
            session->value(QStringLiteral("insert into %1 (ClassName) values ('柜') returning ClassID").arg(r.folderTable))
                .toInt();
        // The record belongs to department 1, the one in the scope set by init. Its name is
        // derived from the code, so B-1 becomes 名称B-1, which the dialog check and the name filter
        // count on.
        return session
            ->value(QStringLiteral("insert into %1 (ClassID, %2, %3, DepartID) values (?, ?, ?, 1) returning ZlRecnum")
                        .arg(r.table, r.codeColumn, r.nameColumn),
                    {folder, code, QStringLiteral("名称") + code})
            .toInt();
    }
    std::unique_ptr<TFrmOfficeBorrowingEdit> openDialog(OfficeRegisterKind kind, int record, int key = 0)
    {
        // The key selects the mode: 0 opens a lending, a positive key opens that borrowing for its
        // return. The caller owns the dialog, which is shown without blocking so that the test can
        // operate its controls.
        auto d = std::make_unique<TFrmOfficeBorrowingEdit>(kind, key > 0);
        d->openBorrowing(record, key);
        d->show();
        return d;
    }
    // Lends the record through the service, as another workstation would.
    StepOutcome lend(QSqlDatabase db, OfficeRegisterKind kind, int record, const QDateTime& when, int depart = 1,
                     const QString& borrower = QStringLiteral("P6"))
    {
        // The connection is a parameter because a Qt SQL connection may be used only in the thread
        // that opened it, and eightLendAtOnce lends from several threads. The operator is fixed to
        // ADMIN, whoever is logged in to the session.
        OfficeBorrowingSave save;
        save.record = record;
        save.changeDate = when;
        // A null variant with string type, so this lending carries no end date.
        save.changeEndDate = QVariant(QMetaType(QMetaType::QString));
        save.depart = depart;
        save.borrower = borrower;
        return SaveOfficeBorrowing(db, kind, save, QStringLiteral("ADMIN"));
    }
    int openBorrowing(OfficeRegisterKind kind, int record)
    {
        // Asks the database rather than any open list, so it sees what has really been stored. A
        // record that is not lent gives 0, which openDialog takes as the lending mode.
        return ReadOfficeLendState(session->dm().db(), kind, record).openBorrowing;
    }
    std::unique_ptr<TFrmOfficeBorrowingList> openList(OfficeRegisterKind kind)
    {
        auto list = std::make_unique<TFrmOfficeBorrowingList>(kind);
        list->show();
        return list;
    }
    static QList<int> keysOf(TFrmOfficeBorrowingList& list)
    {
        // Keys come in the order of the grid's rows, so comparing the result also checks the
        // sorting: the tests expect the later borrowing first.
        QList<int> keys;
        const GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->rowCount(); ++r)
            keys << m->value(r, m->fieldIndex(QStringLiteral("Recnum"))).toInt();
        return keys;
    }
    static void setRange(TFrmOfficeBorrowingList& list, int kind, const QDate& from, const QDate& to, bool ticked = true)
    {
        qobject_cast<QCheckBox*>(list.Panel->control(QStringLiteral("CBZhidan")))->setChecked(ticked);
        // The index picks the date column: 0 制单日期, 1 借用日期, 2 归还日期, 3 打印日期. The rows of
        // dateRanges_data use the same numbers.
        qobject_cast<QComboBox*>(list.Panel->control(QStringLiteral("CBDate")))->setCurrentIndex(kind);
        qobject_cast<QDateTimeEdit*>(list.Panel->control(QStringLiteral("InOutDate1")))->setDate(from);
        qobject_cast<QDateTimeEdit*>(list.Panel->control(QStringLiteral("InOutDate2")))->setDate(to);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // When this fails Qt Test skips all test functions, so none of them runs against a session
        // without a database.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The tests name departments 1 and 2 literally, so the keys are given explicitly;
        // PostgreSQL needs the overriding clause to accept that for a column it numbers itself.
        // Rows already present are left as they are.
        QVERIFY(exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                     "values (1, 'D1', '办公室'), (2, 'D2', '分公司') on conflict do nothing"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                     "('P6', '张主管', 0, 1), ('P7', '李文员', 0, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        // With the printer check answering false, printing ends up as a PDF in this folder, where
        // saveAndPrint counts it.
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        ReportOutput::setPrinterCheck([] { return false; });
        RegisterShellTargets();
        RegisterPersonnelTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        // Borrowing records go first, then the register records they point to, then the folders
        // that hold those. The log is emptied too, because tests count its entries by text.
        QVERIFY(exec("delete from WorkPapersCh_Values; delete from WorkZlChange_Values; delete from WorkPapersList; "
                     "delete from WorkZlList; delete from WorkPapersClass; delete from WorkZlClass; delete from z_sys_log"));
        // lendAndReturn and borrowRight change the operator, and borrowRight the rights, so both
        // are put back here whatever the previous test did.
        session->dm().LoginUserID = QStringLiteral("ADMIN");
        session->dm().LoginUserName = QStringLiteral("管理员");
        session->dm().UserRights.clear();
        // The scope is an SQL condition that admits department 1 alone; the filter test places a
        // borrowing in department 2 to see it left out.
        session->dm().DepartScope = QStringLiteral("DepartID IN (1)");
    }
    // Qt Test calls this after failing tests as well. Releasing the recorder here means the old
    // one is gone before init constructs the next; a plain assignment in init would have both
    // alive for a moment.
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The road of one record: 借用归还 opens a borrowing; its save numbers
    // the record from the series and marks the row with the key and the
    // server's time (not the borrowing date); 借用归还 again opens that
    // borrowing for its return, which checks handler and date, clears the
    // mark and completes the record under the returning operator; then a
    // new borrowing.
    void lendAndReturn_data()
    {
        QTest::addColumn<OfficeRegisterKind>("kind");
        QTest::addColumn<int>("series");
        QTest::newRow("certificate, series 60") << OfficeRegisterKind::Certificates << 60;
        QTest::newRow("file, series 58") << OfficeRegisterKind::Files << 58;
    }
    void lendAndReturn()
    {
        QFETCH(OfficeRegisterKind, kind);
        QFETCH(int, series);
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        const int record = addRecord(kind, QStringLiteral("B-1"));
        // Has to be read before the save, which moves the series on. The number is the prefix
        // followed by the counter padded to eight digits: a counter of 42 gives the prefix and
        // 00000042.
        const QString expected =
            text("select Qianzui || lpad(CurrNo::text, 8, '0') from SetXuhaoNo where XuNo = ?", {series});
        TFrmOfficeRegisterList list(kind);
        list.show();
        // Fills the list, so that the new record, the only one in the register, is there for the
        // borrow command to work on.
        list.BtnSearchAllClick();
        QVERIFY(list.BtnBorrow->isEnabled() && list.NBorrow->isEnabled());
        // One entry for each time the list asks for the dialog: record, borrowing key, and mode,
        // where 0 is lending and 1 is return. The checks after each mnJieClick read the last
        // entry.
        QList<QList<int>> opened;
        // Stands in for the list's own way of opening the dialog and plays the user inside the
        // call. A failing QCOMPARE in here leaves only the lambda; the failure is recorded, but
        // the outer test goes on to its next statement.
        list.setBorrowEditor([&](int rec, int borrowing, int mode) {
            opened << QList<int>{rec, borrowing, mode};
            auto d = openDialog(kind, rec, mode == 1 ? borrowing : 0);
            if (mode == 0) {
                QCOMPARE(d->windowTitle(), r.word + QStringLiteral("借用"));
                QCOMPARE(d->ZLName->text(), QStringLiteral("名称B-1"));
                QVERIFY(d->ChangeMan->isEnabled() && !d->GhMan->isEnabled() && d->GhDate->isReadOnly());
                // A date years back, so that the later check on the register row can tell the
                // borrowing date from the server's time.
                d->ChangeDate->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(9, 0)));
                ComboSelectCode(d->ChangeMan, QStringLiteral("P6"));
                d->ChangeEndDate->setText(QStringLiteral("2020-01-09 18:00"));
                // The surrounding blanks are deliberate: the stored remark is expected to be 投标
                // without them.
                d->ChNote->setPlainText(QStringLiteral(" 投标 "));
                d->BtnSaveClose->click();
                QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
                QVERIFY(!d->isVisible());
                return;
            }
            QCOMPARE(d->windowTitle(), r.word + QStringLiteral("归还"));
            QCOMPARE(d->Dancode->text(), expected);
            QCOMPARE(d->ChangeMan->currentText(), QStringLiteral("张主管"));
            QCOMPARE(d->ChangeEndDate->text(), QStringLiteral("2020-01-09 18:00"));
            // In the return everything entered at the lending is locked, and the handler and
            // return date, locked in the lending branch above, are open instead.
            QVERIFY(!d->ChangeMan->isEnabled() && !d->CMBDepartID->isEnabled() && !d->ChangeDate->isEnabled());
            QVERIFY(d->ChangeEndDate->isReadOnly() && d->GhMan->isEnabled() && !d->GhDate->isReadOnly());
            // The first two clicks are each refused for one absent entry, the handler before the
            // date, and the record must still carry its mark afterwards. The third click, with
            // both entered, saves.
            d->BtnSaveClose->click();
            QCOMPARE(messages->last().text, QStringLiteral("请选择处理人员!"));
            ComboSelectCode(d->GhMan, QStringLiteral("P7"));
            d->BtnSaveClose->click();
            QCOMPARE(messages->last().text, QStringLiteral("请输入归还日期!"));
            QVERIFY(openBorrowing(kind, rec) == borrowing);
            d->GhDate->setText(QStringLiteral("2020-01-08 16:30"));
            d->GhNote->setText(QStringLiteral("完好"));
            // Changes the operator just before the save that succeeds, so that InputMan must turn
            // from ADMIN into P7 while the borrower stays P6.
            session->dm().LoginUserID = QStringLiteral("P7");
            d->BtnSaveClose->click();
            QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        });

        // Runs the whole lending, since the editor lambda is called before this returns. The table
        // then holds a single record, so its key can be read without a condition.
        list.mnJieClick();
        const int key = session->value(QStringLiteral("select Recnum from ") + r.borrowTable).toInt();
        QCOMPARE(opened.last(), (QList<int>{record, 0, 0}));
        // concat_ws leaves NULL arguments out, which would shift the later fields; coalesce keeps
        // the department's place. The 0 in the expected text therefore means that no department
        // was stored.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', JYCode, ZlRecnum, to_char(ChangeDate, 'YYYY-MM-DD HH24:MI'), "
                                     "to_char(ChangeEndDate, 'YYYY-MM-DD HH24:MI'), coalesce(DepartID, 0), ChangeMan, "
                                     "ChNote, InputMan, InputDate is not null) from ")
                      + r.borrowTable),
                 expected + QStringLiteral("|%1|2020-01-02 09:00|2020-01-09 18:00|0|P6|投标|ADMIN|t").arg(record));
        // The row must point to the new borrowing and be dated within the last ten minutes. A mark
        // that copied the borrowing date of 2020-01-02 would fail here.
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where ZlRecnum = ? and EndRecnum = ? "
                                      "and ChangeDate > localtimestamp - interval '10 minutes'")
                           .arg(r.table),
                       {record, key}),
                 1);

        // the list was not read again: the state comes from the database
        list.mnJieClick();
        QCOMPARE(opened.last(), (QList<int>{record, key, 1}));
        // Both parts of the mark have to be cleared together, the key as well as the time.
        QCOMPARE(text(QStringLiteral("select concat_ws('|', coalesce(EndRecnum, 0), ChangeDate is null) from ") + r.table),
                 QStringLiteral("0|t"));
        QCOMPARE(text(QStringLiteral("select concat_ws('|', GhMan, to_char(GhDate, 'YYYY-MM-DD HH24:MI'), GhNote, "
                                     "InputMan, ChangeMan) from ")
                      + r.borrowTable),
                 QStringLiteral("P7|2020-01-08 16:30|完好|P7|P6"));

        session->dm().LoginUserID = QStringLiteral("ADMIN");
        // With the mark gone the same command lends again in mode 0. The larger key below shows
        // that a new record was written and the returned one was not reopened.
        list.mnJieClick();
        QCOMPARE(opened.last(), (QList<int>{record, 0, 0}));
        QCOMPARE(count(QStringLiteral("select count(*) from ") + r.borrowTable), 2);
        QVERIFY(openBorrowing(kind, record) > key);
        // Three dialogs were opened and closed, each logging its entry and its exit: two lendings
        // give four lines and one return gives two, six in all.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks in (?, ?, ?, ?)"),
                       {QStringLiteral("进入") + r.word + QStringLiteral("借用"),
                        QStringLiteral("退出") + r.word + QStringLiteral("借用"),
                        QStringLiteral("进入") + r.word + QStringLiteral("归还"),
                        QStringLiteral("退出") + r.word + QStringLiteral("归还")}),
                 6);
    }

    // The borrower is required; one typed without a list entry is refused
    // as leaving the box would; no department stores NULL.
    void borrower_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Borrower code and department as stored, with 0 for NULL. An empty text means that no
        // borrowing was written, and the test derives from it whether the dialog stays open and
        // whether the register row is marked.
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << "" << "请选择借用人人!" << "";
        QTest::newRow("blank") << "  " << "请选择借用人人!" << "";
        QTest::newRow("not in the list") << "路人甲" << "此人员不存在!" << "";
        QTest::newRow("chosen") << "李文员" << "保存成功!" << "P7|0";
    }
    void borrower()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("C-1"));
        auto d = openDialog(OfficeRegisterKind::Certificates, record);
        // findText gives -1 for a name that is not in the list. Index -1 clears the selection, and
        // the name is then typed as free text, as a user could do; 李文员 is found and selected as an
        // entry.
        const int at = d->ChangeMan->findText(typed);
        d->ChangeMan->setCurrentIndex(at);
        if (at < 0)
            d->ChangeMan->setEditText(typed);
        d->BtnSaveClose->click();
        QCOMPARE(messages->last().text, message);
        QCOMPARE(text("select concat_ws('|', ChangeMan, coalesce(DepartID, 0)) from WorkPapersCh_Values"), stored);
        QCOMPARE(d->isVisible(), stored.isEmpty());
        QCOMPARE(count("select count(*) from WorkPapersList where EndRecnum is not null"), stored.isEmpty() ? 0 : 1);
    }

    // A borrowing whose borrower is the operator, taken back while another
    // person bears the operator's name too: the box shows the operator's own
    // entry, and the return saves with the borrower as he was.
    void operatorKeptOnSecondSave()
    {
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values ('N1', '管理员', 0, 1)"));
        // Runs on every way out of the test, including a failed comparison that returns early.
        // init does not empty DepartPeson, so the namesake would otherwise stay for the tests that
        // follow.
        const auto namesakeGone = qScopeGuard([this] { exec("delete from DepartPeson where C_code = 'N1'"); });
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("C-1"));
        auto d = openDialog(OfficeRegisterKind::Certificates, record);
        d->ChangeDate->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(9, 0)));
        // Selected by code, because two entries now show the name 管理员 and the text alone cannot
        // tell ADMIN from N1.
        ComboSelectCode(d->ChangeMan, QStringLiteral("ADMIN"));
        d->BtnSaveClose->click();
        // The dash keeps a place for the handler while it is NULL, so ADMIN|- reads as lent and
        // not yet returned.
        const QString row = QStringLiteral("select concat_ws('|', ChangeMan, coalesce(GhMan, '-')) from WorkPapersCh_Values");
        QCOMPARE(text(row), QStringLiteral("ADMIN|-"));
        // A new dialog has to find the borrower again from the stored code; count simply fetches
        // the key, as there is one borrowing.
        auto back = openDialog(OfficeRegisterKind::Certificates, record,
                               count("select Recnum from WorkPapersCh_Values"));
        ComboSelectCode(back->GhMan, QStringLiteral("P7"));
        back->GhDate->setText(QStringLiteral("2020-01-08 16:30"));
        // Drops the lending's message, so the comparison after the click proves that the return
        // produced exactly one message and no complaint about the borrower.
        messages->clear();
        back->BtnSaveClose->click();
        QCOMPARE(messages->texts(), QStringList{"保存成功!"});
        QCOMPARE(text(row), QStringLiteral("ADMIN|P7"));
    }

    // A dialog opened on a state another workstation has moved on from
    // saves nothing: a lending meanwhile refuses a second lending, a return
    // meanwhile refuses a second return.
    void movedOnMeanwhile_data()
    {
        QTest::addColumn<OfficeRegisterKind>("kind");
        QTest::addColumn<bool>("returning");
        QTest::addColumn<QString>("message");
        QTest::newRow("certificate lent") << OfficeRegisterKind::Certificates << false << "该证件已借出，请刷新后再操作！";
        QTest::newRow("file lent") << OfficeRegisterKind::Files << false << "该资料已借出，请刷新后再操作！";
        QTest::newRow("certificate returned") << OfficeRegisterKind::Certificates << true << "该证件已归还，请刷新后再操作！";
        QTest::newRow("file returned") << OfficeRegisterKind::Files << true << "该资料已归还，请刷新后再操作！";
    }
    void movedOnMeanwhile()
    {
        QFETCH(OfficeRegisterKind, kind);
        QFETCH(bool, returning);
        QFETCH(QString, message);
        const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
        const int record = addRecord(kind, QStringLiteral("M-1"));
        // For the return cases the record is lent first, giving a key above 0 and two return
        // dialogs. Otherwise the key is 0 and both dialogs are lendings.
        if (returning)
            QVERIFY(lend(session->dm().db(), kind, record, QDateTime::currentDateTime()).done());
        const int key = openBorrowing(kind, record);
        // Both dialogs must be open before either saves; that way the second still holds the state
        // that the first is about to change.
        auto first = openDialog(kind, record, key);
        auto second = openDialog(kind, record, key);
        // Fills in what either mode requires, so the second save cannot be turned down for an
        // absent entry and its refusal can come only from the changed state.
        for (auto* d : {first.get(), second.get()}) {
            ComboSelectCode(d->ChangeMan, QStringLiteral("P6"));
            ComboSelectCode(d->GhMan, QStringLiteral("P7"));
            d->GhDate->setText(QStringLiteral("2024-05-01 08:30"));
        }
        first->BtnSaveClose->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        // Taken after the first save and before the second. The order by inside string_agg makes
        // the two texts comparable, and a further record or a changed handler or return date would
        // show.
        const QString before =
            text(QStringLiteral("select string_agg(concat_ws('|', Recnum, GhMan, GhDate), ',' order by Recnum) from ")
                 + r.borrowTable);
        // After a lending this is the key and time of the mark; after a return both are NULL,
        // concat_ws skips them and the text is empty.
        const QString mark = text(QStringLiteral("select concat_ws('|', EndRecnum, ChangeDate) from ") + r.table);
        second->GhNote->setText(QStringLiteral("再还"));
        second->BtnSaveClose->click();
        QCOMPARE(messages->last().text, message);
        QVERIFY(second->isVisible());
        QCOMPARE(text(QStringLiteral("select string_agg(concat_ws('|', Recnum, GhMan, GhDate), ',' order by Recnum) from ")
                      + r.borrowTable),
                 before);
        QCOMPARE(text(QStringLiteral("select concat_ws('|', EndRecnum, ChangeDate) from ") + r.table), mark);
    }

    // Eight workstations lending one certificate at once: one borrowing
    // record and one mark; the others are refused and write nothing.
    void eightLendAtOnce()
    {
        constexpr int Connections = 8;
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("E-1"));
        // Given its full size before the threads start, so each thread writes its own element and
        // the list never has to grow while they run.
        QList<StepOutcome> outcomes(Connections);
        // ready counts the threads that have their connection open, go holds them until all do.
        // Without the pair the first thread could finish its lending before the last had
        // connected, and nothing would compete.
        QSemaphore ready, go;
        QList<QThread*> threads;
        for (int t = 0; t < Connections; ++t) {
            // t is captured by value because the loop changes it while the threads run; the other
            // locals are captured by reference and must outlive the threads, which are joined
            // further down.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("lend_%1").arg(t);
                {
                    // Opened in the thread that uses it, as Qt requires. The inner braces destroy
                    // this handle before removeDatabase, which expects that no QSqlDatabase object
                    // still refers to the connection.
                    QSqlDatabase db = session->database().openConnection(name);
                    ready.release();
                    go.acquire();
                    outcomes[t] = lend(db, OfficeRegisterKind::Certificates, record, QDateTime::currentDateTime());
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        // Waits for all eight permits, one from each connected thread, and then lets all eight go
        // in one step.
        ready.acquire(Connections);
        go.release(Connections);
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        int done = 0;
        for (const StepOutcome& out : outcomes) {
            // A loser must report the ordinary refusal of a record already lent; a database error
            // such as a deadlock or a unique violation would show as a different message.
            if (out.done())
                ++done;
            else
                QCOMPARE(out.message, OfficeLentRefusal(OfficeRegisterKind::Certificates));
        }
        QCOMPARE(done, 1);
        QCOMPARE(count("select count(*) from WorkPapersCh_Values"), 1);
        // The join shows that the one mark points to the one record that exists, not merely that
        // each table has a row.
        QCOMPARE(count("select count(*) from WorkPapersList a join WorkPapersCh_Values b on b.Recnum = a.EndRecnum"), 1);
    }

    // A failure after the borrowing record was written (the mark refused by
    // the database) leaves neither the record nor the mark, nor its number
    // taken; the dialog stays open with its input.
    void failureAfterTheInsert()
    {
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("F-1"));
        // Remembered so that the end of the test can show that the number drawn for the failed
        // borrowing was given back.
        const QString next = text("select CurrNo from SetXuhaoNo where XuNo = 60");
        // A function in pg_temp belongs to the session's own connection and disappears with it.
        QVERIFY(exec("create function pg_temp.refuse() returns trigger language plpgsql as "
                     "$$ begin raise exception 'refused'; end $$"));
        // Fires on updates of the register row only, so the insert of the borrowing record
        // succeeds and the failure comes at the later step, setting the mark.
        QVERIFY(exec("create trigger refuse_mark before update on WorkPapersList for each row "
                     "execute function pg_temp.refuse()"));
        auto d = openDialog(OfficeRegisterKind::Certificates, record);
        ComboSelectCode(d->ChangeMan, QStringLiteral("P6"));
        d->ChNote->setPlainText(QStringLiteral("备查"));
        d->BtnSaveClose->click();
        // Dropped before the first check, because a failing check leaves the test at once and init
        // would not remove the trigger.
        QVERIFY(exec("drop trigger refuse_mark on WorkPapersList"));
        QCOMPARE(messages->last().text, QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->ChNote->toPlainText(), QStringLiteral("备查"));
        QCOMPARE(count("select count(*) from WorkPapersCh_Values"), 0);
        QCOMPARE(text("select concat_ws('|', coalesce(EndRecnum, 0), ChangeDate is null) from WorkPapersList"),
                 QStringLiteral("0|t"));
        // An unchanged counter means that the number is drawn in the same transaction as the
        // record and rolled back with it.
        QCOMPARE(text("select CurrNo from SetXuhaoNo where XuNo = 60"), next);
    }

    // 保存打印 counts the print of the record it saves (first operator and
    // date kept) and writes its pages after the save.
    void saveAndPrint()
    {
        const int record = addRecord(OfficeRegisterKind::Files, QStringLiteral("P-1"));
        const qsizetype files = QDir(pdfFolder.path()).entryList(QDir::Files).size();
        auto d = openDialog(OfficeRegisterKind::Files, record);
        ComboSelectCode(d->ChangeMan, QStringLiteral("P6"));
        d->BtnSavePrint->click();
        // Looks through all messages instead of the last one, as printing follows the save and
        // could add its own.
        QVERIFY(messages->contains(QStringLiteral("保存成功!")));
        QVERIFY(!d->isVisible());
        QCOMPARE(text("select concat_ws('|', PrintNum, PrintMan, PrintDate is not null) from WorkZlChange_Values"),
                 QStringLiteral("1|ADMIN|t"));
        QCOMPARE(QDir(pdfFolder.path()).entryList(QDir::Files).size(), files + 1);
        QCOMPARE(openBorrowing(OfficeRegisterKind::Files, record),
                 session->value("select Recnum from WorkZlChange_Values").toInt());
    }

    // The list's ranges take the whole last day; with the box cleared no
    // date applies; each date kind filters its own column.
    void dateRanges_data()
    {
        QTest::addColumn<int>("dateKind");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QList<int>>("listed");  // borrowings 0: 05-31 18:00, 1: 06-01 00:00
        // The two borrowings lie on either side of the end of May: 05-31 18:00 must be listed,
        // although it is later than midnight of the last day, and 06-01 00:00 must not.
        QTest::newRow("借用日期 in May") << 1 << true << QList<int>{0};
        QTest::newRow("no date condition") << 1 << false << QList<int>{1, 0};
        // Borrowing 1 alone has a return date, 2020-05-20, so it is listed here although it was
        // lent in June.
        QTest::newRow("归还日期 in May") << 2 << true << QList<int>{1};
        QTest::newRow("打印日期 in May") << 3 << true << QList<int>{};
        // The entry date is set when the test runs and no borrowing was printed, so neither this
        // kind nor 打印日期 finds anything in May 2020.
        QTest::newRow("制单日期 in May") << 0 << true << QList<int>{};
    }
    void dateRanges()
    {
        QFETCH(int, dateKind);
        QFETCH(bool, ticked);
        QFETCH(QList<int>, listed);
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("D-1"));
        QList<int> keys;
        for (const QDateTime& when : {QDateTime(QDate(2020, 5, 31), QTime(18, 0)), QDateTime(QDate(2020, 6, 1), QTime(0, 0))}) {
            QVERIFY(lend(session->dm().db(), OfficeRegisterKind::Certificates, record, when).done());
            keys << openBorrowing(OfficeRegisterKind::Certificates, record);
            // Clears the mark directly, because the service refuses to lend a record that is still
            // marked. This leaves the first borrowing without return data, which the 归还日期 case
            // depends on.
            QVERIFY(exec("update WorkPapersList set EndRecnum = null, ChangeDate = null"));
        }
        QVERIFY(exec("update WorkPapersCh_Values set GhDate = '2020-05-20' where Recnum = ?", {keys[1]}));
        auto list = openList(OfficeRegisterKind::Certificates);
        // Before the query there is no row to print; after it the button follows whether the
        // result has any.
        QVERIFY(!list->BtnPrint->isEnabled());
        setRange(*list, dateKind, QDate(2020, 5, 1), QDate(2020, 5, 31), ticked);
        list->QueryClick();
        // The data rows name borrowings by position, since the keys are known only after the
        // inserts; they are translated here, keeping the expected order.
        QList<int> expected;
        for (int i : listed)
            expected << keys[i];
        QCOMPARE(keysOf(*list), expected);
        QCOMPARE(list->StatusTotal->text(), QStringLiteral("合计：%1条").arg(expected.size()));
        QCOMPARE(list->BtnPrint->isEnabled(), !expected.isEmpty());
    }

    // The texts, the department and a person by kind; a borrowing without
    // department is listed for every operator; the file list never shows
    // certificate borrowings.
    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("personKind");
        QTest::addColumn<QList<int>>("listed");  // borrowings 0: P6, 办公室, B-1; 1: P7, none, X-2 ; 2: outside the scope
        // Lower-case b finds 名称B-1, so the search ignores case.
        QTest::newRow("name") << "ZLName" << "名称b" << 0 << QList<int>{0};
        QTest::newRow("number of the record") << "ZLName" << "x-2" << 0 << QList<int>{1};
        // The percent sign must be taken literally. Borrowing 0 has the remark 押金50元, which would
        // also match if % acted as the LIKE wildcard.
        QTest::newRow("remark") << "ChNote" << "50%" << 0 << QList<int>{1};
        // Borrowing 2 has the same borrower but lies in department 2, outside the scope, so only
        // borrowing 1 remains.
        QTest::newRow("borrower") << "JsMan" << "P7" << 0 << QList<int>{1};
        QTest::newRow("handler") << "JsMan" << "P7" << 1 << QList<int>{0};
        // The person kinds used here are 0 borrower, 1 handler and 3 printer; the same person box
        // is compared with a different column for each.
        QTest::newRow("printer") << "JsMan" << "P6" << 3 << QList<int>{1};
        QTest::newRow("department") << "CMBDepartID" << "1" << 0 << QList<int>{0};
        QTest::newRow("nothing") << "" << "" << 0 << QList<int>{1, 0};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(int, personKind);
        QFETCH(QList<int>, listed);
        const auto C = OfficeRegisterKind::Certificates;
        const int first = addRecord(C, QStringLiteral("B-1"));
        const int second = addRecord(C, QStringLiteral("X-2"));
        const int third = addRecord(C, QStringLiteral("Y-3"));
        QList<int> keys;
        QVERIFY(lend(session->dm().db(), C, first, QDateTime(QDate(2021, 1, 1), QTime(8, 0)), 1, QStringLiteral("P6")).done());
        // Department 0 is the service's way of saying none. This borrowing belongs to no
        // department, so the scope must not hide it.
        QVERIFY(lend(session->dm().db(), C, second, QDateTime(QDate(2021, 1, 2), QTime(8, 0)), 0, QStringLiteral("P7")).done());
        QVERIFY(lend(session->dm().db(), C, third, QDateTime(QDate(2021, 1, 3), QTime(8, 0)), 2, QStringLiteral("P7")).done());
        for (int record : {first, second, third})
            keys << openBorrowing(C, record);
        // Handler, remark and printer are written straight to the rows, which spares a return and
        // a print for each case.
        QVERIFY(exec("update WorkPapersCh_Values set GhMan = 'P7' where Recnum = ?", {keys[0]}));
        QVERIFY(exec("update WorkPapersCh_Values set ChNote = '押金50%', PrintMan = 'P6' where Recnum = ?", {keys[1]}));
        QVERIFY(exec("update WorkPapersCh_Values set ChNote = '押金50元' where Recnum = ?", {keys[0]}));
        // a file borrowing never shows in the certificate list, nor the other way round
        const int file = addRecord(OfficeRegisterKind::Files, QStringLiteral("B-1"));
        QVERIFY(lend(session->dm().db(), OfficeRegisterKind::Files, file, QDateTime(QDate(2021, 1, 4), QTime(8, 0))).done());

        auto list = openList(C);
        // The box is cleared, so the dates have no effect and each case tests its own filter
        // alone.
        setRange(*list, 1, QDate(2021, 1, 1), QDate(2021, 1, 31), false);
        if (control == QLatin1String("JsMan")) {
            qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CBpenson")))->setCurrentIndex(personKind);
            ComboSelectCode(qobject_cast<QComboBox*>(list->Panel->control(control)), value);
        } else if (control == QLatin1String("CMBDepartID")) {
            ComboSelectID(qobject_cast<QComboBox*>(list->Panel->control(control)), value.toInt());
        } else if (!control.isEmpty()) {
            qobject_cast<QLineEdit*>(list->Panel->control(control))->setText(value);
        }
        list->QueryClick();
        QList<int> expected;
        for (int i : listed)
            expected << keys[i];
        QCOMPARE(keysOf(*list), expected);

        auto files = openList(OfficeRegisterKind::Files);
        setRange(*files, 1, QDate(2021, 1, 1), QDate(2021, 1, 31), false);
        files->QueryClick();
        // The file list must give exactly the one file borrowing, while three certificate
        // borrowings exist beside it.
        QCOMPARE(keysOf(*files), QList<int>{openBorrowing(OfficeRegisterKind::Files, file)});
        const GridModel* m = files->DBGrid1->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ZlCode"))).toString(), QStringLiteral("B-1"));
    }

    // 打印 counts the current record's print and queries again, so that
    // 打印次数 shows it; 打印员 then finds it by its first printer.
    void printFromTheList()
    {
        const int record = addRecord(OfficeRegisterKind::Certificates, QStringLiteral("L-1"));
        QVERIFY(lend(session->dm().db(), OfficeRegisterKind::Certificates, record,
                     QDateTime(QDate(2022, 3, 1), QTime(10, 0)))
                    .done());
        auto list = openList(OfficeRegisterKind::Certificates);
        // From and to are the same day, and the borrowing at 10:00 must still fall within it.
        setRange(*list, 1, QDate(2022, 3, 1), QDate(2022, 3, 1));
        list->QueryClick();
        const GridModel* m = list->DBGrid1->gridModel();
        // An unprinted borrowing has NULL, not 0, as its number of prints.
        QVERIFY(m->value(0, m->fieldIndex(QStringLiteral("PrintNum"))).isNull());
        list->DBGrid1->setCurrentRow(0);
        // The second click comes without selecting the row again, so the query after the first
        // print has to leave the borrowing current; otherwise the count would not reach 2.
        list->BtnPrintClick();
        list->BtnPrintClick();
        // Fetched anew after the queries that printing runs, so as not to rely on the earlier
        // pointer still being the grid's model.
        m = list->DBGrid1->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("PrintNum"))).toInt(), 2);
        // The expected name is read from the table because the seeding leaves an existing ADMIN
        // row, with whatever name it has, untouched.
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("PrintManName"))).toString(),
                 text("select C_name from DepartPeson where C_code = 'ADMIN'"));
        qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("CBpenson")))->setCurrentIndex(3);
        ComboSelectCode(qobject_cast<QComboBox*>(list->Panel->control(QStringLiteral("JsMan"))), QStringLiteral("ADMIN"));
        list->QueryClick();
        QCOMPARE(list->DBGrid1->recordCount(), 1);
    }

    // Both register forms offer 借用归还 and 借用归还明细 by the borrow
    // right alone; 借用归还明细 opens the register's list as a modal window.
    void borrowRight_data()
    {
        QTest::addColumn<OfficeRegisterKind>("kind");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("enabled");
        // Rights are numbers set between commas. 103145 opens borrowing for certificates and
        // 103135 for files, and the second row shows that one does not stand for the other.
        QTest::newRow("certificates, 103145") << OfficeRegisterKind::Certificates << ",103145," << true;
        QTest::newRow("certificates, the file right") << OfficeRegisterKind::Certificates << ",103135," << false;
        QTest::newRow("files, 103135") << OfficeRegisterKind::Files << ",103135," << true;
        QTest::newRow("files, none") << OfficeRegisterKind::Files << "" << false;
    }
    void borrowRight()
    {
        QFETCH(OfficeRegisterKind, kind);
        QFETCH(QString, right);
        QFETCH(bool, enabled);
        // An ordinary person is needed: lendAndReturn shows that ADMIN gets the borrow button even
        // with the rights cleared, which would make the disabled cases impossible.
        session->dm().LoginUserID = QStringLiteral("P6");
        session->dm().UserRights = {right};
        TFrmOfficeRegisterList list(kind);
        list.show();
        QCOMPARE(list.BtnBorrow->isEnabled(), enabled);
        QCOMPARE(list.BtnBorrowList->isEnabled(), enabled);
        QCOMPARE(list.NBorrow->isEnabled(), enabled);
        QCOMPARE(list.NBorrowList->isEnabled(), enabled);
        if (!enabled)
            return;
        // Must return while the list is still open, since the checks below look for the visible
        // window.
        list.mnJHmxClick();
        TFrmOfficeBorrowingList* shown = nullptr;
        // The list may sit inside a host window or be a top-level window itself, so each top-level
        // widget is searched for a child list and then tested as one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = w->findChild<TFrmOfficeBorrowingList*>(); l && l->isVisible())
                shown = l;
            else if (auto* self = qobject_cast<TFrmOfficeBorrowingList*>(w); self && self->isVisible())
                shown = self;
        QVERIFY(shown);
        QCOMPARE(shown->kind(), kind);
        QCOMPARE(shown->caption(), OfficeBorrowingOf(kind).listCaption);
        // Opening the list writes its entry line to the log exactly once; init emptied the log, so
        // earlier openings do not count.
        QCOMPARE(count("select count(*) from z_sys_log where c_remarks = ?",
                       {QStringLiteral("进入") + OfficeBorrowingOf(kind).listCaption}),
                 1);
        // Closes the window that contains the list, not just the list, so that no modal window is
        // left over for later tests.
        shown->window()->close();
    }
};

// The Q_OBJECT class is declared in a source file and not in a header, so the moc output has to be
// included after it, as the last line does.
VELMORA_TEST_MAIN(TestOfficeBorrowing)
#include "tst_office_borrowing.moc"
