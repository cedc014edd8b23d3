#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A workstation the administrator ended from the terminal list stays ended:
// the list commits a mark naming the session (table EndedSession) before
// the server ends it, and the workstation, opening its lost connection
// again, looks for a mark naming the lost session first.  A session lost to
// the network, a restart or a tool's pg_terminate_backend bears none and is
// opened again.
namespace EndedSessions {

// What names a session on its server: its process id and when it began
// (microseconds since the epoch, the server's clock).  The process id alone
// is given again to later sessions.
struct SessionOrigin
{
    int pid = 0;
    qint64 beganUs = 0;
    bool isKnown() const { return pid > 0; }
};

// The statement that reads a session's origin: its process id, then its
// start.  Every session of the program runs it once opened, the program's
// connection and a list's own reading connection.
inline constexpr char OriginSql[] =
    "select pid, (extract(epoch from backend_start) * 1000000)::bigint from pg_stat_activity "
    "where pid = pg_backend_pid()";

// The session `db` holds now; unknown when it cannot be read.
SessionOrigin OriginOf(const QSqlDatabase& db);

// Whether a mark names the lost session `lost` (its process id, written
// after it began), read on the new session `db`.  The mark is taken: it has
// served.  False, with *error, when it cannot be read.
bool TakeMark(const QSqlDatabase& db, const SessionOrigin& lost, QSqlError* error = nullptr);

// What every action needing the database meets on a workstation ended so.
inline const QString StationEndedText = QStringLiteral("本工作站已被管理员断开，请重新启动程序登录。");

} // namespace EndedSessions
