// "生产到期" and "生产安全巡检" against the real database: the window of
// days with its edges, completed, undated and outsourcing orders, filters
// typed literally, the double click by state and right, the folded panel
// listing at once, and the menu items and dashboard links.

#include "core/DataModule.h"
#include "production/MadeOrderFilter.h"
#include "production/Registrations.h"
#include "production/UntMadeTaskChaoshi.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

// Checks which orders count as due, both by running the reminder statement directly and through
// the list form, and what can be opened from them. The session is shared by the whole run; init
// empties MadeInfoMaster and logs ADMIN in again, so every data row builds its own orders with
// addOrder. Dates are given as days from today, which keeps the expected lists valid on whatever
// day the tests run. The double-click case swaps registered openers for recording ones and has to
// restore them before it ends.
class TestMadeReminders : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase; dm() and the helpers below dereference it.
    std::unique_ptr<TestSession> session;
    TDM_data& dm() { return session->dm(); }

    // Defaults describe an approved production order that is not completed. Designated
    // initializers must name members in this order, so a new member has to be placed with the
    // existing callers in mind.
    struct Order
    {
        QString number;
        QVariant endIn;        // days from today; null: no end date
        QVariant inspectIn{};  // days from today of the next inspection
        // 0 is a production order and 1 an outsourcing order.
        int kind = 0;
        bool completed = false;
        // Bit 4 marks approval: 4 and 6 count as approved, 0 and 2 do not.
        int flags = 4;
        int goods = 1;
        // An empty text is stored as null, which the double-click case relies on to tell the old
        // row from a changed one.
        QString notes{};
    };
    // Adding a null number of days yields null, so an unset endIn or inspectIn leaves that date
    // empty. With -30, EndDate becomes 10:00 thirty days ago. The fixed hours put a time of day on
    // the dates, so the edge cases also show that whole days are compared. Returns the generated
    // ScRecNum.
    int addOrder(const Order& o)
    {
        return session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, InputMan, MadeGoodscode, "
            "MadeNumber, Notes, EndDate, NexCkeckDate, SuccEndDate) values (?, ?, ?, localtimestamp, 1, 'ADMIN', ?, 1, "
            "nullif(?, ''), current_date + (?)::integer + time '10:00', current_date + (?)::integer + time '09:00', "
            "case when ? then localtimestamp end) returning ScRecNum",
            {o.number, o.kind, o.flags, o.goods, o.notes, o.endIn, o.inspectIn, o.completed});
    }
    // Runs a built statement without a form, binding its values in placeholder order. If it fails,
    // the error text becomes the only entry, so the comparison fails with the reason in view
    // instead of with an empty list.
    QStringList listed(const SqlCondition& s)
    {
        QSqlQuery q(dm().db());
        if (!q.prepare(s.sql))
            return {q.lastError().text()};
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        if (!q.exec())
            return {q.lastError().text()};
        QStringList numbers;
        while (q.next())
            numbers << q.value(QStringLiteral("InOutNo")).toString();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // Keeps the order of the grid; a caller comparing several numbers has to sort them first.
    static QStringList gridNumbers(TFrmQueryList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        return numbers;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // Each product gets a model with a character that is special in SQL or in a pattern: a
        // quote for 2, a percent sign for 3 and an underscore for the rest, goods 4 among them.
        // The quote is doubled only for the SQL literal.
        QVERIFY(session->exec("update GoodsInfoList set Model = case GoodsCode when 1 then 'M-1' when 2 then 'a''b' "
                              "when 3 then '5%' else 'x_y' end"));
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    // The double-click case leaves another operator logged in, so the login is repeated for every
    // row.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
    }
    void cleanupTestCase() { session.reset(); }

    // The window of days: its edge, overdue orders, and what never shows.
    void due_data()
    {
        QTest::addColumn<int>("reminder");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("numbers");
        const int due = int(OrderReminder::Due), inspection = int(OrderReminder::SafetyInspection);
        // E3 lies on the edge and counts, E4 is one day beyond it. EW shows that outsourcing
        // orders belong to this list.
        QTest::newRow("due in 3") << due << 3 << QStringList{"E0", "E3", "EM", "EW"};
        QTest::newRow("due in 0: today and overdue") << due << 0 << QStringList{"E0", "EM"};
        // A negative number moves the limit into the past: only EM, 30 days overdue, ended at
        // least 5 days ago, while E0 ends today.
        QTest::newRow("due overdue by 5 or more") << due << -5 << QStringList{"EM"};
        // I3 is overdue by three days and I7 lies on the edge; I10 is beyond it. IC is completed
        // and IW is outsourcing, which this list leaves out.
        QTest::newRow("inspection in 7") << inspection << 7 << QStringList{"I3", "I7"};
    }
    void due()
    {
        QFETCH(int, reminder);
        QFETCH(int, days);
        QFETCH(QStringList, numbers);
        addOrder({.number = QStringLiteral("E0"), .endIn = 0});
        addOrder({.number = QStringLiteral("E3"), .endIn = 3});
        addOrder({.number = QStringLiteral("E4"), .endIn = 4});
        addOrder({.number = QStringLiteral("EM"), .endIn = -30});
        addOrder({.number = QStringLiteral("EW"), .endIn = 2, .kind = 1});
        // Has the same date as EM, so completion is the only reason for it to be missing.
        addOrder({.number = QStringLiteral("EC"), .endIn = -30, .completed = true});
        addOrder({.number = QStringLiteral("EN"), .endIn = QVariant()});
        // The inspection orders have no end date and the E orders no inspection date, so neither
        // set can slip into the other list.
        addOrder({.number = QStringLiteral("I7"), .endIn = QVariant(), .inspectIn = 7});
        addOrder({.number = QStringLiteral("I3"), .endIn = QVariant(), .inspectIn = -3});
        addOrder({.number = QStringLiteral("I10"), .endIn = QVariant(), .inspectIn = 10});
        addOrder({.number = QStringLiteral("IC"), .endIn = QVariant(), .inspectIn = 1, .completed = true});
        addOrder({.number = QStringLiteral("IW"), .endIn = QVariant(), .inspectIn = 1, .kind = 1});
        QCOMPARE(listed(OrderReminderStatement(OrderReminder(reminder), days)), numbers);
    }

    // Filters on the panel of "生产到期"; typed texts match literally.
    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("nothing") << "" << "" << QStringList{"F1", "F2", "F3", "F4"};
        // The box's index is one above the stored kind: 2 selects kind 1 and 1 selects kind 0.
        QTest::newRow("委外单") << "CMBInOutType" << "2" << QStringList{"F4"};
        QTest::newRow("生产单") << "CMBInOutType" << "1" << QStringList{"F1", "F2", "F3"};
        QTest::newRow("model alone") << "Model" << "M-1" << QStringList{"F1"};
        QTest::newRow("quote") << "Model" << "a'b" << QStringList{"F2"};
        QTest::newRow("percent") << "Model" << "5%" << QStringList{"F3"};
        QTest::newRow("underscore") << "Model" << "x_y" << QStringList{"F4"};
        // F3 is the one order with flags 0; the others have the default 4.
        QTest::newRow("unapproved") << "COMcheck" << "1" << QStringList{"F3"};
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, numbers);
        addOrder({.number = QStringLiteral("F1"), .endIn = 1, .goods = 1});
        addOrder({.number = QStringLiteral("F2"), .endIn = 1, .goods = 2});
        addOrder({.number = QStringLiteral("F3"), .endIn = 1, .flags = 0, .goods = 3});
        addOrder({.number = QStringLiteral("F4"), .endIn = 1, .kind = 1, .goods = 4});
        // Set before the form exists, because the list fills without a click on the query button.
        dm().SysParams[44] = 3;
        TFrmMadeTaskChaoshi form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(form.Panel->isFolded());
        QCOMPARE(form.BtnFull->text(), QStringLiteral("查询"));
        QCOMPARE(gridNumbers(&form).size(), 4);  // listed at once
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：4条"));
        // The value is typed into a line edit but taken as an item index for a combo box.
        if (auto* edit = qobject_cast<QLineEdit*>(form.Panel->control(control)))
            edit->setText(value);
        else if (auto* box = qobject_cast<QComboBox*>(form.Panel->control(control)))
            box->setCurrentIndex(value.toInt());
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QStringList got = gridNumbers(&form);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, numbers);
    }

    // A double click opens an approved order of a kind whose right is held,
    // read-only; the list is not queried again.
    void doubleClick_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("routine");  // empty: nothing opens
        QTest::newRow("approved production") << ",200702," << 0 << 6 << "ShowProductionOrder";
        QTest::newRow("approved outsourcing") << ",201502," << 1 << 4 << "ShowOutsourcingOrder";
        // Flags 2 lack bit 4, so the order stays closed although the right for its kind is held.
        QTest::newRow("unapproved") << ",200702," << 0 << 2 << "";
        // The operator holds the right for outsourcing, but the order is of kind 0.
        QTest::newRow("right of the other kind") << ",201502," << 0 << 4 << "";
    }
    void doubleClick()
    {
        QFETCH(QString, rights);
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, routine);
        const int key = addOrder({.number = QStringLiteral("D1"), .endIn = 1, .kind = kind, .flags = flags});
        QList<QStringList> opened;
        // Each recorder notes its routine name and arguments instead of opening a form. The name
        // is captured by value because it changes with the loop, and the list by reference because
        // it is read afterwards.
        for (const QString& name : {QStringLiteral("ShowProductionOrder"), QStringLiteral("ShowOutsourcingOrder")})
            Openers::registerRoutine(name, [&opened, name](const QStringList& a) { opened << (QStringList{name} + a); });
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        // Assigned after the login so that the row's rights are the ones in force.
        dm().UserRights = {rights};
        dm().SysParams[44] = 3;
        TFrmMadeTaskChaoshi form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(gridNumbers(&form), QStringList{"D1"});
        // Changes the stored row after the list was filled; the final check still finds Notes null
        // in the grid, which a new query would have replaced with this text.
        QVERIFY(session->exec("update MadeInfoMaster set Notes = 'seen' where ScRecNum = ?", {key}));
        form.DBGrid1->setCurrentRow(0);
        // The signal is emitted directly with the current index, so the row has to be made current
        // first.
        emit form.DBGrid1->doubleClicked(form.DBGrid1->currentIndex());
        // The recorders refer to the local list, so the real routines are registered again before
        // the results are compared.
        RegisterProductionTargets();
        if (routine.isEmpty())
            QVERIFY(opened.isEmpty());
        else
            QCOMPARE(opened, (QList<QStringList>{{routine, QString::number(key), "0", "1"}}));
        const GridModel* m = form.DBGrid1->gridModel();
        QVERIFY(m->value(0, m->fieldIndex(QStringLiteral("Notes"))).isNull());  // not queried again
    }

    // The menu items and the dashboard's [查看] links open the two lists.
    void menuAndDashboard()
    {
        auto main = std::make_unique<TFrmMain>();
        // Stopped so that its timeout cannot run in the middle of the checks.
        main->TimerTishi->stop();
        main->show();
        for (const char* path : {"提醒管理/生产提醒/生产到期", "提醒管理/生产提醒/安全巡检"}) {
            QAction* a = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(a && a->isEnabled(), path);
            a->trigger();
        }
        // Exactly one form of each class shows that each menu item opened its own list.
        QCOMPARE(main->findChildren<TFrmMadeTaskChaoshi*>().size(), 1);
        QCOMPARE(main->findChildren<TFrmMadeSafeXunjian*>().size(), 1);
        QVERIFY(main->Chakan[0]->isEnabled());
        QVERIFY(main->Chakan[1]->isEnabled());
        QVERIFY(FormDriver::click(main.get(), "Chakan02"));
        QVERIFY(main->findChild<TFrmMadeSafeXunjian*>());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output must be included after
// it.
VELMORA_TEST_MAIN(TestMadeReminders)
#include "tst_made_reminders.moc"
