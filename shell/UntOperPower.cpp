/*
 * Builds a form that edits which rights each operator holds, using two trees: LeftTree with the
 * granted rights and RightTree with the withheld ones. Selecting an operator makes loadTrees read
 * both sets from the database. The arrow buttons and double clicks then move nodes between the
 * trees in memory, and nothing is stored until btnApplyClick sends the codes left in LeftTree.
 * Copy, paste, remove and delete in the operator list's context menu work by operator id through
 * OperatorRights and bypass the trees. The actions that write rights pass their outcome through
 * rightsWritten, and on success they log, then reload the trees from the database.
 */
#include "shell/UntOperPower.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "shell/OperatorRights.h"
#include "widgets/FormSkin.h"
#include "widgets/InputText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kOperPowerUnit = QStringLiteral("UntOperPower");

// The right's code lives under Qt::UserRole in column 0, where newPowerItem puts it. Codes, not
// captions, identify a node when the two trees are compared.
int powerCode(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::UserRole).toInt();
}

QTreeWidgetItem* newPowerItem(int code, const QString& name)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, Qt::UserRole, code);
    return item;
}

// Hands ownership of the item to the tree; a null parent means top level. Until this call a new
// item belongs to nobody.
void addPowerItem(QTreeWidget* tree, QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
}

// Rows in their order; a row hangs under its parent when the parent came
// earlier in the same rows, otherwise at the top.
void fillPowerTree(QTreeWidget* tree, const QList<OperatorRights::PowerRow>& rows)
{
    // Maps each code to the item already built for it. A row with parent 0, or with a parent not
    // seen so far, gets nullptr and so lands at the top level.
    QHash<int, QTreeWidgetItem*> added;
    for (const OperatorRights::PowerRow& row : rows) {
        QTreeWidgetItem* item = newPowerItem(row.code, row.name);
        addPowerItem(tree, row.parent ? added.value(row.parent) : nullptr, item);
        added.insert(row.code, item);
    }
}

// Appends the item before its children (pre-order). Callers depend on this: copying in list order
// meets a parent before its children, and walking the list backwards meets the children first.
void collectPowerItems(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        collectPowerItems(item->child(i), out);
}

QList<QTreeWidgetItem*> allPowerItems(const QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collectPowerItems(tree->topLevelItem(i), out);
    return out;
}

// Copies one node of another tree into `to` (no children): its missing
// ancestors first, nothing when `to` already holds the code.
void copyPowerNode(QTreeWidget* to, const QTreeWidgetItem* node)
{
    QList<const QTreeWidgetItem*> chain;
    for (const QTreeWidgetItem* a = node; a; a = a->parent())
        chain.prepend(a);
    // Walks from the root down, creating what is missing under the link before it. With 200 > 201
    // copied into an empty tree, both are created; copying 202 of the same group afterwards finds
    // 200 and adds just 202 beneath it.
    QTreeWidgetItem* parent = nullptr;
    for (const QTreeWidgetItem* link : chain) {
        QTreeWidgetItem* existing = TfrmOperPower::findCode(to, powerCode(link));
        if (!existing) {
            existing = newPowerItem(powerCode(link), link->text(0));
            addPowerItem(to, parent, existing);
        }
        parent = existing;
    }
}

// Opens the ancestors, then selects the item and scrolls to it. A null item is ignored, so callers
// can pass the result of findCode directly.
void showPowerNode(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (!item)
        return;
    for (QTreeWidgetItem* a = item->parent(); a; a = a->parent())
        a->setExpanded(true);
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}
} // namespace

