/*
 * Turns a flat list of catalog nodes into tree items and finds them again by node id. Filling
 * deletes the old items, so reloading notes the selected and unfolded ids first and applies them
 * to the new items. The widget class adds a hint painted over an empty tree.
 */
#include "widgets/CatalogTreeView.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>

CatalogTreeWidget::CatalogTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

void CatalogTreeWidget::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    // The hint is painted on the viewport, so that is what needs the repaint.
    viewport()->update();
}

void CatalogTreeWidget::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (m_placeholder.isEmpty() || topLevelItemCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().height() / 2;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}

// Parents must precede their children, as each parent is looked up among the items made so far.
// Parent id 0 marks a root. A node whose parent has not been seen is left out, and so are its
// descendants: with 1 under 0, 2 under 1 and 5 under 4, nodes 1 and 2 appear and 5 does not.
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
        item->setData(0, CatalogVersionRole, n.version);
        item->setIcon(0, icon);
        items.insert(n.id, item);
    }
}

bool ReloadCatalogTree(QTreeWidget* tree, const QList<CatalogNode>& nodes)
{
    // Ids are remembered rather than item pointers, which the clear in FillCatalogTree leaves
    // dangling.
    const int selected = CatalogTreeSelectedID(tree);
    QSet<int> unfolded;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->isExpanded())
            unfolded.insert((*it)->data(0, Qt::UserRole).toInt());
    FillCatalogTree(tree, nodes);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (unfolded.contains((*it)->data(0, Qt::UserRole).toInt()))
            (*it)->setExpanded(true);
    if (selected < 0)
        return true;
    QTreeWidgetItem* item = FindCatalogItem(tree, selected);
    if (item)
        tree->setCurrentItem(item);
    return item != nullptr;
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
    // The iterator also visits items inside folded branches. It takes a non-const tree, hence the
    // cast; nothing is modified here.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    }
    return nullptr;
}

QString FirstNodeHint(const QString& addItemText)
{
    // The first alternative takes a whole "(&N)" away, so "新增根目录(&N)" becomes "新增根目录"; the second
    // strips a bare "&", so "&Add" becomes "Add".
    static const QRegularExpression shortcut(QStringLiteral("\\(&.\\)|&"));
    QString item = addItemText;
    item.remove(shortcut);
    return QStringLiteral("右击此处，选“%1”新增第一个条目").arg(item.trimmed());
}
