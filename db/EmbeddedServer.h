#pragma once

#include <QString>

struct ConnectionSettings;

// The private server of a workstation whose "SYS.INI" names none: created on
// first run in the user's data folder, started before the client, its
// database created or upgraded to this program's schema.
namespace EmbeddedServer {
QString defaultFolder();
// Prepares the server and fills host and user of the settings.  On failure
// returns false with a reason; the client then reports the failed connection.
bool prepare(ConnectionSettings& settings, QString* error);
} // namespace EmbeddedServer

// Opens `database` as `user` over a socket folder, applies every schema step
// and the seed rows, closes.  The one path the tool, the launcher and the
// test harness use.
bool CreateOrUpgradeDatabase(const QString& host, int port, const QString& database,
                             const QString& user, QString* error);
