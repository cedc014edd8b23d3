/*
 * Reads and changes catalog trees whose rows hold a parent id and a comma path of ids from the
 * root down to the row itself. Loading sorts the rows depth first and gives each node its row
 * version; updateNode and rename later compare that version under a lock, so a stale view cannot
 * overwrite newer data. Adding a child, moving rows and deleting also lock the node concerned,
 * which keeps them from crossing each other. Changes are reported through MasterDataChanged only
 * after they have succeeded.
 */
#include "core/CatalogTree.h"

#include "core/Common.h"
#include "core/MasterDataChanges.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QHash>
#include <functional>
#include <QSet>
#include <QSqlQuery>

namespace {
const QString kUnit = QStringLiteral("CatalogTree");

// Binds the values by position, so their order must follow the question marks. The error is set
// only when preparing or executing fails; an empty result is still true, and callers test next()
// themselves. Running again on the same query drops its earlier result, so values must be read out
// first.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError& error)
{
    if (!q.prepare(sql)) {
        error = q.lastError();
        return false;
    }
    for (const QVariant& v : values)
        AddBindValue(q, v);
    if (!q.exec()) {
        error = q.lastError();
        return false;
    }
    return true;
}

// Logs only a valid error, but copies whatever it gets to the caller, so a refusal without a
// database error clears an older one there.
void keepError(QSqlError* out, const QSqlError& error, const QString& proc)
{
    if (error.isValid())
        LogError(error, kUnit, proc, {});
    if (out)
        *out = error;
}
} // namespace

namespace CatalogTree {

// Orders rows so that each node is followed by its subtree, with siblings in the order given: rows
// 1 (root), 2 (root), 3 (under 1) come out as 1, 3, 2. Only what can be reached from a root with
// parent 0 is returned; a row whose parent is absent is left out together with its subtree.
QList<CatalogNode> arrange(const QList<CatalogNode>& rows)
{
    QHash<int, QList<int>> children;  // parent id -> row indexes in order
    QSet<int> ids;
    for (const CatalogNode& n : rows)
        ids.insert(n.id);
    QList<int> roots;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].parentId == 0)
            roots << i;
        else
            children[rows[i].parentId] << i;
    }
    QList<CatalogNode> out;
    QSet<int> placed;
    // depth first, so a subtree stays together; `placed` guards bad data
    std::function<void(int)> visit = [&](int index) {
        const CatalogNode& n = rows[index];
        if (placed.contains(n.id))
            return;
        // Marked before the children are visited, so a loop in the parent ids ends instead of
        // recursing forever.
        placed.insert(n.id);
        out << n;
        for (int child : children.value(n.id))
            visit(child);
    };
    for (int r : roots)
        visit(r);
    return out;
}

// The column order is a contract with load, which reads the fields by position 0 to 4. The id as
// second sort key settles equal order values, and xmin changes with each update of a row, which
// makes it usable as a version.
QString loadStatement(const CatalogTreeSpec& spec)
{
    // NULL parents are roots and must come first.
    return QStringLiteral("select %1, ParentID, %2, btrim(Paths), xmin::text from %3 order by %4 nulls first, %1")
        .arg(spec.idColumn, spec.nameColumn, spec.table, spec.orderColumn);
}

// An empty list can mean an empty table or a failed query; only ok tells them apart.
QList<CatalogNode> load(QSqlDatabase db, const CatalogTreeSpec& spec, bool* ok)
{
    const bool serverMade = spec.maker == CatalogTreeSpec::Maker::Server;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(loadStatement(spec))) {
        LogError(q.lastError(), kUnit, QStringLiteral("load"), {});
        if (ok)
            *ok = false;
        return {};
    }
    QList<CatalogNode> rows;
    while (q.next()) {
        CatalogNode n;
        n.id = q.value(0).toInt();
        // NULL converts to 0, which arrange takes for a root. In a client-made tree a stored 0
        // becomes -1 below, so that arrange does not take the row for a root.
        n.parentId = q.value(1).toInt();
        // in a client-made tree only NULL marks a root; 0 names no row
        if (!serverMade && !q.isNull(1) && n.parentId == 0)
            n.parentId = -1;
        n.name = q.value(2).toString().trimmed();
        n.path = q.value(3).toString();
        n.version = q.value(4).toString();
        rows << n;
    }
    if (ok)
        *ok = true;
    return arrange(rows);
}

