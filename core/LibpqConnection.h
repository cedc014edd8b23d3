#pragma once

#include <QSqlDatabase>
#include <QByteArray>
#include <QStringList>

// libpq's connection type, as libpq-fe.h declares it.
typedef struct pg_conn PGconn;

// The libpq connection under an open database connection of the Qt driver;
// null when it is closed or not PostgreSQL's.  For what the driver does not
// offer: a look at an idle socket, a statement read in single-row mode.
PGconn* LibpqConnectionOf(const QSqlDatabase& db);

// A value of a libpq connection string or option, quoted as the Qt driver
// quotes the values it is given.
QString QuotedConnectionValue(QString value);

// What a session of its own beside `db` is opened with, the way `db` was and
// is after every reconnect: libpq's connection string of its server,
// database, user, password and options (application name, keepalives, the
// session's server options), the zones UseWorkstationZone tries in order
// and the operator UseSessionOperator tells (the login's, on the data
// module's connection; none on any other).  A list reads its long rows on
// one (widgets/GridResult.h), taken on the program's thread, used on the
// reading's.
struct SessionRecipe
{
    QByteArray connectionInfo;
    QStringList zones;
    QString operatorId;
};
SessionRecipe SessionRecipeOf(const QSqlDatabase& db);
