// The login form and the login state against a real database.

#include "core/DataModule.h"
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "core/Rights.h"
#include "core/Scrambler.h"
#include "db/SchemaTool.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/SystemInfo.h"
#include "shell/Startup.h"
#include "shell/UntMain.h"
#include "shell/ulogin.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
// Expected for a wrong password, an unknown operator and a text without a bar alike: the form
// gives the same words for all of them.
const QString Wrong = QStringLiteral("用户名或密码错误，请重新输入！");
}

// QtTest runs the slots in the order declared here, and they share one session and one database.
// init() resets only the login flag, the rights, the terminal check and the admitted terminals. A
// test that changes anything else, such as DataGuanxia, the schema steps or a table privilege, has
// to put it back itself. Operators that a test adds stay for the rest of the run, so their ids
// must not clash.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void versionMismatchEndsProgram();
    void stepsDifferEndProgram_data();
    void stepsDifferEndProgram();
    void startupRefusesHalfUpgradedCompany();
    void longRefusalFitsSmallScreen();
    void failureTable_data();
    void failureTable();
    void thirdFailureEndsProgram();
    void successFillsLoginState();
    void unusualPasswords_data();
    void unusualPasswords();
    void storedPasswordIsHashed();
    void scopeTexts();
    void scopeSubtrees();
    void operatorWithoutPersonRow();
    void failedReadEndsLogin_data();
    void failedReadEndsLogin();
    void failedVersionReadEndsProgram();
    void failedPasswordReadKeepsForm();
    void wholeNamesFromList();
    void typingIsLimited();
    void idsWithoutLetterCase();
    void statusPaneShowsWholeName();
    void screenshot();

private:
    // Types into the form and presses the login button; returns the form's outcome.
    TFrm_login::Outcome login(TFrm_login& form, const QString& who, const QString& password);

    // Created once in initTestCase() and kept for the whole run; it owns the data module and the
    // database that the tests read.
    std::unique_ptr<TestSession> m_s;
    // Replaced before each test and each data row, so the texts a test compares are those of its
    // own run.
    std::unique_ptr<MessageRecorder> m_rec;
};

// Lays down the rows that later tests count on: u1 in department 3 with class 2 | 8 = 10 and three
// rights, u2 in department 5 with class 0 and no rights. If a check fails here, QtTest runs none
// of the test functions.
void TestLogin::initTestCase()
{
    m_s = std::make_unique<TestSession>();
    QVERIFY2(m_s->database().isValid(), qPrintable(m_s->database().error()));
    QCOMPARE(m_s->dm().ConnState, 0);
    TestDatabase& db = m_s->database();
    // The ids are fixed by hand, which an identity column accepts only with the overriding clause.
    // The operators below refer to 3 and 5, and successFillsLoginState() expects department 3 with
    // DepartFlag 2.
    QVERIFY(db.exec("insert into Department (DepartID, DepartCode, DepartName, DepartFlag, Paths) "
                    "overriding system value values (3, '03', '销售部', 2, ',3,'), (5, '05', '库房', 1, ',5,')"));
    QVERIFY(m_s->addOperator("u1", "张三", "good", 3, 2 | 8));
    QVERIFY(m_s->addOperator("u2", "李四", "good2", 5, 0));
    QVERIFY(db.exec("insert into UserPower (UserID, PowerID) values ('u1', 104010), ('u1', 104060), ('u1', 920101)"));
}

// QtTest calls this before every test function and before every row of a data-driven one, so the
// rows of failureTable() may change the terminal settings without undoing them.
void TestLogin::init()
{
    m_rec = std::make_unique<MessageRecorder>();
    m_s->dm().UserRights.clear();
    m_s->dm().LoginOK = false;
    // SysID 2 switches the terminal check: with 0 the login ignores UserSysOk, with 1 it admits
    // operators by it.
    QVERIFY(m_s->database().exec("update Sysbase set ValueInt = 0 where SysID = 2"));
    QVERIFY(m_s->database().exec("delete from UserSysOk"));
}

// Can be called repeatedly on the same form, which keeps its count of failures. The form is shown
// only if it is not yet visible, since showing it runs the version check. The texts are set after
// showing, because a shown form starts with the remembered operator.
TFrm_login::Outcome TestLogin::login(TFrm_login& form, const QString& who, const QString& password)
{
    if (!form.isVisible())
        form.show();
    FormDriver::setText(&form, "id", who);
    FormDriver::setText(&form, "pwd", password);
    form.Image2Click();
    return form.outcome();
}

void TestLogin::versionMismatchEndsProgram()
{
    QVERIFY(m_s->database().exec("update SysSetInfo set SoftVision = '1.9.000000'"));
    TFrm_login form;
    form.show();
    // The version goes back before the first comparison. A failing QCOMPARE leaves the function at
    // once, and the later tests would then find the wrong version.
    QVERIFY(m_s->database().exec("update SysSetInfo set SoftVision = '2.0.200306'"));
    QCOMPARE(m_rec->texts(), QStringList{"程序和数据库不匹配，请联系管理员更换程序！"});
    QCOMPARE(m_rec->last().title, QStringLiteral("提示"));
    QCOMPARE(m_rec->last().icon, MsgIcon::Information);
    QCOMPARE(form.outcome(), TFrm_login::Outcome::EndProgram);
}

