#pragma once

#include "core/DataModule.h"

#include <QString>
#include <QStringList>
#include <functional>

// A backup of the company database with PostgreSQL's own pg_dump (custom
// format, readable by pg_restore).  It connects with the program's own
// settings; the password, when the server asks for one, comes from libpq's
// password file or PGPASSWORD, as for the program.  The dump is written to a
// file beside the target and renamed over it only when pg_dump succeeded, so
// a failed or cancelled backup never leaves a broken file or spoils an older
// backup of the same name.
namespace DatabaseBackup {

// A PostgreSQL client program ("pg_dump", "pg_restore"): from PATH, else the
// newest under /usr/lib/postgresql; empty when none is installed.
QString clientProgram(const QString& name);
QString dumpProgram();

// "--dbname=…" naming a database as a connection string, so that a name
// holding "=" is never read as one itself.
QString databaseArgument(const QString& database);

QStringList arguments(const ConnectionSettings& settings, const QString& file);

struct Result
{
    bool ok = false;
    bool cancelled = false;
    QString message;  // for the user
};

// Called with each progress line pg_dump writes; returning false cancels.
using Progress = std::function<bool(const QString& line)>;

Result run(const ConnectionSettings& settings, const QString& path, const Progress& progress = {});

} // namespace DatabaseBackup
