#pragma once

#include <QString>
#include <QDateTime>
#include <QVariant>

class QSqlQuery;

// The one way a value reaches a statement.  Qt's PostgreSQL driver writes
// bound values into the text of an EXECUTE, where a NUL character ends the
// statement.  Text is therefore bound without the control characters below
// U+0020 other than tab, line feed and carriage return: pasted text with a
// stray one still filters, searches and saves, as the user expects.
QVariant BindableValue(const QVariant& value);

void BindValue(QSqlQuery& query, const QString& placeholder, const QVariant& value);
void BindValue(QSqlQuery& query, int position, const QVariant& value);
void AddBindValue(QSqlQuery& query, const QVariant& value);

// A wall-clock time as typed or shown: bound as text, so that it is stored
// as it stands whatever the time zones of the workstation and the session.
// An invalid time is NULL.
QVariant NaiveTime(const QDateTime& t);