void TestLogin::stepsDifferEndProgram_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QStringList>("words");
    // Taken from the program's own list, so that the step is one it really expects; the list must
    // hold at least 172 entries.
    const QString lacking = SchemaTool::steps().at(171).id;
    QTest::newRow("older company")
        << QStringLiteral("delete from velmora_schema_steps where step = '%1'").arg(lacking)
        << QStringLiteral("insert into velmora_schema_steps (step) values ('%1')").arg(lacking)
        << QStringList{QStringLiteral("数据库缺少本程序的 1 个升级步骤：") + lacking,
                       QStringLiteral("请管理员用 velmora-db upgrade 升级数据库后再登录。")};
    // This id is not in the program's list, so the company appears to have been upgraded by a
    // later program. The advice then is to replace the program, not to upgrade the database.
    QTest::newRow("newer company")
        << QStringLiteral("insert into velmora_schema_steps (step) values ('warehouse/9999_later.sql')")
        << QStringLiteral("delete from velmora_schema_steps where step = 'warehouse/9999_later.sql'")
        << QStringList{QStringLiteral("本程序不认识它的 1 个升级步骤：warehouse/9999_later.sql"),
                       QStringLiteral("请更换为新版程序。")};
}

// A company whose schema steps are not the program's is refused at login
// with the steps named; nothing is read into the form and nothing written.
void TestLogin::stepsDifferEndProgram()
{
    QFETCH(QString, change);
    QFETCH(QString, undo);
    QFETCH(QStringList, words);
    // Compared again after the refusal to show that the attempt left no row in the log.
    const int logRows = m_s->count("select count(*) from z_sys_log");
    // A remembered operator set beforehand: if the refused form wrote its own value or an empty
    // one, the comparison at the end would notice.
    IniFile::writeValue(m_s->dm().iniPath(), "Self_Set", "Logname", "u2|李四");
    QVERIFY(m_s->database().exec(change));
    TFrm_login form;
    form.show();
    // Undone before any comparison, so a failing row cannot leave the steps altered for the next
    // one.
    QVERIFY(m_s->database().exec(undo));
    QCOMPARE(m_rec->texts().size(), 1);
    for (const QString& w : words)
        QVERIFY2(m_rec->last().text.contains(w), qPrintable(m_rec->last().text));
    QVERIFY(m_rec->last().text.startsWith(QStringLiteral("程序和数据库不匹配：")));
    QCOMPARE(m_rec->last().title, QStringLiteral("程序和数据库不匹配"));
    QCOMPARE(m_rec->last().buttons, MsgButtons::Ok);
    QCOMPARE(form.outcome(), TFrm_login::Outcome::EndProgram);
    // An empty list shows that the refusal came before the operators were read.
    QCOMPARE(form.findChild<QComboBox*>("id")->count(), 0);
    QCOMPARE(m_s->count("select count(*) from z_sys_log"), logRows);
    IniFile ini(m_s->dm().iniPath());
    ini.load();
    QCOMPARE(ini.readString("Self_Set", "Logname"), QStringLiteral("u2|李四"));
    QVERIFY(!m_s->dm().LoginOK);
}

// A workstation's private server whose upgrade stopped: the start-up never
// reaches the login's operators, and its refusal gives the upgrade's words.
void TestLogin::startupRefusesHalfUpgradedCompany()
{
    const QString lacking = QStringLiteral("warehouse/0014_numbers_without_case.sql");
    QVERIFY(m_s->database().exec(QStringLiteral("delete from velmora_schema_steps where step = '%1'").arg(lacking)));
    Startup::Result result;
    {
        // The inner block ends the Startup, and its data module with it, before DM_data is set
        // back to the session's module for the remaining tests.
        Startup startup;
        startup.setUpgradeFailure(QStringLiteral("以下单号仅大小写不同，请先修改其中一张的单号：\nXS00000001 / xs00000001"));
        // run() takes a pointer, so the settings are held in a local that lives until the call has
        // returned.
        const ConnectionSettings settings = m_s->database().settings();
        // Without the comparison the login would wait for an operator: fail instead.
        bool waited = false;
        QTimer watchdog;
        // run() would block in a modal login, but the timer still fires inside that dialog's event
        // loop. Closing the dialog lets run() return, and the flag turns the hang into a failed
        // check. The timer repeats every 3 seconds, so a further dialog would be closed as well.
        QObject::connect(&watchdog, &QTimer::timeout, [&waited] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                waited = true;
                modal->close();
            }
        });
        watchdog.start(3000);
        result = startup.run(&settings);
        QVERIFY2(!waited, "the start-up waited for an operator instead of refusing");
    }
    DM_data = &m_s->dm();  // the start-up's own data module is gone
    QVERIFY(m_s->database().exec(QStringLiteral("insert into velmora_schema_steps (step) values ('%1')").arg(lacking)));
    QCOMPARE(result, Startup::Result::LoginEnded);
    QCOMPARE(m_rec->texts().size(), 1);
    const QString text = m_rec->last().text;
    QVERIFY2(text.contains(QStringLiteral("数据库缺少本程序的 1 个升级步骤：") + lacking), qPrintable(text));
    // what to mend first
    QVERIFY2(text.startsWith(QStringLiteral("程序和数据库不匹配：本次启动时的升级没有完成。\n以下单号仅大小写不同")),
             qPrintable(text));
    // With the upgrade's own failure at hand, the text must not advise running the upgrade by
    // hand: the rows have to be mended first.
    QVERIFY2(!text.contains(QStringLiteral("velmora-db upgrade")), qPrintable(text));
}

