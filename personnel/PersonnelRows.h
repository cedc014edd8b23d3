#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// One row of a personnel table by its key column, with its version
// (RowVersionField); empty when it is not there.
QSqlRecord ReadPersonnelRow(QSqlDatabase db, const QString& table, const QString& keyColumn, int key);
