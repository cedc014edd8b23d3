#pragma once

#include "core/CatalogTree.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>

class QTreeWidgetItem;
class QWidget;

// Tree views of catalog trees: each item keeps its node id under Qt::UserRole
// and its version as read (core/RecordVersion.h) under CatalogVersionRole.
// (far from the roles members give items of their own in such a tree)
inline constexpr int CatalogVersionRole = Qt::UserRole + 0x100;

// The tree view of the catalog forms: an empty tree shows a short line in
// grey (how to add the first node), so that a new company's empty window
// says what to do.
class CatalogTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CatalogTreeWidget(QWidget* parent = nullptr);

    // The line an empty tree shows; empty: none.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
};

// Clears the view and shows the nodes (parents before children, as
// CatalogTree::load gives them); items are read-only.
void FillCatalogTree(QTreeWidget* tree, const QList<CatalogNode>& nodes);
// Fills the view again (the rows changed elsewhere) keeping what the user
// had: the selected node, when it is still there, and the unfolded ones.
// Returns whether the selected node is still there (true when none was).
bool ReloadCatalogTree(QTreeWidget* tree, const QList<CatalogNode>& nodes);

// The picture of a catalog node: a closed folder, an open one while selected.
QIcon CatalogNodeIcon(const QWidget* view);
// The id of the selected item; -1 when nothing is selected.
int CatalogTreeSelectedID(const QTreeWidget* tree);
// The item of a node id; nullptr when it is not shown.
QTreeWidgetItem* FindCatalogItem(const QTreeWidget* tree, int id);
// "右击此处，选“新增根目录”新增第一个条目": the empty tree's hint for the pop-up
// item that adds a root (its text without the shortcut mark).
QString FirstNodeHint(const QString& addItemText);
