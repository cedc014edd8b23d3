#pragma once

#include <QString>

struct ConnectionSettings;

// Restoring a backup (pg_dump's custom format, as the program's "数据备份"
// writes it) into a company database, on the private server or on a shared
// one.  Both go the same way: refused, changing nothing, while a program is
// connected to the database or when the database belongs to another role;
// the file is restored into a new database, checked to be a company
// database and brought up to this program's schema; then, in one
// transaction, the previous database is renamed to
// "<database>_before_restore_<yyyyMMddHHmmss>" and the new one takes its
// name.  On any failure the new database is dropped and the previous one is
// left as it was.
namespace DatabaseRestore {

struct Result
{
    bool ok = false;
    QString message;  // what was done, or why nothing was changed
    QString keptAs;   // the name the previous database is kept under; empty when there was none
};

// Into the private server of `folder`: the server is held for the restore
// (started when it is down, and stopped afterwards when no program holds
// it), and the program's role owns the restored database.
Result restore(const QString& folder, const QString& database, const QString& file);

// Into `server.database` of a named server (host or socket folder, port),
// as `server.user`: the program's role, which owns the company database and
// may create databases.  Its password, when the server asks for one, comes
// from libpq's password file or PGPASSWORD.
Result restore(const ConnectionSettings& server, const QString& file);

// A database name with a suffix, the name shortened (never cut inside a
// character) so that the whole fits PostgreSQL's 63 bytes.
QString nameWithSuffix(const QString& database, const QString& suffix);

} // namespace DatabaseRestore
