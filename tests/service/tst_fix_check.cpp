// The check dialog of a service order: its button over parameter 55, the
// hand-in flag and the override right; check and uncheck with their log;
// an order checked at another workstation meanwhile.

#include "service/UntFixCheck.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Drives the check dialog against a real test database and compares the button, the texts, the
// stored order and the log with what each case expects. One session lives for the whole run, while
// init gives every test and every data row a fresh unchecked order, an empty log, no rights and
// parameter 55 at 0. The table-driven test sets order, parameter and right before building the
// dialog; the other two click the button and read the result back through SQL. Messages go to the
// recorder, so its list must be cleared before a second click is compared.
class TestFixCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    MessageRecorder messages;
    // Key of the one order in FixRepInfo; init replaces it before each test, so it must not be
    // kept across tests.
    int fixNum = 0;

    // Matches the whole remark, so counting 审核 rows does not pick up 反审核 rows, whose text contains
    // the same words.
    int logRows(const QString& remark)
    {
        return session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '服务单' and c_remarks = ?"),
                              {remark});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The dialog shows a checker's name while the order stores the code: U1 is the logged-in
        // operator, U2 stands for somebody else.
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('JS1', '甲'), ('JS2', '乙'), "
                                             "('JS3', '丙'), ('U1', '操作员一'), ('U2', '操作员二')")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
    }

    void init()
    {
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
        fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        messages.clear();
        session->dm().UserRights.clear();
        session->dm().SysParams[55] = 0;
    }

    void cleanupTestCase() { session.reset(); }

    // The button over parameter 55, the check date, the hand-in flag and
    // the override right.
    void button_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lockMode");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("handIn");
        QTest::addColumn<bool>("override");
        QTest::addColumn<bool>("enabled");
        // For an uncheck, the rows show 0 locking a checked order, 1 a handed-in one, 2 only an
        // order that is both, and 3 none. The override right lifts the lock.
        QTest::newRow("uncheck, 55=0, checked, no right") << 1 << 0 << true << 0 << false << false;
        QTest::newRow("uncheck, 55=0, checked, override") << 1 << 0 << true << 0 << true << true;
        QTest::newRow("uncheck, 55=1, handed in") << 1 << 1 << true << 1 << false << false;
        QTest::newRow("uncheck, 55=1, not handed in") << 1 << 1 << true << 0 << false << true;
        QTest::newRow("uncheck, 55=2, checked, not handed in") << 1 << 2 << true << 0 << false << true;
        QTest::newRow("uncheck, 55=2, checked and handed in") << 1 << 2 << true << 1 << false << false;
        QTest::newRow("uncheck, 55=3, never locked") << 1 << 3 << true << 1 << false << true;
        // The hand-in lock concerns unchecking only: the same parameter and flag that refuse an
        // uncheck leave a first check allowed.
        QTest::newRow("check, 55=1, handed in, not checked") << 0 << 1 << false << 1 << false << true;
        // An already checked order cannot be checked again, even with the override right and the
        // parameter that never locks.
        QTest::newRow("check, checked order, override") << 0 << 3 << true << 0 << true << false;
    }
    void button()
    {
        QFETCH(int, mode);
        QFETCH(int, lockMode);
        QFETCH(bool, checked);
        QFETCH(int, handIn);
        QFETCH(bool, override);
        QFETCH(bool, enabled);
        // The date is spliced in as SQL text, a literal or null, while the flag and key are bound.
        // CheckMan is U2 even in the unchecked row, so the name is expected there beside an empty
        // date.
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set JiaCarFlag = ?, CheckMan = 'U2', CheckDate = ")
                                  + (checked ? QStringLiteral("'2026-03-01 08:30'") : QStringLiteral("null"))
                                  + QStringLiteral(" where FixNum = ?"),
                              {handIn, fixNum}));
        session->dm().SysParams[55] = lockMode;
        if (override)
            session->dm().UserRights = {QStringLiteral(",150315,")};
        TFrmFixCheck form(fixNum, mode);
        QCOMPARE(form.BtnOK->isEnabled(), enabled);
        QCOMPARE(form.caption(), mode == 1 ? QStringLiteral("单据反审核") : QStringLiteral("单据审核"));
        QCOMPARE(form.BtnOK->text(), mode == 1 ? QStringLiteral("反审核") : QStringLiteral("审核"));
        QCOMPARE(form.CheckDate->text(), checked ? QStringLiteral("2026-03-01 08:30") : QString());
        QCOMPARE(form.CheckManName->text(), QStringLiteral("操作员二"));
        // the step asks the rule again: an uncheck the button refuses fails
        if (mode == 1 && !enabled) {
            // Calls the service directly, past the disabled button. It acts as U1 while the order
            // holds U2, so an unchanged CheckMan shows that nothing was cleared or restamped.
            const StepOutcome out = ServiceOrderService(session->dm().db(), QStringLiteral("U1"), QStringLiteral("PC1"))
                                        .setChecked(fixNum, false, ServiceCheckRule::current());
            QCOMPARE(out.message, QStringLiteral("反审核失败！"));
            QCOMPARE(session->text(QStringLiteral("select CheckMan from FixRepInfo where FixNum = ?"), {fixNum}),
                     QStringLiteral("U2"));
        }
    }

    // Checking stamps the server's time (to the minute) and the operator,
    // logs and closes; unchecking clears both.  Neither writes an entry or
    // exit row of its own.
    void checkThenUncheck()
    {
        auto* form = new TFrmFixCheck(fixNum, 0);
        form->show();
        QVERIFY(form->BtnOK->isEnabled());
        form->BtnOK->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("审核成功！")});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        // Truncating to the minute can put the stamp up to 60 seconds behind the clock; the
        // 120-second limit leaves another minute for a slow run.
        QCOMPARE(session->text(QStringLiteral("select CheckMan || '|' || (CheckDate = date_trunc('minute', CheckDate)) || '|' "
                                              "|| (abs(extract(epoch from localtimestamp - CheckDate)) < 120) "
                                              "from FixRepInfo where FixNum = ?"),
                               {fixNum}),
                 QStringLiteral("U1|true|true"));
        QCOMPARE(logRows(QStringLiteral("审核 服务单号：FW00000001")), 1);
        QVERIFY(form->isClosing());
        // The test never deletes the form itself. Deferred deletes are delivered here by hand, so
        // isClosing has to be read before this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // With parameter 55 still at 0 the order just checked would be locked for U1, who has no
        // override right, and the button would be disabled.
        session->dm().SysParams[55] = 3;
        messages.clear();
        auto* undo = new TFrmFixCheck(fixNum, 1);
        undo->show();
        QVERIFY(undo->BtnOK->isEnabled());
        QCOMPARE(undo->CheckManName->text(), QStringLiteral("操作员一"));
        undo->BtnOK->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("反审核成功！")});
        QCOMPARE(session->text(QStringLiteral("select (CheckDate is null and CheckMan is null)::text from FixRepInfo "
                                              "where FixNum = ?"),
                               {fixNum}),
                 QStringLiteral("true"));
        QCOMPARE(logRows(QStringLiteral("反审核 服务单号：FW00000001")), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The log was empty at the start, so a total of two leaves room for the check and uncheck
        // rows alone.
        QCOMPARE(session->count(QStringLiteral("select count(*) from z_sys_log")), 2);
    }

    // Checked at another workstation after the dialog read the order: the
    // check stamps nothing, says so, stays open and shows what is stored.
    void checkedMeanwhile()
    {
        TFrmFixCheck form(fixNum, 0);
        form.show();
        QVERIFY(form.BtnOK->isEnabled());
        {
            // The inner block destroys the connection handle and its query before removeDatabase;
            // Qt warns that a connection is still in use otherwise. The update needs no where
            // clause because init leaves a single order.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("elsewhere"));
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("update FixRepInfo set CheckDate = '2026-03-01 08:30', CheckMan = 'U2'")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
        form.BtnOK->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("审核失败！")});
        // The other workstation's man and time must both survive. The database prints seconds, the
        // dialog only minutes, hence the two expected forms.
        QCOMPARE(session->text(QStringLiteral("select CheckMan || ' ' || CheckDate from FixRepInfo where FixNum = ?"),
                               {fixNum}),
                 QStringLiteral("U2 2026-03-01 08:30:00"));
        QCOMPARE(logRows(QStringLiteral("审核 服务单号：FW00000001")), 0);
        QVERIFY(!form.isClosing());
        QCOMPARE(form.CheckDate->text(), QStringLiteral("2026-03-01 08:30"));
        QCOMPARE(form.CheckManName->text(), QStringLiteral("操作员二"));
        // The dialog has read the order again and now treats it as checked, which disables the
        // button as in the last row of the button table.
        QVERIFY(!form.BtnOK->isEnabled());
    }
};

VELMORA_TEST_MAIN(TestFixCheck)

#include "tst_fix_check.moc"