TfrmOperPower::TfrmOperPower(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("frmOperPower"));
    setCaption(QStringLiteral("操作员权限设置"));

    DblkOper = new QListWidget(this);
    DblkOper->setObjectName(QStringLiteral("DblkOper"));
    DblkOper->setContextMenuPolicy(Qt::CustomContextMenu);
    OperMenu = new QMenu(this);
    ActCopy = OperMenu->addAction(QStringLiteral("复制权限"), this, &TfrmOperPower::CopyRights);
    ActPaste = OperMenu->addAction(QStringLiteral("粘贴权限"), this, &TfrmOperPower::PasteRights);
    ActRemoveRights = OperMenu->addAction(QStringLiteral("删除所有权限"), this, &TfrmOperPower::RemoveAllRights);
    ActRemoveOper = OperMenu->addAction(QStringLiteral("删除操作员"), this, &TfrmOperPower::RemoveOperatorClick);
    ActPaste->setEnabled(false);
    // The position arrives in viewport coordinates, hence the mapping through viewport() and not
    // through the list itself.
    connect(DblkOper, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OperMenu->popup(DblkOper->viewport()->mapToGlobal(pos)); });

    auto tree = [this](const char* name) {
        auto* t = new QTreeWidget(this);
        t->setObjectName(QLatin1String(name));
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setFixedWidth(320);
        t->setExpandsOnDoubleClick(false);  // a double click moves the node
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        return t;
    };
    LeftTree = tree("LeftTree");
    RightTree = tree("RightTree");
    LeftMenu = treeMenu(LeftTree);
    RightMenu = treeMenu(RightTree);
    connect(LeftTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { moveNode(LeftTree, RightTree, item); });
    connect(RightTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { moveNode(RightTree, LeftTree, item); });

    auto button = [this](const char* name, const QString& text, void (TfrmOperPower::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from clicking one of these buttons when the form sits in a dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    IncludeBtn = button("IncludeBtn", QStringLiteral(">"), &TfrmOperPower::IncludeBtnClick);
    IncAllBtn = button("IncAllBtn", QStringLiteral(">>"), &TfrmOperPower::IncAllBtnClick);
    ExcludeBtn = button("ExcludeBtn", QStringLiteral("<"), &TfrmOperPower::ExcludeBtnClick);
    ExAllBtn = button("ExAllBtn", QStringLiteral("<<"), &TfrmOperPower::ExAllBtnClick);
    btnApply = button("btnApply", QStringLiteral("保存"), &TfrmOperPower::btnApplyClick);
    btnClose = button("btnClose", QStringLiteral("关闭"), &TfrmOperPower::requestClose);
    LabHint = new QLabel(QStringLiteral("提示：人员列表右键菜单有复制和粘贴权限"), this);
    LabHint->setObjectName(QStringLiteral("LabHint"));

    auto column = [this](const QString& title, QWidget* content) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(title, this));
        box->addWidget(content, 1);
        return box;
    };
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) {
        b->setFixedWidth(48);
        moves->addWidget(b);
    }
    moves->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(column(QStringLiteral("操作员列表"), DblkOper), 1);
    body->addLayout(column(QStringLiteral("可用权限"), LeftTree));
    body->addLayout(moves);
    body->addLayout(column(QStringLiteral("禁止权限"), RightTree));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabHint);
    bottom->addStretch();
    bottom->addWidget(btnApply);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(854, 530);
    ApplyFormSkin(this);

    // Connected after both trees and all buttons exist, because loadTrees clears the trees and
    // updateButtons touches the buttons. Changing the row reloads both trees, so moves not yet
    // saved for the previous operator are dropped.
    connect(DblkOper, &QListWidget::currentRowChanged, this, [this] { loadTrees(); });
    loadOperators();
    updateButtons();
}

QString TfrmOperPower::logModule() const
{
    return QStringLiteral("权限设置");
}

QString TfrmOperPower::enterRemark() const
{
    return QStringLiteral("进入权限设置");
}

void TfrmOperPower::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    RightTree->setFocus();
}

// Builds the context menu of one tree. The tree must already have its object name, since the
// menu's name is derived from it, as in LeftTreeMenu.
QMenu* TfrmOperPower::treeMenu(QTreeWidget* tree)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(tree->objectName() + QStringLiteral("Menu"));
    menu->addAction(QStringLiteral("展开"), tree, &QTreeView::expandAll);
    menu->addAction(QStringLiteral("收缩"), tree, &QTreeView::collapseAll);
    menu->addAction(QStringLiteral("查找"), this, [this, tree] { FindRight(tree); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            [tree, menu](const QPoint& pos) { menu->popup(tree->viewport()->mapToGlobal(pos)); });
    return menu;
}

