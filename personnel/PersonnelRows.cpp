/*
 * Reads one row by its key into a record that stays usable after the cached query is finished.
 */
#include "personnel/PersonnelRows.h"

#include "core/RecordVersion.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

QSqlRecord ReadPersonnelRow(QSqlDatabase db, const QString& table, const QString& keyColumn, int key)
{
    // Table and column names become part of the SQL text, so callers must pass fixed names; the
    // key alone is bound.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select *, ") + RowVersionColumn()
                                 + QStringLiteral(" from %1 where %2 = :key").arg(table, keyColumn),
                             {{QStringLiteral(":key"), key}});
    QSqlRecord row;
    if (q && q->next()) {
        row = q->record();
        // Values are copied before finish() gives up the result.
        for (int i = 0; i < row.count(); ++i)
            row.setValue(i, q->value(i));
    }
    if (q)
        q->finish();
    return row;
}
