/*
 * Copies, clears and deletes settings items with SQL built from a CatalogItemTable: its table and
 * column names go into the text, while node ids and keys are bound. Copying and clearing need a
 * nodeColumn; remove works by key alone.
 */
#include "core/CatalogItems.h"

#include "core/QueryServices.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace CatalogItems {

bool copyNode(QSqlDatabase db, const CatalogItemTable& items, int from, int to, QSqlError* error)
{
    // The same list names the target and the source columns, so each value lands in its own
    // column.
    const QString columns = items.copiedColumns.join(QStringLiteral(", "));
    QSqlQuery q(db);
    return ExecBound(q,
                     QStringLiteral("insert into %1 (%2, %3) select ?, %3 from %1 where %2 = ? order by %4")
                         .arg(items.table, items.nodeColumn, columns, items.keyColumn),
                     {to, from}, error);
}

bool clearNode(QSqlDatabase db, const CatalogItemTable& items, int node, QSqlError* error)
{
    QSqlQuery q(db);
    return ExecBound(q, QStringLiteral("delete from %1 where %2 = ?").arg(items.table, items.nodeColumn), {node},
                     error);
}

bool remove(QSqlDatabase db, const CatalogItemTable& items, const QVariantList& keys, QSqlError* error)
{
    // The first failing key ends the loop with false, so no later key is tried. An empty list
    // succeeds.
    return RunInTransaction(
        db,
        [&](QSqlError& err) {
            QSqlQuery q(db);
            const QString sql = QStringLiteral("delete from %1 where %2 = ?").arg(items.table, items.keyColumn);
            for (const QVariant& key : keys) {
                if (!ExecBound(q, sql, {key.toInt()}, err))
                    return false;
            }
            return true;
        },
        error);
}

} // namespace CatalogItems
