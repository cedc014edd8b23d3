/*
 * Ties an owner tree, a grid and an edit dialog together, with the spec choosing the class,
 * columns and dialog. A change of the tree selection runs loadList, which sets m_listOwner and
 * m_listed; the add, modify and delete commands test m_listed and reload the list once they have
 * acted. The tree is read at the first show, not in the constructor. Copying only remembers an
 * owner in m_copied, and SellSettings does the real work when the paste runs.
 */
#include "sales/SellSettingList.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "sales/SellSettings.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <algorithm>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
const QString kSettingListTitle = QStringLiteral("系统提示");
// An owner leaf keeps its owner under this role; folder nodes keep their id
// under Qt::UserRole.
constexpr int OwnerRole = Qt::UserRole + 1;
} // namespace

TFrmSellSettingList::TFrmSellSettingList(const SellSettingListSpec& spec, QWidget* parent)
    : ModuleForm(parent), m_spec(spec)
{
    // Must come before the grid is set up, since setLayoutKey below takes objectName() as its key.
    setObjectName(spec.objectName);
    setCaption(spec.caption);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(objectName());
    DBGrid1->setExportTitle(spec.caption + QStringLiteral("信息表"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->setColumns(spec.columns);

    Toolbar = new ListToolbar(DBGrid1, this);
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    Toolbar->setButtons({BtnAdd, BtnModify, BtnDelete, Toolbar->BtnSearch, Toolbar->BtnColumns, Toolbar->BtnExport,
                         Toolbar->BtnExit});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    NCopy = PopupMenu1->addAction(QStringLiteral("复制数据"));
    NCopy->setObjectName(QStringLiteral("NCopy"));
    NPaste = PopupMenu1->addAction(QStringLiteral("粘贴数据"));
    NPaste->setObjectName(QStringLiteral("NPaste"));
    NPaste->setEnabled(false);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    NAdd = PopupMenu2->addAction(QStringLiteral("新增"));
    NModify = PopupMenu2->addAction(QStringLiteral("修改"));
    NDelete = PopupMenu2->addAction(QStringLiteral("删除"));
    PopupMenu2->addSeparator();
    NExport = PopupMenu2->addAction(QStringLiteral("导出数据"));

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
    split->setSizes({220, 680});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFrmSellSettingList::TreeView1Change);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmSellSettingList::BtnModifyClick);
    connect(BtnAdd, &QToolButton::clicked, this, &TFrmSellSettingList::BtnAddClick);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmSellSettingList::BtnModifyClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrmSellSettingList::BtnDeleteClick);
    connect(NAdd, &QAction::triggered, this, &TFrmSellSettingList::BtnAddClick);
    connect(NModify, &QAction::triggered, this, &TFrmSellSettingList::BtnModifyClick);
    connect(NDelete, &QAction::triggered, this, &TFrmSellSettingList::BtnDeleteClick);
    connect(NExport, &QAction::triggered, Toolbar, &ListToolbar::BtnExportClick);
    connect(NCopy, &QAction::triggered, this, &TFrmSellSettingList::NCopyClick);
    connect(NPaste, &QAction::triggered, this, &TFrmSellSettingList::NPasteClick);

    ApplyFormSkin(this);
}

void TFrmSellSettingList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A form can be shown many times; the flag limits this read to the first, so hiding and
    // showing again keeps the selection and the copied owner.
    if (!m_built) {
        m_built = true;
        buildTree();
    }
}

// Also forgets the copied owner and turns m_listed off, so the row commands do nothing until an
// owner is selected and its list loads.
void TFrmSellSettingList::buildTree()
{
    TreeView1->clear();
    m_copied = {};
    m_listed = false;
    m_listOwner = {};
    updatePaste();
    SellOwnerTree tree;
    QSqlError error;
    if (!SellSettings::loadOwnerTree(DM_data->db(), m_spec.setClass, &tree, &error)) {
        // logged and shown ("数据库操作错误"); the form stays with what it could read
        LogError(error, QStringLiteral("SellSettingList"), QStringLiteral("buildTree"), caption());
    }
    // Runs after a failed read too. loadOwnerTree fills the nodes before it queries the leaves, so
    // when only the leaves fail the folders can still appear.
    FillCatalogTree(TreeView1, tree.nodes);
    QHash<int, QTreeWidgetItem*> nodes;
    for (const CatalogNode& n : tree.nodes)
        nodes.insert(n.id, FindCatalogItem(TreeView1, n.id));
    for (const SellOwnerLeaf& leaf : tree.leaves) {
        QTreeWidgetItem* parent = nodes.value(leaf.nodeId);
        if (!parent)
            continue;
        auto* item = new QTreeWidgetItem(parent, {leaf.text});
        // The id role gets -1 rather than a folder id; the owner goes under its own role, which is
        // how selectedOwner tells a leaf from a folder.
        item->setData(0, Qt::UserRole, -1);
        item->setData(0, OwnerRole, leaf.owner);
    }
}