// The refusal of a company stopped long ago, with many rows to mend: what to
// mend on top, the steps as a count with the first and last, and the box
// with its OK button within a 1366×768 screen (the offscreen screen is smaller).
void TestLogin::longRefusalFitsSmallScreen()
{
    const QString first = QStringLiteral("warehouse/0014_numbers_without_case.sql");
    const QList<SchemaTool::Step> steps = SchemaTool::steps();
    const int from = SchemaTool::stepIndex(first);
    // Index 0 would mean deleting every step; the case needs a company that has some steps and
    // lacks all from this one on.
    QVERIFY(from > 0);
    QStringList pairs;
    // One arg() call fills both places with the same number, padded to eight digits: i = 7 gives
    // XS00000007 and xs00000007. A hundred such lines are more than the box can show at once.
    for (int i = 1; i <= 100; ++i)
        pairs << QStringLiteral("XS%1（销售单，2026-03-01） / xs%1（销售单，2026-03-02）").arg(i, 8, 10, QLatin1Char('0'));
    const QString failure = SchemaTool::refusalHead() + QStringLiteral("\n\n以下单号仅大小写不同，请先修改其中一张的单号：\n")
                            + pairs.join(QLatin1Char('\n')) + QStringLiteral("\n……另有 20 处");
    // Whole rows are copied, so the steps come back with all their columns and not just their ids.
    QVERIFY(m_s->database().exec(QStringLiteral("create table kept_steps as select * from velmora_schema_steps")));
    // The ids are joined with quote, comma, quote, and the pattern adds the outer quotes: a and b
    // become in ('a', 'b').
    QVERIFY(m_s->database().exec(QStringLiteral("delete from velmora_schema_steps where step in ('%1')")
                                     .arg([&] {
                                         QStringList ids;
                                         for (int i = from; i < steps.size(); ++i)
                                             ids << steps[i].id;
                                         return ids.join(QStringLiteral("', '"));
                                     }())));
    // Asks SchemaTool directly for the text, with the failure passed in, so no start-up or login
    // form is needed here.
    const QString text = SchemaTool(m_s->dm().db()).mismatch(failure);
    // The table is refilled and the copy dropped before the checks below, so a failing check
    // leaves the steps complete.
    QVERIFY(m_s->database().exec(QStringLiteral("delete from velmora_schema_steps; "
                                                "insert into velmora_schema_steps select * from kept_steps; "
                                                "drop table kept_steps")));
    QVERIFY2(text.startsWith(QStringLiteral("程序和数据库不匹配：本次启动时的升级没有完成。\n") + SchemaTool::refusalHead()),
             qPrintable(text));
    // The count is everything from the first missing step to the end: with 200 steps and from = 30
    // it would be 170. The two ids go in through a single arg() call, so a percent sign in one of
    // them could not be taken for a placeholder.
    QVERIFY2(text.contains(QStringLiteral("数据库缺少本程序的 %1 个升级步骤：%2 … %3")
                               .arg(steps.size() - from)
                               .arg(first, steps.last().id)),
             qPrintable(text));

    const std::unique_ptr<QMessageBox> box =
        CreateMessageBox(text, QStringLiteral("程序和数据库不匹配"), MsgIcon::Error, MsgButtons::Ok);
    box->show();
    // The frame is measured only after the window is exposed; before that its size need not be
    // final.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QRect frame = box->frameGeometry();
    qInfo("refusal box %dx%d on a %dx%d screen", frame.width(), frame.height(),
          box->screen()->availableGeometry().width(), box->screen()->availableGeometry().height());
    // Compared with fixed numbers and not with the test's own screen, whose size depends on the
    // platform plugin.
    QVERIFY(frame.width() <= 1366 && frame.height() <= 768);
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok && ok->isVisible());
    // isVisible() is also true for a button that lies outside its window, so its rectangle is
    // mapped into the box and must fit there completely.
    QVERIFY(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    // the pairs scroll, starting at what to mend
    auto* scroll = box->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    // A maximum above 0 means that the text is taller than the visible area, so the box really
    // scrolls and has not simply grown. The next check finds the last pair in the label, so the
    // list was not cut short.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QVERIFY(qobject_cast<QLabel*>(scroll->widget())->text().contains(pairs.last()));

    const QString path = qEnvironmentVariable("VELMORA_REFUSAL_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY(box->grab().save(path));
}

// Each row gives SQL to run first, the two inputs, and the expected message, title, outcome and
// login flag. An empty message means that the form must stay silent.
void TestLogin::failureTable_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("loginOk");
    const int open = int(TFrm_login::Outcome::Open);
    const int ok = int(TFrm_login::Outcome::OK);
    // The rows for admitted terminals must carry the name of the machine running the test, since
    // the login compares against that.
    const QString terminal = computerName();
    // Ends in a semicolon so that a row can append its insert and run both in one call.
    const QString checkOn = "update Sysbase set ValueInt = 1 where SysID = 2;";

    QTest::newRow("blank operator") << "" << "" << "good" << "用户名不能为空！" << "提示" << open << false;
    // Two spaces count as no password, so this is answered as a blank field and not as a wrong
    // password.
    QTest::newRow("blank password") << "" << "u1|张三" << "  " << "密码不能为空！" << "提示" << open << false;
    QTest::newRow("wrong password") << "" << "u1|张三" << "bad" << Wrong << "错误" << open << false;
    QTest::newRow("unknown operator") << "" << "zz|无名" << "good" << Wrong << "错误" << open << false;
    QTest::newRow("text without bar") << "" << "u1" << "good" << Wrong << "错误" << open << false;
    QTest::newRow("no master back door") << "" << "ADMIN|系统管理员" << "7315qmvx" << Wrong << "错误" << open << false;
    // The outcome is OK although LoginOK stays false: the password was right but the terminal was
    // refused. Code that acts on the outcome must therefore look at LoginOK too.
    QTest::newRow("computer not admitted")
        << checkOn << "u1|张三" << "good" << "此电脑未开通使用权限，请联系管理员!" << "提示" << ok << false;
    QTest::newRow("operator not allowed here")
        << checkOn + "insert into UserSysOk (Zhongduan, UserList) values ('" + terminal + "', 'u2')"
        << "u1|张三" << "good" << "本操作员无权限在此电脑上登录，请联系管理员!" << "提示" << ok << false;
    QTest::newRow("operator allowed here")
        << checkOn + "insert into UserSysOk (Zhongduan, UserList) values ('" + terminal + "', 'u1')"
        << "u1|张三" << "good" << "" << "" << ok << true;
    QTest::newRow("terminal open to all")
        << checkOn + "insert into UserSysOk (Zhongduan, UserList) values ('" + terminal + "', '')"
        << "u1|张三" << "good" << "" << "" << ok << true;
    // init() has emptied UserSysOk, so the same setup that turns u1 away above lets the master
    // operator in.
    QTest::newRow("master operator exempt")
        << checkOn << "ADMIN|系统管理员" << InitialPassword << "" << "" << ok << true;
}

