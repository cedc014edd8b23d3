#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// One edited cell of a grid: the row's key values (in the order of the key
// columns), the column and the value to store.
struct CellChange
{
    QVariantList key;
    QString field;
    QVariant value;
};

// Writes edited cells to a table in one transaction: one update per cell,
// addressed by the key columns.  Every update must find its row; otherwise,
// or on any error, nothing is written.  Table and column names are the
// program's own.  False with the error (empty when a row was missing).
bool SaveCellChanges(QSqlDatabase db, const QString& table, const QStringList& keyColumns,
                     const QList<CellChange>& changes, QSqlError* error = nullptr);
