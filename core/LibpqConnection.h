#pragma once

#include <QSqlDatabase>
#include <functional>

// libpq's connection type, as libpq-fe.h declares it.
typedef struct pg_conn PGconn;

// The libpq connection under an open database connection of the Qt driver;
// null when it is closed or not PostgreSQL's.  For what the driver does not
// offer: a look at an idle socket, a statement read in single-row mode.
PGconn* LibpqConnectionOf(const QSqlDatabase& db);

// A connection lent to a grid's reading until its last row (a streamed list
// reads its rest on a thread of its own): until it is given back, whoever
// asks for it on the program's thread
// (LibpqConnectionOf, the data module's db()) first waits for the rest of
// that reading through `waitForTheRest`, so that two threads never use the
// connection at once.
void LendConnection(PGconn* connection, std::function<void()> waitForTheRest);
void ConnectionGivenBack(PGconn* connection);
// Waits for the rest of a reading the connection under `db` is lent to;
// nothing when it is not lent.
void TakeConnectionBack(const QSqlDatabase& db);
