// The service order queries against the real database: the filter's
// fragments (charge states, dispatch state with a technician, literal text,
// the other-number kind), the technician's restriction, the batch
// operations (guarded updates, change-log and log rows, a forced failure
// rolling the batch back, deletion), row colours and sums, the order picker
// and the menu items.
#include "service/Registrations.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceOrderService.h"
#include "service/UntFixRepInfoChaXun.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SearchRows.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>

// Drives service order listing and batch changes at two levels: codes() and runBatch() call filter
// and service directly, while the form tests click buttons and read grid, messages and tables. One
// database session lives from initTestCase() to cleanupTestCase(), and its data module holds the
// login, parameters and rights that filter and forms work under. Each test adds its own orders,
// because init() empties the orders and the log and resets the login before every test function
// and data row. State that init() does not reset has to be put back by the test that changes it.
class TestServiceOrderList : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). The helpers below dereference
    // it unchecked, so they work only between those two.
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // An order of today with the given extra columns ("DJMoneys = 300, …").
    int add(const QString& code, const QString& sets = {}) { return addOrder(*session, code, sets); }
    // Links a technician to an order by a row of its own, so the technician is not a column that
    // add() could set. fixNum is the number add() returned, and init() does not clear this table.
    void staff(int fixNum, const QString& person)
    {
        exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) values (?, ?)"), {fixNum, person});
    }
    // The codes a filter lists, sorted.
    QStringList codes(const ServiceOrderFilter& f, const QString& fixed = {})
    {
        // The filter becomes a condition, and the condition a full statement with its values kept
        // apart. The values are bound by position, so they must stay in the order of the
        // placeholders.
        const SqlCondition s = ServiceOrderListStatement(BuildServiceOrderFilter(f, fixed));
        QSqlQuery q(session->dm().db());
        q.prepare(s.sql);
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        // A failing statement is only logged and then gives an empty list. Where a test expects no
        // rows, the warning in the output is the only sign of it.
        if (!q.exec())
            qWarning() << q.lastError().text();
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("FixCode")).toString();
        // Sorting keeps the tests independent of the statement's row order. Expected lists must
        // therefore be written sorted, digits before letters: F-300 comes before F-free.
        out.sort();
        return out;
    }
    // The form's counterpart of codes(): it reads the codes from the grid's column, so it shows
    // what the user sees and not what a new query would give.
    static QStringList listed(const DataGrid* grid)
    {
        QStringList out = FormDriver::columnTexts(grid, QStringLiteral("FixCode"));
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // U1 is the ordinary user with class 0; T1 and T2 have class 128, the class
        // stateStaffAndTechnician() logs in with to get the technician's restriction.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                    "('U1', '操作员一', null, 0), ('T1', '张工', null, 128), ('T2', '李工', null, 128)")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // Qt Test calls this before each test function and each data row. A failed check leaves its
    // test at once, so resetting here and not at a test's end keeps a changed login or right from
    // reaching the next one.
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        session->dm().LoginUserID = QStringLiteral("U1");
        session->dm().LoginUserClass = 0;
        // With 0 a technician sees all orders; stateStaffAndTechnician() sets it to 1.
        session->dm().SysParams[60] = 0;
        session->dm().UserRights.clear();
    }
    void cleanupTestCase() { session.reset(); }

    // 收费状态: 已收 is charged and received in full; 已收部分 and 未收 as
    // the conditions say; an order without charge is none of them.
    void chargeStates_data()
    {
        // The value for the filter's charge field: 1 to 3 choose a state, 0 adds no condition.
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("已收") << 1 << QStringList{"F-300"};
        // The two conditions overlap. F-000 with nothing received also counts as partly received,
        // and F-100 with 100 of 300 also counts as not received, so both rows expect the same
        // pair.
        QTest::newRow("已收部分") << 2 << QStringList{"F-000", "F-100"};
        QTest::newRow("未收") << 3 << QStringList{"F-000", "F-100"};
        // Only this row lists F-free: with a charge of 0 it must stay out of all three states,
        // even though nothing is owed on it.
        QTest::newRow("none") << 0 << QStringList{"F-000", "F-100", "F-300", "F-free"};
    }
    void chargeStates()
    {
        QFETCH(int, item);
        QFETCH(QStringList, expected);
        add(QStringLiteral("F-300"), QStringLiteral("DJMoneys = 300, SKMoneys = 300, SYDate = localtimestamp"));
        add(QStringLiteral("F-100"), QStringLiteral("DJMoneys = 300, SKMoneys = 100"));
        add(QStringLiteral("F-000"), QStringLiteral("DJMoneys = 300, SKMoneys = 0"));
        add(QStringLiteral("F-free"), QStringLiteral("DJMoneys = 0"));
        ServiceOrderFilter f;
        f.charge = item;
        QCOMPARE(codes(f), expected);
    }

    // 已派工未完工 with a technician: his dispatched, open orders only; a
    // technician with parameter 60 = 1 sees only his orders, whatever the
    // filters; typed text matches literally.
    void stateStaffAndTechnician()
    {
        const int open = add(QStringLiteral("F-open"), QStringLiteral("PaidanDate = localtimestamp"));
        const int done = add(QStringLiteral("F-done"), QStringLiteral("PaidanDate = localtimestamp, WangongDate = localtimestamp"));
        const int other = add(QStringLiteral("F-other"), QStringLiteral("PaidanDate = localtimestamp"));
        // The doubled quote is SQL escaping; the stored name is O'Neil 50%_x. It holds a quote, a
        // percent sign and an underscore, the characters the typed texts below try out.
        add(QStringLiteral("F-new"), QStringLiteral("UserName = 'O''Neil 50%_x'"));
        staff(open, QStringLiteral("T1"));
        staff(done, QStringLiteral("T1"));
        staff(other, QStringLiteral("T2"));
        ServiceOrderFilter f;
        // The two lists run parallel: the position of the label among the items is the position of
        // its SQL fragment. A label missing from the items would give -1, which is no valid index
        // for at().
        f.stateFragment = ServiceStateFragments().at(ServiceStateItems().indexOf(QStringLiteral("已派工未完工")));
        f.staff = QStringLiteral("T1");
        // F-done is T1's but completed, F-other is open but T2's, and F-new has neither dispatch
        // nor technician, so each exclusion has its own order.
        QCOMPARE(codes(f), QStringList{"F-open"});

        // Each text is a piece of the stored name. A quote pasted into the SQL would break the
        // statement, and %_ read as wildcards would match every name that is not empty.
        for (const QString& typed : {QStringLiteral("'"), QStringLiteral("50%"), QStringLiteral("%_"), QStringLiteral("_x")}) {
            ServiceOrderFilter t;
            t.userName = typed;
            QCOMPARE(codes(t), QStringList{"F-new"});
        }
        ServiceOrderFilter percent;
        // As a wildcard this would find every name beginning with 林. Taken literally it needs a
        // percent sign after 林, which no order has.
        percent.userName = QStringLiteral("林%");
        QVERIFY(codes(percent).isEmpty());

        // The login is changed in the data module alone, without a new loginAs(); the filter has
        // to read these fields when it is built.
        session->dm().LoginUserID = QStringLiteral("T1");
        session->dm().LoginUserClass = 128;
        QCOMPARE(codes({}).size(), 4);  // parameter 60 is 0
        session->dm().SysParams[60] = 1;
        QCOMPARE(codes({}), (QStringList{"F-done", "F-open"}));
        // The restriction and the chosen technician must both hold. F-other belongs to T2 only, so
        // T1 gets nothing and cannot widen his view by choosing a colleague.
        ServiceOrderFilter others;
        others.staff = QStringLiteral("T2");
        QVERIFY(codes(others).isEmpty());
    }

    // 批量完工 on three marked orders, one of them completed: two get the
    // completion, all three a change-log row, one log row; a failure forced
    // on the third leaves all three as they were.
    void batchCompletion()
    {
        const int a = add(QStringLiteral("B-1"));
        // A fixed past date, so that the later check can tell an untouched completion from one
        // overwritten with the current time.
        const int b = add(QStringLiteral("B-2"), QStringLiteral("WangongDate = timestamp '2026-01-05 10:00'"));
        const int c = add(QStringLiteral("B-3"));
        ServiceOrderService service(session->dm().db(), QStringLiteral("U1"), QStringLiteral("PC1"));
        // The first text ends up as the remark and the second as the menu name of the log row; the
        // first is also the note of each change-log row.
        const ServiceBatchLog log{QStringLiteral("批量完工"), QStringLiteral("信息查询"), {}};

        // forced: the third order's change-log row fails
        QVERIFY(exec(QStringLiteral(
            "create function test_refuse_change() returns trigger language plpgsql as $$ begin "
            "if new.FixNum = %1 then raise exception 'refused'; end if; return new; end $$").arg(c)));
        // The trigger raises an exception for order c alone. As c is last in the list, the batch
        // has to take back what it did for a and b as well.
        QVERIFY(exec(QStringLiteral("create trigger test_refuse before insert on FixRepInfo_Change for each row "
                                    "execute function test_refuse_change()")));
        StepOutcome out = service.runBatch(ServiceBatchMode::Complete, {a, b, c}, log);
        QVERIFY(!out.done());
        QCOMPARE(out.message, QStringLiteral("批量处理失败！"));
        // The one completion left is the date B-2 was created with. A count of 3 would mean that
        // the completions of B-1 and B-3 had survived the failure.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where WangongDate is not null")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), 0);
        // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger
        // still depends on.
        QVERIFY(exec(QStringLiteral("drop trigger test_refuse on FixRepInfo_Change")));
        QVERIFY(exec(QStringLiteral("drop function test_refuse_change()")));

        // The same call with the same orders now succeeds, so the failure above came from the
        // trigger and left nothing behind that blocks a second try.
        out = service.runBatch(ServiceBatchMode::Complete, {a, b, c}, log);
        QVERIFY2(out.done(), qPrintable(out.message));
        // InWangongMan comes from the user given to the service's constructor, not from a value
        // passed with the batch.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixNum in (?, ?) and WangongDate is not null "
                                      "and InWangongDate is not null and InWangongMan = 'U1'"),
                       {a, c}),
                 2);
        // The update is guarded on the stored state: B-2 keeps its old date, and its InWangongDate
        // stays empty because the batch did not complete it.
        QCOMPARE(session->value(QStringLiteral("select WangongDate from FixRepInfo where FixNum = ?"), {b}).toDateTime(),
                 QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixNum = ? and InWangongDate is null"), {b}), 1);
        // Three rows for two changed orders: B-2 gets its entry although its update touched
        // nothing. PcName is the machine name from the constructor.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change where SFlag = 0 and Notes = '批量完工' "
                                      "and ZDman = 'U1' and PcName = 'PC1'")),
                 3);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '信息查询' and c_remarks = '批量完工'")),
                 1);
        // Counted again without conditions, to show that the batch wrote no further log row under
        // another menu or remark.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log")), 1);

        // check and uncheck guard on the stored state the same way
        out = service.runBatch(ServiceBatchMode::Check, {a}, {QStringLiteral("批量审核"), QStringLiteral("信息查询"), {}});
        QVERIFY(out.done());
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where CheckMan = 'U1' and CheckDate is not null")), 1);
        // b was never checked, yet the batch still succeeds: an order already in the wanted state
        // is passed over and is no error.
        out = service.runBatch(ServiceBatchMode::Uncheck, {a, b}, {QStringLiteral("批量反审核"), QStringLiteral("信息查询"), {}});
        QVERIFY(out.done());
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where CheckDate is not null or CheckMan is not null")), 0);
    }

    // 批量删除 from the query: it asks first naming the number, deletes both
    // marked orders, logs one row each and no change-log row; without marks
    // it refuses.
    void batchDeletion()
    {
        add(QStringLiteral("D-1"));
        add(QStringLiteral("D-2"));
        add(QStringLiteral("D-3"));
        MessageRecorder messages;
        // Set before the form is built. This single right shows the delete action and leaves the
        // complete action hidden, as the two visibility checks below prove.
        session->dm().UserRights = {QStringLiteral(",150908,")};
        TFrmFixRepInfoChaXun form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(form.batchAction(ServiceBatchMode::Delete)->isVisible());
        QVERIFY(!form.batchAction(ServiceBatchMode::Complete)->isVisible());
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        form.batchAction(ServiceBatchMode::Delete)->trigger();
        QCOMPARE(messages.texts(), QStringList{"请选择单据后批量操作！"});
        // Cleared so that the later comparison sees only the messages of the second attempt.
        messages.clear();
        const GridModel* m = form.DBGrid1->gridModel();
        // Rows are marked by their code and not by position, so the test does not rely on the
        // grid's order. D-1 and D-3 get a mark.
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("FixCode"))).toString() != QLatin1String("D-2"))
                form.toggleMark(r);
        form.batchAction(ServiceBatchMode::Delete)->trigger();
        // The number in the question is the count of marked rows, not of listed ones. The deletion
        // goes on after the question, so the recorder has to answer it with yes.
        QCOMPARE(messages.texts(), (QStringList{"确定批量删除选中的2张单据吗？", "批量处理成功！"}));
        // No second click on 查询: the form itself reads the list again after the batch.
        QCOMPARE(listed(form.DBGrid1), QStringList{"D-2"});
        // Unlike completion with its single row, deletion logs each order by its code, since the
        // order's own row is gone afterwards.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '信息查询' and c_remarks in "
                                      "('批量删除服务单号：D-1', '批量删除服务单号：D-3')")),
                 2);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_Change")), 0);
    }

    // The colours follow dispatch, completion and overdue; the status sums
    // the money; 清除条件 empties the panel and chooses the first kinds.
    void coloursSumsAndClear()
    {
        add(QStringLiteral("C-new"), QStringLiteral("DJMoneys = 300, SKMoneys = 300"));
        add(QStringLiteral("C-open"), QStringLiteral("PaidanDate = localtimestamp, DJMoneys = 200, SKMoneys = 50"));
        add(QStringLiteral("C-late"), QStringLiteral("PaidanDate = localtimestamp, ChaoqiInfo = '缺件'"));
        add(QStringLiteral("C-done"), QStringLiteral("PaidanDate = localtimestamp, WangongDate = localtimestamp, "
                                                      "DanjuCode = 'XS-77'"));
        TFrmFixRepInfoChaXun form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // Showing the form reads nothing, although four orders exist.
        QVERIFY(form.DBGrid1->recordCount() == 0);  // waits for 查询
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        const GridModel* m = form.DBGrid1->gridModel();
        QMap<QString, QColor> colours;
        // Colours are collected by order code, again to be independent of the row order.
        for (int r = 0; r < m->recordCount(); ++r)
            colours.insert(m->value(r, m->fieldIndex(QStringLiteral("FixCode"))).toString(),
                           m->rowColor(r));
        QCOMPARE(colours.value(QStringLiteral("C-new")), QColor(Qt::red));
        QCOMPARE(colours.value(QStringLiteral("C-open")), QColor(Qt::blue));
        // C-late is dispatched as well, so overdue has to win over the blue of an open order.
        QCOMPARE(colours.value(QStringLiteral("C-late")), QColor(128, 0, 128));
        // An invalid colour means that the row has none of its own. C-done is dispatched too, so
        // completion must be looked at before dispatch.
        QVERIFY(!colours.value(QStringLiteral("C-done")).isValid());
        // Charged is 300 + 200 = 500, received 300 + 50 = 350, and the difference is 150. C-late
        // and C-done were added without amounts and must not change the sums.
        QVERIFY2(form.StatusSums->text().contains(QStringLiteral("总/已/未收费:500.00/350.00/150.00")),
                 qPrintable(form.StatusSums->text()));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计:4"));

        // the other number: no kind chosen is 销售单号; the blank kind adds nothing
        auto* kinds = FormDriver::control<QComboBox>(&form, QStringLiteral("OntherList"));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("EditOnther"), QStringLiteral("XS-77")));
        kinds->setCurrentIndex(-1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(listed(form.DBGrid1), QStringList{"C-done"});
        // The blank kind is an item of its own, unlike index -1 above. XS-77 is still typed in,
        // but without a kind it is ignored and all four orders return.
        kinds->setCurrentIndex(kinds->findText(QString()));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(form.DBGrid1->recordCount(), 4);

        // Moves the boxes off their first entries and fills a name, so that the clearing below has
        // something to undo; EditOnther still holds XS-77.
        kinds->setCurrentIndex(2);
        FormDriver::control<QComboBox>(&form, QStringLiteral("CBDate"))->setCurrentIndex(3);
        FormDriver::control<QComboBox>(&form, QStringLiteral("SkFlag"))->setCurrentIndex(1);
        QVERIFY(FormDriver::setText(&form, QStringLiteral("UserName"), QStringLiteral("无此人")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnClear")));
        QVERIFY(FormDriver::text(&form, QStringLiteral("UserName")).isEmpty());
        QVERIFY(FormDriver::text(&form, QStringLiteral("EditOnther")).isEmpty());
        QCOMPARE(FormDriver::control<QComboBox>(&form, QStringLiteral("SkFlag"))->currentIndex(), 0);
        QCOMPARE(FormDriver::control<QComboBox>(&form, QStringLiteral("CBDate"))->currentText(), QStringLiteral("制单日期"));
        QCOMPARE(FormDriver::control<QComboBox>(&form, QStringLiteral("CBPenson"))->currentText(), QStringLiteral("制单员"));
        QCOMPARE(kinds->currentText(), QStringLiteral("销售单号"));
    }

    // 查询 clicked straight after typing into the list's own boxes, never
    // left, the search off and on: a department or technician one item bears
    // (or a technician's code) reads his orders; a name two bear, or none, is
    // refused with words and nothing is read; the shop, kept as its name,
    // takes a word no partner bears.
    void typedBoxesAtQuery_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("words");
        // Each case runs with the search parameter off and on and must end the same. SearchRow()
        // fills the search column itself, so the rows stream only the other four.
        for (int search : {0, 1}) {
            SearchRow("department of one name", search) << "DepartID" << "安装部" << QStringList{"S-1"} << "";
            SearchRow("department of a shared name", search)
                << "DepartID" << "售后部" << QStringList{} << "有多项叫此名字，请从列表中选择!";
            SearchRow("no such department", search)
                << "DepartID" << "六部" << QStringList{} << "没有叫此名字的部门，请从列表中选择!";
            SearchRow("technician of one name", search) << "FuwuMan" << "张工" << QStringList{"S-1"} << "";
            // T2 shares the name 李工 with T4, which the test adds, so the code is the way to type
            // this technician without choosing from the list.
            SearchRow("technician's code", search) << "FuwuMan" << "T2" << QStringList{"S-2"} << "";
            SearchRow("technician of a shared name", search)
                << "FuwuMan" << "李工" << QStringList{} << "有多名人员叫此名字，请输入人员编号或从列表中选择!";
            SearchRow("no such technician", search) << "FuwuMan" << "赵工" << QStringList{} << "此人员不存在!";
            SearchRow("shop kept as its name", search) << "BuyStore" << "新店" << QStringList{"S-1"} << "";
        }
    }
    void typedBoxesAtQuery()
    {
        QFETCH(int, search);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, words);
        // The ids are fixed because the orders below refer to 91 and 92. The id column generates
        // its own values, so the insert must override them. 92 and 93 bear the same name on
        // purpose.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag, ParentID, Paths) "
                                    "overriding system value values (91, 'D91', '安装部', 4, 0, ',91,'), "
                                    "(92, 'D92', '售后部', 4, 0, ',92,'), (93, 'D93', '售后部', 4, 0, ',93,')")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('T4', '李工', 128)")));
        staff(add(QStringLiteral("S-1"), QStringLiteral("DepartID = 91, BuyStore = '新店'")), QStringLiteral("T1"));
        staff(add(QStringLiteral("S-2"), QStringLiteral("DepartID = 92")), QStringLiteral("T2"));
        // Kept to be restored below, as init() does not reset it. The scope set here lets all
        // three departments through.
        const QString scope = session->dm().DepartScope;
        session->dm().DepartScope = QStringLiteral("DepartID <> 0");
        // Set before TFrmMain is built, because building it is what wires up the search.
        session->dm().SysParams[15] = search;
        // Results are copied out of the block and compared only after the cleaning up. A failing
        // comparison leaves the function at once and would otherwise leave T4 and the departments
        // to the next row.
        QStringList read;
        QString shown;
        bool queried = false;
        MessageRecorder messages;
        {
            TFrmMain main;  // wires the search into every skinned combo box
            TFrmFixRepInfoChaXun form;
            form.setOpenedFromOtherForm(true);
            form.show();
            // A widget gets the keyboard focus only in the active window, so the form is made
            // active before setFocus().
            QApplication::setActiveWindow(&form);
            auto* combo = FormDriver::control<QComboBox>(&form, box);
            combo->setFocus();
            FormDriver::commitTyped(combo, typed);
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
            shown = combo->currentText();
            queried = form.isQueried();
            read = listed(form.DBGrid1);
        }
        session->dm().SysParams[15] = 0;
        session->dm().DepartScope = scope;
        // Rows that refer to others go first: technician links, then orders, then the person and
        // the departments. T1 and T2 stay, since initTestCase() inserts them only once.
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo_Penson")));
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from DepartPeson where C_code = 'T4'")));
        QVERIFY(exec(QStringLiteral("delete from Department where DepartID in (91, 92, 93)")));
        // Empty words mark the cases that must read the list; the others expect exactly one
        // message.
        if (words.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList());
            QVERIFY(queried);
            QCOMPARE(read, rows);
        } else {
            QCOMPARE(messages.texts(), QStringList{words});
            // A refused text is also removed from the box, so it cannot stay there looking like a
            // valid choice.
            QCOMPARE(shown, QString());
            QVERIFY2(!queried, "the list was read");
        }
    }

    // The installation twin lists installation orders only, without the
    // after-sales filters.
    void installationTwin()
    {
        add(QStringLiteral("A-1"), QStringLiteral("FixType = 0"));
        // A-2 keeps the order type add() gives by default, which the twin must leave out; only
        // type 0 belongs to it.
        add(QStringLiteral("A-2"));
        TFrmFixRepInfoChaXunAz form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // The two after-sales boxes must not exist at all in this form; being hidden would not be
        // enough.
        QVERIFY(!FormDriver::findControl(&form, QStringLiteral("FixType")));
        QVERIFY(!FormDriver::findControl(&form, QStringLiteral("InitGuzhang")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(listed(form.DBGrid1), QStringList{"A-1"});
        QCOMPARE(form.logModule(), QStringLiteral("安装信息查询"));
    }

    // The picker: 选中返回 before a query refuses and stays; after a query
    // it returns the row's code; the window's close returns nothing.
    void picker()
    {
        add(QStringLiteral("P-1"));
        MessageRecorder messages;
        bool stayed = false;
        // PickServiceOrder() blocks in a modal dialog, so the steps are queued beforehand and run
        // inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TFrmFixRepInfoChaXun*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QVERIFY(form->openedFromOtherForm());
            // In picker mode 选中返回 takes the place of the close button. isVisibleTo() asks about
            // the button relative to the form.
            QVERIFY(form->BtnTake->isVisibleTo(form) && !form->BtnClose->isVisibleTo(form));
            form->BtnTake->click();
            // Read before close(), otherwise it would be false in any case. It is checked outside
            // the lambda, once the picker has returned.
            stayed = form->isVisible();
            form->close();
        });
        QCOMPARE(PickServiceOrder(0), QString());
        QVERIFY(stayed);
        QCOMPARE(messages.texts(), QStringList{"请选择一张单！"});

        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TFrmFixRepInfoChaXun*>(QApplication::activeModalWidget());
            QVERIFY(form);
            // No row is chosen by hand: P-1 is the only order, so after the query it is the
            // current row that gets returned.
            form->BtnQuery->click();
            form->BtnTake->click();
        });
        QCOMPARE(PickServiceOrder(0), QStringLiteral("P-1"));
    }

    // Both menu items open their forms.
    void menuItems()
    {
        MessageRecorder messages;
        // The rights must be in place before the main window is built and its menu items are
        // checked for being enabled.
        session->dm().UserRights = {QStringLiteral(",150000,"), QStringLiteral(",152000,"), QStringLiteral(",150900,"), QStringLiteral(",151700,")};
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const QString& path : {QStringLiteral("安装售后/信息查询/安装售后查询"), QStringLiteral("安装售后/信息查询/安装信息查询")}) {
            QAction* item = MainMenuAction(main.get(), path);
            QVERIFY(item && item->isEnabled());
            item->trigger();
        }
        // The opened forms are looked up below the main window in the object tree, so they must be
        // its descendants and not free windows.
        QVERIFY(main->findChild<TFrmFixRepInfoChaXun*>());
        QVERIFY(main->findChild<TFrmFixRepInfoChaXunAz*>());
        // Two forms were opened but only one entry carries this menu name; the twin's logModule()
        // is 安装信息查询.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '信息查询' and c_remarks = '进入信息查询'")), 1);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is declared in a .cpp and
// not in a header.
VELMORA_TEST_MAIN(TestServiceOrderList)
#include "tst_service_order_list.moc"
