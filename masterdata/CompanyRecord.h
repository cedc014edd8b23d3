#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The company record: row 9999 of `sysinfo`, values by column name.
namespace CompanyRecord {

// The columns the company form edits, in the order they are written.
const QStringList& columns();
// Reads the row; false when it is missing or the read failed.
bool read(QSqlDatabase db, QHash<QString, QString>* values);
// Writes the trimmed values in one statement; true only when the row was
// there and changed.  Nothing is inserted.
bool save(QSqlDatabase db, const QHash<QString, QString>& values);

} // namespace CompanyRecord