QString TfrmOperPower::currentOperator() const
{
    const QListWidgetItem* item = DblkOper->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Matches the trimmed argument against the stored ids, ignoring case. Returns false and leaves the
// selection alone when no row matches.
bool TfrmOperPower::selectOperator(const QString& userId)
{
    for (int i = 0; i < DblkOper->count(); ++i)
        if (DblkOper->item(i)->data(Qt::UserRole).toString().compare(userId.trimmed(), Qt::CaseInsensitive) == 0) {
            DblkOper->setCurrentRow(i);
            return true;
        }
    return false;
}

// Rebuilds the operator list and then picks a row: the operator named by select if it is found,
// otherwise fallbackRow clamped to the list, or no row when the list is empty.
void TfrmOperPower::loadOperators(const QString& select, int fallbackRow)
{
    // Without the block, clearing the list would emit currentRowChanged and load trees in the
    // middle of the rebuild.
    QSignalBlocker block(DblkOper);
    DblkOper->clear();
    if (DM_data) {
        QSqlError error;
        const QList<OperatorRights::OperatorAccount> accounts = OperatorRights::operatorAccounts(DM_data->db(), &error);
        if (error.isValid())
            LogError(error, kOperPowerUnit, QStringLiteral("qryOper"), QStringLiteral("读取操作员列表错误！"));
        for (const OperatorRights::OperatorAccount& a : accounts) {
            auto* item = new QListWidgetItem(a.id + QStringLiteral("__") + a.name);
            item->setData(Qt::UserRole, a.id);
            DblkOper->addItem(item);
        }
    }
    block.unblock();
    // The clamp keeps the selection near a removed row. With five operators, deleting row 4 leaves
    // four, and qBound(0, 4, 3) selects row 3; deleting row 1 selects the operator that moved up
    // into row 1.
    if (select.isEmpty() || !selectOperator(select))
        DblkOper->setCurrentRow(DblkOper->count() ? qBound(0, fallbackRow, DblkOper->count() - 1) : -1);
    // Called explicitly because currentRowChanged is not emitted when the row stays the same, for
    // example -1 on an empty list.
    loadTrees();
}

// Clears both trees first, so they stay empty when no operator is selected or a read fails. Both
// reads must succeed before either tree is filled, which avoids showing one half of the rights.
// Every exit refreshes the move buttons.
void TfrmOperPower::loadTrees()
{
    LeftTree->clear();
    RightTree->clear();
    const QString id = currentOperator();
    if (!id.isEmpty() && DM_data) {
        QSqlError error;
        const QList<OperatorRights::PowerRow> withheld = OperatorRights::withheldRights(DM_data->db(), id, &error);
        if (error.isValid()) {
            LogError(error, kOperPowerUnit, QStringLiteral("DblkOperChange"), QStringLiteral("读取权限错误！"));
            updateButtons();
            return;
        }
        const QList<OperatorRights::PowerRow> granted = OperatorRights::grantedRights(DM_data->db(), id, &error);
        if (error.isValid()) {
            LogError(error, kOperPowerUnit, QStringLiteral("DblkOperChange"), QStringLiteral("读取权限错误！"));
            updateButtons();
            return;
        }
        fillPowerTree(RightTree, withheld);
        fillPowerTree(LeftTree, granted);
        // a group whose children are all held shows only as granted
        const QList<QTreeWidgetItem*> grantedItems = allPowerItems(LeftTree);
        // Goes backwards so that children are handled before their group. If group 200 and its
        // only child 201 are in both sets, 201 is deleted from RightTree first, which leaves 200
        // childless and lets it go too. A group that still has a withheld child stays in both
        // trees.
        for (auto it = grantedItems.crbegin(); it != grantedItems.crend(); ++it) {
            QTreeWidgetItem* withheldItem = findCode(RightTree, powerCode(*it));
            if (withheldItem && withheldItem->childCount() == 0)
                delete withheldItem;
        }
    }
    updateButtons();
}

// Includes the codes of groups as well as of single rights, parents first. btnApplyClick saves
// exactly this list for LeftTree.
QList<int> TfrmOperPower::treeCodes(const QTreeWidget* tree)
{
    QList<int> codes;
    for (const QTreeWidgetItem* item : allPowerItems(tree))
        codes << powerCode(item);
    return codes;
}

QTreeWidgetItem* TfrmOperPower::findCode(const QTreeWidget* tree, int code)
{
    for (QTreeWidgetItem* item : allPowerItems(tree))
        if (powerCode(item) == code)
            return item;
    return nullptr;
}

// Must follow every change to the trees. The buttons depend on whether the source tree has nodes,
// not on a selection; moveNode itself ignores a missing current item.
void TfrmOperPower::updateButtons()
{
    const bool granted = LeftTree->topLevelItemCount() > 0;
    const bool withheld = RightTree->topLevelItemCount() > 0;
    IncludeBtn->setEnabled(granted);
    IncAllBtn->setEnabled(granted);
    ExcludeBtn->setEnabled(withheld);
    ExAllBtn->setEnabled(withheld);
}

// Moves a node with its whole subtree, recreating its ancestors in the target where they are
// missing. A node that is null or belongs to another tree is ignored.
void TfrmOperPower::moveNode(QTreeWidget* from, QTreeWidget* to, QTreeWidgetItem* node)
{
    if (!node || node->treeWidget() != from)
        return;
    // Read now because the node is deleted before the target is searched for its copy.
    const int code = powerCode(node);
    QList<QTreeWidgetItem*> nodes;
    collectPowerItems(node, nodes);
    for (const QTreeWidgetItem* n : nodes)
        copyPowerNode(to, n);
    // the node leaves with its subtree, and so does every ancestor it empties
    QTreeWidgetItem* parent = node->parent();
    delete node;
    // Removes groups left without children. If 200 holds 201 and 202, moving 201 keeps 200 in the
    // source; moving 202 as well empties 200, so it is deleted and the check continues with its
    // parent.
    while (parent && parent->childCount() == 0) {
        QTreeWidgetItem* above = parent->parent();
        delete parent;
        parent = above;
    }
    showPowerNode(to, findCode(to, code));
    updateButtons();
}

void TfrmOperPower::moveAll(QTreeWidget* from, QTreeWidget* to)
{
    // An empty target can take the top-level items over whole, children included. Otherwise both
    // trees may hold the same group, so the nodes are merged one by one by code and the source is
    // cleared afterwards.
    if (to->topLevelItemCount() == 0) {
        while (from->topLevelItemCount() > 0)
            to->addTopLevelItem(from->takeTopLevelItem(0));
    } else {
        for (const QTreeWidgetItem* n : allPowerItems(from))
            copyPowerNode(to, n);
        from->clear();
    }
    updateButtons();
}

void TfrmOperPower::IncludeBtnClick()
{
    moveNode(LeftTree, RightTree, LeftTree->currentItem());
}

void TfrmOperPower::IncAllBtnClick()
{
    moveAll(LeftTree, RightTree);
}

void TfrmOperPower::ExcludeBtnClick()
{
    moveNode(RightTree, LeftTree, RightTree->currentItem());
}

void TfrmOperPower::ExAllBtnClick()
{
    moveAll(RightTree, LeftTree);
}

// Looks the name up in the database, then shows the node if this tree holds its code. A right that
// exists but is not in this tree changes nothing on screen.
void TfrmOperPower::FindRight(QTreeWidget* tree)
{
    if (tree->topLevelItemCount() == 0)
        return;
    const QString text = InputText(QStringLiteral("权限查找"), QStringLiteral("提示：请输入权限名称...")).trimmed();
    if (text.isEmpty())
        return;
    QSqlError error;
    const int code = OperatorRights::findRight(DM_data->db(), text, &error);
    // A negative code means the lookup failed and zero means no such right, so the two get
    // different messages.
    if (code < 0) {
        LogError(error, kOperPowerUnit, QStringLiteral("FindRight"), QStringLiteral("查找权限错误！"));
        return;
    }
    if (code == 0) {
        ShowMessage(QStringLiteral("“") + text + QStringLiteral("”无此权限！"), QStringLiteral("系统提示"),
                    MsgIcon::Information);
        return;
    }
    showPowerNode(tree, findCode(tree, code));
}

// Turns the outcome of a rights write into a message and returns true just for Done, so callers
// stop on anything else. The write runs while the arguments are evaluated, so m_error is already
// filled when the Failed case logs it.
bool TfrmOperPower::rightsWritten(OperatorRights::WriteOutcome outcome, const QString& procTag, const QString& note)
{
    switch (outcome) {
    case OperatorRights::WriteOutcome::Done:
        return true;
    case OperatorRights::WriteOutcome::Missing:
        ShowWarning(QStringLiteral("该操作员已不存在！"));
        // The list is out of date here, so it is read again, staying at the same row number where
        // possible.
        loadOperators({}, DblkOper->currentRow());
        return false;
    case OperatorRights::WriteOutcome::SameOperator:
        ShowWarning(QStringLiteral("复制权限的操作员与当前操作员相同，无需粘贴！"));
        return false;
    case OperatorRights::WriteOutcome::SourceMissing:
        ShowWarning(QStringLiteral("复制权限的操作员%1已不存在，不能粘贴！").arg(m_copiedOperator));
        // Cleared after the warning, which still needs the id for its text.
        m_copiedOperator.clear();
        ActPaste->setEnabled(false);
        loadOperators({}, DblkOper->currentRow());
        return false;
    case OperatorRights::WriteOutcome::Failed:
        break;
    }
    LogError(m_error, kOperPowerUnit, procTag, note);
    return false;
}

void TfrmOperPower::btnApplyClick()
{
    const QString id = currentOperator();
    if (id.isEmpty())
        return;
    if (!rightsWritten(OperatorRights::SaveOperatorRights(DM_data->db(), id, treeCodes(LeftTree), &m_error),
                       QStringLiteral("btnApplyClick"), QStringLiteral("保存权限错误！")))
        return;
    write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("保存操作员") + id + QStringLiteral("的权限"));
    // Reads the rights back so that the trees show what is stored, not the edited state.
    loadTrees();
    ShowInfo(QStringLiteral("权限保存成功！"));
}

