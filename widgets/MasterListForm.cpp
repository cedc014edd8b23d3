/*
 * Shows a catalogue tree beside a grid of the records filed under its nodes. Selecting a node asks
 * the member for a statement, which openList() runs in the grid; a member's own search goes
 * through openList() directly, and m_listIsSearch remembers which of the two is shown. Nothing is
 * read before the first show. While the code itself fills the tree, m_filling keeps its signals
 * from being taken as user actions, and m_ownChange keeps the form from reloading the tree over a
 * change it is making itself. Records move to another node in two steps: marking keeps their keys,
 * and moving files them under the node then selected.
 */
#include "widgets/MasterListForm.h"

#include "core/DataModule.h"
#include "core/MasterDataChanges.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
void systemNote(const QString& text, MsgIcon icon = MsgIcon::Information)
{
    ShowMessage(text, QStringLiteral("系统提示"), icon);
}

QAction* popupAction(QMenu* menu, const char* name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}
} // namespace

MasterListForm::MasterListForm(const CatalogTreeSpec& tree, RecordFields fields, MoveTexts texts, QWidget* parent)
    : ModuleForm(parent), m_tree(tree), m_fields(std::move(fields)), m_texts(std::move(texts))
{
    TreeView1 = new CatalogTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // No click or key starts an edit; nodes are edited only where the code calls editItem().
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    Toolbar = new ListToolbar(DBGrid1, this);
    BtnImport = Toolbar->addButton(QStringLiteral("BtnImport"), QStringLiteral("导入"));
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnImport->setEnabled(false);  // until the member has an import

    TreePopup = new QMenu(this);
    NImport = popupAction(TreePopup, "NImport", QStringLiteral("导入资料"));
    NImport->setEnabled(false);
    NNewNode = popupAction(TreePopup, "NNewNode", QStringLiteral("添加新目录"));
    NNewChild = popupAction(TreePopup, "NNewChild", QStringLiteral("添加子目录"));
    NRenameNode = popupAction(TreePopup, "NRenameNode", QStringLiteral("修改目录"));
    NDeleteNode = popupAction(TreePopup, "NDeleteNode", QStringLiteral("删除目录"));
    TreePopup->addSeparator();
    NMove = popupAction(TreePopup, "NMove", QStringLiteral("更换目录"));

    GridPopup = new QMenu(this);
    NAdd = popupAction(GridPopup, "NAdd", QStringLiteral("新增"));
    NModify = popupAction(GridPopup, "NModify", QStringLiteral("修改"));
    NDelete = popupAction(GridPopup, "NDelete", QStringLiteral("删除"));
    NExport = popupAction(GridPopup, "NExport", QStringLiteral("导出数据"));
    // The right is read once, when the form is made.
    NExport->setEnabled(MayExport());
    GridPopup->addSeparator();
    NMark = popupAction(GridPopup, "NMark", QStringLiteral("目录更换"));
    GridPopup->addSeparator();
    NExit = popupAction(GridPopup, "NExit", QStringLiteral("退出"));

    LblCount = new QLabel(QStringLiteral("合计："), this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    LblNode = new QLabel(QStringLiteral("当前目录："), this);
    LblNode->setObjectName(QStringLiteral("LblNode"));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->addWidget(LblCount, 1);
    status->addWidget(LblNode, 2);

    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(DBGrid1);
    // The grid takes the extra width when the form grows; the tree keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &MasterListForm::TreeView1Change);
    // This signal also comes when code changes a node's text, data or flags, so such changes need
    // m_filling set or the tree's signals blocked. Otherwise nodeEdited() would store them as
    // renames.
    connect(TreeView1, &QTreeWidget::itemChanged, this, &MasterListForm::nodeEdited);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TreePopup->popup(TreeView1->viewport()->mapToGlobal(pos)); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { GridPopup->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // the viewport sees double clicks on rows and on an empty list alike
    DBGrid1->viewport()->installEventFilter(this);
    connect(BtnAdd, &QToolButton::clicked, this, &MasterListForm::BtnAddClick);
    connect(BtnModify, &QToolButton::clicked, this, &MasterListForm::BtnModifyClick);
    connect(BtnDelete, &QToolButton::clicked, this, &MasterListForm::BtnDeleteClick);
    connect(NAdd, &QAction::triggered, this, &MasterListForm::BtnAddClick);
    connect(NModify, &QAction::triggered, this, &MasterListForm::BtnModifyClick);
    connect(NDelete, &QAction::triggered, this, &MasterListForm::BtnDeleteClick);
    // Shares the toolbar's handler, so a path provider set there also applies to the pop-up item.
    connect(NExport, &QAction::triggered, Toolbar, &ListToolbar::BtnExportClick);
    connect(NExit, &QAction::triggered, this, &MasterListForm::requestClose);
    connect(NMark, &QAction::triggered, this, &MasterListForm::NMarkClick);
    connect(NNewNode, &QAction::triggered, this, &MasterListForm::NNewNodeClick);
    connect(NNewChild, &QAction::triggered, this, &MasterListForm::NNewChildClick);
    connect(NRenameNode, &QAction::triggered, this, &MasterListForm::NRenameNodeClick);
    connect(NDeleteNode, &QAction::triggered, this, &MasterListForm::NDeleteNodeClick);
    connect(NMove, &QAction::triggered, this, &MasterListForm::NMoveClick);
    // Reloads the tree when its table was changed elsewhere. Before the first show there is
    // nothing to reload, and during a change of this form's own a reload would replace the item
    // being worked on.
    connect(MasterDataNotifier::instance(), &MasterDataNotifier::changed, this, [this](const QString& table) {
        if (m_loaded && m_hasTree && !m_ownChange && table.compare(m_tree.table, Qt::CaseInsensitive) == 0)
            reloadTree();
    });
}

namespace {
const CatalogTreeSpec& noTree()
{
    static const CatalogTreeSpec none;
    return none;
}
} // namespace

MasterListForm::MasterListForm(RecordFields fields, QWidget* parent)
    : MasterListForm(noTree(), std::move(fields), {}, parent)
{
    // The other constructor has built everything, so the tree widget exists but stays hidden and
    // empty. From here on selectedNode() returns 0 and refreshTree() opens the list at once.
    m_hasTree = false;
    TreeView1->hide();
    TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    LblNode->hide();
    NMark->setVisible(false);
}

void MasterListForm::setNodeLabel(const QString& label)
{
    m_nodeLabel = label;
    showNodeCaption();
}

// Marks the hint as chosen, so that the first show does not put the standard one over it.
void MasterListForm::setEmptyTreeHint(const QString& text)
{
    m_emptyHintSet = true;
    TreeView1->setPlaceholderText(text);
}

void MasterListForm::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        // the members have named and hidden their pop-up items by now
        if (!m_emptyHintSet) {
            // The standard hint points to the pop-up menu, so it appears only if the menu can be
            // opened and its item for adding a node is visible.
            const bool canAdd = TreeView1->contextMenuPolicy() == Qt::CustomContextMenu && NNewNode->isVisible();
            TreeView1->setPlaceholderText(canAdd ? FirstNodeHint(NNewNode->text()) : QString());
        }
        ApplyFormSkin(this);
        refreshTree();
    }
}

