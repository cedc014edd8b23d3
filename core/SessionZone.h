#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// A session of the company database keeps the workstation's time zone, so
// that the server's clock (now(), current_date) reads as the wall time the
// user sees and every zone-less date is stored and compared as typed, even
// when the server keeps another zone than the workstation.  Called on every
// connect and reconnect; false (the session keeps the server's zone) only
// when neither the zone's name nor its present offset could be set.
bool UseWorkstationZone(const QSqlDatabase& db);

// The workstation's zone as the server's TimeZone setting takes it: its
// name, or its present offset in hours east of UTC when it has no name.
QString WorkstationZoneName();
// The zones a session tries in order: the name, then today's offset (a name
// the server's catalogue lacks).
QStringList WorkstationZones();

// The statements that set a session's zone and operator, the Qt driver's
// placeholder '?' for the one value: every session of the program, the
// program's connection and a list's own reading connection, runs these.
inline constexpr char SetSessionZoneSql[] = "select set_config('TimeZone', ?, false)";
inline constexpr char SetSessionOperatorSql[] = "select set_config('velmora.operator', ?, false)";

// The server is told whom the session works for (the setting
// `velmora.operator`, read by fn_SessionOperator()), so that a report with
// no department chosen reads that operator's departments.  Set at login
// (`operatorId` empty at logout) and again on every reconnect of the login's
// connection; a session never told (a tool's) reads the whole business.
bool UseSessionOperator(const QSqlDatabase& db, const QString& operatorId, QSqlError* error = nullptr);
QString WorkstationZoneOffset();

// The server settings every session of the company database starts with,
// as libpq's `options` value (sent with the connection request, no round
// trip).  Just-in-time compilation off: compiling a statement (and loading
// the compiler, once a session) cost the long lists more than it saved
// (库房查询's 200,000 rows: 0.92 s a reading with it, 0.66 s without, and
// the first reading of a session 1.58 s against 0.81 s; compiling without
// its optimising passes still left that first reading at 0.9–1.6 s).  The
// one list measured that gained from it, the 20,000 sales documents of the
// pending list, reads in 1.2 s instead of 0.9 s.
inline constexpr char SessionServerOptions[] = "-c jit=off";
