// A program that sat idle while the server ended its session (the terminal
// list's 结束, a restart, an administrator): its next action opens the
// connection again and goes through — a form opening with its log row, a
// list's 查询, a dialog's save — with no error shown and nothing typed lost.

#include "accounts/Registrations.h"
#include "core/DataModule.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "tests/accounts/OtherMoneyFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestIdleConnection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    AccountsCompany company;

    // The program's own session, as the terminal list shows it.
    int programBackend()
    {
        QSqlQuery q(QSqlDatabase::database(session->dm().connectionName(), false));
        return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
    }

    // Ends the program's session from another connection, as 结束 does, and
    // waits until it is gone.  The program is not told.
    bool endProgramSession()
    {
        const int pid = programBackend();
        return pid > 0
               && session->database().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddOtherMoneyCompany(*session, company));
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (19, 1, '出售')"));
        RegisterAccountsTargets();
        RegisterPersonnelTargets();
    }
    void init() { QVERIFY(ClearOtherMoneyDocuments(*session)); }
    void cleanupTestCase() { session.reset(); }

    void actionAfterTheSessionEnded_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("opening a form") << "open";
        QTest::newRow("a list's 查询") << "query";
        QTest::newRow("the other-expense dialog's save") << "expense";
        QTest::newRow("the overtime dialog's save") << "overtime";
    }
    void actionAfterTheSessionEnded()
    {
        QFETCH(QString, action);
        MessageRecorder messages;
        const int before = programBackend();
        QVERIFY(before > 0);

        if (action == QLatin1String("open")) {
            QVERIFY(endProgramSession());
            auto list = std::make_unique<TFrmFeiyong>();
            list->show();
            QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '进入其他费用'"), 1);
        } else if (action == QLatin1String("query")) {
            const int key = session->count(
                "insert into qtsk (Skcode, InOutType, InOutDate, SKtite, SKMoneys, SKtype, DepartID, SellMan, ZDMan) "
                "values ('QT-9', 1, localtimestamp, '房租', 1200, 1, ?, 'P6', 'C01') returning SkRecnum",
                {company.depart});
            auto list = std::make_unique<TFrmFeiyong>();
            list->show();
            QVERIFY(endProgramSession());
            list->QueryClick();
            QVERIFY(RowOfDocument(*list, key) >= 0);
        } else if (action == QLatin1String("expense")) {
            auto d = FilledOtherMoneyDialog(company);
            QVERIFY(endProgramSession());
            d->BtnSaveRecord->click();
            QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
            QCOMPARE(session->text("select concat_ws('|', SkNote, SKMoneys) from qtsk"),
                     QStringLiteral("三月水电|320.5000"));
        } else {
            QVERIFY(session->exec("delete from WorkKaohe"));
            const int key = session->count(
                "insert into WorkKaohe (Danhao, InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                "BeginDate, EndDate, HourAmount, Notes, InputMan) values ('JB-1', 0, '2026-03-05', 1, 1, 'P6', ?, "
                "'2026-03-05 18:00', '2026-03-05 21:30', 3.5, '赶工', 'ADMIN') returning Recnum",
                {company.depart});
            TFrmWorkKaoheEdit d;
            d.openRecord(key, false);
            d.show();
            d.MemoNotes->setPlainText(QStringLiteral("赶工到九点半"));
            QVERIFY(endProgramSession());
            d.BtnSaveClose->click();
            QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
            QCOMPARE(session->text("select Notes from WorkKaohe where Recnum = ?", {key}),
                     QStringLiteral("赶工到九点半"));
        }
        // nothing went wrong on the way, and the program works on a new session
        for (const QString& text : messages.texts())
            QVERIFY2(text == QStringLiteral("保存成功!"), qPrintable(text));
        const int after = programBackend();
        QVERIFY(after > 0 && after != before);
    }
};

VELMORA_TEST_MAIN(TestIdleConnection)
#include "tst_idle_connection.moc"