bool MasterListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        gridDoubleClicked();
        // The event ends here, so the grid's own double-click handling does not run.
        return true;
    }
    return ModuleForm::eventFilter(watched, event);
}

// A form without a tree returns 0, which callers accept as a node. They take a negative number to
// mean that no node is selected.
int MasterListForm::selectedNode() const
{
    if (!m_hasTree)
        return 0;
    return CatalogTreeSelectedID(TreeView1);
}

// Returns an invalid QVariant when there is no current row; callers test it with isValid().
QVariant MasterListForm::currentKey() const
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    if (row < 0 || row >= m->recordCount())
        return {};
    return m->value(row, m->fieldIndex(m_fields.keyField));
}

// Fills the tree anew and closes the list; reloadTree() is the gentler way, which can leave the
// list open.
void MasterListForm::refreshTree()
{
    if (!m_hasTree) {
        openNodeList(0);
        return;
    }
    // Filling fires selection and item signals. Without the flag lists would open on the way and
    // each new node would be written back as a rename.
    m_filling = true;
    FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), m_tree));
    makeNodesEditable();
    m_filling = false;
    // The signals were muted, so the caption has to be brought up to date by hand.
    showNodeCaption();
    closeList();
}

void MasterListForm::reloadTree()
{
    m_filling = true;
    const bool kept = ReloadCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), m_tree));
    makeNodesEditable();
    m_filling = false;
    showNodeCaption();
    // With the selection kept, the list still belongs to its node and stays open.
    if (!kept)
        closeList();
}