void TfrmOperPower::CopyRights()
{
    if (DblkOper->count() == 0 || currentOperator().isEmpty())
        return;
    // Remembers the id alone. The paste passes this id to PasteOperatorRights, so unsaved moves in
    // the trees are not part of what is copied.
    m_copiedOperator = currentOperator();
    ActPaste->setEnabled(true);
}

void TfrmOperPower::PasteRights()
{
    const QString id = currentOperator();
    // The question comes last in the condition, so it is asked only when both a source and a
    // target operator are known.
    if (m_copiedOperator.isEmpty() || id.isEmpty()
        || AskYesNo(QStringLiteral("确定要用操作员%1的权限替换操作员%2的权限吗？").arg(m_copiedOperator, id)) != IDYES)
        return;
    if (!rightsWritten(OperatorRights::PasteOperatorRights(DM_data->db(), m_copiedOperator, id, &m_error),
                       QStringLiteral("PasteRights"), QStringLiteral("粘贴权限错误！")))
        return;
    write_sys_log(DM_data->LoginUserID, logModule(),
                  QStringLiteral("复制操作员%1的权限给操作员%2").arg(m_copiedOperator, id));
    loadTrees();
    ShowInfo(QStringLiteral("权限粘贴成功！"));
}

void TfrmOperPower::RemoveAllRights()
{
    const QString id = currentOperator();
    if (id.isEmpty() || AskYesNo(QStringLiteral("确定要删除操作员%1的所有权限吗？").arg(id)) != IDYES)
        return;
    if (!rightsWritten(OperatorRights::RemoveOperatorRights(DM_data->db(), id, &m_error),
                       QStringLiteral("RemoveAllRights"), QStringLiteral("删除权限错误！")))
        return;
    write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("删除操作员") + id + QStringLiteral("的所有权限"));
    loadTrees();
    ShowInfo(QStringLiteral("权限删除成功！"));
}

