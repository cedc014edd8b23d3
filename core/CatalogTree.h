#pragma once

#include "core/RecordVersion.h"
#include "core/SqlFilters.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A folder tree kept in one table: every row names its parent (`ParentID`)
// and carries the path of ids from its root down to itself in `Paths`
// (",17,42,").  Paths are written once, when a node is made, and never
// change.  One spec per tree table; the routines below do the rest.
struct CatalogTreeSpec
{
    // Who makes the nodes: the client (root parent NULL) or a server routine
    // (root parent 0).
    enum class Maker { Client, Server };

    // A table whose rows keep a node from being deleted.
    struct UseCheck
    {
        QString table;
        QString column;
        QString message;
    };

    QString table;       // "Department"
    QString idColumn;    // "DepartID"
    QString nameColumn;  // "DepartName"
    Maker maker = Maker::Client;
    QString orderColumn = QStringLiteral("ParentID");  // the loading order
    QString childrenMessage;                           // refusal while children exist
    QList<UseCheck> deleteChecks;
    // The refusal when the delete is refused by a foreign key (a row of
    // another table still names the node); empty: such a delete fails.
    QString keyRefusal;
};

// One node as loaded: parentId is 0 for a root.
struct CatalogNode
{
    int id = 0;
    int parentId = 0;
    QString name;
    QString path;
    QString version{};  // as read (core/RecordVersion.h)
};

// Every write that succeeds tells the open lists and trees of this process
// (MasterDataChanged): with the tree's table, or with the records' table
// after moveRows.
namespace CatalogTree {

// Keeps the nodes reachable from a root, parents before their children,
// siblings in the given order.  A node whose parent is missing is left out
// with its whole subtree.  `isRoot` tells roots by their parent column.
QList<CatalogNode> arrange(const QList<CatalogNode>& rows);

// Reads the tree (roots first, then by the spec's order) and arranges it.
// False in `ok` after a logged error.
QList<CatalogNode> load(QSqlDatabase db, const CatalogTreeSpec& spec, bool* ok = nullptr);
// The statement `load` reads the nodes with: id, parent, name, path, version.
QString loadStatement(const CatalogTreeSpec& spec);

// Inserts a client-made node under parentId (-1 or 0: a new root) with its own
// columns; ParentID and Paths are written in the same transaction, so that a
// failure leaves no row.  A parent that no longer exists fails the insert.
// Returns the new id, or -1 with the error.
int insertNode(QSqlDatabase db, const CatalogTreeSpec& spec, int parentId, const QStringList& columns,
               const QVariantList& values, QSqlError* error = nullptr);

// Writes a node's own columns (never ParentID or Paths) in one transaction,
// under a lock on the node: a node saved elsewhere since the dialog read it
// (`node.version`, core/RecordVersion.h) is refused with RecordChangedText.
// Failed when the write failed or the node is gone; Done carries the
// version the write left.
StepOutcome updateNode(QSqlDatabase db, const CatalogTreeSpec& spec, const ShownRecord& node,
                       const QStringList& columns, const QVariantList& values);

// Inserts a server-made `TYClient` node through `TypeInsProc`; returns its id or -1.
int insertServerNode(QSqlDatabase db, const QString& name, int parentId, QSqlError* error = nullptr);

// A node's name (trimmed) and version as a rename dialog reads them; false
// when it is gone or the read failed.
bool readNode(QSqlDatabase db, const CatalogTreeSpec& spec, int id, QString& name, QString& version);

// Gives a node a new name; false when it failed or the node is gone.  A node
// renamed elsewhere since `node.version` was read is refused (false,
// `changed` set, nothing written).  `version` gets the one the rename left.
bool rename(QSqlDatabase db, const CatalogTreeSpec& spec, const ShownRecord& node, const QString& name,
            QSqlError* error = nullptr, bool* changed = nullptr, QString* version = nullptr);

enum class DeleteOutcome { Deleted, Missing, HasChildren, InUse, Failed };
struct DeleteResult
{
    DeleteOutcome outcome = DeleteOutcome::Failed;
    QString message;  // the refusal (children or a use check); empty otherwise
};
// Deletes a node unless it has children, a use check finds rows for it or,
// with the spec's `keyRefusal`, a foreign key refuses it (all InUse); the
// tests and the delete run under a lock on the node, in one transaction.
DeleteResult remove(QSqlDatabase db, const CatalogTreeSpec& spec, int id);

// Files records under another node: `table.nodeColumn` = node for each key
// of `keyColumn`, in order, in one transaction under a share lock on the node
// (so it cannot be deleted meanwhile).  The first failing update, a missing
// node or a key that names no row rolls the whole move back.
bool moveRows(QSqlDatabase db, const CatalogTreeSpec& spec, const QString& table, const QString& nodeColumn,
              const QString& keyColumn, const QVariantList& keys, int nodeId, QSqlError* error = nullptr);

// The path pattern of node n's subtree, n included ("%,4,%": never ",14,").
QString subtreePattern(int nodeId);
// "<column> in (select id from table where Paths like ?)" with the pattern
// bound: appends a node's subtree to a query filter.
SqlCondition subtreeCondition(const CatalogTreeSpec& spec, int nodeId, const QString& column);

} // namespace CatalogTree
