// What follows a dispatch, against the real database: settlement of
// delivery and pick-up jobs (checks, porters and porterage, the document's
// delivered date and its return to dispatch, concurrent settlers, a failure
// rolled back), receipt confirmation, cancellation by document and by job,
// the change of a settled job, and the menu items.

#include "delivery/DeliveryResultPanel.h"
#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "delivery/UntCarDeliveryCheck.h"
#include "delivery/UntDeliveryJobs.h"
#include "delivery/UntDeliveryLahuo.h"
#include "delivery/UntDeliverySong.h"
#include "delivery/UntDeliveryOnther.h"
#include "core/RecordVersion.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {
// Both moments lie after the wanted date of 2026-03-01 10:00 that dispatched() writes, so a state
// string shows at once which date was stored. The expected texts "2026-03-05 14:30" and
// "2026-03-09 09:00" are written out by hand in the tests and have to change together with these
// constants.
const QDateTime Arrived(QDate(2026, 3, 5), QTime(14, 30));
const QDateTime Later(QDate(2026, 3, 9), QTime(9, 0));

// A complete entry that settle() and change() accept as it stands; the tests spoil or extend
// single fields of it. Porters and fees stay unset, so a test that is about them fills them in
// itself.
DeliveryResultInput Delivered(const QDateTime& when = Arrived)
{
    DeliveryResultInput in;
    in.result = DeliveryResultInput::Done;
    in.doneDate = when;
    in.plate = QStringLiteral("闽A001");
    in.driver = QStringLiteral("D1");
    return in;
}

