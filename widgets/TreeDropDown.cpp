/*
 * Lets a combo box take its value from a database tree. The combo box carries the node id and the
 * name it was held under as dynamic properties, and every reader goes through ComboTag, which
 * compares that name with the text shown. TreeDropDown loads levels on demand through TreeNodes,
 * opens at the held node and writes the selected node back in closeEvent. TreeComboBox opens such
 * a tree in place of its own list and resolves typed text when the focus leaves it.
 */
#include "widgets/TreeDropDown.h"

#include "core/DataModule.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ScopedCombo.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QVariant>

const TreeDropDownSpec& GoodsCatalogDropDown()
{
    static const TreeDropDownSpec s{QStringLiteral("GoodsMulu"), QStringLiteral("MuluID"), QStringLiteral("MuluName"),
                                    QStringLiteral("ParentID is null"), QStringLiteral("选择商品类型"),
                                    QStringLiteral("商品类别")};
    return s;
}

const TreeDropDownSpec& PartnerTypeDropDown()
{
    // Roots here may hold either NULL or 0 as their parent; coalesce turns both into 0.
    static const TreeDropDownSpec s{QStringLiteral("TYClient"), QStringLiteral("TypeID"), QStringLiteral("TypeName"),
                                    QStringLiteral("coalesce(ParentID, 0) = 0"), QStringLiteral("选择客户类型"),
                                    QStringLiteral("单位类型")};
    return s;
}

namespace {
// The name the box's node was held under.
const char* const kHeldName = "velmoraHeldNodeName";
} // namespace

// The tag counts only while the trimmed text still equals the held name. With node 7 held as "A",
// typing "AB" gives 0, and typing back to "A" gives 7 again without a lookup.
int ComboTag(const QComboBox* combo)
{
    const QString shown = combo->currentText().trimmed();
    if (shown.isEmpty() || shown != combo->property(kHeldName).toString().trimmed())
        return 0;
    return combo->property("Tag").toInt();
}

void SetComboTag(QComboBox* combo, int id)
{
    combo->setProperty("Tag", id);
    combo->setProperty(kHeldName, combo->currentText());
}

// The text must be set before SetComboTag, which records the text shown at that moment as the held
// name. A combo box that is not editable cannot take free text, so its items are replaced by this
// single one.
void SetComboNode(QComboBox* combo, const QString& name, int id)
{
    if (combo->isEditable()) {
        combo->setEditText(name);
    } else {
        combo->clear();
        combo->addItem(name);
        combo->setCurrentIndex(0);
    }
    SetComboTag(combo, id);
}

// Tries the cheap answers first: empty text holds no node, and a node still held under this text
// is kept. Only then is the database asked, where exactly one match is accepted. No match, which
// includes having no data module, and two matches are both refused after the tag is set to 0.
bool ResolveTreeCombo(QComboBox* combo, const TreeDropDownSpec& spec)
{
    const QString text = combo->currentText().trimmed();
    if (text.isEmpty()) {
        SetComboTag(combo, 0);
        return true;
    }
    if (ComboTag(combo) > 0)
        return true;
    const QList<int> ids = DM_data ? TreeNodes::named(DM_data->db(), spec, text) : QList<int>{};
    if (ids.size() == 1) {
        SetComboNode(combo, text, ids.first());
        return true;
    }
    SetComboTag(combo, 0);
    RefuseComboText(combo, ids.isEmpty() ? ComboUnknownNameText(spec.noun.isEmpty() ? QStringLiteral("项") : spec.noun)
                                         : ComboSharedNameText());
    return false;
}

// QRect::bottom() is the last row inside the rectangle, hence the + 1. For a combo box bottom of
// 719, a height of 240 and a screen bottom of 767, 720 + 240 passes 767, so the top becomes 719 -
// 240 - 20 = 459.
QPoint DropDownPosition(const QRect& comboGlobal, int height, int screenBottom)
{
    const int below = comboGlobal.bottom() + 1;
    if (below + height > screenBottom)
        return {comboGlobal.left(), comboGlobal.bottom() - height - 20};
    return {comboGlobal.left(), below};
}

TreeDropDown::TreeDropDown(const TreeDropDownSpec& spec, QComboBox* combo, int width, const QString& filter)
    : QTreeWidget(nullptr), m_spec(spec), m_combo(combo), m_filter(filter.trimmed())
{
    setObjectName(QStringLiteral("TreeDropDown"));
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(spec.caption);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(width < 0 ? combo->width() : width, 240);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeDropDown::expandNode);
    // The drop-down has no parent, so it must notice by itself that the combo box is gone. The
    // pointer is cleared before close() because closeEvent would otherwise write into an object
    // being destroyed.
    connect(combo, &QObject::destroyed, this, [this] {
        m_combo = nullptr;
        close();
    });

    // a cleared text means no node
    if (combo->currentText().isEmpty())
        SetComboTag(combo, 0);
    // openPath searches the rows already in the tree, so the first level has to be loaded before
    // it.
    loadFirstLevel();
    openPath();
}

