#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The one way a value reaches a statement.  Qt's PostgreSQL driver writes
// bound values into the text of an EXECUTE, where a NUL character ends the
// statement.  Text is therefore bound without the control characters below
// U+0020 other than tab, line feed and carriage return: pasted text with a
// stray one still filters, searches and saves, as the user expects.  A
// date and time is bound as its wall-clock text (`NaiveTime`): the driver
// would send an instant, which the server turns into its own zone's wall
// time for a zone-less column.
QVariant BindableValue(const QVariant& value);

// Typed text as it is compared and stored: without those control
// characters, trimmed.  A pasted control character alone is blank text, so
// a filter tests this, never the raw text, for blank.
QString TypedText(const QString& text);

void BindValue(QSqlQuery& query, const QString& placeholder, const QVariant& value);
void BindValue(QSqlQuery& query, int position, const QVariant& value);
void AddBindValue(QSqlQuery& query, const QVariant& value);

// A wall-clock time as typed or shown (the workstation's), bound as text,
// so that it is stored as it stands whatever the time zones of the
// workstation and the server; NULL when invalid.
QVariant NaiveTime(const QDateTime& t);

// Typed NULLs, and values that are NULL when they name nothing: a key of 0
// or below, text that is empty once trimmed (else the trimmed text).
QVariant NullInt();
QVariant NullText();
QVariant NullableId(int id);
QVariant NullableText(const QString& text);

// Arrays travel as one bound text each, cast on the server
// ("cast(:goods as integer[])"): integers; any values, nulls as NULL and the
// rest quoted; texts.
QString IntArray(const QList<int>& values);
QString ArrayOf(const QVariantList& values);
QString TextArray(const QStringList& values);
