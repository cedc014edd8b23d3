#include "core/CellChanges.h"

#include "core/Common.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlQuery>

bool SaveCellChanges(QSqlDatabase db, const QString& table, const QStringList& keyColumns,
                     const QList<CellChange>& changes, QSqlError* error)
{
    QStringList where;
    for (const QString& k : keyColumns)
        where << k + QStringLiteral(" = ?");
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        for (const CellChange& c : changes) {
            if (c.key.size() != keyColumns.size())
                return false;
            q.prepare(QStringLiteral("update %1 set %2 = ? where %3").arg(table, c.field, where.join(QStringLiteral(" and "))));
            AddBindValue(q, c.value);
            for (const QVariant& k : c.key)
                AddBindValue(q, k);
            if (!q.exec()) {
                err = q.lastError();
                return false;
            }
            if (q.numRowsAffected() != 1)
                return false;
        }
        return true;
    }, &failure);
    if (!done && failure.isValid())
        LogError(failure, QStringLiteral("CellChanges"), QStringLiteral("SaveCellChanges"), {});
    if (error)
        *error = failure;
    return done;
}
