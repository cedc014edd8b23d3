// The batch dispatch of service orders against the real database: the
// form's refusals, its save and what it resets, which orders it lists (own
// orders, the department scope, an installation order made without
// installers), and eight workstations dispatching the same orders at once.

#include "service/BatchDispatch.h"
#include "service/Registrations.h"
#include "service/UntFixPaigong.h"
#include "service/UntServicePickers.h"
#include "shell/ShellTargets.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstations.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QTest>
#include <atomic>
#include <memory>

// One database session serves all the slots and orders are not deleted between them, so each test
// works under its own code prefix (BD-, DM-, RR-, LS-, CD-) and filters on it. Qt Test runs the
// slots in the order they are declared, and saveFromForm counts log rows without a starting value,
// so it has to stay ahead of the other tests that dispatch.
class TestBatchDispatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QString loginScope;  // the department scope of the login: every department

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    std::unique_ptr<TFrmFixFixPaigong> open(const QString& codes)
    {
        // The text is matched as a part of the code: "BD-" brings up BD-1 to BD-4.
        return FormDriver::showQueried<TFrmFixFixPaigong>(QStringLiteral("FixCode"), codes);
    }
    static QStringList listed(const TFrmFixFixPaigong* form)
    {
        QStringList out = FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode"));
        // Sorted here, so expected lists are written in alphabetical order and do not depend on
        // how the grid orders its rows.
        out.sort();
        return out;
    }
    // The order's staff codes in their order.
    QString staffOf(const QString& code)
    {
        // The left join keeps an order without staff in the result, and coalesce turns its null
        // aggregate into an empty text. Ordering by FwNum makes the sequence of the staff part of
        // what is compared.
        return session->text(QStringLiteral("select coalesce(string_agg(p.C_code, ',' order by p.FwNum), '') "
                                            "from FixRepInfo f left join FixRepInfo_Penson p on p.FixNum = f.FixNum "
                                            "where f.FixCode = ?"),
                             {code});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Two departments, so that a filter or a scope on 41 has something to leave out.
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
                                    "(41, 'S1', '安装一部', 4), (42, 'S2', '安装二部', 4)")));
        // AZ1 and AZ2 are the whole of department 41, which is why the staff panel must offer
        // exactly two people under that filter. The JS staff have no department and serve as the
        // earlier staff a dispatch replaces.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                    "('U1', '操作员一', null, 0), ('JS1', '旧一', null, 128), ('JS2', '旧二', null, 128), "
                                    "('JS3', '旧三', null, 128), ('AZ1', '甲', 41, 128), ('AZ2', '乙', 41, 128), "
                                    "('AZ3', '丙', 42, 128)")));
        // T1 to T16 give eight workstations two technicians each. They sit in department 42 so
        // that they do not add to the two offered for 41.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) "
                                    "select 'T' || n, '技工' || n, 42, 128 from generate_series(1, 16) n")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        // Read after the login and kept, because listing() narrows the scope and init() has to put
        // the full one back.
        loginScope = session->dm().DepartScope;
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    // Runs before each test and before each data row of listing(), so a right or scope set by one
    // row does not carry over into the next.
    void init()
    {
        session->dm().LoginUserID = QStringLiteral("U1");
        session->dm().RightOwnJobsOnly = false;
        session->dm().DepartScope = loginScope;
    }
    void cleanupTestCase() { session.reset(); }

    // Three marked orders and two technicians: each order stamped with the
    // two in the order chosen and its earlier staff gone, the unmarked one
    // untouched; the refusals first, then what a save resets.
    void saveFromForm()
    {
        for (int i = 1; i <= 4; ++i)
            QVERIFY(addServiceOrder(*session, QStringLiteral("BD-%1").arg(i)));
        MessageRecorder messages;
        auto form = open(QStringLiteral("BD-"));
        QVERIFY(form);
        QCOMPARE(form->DBGrid1->recordCount(), 4);
        // the mark cells have no background of their own here
        const GridModel* model = form->DBGrid1->gridModel();
        int markColumn = -1;
        // The mark column is looked up by its field name, so the check does not depend on the
        // column order; -1 means the grid has no such column.
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldNameOfColumn(c) == QLatin1String("Mark"))
                markColumn = c;
        QVERIFY(markColumn >= 0);
        // An invalid variant for the background role means the model leaves the cell's colour to
        // the view.
        QVERIFY(!model->index(0, markColumn).data(Qt::BackgroundRole).isValid());

        // Nothing is marked and no staff is chosen yet, so this also fixes the order of the
        // refusals: the missing orders are reported before the missing staff.
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后批量操作！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QStringList marked;
        // BD-4 is left out by its code and not by its row, since the grid may list the orders in
        // another sequence. The codes that were marked are kept for the staff check after the
        // save, when those rows have left the list.
        for (int r = 0; r < 4; ++r)
            if (FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")).at(r) != QLatin1String("BD-4")) {
                form->toggleMark(r);
                marked << FormDriver::columnTexts(form->DBGrid1, QStringLiteral("FixCode")).at(r);
            }
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择服务人员后派工！"));
        // Neither refusal may have stamped an order: with a dispatch date set on even one, this
        // count would no longer be 0.
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixCode like 'BD-%' and PaidanDate is not null")), 0);

        TFrmFuwumanList* panel = form->StaffPanel;
        ComboSelectID(panel->CmbFilter, 41);
        QCOMPARE(panel->GridAvailable->recordCount(), 2);
        // The offered codes are read before anyone is chosen, since the expected text is built
        // from this first state of the list.
        const QStringList offered = FormDriver::columnTexts(panel->GridAvailable, QStringLiteral("C_code"));
        // Row 1 goes before row 0, so the choice differs from the list order: offered AZ1, AZ2
        // must be saved as AZ2,AZ1. Taking the higher row first also keeps row 0 valid if a chosen
        // person leaves the list.
        panel->chooseRow(1);
        panel->chooseRow(0);
        const QString chosen = offered.at(1) + u',' + offered.at(0);
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.last().text, QStringLiteral("批量派工成功！"));
        QCOMPARE(messages.last().icon, MsgIcon::Question);
        // An exact match shows both that the new staff are in the chosen order and that JS1 to JS3
        // are gone from the order.
        for (const QString& code : marked)
            QCOMPARE(staffOf(code), chosen);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixCode like 'BD-%' and PaidanMan = 'U1' "
                                      "and PaidanDate is not null")),
                 3);
        QCOMPARE(staffOf(QStringLiteral("BD-4")), QStringLiteral("JS1,JS2,JS3"));
        // The log gets one row for the save, not one per order: three orders were dispatched and
        // the count is still 1.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '批量派工' "
                                      "and c_remarks = '保存批量派工'")),
                 1);
        // the dispatched drop out, marks and choices go, the filter stays
        QCOMPARE(listed(form.get()), QStringList{QStringLiteral("BD-4")});
        QVERIFY(form->markedRows().isEmpty());
        QCOMPARE(form->chosenStaff().count(), 0);
        QCOMPARE(ComboSelectedID(panel->CmbFilter), 41);
        QCOMPARE(panel->GridAvailable->recordCount(), 2);
    }

    // An order dispatched elsewhere after the list was read is skipped,
    // keeps its dispatcher and staff, and is named.
    void dispatchedMeanwhile()
    {
        const int a = addServiceOrder(*session, QStringLiteral("DM-1"));
        const int b = addServiceOrder(*session, QStringLiteral("DM-2"));
        // Stamps DM-2 directly in the table, which stands for another station's dispatch between
        // reading the list and saving it.
        QVERIFY(exec(QStringLiteral("update FixRepInfo set PaidanMan = 'OTHER', PaidanDate = localtimestamp where FixNum = ?"),
                     {b}));
        // Calls the dispatch without the form, because a form queried now would no longer list
        // DM-2. Both orders are passed as a stale list would pass them.
        const BatchDispatchResult r = DispatchServiceOrders(session->dm().db(), QStringLiteral("U1"),
                                                            {{a, QStringLiteral("DM-1")}, {b, QStringLiteral("DM-2")}},
                                                            {QStringLiteral("AZ3")});
        QCOMPARE(r.orders.done, QStringList{QStringLiteral("DM-1")});
        QCOMPARE(r.orders.skipped, QStringList{QStringLiteral("DM-2")});
        QVERIFY(BatchDispatchMessage(r).contains(QStringLiteral("DM-2")));
        QCOMPARE(staffOf(QStringLiteral("DM-1")), QStringLiteral("AZ3"));
        // A skipped order must keep its staff rows as well as its stamp; replacing the staff
        // before checking the stamp would show up here.
        QCOMPARE(staffOf(QStringLiteral("DM-2")), QStringLiteral("JS1,JS2,JS3"));
        QCOMPARE(session->text(QStringLiteral("select PaidanMan from FixRepInfo where FixNum = ?"), {b}),
                 QStringLiteral("OTHER"));
    }

    // A dispatch run again after it was interrupted dispatches what is left
    // and names the orders it had done as already dispatched, not as another
    // station's; each save that dispatched writes its one log row.
    void runAgainAfterAnInterruption()
    {
        const int a = addServiceOrder(*session, QStringLiteral("RR-1"));
        const int b = addServiceOrder(*session, QStringLiteral("RR-2"));
        const auto logged = [&] {
            return session->count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '保存批量派工'"));
        };
        // Earlier tests have written the same remark, so the log is measured as growth from this
        // value.
        const int before = logged();
        // the interrupted run got as far as the first order
        QVERIFY(DispatchServiceOrders(session->dm().db(), QStringLiteral("U1"), {{a, QStringLiteral("RR-1")}},
                                      {QStringLiteral("AZ3")})
                    .allDone());
        QCOMPARE(logged(), before + 1);
        // The same operator and technician pass both orders again, as a user would after the
        // break. RR-1 now carries U1's own stamp, so it is skipped although nobody else touched
        // it.
        const BatchDispatchResult r = DispatchServiceOrders(session->dm().db(), QStringLiteral("U1"),
                                                            {{a, QStringLiteral("RR-1")}, {b, QStringLiteral("RR-2")}},
                                                            {QStringLiteral("AZ3")});
        QCOMPARE(r.orders.done, QStringList{QStringLiteral("RR-2")});
        QCOMPARE(r.orders.skipped, QStringList{QStringLiteral("RR-1")});
        const QString message = BatchDispatchMessage(r);
        // The wording is checked both ways: the neutral sentence has to be there with RR-1, and
        // the word for other people must not appear, as the earlier dispatcher was the operator
        // himself.
        QVERIFY2(message.contains(QStringLiteral("以下服务单已经派工或已不存在，未再派工：")) && message.contains("RR-1")
                     && !message.contains(QStringLiteral("他人")),
                 qPrintable(message));
        // Two runs each dispatched one order, so two rows were added; the order skipped in the
        // second run adds none.
        QCOMPARE(logged(), before + 2);
        QCOMPARE(staffOf(QStringLiteral("RR-1")), QStringLiteral("AZ3"));
        QCOMPARE(staffOf(QStringLiteral("RR-2")), QStringLiteral("AZ3"));
    }

    // Which undispatched orders the list shows: own orders with 150910,
    // the department scope (orders without a department stay), the kind,
    // and an installation order a dispatch left without installers.
    void listing_data()
    {
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QString>("scope");
        // A value of -1 leaves the kind box as the form opens it; 0 is a real kind and is
        // selected.
        QTest::addColumn<int>("fixType");
        QTest::addColumn<QStringList>("expected");
        // LS-done is missing from this list on purpose: it has a dispatch date and so may not
        // appear under any setting.
        const QStringList all{"LS-dep41", "LS-dep42", "LS-install", "LS-mine", "LS-none"};
        QTest::newRow("everything") << false << QString() << -1 << all;
        // Ownership goes by ZDMan: LS-mine is the one order entered by U1, while LS-install has no
        // ZDMan set and drops out.
        QTest::newRow("own orders") << true << QString() << -1 << QStringList{"LS-mine"};
        // The scope is a piece of SQL condition. Of the five undispatched orders it removes
        // LS-dep42 alone, as LS-mine and LS-none have no department.
        QTest::newRow("department scope") << false << QStringLiteral("DepartID IN (41)") << -1
                                          << QStringList{"LS-dep41", "LS-install", "LS-mine", "LS-none"};
        QTest::newRow("installation kind") << false << QString() << 0 << QStringList{"LS-install"};
    }
    void listing()
    {
        QFETCH(bool, ownOnly);
        QFETCH(QString, scope);
        QFETCH(int, fixType);
        QFETCH(QStringList, expected);
        // This function runs once for each data row on the same database. The orders are made in
        // the first run and reused, since adding them again would list every code twice.
        if (!count(QStringLiteral("select count(*) from FixRepInfo where FixCode like 'LS-%'"))) {
            QVERIFY(addOrder(*session, QStringLiteral("LS-dep41"), QStringLiteral("DepartID = 41, ZDMan = 'X'")));
            QVERIFY(addOrder(*session, QStringLiteral("LS-dep42"), QStringLiteral("DepartID = 42, ZDMan = 'X'")));
            QVERIFY(addOrder(*session, QStringLiteral("LS-none"), QStringLiteral("ZDMan = 'X'")));
            QVERIFY(addOrder(*session, QStringLiteral("LS-mine"), QStringLiteral("ZDMan = 'U1'")));
            QVERIFY(addOrder(*session, QStringLiteral("LS-done"), QStringLiteral("PaidanDate = localtimestamp")));
            // as the installation dispatch makes it with a department only
            QVERIFY(addOrder(*session, QStringLiteral("LS-install"),
                             QStringLiteral("FixType = 0, DepartID = 41, DanjuCode = 'XS-1', InitGuzhang = '安装'")));
        }
        // The right and the scope are set before the form is built and queried, so the form finds
        // them whichever moment it reads them. An empty scope keeps the one init() restored.
        session->dm().RightOwnJobsOnly = ownOnly;
        if (!scope.isEmpty())
            session->dm().DepartScope = scope;
        auto form = std::make_unique<TFrmFixFixPaigong>();
        form->show();
        QVERIFY(FormDriver::setText(form.get(), QStringLiteral("FixCode"), QStringLiteral("LS-")));
        if (fixType >= 0)
            ComboShowDictValue(FormDriver::control<DictComboBox>(form.get(), QStringLiteral("FixType")), fixType);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(listed(form.get()), expected);
    }

    // Eight workstations dispatch the same fifty orders at once, each with
    // two technicians of its own: every order ends with one dispatcher and
    // exactly that dispatcher's staff; the others skip it.
    void concurrentDispatchers()
    {
        // The orders are created beforehand on the main session, so all stations compete for the
        // same fifty keys.
        QList<DispatchOrderRef> orders;
        for (int i = 1; i <= 50; ++i) {
            const QString code = QStringLiteral("CD-%1").arg(i);
            orders << DispatchOrderRef{addServiceOrder(*session, code), code};
        }
        // Atomic because the stations add their results from different threads.
        std::atomic<int> done{0}, skipped{0}, failed{0};
        // Each station works on the connection handed to it, since a Qt database connection may be
        // used only in the thread that opened it.
        QVERIFY(RunOnWorkstations(session->database(), 8, QStringLiteral("batch_"), [&](int t, QSqlDatabase& c) {
            QList<DispatchOrderRef> mine = orders;
            // Odd stations go through the list backwards, so they meet the others coming from the
            // opposite end. Row locks kept across several orders could deadlock in this
            // arrangement.
            if (t % 2)
                std::reverse(mine.begin(), mine.end());
            // Station 0 sends T1 and T2, station 7 sends T15 and T16; no technician is shared, so
            // the staff on an order tell which station put them there.
            const BatchDispatchResult r =
                DispatchServiceOrders(c, QStringLiteral("OP%1").arg(t), mine,
                                      {QStringLiteral("T%1").arg(2 * t + 1), QStringLiteral("T%1").arg(2 * t + 2)});
            done += r.orders.done.size();
            skipped += r.orders.skipped.size();
            // A refusal of the whole run counts as one failure, so a station that was turned away
            // cannot pass unnoticed.
            failed += r.orders.failed.size() + (r.refusal.isEmpty() ? 0 : 1);
        }));
        QCOMPARE(failed.load(), 0);
        QCOMPARE(done.load(), 50);
        // Eight stations try 50 orders each, 400 attempts in all: 50 succeed and the remaining 350
        // have to be reported as skipped.
        QCOMPARE(skipped.load(), 7 * 50);
        // OPt's staff are T(2t+1), T(2t+2)
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from FixRepInfo f where f.FixCode like 'CD-%' and f.PaidanDate is not null "
                     "and (select string_agg(p.C_code, ',' order by p.FwNum) from FixRepInfo_Penson p "
                     "where p.FixNum = f.FixNum) = 'T' || (2 * substr(f.PaidanMan, 3)::int + 1) || ',T' || "
                     "(2 * substr(f.PaidanMan, 3)::int + 2)")),
                 50);
    }
};

VELMORA_TEST_MAIN(TestBatchDispatch)
#include "tst_batch_dispatch.moc"