void TestLogin::failureTable()
{
    QFETCH(QString, setup);
    QFETCH(QString, who);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, outcome);
    QFETCH(bool, loginOk);
    if (!setup.isEmpty())
        QVERIFY(m_s->database().exec(setup));
    // Every row gets a new form and so starts with no failures; the limit of three is tested
    // separately.
    TFrm_login form;
    QCOMPARE(int(login(form, who, password)), outcome);
    QCOMPARE(m_s->dm().LoginOK, loginOk);
    if (message.isEmpty()) {
        QVERIFY2(m_rec->messages().isEmpty(), qPrintable(m_rec->texts().join('|')));
    } else {
        QCOMPARE(m_rec->texts(), QStringList{message});
        QCOMPARE(m_rec->last().title, title);
    }
}

// All three attempts use one form, because the failures are counted per form. The third shows the
// usual refusal and then the closing text, which makes four messages in all.
void TestLogin::thirdFailureEndsProgram()
{
    TFrm_login form;
    QCOMPARE(login(form, "u1|张三", "bad1"), TFrm_login::Outcome::Open);
    QCOMPARE(login(form, "u1|张三", "bad2"), TFrm_login::Outcome::Open);
    QCOMPARE(m_rec->texts(), QStringList({Wrong, Wrong}));
    QCOMPARE(login(form, "u1|张三", "bad3"), TFrm_login::Outcome::EndProgram);
    QCOMPARE(m_rec->texts(), QStringList({Wrong, Wrong, Wrong, "你输入的密码错误次数已达三次，请退出！"}));
    QCOMPARE(m_rec->last().icon, MsgIcon::Information);
    QCOMPARE(m_rec->last().title, QStringLiteral("提示"));
}

