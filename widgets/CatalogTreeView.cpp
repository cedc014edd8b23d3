#include "widgets/CatalogTreeView.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

void FillCatalogTree(QTreeWidget* tree, const QList<CatalogNode>& nodes)
{
    tree->clear();
    const QIcon icon = CatalogNodeIcon(tree);
    QHash<int, QTreeWidgetItem*> items;
    for (const CatalogNode& n : nodes) {
        QTreeWidgetItem* parent = items.value(n.parentId);
        if (n.parentId != 0 && !parent)
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.name);
        item->setData(0, Qt::UserRole, n.id);
        item->setIcon(0, icon);
        items.insert(n.id, item);
    }
}

QIcon CatalogNodeIcon(const QWidget* view)
{
    QStyle* style = view ? view->style() : QApplication::style();
    const QIcon closed = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    // pictures of their own: a theme's icon takes no pixmap of another mode
    QIcon icon;
    for (int size : {16, 22, 24, 32}) {
        icon.addPixmap(closed.pixmap(size), QIcon::Normal);
        icon.addPixmap(open.pixmap(size), QIcon::Selected);
    }
    return icon;
}

int CatalogTreeSelectedID(const QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    if (selected.isEmpty())
        return -1;
    return selected.first()->data(0, Qt::UserRole).toInt();
}

QTreeWidgetItem* FindCatalogItem(const QTreeWidget* tree, int id)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    }
    return nullptr;
}
