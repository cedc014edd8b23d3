#pragma once

#include "core/CatalogTree.h"

#include <QIcon>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Tree views of catalog trees: each item keeps its node id under Qt::UserRole.

// Clears the view and shows the nodes (parents before children, as
// CatalogTree::load gives them); items are read-only.
void FillCatalogTree(QTreeWidget* tree, const QList<CatalogNode>& nodes);
// The picture of a catalog node: a closed folder, an open one while selected.
QIcon CatalogNodeIcon(const QWidget* view);
// The id of the selected item; -1 when nothing is selected.
int CatalogTreeSelectedID(const QTreeWidget* tree);
// The item of a node id; nullptr when it is not shown.
QTreeWidgetItem* FindCatalogItem(const QTreeWidget* tree, int id);
