#pragma once

#include <QString>

// Restoring a backup (pg_dump's custom format, as the program's "数据备份"
// writes it) into a database of the private server.
namespace DatabaseRestore {

struct Result
{
    bool ok = false;
    QString message;  // what was done, or why nothing was changed
    QString keptAs;   // the name the previous database is kept under; empty when there was none
};

// Holds the private server of `folder` (starting it when it is down, and
// stopping it afterwards when no program holds it), refuses while a program
// is connected to `database`, restores `file` into a new database, checks it
// is a company database and brings it up to this program's schema, then
// switches in one transaction: the previous database is renamed to
// "<database>_before_restore_<yyyyMMddHHmmss>" and the new one takes its
// name.  On any failure the new database is dropped and the previous one is
// left as it was.
Result restore(const QString& folder, const QString& database, const QString& file);

} // namespace DatabaseRestore
