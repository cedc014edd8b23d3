/*
 * Checks two windows against a running PostgreSQL server: TFrmZhongduan lists the program's open
 * database sessions and can end them, and TFrmZhongduanQx edits the terminals kept in UserSysOk. A
 * shared TestSession logged in as ADMIN supplies the program's own connection, while connectAs
 * opens further real ones that play other computers, other programs and other roles. Sessions are
 * matched by server process id: pidOf asks a connection for its own, and rowOfPid looks for it in
 * the list. init restores both rights and empties UserSysOk and EndedSession before each test.
 */
#include "shell/TerminalService.h"
#include "shell/UntZhongduan.h"
#include "shell/UntZhongduanQx.h"
#include "tests/support/FormDriver.h"
#include "tests/support/HeldReading.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestTerminals : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // QSqlDatabase is a handle, so each copy returned here works on the same open connection.
    QSqlDatabase db() { return session->dm().db(); }
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // A further connection to the test database under an application name,
    // of the program's role or another.
    QSqlDatabase connectAs(const QString& connectionName, const QString& applicationName, const QString& role = {})
    {
        const ConnectionSettings s = session->database().settings();
        // The name must be unique while in use, because addDatabase replaces a connection of the
        // same name. The caller passes it to removeDatabase at the end.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        other.setHostName(s.host);
        other.setPort(s.port);
        other.setDatabaseName(s.database);
        other.setUserName(role.isEmpty() ? s.user : role);
        // The server shows this name in pg_stat_activity, where it marks a session as the
        // program's own. The part after the bar is listed as the computer: VelmoracsSoft|OTHERPC
        // gives OTHERPC.
        other.setConnectOptions(QStringLiteral("application_name=") + applicationName);
        // The result is not looked at here; callers check isOpen() on what they get back.
        other.open();
        return other;
    }
    // Asks over the connection itself, so it doubles as a sign of life: a session that has been
    // ended fails the query and gives -1.
    static int pidOf(QSqlDatabase connection)
    {
        QSqlQuery q(connection);
        return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toInt() : -1;
    }
    // Gives -1 for a session that is not listed. A row number holds until the list is read again,
    // so callers look it up just before using it.
    static int rowOfPid(TFrmZhongduan* form, int pid)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, m->fieldIndex(QStringLiteral("spid"))).toInt() == pid)
                return r;
        return -1;
    }
    static QString cell(TFrmZhongduanQx* form, int row, const char* field)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        return m->value(row, m->fieldIndex(QLatin1String(field))).toString();
    }
    // The double click is what brings the row into the edit boxes. Events go to the viewport
    // because item views take their mouse input there.
    static void showRow(TFrmZhongduanQx* form, int row)
    {
        DataGrid* grid = form->DBGrid1;
        const QRect rect = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Left-out arguments empty their boxes instead of keeping the earlier text. The form must be
    // adding or changing, since BtnSave is disabled when idle and the click would fail.
    static void typeAndSave(TFrmZhongduanQx* form, const QString& name, const QString& ip = {},
                            const QString& users = {})
    {
        FormDriver::setText(form, "EdtZhongduan", name);
        FormDriver::setText(form, "EdtIP", ip);
        FormDriver::setText(form, "EdtUserList", users);
        QVERIFY(FormDriver::click(form, "BtnSave"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void init()
    {
        // Some tests switch a right off, and exportNeedsItsRight does not switch it back on.
        session->dm().RightDelete = true;
        session->dm().RightExport = true;
        exec(QStringLiteral("delete from UserSysOk"));
        exec(QStringLiteral("delete from EndedSession"));
    }

    // Only this program's sessions on this database, with the computer name.
    void onlineListShowsOurSessions()
    {
        {
            QSqlDatabase other = connectAs(QStringLiteral("other_pc"), QStringLiteral("VelmoracsSoft|OTHERPC"));
            // Same database and same role, but another application name: this alone must keep it
            // off the list.
            QSqlDatabase tool = connectAs(QStringLiteral("other_tool"), QStringLiteral("psql"));
            QVERIFY(other.isOpen() && tool.isOpen());
            MessageRecorder messages;
            TFrmZhongduan form;
            form.show();
            QVERIFY(rowOfPid(&form, pidOf(db())) >= 0);
            const int row = rowOfPid(&form, pidOf(other));
            QVERIFY(row >= 0);
            const GridModel* m = form.DBGrid1->gridModel();
            QCOMPARE(m->value(row, m->fieldIndex(QStringLiteral("hostName"))).toString(), QStringLiteral("OTHERPC"));
            QCOMPARE(rowOfPid(&form, pidOf(tool)), -1);
            // The expected number comes from the server, so the test need not know how many
            // connections the program itself holds. With just its own and OTHERPC it would be 2,
            // and the pane would read 合计:2.
            const int ours = session->value(QStringLiteral(
                "select count(*) from pg_stat_activity where datname = current_database() "
                "and application_name like 'VelmoracsSoft|%'")).toInt();
            QCOMPARE(form.DBGrid1->recordCount(), ours);
            QCOMPARE(form.StatusPane->text(), QStringLiteral("合计:%1").arg(ours));
            QVERIFY(form.BtnExport->isEnabled());
            other.close();
            tool.close();
        }
        // Done after the inner block, because Qt requires that no QSqlDatabase or QSqlQuery still
        // refers to a connection when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("other_pc"));
        QSqlDatabase::removeDatabase(QStringLiteral("other_tool"));
    }

    void endingSessions()
    {
        {
            QSqlDatabase other = connectAs(QStringLiteral("other_end"), QStringLiteral("VelmoracsSoft|OTHERPC"));
            QVERIFY(other.isOpen());
            // Kept in a variable because the session cannot be asked for it once it has been
            // ended.
            const int otherPid = pidOf(other);
            MessageRecorder messages;
            TFrmZhongduan form;
            form.show();

            // The own session is refused and keeps working.
            form.DBGrid1->setCurrentRow(rowOfPid(&form, pidOf(db())));
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            // The question comes first and is answered Yes, since nothing is queued; the refusal
            // follows. So the check for the own session comes after the confirmation.
            QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您是否确定要删除该用户的登录信息？"),
                                                    QStringLiteral("删除出错(不能删除自己)!")}));
            QVERIFY(pidOf(db()) > 0);
            // A refused attempt must not leave a mark in EndedSession.
            QCOMPARE(session->count(QStringLiteral("select count(*) from EndedSession")), 0);

            // No: nothing happens.
            messages.clear();
            messages.answerNext(IDNO);
            form.DBGrid1->setCurrentRow(rowOfPid(&form, otherPid));
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            // The question alone: after a No, neither success nor failure is reported.
            QCOMPARE(messages.texts().size(), 1);
            QVERIFY(rowOfPid(&form, otherPid) >= 0);

            // Without the delete right: the box and nothing else.
            messages.clear();
            // Changed while the window is open, so the right must be read at the click. The single
            // box below also shows that the check comes before the question.
            session->dm().RightDelete = false;
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有删除基础资料权限！")});
            QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
            session->dm().RightDelete = true;

            // Another session of the program is ended and leaves the list.
            messages.clear();
            form.DBGrid1->setCurrentRow(rowOfPid(&form, otherPid));
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            QVERIFY(messages.contains(QStringLiteral("删除成功!")));
            QCOMPARE(rowOfPid(&form, otherPid), -1);
            // The client object does not notice the end by itself; the next statement fails
            // because the server has closed the connection.
            QSqlQuery q(other);
            QVERIFY(!q.exec(QStringLiteral("select 1")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_end"));
    }

    // The program's sessions of other roles: the server hides their type
    // and start, and they are listed with ID and 终端名 all the same.  One
    // of an ordinary role is ended; a superuser's the server will not end:
    // the Part's words, and the list read again.
    void sessionsOfOtherRoles()
    {
        // Roles belong to the whole server, not to one database, so the name is built from the
        // test database's to keep runs on different databases apart. It is lower case because the
        // server folds unquoted names in create role, while the login name has to match exactly.
        const QString role = (QStringLiteral("other_") + session->database().name()).toLower();
        {
            // Plays two parts: it creates and drops the other role, and it is the session that the
            // program may not end.
            QSqlDatabase superuser = connectAs(QStringLiteral("super_pc"), QStringLiteral("VelmoracsSoft|SUPERPC"),
                                               QStringLiteral("postgres"));
            QVERIFY2(superuser.isOpen(), qPrintable(superuser.lastError().text()));
            QSqlQuery q(superuser);
            // Clears a role left over from a run that stopped before its own drop.
            QVERIFY(q.exec(QStringLiteral("drop role if exists %1").arg(role)));
            QVERIFY(q.exec(QStringLiteral("create role %1 login nosuperuser").arg(role)));
            QSqlDatabase clerk = connectAs(QStringLiteral("role_pc"), QStringLiteral("VelmoracsSoft|ROLEPC"), role);
            // Shares the role with clerk but not the application name, so its absence from the
            // list shows that the name decides and not the role.
            QSqlDatabase tool = connectAs(QStringLiteral("role_tool"), QStringLiteral("psql"), role);
            QVERIFY2(clerk.isOpen() && tool.isOpen(), qPrintable(clerk.lastError().text()));
            const int clerkPid = pidOf(clerk);
            const int superPid = pidOf(superuser);

            MessageRecorder messages;
            TFrmZhongduan form;
            form.show();
            const GridModel* m = form.DBGrid1->gridModel();
            for (const auto& [pid, host] : {std::pair{clerkPid, "ROLEPC"}, std::pair{superPid, "SUPERPC"}}) {
                const int row = rowOfPid(&form, pid);
                QVERIFY(row >= 0);
                QCOMPARE(m->value(row, m->fieldIndex(QStringLiteral("hostName"))).toString(), QLatin1String(host));
                QVERIFY(m->value(row, m->fieldIndex(QStringLiteral("login_time"))).isNull());
            }
            QCOMPARE(rowOfPid(&form, pidOf(tool)), -1);

            // PostgreSQL lets only superusers terminate a superuser's session, so the attempt
            // fails after the Yes and shows the same words as for the own session.
            form.DBGrid1->setCurrentRow(rowOfPid(&form, superPid));
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您是否确定要删除该用户的登录信息？"),
                                                    QStringLiteral("删除出错(不能删除自己)!")}));
            QVERIFY(rowOfPid(&form, superPid) >= 0);
            // The same process id proves that the connection survived and was not merely opened
            // again.
            QVERIFY(pidOf(superuser) == superPid);
            // no mark is left to stop it after a later loss
            QCOMPARE(session->count(QStringLiteral("select count(*) from EndedSession")), 0);

            messages.clear();
            form.DBGrid1->setCurrentRow(rowOfPid(&form, clerkPid));
            QVERIFY(FormDriver::click(&form, "BtnDelete"));
            QVERIFY(messages.contains(QStringLiteral("删除成功!")));
            QCOMPARE(rowOfPid(&form, clerkPid), -1);
            // Leaving the list is not enough; the connection itself must be dead.
            QVERIFY(!QSqlQuery(clerk).exec(QStringLiteral("select 1")));

            clerk.close();
            tool.close();
            // Sent over the superuser's connection, which is therefore the last to be closed.
            QVERIFY(q.exec(QStringLiteral("drop role %1").arg(role)));
            superuser.close();
        }
        // These must be the same names that were given to connectAs above.
        for (const char* name : {"super_pc", "role_pc", "role_tool"})
            QSqlDatabase::removeDatabase(QLatin1String(name));
    }

    // A session of another program is never ended, even by its process id.
    void otherProgramsAreRefused()
    {
        {
            QSqlDatabase tool = connectAs(QStringLiteral("tool_end"), QStringLiteral("psql"));
            QVERIFY(tool.isOpen());
            QSqlError error;
            // Calls the service directly, because the window would not offer a psql session at
            // all. The refusal must therefore come from end() itself, for a foreign program as for
            // the own session in the next line.
            QCOMPARE(TerminalSessions::end(db(), pidOf(tool), &error), TerminalSessions::EndOutcome::Refused);
            QCOMPARE(TerminalSessions::end(db(), pidOf(db()), &error), TerminalSessions::EndOutcome::Refused);
            // Still answering, so the refusal was not just a return value.
            QVERIFY(pidOf(tool) > 0);
            tool.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tool_end"));
    }

    void exportNeedsItsRight()
    {
        // Set before the window is built, so that it opens without the right.
        session->dm().RightExport = false;
        TFrmZhongduan form;
        form.show();
        QVERIFY(!form.BtnExport->isEnabled());
        QCOMPARE(form.DBGrid1->exportTitle(), QStringLiteral("在线终端表"));
    }

    void admittedTerminals()
    {
        MessageRecorder messages;
        TFrmZhongduanQx form;
        form.show();
        QCOMPARE(form.state(), TFrmZhongduanQx::State::Idle);
        // With nothing shown there is nothing to change or save, so adding is the way to start.
        QVERIFY(!form.BtnSave->isEnabled() && !form.BtnModify->isEnabled() && form.BtnAdd->isEnabled());

        QVERIFY(FormDriver::click(&form, "BtnAdd"));
        QCOMPARE(form.state(), TFrmZhongduanQx::State::Adding);
        // Blanks count as empty. The form stays in the adding state after the refusal, so the next
        // save needs no new click on BtnAdd.
        typeAndSave(&form, QStringLiteral("  "));
        QCOMPARE(messages.last().text, QStringLiteral("终端名称不能为空!"));
        // Spaces around the name are dropped before it is stored: " PC-01 " becomes PC-01, as the
        // cell check shows.
        typeAndSave(&form, QStringLiteral(" PC-01 "), QStringLiteral("192.168.1.5"), QStringLiteral("OPER1"));
        QCOMPARE(messages.last().text, QStringLiteral("信息保存成功!"));
        QCOMPARE(form.state(), TFrmZhongduanQx::State::Idle);
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(cell(&form, 0, "Zhongduan"), QStringLiteral("PC-01"));

        // A name held by another row, in any letter case, is refused.
        QVERIFY(FormDriver::click(&form, "BtnAdd"));
        // Differs from the stored PC-01 in letter case alone, so it must count as the same name
        // and leave the table at one row.
        typeAndSave(&form, QStringLiteral("pc-01"));
        QCOMPARE(messages.last().text, QStringLiteral("信息重复，不能保存!"));
        QCOMPARE(session->value(QStringLiteral("select count(*) from UserSysOk")).toInt(), 1);
        // Abandons the refused entry, so that the grid row can be shown next.
        QVERIFY(FormDriver::click(&form, "BtnCancel"));

        // The same row saved unchanged is accepted.
        showRow(&form, 0);
        QCOMPARE(form.state(), TFrmZhongduanQx::State::Showing);
        QCOMPARE(form.EdtUserList->text(), QStringLiteral("OPER1"));
        // Showing a row fills the boxes but keeps them locked; BtnModify is the step that leads to
        // changing.
        QVERIFY(form.EdtZhongduan->isReadOnly());
        QVERIFY(FormDriver::click(&form, "BtnModify"));
        QCOMPARE(form.state(), TFrmZhongduanQx::State::Changing);
        QVERIFY(!form.BtnAdd->isEnabled());
        messages.clear();
        // The search for duplicates has to leave out the row being saved, or an unchanged PC-01
        // would collide with itself.
        QVERIFY(FormDriver::click(&form, "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("信息保存成功!")});

        // Delete after a question.
        showRow(&form, 0);
        // Meant for the first click. The second gets the default Yes without the row being shown
        // again, so a No must leave it shown.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(&form, "BtnDelete"));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QVERIFY(FormDriver::click(&form, "BtnDelete"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QCOMPARE(session->value(QStringLiteral("select count(*) from UserSysOk")).toInt(), 0);
    }

    void ipEditTakesDigitsAndDots()
    {
        TFrmZhongduanQx form;
        form.show();
        QVERIFY(FormDriver::click(&form, "BtnAdd"));
        // Typed key by key, because a filter on input need not act on text set by the program. The
        // letters a, b, c and x drop out of 1a9b2.c168.x1.5, which leaves 192.168.1.5.
        QTest::keyClicks(form.EdtIP, QStringLiteral("1a9b2.c168.x1.5"));
        QCOMPARE(form.EdtIP->text(), QStringLiteral("192.168.1.5"));
        QCOMPARE(BoxWidth(form.EdtZhongduan), 40);
        QCOMPARE(BoxWidth(form.EdtNotes), 40);
    }

    void entryAndExitRows()
    {
        // init does not empty this table, and earlier tests that opened the window may have left
        // entries in it.
        exec(QStringLiteral("delete from z_sys_log"));
        {
            TFrmZhongduanQx form;
            form.show();
            // Closing writes the exit row; destroying the form at the end of the block must not
            // add a second one.
            form.close();
        }
        // Joins the remarks in the order of i_id into one string, so a missing, extra or swapped
        // entry fails the comparison.
        QCOMPARE(session->value(QStringLiteral("select string_agg(c_remarks, ',' order by i_id) from z_sys_log"))
                     .toString(),
                 QStringLiteral("进入可用终端,退出可用终端"));
    }
};

VELMORA_TEST_MAIN(TestTerminals)
#include "tst_terminals.moc"