int TreeDropDown::nodeId(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TreeDropDown::popup()
{
    if (!m_combo)
        return;
    const QRect global(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
    QScreen* screen = m_combo->screen() ? m_combo->screen() : QGuiApplication::primaryScreen();
    // 768 stands in for the screen's bottom when no screen is known.
    const int screenBottom = screen ? screen->geometry().bottom() : 768;
    move(DropDownPosition(global, height(), screenBottom));
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TreeDropDown::addRows(QTreeWidgetItem* parent, const QList<TreeNodeRow>& rows)
{
    const QIcon icon = CatalogNodeIcon(this);
    for (const TreeNodeRow& row : rows) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, row.name);
        item->setData(0, Qt::UserRole, row.id);
        // The children are not read yet, so each row shows an expand mark until loadChildren finds
        // that it has none.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setIcon(0, icon);
    }
}

void TreeDropDown::loadFirstLevel()
{
    addRows(nullptr, TreeNodes::firstLevel(DM_data->db(), m_spec, m_filter));
}

void TreeDropDown::loadChildren(QTreeWidgetItem* parent)
{
    addRows(parent, TreeNodes::children(DM_data->db(), m_spec, nodeId(parent)));
    if (parent->childCount() == 0)
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Runs both from itemExpanded, when the item is already open, and directly from openPath, when it
// is still closed. Expanding also selects the node, so closing the drop-down right afterwards
// writes that node into the combo box.
void TreeDropDown::expandNode(QTreeWidgetItem* item)
{
    if (!item)
        return;
    setCurrentItem(item);
    if (item->childCount() == 0)
        loadChildren(item);
    if (!item->isExpanded()) {
        // Without the block, setExpanded would emit itemExpanded and enter this method a second
        // time.
        const QSignalBlocker block(this);
        item->setExpanded(true);
    }
}

// Looks through one level only: the children of parent, or the top-level rows when parent is null.
static QTreeWidgetItem* findDropDownChild(QTreeWidget* tree, QTreeWidgetItem* parent, int id)
{
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == id)
            return item;
    }
    return nullptr;
}

// For the path 3, 7, 12 and a filtered list that starts at 7, node 3 is skipped because nothing
// has been found yet. Node 7 is then expanded, which loads its children, and 12 is found among
// them and selected. Once inside the tree, a missing step ends the walk.
void TreeDropDown::openPath()
{
    const int tag = ComboTag(m_combo);
    if (tag == 0)
        return;
    // walk down from the root: a filtered list may start anywhere on the path
    QTreeWidgetItem* parent = nullptr;
    for (int id : TreeNodes::pathOf(DM_data->db(), m_spec, tag)) {
        QTreeWidgetItem* item = findDropDownChild(this, parent, id);
        if (!item && !parent)
            continue;
        if (!item)
            return;
        if (id == tag) {
            setCurrentItem(item);
            scrollToItem(item);
            return;
        }
        expandNode(item);
        parent = item;
    }
}

// The base class handles the click first, so the selection is up to date when closeEvent reads it.
void TreeDropDown::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    close();
}

// m_written lets only the first close write. The selection is checked as well as the current item,
// because a tree view gaining focus can make its first row current without selecting it; with
// nothing selected the combo box keeps its value.
void TreeDropDown::closeEvent(QCloseEvent* event)
{
    if (!m_written && m_combo) {
        m_written = true;
        if (QTreeWidgetItem* item = currentItem(); item && item->isSelected())
            SetComboNode(m_combo, item->text(0), nodeId(item));
    }
    QTreeWidget::closeEvent(event);
}

TreeDropDown* OpenTreeDropDown(const TreeDropDownSpec& spec, QComboBox* combo, int width, const QString& filter)
{
    auto* d = new TreeDropDown(spec, combo, width, filter);
    d->popup();
    return d;
}

TreeDropDown* SelectGoodsCatalog(QComboBox* combo, int width, const QString& filter)
{
    return OpenTreeDropDown(GoodsCatalogDropDown(), combo, width, filter);
}

TreeDropDown* SelectPartnerType(QComboBox* combo, int width, const QString& filter)
{
    return OpenTreeDropDown(PartnerTypeDropDown(), combo, width, filter);
}

TreeComboBox::TreeComboBox(const TreeDropDownSpec& spec, int dropWidth, QWidget* parent)
    : QComboBox(parent), m_spec(spec), m_dropWidth(dropWidth)
{
    setEditable(true);
    SetComboTag(this, 0);
}

void TreeComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // a node picked in its own drop-down is what it holds
    if (m_checking || !FocusLeavesBox(event))
        return;
    // Refusing a name can move the focus and bring this handler back, so the flag stops a second
    // check from starting inside the first.
    m_checking = true;
    resolveTypedText();
    m_checking = false;
}

// The base class is not called, so the ordinary list never appears. The QPointer becomes null once
// the closed drop-down is deleted, which allows the next one to open.
void TreeComboBox::showPopup()
{
    if (m_dropDown)
        return;
    m_dropDown = OpenTreeDropDown(m_spec, this, m_dropWidth, {});
}