// Built on Delivered() so that plate and driver already pass the checks and the result, the dates
// and the reason are the difference. Without an argument the next date is a null QDateTime, which
// leaves the document's wanted date as it was: in documentFollowsJobs() the second pick-up fails
// without one and 2026-03-09 09:00 stays.
DeliveryResultInput NotDelivered(const QDateTime& next = {})
{
    DeliveryResultInput in = Delivered();
    in.result = DeliveryResultInput::Failed;
    in.doneDate = {};
    in.nextDate = next;
    in.reason = QStringLiteral("客户不在家");
    return in;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and init() before each data row.
// The tests share one session and one database and do not clear their rows afterwards, so a test
// takes document numbers of its own (SF-1, TP-1, CX-2); reusing a number would mix the jobs of two
// tests.
class TestDeliveryResults : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). The helpers below dereference
    // it without a check, so they can be called between those two points and not from a
    // constructor.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // Gives a new workflow on the session's connection for the operator `who`. That code ends up
    // in the stored columns, so direct calls leave "U1" as ResultMan while saves through a form
    // leave "ADMIN", the login of init(); the expected strings tell the two ways apart by it.
    DeliveryWorkflow workflow(const QString& who = QStringLiteral("U1")) { return DeliveryWorkflow(db(), who); }

    // A printed, approved document that asks for delivery (a transfer: its
    // two rows), dispatched to `cars` cars with porters P1 and P2; its jobs
    // in creation order.
    QList<int> dispatched(const QString& number, int cars = 1, int kind = 16)
    {
        // Writes one document row that is already printed and approved by ADMIN. `flags | 6` adds
        // the same two bits to both variants, so 1 is stored as 7 and 0 as 6. The wanted date is
        // fixed while the other dates come from the server's clock, which is why documentState()
        // prints the wanted date and reduces approval to true or false.
        const auto row = [&](int flags, int store) {
            return exec(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, "
                                       "ZDMan, YewuFlag, UserName, PrintDate, SongHuoCheckDate, SongHuoCheckMan, "
                                       "SonghuoDate) values (?, ?, ?, ?, localtimestamp, 'ADMIN', 1, '林晓', "
                                       "localtimestamp, localtimestamp, 'ADMIN', '2026-03-01 10:00')"),
                        {number, kind, flags | 6, store});
        };
        // Kind 2 gets two rows under one number: store 1 with flags 7 and store 2 with flags 6.
        // Kinds 16 and 12 get one row with 7, others such as 11 and 17 one row with 6. A failed
        // insert ends in an empty list, which callers notice by checking the number of jobs.
        if (!(kind == 2 ? row(1, 1) && row(0, 2) : row(kind == 16 || kind == 12 ? 1 : 0, 1)))
            return {};
        // The order of the cars is the order of the jobs returned, so jobs[0] belongs to 闽A001 and
        // jobs[1] to 闽A002. The third car goes out without a driver, like its row in CarListInfo.
        // mid() cuts the list to `cars` entries, so more than three cars cannot be had from here.
        const QList<DispatchCar> all{{QStringLiteral("闽A001"), {}, QStringLiteral("D1")},
                                     {QStringLiteral("闽A002"), {}, QStringLiteral("D1")},
                                     {QStringLiteral("闽A003"), {}, {}}};
        // The dispatch runs as U1 whereas the approval written above is ADMIN's.
        // deliveredLeavesApproval() relies on that difference when it expects "ADMIN|U1" on a
        // document that kept its first approver and dispatcher.
        const DispatchResult r = workflow().dispatch(DeliveryWorkflow::variant(DeliveryWorkflow::classOfKind(kind)),
                                                     workflow().dispatchDocuments({number}), all.mid(0, cars),
                                                     {QStringLiteral("P1"), QStringLiteral("P2")});
        return r.jobs;
    }
    // The document's delivery columns: delivered date, approval, dispatch, cancellation, wanted date.
    QString documentState(const QString& number)
    {
        // The rows of a transfer are folded into one line: bool_and gives true when both rows have
        // the column filled, whereas max() skips nulls, so a single filled row is enough to show a
        // date. A test that needs the delivered date on both rows counts them, as
        // pickUpSettlementForm() does. Example: "-|true|true|false|2026-03-01 10:00" is
        // undelivered, approved, dispatched and not cancelled.
        return text(QStringLiteral("select coalesce(to_char(max(SongDaoDate), 'YYYY-MM-DD HH24:MI'), '-') || '|' || "
                                   "bool_and(SongHuoCheckDate is not null) || '|' || bool_and(SongHuoPdDate is not null) "
                                   "|| '|' || bool_and(QuxiaoDate is not null) || '|' || "
                                   "to_char(max(SonghuoDate), 'YYYY-MM-DD HH24:MI') from StoreGoodsInOut where InOutNo = ?"),
                    {number});
    }
    QString porters(int job)
    {
        // A fee that is null prints as "-" and a stored zero as "0.0000", which separates a porter
        // merely dispatched from one who was settled without a fee. The rows come in RecNum order;
        // a job with no porters gives an empty string, because string_agg over no rows is null and
        // coalesce replaces it.
        return text(QStringLiteral("select coalesce(string_agg(TruckMan || ':' || coalesce(TruckFee::text, '-'), ',' "
                                   "order by RecNum), '') from CarDelivery_Detail where DelID = ?"),
                    {job});
    }
    QString jobState(int job)
    {
        // In the tests DelFlag is 0 for a job on the road, 1 for one done and 2 for one failed. An
        // open job reads "0|-|-" and a failed one "2|-|-", since a failure stores neither
        // completion date nor ResultMan.
        return text(QStringLiteral("select DelFlag || '|' || coalesce(to_char(ResultDate, 'YYYY-MM-DD HH24:MI'), '-') "
                                   "|| '|' || coalesce(ResultMan, '-') from CarDelivery where DelID = ?"),
                    {job});
    }
    // Ready for dispatch as the dispatch lists test it.
    bool offeredForDispatch(const QString& number)
    {
        // The conditions are the workflow's own SQL fragments appended to the query, so this
        // follows a change of the rule without being edited. They are glued on behind the
        // placeholder and have to continue the where clause. A transfer may match with two rows,
        // hence the comparison with zero and not with one.
        return count(QStringLiteral("select count(*) from StoreGoodsInOut a where a.InOutNo = ?")
                         + DeliveryWorkflow::asksForDelivery() + DeliveryWorkflow::listedRow()
                         + DeliveryWorkflow::readyForDispatch(0, 0),
                     {number})
               > 0;
    }
    template <class Form>
    std::unique_ptr<Form> open(const QString& number)
    {
        // The text given need not be a full number: confirmation() passes "QR-" and gets several
        // documents. A test that wants a single one must therefore pick a number that is not
        // contained in another's.
        auto form = FormDriver::showQueried<Form>(QStringLiteral("InOutNo"), number);
        return form;
    }
    // The list of class Form queried for `number` with its date ranges
    // unticked, so that no fixture depends on the day it runs.
    template <class Form>
    std::unique_ptr<Form> openAnyDay(const QString& number)
    {
        // The form is marked as opened from another form before it is shown, and the date box is
        // cleared before the query is run; in another order the list could already be filled by
        // the default dates. Clearing the first box is enough because the second range starts
        // unticked, as listDefaults() checks.
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBDate1"))->setChecked(false);
        if (!FormDriver::setText(form.get(), QStringLiteral("InOutNo"), number)
            || !FormDriver::click(form.get(), QStringLiteral("BtnQuery")))
            return nullptr;
        return form;
    }
    // Offered by 配送审批 (approval asked for before dispatch).
    bool offeredForApproval(const QString& number)
    {
        // The parameter is raised while the list is built and queried and set back to 0, the value
        // init() gives it, before the result is looked at. The grid already holds its rows by
        // then, so the count is that of the query made with approval switched on.
        session->dm().SysParams[35] = 1;
        auto form = openAnyDay<TFrmCarDeliveryCheck>(number);
        session->dm().SysParams[35] = 0;
        return form && form->DBGrid1->recordCount() > 0;
    }
    // Maps a caption to the form that should carry it, and listDefaults() uses the same caption as
    // the name of its data row. An unknown caption gives a null pointer, so a new data row without
    // a branch here fails at the test's first check.
    static std::unique_ptr<TFrmDocumentWorkList> workList(const QString& caption)
    {
        if (caption == QStringLiteral("配送审批"))
            return std::make_unique<TFrmCarDeliveryCheck>();
        if (caption == QStringLiteral("送货派工"))
            return std::make_unique<TFrmDeliverySong>();
        if (caption == QStringLiteral("拉货派工"))
            return std::make_unique<TFrmDeliveryLahuo>();
        if (caption == QStringLiteral("送达核算"))
            return std::make_unique<TFrmSongHesuan>();
        if (caption == QStringLiteral("拉回核算"))
            return std::make_unique<TFrmLahuoHesuan>();
        if (caption == QStringLiteral("收货确认"))
            return std::make_unique<TFrmDeliveryQueRen>();
        if (caption == QStringLiteral("配送取消"))
            return std::make_unique<TFrmDeliveryQuXiao>();
        if (caption == QStringLiteral("配送修改"))
            return std::make_unique<TFrmDeliveryUpdate>();
        return nullptr;
    }
    static QStringList items(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The two store names come back in pickUpSettlementForm(), where a transfer from store 1
        // to store 2 has to show the route "一号库 到 二号库".
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        // P1 to P3 serve as porters and D1 and D2 as drivers in the tests, and their UserClass
        // differs accordingly (32 and 1). P3 is not part of a dispatch, so finding it on a job
        // proves that a later save put it there; D2 is assigned to no car and shows that a driver
        // came from the job.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('P2', '李四', 32, 1), ('P3', '王五', 32, 1), "
                                    "('D1', '钱七', 1, 1), ('D2', '孙八', 1, 1), ('U1', '操作员一', 0, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D1', 0), "
                                    "('闽A003', '小货车', null, 0)")));
        // This text and its ValueOrder of 1 are the kindText and the kind that staleSaveRefused()
        // enters for its other delivery; they have to stay in step.
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (32, 1, '展会运输')")));
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void init()
    {
        // Runs before every test and every data row. Logging in as ADMIN fixes the name that form
        // saves store, and zeroing the parameters undoes what a test changed: a failed check
        // returns from the test at once, so a reset at its end might not be reached.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        for (int id : {35, 36, 37, 38, 39, 40})
            session->dm().SysParams[size_t(id)] = 0;
    }

    void cleanupTestCase() { session.reset(); }

    // The checks in their order, by each use's words; a refused entry
    // writes nothing.
    void checks_data()
    {
        // `fault` is a list of words that checks() looks for one by one. Rows with two words prove
        // the order of the checks: with plate and driver both missing the message is the one about
        // the plate, and with result and date both missing the one about the result.
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The enum travels through the table as an int, which QFETCH can read without a metatype
        // declared for it; checks() casts it back.
        const int song = int(DeliveryResultUse::SettleDelivery), la = int(DeliveryResultUse::SettlePickUp),
                  change = int(DeliveryResultUse::Change);
        QTest::newRow("送 no plate, no driver") << song << "plate driver" << "请选择车辆！" << "CarCPH";
        QTest::newRow("送 no driver") << song << "driver" << "请选择送货人员！" << "SongLaMan";
        QTest::newRow("送 no result") << song << "result date" << "请选择送货情况！" << "Result";
        // A missing completion date is reported under the field "Result", the same as a missing
        // result, while a missing reason has the field "NoSuceeNote".
        QTest::newRow("送 no date") << song << "date" << "请输入送到日期！" << "Result";
        QTest::newRow("送 no reason") << song << "reason" << "请输入未送到原因！" << "NoSuceeNote";
        QTest::newRow("拉 no plate") << la << "plate" << "请选择车辆！" << "CarCPH";
        QTest::newRow("拉 no driver") << la << "driver" << "请选择拉货人员！" << "SongLaMan";
        QTest::newRow("拉 no result") << la << "result" << "请选择拉货情况！" << "Result";
        QTest::newRow("拉 no date") << la << "date" << "请输入拉回日期！" << "Result";
        QTest::newRow("拉 blank reason") << la << "reason" << "请输入未拉回原因！" << "NoSuceeNote";
        QTest::newRow("修改 no driver") << change << "driver" << "请选择配送人员！" << "SongLaMan";
        QTest::newRow("修改 no result") << change << "result" << "请选择配送结果情况！" << "Result";
        QTest::newRow("修改 no date") << change << "date" << "请输入拉/送回日期！" << "Result";
        QTest::newRow("修改 no reason") << change << "reason" << "请输入未拉/送回原因！" << "NoSuceeNote";
    }
    void checks()
    {
        QFETCH(int, use);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, field);
        // The row's name becomes part of the number, so each row works on a document of its own.
        // Kind 11 makes the job a pick-up; the settlement of deliveries and the change both start
        // from a sale of kind 16.
        const QList<int> jobs = dispatched(QStringLiteral("CK-%1").arg(QTest::currentDataTag()), 1,
                                           use == int(DeliveryResultUse::SettlePickUp) ? 11 : 16);
        QCOMPARE(jobs.size(), 1);
        // A reason is asked for when the result is failed, so the rows about it start from
        // NotDelivered(); starting from Delivered() they would never reach that check. The other
        // rows start from a complete delivered entry, so nothing but the named fault can be the
        // cause of the refusal.
        DeliveryResultInput in = fault.contains(QStringLiteral("reason")) ? NotDelivered() : Delivered();
        if (fault.contains(QStringLiteral("plate")))
            in.plate.clear();
        // Driver and reason are set to two blanks and not emptied, which makes sure that an entry
        // of spaces counts as missing.
        if (fault.contains(QStringLiteral("driver")))
            in.driver = QStringLiteral("  ");
        if (fault.contains(QStringLiteral("result")))
            in.result = DeliveryResultInput::None;
        if (fault.contains(QStringLiteral("date")))
            in.doneDate = {};
        if (fault.contains(QStringLiteral("reason")))
            in.reason = QStringLiteral("  ");
        // Log rows are counted over the whole table and compared with the count after the call, so
        // the test does not depend on what earlier tests logged.
        const int logRows = count(QStringLiteral("select count(*) from z_sys_log"));
        const QString before = jobState(jobs[0]);
        // For the change rows the job has not been settled and is still open. The message expected
        // is nevertheless the one about the entry, so these rows also fix that a faulty entry is
        // what the operator is told about.
        const StepOutcome out = use == int(DeliveryResultUse::Change) ? workflow().change(jobs[0], in)
                                                                      : workflow().settle(jobs[0], in, DeliveryResultUse(use));
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, message);
        QCOMPARE(out.field, field);
        QCOMPARE(jobState(jobs[0]), before);
        // Both porters still have a null fee. Had the refused call rewritten them, the fees would
        // read 0.0000.
        QCOMPARE(porters(jobs[0]), QStringLiteral("P1:-,P2:-"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), logRows);
    }

    // The settlement form: a row loads the car, driver and porters; fees 30
    // and 20 make 搬运费 "50.00" once the grid is left, a porter added
    // without fee changes nothing until then and is stored with 0.00, the
    // typed porterage is what is stored; the job leaves the list.  Removing
    // every porter leaves "0.00".
    void settlementForm()
    {
        const QList<int> jobs = dispatched(QStringLiteral("SF-1"));
        // The car's own driver is D1. With D2 on the job, the panel's selection can come from the
        // job's row alone and not from the car that was looked up.
        QVERIFY(exec(QStringLiteral("update CarDelivery set SongLaMan = 'D2' where DelID = ?"), {jobs[0]}));
        MessageRecorder messages;
        auto form = open<TFrmSongHesuan>(QStringLiteral("SF-1"));
        QVERIFY(form);
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        DeliveryResultPanel* panel = form->ResultPanel;
        QCOMPARE(panel->job(), jobs[0]);
        QCOMPARE(panel->CarCPH->currentText(), QStringLiteral("闽A001"));
        QCOMPARE(panel->SongLaMan->selectedCode(), QStringLiteral("D2"));
        QCOMPARE(FormDriver::columnTexts(panel->PorterGrid, QStringLiteral("C_code")),
                 (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        // A loaded open job is preset to done, which is why the boxes for the next date and the
        // reason start disabled. Tests that settle as failed through the form have to click
        // RBFailed first.
        QVERIFY(panel->RBDone->isChecked());
        QVERIFY(!panel->NextDate->isEnabled() && !panel->NoSuceeNote->isEnabled());

        // the same porter twice, then none chosen
        ComboSelectCode(panel->TruckMan, QStringLiteral("P2"));
        // The click is expected to arrive even though the porter is refused; the refusal shows in
        // the recorded messages. P2 is already in the grid from the dispatch, and index -1 in the
        // next step stands for no choice.
        QVERIFY(FormDriver::click(panel, "BtnAddPorter"));
        panel->TruckMan->setCurrentIndex(-1);
        QVERIFY(FormDriver::click(panel, "BtnAddPorter"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("请重新选择,已有相同人员!"), QStringLiteral("请选择搬运员!")}));

        QVERIFY(FormDriver::typeInCell(panel->PorterGrid, 0, QStringLiteral("TruckFee"), 30));
        QVERIFY(FormDriver::typeInCell(panel->PorterGrid, 1, QStringLiteral("TruckFee"), 20));
        // The slot for leaving the grid is called directly instead of moving the focus, which
        // would depend on the window being active. The sum is taken here: 30 + 20 gives "50.00".
        panel->PorterGridExit();
        QCOMPARE(panel->TruckageFee->text(), QStringLiteral("50.00"));
        ComboSelectCode(panel->TruckMan, QStringLiteral("P3"));
        QVERIFY(FormDriver::click(panel, "BtnAddPorter"));
        QCOMPARE(panel->TruckageFee->text(), QStringLiteral("50.00"));
        panel->PorterGridExit();
        QCOMPARE(panel->TruckageFee->text(), QStringLiteral("50.00"));

        // letters do not go into a fee box
        QVERIFY(FormDriver::typeAtEnd(panel, QStringLiteral("AreFee"), QStringLiteral("1x2.5")));
        // The letter in "1x2.5" is dropped by the box and the remaining keys still go in, so what
        // is left is "12.5" and not "1".
        QCOMPARE(panel->AreFee->text(), QStringLiteral("12.5"));
        // 45 differs from the fees' sum of 50 on purpose: the check on TruckageFee further down
        // then shows whether the box or the sum was stored.
        panel->TruckageFee->setText(QStringLiteral("45"));
        panel->ResultDate->setText(QStringLiteral("2026-03-05 14:30"));
        panel->Notes->setPlainText(QStringLiteral("顺利"));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("送回处理成功！")});
        // P3 was added without a fee and is stored as 0.0000, not as null. After this save a "-"
        // in porters() no longer occurs for the job.
        QCOMPARE(porters(jobs[0]), QStringLiteral("P1:30.0000,P2:20.0000,P3:0.0000"));
        // The row mixes values from different sources: the plate and D2 were loaded with the job,
        // 45 and 12.5 were entered, and GoodsNumber stays null because its box was left empty. An
        // empty amount must not turn into zero, and null is spelled out since || with a null would
        // blank the whole string.
        QCOMPARE(text(QStringLiteral("select CarCPH || '|' || SongLaMan || '|' || TruckageFee || '|' || AreFee || '|' || "
                                     "coalesce(GoodsNumber::text, 'null') || '|' || Notes from CarDelivery where DelID = ?"),
                      {jobs[0]}),
                 QStringLiteral("闽A001|D2|45.0000|12.5000|null|顺利"));
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-05 14:30|ADMIN"));
        // The log line is matched by its full remark with the job's DelCode, so a line from
        // another settlement cannot satisfy the count.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '送达核算' and c_remarks = ?"),
                       {QStringLiteral("配送单号：") + text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {jobs[0]})}),
                 1);
        // A successful save queries the list again, and with no row left the panel is emptied:
        // job() is 0, which in this class means that no job is loaded.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(panel->job(), 0);
        QVERIFY(panel->AreFee->text().isEmpty() && panel->CarCPH->currentIndex() < 0);

        // removing every porter of another job sums to 0.00
        const QList<int> other = dispatched(QStringLiteral("SF-2"));
        auto second = open<TFrmSongHesuan>(QStringLiteral("SF-2"));
        QCOMPARE(second->ResultPanel->job(), other[0]);
        // Row 0 is removed twice because the second porter moves up after the first deletion. No
        // fee was typed, so the "0.00" comes from the deletion itself renewing the sum; the grid
        // is not left in between.
        for (int i = 0; i < 2; ++i) {
            second->ResultPanel->PorterGrid->setCurrentIndex(second->ResultPanel->PorterGrid->model()->index(0, 0));
            QVERIFY(FormDriver::click(second->ResultPanel, "BtnDeletePorter"));
        }
        QCOMPARE(second->ResultPanel->TruckageFee->text(), QStringLiteral("0.00"));
    }

    // A porter's fee typed into the cell editor, still open, and the list's
    // save clicked at once (a tool button: the grid is never left): the fee
    // typed is stored, and 搬运费 as leaving the grid makes it.
    void feeInAnOpenEditorIsStored_data()
    {
        // Both forms share the panel but start from different data: the settlement form from fees
        // that are null, the change form from fees already stored. The editor has to be committed
        // in both.
        QTest::addColumn<bool>("change");
        QTest::newRow("送达核算") << false;
        QTest::newRow("配送修改") << true;
    }
    void feeInAnOpenEditorIsStored()
    {
        QFETCH(bool, change);
        // The flag is printed as a number, so the two rows use the documents OE-0 and OE-1.
        const QString number = QStringLiteral("OE-") + QString::number(change);
        const QList<int> jobs = dispatched(number);
        std::unique_ptr<TFrmDeliveryResultList> form;
        if (change) {
            // The change form lists settled jobs, so the job is settled first. The fees of 30 and
            // 20 give the later check something to keep: P2's 20 must survive while P1's 30 is
            // replaced.
            DeliveryResultInput done = Delivered();
            done.porters = {{QStringLiteral("P1"), QStringLiteral("30")}, {QStringLiteral("P2"), QStringLiteral("20")}};
            QVERIFY(workflow().settle(jobs[0], done, DeliveryResultUse::SettleDelivery).done());
            form = open<TFrmDeliveryUpdate>(number);
        } else {
            form = open<TFrmSongHesuan>(number);
        }
        MessageRecorder messages;
        DeliveryResultPanel* panel = form->ResultPanel;
        QCOMPARE(panel->job(), jobs[0]);
        panel->ResultDate->setText(QStringLiteral("2026-03-05 14:30"));
        QVERIFY(FormDriver::typeInOpenCell(panel->PorterGrid, 0, QStringLiteral("TruckFee"), QStringLiteral("45")));
        // A real mouse click on the button is needed here. It takes no focus from the grid, so the
        // cell editor stays open until the save itself commits it; saving without that commit
        // would store the old fee.
        QVERIFY(FormDriver::mouseClick(FormDriver::control<QAbstractButton>(form.get(), QStringLiteral("BtnSave"))));
        QCOMPARE(messages.texts(), QStringList{change ? QStringLiteral("修改成功！") : QStringLiteral("送回处理成功！")});
        // In the change P1 goes from 30 to 45 and P2 keeps 20, so the porterage becomes 65. In the
        // settlement P2 had no fee, is stored as 0 and the porterage is 45.
        QCOMPARE(porters(jobs[0]), change ? QStringLiteral("P1:45.0000,P2:20.0000") : QStringLiteral("P1:45.0000,P2:0.0000"));
        QCOMPARE(text(QStringLiteral("select TruckageFee::text from CarDelivery where DelID = ?"), {jobs[0]}),
                 change ? QStringLiteral("65.0000") : QStringLiteral("45.0000"));
    }

    // A porterage the operator types is his: fees typed after it and the
    // grid left do not replace it, and the save stores it as typed.  An
    // emptied box follows the fees' sum again.
    void typedPorterageKept()
    {
        const QList<int> jobs = dispatched(QStringLiteral("TP-1"));
        MessageRecorder messages;
        auto form = open<TFrmSongHesuan>(QStringLiteral("TP-1"));
        QVERIFY(form);
        DeliveryResultPanel* panel = form->ResultPanel;
        QCOMPARE(panel->job(), jobs[0]);
        // Keys are sent instead of calling setText(), because the point of the test is what the
        // operator typed. The text stays "100" as typed; a sum written by the panel would have two
        // decimals.
        QVERIFY(FormDriver::typeAtEnd(panel, QStringLiteral("TruckageFee"), QStringLiteral("100")));
        QVERIFY(FormDriver::typeInCell(panel->PorterGrid, 0, QStringLiteral("TruckFee"), 40));
        QVERIFY(FormDriver::typeInCell(panel->PorterGrid, 1, QStringLiteral("TruckFee"), 40));
        // The fees add up to 80, so a box that followed the sum would now show "80.00".
        panel->PorterGridExit();
        QCOMPARE(panel->TruckageFee->text(), QStringLiteral("100"));
        // Removing a porter is the second way to renew the sum: 40 would be left. The typed 100
        // has to outlast this one as well.
        panel->PorterGrid->setCurrentIndex(panel->PorterGrid->model()->index(1, 0));
        QVERIFY(FormDriver::click(panel, "BtnDeletePorter"));
        QCOMPARE(panel->TruckageFee->text(), QStringLiteral("100"));
        panel->ResultDate->setText(QStringLiteral("2026-03-05 14:30"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("送回处理成功！")});
        QCOMPARE(text(QStringLiteral("select TruckageFee::text from CarDelivery where DelID = ?"), {jobs[0]}),
                 QStringLiteral("100.0000"));

        // emptied, the box takes the sum again
        const QList<int> other = dispatched(QStringLiteral("TP-2"));
        auto second = open<TFrmSongHesuan>(QStringLiteral("TP-2"));
        DeliveryResultPanel* next = second->ResultPanel;
        QCOMPARE(next->job(), other[0]);
        QVERIFY(FormDriver::typeAtEnd(next, QStringLiteral("TruckageFee"), QStringLiteral("7")));
        // The box is emptied by key presses, the way an operator does it. That ends the hold of
        // the typed value, and the next leaving of the grid writes the sum: 25 for the first
        // porter and nothing for the second, hence "25.00".
        next->TruckageFee->selectAll();
        QTest::keyClick(next->TruckageFee, Qt::Key_Backspace);
        QVERIFY(FormDriver::typeInCell(next->PorterGrid, 0, QStringLiteral("TruckFee"), 25));
        next->PorterGridExit();
        QCOMPARE(next->TruckageFee->text(), QStringLiteral("25.00"));
    }

    // Two jobs of one document: the first delivered leaves the document
    // undelivered, the second sets its completion date.  Not delivered with
    // a next date moves the wanted date; while another job is on the road
    // the document stays dispatched, after the last it goes back to approval
    // and dispatch.
    void documentFollowsJobs()
    {
        QList<int> jobs = dispatched(QStringLiteral("DD-1"), 2);
        QCOMPARE(jobs.size(), 2);
        // The first car arrives an hour earlier, at 13:30. The document still has no delivered
        // date afterwards because the second car is on the road, and the date it gets in the end
        // is 14:30, that of the second job.
        QVERIFY(workflow().settle(jobs[0], Delivered(Arrived.addSecs(-3600)), DeliveryResultUse::SettleDelivery).done());
        QCOMPARE(documentState(QStringLiteral("DD-1")), QStringLiteral("-|true|true|false|2026-03-01 10:00"));
        const StepOutcome out = workflow().settle(jobs[1], Delivered(), DeliveryResultUse::SettleDelivery);
        QVERIFY(out.done());
        QCOMPARE(out.message, QStringLiteral("送回处理成功！"));
        QCOMPARE(documentState(QStringLiteral("DD-1")), QStringLiteral("2026-03-05 14:30|true|true|false|2026-03-01 10:00"));

        // a pick-up (a transfer: both rows) to two cars
        jobs = dispatched(QStringLiteral("ND-1"), 2, 2);
        QCOMPARE(jobs.size(), 2);
        // The next date given here moves the wanted date from 03-01 10:00 to 03-09 09:00 at once,
        // although the second car is still out. Approval and dispatch are a separate matter and
        // stay until that car is settled too.
        StepOutcome first = workflow().settle(jobs[0], NotDelivered(Later), DeliveryResultUse::SettlePickUp);
        QVERIFY(first.done());
        QCOMPARE(first.message, QStringLiteral("拉回处理成功！"));
        QCOMPARE(documentState(QStringLiteral("ND-1")), QStringLiteral("-|true|true|false|2026-03-09 09:00"));
        QCOMPARE(text(QStringLiteral("select DelFlag || '|' || to_char(NextDate, 'MM-DD') || '|' || NoSuceeNote "
                                     "from CarDelivery where DelID = ?"), {jobs[0]}),
                 QStringLiteral("2|03-09|客户不在家"));
        // With no job open any more and none that succeeded, approval and dispatch are cleared on
        // both rows, so the document can be sent out again. This second failure names no next
        // date, and the one from the first failure is kept.
        QVERIFY(workflow().settle(jobs[1], NotDelivered(), DeliveryResultUse::SettlePickUp).done());
        QCOMPARE(documentState(QStringLiteral("ND-1")), QStringLiteral("-|false|false|false|2026-03-09 09:00"));
        QVERIFY(offeredForDispatch(QStringLiteral("ND-1")));
        // The count runs over the whole log table. It is 2 because no test declared before this
        // one settles a pick-up; one added above it would change the number. The refused
        // settlement that follows comes after the count and is judged by the job's state.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '拉回核算' and c_remarks like '拉货单号：%'")), 2);

        // a job no longer open is refused, nothing written
        const StepOutcome again = workflow().settle(jobs[1], Delivered(), DeliveryResultUse::SettlePickUp);
        // The entry itself is complete, so the refusal comes from the state of the job. The state
        // stays "2|-|-": a job that was settled can be altered by change() and not by a second
        // settle().
        QCOMPARE(again.status, StepOutcome::Refused);
        QCOMPARE(again.message, QStringLiteral("该配送单已核算或已取消！"));
        QCOMPARE(jobState(jobs[1]), QStringLiteral("2|-|-"));
    }

    // Eight workstations settle the same job: one settles it, the others
    // are told; the job holds one set of porters.
    void concurrentSettlers()
    {
        const QList<int> jobs = dispatched(QStringLiteral("CS-1"));
        constexpr int Threads = 8;
        std::atomic<int> done{0}, refused{0};
        QList<QThread*> threads;
        for (int t = 0; t < Threads; ++t) {
            // The counters and the job list are captured by reference and must outlive the
            // threads, while `t` is copied because the loop goes on changing it. A QSqlDatabase
            // connection may be used only in the thread that created it, so each thread opens one
            // under its own name.
            threads << QThread::create([&, t] {
                const QString name = QStringLiteral("settle%1").arg(t);
                {
                    // The inner braces end the life of the connection object before
                    // removeDatabase() is called; Qt warns and breaks the connection when a copy
                    // of it is still in use at that point.
                    QSqlDatabase conn = session->database().openConnection(name);
                    DeliveryResultInput in = Delivered();
                    // The thread's number is put into the fee and the operator's name so that the
                    // stored rows can be matched later. Thread 4 enters porter P2 with fee 4 and
                    // settles as T4.
                    in.porters = {{QStringLiteral("P%1").arg(1 + t % 3), t}};
                    const StepOutcome out = DeliveryWorkflow(conn, QStringLiteral("T%1").arg(t))
                                                .settle(jobs[0], in, DeliveryResultUse::SettleDelivery);
                    // An outcome that is neither a success nor this exact refusal is not counted.
                    // A deadlock or a database error in one thread would therefore show as a total
                    // short of eight.
                    if (out.done())
                        ++done;
                    else if (out.message == QStringLiteral("该配送单已核算或已取消！"))
                        ++refused;
                    conn.close();
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // The threads are joined before the counters are read. The wait has a limit of two
            // minutes, so settlers that block one another fail the test instead of hanging it.
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), Threads - 1);
        // The porter's fee has to equal the number in ResultMan: for T4, substr from position 2
        // gives 4. This shows that the porters stored are those of the settler who won and not a
        // mixture of two.
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail d join CarDelivery b using (DelID) "
                                      "where b.DelID = ? and d.TruckFee = substr(b.ResultMan, 2)::integer"),
                       {jobs[0]}),
                 1);
        // One row in total means that neither a loser's porter was added nor the P1 and P2 of the
        // dispatch were left behind.
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail where DelID = ?"), {jobs[0]}), 1);
    }

    // The document's update fails: the job and its porters stay as they
    // were, the form says so and keeps what was typed.
    void failureRollsBack()
    {
        // The job is dispatched before the trigger exists. Dispatching updates the same table, so
        // with the trigger already in place the set-up itself would fail.
        const QList<int> jobs = dispatched(QStringLiteral("FR-1"));
        // The exception is limited to this document's number, so other rows of the table can still
        // be updated. It strikes at the document's update, which lets the test see whether the
        // job's and the porters' changes are undone along with it.
        QVERIFY(exec(QStringLiteral("create function fail_fr1() returns trigger language plpgsql as $$ begin "
                                    "if new.InOutNo = 'FR-1' then raise exception 'forced'; end if; return new; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger fail_fr1 before update on StoreGoodsInOut for each row "
                                    "execute function fail_fr1()")));
        MessageRecorder messages;
        auto form = open<TFrmSongHesuan>(QStringLiteral("FR-1"));
        DeliveryResultPanel* panel = form->ResultPanel;
        QVERIFY(FormDriver::typeInCell(panel->PorterGrid, 0, QStringLiteral("TruckFee"), 15));
        panel->ResultDate->setText(QStringLiteral("2026-03-05 14:30"));
        panel->AreFee->setText(QStringLiteral("80"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        // The trigger is dropped before the results are compared. A failed comparison leaves the
        // test at once and would otherwise leave the trigger behind for the tests that follow.
        QVERIFY(exec(QStringLiteral("drop trigger fail_fr1 on StoreGoodsInOut")));
        QCOMPARE(messages.texts().size(), 1);
        // The message is compared by its beginning, since what follows may hold the database's own
        // wording. The whole text is printed when the check fails.
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("核算出错！")), qPrintable(messages.texts().first()));
        QCOMPARE(jobState(jobs[0]), QStringLiteral("0|-|-"));
        QCOMPARE(porters(jobs[0]), QStringLiteral("P1:-,P2:-"));
        QCOMPARE(panel->AreFee->text(), QStringLiteral("80"));
        QCOMPARE(panel->ResultDate->text(), QStringLiteral("2026-03-05 14:30"));
        QCOMPARE(panel->job(), jobs[0]);
        // value(0) returns a default entry when the list is empty, so a lost porter shows up as a
        // failed comparison and not as a crash. The fee typed as 15 is read back from the grid as
        // "15.00".
        QCOMPARE(panel->input().porters.value(0).fee.toString(), QStringLiteral("15.00"));
    }

    // Confirmation lists only delivered, unconfirmed sales issues; a
    // document confirmed meanwhile is named, not stamped again.
    void confirmation()
    {
        // `jobs` is overwritten by each dispatch, so jobs[0] in the line below is the job of the
        // document just made.
        QList<int> jobs = dispatched(QStringLiteral("QR-1"));
        QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
        jobs = dispatched(QStringLiteral("QR-2"));
        QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
        jobs = dispatched(QStringLiteral("QR-R"), 1, 17);  // a return, delivered
        QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
        dispatched(QStringLiteral("QR-O"));  // still on the road
        MessageRecorder messages;
        auto form = open<TFrmDeliveryQueRen>(QStringLiteral("QR-"));
        // The query by "QR-" would match four documents, and the return and the one still on the
        // road have to be left out. The later document stands first.
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("InOutNo")).join(u','),
                 QStringLiteral("QR-2,QR-1"));
        QVERIFY(FormDriver::click(form.get(), "BtnConfirm"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择单据后操作！")});
        form->markAll(true);
        // U9 confirms QR-1 behind the form's back, after the form has read and marked both rows.
        // The form then works with an outdated mark, which is the situation the test needs.
        QVERIFY(workflow(QStringLiteral("U9")).confirmReceipt({QStringLiteral("QR-1")}).allDone());
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnConfirm"));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(QStringLiteral("QR-1"))
                     && !messages.texts().first().contains(QStringLiteral("QR-2")),
                 qPrintable(messages.texts().first()));
        // QR-1 keeps U9 and QR-2 gets ADMIN, so one document that had been dealt with did not hold
        // up the other. The query also shows that QR-R and QR-O got no confirmation date.
        QCOMPARE(text(QStringLiteral("select string_agg(InOutNo || ':' || QueRenMan, ',' order by InOutNo) "
                                     "from StoreGoodsInOut where InOutNo like 'QR-%' and QueRenDate is not null")),
                 QStringLiteral("QR-1:U9,QR-2:ADMIN"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        // With no documents given nothing is skipped, and the message is the plain success text.
        QCOMPARE(DeliveryWorkflow::confirmationMessage(workflow().confirmReceipt({})), QStringLiteral("确认成功！"));
    }

    // Cancellation by document: two rows of one document take its open jobs
    // at the first; a delivered job stays, and the document with it:
    // delivered, still approved and dispatched, not cancelled.  By job: one of three goes with its
    // porters, the document stays dispatched; a job settled meanwhile stays
    // and its document keeps its columns; the last open job cancelled leaves
    // the document delivered by the settled one.
    void cancellation()
    {
        // With this parameter at 1 the form cancels by document, with 0 by job. The direct calls
        // to cancel() further down pass the mode as their second argument, and false is by job.
        session->dm().SysParams[40] = 1;
        QList<int> jobs = dispatched(QStringLiteral("CX-1"), 3);
        // The third job is settled, so two of the three are still open and the list has two rows
        // for the one document. Marking both asks for the same document twice; the second request
        // must neither fail nor be reported.
        QVERIFY(workflow().settle(jobs[2], Delivered(), DeliveryResultUse::SettleDelivery).done());
        MessageRecorder messages;
        auto form = open<TFrmDeliveryQuXiao>(QStringLiteral("CX-1"));
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        form->markAll(true);
        QVERIFY(FormDriver::click(form.get(), "BtnCancel"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("取消成功！")});
        // Cancelled jobs are deleted, not flagged: the settled one is the only row left, and the
        // porters of the other two are gone with them.
        QCOMPARE(text(QStringLiteral("select string_agg(DelID::text, ',') from CarDelivery where InOutNo = 'CX-1'")),
                 QString::number(jobs[2]));
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery_Detail where DelID in (?, ?)"), {jobs[0], jobs[1]}),
                 0);
        // Cancelling the last open jobs completes the document. What remains was delivered, so the
        // document takes that job's date of 14:30, which it could not have while two cars were
        // out.
        QCOMPARE(documentState(QStringLiteral("CX-1")), QStringLiteral("2026-03-05 14:30|true|true|false|2026-03-01 10:00"));
        // Two marked rows leave one log line, as the log goes by document here and not by job.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '配送取消' and c_remarks = '业务单号：CX-1'")), 1);
        QCOMPARE(form->DBGrid1->recordCount(), 0);

        // by job
        session->dm().SysParams[40] = 0;
        jobs = dispatched(QStringLiteral("CX-2"), 3);
        const QString code = text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {jobs[1]});
        // The entry names the job by its id and carries its code and its document along. The code
        // is what comes back in `done` or `skipped` and what the log and the message show.
        DeliveryStepResult r = workflow().cancel({{jobs[1], code, QStringLiteral("CX-2")}}, false);
        QCOMPARE(r.done, QStringList{code});
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo = 'CX-2'")), 2);
        // The neighbour's porters are checked as well, to show that the deletion went by job and
        // not by document. The document stays undelivered and dispatched because two cars are
        // still out.
        QCOMPARE(porters(jobs[0]), QStringLiteral("P1:-,P2:-"));
        QCOMPARE(porters(jobs[1]), QString());
        QCOMPARE(documentState(QStringLiteral("CX-2")), QStringLiteral("-|true|true|false|2026-03-01 10:00"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"), {QStringLiteral("配送单号：") + code}), 1);

        // the second job settled at another workstation meanwhile; the third
        // is the last open one
        QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
        // The job settled above is jobs[0]; jobs[1] was cancelled earlier and jobs[2] is still
        // open. Codes are read from the table because the cancellation reports by code.
        const QString first = text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {jobs[0]});
        const QString third = text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"), {jobs[2]});
        r = workflow().cancel({{jobs[0], first, QStringLiteral("CX-2")}}, false);
        // A job settled in the meantime is put into `skipped` and named in the message; it does
        // not make the call fail. The document shows no delivered date yet, since jobs[2] is still
        // on the road.
        QCOMPARE(r.skipped, QStringList{first});
        QVERIFY(DeliveryWorkflow::cancellationMessage(r).contains(first));
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-05 14:30|U1"));
        QCOMPARE(documentState(QStringLiteral("CX-2")), QStringLiteral("-|true|true|false|2026-03-01 10:00"));
        // the last open job cancelled: the delivered one is all that is left
        QVERIFY(workflow().cancel({{jobs[2], third, QStringLiteral("CX-2")}}, false).allDone());
        QCOMPARE(documentState(QStringLiteral("CX-2")), QStringLiteral("2026-03-05 14:30|true|true|false|2026-03-01 10:00"));
    }

    // The change: a done job keeps its first ResultMan and is stamped each
    // time; failed → done delivers the document and keeps it out of the
    // dispatch list; done → failed is refused on a confirmed document and
    // otherwise takes the delivered date back.
    void change()
    {
        QList<int> jobs = dispatched(QStringLiteral("CH-1"));
        QVERIFY(workflow(QStringLiteral("U1")).settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
        DeliveryResultInput in = Delivered(Later);
        in.porters = {{QStringLiteral("P3"), QStringLiteral("12.5")}};
        // stamped with the server's time: from the minute before the change to after it
        const QString before = text(QStringLiteral("select date_trunc('minute', localtimestamp)::text"));
        // U2 changes what U1 settled, so the two names can be told apart: ResultMan stays U1 and
        // UpdateMan becomes U2. The porters are replaced as a set, which leaves P3 alone in the
        // list.
        const StepOutcome out = workflow(QStringLiteral("U2")).change(jobs[0], in);
        QVERIFY(out.done());
        QCOMPARE(out.message, QStringLiteral("修改成功！"));
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-09 09:00|U1"));
        QCOMPARE(porters(jobs[0]), QStringLiteral("P3:12.5000"));
        // The first value bound is the lower limit and the second the job. The limit was cut down
        // to the full minute because a stamp stored without seconds would otherwise lie before it.
        QCOMPARE(text(QStringLiteral("select UpdateMan || '|' || (UpdateDate between ?::timestamp and localtimestamp) "
                                     "from CarDelivery where DelID = ?"), {before, jobs[0]}),
                 QStringLiteral("U2|true"));
        QCOMPARE(documentState(QStringLiteral("CH-1")), QStringLiteral("2026-03-09 09:00|true|true|false|2026-03-01 10:00"));

        // done → failed takes the delivered date back and the document to dispatch
        QVERIFY(workflow(QStringLiteral("U3")).change(jobs[0], NotDelivered()).done());
        // The completion date and ResultMan are both cleared. That is why U4 is recorded below:
        // ResultMan is kept when a job stays done and filled anew when it becomes done again.
        QCOMPARE(jobState(jobs[0]), QStringLiteral("2|-|-"));
        // This was the document's one job, so approval and dispatch are withdrawn as they are
        // after a failed settlement. No next date was given, and the wanted date stays at 03-01
        // 10:00.
        QCOMPARE(documentState(QStringLiteral("CH-1")), QStringLiteral("-|false|false|false|2026-03-01 10:00"));
        QVERIFY(offeredForDispatch(QStringLiteral("CH-1")));
        // failed → done: delivered, no longer offered for dispatch; the changer records the result
        QVERIFY(workflow(QStringLiteral("U4")).change(jobs[0], Delivered()).done());
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-05 14:30|U4"));
        QCOMPARE(documentState(QStringLiteral("CH-1")), QStringLiteral("2026-03-05 14:30|true|true|false|2026-03-01 10:00"));
        QVERIFY(!offeredForDispatch(QStringLiteral("CH-1")));

        // a confirmed document keeps its delivered job
        QVERIFY(workflow().confirmReceipt({QStringLiteral("CH-1")}).allDone());
        // The same change was accepted for U3 before the receipt was confirmed. The confirmation
        // is what makes the difference, and the job keeps U4's result.
        const StepOutcome refused = workflow().change(jobs[0], NotDelivered());
        QCOMPARE(refused.status, StepOutcome::Refused);
        QCOMPARE(refused.message, QStringLiteral("该单已确认收货，不能改为未送达！"));
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-05 14:30|U4"));
    }

    // Another workstation saves a job after this one's form read it: the
    // form's save is refused with the families' message, nothing of it is
    // written (the other's notes and porters stay) and the typed entry
    // stays in the form, which is still open.
    void staleSaveRefused_data()
    {
        QTest::addColumn<bool>("otherDelivery");
        QTest::newRow("配送变更") << false;
        QTest::newRow("其他配送") << true;
    }
    void staleSaveRefused()
    {
        QFETCH(bool, otherDelivery);
        // Filled for both rows but used by the other delivery alone. The same object serves twice:
        // first to create the job and then, with delId set, as the other workstation's update of
        // it.
        OtherDeliveryInput other;
        other.plate = QStringLiteral("闽A001");
        other.kindText = QStringLiteral("展会运输");
        other.kind = 1;
        other.person = QStringLiteral("D1");
        other.content = QStringLiteral("样品");
        other.delDate = Arrived;
        int job = 0;
        if (otherDelivery) {
            const StepOutcome created = workflow().saveOtherDelivery(other);
            QVERIFY(created.done());
            // The key of the outcome is the id of the job just created, which the dialog and the
            // second save need.
            job = created.key;
        } else {
            const QList<int> jobs = dispatched(QStringLiteral("ST-1"));
            QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
            job = jobs[0];
        }
        MessageRecorder messages;
        std::unique_ptr<TFrmDeliveryUpdate> list;
        std::unique_ptr<TFrmDeliveryOntherEdit> dialog;
        if (otherDelivery) {
            dialog = std::make_unique<TFrmDeliveryOntherEdit>();
            // The form has to read the job here, before the other workstation writes. If it were
            // loaded after that save it would hold the current version and its own save would
            // rightly go through.
            dialog->setJob(job);
            dialog->show();
        } else {
            list = open<TFrmDeliveryUpdate>(QStringLiteral("ST-1"));
            QCOMPARE(list->ResultPanel->job(), job);
        }

        // the other workstation saves first
        const QList<DeliveryPorterFee> theirPorters{{QStringLiteral("P3"), QStringLiteral("8")}};
        StepOutcome first;
        {
            // The other workstation is played by a second connection in the same thread. The
            // braces make sure that the connection and the workflow that uses it are gone before
            // removeDatabase() is called.
            QSqlDatabase second = session->database().openConnection(QStringLiteral("second"));
            QVERIFY(second.isOpen());
            DeliveryWorkflow theirs(second, QStringLiteral("U2"));
            if (otherDelivery) {
                // Setting the id turns the input that created the job into an update of it.
                other.delId = job;
                other.notes = QStringLiteral("他们的");
                other.porters = theirPorters;
                first = theirs.saveOtherDelivery(other);
            } else {
                DeliveryResultInput in = Delivered(Later);
                in.notes = QStringLiteral("他们的");
                in.porters = theirPorters;
                first = theirs.change(job, in);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        // The outcome is checked once the connection has been removed, so a failure here does not
        // leave "second" registered for the next data row. Without a successful first save the
        // rest of the test would prove nothing.
        QVERIFY2(first.done(), qPrintable(first.message));

        // this one's save of what it read before
        if (otherDelivery) {
            dialog->Notes->setPlainText(QStringLiteral("我的"));
            // This button closes the dialog after a successful save, so a dialog that is still
            // visible is itself a sign of the refusal.
            QVERIFY(FormDriver::click(dialog.get(), QStringLiteral("BtnSaveClose")));
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->Notes->toPlainText(), QStringLiteral("我的"));
        } else {
            list->ResultPanel->Notes->setPlainText(QStringLiteral("我的"));
            QVERIFY(FormDriver::click(list.get(), QStringLiteral("BtnSave")));
            QCOMPARE(list->ResultPanel->job(), job);
            QCOMPARE(list->ResultPanel->Notes->toPlainText(), QStringLiteral("我的"));
        }
        QCOMPARE(messages.last().text, RecordChangedText);
        // Notes and UpdateMan are the other workstation's. Changing a job stamps UpdateMan with
        // U2, while saving an other delivery leaves it empty, hence the two expected strings.
        QCOMPARE(text(QStringLiteral("select Notes || '|' || coalesce(UpdateMan, '') from CarDelivery where DelID = ?"), {job}),
                 otherDelivery ? QStringLiteral("他们的|") : QStringLiteral("他们的|U2"));
        QCOMPARE(porters(job), QStringLiteral("P3:8.0000"));
    }

    // The change form lists done jobs, failed ones only with the box
    // ticked, and a row loads the whole job.
    void changeForm()
    {
        const QList<int> jobs = dispatched(QStringLiteral("CF-1"), 2);
        DeliveryResultInput done = Delivered();
        done.freight = QStringLiteral("120.5");
        done.notes = QStringLiteral("按时");
        QVERIFY(workflow().settle(jobs[0], done, DeliveryResultUse::SettleDelivery).done());
        QVERIFY(workflow().settle(jobs[1], NotDelivered(Later), DeliveryResultUse::SettleDelivery).done());
        auto form = open<TFrmDeliveryUpdate>(QStringLiteral("CF-1"));
        // Both jobs belong to the same document, and the failed one is held back as long as its
        // box is not ticked.
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        DeliveryResultPanel* panel = form->ResultPanel;
        QCOMPARE(panel->job(), jobs[0]);
        QCOMPARE(panel->ResultDate->text(), QStringLiteral("2026-03-05 14:30"));
        QCOMPARE(panel->AreFee->text(), QStringLiteral("120.5"));
        QCOMPARE(panel->Notes->toPlainText(), QStringLiteral("按时"));
        QVERIFY(panel->ResultDate->isEnabled() && !panel->RBFailed->isChecked());

        FormDriver::control<QCheckBox>(form.get(), "CBFailed")->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 2);
        // The order of the two rows is not taken for granted; the failed one is found by its
        // DelID. Making its row the current one is what loads it into the panel, without a further
        // click.
        const int failedRow = form->rowValue(0, QStringLiteral("DelID")).toInt() == jobs[1] ? 0 : 1;
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(failedRow, 1));
        QCOMPARE(panel->job(), jobs[1]);
        QCOMPARE(panel->NextDate->text(), QStringLiteral("2026-03-09 09:00"));
        QCOMPARE(panel->NoSuceeNote->text(), QStringLiteral("客户不在家"));
        // For a failed job the completion box is disabled and empty, the reverse of the state
        // checked above for the done one.
        QVERIFY(!panel->ResultDate->isEnabled() && panel->ResultDate->text().isEmpty() && !panel->RBDone->isChecked());
    }

    // A failed job changed to done: the document is delivered, approved and
    // dispatched again, so 配送审批 no longer offers it, nor once its
    // receipt is confirmed.  Another car that delivered keeps the document
    // approved and dispatched through the failure, with its first approver
    // and dispatcher.
    void deliveredLeavesApproval_data()
    {
        QTest::addColumn<bool>("failedBySettlement");
        QTest::addColumn<int>("cars");
        QTest::newRow("settled as failed") << true << 1;
        QTest::newRow("changed to failed") << false << 1;
        QTest::newRow("two cars, the other delivered") << true << 2;
    }
    void deliveredLeavesApproval()
    {
        QFETCH(bool, failedBySettlement);
        QFETCH(int, cars);
        // The row's name keeps the three documents apart, as their jobs remain in the database.
        const QString number = QStringLiteral("DA-%1").arg(QTest::currentDataTag());
        const QList<int> jobs = dispatched(number, cars);
        QCOMPARE(jobs.size(), cars);
        QVERIFY(!offeredForApproval(number));
        // The second car is settled first, so that jobs[0] is the last open job when it fails.
        // This is the case in which a failure must not send the document back.
        if (cars == 2)
            QVERIFY(workflow().settle(jobs[1], Delivered(), DeliveryResultUse::SettleDelivery).done());
        if (failedBySettlement) {
            QVERIFY(workflow().settle(jobs[0], NotDelivered(), DeliveryResultUse::SettleDelivery).done());
        } else {
            QVERIFY(workflow().settle(jobs[0], Delivered(), DeliveryResultUse::SettleDelivery).done());
            QVERIFY(workflow().change(jobs[0], NotDelivered()).done());
        }
        // With one car the failure clears approval and dispatch; with two the delivery by the
        // other car keeps them. The delivered date is missing in both cases, because one part of
        // the document has not arrived.
        const bool kept = cars == 2;
        QCOMPARE(documentState(number), kept ? QStringLiteral("-|true|true|false|2026-03-01 10:00")
                                             : QStringLiteral("-|false|false|false|2026-03-01 10:00"));
        QCOMPARE(offeredForApproval(number), !kept);

        QVERIFY(workflow(QStringLiteral("U5")).change(jobs[0], Delivered()).done());
        QCOMPARE(documentState(number), QStringLiteral("2026-03-05 14:30|true|true|false|2026-03-01 10:00"));
        // With two cars the first names stand, ADMIN for the approval and U1 for the dispatch.
        // With one car both had been cleared, so U5, who made the job done, is entered as approver
        // and as dispatcher.
        QCOMPARE(text(QStringLiteral("select SongHuoCheckMan || '|' || SongHuoPdMan from StoreGoodsInOut where InOutNo = ?"),
                      {number}),
                 kept ? QStringLiteral("ADMIN|U1") : QStringLiteral("U5|U5"));
        QVERIFY(!offeredForApproval(number));
        QVERIFY(!offeredForDispatch(number));
        QVERIFY(workflow().confirmReceipt({number}).allDone());
        QVERIFY(!offeredForApproval(number));
    }

    // Each of the eight work lists opens with its date kinds, the first
    // range ticked on its first kind and the second, unticked, on its own.
    void listDefaults_data()
    {
        // The name of each row is also the caption of the form, which listDefaults() uses to
        // create the form and to check its title. The order of the kinds counts, since it is
        // compared as a list.
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString made = QStringLiteral("制单日期"), printed = QStringLiteral("打印日期"),
                      checked = QStringLiteral("审核日期"), job = QStringLiteral("配送日期");
        QTest::newRow("配送审批") << QStringList{made, printed, checked, QStringLiteral("拉送日期")} << made
                              << QStringLiteral("拉送日期");
        QTest::newRow("送货派工") << QStringList{QStringLiteral("销售日期"), printed, checked, QStringLiteral("送货日期")}
                              << QStringLiteral("销售日期") << QStringLiteral("送货日期");
        QTest::newRow("拉货派工") << QStringList{QStringLiteral("单据日期"), printed, checked, QStringLiteral("拉货日期")}
                              << QStringLiteral("单据日期") << QStringLiteral("拉货日期");
        QTest::newRow("送达核算")
            << QStringList{QStringLiteral("销售日期"), printed, checked, QStringLiteral("送货日期"), job}
            << QStringLiteral("销售日期") << job;
        QTest::newRow("拉回核算")
            << QStringList{QStringLiteral("单据日期"), printed, checked, QStringLiteral("拉货日期"), job}
            << QStringLiteral("单据日期") << job;
        QTest::newRow("收货确认")
            << QStringList{made, printed, checked, QStringLiteral("送货日期"), QStringLiteral("送到日期")} << made
            << QStringLiteral("送到日期");
        QTest::newRow("配送取消") << QStringList{made, printed, checked, QStringLiteral("拉送日期"), job} << made << job;
        // This is the one list whose second range does not start on the last kind: it starts on
        // the fifth, 配送日期, with 拉送完成日期 after it. A rule such as "the last entry" would fit the
        // other seven only.
        QTest::newRow("配送修改")
            << QStringList{QStringLiteral("单据日期"), printed, checked, QStringLiteral("拉送日期"), job,
                           QStringLiteral("拉送完成日期")}
            << QStringLiteral("单据日期") << job;
    }
    void listDefaults()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The data tag is a const char* holding the UTF-8 bytes of the source, so it is converted
        // explicitly before it is compared with a QString.
        std::unique_ptr<TFrmDocumentWorkList> form = workList(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(form);
        form->setOpenedFromOtherForm(true);
        form->show();
        QCOMPARE(form->caption(), QString::fromUtf8(QTest::currentDataTag()));
        const auto* kind1 = FormDriver::control<QComboBox>(form.get(), QStringLiteral("CMBDateKind1"));
        const auto* kind2 = FormDriver::control<QComboBox>(form.get(), QStringLiteral("CMBDateKind2"));
        QVERIFY(kind1 && kind2);
        QCOMPARE(items(kind1), kinds);
        QCOMPARE(items(kind2), kinds);
        QCOMPARE(kind1->currentText(), first);
        QCOMPARE(kind2->currentText(), second);
        QVERIFY(FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBDate1"))->isChecked());
        QVERIFY(!FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBDate2"))->isChecked());
    }

    // 拉回核算 of a transfer: listed once, by its receiving row with the
    // stores' route; the pick-up words in its checks (information boxes
    // titled "系统提示"); the completion typed as digits over the box's
    // template; both rows of the transfer delivered, the log row, the job
    // gone from the list.
    void pickUpSettlementForm()
    {
        const QList<int> jobs = dispatched(QStringLiteral("LH-1"), 1, 2);
        QCOMPARE(jobs.size(), 1);
        MessageRecorder messages;
        auto form = openAnyDay<TFrmLahuoHesuan>(QStringLiteral("LH-1"));
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("拉回核算"));
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        // The transfer has two rows in the table and one in the list. The address column is filled
        // with the route from store 1 to store 2.
        QCOMPARE(form->rowValue(0, QStringLiteral("UserAddress")).toString(), QStringLiteral("一号库 到 二号库"));
        QCOMPARE(form->rowValue(0, QStringLiteral("InOutTypeName")).toString(), QStringLiteral("调拨单"));
        DeliveryResultPanel* panel = form->ResultPanel;
        QCOMPARE(panel->job(), jobs[0]);
        QCOMPARE(panel->RBDone->text(), QStringLiteral("已拉回"));
        QCOMPARE(panel->RBFailed->text(), QStringLiteral("未拉回"));

        // Three saves are refused in turn: without a driver, as failed without a reason, and as
        // done without a date. The driver is put back before the second save, since that check
        // comes first and would hide the others.
        panel->SongLaMan->setCurrentIndex(-1);
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        ComboSelectCode(panel->SongLaMan, QStringLiteral("D1"));
        panel->RBFailed->click();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        panel->RBDone->click();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("请选择拉货人员！"), QStringLiteral("请输入未拉回原因！"),
                                                QStringLiteral("请输入拉回日期！")}));
        for (const MessageRecorder::Message& m : messages.messages()) {
            QCOMPARE(m.title, QStringLiteral("系统提示"));
            QCOMPARE(m.icon, MsgIcon::Information);
        }
        // None of the three refused saves has touched the job.
        QCOMPARE(jobState(jobs[0]), QStringLiteral("0|-|-"));

        // typed over the template, kept when left
        QFocusEvent in(QEvent::FocusIn);
        // The focus events are sent straight to the box, so the template appears whether or not
        // the window is active on the machine running the test.
        QApplication::sendEvent(panel->ResultDate, &in);
        QCOMPARE(panel->ResultDate->text(), QStringLiteral("0000-00-00 00:00"));
        // Twelve digits are typed over the template and the cursor passes the separators by
        // itself: 2026 03 05 14 30 becomes "2026-03-05 14:30". Leaving the box must not turn a
        // complete entry back into the template.
        QTest::keyClicks(panel->ResultDate, QStringLiteral("202603051430"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(panel->ResultDate, &out);
        QCOMPARE(panel->ResultDate->text(), QStringLiteral("2026-03-05 14:30"));

        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("拉回处理成功！")});
        QCOMPARE(jobState(jobs[0]), QStringLiteral("1|2026-03-05 14:30|ADMIN"));
        // Both rows are counted here because documentState() takes the maximum of the dates and
        // would not notice a row without one.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'LH-1' "
                                      "and SongDaoDate = timestamp '2026-03-05 14:30'")),
                 2);
        // A pick-up is logged under 拉货单号, where the settlement of a delivery writes 配送单号.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '拉回核算' and c_remarks = ?"),
                       {QStringLiteral("拉货单号：") + text(QStringLiteral("select DelCode from CarDelivery where DelID = ?"),
                                                          {jobs[0]})}),
                 1);
        QCOMPARE(form->DBGrid1->recordCount(), 0);
    }

    // The double click on an empty completion box fills in the server's
    // clock: with the server five hours away from the workstation the
    // box shows the server's time, not the workstation's.
    void completionFillTakesServerClock()
    {
        // The zone is changed for the session's connection, which the other tests share, so the
        // old name is kept in order to put it back.
        const QString zone = text(QStringLiteral("select current_setting('TimeZone')"));
        const int localMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
        // Five hours are added up to an offset of +9 and subtracted beyond it, so the result stays
        // within +14:00. A workstation at +8 gives 480 + 300 = 780 minutes, and one at +10 gives
        // 600 - 300 = 300.
        const int serverMinutes = localMinutes + (localMinutes <= 9 * 60 ? 5 * 60 : -5 * 60);
        // The offset is written with a sign and two digits for hours and minutes, so 780 becomes
        // '+13:00' and 330 becomes '+05:30'. Working in minutes keeps zones with half hours exact.
        QVERIFY(exec(QStringLiteral("set time zone interval '%1%2:%3' hour to minute")
                         .arg(serverMinutes < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                         .arg(qAbs(serverMinutes) / 60, 2, 10, QLatin1Char('0'))
                         .arg(qAbs(serverMinutes) % 60, 2, 10, QLatin1Char('0'))));
        const QString minute = QStringLiteral("select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI')");
        // The panel is used by itself, without a list and without a loaded job, as the double
        // click needs no more than the empty box.
        DeliveryResultPanel panel(DeliveryWorkflow::resultWording(DeliveryResultUse::SettleDelivery));
        panel.show();
        // The minute is read before and after the click. If it turns in between, the box may hold
        // either value, and the check accepts both.
        const QString before = text(minute);
        QTest::mouseDClick(panel.ResultDate, Qt::LeftButton);
        const QString after = text(minute);
        const QString filled = panel.ResultDate->text();
        // The zone is restored before the results are judged, so a failed check does not leave the
        // connection in the wrong zone. set_config() is used because it takes the name as a bound
        // value, which SET does not; false makes it last for the session.
        QVERIFY(exec(QStringLiteral("select set_config('TimeZone', ?, false)"), {zone}));
        QVERIFY2(filled == before || filled == after, qPrintable(filled + QStringLiteral(" / ") + before));
        // Without this check the test could pass on a box filled from the workstation. The five
        // hours between the clocks make an accidental match impossible.
        QVERIFY(filled != QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    }

    // The five menu items open their forms.
    void menuItems_data()
    {
        // The path is the way through the main menu, with a slash between the levels; two of the
        // five items sit directly below the top menu.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("送达核算") << "送货管理/送货处理/送达核算" << "送达核算";
        QTest::newRow("收货确认") << "送货管理/送货处理/收货确认" << "收货确认";
        QTest::newRow("拉回核算") << "送货管理/拉货处理/拉回核算" << "拉回核算";
        QTest::newRow("配送取消") << "送货管理/配送取消" << "配送取消";
        QTest::newRow("配送修改") << "送货管理/配送修改" << "配送修改";
    }
    void menuItems()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        // findChild() searches the whole tree below the main window for the common base class of
        // the work lists. The main window is created anew for each row, so a form opened by an
        // earlier item cannot be found here; the caption then tells which list it is.
        auto* form = main->findChild<TFrmDocumentWorkList*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
    }
};

// The test class is declared in this source file and not in a header, so the generated meta-object
// code has to be included after it; without that line the Q_OBJECT members have no definition.
VELMORA_TEST_MAIN(TestDeliveryResults)
#include "tst_delivery_results.moc"
