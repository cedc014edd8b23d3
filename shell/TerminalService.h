#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Workstations: the sessions this program holds on its database, and the
// admitted terminals the login checks (UserSysOk).
namespace TerminalSessions {

// What every session of the program puts before the computer name in its
// application_name.
QString applicationPrefix();

// This program's sessions on the current database of any role, oldest
// first: spid (the server process), hostName (the computer name),
// login_time (empty for another role's session, whose start the server
// hides).  Three bound values: the prefix.
QString listStatement();

enum class EndOutcome { Ended, Refused, Failed };
// Ends a session of this program on this database, for good: a mark naming
// it is committed first, so its workstation opens no new session
// (core/EndedSessions.h), and removed again when the session is not ended.
// The own session, a session of another program or database, one already
// gone, and one the server will not end (a superuser's) are refused.
EndOutcome end(QSqlDatabase db, int pid, QSqlError* error);

} // namespace TerminalSessions

struct AdmittedTerminal
{
    int id = -1;  // SyRecnum; -1 for a new row
    QString name;
    QString ip;
    QString userList;
    QString notes;
};

namespace AdmittedTerminals {

QString listStatement();
// The message that refuses a save, or empty when it may be saved (texts trimmed).
QString check(QSqlDatabase db, const AdmittedTerminal& terminal, QSqlError* error);
// Stores the trimmed texts; a new row gets its id.  A name taken meanwhile by
// another saver is refused with the check's message in *refusal.
bool save(QSqlDatabase db, AdmittedTerminal& terminal, QString* refusal, QSqlError* error);
bool remove(QSqlDatabase db, int id, QSqlError* error);

} // namespace AdmittedTerminals