QVariant TFrmSellSettingList::selectedOwner() const
{
    const QList<QTreeWidgetItem*> items = TreeView1->selectedItems();
    return items.isEmpty() ? QVariant() : items.first()->data(0, OwnerRole);
}

QTreeWidgetItem* TFrmSellSettingList::ownerItem(const QVariant& owner) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        // The validity test matters: folders carry no owner, and two invalid variants compare
        // equal, so a search for an invalid owner would otherwise return a folder.
        if ((*it)->data(0, OwnerRole).isValid() && (*it)->data(0, OwnerRole) == owner)
            return *it;
    }
    return nullptr;
}

void TFrmSellSettingList::TreeView1Change()
{
    const QList<QTreeWidgetItem*> items = TreeView1->selectedItems();
    LblNode->setText(QStringLiteral("当前目录：") + (items.isEmpty() ? QString() : items.first()->text(0)));
    loadList();
}

void TFrmSellSettingList::loadList()
{
    m_listOwner = selectedOwner();
    // Off until the open succeeds. A failed open thus blocks the row commands and leaves the total
    // blank, while an owner without rows shows 0.
    m_listed = false;
    if (m_listOwner.isValid()) {
        m_listed = DBGrid1->open(SellSettings::listStatement(m_spec.setClass), {m_listOwner});
    } else {
        // a folder node lists nothing: no commands act on another owner's rows
        DBGrid1->gridModel()->clearRows();
    }
    LblCount->setText(QStringLiteral("合计：") + (m_listed ? QString::number(DBGrid1->recordCount()) : QString()));
    updatePaste();
}

void TFrmSellSettingList::updatePaste()
{
    // On a folder selectedOwner() is invalid and so differs from a copied owner, which leaves the
    // action enabled; NPasteClick tests the target itself.
    NPaste->setEnabled(m_copied.isValid() && m_copied != selectedOwner());
}

void TFrmSellSettingList::BtnAddClick()
{
    if (!m_listed || !m_listOwner.isValid() || !m_spec.editor)
        return;
    m_spec.editor(m_listOwner, 0, nullptr);
    // The editor's result is not looked at: the list is read again even after a cancel.
    loadList();
}

void TFrmSellSettingList::BtnModifyClick()
{
    if (!m_listed || DBGrid1->recordCount() == 0 || !m_spec.editor)
        return;
    const GridModel* m = DBGrid1->gridModel();
    // With no current row the index gives -1, which becomes row 0, the first one.
    const int row = std::max(0, DBGrid1->currentIndex().row());
    const int setId = m->value(row, m->fieldIndex(QStringLiteral("SetID"))).toInt();
    m_spec.editor(m_listOwner, setId, DBGrid1);
    // The dialog was handed the grid to browse, so the current row may no longer be the one
    // opened. It is read before loadList replaces the rows.
    const int shown = std::max(0, DBGrid1->currentIndex().row());
    loadList();
    // Keeps the place when the list got shorter: with shown 4 and 3 rows left, row 2 becomes
    // current. An empty list is skipped, as the bound would be -1.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(std::min(shown, DBGrid1->recordCount() - 1));
}

void TFrmSellSettingList::BtnDeleteClick()
{
    if (!m_listed || DBGrid1->recordCount() == 0)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int key = m->fieldIndex(QStringLiteral("SetID"));
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // Without a fully selected row, the current one is taken.
    if (rows.isEmpty() && DBGrid1->currentIndex().isValid())
        rows << DBGrid1->currentIndex().row();
    if (rows.isEmpty())
        return;
    // Keys are gathered before the question, so the answer applies to the rows chosen at the
    // click.
    QList<int> ids;
    for (int row : rows)
        ids << m->value(row, key).toInt();
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    QSqlError error;
    if (!SellSettings::remove(DM_data->db(), ids, &error)) {
        LogIgnoredError(error, QStringLiteral("SellSettingList.delete"), caption());
        ShowMessage(QStringLiteral("删除失败！"), kSettingListTitle, MsgIcon::Error);
    }
    // Reached after a failure as well, so the grid is read afresh either way.
    loadList();
}

void TFrmSellSettingList::NCopyClick()
{
    const QVariant owner = selectedOwner();
    if (!owner.isValid())
        return;  // only an owner's rows are copied
    // Only the owner is kept, not its rows. The paste reads them when it runs, so edits made to
    // the source in between are included.
    m_copied = owner;
    updatePaste();
}

void TFrmSellSettingList::NPasteClick()
{
    const QVariant target = selectedOwner();
    if (!m_copied.isValid() || !target.isValid() || target == m_copied)
        return;
    QSqlError error;
    // Only a negative result is a failure; 0 means there was nothing to copy that the target
    // lacked.
    if (SellSettings::paste(DM_data->db(), m_spec.setClass, m_copied, target, &error) < 0) {
        LogIgnoredError(error, QStringLiteral("SellSettingList.paste"), caption());
        ShowMessage(QStringLiteral("粘贴数据失败！"), kSettingListTitle, MsgIcon::Error);
        return;
    }
    // The target is the selected owner, so this shows the new rows. m_copied is kept, so the same
    // source can be pasted to further owners.
    loadList();
}
