/*
 * Builds and runs the select statements behind the tree drop-downs. Table and column names come
 * from the spec and are placed straight into the SQL text, while ids, names and filter values are
 * bound. The row reads share one helper, and pathOf turns a node's stored Paths text into a list
 * of ids.
 */
#include "widgets/TreeNodes.h"

#include "core/SqlBinding.h"
#include "core/SqlFilters.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Columns are read by position, so every statement passed in must select the id first and the name
// second. The values are bound in list order and must match the placeholders.
QList<TreeNodeRow> readTreeNodeRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QList<TreeNodeRow> rows;
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return rows;
    for (const QVariant& v : values)
        AddBindValue(q, v);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

} // namespace

namespace TreeNodes {

QList<TreeNodeRow> firstLevel(const QSqlDatabase& db, const TreeDropDownSpec& spec, const QString& filter)
{
    const QString head = QStringLiteral("select %1, %2 from %3 where ").arg(spec.idColumn, spec.nameColumn, spec.table);
    const QString order = QStringLiteral(" order by ") + spec.nameColumn;
    // A filter replaces the root condition instead of adding to it, so matches come from any
    // depth.
    if (!filter.isEmpty()) {
        const SqlCondition c = ContainsCondition({spec.nameColumn}, filter);
        return readTreeNodeRows(db, head + c.sql + order, c.values);
    }
    return readTreeNodeRows(db, head + spec.rootCondition + order, {});
}

QList<TreeNodeRow> children(const QSqlDatabase& db, const TreeDropDownSpec& spec, int parentId)
{
    return readTreeNodeRows(db,
                    QStringLiteral("select %1, %2 from %3 where ParentID = ? order by %2")
                        .arg(spec.idColumn, spec.nameColumn, spec.table),
                    {parentId});
}

// For id 7 and Paths "0,3,7", the 0 is dropped and the result is 3, 7. Parts that are not positive
// numbers and repeated ids are skipped. If Paths is empty or leaves out the node, its id is added
// at the end, so a node that is found always closes its own path.
QList<int> pathOf(const QSqlDatabase& db, const TreeDropDownSpec& spec, int id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Paths from %1 where %2 = ?").arg(spec.table, spec.idColumn));
    AddBindValue(q, id);
    QList<int> ids;
    if (!q.exec() || !q.next())
        return ids;
    for (const QString& part : q.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int n = part.trimmed().toInt();
        if (n > 0 && !ids.contains(n))
            ids << n;
    }
    if (!ids.contains(id))
        ids << id;
    return ids;
}

// ResolveTreeCombo accepts exactly one id. A failed read gives none and is therefore treated there
// as an unknown name.
QList<int> named(const QSqlDatabase& db, const TreeDropDownSpec& spec, const QString& name)
{
    QList<int> ids;
    for (const TreeNodeRow& row :
         readTreeNodeRows(db,
                          QStringLiteral("select %1, %2 from %3 where %2 = ? order by %1 limit 2")
                              .arg(spec.idColumn, spec.nameColumn, spec.table),
                          {name}))
        ids << row.id;
    return ids;
}

} // namespace TreeNodes