// Inserts the row first and writes its path second, because the path ends with the id that the
// insert returns. Under parent 7 with path ",3,7," the new id 12 gets ",3,7,12,"; as a root it
// gets ",12,". Columns and values must match one to one. Returns the new id, or -1 on failure.
int insertNode(QSqlDatabase db, const CatalogTreeSpec& spec, int parentId, const QStringList& columns,
               const QVariantList& values, QSqlError* error)
{
    int newId = -1;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        QString parentPath;
        // Zero and negative ids both mean a root; the path update then leaves ParentID as the
        // insert made it.
        const bool hasParent = parentId > 0;
        if (hasParent) {
            // a share lock keeps the parent from being deleted under us
            if (!run(q, QStringLiteral("select btrim(Paths) from %1 where %2 = ? for share")
                            .arg(spec.table, spec.idColumn), {parentId}, err))
                return false;
            if (!q.next()) {
                err = QSqlError(QString(), QStringLiteral("parent %1 not found").arg(parentId),
                                QSqlError::StatementError);
                return false;
            }
            // Copied out now, because the insert reuses the query. A parent without a path is
            // treated as if it were a root, so parent 7 counts as ",7,".
            parentPath = q.value(0).toString();
            if (parentPath.isEmpty())
                parentPath = QStringLiteral(",%1,").arg(parentId);
        }
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (!run(q, QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                        .arg(spec.table, columns.join(u','), marks.join(u','), spec.idColumn), values, err))
            return false;
        if (!q.next())
            return false;
        const int id = q.value(0).toInt();
        const QString path = (hasParent ? parentPath : QStringLiteral(",")) + QString::number(id) + u',';
        if (hasParent) {
            if (!run(q, QStringLiteral("update %1 set Paths = ?, ParentID = ? where %2 = ?").arg(spec.table, spec.idColumn),
                     {path, parentId, id}, err))
                return false;
        } else if (!run(q, QStringLiteral("update %1 set Paths = ? where %2 = ?").arg(spec.table, spec.idColumn),
                        {path, id}, err)) {
            return false;
        }
        newId = id;
        return true;
    }, &failure);
    if (!done) {
        keepError(error, failure, QStringLiteral("insertNode"));
        return -1;
    }
    MasterDataChanged(db, spec.table);
    return newId;
}

// Saves the given columns if the row still has the version the user was shown. The key is bound
// last, after the column values, as the statement's placeholders require. At least one column is
// needed, or the set list would be empty.
StepOutcome updateNode(QSqlDatabase db, const CatalogTreeSpec& spec, const ShownRecord& node,
                       const QStringList& columns, const QVariantList& values)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // Returning the version after the update lets the caller save again without reading the node
    // anew.
    const QString sql = QStringLiteral("update %1 set %2 where %3 = ? returning %4")
                            .arg(spec.table, sets.join(QStringLiteral(", ")), spec.idColumn, RowVersionSql());
    const StepOutcome out = RunStep(db, QStringLiteral("数据保存失败!"), [&](StepOutcome& step, QSqlError& err) {
        // The row is locked before its version is compared, so no other writer can change it
        // between the check and the update.
        LockedVersion row;
        if (!LockRowVersion(db, spec.table, spec.idColumn + QStringLiteral(" = :key"),
                            {{QStringLiteral(":key"), node.key}}, row, err)
            || !row.found)
            return false;
        if (row.changedSince(node.version)) {
            step = RecordChangedRefusal();
            return false;
        }
        QSqlQuery q(db);
        if (!run(q, sql, values + QVariantList{node.key}, err) || !q.next())
            return false;
        step.key = node.key;
        step.version = q.value(0).toString();
        return true;
    });
    if (out.done())
        MasterDataChanged(db, spec.table);
    else if (out.error.isValid())
        LogError(out.error, kUnit, QStringLiteral("updateNode"), {});
    return out;
}

// Leaves the insert to the server function TypeInsProc, which returns the new id. A child passes
// its parent and a null path, a root passes 0 and the path ",0,". There is no spec here, so the
// changed table is named directly.
int insertServerNode(QSqlDatabase db, const QString& name, int parentId, QSqlError* error)
{
    int newId = -1;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        const QVariantList values = parentId > 0 ? QVariantList{name, parentId, QVariant(QMetaType::fromType<QString>())}
                                                 : QVariantList{name, 0, QStringLiteral(",0,")};
        if (!run(q, QStringLiteral("select TypeInsProc(?, ?, ?)"), values, err) || !q.next())
            return false;
        newId = q.value(0).toInt();
        return true;
    }, &failure);
    if (!done) {
        keepError(error, failure, QStringLiteral("insertServerNode"));
        return -1;
    }
    MasterDataChanged(db, QStringLiteral("TYClient"));
    return newId;
}

// False covers both a failed query and a missing row; name and version then keep their old values.
bool readNode(QSqlDatabase db, const CatalogTreeSpec& spec, int id, QString& name, QString& version)
{
    QSqlQuery q(db);
    if (!ExecBound(q, QStringLiteral("select %1, %2 from %3 where %4 = ?")
                          .arg(spec.nameColumn, RowVersionSql(), spec.table, spec.idColumn),
                   {id}, nullptr)
        || !q.next())
        return false;
    name = q.value(0).toString().trimmed();
    version = q.value(1).toString();
    return true;
}