// The flag lets editItem() work despite the switched-off edit triggers. Setting it fires
// itemChanged, so callers hold m_filling meanwhile.
void MasterListForm::makeNodesEditable()
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
}

void MasterListForm::showNodeCaption()
{
    const QList<QTreeWidgetItem*> items = TreeView1->selectedItems();
    LblNode->setText(m_nodeLabel + (items.isEmpty() ? QString() : items.first()->text(0)));
}

// m_listIsSearch may keep its old value, since refreshList() looks at it only while the list is
// open.
void MasterListForm::closeList()
{
    m_listOpen = false;
    m_list = {};
    DBGrid1->gridModel()->clearRows();
    showCount();
}

void MasterListForm::TreeView1Change()
{
    if (m_filling)
        return;
    showNodeCaption();
    const int node = selectedNode();
    if (node < 0)
        closeList();
    else
        openNodeList(node);
}

void MasterListForm::refreshList()
{
    // A member's search is read again as it was; a node's list anew, so that
    // the member's filters in force now apply.
    if (m_listOpen && m_listIsSearch) {
        // A copy is passed because openList() takes a reference and a failed read clears m_list
        // through closeList().
        openList(SqlCondition(m_list));
        return;
    }
    const int node = selectedNode();
    if (node >= 0)
        openNodeList(node);
}

// Keeps the position, not the record: if row 7 was the last of eight and is deleted, row 6 becomes
// current. With no current row before, the first is taken.
void MasterListForm::refreshListKeepingRow()
{
    const int row = DBGrid1->currentIndex().row();
    refreshList();
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, DBGrid1->recordCount() - 1));
}

bool MasterListForm::openNodeList(int node)
{
    const bool opened = openList(listStatement(node));
    // Has to follow openList(), which marks each list it opens as a search.
    m_listIsSearch = false;
    return opened;
}

bool MasterListForm::openList(const SqlCondition& statement)
{
    m_listIsSearch = true;
    // a failed read is logged by the grid and leaves the list closed
    if (!DBGrid1->open(statement.sql, statement.values)) {
        closeList();
        return false;
    }
    // Remembered only after a successful read, so a later refresh does not repeat a statement that
    // failed.
    m_list = statement;
    m_listOpen = true;
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    showCount();
    return true;
}

void MasterListForm::showCount()
{
    LblCount->setText(QStringLiteral("合计：") + QString::number(DBGrid1->recordCount()));
}

void MasterListForm::BtnAddClick()
{
    const int node = selectedNode();
    if (node >= 0)
        addRecord(node);
    else
        ShowInfo(addBlockedText());
}

// Goes from the most specific advice to the least. A tree with nodes just needs a selection; an
// empty one names the list to fill first, then the pop-up item that adds a node, and without
// either says that adding is not possible.
QString MasterListForm::addBlockedText() const
{
    if (TreeView1->topLevelItemCount() > 0)
        return m_addNeedsNode.isEmpty() ? QStringLiteral("请先在左侧选择目录！") : m_addNeedsNode;
    if (!m_treeList.name.isEmpty())
        return EmptyListText(m_treeList);
    // Takes the shortcut marks out of the menu text: "添加新目录(&N)" becomes "添加新目录" and "&New"
    // becomes "New".
    static const QRegularExpression shortcut(QStringLiteral("\\(&.\\)|&"));
    const QString item = NNewNode->text().remove(shortcut).trimmed();
    if (TreeView1->contextMenuPolicy() == Qt::CustomContextMenu && NNewNode->isVisible())
        return QStringLiteral("目录为空，请先在左侧目录树中右击，选“%1”添加。").arg(item);
    return QStringLiteral("目录为空，不能新增！");
}

void MasterListForm::BtnModifyClick()
{
    // A search can be open with no node selected, so modifyRecord() may get a negative node.
    if (listOpen() && currentKey().isValid())
        modifyRecord(selectedNode());
}

void MasterListForm::BtnDeleteClick()
{
    if (listOpen() && currentKey().isValid())
        deleteRecord();
}

