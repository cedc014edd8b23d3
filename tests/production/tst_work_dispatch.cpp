// The dispatch of workers to an order: one row per order, day, worker and
// period, a second dispatch replacing hours and content, hours that are no
// number stored as none, an empty dispatch, eight workstations dispatching
// one worker at once; and the form: the worker lists moved by double
// clicks, the save emptying the dispatched list, the menu item.

#include "production/Registrations.h"
#include "production/WorkDispatch.h"
#include "production/WorkDispatchForm.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/EditableGrid.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

// Checks the dispatch of workers by saving requests through WorkDispatch or working the form, then
// comparing the stored rows, the logs and the lists. The session lives for the whole class, and
// init gives each test and data row a new approved order SC001 whose key goes into the requests.
// Many queries read MadeManListGs without naming the order, so they rely on its rows having gone
// with the orders that init deletes. The concurrent test opens a connection of its own in each
// thread instead of sharing the session's.
class TestWorkDispatch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    int order = 0;

    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    // A negative period stands for none and gets an empty text. Any other gets the same text with
    // a trailing space, even period 2, so only the number tells periods apart in the stored rows.
    DispatchRequest request(const QString& hours, int period, const QDateTime& at = QDateTime(QDate(2026, 5, 4), QTime(9, 0)))
    {
        DispatchRequest r;
        r.orderKey = order;
        r.dispatchTime = at;
        r.period = period;
        r.periodText = period < 0 ? QString() : QStringLiteral("上午 ");
        r.workers = {{QStringLiteral("P6"), hours, QStringLiteral("打磨")}};
        return r;
    }
    // Uses the session's connection and therefore belongs to the test's own thread; a Qt database
    // connection may not be used from another one.
    StepOutcome dispatch(const DispatchRequest& r)
    {
        return WorkDispatch(session->dm().db(), QStringLiteral("ADMIN")).save(r);
    }
    // Keeps the row order, so comparing the result also checks where a worker stands in the list.
    static QStringList names(const GridModel* m)
    {
        QStringList out;
        for (int row = 0; row < m->recordCount(); ++row)
            out << m->value(row, m->fieldIndex(QStringLiteral("C_name"))).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // Only P6 and P7 are expected in the form's worker list. P8 differs from them in I_signed,
        // P3 in UserClass, so each shows that one of the two conditions is applied.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                              "('P6', '张师傅', 64, 1), ('P7', '李师傅', 64, 1), ('P8', '离职', 64, 0), ('P3', '库管', 8, 1)"));
        // These are the periods offered by the form. Values that are already there are kept.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (24, 1, '上午'), (24, 2, '下午') "
                              "on conflict do nothing"));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from z_sys_log"));
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "InOutDate, MadeGoodscode, MadeNumber) values ('SC001', 0, 6, 1, 'P6', 'ADMIN', "
                               "localtimestamp, 1, 3) returning ScRecNum");
        QVERIFY(order > 0);
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // A second dispatch of the worker on the same day and period replaces
    // the first; another period or day is a row of its own.
    void secondDispatch_data()
    {
        QTest::addColumn<int>("period2");
        QTest::addColumn<int>("dayShift");
        QTest::addColumn<QString>("rows");  // period|hours, by period and day
        QTest::newRow("same period") << 1 << 0 << "1|6.0000";
        // Having no period is stored as -1 and matches itself, so the second dispatch replaces the
        // first here too.
        QTest::newRow("no period twice") << -1 << 0 << "-1|6.0000";
        QTest::newRow("another period") << 2 << 0 << "1|4.0000,2|6.0000";
        QTest::newRow("another day") << 1 << 1 << "1|4.0000,1|6.0000";
    }
    void secondDispatch()
    {
        QFETCH(int, period2);
        QFETCH(int, dayShift);
        const QDateTime first(QDate(2026, 5, 4), QTime(9, 0));
        // The first dispatch has period 1, except in the row without a period, where both have
        // none.
        QVERIFY(dispatch(request(QStringLiteral("4"), period2 < 0 ? -1 : 1, first)).done());
        // The second dispatch is an hour later, so in the rows with the same day the times still
        // differ: 9:00 and 10:00 must count as one day.
        QVERIFY(dispatch(request(QStringLiteral("6"), period2, first.addDays(dayShift).addSecs(3600))).done());
        // The ordering inside the aggregate fixes the text, for example 1|4.0000,2|6.0000 for two
        // periods of one day.
        QTEST(text("select string_agg(concat_ws('|', WorkTimeDuan, WorkMoneys), ',' order by BeginDate, WorkTimeDuan) "
                   "from MadeManListGs where ScRecNum = ? and TypeFlag = 0 and SellMan = 'P6'",
                   {order}),
              "rows");
        QCOMPARE(text("select concat_ws('|', WorkNotes, InputMan, (InputDate is not null)::text) from MadeManListGs "
                      "order by GsRecnum desc limit 1"),
                 QStringLiteral("打磨|ADMIN|true"));
    }

    // Hours that are no number are none; the logs name the period.
    void hoursAsTyped()
    {
        QVERIFY(dispatch(request(QStringLiteral("abc"), 1)).done());
        // The null is turned into a word so that it can be told from a stored zero.
        QCOMPARE(text("select coalesce(WorkMoneys::text, 'null') from MadeManListGs"), QStringLiteral("null"));
        // The request's period text ends in a space, which the log entry must not have.
        QCOMPARE(text("select LogNote from MadeInfo_Log where ScRecNum = ?", {order}), QStringLiteral("生产派工上午"));
        QCOMPARE(session->count("select count(*) from z_sys_log where c_menu = '生产单' and c_remarks = '生产派工及工时 单号：SC001'"),
                 1);
    }

    // Nothing dispatched: no row, and still a success with both log rows.
    void emptyDispatch()
    {
        DispatchRequest r = request(QStringLiteral("1"), -1);
        r.workers.clear();
        QVERIFY(dispatch(r).done());
        QCOMPARE(session->count("select count(*) from MadeManListGs"), 0);
        // Without a period the log text ends after the fixed words.
        QCOMPARE(text("select LogNote from MadeInfo_Log where ScRecNum = ?", {order}), QStringLiteral("生产派工"));
    }

    // The save is called without the form, so this shows that it checks the approval itself and
    // does not depend on the look-up having done so.
    void unapprovedOrderRefused()
    {
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 2"));
        const StepOutcome out = dispatch(request(QStringLiteral("1"), 1));
        QCOMPARE(out.message, QStringLiteral("该单号不存在或未审核！"));
        QCOMPARE(session->count("select count(*) from MadeManListGs"), 0);
    }

    // Eight workstations dispatch one worker to one order, day and period at
    // once: one row holding one of their hours, and no error.
    void concurrentDispatches()
    {
        // Raised from several threads at once, hence atomic. Successes are counted there and
        // compared in the test's own thread.
        std::atomic<int> saved = 0;
        // Each thread opens its connection first and then waits here until all eight are ready, so
        // that the saves really overlap.
        std::latch start(8);
        QList<QThread*> threads;
        for (int i = 0; i < 8; ++i) {
            // The number is captured by value because the loop changes it while the threads run;
            // it gives each thread its own connection name and its own hours, 1 to 8.
            threads << QThread::create([&, i] {
                const QString name = QStringLiteral("dispatch%1").arg(i);
                {
                    QSqlDatabase db = session->database().openConnection(name);
                    DispatchRequest r = request(QString::number(i + 1), 1);
                    WorkDispatch step(db, QStringLiteral("ADMIN"));
                    start.arrive_and_wait();
                    if (step.save(r).done())
                        ++saved;
                }
                // The inner block has ended by now, so the connection object and the step holding
                // it are gone. Qt requires that before a connection is removed.
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* t : threads) {
            // The time limit turns saves that block one another into a failed test instead of an
            // endless wait. A thread object is deleted only once its thread has ended.
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(saved.load(), 8);
        QCOMPARE(session->count("select count(*) from MadeManListGs"), 1);
        // Which save comes last depends on timing, so any of the hours 1 to 8 is right.
        const int hours = session->count("select WorkMoneys::integer from MadeManListGs");
        QVERIFY(hours >= 1 && hours <= 8);
    }

    // Double clicks move workers between the lists; a worker already
    // dispatched only leaves the worker list; the save empties the
    // dispatched list into the worker list.
    void formDispatches()
    {
        TFrmMadeDispatchGs form;
        form.setOpenedFromOtherForm(true);
        form.setOrderKey(order);
        form.show();
        QCOMPARE(form.orderKey(), order);
        QVERIFY(form.DispatchDate->dateTime().isValid());
        QVERIFY(!form.DispatchDate->isEnabled());
        QCOMPARE(names(form.DBGridWorkers->gridModel()), (QStringList{QStringLiteral("张师傅"), QStringLiteral("李师傅")}));
        form.dispatchWorker(0);
        // Puts a worker who is already dispatched back into the worker list, again at row 0.
        // Dispatching him once more must remove him there without adding a second dispatched row.
        form.readWorkers();  // 张师傅 listed again
        form.dispatchWorker(0);
        QCOMPARE(names(form.DBGridWorkers->gridModel()), QStringList{QStringLiteral("李师傅")});
        QCOMPARE(names(form.DBGridDispatched->gridModel()), QStringList{QStringLiteral("张师傅")});
        EditableGridModel* m = form.DBGridDispatched->editableModel();
        // Columns 2 and 3 hold the hours and the work content, as the stored row at the end shows.
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("4.5"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, 3), QStringLiteral("雕刻"), Qt::EditRole));
        // The worker list now starts with 李师傅, who becomes row 1 of the dispatched list and is
        // recalled from there.
        form.dispatchWorker(0);
        form.recallWorker(1);  // 李师傅 back
        QCOMPARE(names(form.DBGridWorkers->gridModel()), QStringList{QStringLiteral("李师傅")});
        QCOMPARE(m->value(0, 2).toString(), QStringLiteral("4.5"));  // what was typed stays with its worker
        // Index 1 is the second period, stored as 2.
        form.CMBPeriod->setCurrentIndex(1);
        form.ActionClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("生产派工及工时成功!")});
        QCOMPARE(form.DBGridDispatched->recordCount(), 0);
        // The dispatched worker is added at the end of the list, so the order differs from the one
        // first read.
        QCOMPARE(names(form.DBGridWorkers->gridModel()), (QStringList{QStringLiteral("李师傅"), QStringLiteral("张师傅")}));
        QCOMPARE(text("select concat_ws('|', SellMan, WorkTimeDuan, WorkMoneys, WorkNotes) from MadeManListGs"),
                 QStringLiteral("P6|2|4.5000|雕刻"));
    }

    void formLookUpRefused()
    {
        QVERIFY(session->exec("update MadeInfoMaster set InOutFlags = 2"));
        TFrmMadeDispatchGs form;
        form.setOpenedFromOtherForm(true);
        form.show();
        form.InOutNoCode->setText(QStringLiteral("SC001"));
        form.BtnQueryClick();
        QCOMPARE(form.orderKey(), 0);
        QVERIFY(!form.BtnAction->isEnabled());
        // A single message also shows that opening the form without an order key reports nothing;
        // the refusal comes from the query alone.
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("该单号不存在或未审核！")});
    }

    // Checks that the menu item is enabled and its opener registered, without triggering it.
    void menuItem()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("生产管理/生产过程/派工工时"));
        QVERIFY(item && item->isEnabled());
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowWorkDispatch")));
    }
};

// The moc output has to follow the class, which is defined in this .cpp file.
VELMORA_TEST_MAIN(TestWorkDispatch)
#include "tst_work_dispatch.moc"