void TestLogin::successFillsLoginState()
{
    // SysID 46 is set to 3 to follow it into SysParams, DecimalCount and the format with three
    // zeros. The added parameter 150 must not disturb the reading of the others.
    QVERIFY(m_s->database().exec("update Sysbase set ValueInt = 3 where SysID = 46;"
                                 "insert into Sysbase (SysID, Name, ValueInt) values (150, 'x', 9)"));
    {
        TFrm_login form;
        // The spaces around the password are typed on purpose: the login drops them and still
        // accepts it.
        QCOMPARE(login(form, "u1|张三", " good "), TFrm_login::Outcome::OK);
    }
    TDM_data& dm = m_s->dm();
    QVERIFY(dm.LoginOK);
    QCOMPARE(dm.LoginUserID, QStringLiteral("u1"));
    QCOMPARE(dm.LoginUserName, QStringLiteral("张三"));
    QCOMPARE(dm.LoginDepartID, 3);
    QCOMPARE(dm.LoginDepartName, QStringLiteral("销售部"));
    QCOMPARE(dm.LoginDepartFlag, 2);
    QCOMPARE(dm.LoginUserClass, 2 | 8);
    // Each right is stored between commas, so a search for one number cannot match part of
    // another. That is why HasRight(1040) is false below although 104010 is held.
    QCOMPARE(dm.UserRights, QStringList({",104010,", ",104060,", ",920101,"}));
    QVERIFY(dm.RightOwnOnly);
    QVERIFY(!dm.RightExport);
    QVERIFY(dm.RemindRights[0]);
    QVERIFY(!dm.RemindRights[1]);
    QCOMPARE(dm.SysParams[46], 3);
    QCOMPARE(dm.DecimalCount, 3);
    QCOMPARE(dm.DecimalDispFmt, QStringLiteral("#0.000"));
    // u1 was given no right 0, so 0 stands for an action that needs no right.
    QVERIFY(HasRight(0));
    QVERIFY(!HasRight(1040));

    IniFile ini(dm.iniPath());
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Self_Set", "Logname"), QStringLiteral("u1|张三"));

    // The next showing starts from that operator, the password box focused.
    m_rec->clear();
    TFrm_login again;
    again.show();
    QCOMPARE(FormDriver::text(&again, "id"), QStringLiteral("u1|张三"));
    QCOMPARE(FormDriver::text(&again, "Label4"), QStringLiteral("默认密码为：") + InitialPassword);
    QCOMPARE(again.focusWidget(), again.findChild<QWidget*>(QStringLiteral("pwd")));
    QVERIFY(m_rec->messages().isEmpty());
    // init() does not touch these parameters, so the test sets SysID 46 to 2 and removes SysID 150
    // itself.
    QVERIFY(m_s->database().exec("update Sysbase set ValueInt = 2 where SysID = 46; delete from Sysbase where SysID = 150"));

    // The master operator in any letter case: every right, never own-records only.
    QVERIFY(m_s->loginAs("Admin"));
    // The setup gives ADMIN no UserPower rows; the right follows from being the master operator.
    QVERIFY(HasRight(104060));
    QVERIFY(!dm.RightOwnOnly);
    QVERIFY(dm.RightExport && dm.RightDashboard);
}

// Passwords that would break or change an SQL statement if pasted into it unescaped, and one
// outside ASCII.
void TestLogin::unusualPasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("quote") << "o'brien";
    QTest::newRow("double quote and backslash") << "a\"b\\c";
    QTest::newRow("chinese") << "雕塑一号";
    QTest::newRow("sql text") << "' or 1=1--";
}

void TestLogin::unusualPasswords()
{
    QFETCH(QString, password);
    // Static, so the number goes on counting from row to row: the rows add p1 to p4 to the same
    // database, where an id can exist only once.
    static int next = 0;
    const QString id = QStringLiteral("p%1").arg(++next);
    QVERIFY(m_s->addOperator(id, "特殊", password));
    TFrm_login form;
    // The altered password comes first and must fail, which shows that the success after it
    // depends on the exact text.
    QCOMPARE(login(form, id + "|特殊", "x" + password), TFrm_login::Outcome::Open);
    QCOMPARE(login(form, id + "|特殊", password), TFrm_login::Outcome::OK);
    QCOMPARE(m_s->dm().LoginUserID, id);
}

void TestLogin::storedPasswordIsHashed()
{
    QSqlQuery q(m_s->dm().db());
    QVERIFY(q.exec("select pwd from z_sys_user where C_userid = 'ADMIN'") && q.next());
    const QString stored = q.value(0).toString();
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(InitialPassword, stored));
    // Rules out the reversible form as well: decoding the stored text with the program's key must
    // not give the password back.
    QVERIFY(DecodeText(stored, ProgramKey, ProgramCycles) != InitialPassword);
    // Every operator row holds a hash, none a readable or scrambled password.
    QCOMPARE(m_s->value("select count(*) from z_sys_user where pwd not like 'pbkdf2-sha256$%'").toInt(), 0);
}

// Logs in first without DataGuanxia rows, where each scope is a condition on a non-zero id, and
// then with rows, where the scopes become lists or subqueries.
void TestLogin::scopeTexts()
{
    TDM_data& dm = m_s->dm();
    QVERIFY(m_s->loginAs("u2"));
    QCOMPARE(dm.DepartScope, QStringLiteral("DepartID <> 0"));
    QCOMPARE(dm.StoreScope, QStringLiteral("StoreID <> 0"));
    QCOMPARE(dm.GoodsScope, QStringLiteral("MuluID <> 0"));
    for (const QString& p : {dm.PartnerScope01, dm.PartnerScopeSupplier, dm.PartnerScopeStore,
                             dm.PartnerScopeNonSupplier, dm.PartnerScopeAll})
        QCOMPARE(p, QStringLiteral("ClientID <> 0"));

    // The DepartID column holds ids of different kinds, told apart by Typeflag: 0 feeds the
    // department scope and 1 the store scope. Departments are inserted as 5, 3 and expected as
    // (3,5), so the scope lists them in order.
    QVERIFY(m_s->database().exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                                 "('u2', 5, 0), ('u2', 3, 0), ('u2', 7, 1), ('u2', 4, 3), ('u2', 2, 2)"));
    QVERIFY(m_s->loginAs("u2"));
    QCOMPARE(dm.DepartScope, QStringLiteral("DepartID IN (3,5)"));
    QCOMPARE(dm.StoreScope, QStringLiteral("StoreID IN (7)"));
    QVERIFY(dm.PartnerScopeSupplier.startsWith("ClientID IN (select ClientID from ClientInfo where LeixingFlag = 0 "));
    QVERIFY(dm.PartnerScopeAll.startsWith("ClientID IN (select ClientID from ClientInfo where 1 = 1 "));
    // Every text is valid SQL as lists append it.
    QVERIFY(m_s->value("select count(*) from Department where " + dm.DepartScope).isValid());
    for (const QString& f : {dm.PartnerScope01, dm.PartnerScopeSupplier, dm.PartnerScopeStore,
                             dm.PartnerScopeNonSupplier, dm.PartnerScopeAll})
        QVERIFY2(m_s->value("select count(*) from ClientInfo where " + f).isValid(), qPrintable(f));

    // The master operator is unrestricted whatever its rows say.
    QVERIFY(m_s->database().exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('ADMIN', 5, 0)"));
    QVERIFY(m_s->loginAs("ADMIN"));
    QCOMPARE(dm.DepartScope, QStringLiteral("DepartID <> 0"));
    // init() leaves this table alone; rows left here would narrow the scopes of later logins.
    QVERIFY(m_s->database().exec("delete from DataGuanxia"));
}