void MasterListForm::newNode(bool child)
{
    QTreeWidgetItem* selected = TreeView1->selectedItems().value(0);
    // A child goes under the selected node, any other new node beside it. Beside a top-level node,
    // or with nothing selected, there is no parent item and the parent id is 0.
    QTreeWidgetItem* parentItem = child ? selected : (selected ? selected->parent() : nullptr);
    // the node is stored as "新增目录" whichever way it was added; the user names it next
    const int parent = parentItem ? parentItem->data(0, Qt::UserRole).toInt() : 0;
    QSqlError error;
    // The row is stored before the tree shows it, so the item has its real id from the start and a
    // failure leaves the tree as it was.
    const int id = createNode(QStringLiteral("新增目录"), parent, &error);
    if (id < 0) {
        systemNote(QStringLiteral("添加失败！"));
        return;
    }
    m_filling = true;
    auto* item = new QTreeWidgetItem;
    item->setText(0, child && selected ? QStringLiteral("新增子目录") : QStringLiteral("新增目录"));
    item->setData(0, Qt::UserRole, id);
    item->setIcon(0, CatalogNodeIcon(TreeView1));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parentItem) {
        parentItem->insertChild(0, item);
        parentItem->setExpanded(true);
    } else {
        TreeView1->insertTopLevelItem(0, item);
    }
    // Cleared before the item is selected, so that the selection opens the new node's list and the
    // name typed next reaches nodeEdited().
    m_filling = false;
    TreeView1->setCurrentItem(item);
    TreeView1->editItem(item);
}

void MasterListForm::NNewNodeClick()
{
    // Lasts until this slot returns. The editor opened by newNode() finishes later, which is why
    // nodeEdited() sets the flag again for itself.
    const QScopedValueRollback own(m_ownChange, true);
    newNode(false);
}

void MasterListForm::NNewChildClick()
{
    const QScopedValueRollback own(m_ownChange, true);
    newNode(true);
}

void MasterListForm::NRenameNodeClick()
{
    const QScopedValueRollback own(m_ownChange, true);
    renameNode();
}

void MasterListForm::renameNode()
{
    if (QTreeWidgetItem* item = TreeView1->selectedItems().value(0))
        TreeView1->editItem(item);
}

void MasterListForm::nodeEdited(QTreeWidgetItem* item)
{
    // Changes made while the code fills the tree are not renames by the user.
    if (m_filling || !item)
        return;
    const QScopedValueRollback own(m_ownChange, true);
    const int id = item->data(0, Qt::UserRole).toInt();
    bool changed = false;
    QString version;
    if (!CatalogTree::rename(DM_data->db(), m_tree, {id, item->data(0, CatalogVersionRole).toString()},
                             item->text(0).trimmed(), nullptr, &changed, &version)) {
        // Without a conflict this is a plain failure, and the tree is not read again.
        if (!changed) {
            systemNote(QStringLiteral("保存失败！"));
            return;
        }
        // renamed elsewhere since the tree was read: the tree as stored now,
        // read once this item's signal is over
        ShowWarning(RecordChangedText);
        QMetaObject::invokeMethod(this, &MasterListForm::reloadTree, Qt::QueuedConnection);
        return;
    }
    {
        // Storing the new version would fire itemChanged and start a second rename. The version is
        // needed so that the next rename is compared with the row as just saved.
        const QSignalBlocker quiet(TreeView1);
        item->setData(0, CatalogVersionRole, version);
    }
    if (item->isSelected())
        showNodeCaption();
}

