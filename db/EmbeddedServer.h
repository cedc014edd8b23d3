#pragma once

#include <QString>

struct ConnectionSettings;

// The private server of a workstation whose "SYS.INI" names none: created on
// first run in the user's data folder, started before the client, its
// database created or upgraded to this program's schema.
namespace EmbeddedServer {
QString defaultFolder();

// A running program's hold on a private server: the server runs while any
// program of the computer holds it, and the last one to let go stops it.
// A program that dies lets go by itself (the hold is a file lock).
class Lease
{
public:
    Lease() = default;
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Starts the server of `folder` when it is not running (creating it on
    // first use) and holds it.
    bool acquire(const QString& folder, QString* error);
    // Lets go; stops the server when no other program holds it.
    void release();
    bool held() const { return m_fd >= 0; }

private:
    QString m_folder;
    int m_fd = -1;
};

// Prepares the server, holds it with `lease` and fills host and user of the
// settings.  On failure returns false with a reason; the client then reports
// the failed connection.
bool prepare(ConnectionSettings& settings, QString* error, Lease& lease);
} // namespace EmbeddedServer

// Opens `database` as `user` over a socket folder, applies every schema step
// and the seed rows, closes.  The one path the tool, the launcher and the
// test harness use.  With `limit`, only the program's first `limit` steps
// are applied and no seed rows (an older company, for tests).  A refusal by
// a look-ahead (db/StepLookAhead.h), or of a company that a newer program
// upgraded, applies nothing and says why in `error`.
bool CreateOrUpgradeDatabase(const QString& host, int port, const QString& database,
                             const QString& user, QString* error, int limit = -1);
