#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a tree drop-down reads: one folder tree table and how its roots are
// told (`ParentID` NULL, or NULL or 0).
struct TreeDropDownSpec
{
    QString table;
    QString idColumn;
    QString nameColumn;
    QString rootCondition;
    QString caption;
    // What one node is called in the words refusing a typed name ("商品类别").
    QString noun;
};

// One node as a tree drop-down lists it.
struct TreeNodeRow
{
    int id = 0;
    QString name;
};

// The reads of the tree drop-downs (widgets/TreeDropDown.h), by name order.
// A statement that fails gives nothing, as an empty level.
namespace TreeNodes {
// The roots, or with a filter text every node whose name contains it.
QList<TreeNodeRow> firstLevel(const QSqlDatabase& db, const TreeDropDownSpec& spec, const QString& filter);
QList<TreeNodeRow> children(const QSqlDatabase& db, const TreeDropDownSpec& spec, int parentId);
// The ids from the node's root down to the node itself (its `Paths`);
// empty when the node is not there.
QList<int> pathOf(const QSqlDatabase& db, const TreeDropDownSpec& spec, int id);
// The nodes anywhere in the tree whose name is exactly `name`: none, one, or
// two of them (enough to tell that the name is shared).
QList<int> named(const QSqlDatabase& db, const TreeDropDownSpec& spec, const QString& name);
} // namespace TreeNodes