// A scope on a node must also cover the nodes below it, which the Paths column describes. The ids
// 4, 14 and 41 share a digit so that a match without the commas would show: ',4,' is found in
// ',4,9,' but not in ',14,41,'.
void TestLogin::scopeSubtrees()
{
    TestDatabase& db = m_s->database();
    QVERIFY(db.exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value values "
                    "(4, '石雕', null, ',4,'), (9, '石狮', 4, ',4,9,'), (14, '木雕', null, ',14,'), (41, '根雕', 14, ',14,41,')"));
    QVERIFY(db.exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                    "(4, '供应商', 0, ',4,'), (9, '石料', 4, ',4,9,'), (14, '客户', 0, ',14,')"));
    // Type 9 lies below type 4 and type 14 does not. The supplier scope asks for LeixingFlag 0
    // within the subtree of 4, which leaves S1. The scope for all partners drops the flag and adds
    // C1, while S2 stays outside both.
    QVERIFY(db.exec("insert into ClientInfo (ClientCode, ClientName, TypeID, LeixingFlag) values "
                    "('S1', '石料厂', 9, 0), ('S2', '木料厂', 14, 0), ('C1', '客户甲', 4, 1)"));
    QVERIFY(db.exec("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('u2', 4, 3), ('u2', 4, 2)"));
    QVERIFY(m_s->loginAs("u2"));
    const TDM_data& dm = m_s->dm();
    QSqlQuery q(dm.db());
    // The order inside string_agg fixes the sequence, so the result can be compared as one text.
    QVERIFY(q.exec("select string_agg(MuluID::text, ',' order by MuluID) from GoodsMulu where " + dm.GoodsScope) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("4,9"));
    QVERIFY(q.exec("select string_agg(ClientCode, ',' order by ClientCode) from ClientInfo where " + dm.PartnerScopeSupplier) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("S1"));
    QVERIFY(q.exec("select string_agg(ClientCode, ',' order by ClientCode) from ClientInfo where " + dm.PartnerScopeAll) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C1,S1"));
    QVERIFY(db.exec("delete from DataGuanxia"));
}

void TestLogin::operatorWithoutPersonRow()
{
    // Inserted directly and not through addOperator(), because this case needs an operator without
    // a person row.
    QVERIFY(m_s->database().exec("insert into z_sys_user (C_userid, C_username, pwd) values ('np', '无档案', '"
                                 + PasswordHash::make("pw", 1000) + "')"));
    TFrm_login form;
    QCOMPARE(login(form, "np|无档案", "pw"), TFrm_login::Outcome::OK);
    const TDM_data& dm = m_s->dm();
    // -1 marks a missing person row, while a person without a department gets 0 below. The
    // department flag is -1 in both cases.
    QCOMPARE(dm.LoginDepartID, -1);
    QVERIFY(dm.LoginDepartName.isEmpty());
    QCOMPARE(dm.LoginDepartFlag, -1);
    QCOMPARE(dm.LoginUserClass, 0);

    // A person row without a department is no missing person row.
    QVERIFY(m_s->addOperator("nd", "无部门", "pw"));
    TFrm_login again;
    QCOMPARE(login(again, "nd|无部门", "pw"), TFrm_login::Outcome::OK);
    QCOMPARE(dm.LoginDepartID, 0);
    QVERIFY(dm.LoginDepartName.isEmpty());
    QCOMPARE(dm.LoginDepartFlag, -1);
}

void TestLogin::failedReadEndsLogin_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("who");
    QTest::addColumn<bool>("terminalCheck");
    QTest::newRow("parameters") << "Sysbase" << "u1|张三" << false;
    QTest::newRow("parameters, master operator") << "Sysbase" << "ADMIN|系统管理员" << false;
    QTest::newRow("rights") << "UserPower" << "u1|张三" << false;
    QTest::newRow("department") << "DepartPeson" << "u1|张三" << false;
    QTest::newRow("scope") << "DataGuanxia" << "u1|张三" << false;
    // UserSysOk is read only while the terminal check is on, so this row alone has to switch it
    // on.
    QTest::newRow("admitted terminals") << "UserSysOk" << "u1|张三" << true;
}