// Refuses the logged-in operator and the master operator before asking for confirmation.
// RemoveOperator can still report both cases, so they are handled again in the switch.
void TfrmOperPower::RemoveOperatorClick()
{
    const QString id = currentOperator();
    if (id.isEmpty())
        return;
    if (id.compare(DM_data->LoginUserID.trimmed(), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("不能删除当前登录的操作员！"));
        return;
    }
    if (isMasterOperator(id)) {
        ShowWarning(QStringLiteral("不能删除系统管理员！"));
        return;
    }
    if (AskYesNo(QStringLiteral("确定要删除操作员%1吗？").arg(id)) != IDYES)
        return;
    // Kept from before the removal, so that the reload can select the row nearest to the deleted
    // operator.
    const int row = DblkOper->currentRow();
    QSqlError error;
    switch (OperatorRights::RemoveOperator(DM_data->db(), id, DM_data->LoginUserID, &error)) {
    case OperatorRights::RemoveOutcome::Failed:
        LogError(error, kOperPowerUnit, QStringLiteral("RemoveOperator"), QStringLiteral("删除操作员错误！"));
        return;
    case OperatorRights::RemoveOutcome::OwnAccount:
        ShowWarning(QStringLiteral("不能删除当前登录的操作员！"));
        return;
    case OperatorRights::RemoveOutcome::MasterOperator:
        ShowWarning(QStringLiteral("不能删除系统管理员！"));
        return;
    // An operator that is already gone leaves the switch like a successful removal, because the
    // list needs reloading in both cases. The other outcomes return and keep the list and trees as
    // they are.
    case OperatorRights::RemoveOutcome::Missing:
        ShowWarning(QStringLiteral("该操作员已不存在！"));
        break;
    case OperatorRights::RemoveOutcome::Removed:
        write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("删除操作员") + id);
        ShowInfo(QStringLiteral("操作员删除成功！"));
        break;
    }
    loadOperators({}, row);
}

// Creates a new form on each call, so operators and rights are read afresh and paste is disabled
// until something is copied in that form.
void ShowOperPower()
{
    ModalHost::show(new TfrmOperPower, QApplication::activeWindow());
}
