/*
 * Fills a test database with people born today and checks what the customer and staff birthday
 * lists show, how they fail and how the menu opens them. One TestSession serves the whole run;
 * before each test init signs in as ADMIN and rebuilds the customer rows, while staff rows are
 * cleared by the test that uses them. A test writes rows with SQL, shows a form and compares grid
 * columns read by field name.
 */
#include "customers/CustomerList.h"
#include "customers/Registrations.h"
#include "customers/UntCustomBrth.h"
#include "customers/UntCustomList.h"
#include "customers/UntPensonBrth.h"
#include "masterdata/UntPlmsg.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QTest>
#include <memory>

namespace {
// A member whose statement fails.
class BrokenDueList : public TFrmDueList
{
public:
    BrokenDueList() : TFrmDueList({QStringLiteral("FrmBroken"), QStringLiteral("坏列表"), {}, {}, {}, 12, {}}) {}
    // The table does not exist, so the statement fails in the database; its name is what the test
    // later looks for in the error log.
    SqlCondition statement(int) const override { return {QStringLiteral("select * from no_such_table"), {}}; }
};
} // namespace

class TestBirthdayLists : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql) { return session->value(sql); }
    bool exec(const QString& sql) { return CustomerFixture::exec(db(), sql); }
    // Values come back as text in grid order, so comparing the result checks the sorting too; a
    // null and an empty text look alike.
    static QStringList column(TFrmDueList* f, const char* name)
    {
        QStringList out;
        const GridModel* m = f->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QLatin1String(name))).toString();
        return out;
    }
    // Takes visible windows only, because a closed form can still be a top-level widget until it
    // is deleted; null means none is open.
    static TFrmPlmsg* openSmsList()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TFrmPlmsg*>(w); t && t->isVisible())
                return t;
        return nullptr;
    }
    // Born on today's day of the year, a leap year's number of years ago, so
    // that a 29 February stays one.
    static QString bornToday(int leapYearsAgo)
    {
        // bornToday(7) gives 28 years: on 29 February 2024 that is 29 February 1996. The server
        // works out the date, so its clock decides what today is.
        return QStringLiteral("current_date - interval '%1 years'").arg(4 * leapYearsAgo);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().SysParams[12] = 0;
        QVERIFY(CustomerFixture::reset(db()));
    }

    void customersOfTodayActiveOnly()
    {
        const int a = CustomerFixture::addCustomer(*session, QStringLiteral("K1"));
        const int off = CustomerFixture::addCustomer(*session, QStringLiteral("K2"), "null", "null", cfDisabled);
        const int none = CustomerFixture::addCustomer(*session, QStringLiteral("K3"));
        const int later = CustomerFixture::addCustomer(*session, QStringLiteral("K4"));
        QVERIFY(exec(QStringLiteral("update CustomInfo set BirthDate = %1 where CustomID in (%2, %3, %4)")
                         .arg(bornToday(7)).arg(a).arg(off).arg(none)));
        // K3 has no department, which lets the test tell a null DepartID from one outside the
        // scope.
        QVERIFY(exec(QStringLiteral("update CustomInfo set DepartID = null where CustomID = %1").arg(none)));
        // K4's birthday is tomorrow, so it must stay out of a list for today.
        QVERIFY(exec(QStringLiteral("update CustomInfo set BirthDate = (current_date + 1) - interval '20 years' "
                                    "where CustomID = %1").arg(later)));
        session->dm().DepartScope = QStringLiteral("DepartID IN (%1)").arg(CustomerFixture::departId(*session));

        auto form = std::make_unique<TFrmCustomBrth>();
        form->show();  // refreshes on show
        QCOMPARE(column(form.get(), "CustomCode"), (QStringList{"K1", "K3"}));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计:2"));
        QCOMPARE(column(form.get(), "BirthDay"), (QStringList{"0", "0"}));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("客户生日表"));

        // No customer is in this department: K1 drops out on refresh, while K3 stays because a
        // missing department is not limited by the scope.
        session->dm().DepartScope = QStringLiteral("DepartID IN (999999)");
        QVERIFY(FormDriver::click(form.get(), "BtnRefresh"));
        QCOMPARE(column(form.get(), "CustomCode"), QStringList{"K3"});

        QVERIFY(form->BtnSms->isVisible());
        QVERIFY(FormDriver::click(form.get(), "BtnSms"));
        TFrmPlmsg* sms = openSmsList();
        QVERIFY(sms);
        QCOMPARE(sms->caption(), QStringLiteral("客户群发短信"));
        sms->close();
        // Waits for the window to go, so that the next search cannot find this one.
        QTRY_VERIFY(!openSmsList());
    }

    void staffOnDutyWithTitlesAndRoles()
    {
        // The fixture's reset leaves DepartPeson alone, and a failed check returns before the
        // delete at the end, so leftovers are cleared here first.
        QVERIFY(exec("delete from DepartPeson where C_code in ('P01', 'P02')"));
        QVERIFY(exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (2, 91, '工程师'), "
                                    "(3, 92, '组长') on conflict do nothing")));
        // P01 has I_signed 1 and is listed, P02 has 0 and is not. UserClass 6 is 2 + 4, two bits,
        // and comes back as two role names; 91 and 92 come back as the texts inserted above.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DT_birthday, I_signed, UserClass, C_duty, C_dutyS) "
                                    "values ('P01', '在职', %1, 1, 6, 91, 92), ('P02', '离职', %1, 0, 0, null, null)")
                         .arg(bornToday(6))));
        auto form = std::make_unique<TFrmPensonBrth>();
        form->show();
        QVERIFY(column(form.get(), "C_code").contains(QStringLiteral("P01")));
        QVERIFY(!column(form.get(), "C_code").contains(QStringLiteral("P02")));
        const int row = int(column(form.get(), "C_code").indexOf(QStringLiteral("P01")));
        QCOMPARE(column(form.get(), "C_duty").at(row), QStringLiteral("工程师"));
        QCOMPARE(column(form.get(), "C_dutyS").at(row), QStringLiteral("组长"));
        QCOMPARE(column(form.get(), "PensonSx").at(row), QStringLiteral("业务员 财务人员"));
        QCOMPARE(form->DBGrid1->exportTitle(), QStringLiteral("员工生日表"));
        QVERIFY(FormDriver::click(form.get(), "BtnSms"));
        TFrmPlmsg* sms = openSmsList();
        QVERIFY(sms);
        QCOMPARE(sms->caption(), QStringLiteral("员工短信"));
        sms->close();
        QTRY_VERIFY(!openSmsList());
        QVERIFY(exec("delete from DepartPeson where C_code in ('P01', 'P02')"));
    }

    void failingQueryIsLoggedAndShownOnce()
    {
        // Created before the form, so that a message raised while it is shown is recorded as well;
        // show and the click together may give just one.
        MessageRecorder messages;
        BrokenDueList form;
        form.show();
        QVERIFY(FormDriver::click(&form, "BtnRefresh"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(messages.texts(), QStringList{"数据库操作错误"});
        QVERIFY(session->errorLog().contains(QStringLiteral("no_such_table")));
        QVERIFY(!form.BtnSms->isVisible());
    }

    void menuOpensTheForms()
    {
        RegisterCustomersTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"客户管理/客户档案", "提醒管理/生日提醒/客户生日", "提醒管理/生日提醒/员工生日"}) {
            QAction* a = MainMenuAction(main.get(), QString::fromUtf8(path));
            // The null test comes first, and a failure prints the path of the menu entry.
            QVERIFY2(a && a->isEnabled(), path);
            a->trigger();
        }
        QVERIFY(main->findChild<TFrmCustomList*>());
        QVERIFY(main->findChild<TFrmCustomBrth*>());
        QVERIFY(main->findChild<TFrmPensonBrth*>());
    }
};

VELMORA_TEST_MAIN(TestBirthdayLists)
#include "tst_birthday_lists.moc"