void MasterListForm::NDeleteNodeClick()
{
    QTreeWidgetItem* item = TreeView1->selectedItems().value(0);
    if (!item)
        return;
    if (ShowMessage(m_texts.deleteNodeAsk, QStringLiteral("系统提示"), MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return;
    const QScopedValueRollback own(m_ownChange, true);
    const CatalogTree::DeleteResult result = CatalogTree::remove(DM_data->db(), m_tree, item->data(0, Qt::UserRole).toInt());
    switch (result.outcome) {
    case CatalogTree::DeleteOutcome::HasChildren:
        ShowWarning(result.message);
        return;
    case CatalogTree::DeleteOutcome::InUse:
        systemNote(result.message, MsgIcon::Warning);
        return;
    case CatalogTree::DeleteOutcome::Failed:
        systemNote(QStringLiteral("删除失败！"), MsgIcon::Error);
        return;
    case CatalogTree::DeleteOutcome::Deleted:
    // A node already deleted elsewhere leaves the tree the same way as one deleted now.
    case CatalogTree::DeleteOutcome::Missing:
        delete item;
        return;
    }
}

void MasterListForm::NMarkClick()
{
    // A closed list is passed over silently unless m_markNeedsNoList is set; then the message
    // below is shown.
    if (!m_hasTree || (!listOpen() && !m_markNeedsNoList))
        return;
    const GridModel* m = DBGrid1->gridModel();
    if (!listOpen() || m->recordCount() == 0) {
        if (!m_texts.nothingToMark.isEmpty())
            ShowMessage(m_texts.nothingToMark, m_texts.markTitle, MsgIcon::Information);
        return;
    }
    const int keyField = m->fieldIndex(m_fields.keyField);
    const int codeField = m->fieldIndex(m_fields.codeField);
    const int nameField = m->fieldIndex(m_fields.nameField);
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // The selection comes in no set order; sorting puts the marked records in the order of the
    // grid.
    std::sort(rows.begin(), rows.end());
    Mark mark;
    mark.multi = rows.size() > 1;
    // With one row or none selected the current row counts, and without a current row the first.
    // The list is not empty here, so row 0 exists.
    if (!mark.multi)
        rows = {qMax(DBGrid1->currentIndex().row(), 0)};
    const QString separator = mark.multi ? QStringLiteral(",") : QString();
    // Two rows A01/X and A02/Y give the codes "A01,A02,", the names "X,Y," and the labels "A01X"
    // and "A02Y"; the trailing commas stay. A single row gets no separator.
    for (int row : rows) {
        mark.keys << m->value(row, keyField);
        mark.codes += m->value(row, codeField).toString().trimmed() + separator;
        mark.names += m->value(row, nameField).toString().trimmed() + separator;
        mark.labels << m->value(row, codeField).toString().trimmed() + m->value(row, nameField).toString().trimmed();
    }
    // Replaces any earlier mark. The mark holds keys and not rows, so it stays usable after
    // another node's list is opened.
    m_mark = mark;
    ShowMessage(markMessage(mark), m_texts.markTitle, MsgIcon::Information);
}

QString MasterListForm::markMessage(const Mark& mark) const
{
    return m_texts.markedPrefix + mark.codes + mark.names + m_texts.markedSuffix
           + (mark.multi ? QString() : QStringLiteral("."));
}

QString MasterListForm::moveQuestion(const Mark& mark, const QString& node) const
{
    return m_texts.askPrefix + mark.codes + mark.names + m_texts.askMiddle + node + m_texts.askSuffix;
}

void MasterListForm::NMoveClick()
{
    QTreeWidgetItem* item = TreeView1->selectedItems().value(0);
    if (m_mark.isEmpty()) {
        if (!m_texts.noMark.isEmpty())
            ShowMessage(m_texts.noMark, QStringLiteral("信息提示"), MsgIcon::Information);
        return;
    }
    if (!item)
        return;
    if (ShowMessage(moveQuestion(m_mark, item->text(0)), m_texts.askTitle, MsgIcon::Question, MsgButtons::YesNo)
        != IDYES)
        return;
    // Read now because the mark may be cleared before the closing message chooses its text.
    const bool multi = m_mark.multi;
    const int node = item->data(0, Qt::UserRole).toInt();
    if (!CatalogTree::moveRows(DM_data->db(), m_tree, m_fields.table, m_fields.nodeField, m_fields.keyField,
                               m_mark.keys, node)) {
        // The texts for a single record are optional; an empty one falls back to the general text.
        // After a failure the mark stays, so the move can be tried again.
        ShowError(multi || m_texts.moveFailedSingle.isEmpty() ? m_texts.moveFailed : m_texts.moveFailedSingle);
        return;
    }
    // The moved records may no longer belong to the list on screen, so it is read again.
    refreshList();
    // A mark of several records is dropped after the move; a single one stays if the member wants
    // it kept, ready for another move.
    if (multi || !m_texts.keepSingleMark)
        m_mark = {};
    ShowMessage(multi || m_texts.movedSingle.isEmpty() ? m_texts.moved : m_texts.movedSingle, QStringLiteral("提示"),
                MsgIcon::Information);
}