// After a correct password nothing half-read may open the program: the
// state stays empty, the error log says why and the program ends.
void TestLogin::failedReadEndsLogin()
{
    QFETCH(QString, table);
    QFETCH(QString, who);
    QFETCH(bool, terminalCheck);
    if (terminalCheck)
        QVERIFY(m_s->database().exec("update Sysbase set ValueInt = 1 where SysID = 2"));
    const QString password = who.startsWith("ADMIN") ? InitialPassword : QStringLiteral("good");
    // Taking away the select right makes exactly one of the login's reads fail. PostgreSQL does
    // not check privileges for superusers, so the test role must not be one.
    QVERIFY(m_s->database().exec("revoke select on " + table + " from current_user"));
    TFrm_login form;
    const TFrm_login::Outcome outcome = login(form, who, password);
    // Granted again before the comparisons; otherwise a failing row would leave the table
    // unreadable for the following tests.
    QVERIFY(m_s->database().exec("grant select on " + table + " to current_user"));

    QCOMPARE(outcome, TFrm_login::Outcome::EndProgram);
    QCOMPARE(m_rec->texts(), QStringList{"系统出现异常，请联系管理员！"});
    QCOMPARE(m_rec->last().title, QStringLiteral("错误"));
    QCOMPARE(m_rec->last().icon, MsgIcon::Error);
    const TDM_data& dm = m_s->dm();
    QVERIFY(!dm.LoginOK);
    QVERIFY(dm.LoginUserID.isEmpty());
    QVERIFY(dm.UserRights.isEmpty());
    QVERIFY(!HasRight(104010));
    // In the row for admitted terminals the database holds 1 here, so 0 shows that parameters
    // already read are dropped again.
    QCOMPARE(dm.SysParams[2], 0);
    // Empty scopes: lists append nothing that admits a row.
    QVERIFY(dm.DepartScope.isEmpty() && dm.StoreScope.isEmpty() && dm.GoodsScope.isEmpty()
            && dm.PartnerScopeAll.isEmpty());
    // PostgreSQL folds unquoted names to lower case, so its error names sysbase where the query
    // says Sysbase.
    QVERIFY2(m_s->errorLog().contains(table.toLower()), qPrintable(m_s->errorLog().right(400)));
}

void TestLogin::failedVersionReadEndsProgram()
{
    QVERIFY(m_s->database().exec("revoke select on SysSetInfo from current_user"));
    TFrm_login form;
    // Showing the form is enough: the version is read then, before any operator or password is
    // entered.
    form.show();
    QVERIFY(m_s->database().exec("grant select on SysSetInfo to current_user"));
    QCOMPARE(m_rec->texts(), QStringList{"系统出现异常，请联系管理员！"});
    QCOMPARE(form.outcome(), TFrm_login::Outcome::EndProgram);
    QVERIFY(m_s->errorLog().contains("syssetinfo"));
}

void TestLogin::failedPasswordReadKeepsForm()
{
    TFrm_login form;
    // Shown before the right is taken away, so that only the reading of the password fails;
    // login() does not show a visible form again.
    form.show();
    QVERIFY(m_s->database().exec("revoke select on z_sys_user from current_user"));
    const TFrm_login::Outcome outcome = login(form, "u1|张三", "good");
    QVERIFY(m_s->database().exec("grant select on z_sys_user to current_user"));
    QCOMPARE(outcome, TFrm_login::Outcome::Open);
    QCOMPARE(m_rec->texts(), QStringList{"系统出现异常，请联系管理员！"});
    // A failed read is not a wrong password and must not use up one of the three attempts.
    QCOMPARE(form.failureCount(), 0);
    QVERIFY(m_s->errorLog().contains("z_sys_user"));
}

// The edit takes ten typed characters, but ADMIN with its name has 11 and LONGID0001 with its name
// has 14. Entries chosen from the list, and the remembered text, must come through uncut.
void TestLogin::wholeNamesFromList()
{
    QVERIFY(m_s->addOperator("LONGID0001", "长号员", "long"));
    const auto combo = [](TFrm_login& form) { return form.findChild<QComboBox*>("id"); };
    {
        TFrm_login form;
        form.show();
        QComboBox* id = combo(form);
        id->setCurrentIndex(id->findText("ADMIN|系统管理员"));
        // findText() gives -1 for a missing entry, which would clear the choice; this check
        // catches that before the login.
        QCOMPARE(id->currentText(), QStringLiteral("ADMIN|系统管理员"));
        FormDriver::setText(&form, "pwd", InitialPassword);
        form.Image2Click();
        QCOMPARE(form.outcome(), TFrm_login::Outcome::OK);
    }
    QCOMPARE(m_s->dm().LoginUserID, QStringLiteral("ADMIN"));
    QCOMPARE(m_s->dm().LoginUserName, QStringLiteral("系统管理员"));
    IniFile ini(m_s->dm().iniPath());
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("Self_Set", "Logname"), QStringLiteral("ADMIN|系统管理员"));
    {
        // The next showing keeps the whole remembered text too.
        TFrm_login form;
        form.show();
        QCOMPARE(combo(form)->currentText(), QStringLiteral("ADMIN|系统管理员"));
    }
    {
        TFrm_login form;
        form.show();
        QComboBox* id = combo(form);
        id->setCurrentIndex(id->findText("LONGID0001|长号员"));
        FormDriver::setText(&form, "pwd", "long");
        form.Image2Click();
        QCOMPARE(form.outcome(), TFrm_login::Outcome::OK);
    }
    QCOMPARE(m_s->dm().LoginUserID, QStringLiteral("LONGID0001"));
    QCOMPARE(m_s->dm().LoginUserName, QStringLiteral("长号员"));
    // The first text is exactly ten characters long, the most that can be typed, with a wrong end
    // to the name. The second has no name and another letter case.
    for (const char* typed : {"ADMIN|系统管D", "admin|"}) {
        // What typing and completion leave in the edit names the operator
        // by its id; the name and the remembered text are the list's.
        TFrm_login form;
        form.show();
        combo(form)->setEditText(QString::fromUtf8(typed));
        FormDriver::setText(&form, "pwd", InitialPassword);
        form.Image2Click();
        QCOMPARE(form.outcome(), TFrm_login::Outcome::OK);
        QCOMPARE(m_s->dm().LoginUserName, QStringLiteral("系统管理员"));
        // Loaded again because the object still holds what it read earlier. The login before this
        // loop was LONGID0001, so the first pass also shows that the file was rewritten.
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("Self_Set", "Logname"), QStringLiteral("ADMIN|系统管理员"));
    }
    QVERIFY(m_rec->messages().isEmpty());
}

