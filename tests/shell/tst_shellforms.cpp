/*
 * Opens the smaller shell forms and the database backup as a user would and checks what they show,
 * store and leave on disk. The session is shared and logged in as ADMIN. Dialogs that would wait
 * for a person are replaced by providers and by MessageRecorder, and actions are bound through
 * RegisterShellTargets. Since tests swap some of these bindings and open windows of their own,
 * cleanup() puts the shared state back after each test.
 */
#include "core/DatabaseBackup.h"
#include "platform/inifile/IniFile.h"
#include "shell/DataBackup.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntAbout.h"
#include "shell/UntMain.h"
#include "shell/UntZhongduan.h"
#include "shell/UntZhongduanQx.h"
#include "shell/WorkArea.h"
#include "shell/usyslog.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Forms are reached in two ways: created directly as locals, or opened by their Show function or
// menu action and then looked up among the top-level windows.
class TestShellForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // Returns the first visible window of the type, or null. Closed forms may still exist until
    // they are deleted, so hidden ones are passed over.
    template <class T>
    static T* openTopLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<T*>(w); form && form->isVisible())
                return form;
        return nullptr;
    }
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Closes module forms alone and leaves other top-level windows as they are. The events are
    // processed afterwards so that what the closing queued is handled before the next test.
    static void closeTopLevels()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ModuleForm*>(w) && w->isVisible())
                w->close();
        QApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
    }
    // Also runs after a failed test. FeedbackSent would otherwise suppress the offer in
    // timerOffersFeedback, and registering the targets again replaces the counting ShowFeedback
    // action which that test installs.
    void cleanup()
    {
        closeTopLevels();
        session->dm().FeedbackSent.clear();
        RegisterShellTargets();
    }

    void aboutBox()
    {
        ShowAbout();
        auto* about = openTopLevel<TFrmABOUT>();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于.."));
        QCOMPARE(about->findChild<QLabel*>(QStringLiteral("LabName"))->text(), QStringLiteral("Velmora雕塑行业管理系统"));
        QVERIFY(!about->findChild<QLabel*>(QStringLiteral("ImagePicture"))->pixmap().isNull());
        // The form may be deleted after closing, so it must not be touched through the plain
        // pointer once the button was clicked. Deleted and merely hidden both count as closed.
        QPointer<TFrmABOUT> guard(about);
        QVERIFY(FormDriver::click(about, "BtnClose"));
        QTRY_VERIFY_WITH_TIMEOUT(!guard || !guard->isVisible(), Wide);
    }

    void feedbackRefusals_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank company") << QStringLiteral("   ") << QStringLiteral("0571") << QStringLiteral("公司名称不能为空");
        QTest::newRow("blank telephone") << QStringLiteral("华东") << QStringLiteral(" ") << QStringLiteral("联系电话不能为空");
    }
    void feedbackRefusals()
    {
        QFETCH(QString, company);
        QFETCH(QString, telephone);
        QFETCH(QString, message);
        // Emptied first, so the count of 0 below proves that the refused form stored nothing.
        exec(QStringLiteral("delete from UserFeedback"));
        MessageRecorder messages;
        TFrmUserFeedback form;
        form.show();
        FormDriver::setText(&form, "EdtClientName", company);
        FormDriver::setText(&form, "EdtTelephone", telephone);
        QVERIFY(FormDriver::click(&form, "BtnOK"));
        QCOMPARE(messages.texts(), QStringList{message});
        // The form stays open after the refusal, so the entries can be corrected.
        QVERIFY(form.isVisible());
        QCOMPARE(session->value(QStringLiteral("select count(*) from UserFeedback")).toInt(), 0);
        QVERIFY(session->dm().FeedbackSent.isEmpty());
    }

    void feedbackSaved()
    {
        exec(QStringLiteral("delete from UserFeedback"));
        MessageRecorder messages;
        ShowFeedback();
        auto* form = openTopLevel<TFrmUserFeedback>();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("意见反馈"));
        QCOMPARE(form->EdtClientName->maxLength(), 80);
        QCOMPARE(form->EdtQQ->maxLength(), 20);
        QPointer<TFrmUserFeedback> guard(form);
        FormDriver::setText(form, "EdtClientName", QStringLiteral("  华东雕塑厂 "));
        FormDriver::setText(form, "EdtTelephone", QStringLiteral(" 0571-8888 "));
        FormDriver::setText(form, "EdtQQ", QStringLiteral("12345"));
        // Has blanks and a line break around the text, which must be gone in the stored row, and a
        // quote inside, which must arrive unchanged.
        form->MemoNotes->setPlainText(QStringLiteral(" 希望增加O'Brien式报表 \n"));
        QVERIFY(FormDriver::click(form, "BtnOK"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("非常感谢您的意见，我们将尽快联系您..")});
        QApplication::processEvents();
        QVERIFY(!guard || !guard->isVisible());
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec(QStringLiteral("select ClientName, Lianxiren, TelePhone, QQ, Notes from UserFeedback")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("华东雕塑厂"));
        // The contact was left empty and is stored as an empty string, not as null. toString()
        // gives an empty string for both, so null has to be ruled out separately.
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("0571-8888"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("12345"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("希望增加O'Brien式报表"));
        QVERIFY(!q.next());
        // The flag is set twice: in the session, where the main window's timer looks at it, and in
        // the INI file, which outlasts the program run.
        QCOMPARE(session->dm().FeedbackSent, QStringLiteral("1"));
        IniFile ini(session->dm().iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString(QStringLiteral("Self_Set"), QStringLiteral("FeedbackFlag")), QStringLiteral("1"));
    }

    // The main window offers the form once after start while the setting is
    // on, until a feedback was saved in this run.
    void timerOffersFeedback()
    {
        exec(QStringLiteral("update SysSetInfo set Yjtsflag = 1"));
        int offers = 0;
        // Counts the offers instead of opening the form. The lambda refers to a local variable, so
        // it must not stay registered after this test; cleanup() replaces it.
        Openers::registerAction(QStringLiteral("ShowFeedback"), [&] { ++offers; });
        {
            TFrmMain main;
            main.show();
            QVERIFY(main.TimerYijian->isActive());
            QCOMPARE(main.TimerYijian->interval(), 3500);
            QTRY_COMPARE_WITH_TIMEOUT(offers, 1, Wide);
            // The timer stops after its first shot, so the form is offered once per window.
            QVERIFY(!main.TimerYijian->isActive());
        }
        // Set by hand as a saved feedback would set it. The setting in the database is still on,
        // so the flag alone keeps the second window's timer from starting.
        session->dm().FeedbackSent = QStringLiteral("1");
        {
            TFrmMain main;
            main.show();
            QVERIFY(!main.TimerYijian->isActive());
            // Calls the handler directly although the timer is not running: the handler checks the
            // flag as well, and the count stays at 1.
            main.TimerYijianTimer();
            QCOMPARE(offers, 1);
        }
        exec(QStringLiteral("update SysSetInfo set Yjtsflag = 0"));
    }

    void backupWritesARestorableFile()
    {
        QTemporaryDir folder;
        // A blank and Chinese characters in the name test that the path reaches the backup tool as
        // one unbroken argument.
        const QString path = folder.filePath(QStringLiteral("公司 备份.backup"));
        QStringList progress;
        const auto result = DatabaseBackup::run(session->database().settings(), path, [&](const QString& line) {
            if (!line.isEmpty())
                progress << line;
            return true;
        });
        QVERIFY2(result.ok, qPrintable(result.message));
        QVERIFY(!progress.isEmpty());
        // The .part file belongs to a backup still being written and must be gone once it has
        // succeeded.
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        QProcess restore;
        // With --list, pg_restore prints the table of contents of an archive without touching a
        // database, which shows that the file is readable. The tool has to be in the search path
        // of the test run.
        restore.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path});
        QVERIFY(restore.waitForFinished(30000));
        QCOMPARE(restore.exitCode(), 0);
        QVERIFY(QString::fromUtf8(restore.readAllStandardOutput()).contains(QLatin1String("z_sys_log"), Qt::CaseInsensitive));
    }

    // A failed backup says why and leaves an older file of the name as it was.
    void failedBackupKeepsTheOldFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("old.backup"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older backup");
        old.close();
        ConnectionSettings settings = session->database().settings();
        // A database that does not exist makes the run fail; the quote in the name checks that it
        // can be passed on and still shows up in the message.
        settings.database = QStringLiteral("no_such_db'x");
        const auto result = DatabaseBackup::run(settings, path);
        QVERIFY(!result.ok);
        QVERIFY(result.message.startsWith(QStringLiteral("数据备份失败")));
        QVERIFY2(result.message.contains(QLatin1String("no_such_db")), qPrintable(result.message));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older backup"));
        // A single file means that the failed run left no partial backup beside the old one.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }

    void backupFromTheMenu()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("menu.backup"));
        QString suggested;
        // Takes the place of the file dialog and keeps the suggested name for the check. It refers
        // to local variables and is therefore removed at the end of the test.
        SetBackupPathProvider([&](const QString& s) {
            suggested = s;
            return path;
        });
        MessageRecorder messages;
        DataBackup();
        QVERIFY(suggested.endsWith(QStringLiteral(".backup")));
        QVERIFY(QFile::exists(path));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("数据备份成功")));
        // No file chosen: nothing happens.
        SetBackupPathProvider([](const QString&) { return QString(); });
        messages.clear();
        DataBackup();
        QVERIFY(messages.texts().isEmpty());
        SetBackupPathProvider({});
    }

    void menuItemsOpenTheirForms()
    {
        // Returns no path, so a backup started from the menu would end without a file and without
        // waiting for a dialog.
        SetBackupPathProvider([](const QString&) { return QString(); });
        // The items below must be enabled although no right is held in UserRights.
        session->dm().UserRights.clear();
        TFrmMain main;
        main.resize(1005, 630);
        main.show();
        MessageRecorder messages;
        for (const char* path : {"基础设置/其他更多/操作日志", "基础设置/其他更多/在线终端",
                                 "基础设置/其他更多/可用终端", "基础设置/数据备份", "帮助中心/关于我们"}) {
            QAction* action = MainMenuAction(&main, QString::fromUtf8(path));
            QVERIFY2(action && action->isEnabled(), path);
        }
        MainMenuAction(&main, QStringLiteral("基础设置/其他更多/操作日志"))->trigger();
        // The log opens as a sheet inside the main window's page control, not as a window of its
        // own, so the sheets are searched for it. The forms after it are found as top-level
        // windows.
        bool docked = false;
        for (int i = 0; i < main.RzPageControl1->count(); ++i)
            docked |= main.RzPageControl1->sheetAt(i) && qobject_cast<Tfrm_syslog*>(main.RzPageControl1->sheetAt(i)->DockedForm());
        QVERIFY(docked);
        MainMenuAction(&main, QStringLiteral("基础设置/其他更多/在线终端"))->trigger();
        QVERIFY(openTopLevel<TFrmZhongduan>());
        MainMenuAction(&main, QStringLiteral("基础设置/其他更多/可用终端"))->trigger();
        QVERIFY(openTopLevel<TFrmZhongduanQx>());
        MainMenuAction(&main, QStringLiteral("帮助中心/关于我们"))->trigger();
        QVERIFY(openTopLevel<TFrmABOUT>());
        // Closed here, while the main window still exists, and not left to cleanup(), which runs
        // after it is destroyed.
        closeTopLevels();
        SetBackupPathProvider({});
    }
};

VELMORA_TEST_MAIN(TestShellForms)
#include "tst_shellforms.moc"
