#include "shell/TerminalService.h"

#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace TerminalSessions {

QString applicationPrefix()
{
    return QStringLiteral("VelmoracsSoft|");
}

QString listStatement()
{
    // The server hides the type (and the start) of another role's session:
    // such a session of the program is listed too, without its 登录时间.
    // Background processes never carry the program's name.
    return QStringLiteral(
        "select pid as spid, substr(application_name, char_length(?) + 1) as hostName, "
        "backend_start as login_time from pg_stat_activity "
        "where datname = current_database() and coalesce(backend_type, 'client backend') = 'client backend' "
        "and left(application_name, char_length(?)) = ? "
        "order by backend_start, pid");
}

namespace {
// A session of this program on this database other than the caller's own:
// three bound values (bindSession), the process id and the prefix twice.
constexpr char OtherSessionOfOurs[] =
    "pid = ? and pid <> pg_backend_pid() and datname = current_database() "
    "and left(application_name, char_length(?)) = ?";

// How long an ended workstation's mark waits for it: one that has not looked
// by then was stopped, and its pid was long given to others.
constexpr char MarksKept[] = "30 days";

void bindSession(QSqlQuery& q, int pid)
{
    AddBindValue(q, pid);
    AddBindValue(q, applicationPrefix());
    AddBindValue(q, applicationPrefix());
}

// Commits the mark that keeps the workstation from opening the session again
// (core/EndedSessions.h); -1 when `pid` is not another session of ours.
int writeMark(QSqlDatabase db, int pid, QSqlError* error)
{
    int mark = -1;
    RunInTransaction(
        db,
        [&](QSqlError& e) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("delete from EndedSession where EndedAt < clock_timestamp() - interval '%1'")
                            .arg(QLatin1String(MarksKept)))) {
                e = q.lastError();
                return false;
            }
            q.prepare(QStringLiteral("insert into EndedSession (Pid, HostName) "
                                     "select pid, substr(application_name, char_length(?) + 1) "
                                     "from pg_stat_activity where %1 returning MarkID")
                          .arg(QLatin1String(OtherSessionOfOurs)));
            AddBindValue(q, applicationPrefix());
            bindSession(q, pid);
            if (!q.exec()) {
                e = q.lastError();
                return false;
            }
            mark = q.next() ? q.value(0).toInt() : -1;
            return true;
        },
        error);
    return mark;
}
} // namespace

EndOutcome end(QSqlDatabase db, int pid, QSqlError* error)
{
    QSqlError failure;
    const int mark = writeMark(db, pid, &failure);
    if (mark < 0) {
        if (error)
            *error = failure;
        return failure.isValid() ? EndOutcome::Failed : EndOutcome::Refused;
    }
    // The same statement checks that the session is still one of ours here,
    // so a reused process id of another program is never ended; it waits for
    // the session to go, so a list read next no longer shows it.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select pg_terminate_backend(pid, 3000) from pg_stat_activity where %1")
                  .arg(QLatin1String(OtherSessionOfOurs)));
    bindSession(q, pid);
    const bool ran = q.exec();
    if (ran && q.next() && q.value(0).toBool())
        return EndOutcome::Ended;
    // not ended: the session goes on, and no mark may stop it after a later loss
    const QSqlError refusal = q.lastError();
    QSqlQuery unmark(db);
    unmark.prepare(QStringLiteral("delete from EndedSession where MarkID = ?"));
    AddBindValue(unmark, mark);
    if (!unmark.exec())
        LogIgnoredError(unmark.lastError(), QStringLiteral("TerminalSessions.end"), unmark.lastQuery());
    // a superuser's session: the server refuses to end it
    if (ran || refusal.nativeErrorCode() == QLatin1String("42501"))
        return EndOutcome::Refused;
    if (error)
        *error = refusal;
    return EndOutcome::Failed;
}

} // namespace TerminalSessions

namespace AdmittedTerminals {

QString listStatement()
{
    return QStringLiteral("select SyRecnum, Zhongduan, IP, UserList, Notes from UserSysOk order by SyRecnum");
}

QString check(QSqlDatabase db, const AdmittedTerminal& terminal, QSqlError* error)
{
    const QString name = terminal.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("终端名称不能为空!");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from UserSysOk where Zhongduan = ? and SyRecnum <> ?"));
    AddBindValue(q, name);
    AddBindValue(q, terminal.id);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return QStringLiteral("数据库操作错误");
    }
    return q.next() ? QStringLiteral("信息重复，不能保存!") : QString();
}

bool save(QSqlDatabase db, AdmittedTerminal& terminal, QString* refusal, QSqlError* error)
{
    terminal.name = terminal.name.trimmed();
    terminal.ip = terminal.ip.trimmed();
    terminal.userList = terminal.userList.trimmed();
    terminal.notes = terminal.notes.trimmed();
    QSqlError failure;
    const bool ok = RunInTransaction(
        db,
        [&](QSqlError& e) {
            QSqlQuery q(db);
            if (terminal.id < 0)
                q.prepare(QStringLiteral("insert into UserSysOk (Zhongduan, IP, UserList, Notes) "
                                         "values (?, ?, ?, ?) returning SyRecnum"));
            else
                q.prepare(QStringLiteral("update UserSysOk set Zhongduan = ?, IP = ?, UserList = ?, Notes = ? "
                                         "where SyRecnum = ? returning SyRecnum"));
            AddBindValue(q, terminal.name);
            AddBindValue(q, terminal.ip);
            AddBindValue(q, terminal.userList);
            AddBindValue(q, terminal.notes);
            if (terminal.id >= 0)
                AddBindValue(q, terminal.id);
            if (!q.exec()) {
                e = q.lastError();
                return false;
            }
            if (!q.next()) {
                e = QSqlError(QStringLiteral("UserSysOk"), QStringLiteral("该终端已被删除"),
                              QSqlError::TransactionError);
                return false;
            }
            terminal.id = q.value(0).toInt();
            return true;
        },
        &failure);
    if (!ok) {
        // Two savers of one name: the unique key settles it.
        if (failure.nativeErrorCode() == QLatin1String("23505")) {
            if (refusal)
                *refusal = QStringLiteral("信息重复，不能保存!");
        } else if (error) {
            *error = failure;
        }
    }
    return ok;
}

bool remove(QSqlDatabase db, int id, QSqlError* error)
{
    return RunInTransaction(
        db,
        [&](QSqlError& e) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("delete from UserSysOk where SyRecnum = ?"));
            AddBindValue(q, id);
            if (!q.exec()) {
                e = q.lastError();
                return false;
            }
            return true;
        },
        error);
}

} // namespace AdmittedTerminals
