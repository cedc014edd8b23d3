#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Settings items kept per catalog node (quality check items, process steps,
// inspection items) or as one list: the node operations their lists share.

// Where one kind of item is kept.
struct CatalogItemTable
{
    QString table;              // "MadeTypeSet"
    QString keyColumn;          // "SetID"
    QString nodeColumn;         // "MuluID"; empty: the items belong to no node
    QStringList copiedColumns;  // what a copy into another node takes along
};

namespace CatalogItems {

// Adds a copy of every item of node `from` to node `to` (copying twice gives
// each item twice).  One statement; false with the error.
bool copyNode(QSqlDatabase db, const CatalogItemTable& items, int from, int to, QSqlError* error = nullptr);
// Deletes every item of a node.
bool clearNode(QSqlDatabase db, const CatalogItemTable& items, int node, QSqlError* error = nullptr);
// Deletes the items of `keys` in one transaction; rows that refer to them
// (results, progress) stay as history.
bool remove(QSqlDatabase db, const CatalogItemTable& items, const QVariantList& keys, QSqlError* error = nullptr);

} // namespace CatalogItems