void TestLogin::typingIsLimited()
{
    TFrm_login form;
    form.show();
    QLineEdit* edit = form.findChild<QComboBox*>("id")->lineEdit();
    // The shown form starts with the remembered operator, whose characters would count towards the
    // limit.
    edit->clear();
    QTest::keyClicks(edit, "ABCDEFGHIJKLMN");
    QCOMPARE(edit->text(), QStringLiteral("ABCDEFGHIJ"));
}

// Ids and terminal names match in any letter case, but the login state takes the stored spelling,
// so comparisons elsewhere meet one form only.
void TestLogin::idsWithoutLetterCase()
{
    const TDM_data& dm = m_s->dm();
    {
        TFrm_login form;
        QCOMPARE(login(form, "admin|系统管理员", InitialPassword), TFrm_login::Outcome::OK);
    }
    QVERIFY(dm.LoginOK);
    QCOMPARE(dm.LoginUserID, QStringLiteral("ADMIN"));  // the operator as stored
    QVERIFY(isMasterOperator(dm.LoginUserID));
    QVERIFY(dm.RightExport);

    // An operator and the admitted terminal typed in other letter cases.
    QVERIFY(m_s->database().exec("update Sysbase set ValueInt = 1 where SysID = 2;"
                                 "insert into UserSysOk (Zhongduan, UserList) values ('"
                                 + computerName().toUpper() + "', 'U1');"
                                 "insert into DataGuanxia (C_code, DepartID, Typeflag) values ('U1', 3, 0)"));
    {
        TFrm_login form;
        QCOMPARE(login(form, "U1|张三", "good"), TFrm_login::Outcome::OK);
    }
    QVERIFY2(m_rec->messages().isEmpty(), qPrintable(m_rec->texts().join('|')));
    QVERIFY(dm.LoginOK);
    QCOMPARE(dm.LoginUserID, QStringLiteral("u1"));
    QCOMPARE(dm.LoginDepartID, 3);
    // The three rights are stored under u1 and must be found although U1 was typed.
    QCOMPARE(dm.UserRights.size(), 3);
    QCOMPARE(dm.DepartScope, QStringLiteral("DepartID IN (3)"));
    QVERIFY(m_s->database().exec("delete from DataGuanxia"));

    // Ids differing only in letter case cannot stand side by side.
    QVERIFY(!m_s->addOperator("U1", "重复", "x"));
}

void TestLogin::statusPaneShowsWholeName()
{
    {
        TFrm_login form;
        form.show();
        auto* id = form.findChild<QComboBox*>("id");
        id->setCurrentIndex(id->findText("ADMIN|系统管理员"));
        FormDriver::setText(&form, "pwd", InitialPassword);
        form.Image2Click();
        QCOMPARE(form.outcome(), TFrm_login::Outcome::OK);
    }
    // The login above has filled the state that the window displays; showMainWindow() is called
    // here without run(), so no second login takes place.
    Startup startup;
    TFrmMain* w = startup.showMainWindow();
    QVERIFY(w->ke->text().contains(QStringLiteral("系统管理员")));
}

// Only when asked: a picture of the form for the docs (run under Xvfb).
void TestLogin::screenshot()
{
    const QString path = qEnvironmentVariable("VELMORA_LOGIN_SCREENSHOT");
    if (path.isEmpty())
        QSKIP("VELMORA_LOGIN_SCREENSHOT not set");
    TFrm_login form;
    form.show();
    // Gives the window manager time to add its frame and the form time to paint before the screen
    // is copied.
    QTest::qWait(600);
    // With the window manager's frame, so that the title shows.
    const QRect frame = form.frameGeometry();
    // Window 0 means the whole screen, cut down to the form's frame; grabbing the widget itself
    // would leave out the title bar.
    QVERIFY(form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path));
}

// The moc output is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same unit.
VELMORA_TEST_MAIN(TestLogin)
#include "tst_login.moc"