// Changes the name only if the row still has the version shown. A stale version is reported
// through changed, with error left untouched, so the caller can tell it from a failed statement.
bool rename(QSqlDatabase db, const CatalogTreeSpec& spec, const ShownRecord& node, const QString& name,
            QSqlError* error, bool* changed, QString* version)
{
    const int id = node.key;
    bool moved = false;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        LockedVersion row;
        if (!LockRowVersion(db, spec.table, spec.idColumn + QStringLiteral(" = :key"), {{QStringLiteral(":key"), id}},
                            row, err))
            return false;
        if (row.changedSince(node.version)) {
            moved = true;
            return false;
        }
        QSqlQuery q(db);
        if (!run(q, QStringLiteral("update %1 set %2 = ? where %3 = ? returning xmin::text")
                        .arg(spec.table, spec.nameColumn, spec.idColumn),
                 {name, id}, err))
            return false;
        if (!q.next())
            return false;
        // Written before the transaction ends, so the new version is valid only when rename
        // returns true.
        if (version)
            *version = q.value(0).toString();
        return true;
    }, &failure);
    if (changed)
        *changed = moved;
    if (!done && !moved)
        keepError(error, failure, QStringLiteral("rename"));
    else if (done)
        MasterDataChanged(db, spec.table);
    return done;
}

// Checks for the row, its children and its uses in that order, and deletes only when none of them
// objects. The outcome tells the caller which check stopped it, with the message to show for
// children and uses.
DeleteResult remove(QSqlDatabase db, const CatalogTreeSpec& spec, int id)
{
    DeleteResult result;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        result = {};
        // This lock conflicts with the share locks of insertNode and moveRows, so neither can
        // attach a child or rows to the node between the checks and the delete.
        if (!run(q, QStringLiteral("select 1 from %1 where %2 = ? for update").arg(spec.table, spec.idColumn), {id}, err))
            return false;
        if (!q.next()) {
            result.outcome = DeleteOutcome::Missing;
            return false;
        }
        if (!run(q, QStringLiteral("select 1 from %1 where ParentID = ? limit 1").arg(spec.table), {id}, err))
            return false;
        if (q.next()) {
            result = {DeleteOutcome::HasChildren, spec.childrenMessage};
            return false;
        }
        // The first check that finds a row decides the message, so the order of deleteChecks
        // matters when a node is used in several tables.
        for (const CatalogTreeSpec::UseCheck& check : spec.deleteChecks) {
            if (!run(q, QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(check.table, check.column), {id}, err))
                return false;
            if (q.next()) {
                result = {DeleteOutcome::InUse, check.message};
                return false;
            }
        }
        if (!run(q, QStringLiteral("delete from %1 where %2 = ?").arg(spec.table, spec.idColumn), {id}, err))
            return false;
        result.outcome = DeleteOutcome::Deleted;
        return true;
    }, &failure);
    // Catches uses that deleteChecks did not find but a foreign key does. Without a keyRefusal
    // text the same violation is logged and reported as Failed.
    if (!done && !spec.keyRefusal.isEmpty() && IsForeignKeyViolation(failure)) {
        // the node is still named by a row of a table that declares its key
        result = {DeleteOutcome::InUse, spec.keyRefusal};
    } else if (!done && failure.isValid()) {
        keepError(nullptr, failure, QStringLiteral("remove"));
        result = {DeleteOutcome::Failed, {}};
    }
    if (done)
        MasterDataChanged(db, spec.table);
    return result;
}

// Moves all the rows or none: a key that does not match exactly one row ends the move with false.
// An empty key list succeeds if the target node exists.
bool moveRows(QSqlDatabase db, const CatalogTreeSpec& spec, const QString& table, const QString& nodeColumn,
              const QString& keyColumn, const QVariantList& keys, int nodeId, QSqlError* error)
{
    const QString lockSql = QStringLiteral("select 1 from %1 where %2 = :node for share").arg(spec.table, spec.idColumn);
    const QString moveSql = QStringLiteral("update %1 set %2 = :node where %3 = :key").arg(table, nodeColumn, keyColumn);
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // The share lock both proves that the target exists and keeps it from being deleted until
        // the rows have been moved.
        QSqlQuery* q = RunCached(db, lockSql, {{QStringLiteral(":node"), nodeId}}, &err);
        if (!q || !q->next())
            return false;
        for (const QVariant& key : keys) {
            q = RunCached(db, moveSql, {{QStringLiteral(":node"), nodeId}, {QStringLiteral(":key"), key}}, &err);
            if (!q || q->numRowsAffected() != 1)
                return false;
        }
        return true;
    }, &failure);
    if (!done) {
        // the caller shows its own message
        LogIgnoredError(failure, kUnit + QStringLiteral(".moveRows"), {});
        if (error)
            *error = failure;
    } else {
        // Reports the table of the moved rows, not the tree's own, since the nodes themselves did
        // not change.
        MasterDataChanged(db, table);
    }
    return done;
}

// The commas on both sides keep ids whole: node 1 gives "%,1,%", which matches ",1," and
// ",3,1,12," but not ",11,". As a path ends with the row's own id, the node itself matches too.
QString subtreePattern(int nodeId)
{
    return QStringLiteral("%,%1,%").arg(nodeId);
}

// Column is the one in the caller's query that holds a node id. The pattern travels as a bound
// value, so the caller must bind it at the place where this condition stands.
SqlCondition subtreeCondition(const CatalogTreeSpec& spec, int nodeId, const QString& column)
{
    return {QStringLiteral("%1 in (select %2 from %3 where Paths like ?)").arg(column, spec.idColumn, spec.table),
            {subtreePattern(nodeId)}};
}

} // namespace CatalogTree
