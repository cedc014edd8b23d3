#pragma once

#include <QSqlDatabase>

// libpq's connection type, as libpq-fe.h declares it.
typedef struct pg_conn PGconn;

// The libpq connection under an open database connection of the Qt driver;
// null when it is closed or not PostgreSQL's.  For what the driver does not
// offer: a look at an idle socket, a statement read in single-row mode.
PGconn* LibpqConnectionOf(const QSqlDatabase& db);
