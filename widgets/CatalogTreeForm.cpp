/*
 * Shows a catalog tree and runs its pop-up menu, from the click through a rights check, an editor
 * or delete function, and a fresh read of the table. The first show loads the tree; after that,
 * change notices for the same table reload it, except while the form's own edit or delete is
 * running. The SaveCatalogNode functions at the end serve the node dialogs: they turn a check and
 * a save step into one message and a yes or no.
 */
#include "widgets/CatalogTreeForm.h"

#include "core/DataModule.h"
#include "core/MasterDataChanges.h"
#include "core/Messages.h"
#include "widgets/CatalogTreeView.h"

#include <QAction>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString NoteTitle = QStringLiteral("系统提示");

void catalogNote(const QString& text)
{
    ShowMessage(text, NoteTitle, MsgIcon::Information);
}
} // namespace

TFrmCatalogTreeForm::TFrmCatalogTreeForm(CatalogTreeFormSpec spec, Editor editor, QWidget* parent)
    : ModuleForm(parent), m_spec(std::move(spec)), m_editor(std::move(editor))
{
    TreeView1 = new CatalogTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    // Items land in the menu in the order of these calls, since addMenuItem appends when no
    // `before` is given.
    auto add = [this](const char* name, const QString& text, void (TFrmCatalogTreeForm::*slot)()) {
        QAction* a = addMenuItem(name, text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    NNewRoot = add("NNewRoot", QStringLiteral("新增根目录(&N)"), &TFrmCatalogTreeForm::NNewRootClick);
    NNewChild = add("NNewChild", QStringLiteral("新建子目录"), &TFrmCatalogTreeForm::NNewChildClick);
    NModify = add("NModify", QStringLiteral("修改(&X)"), &TFrmCatalogTreeForm::NModifyClick);
    NDelete = add("NDelete", QStringLiteral("删除(&D)"), &TFrmCatalogTreeForm::NDeleteClick);
    m_separator = PopupMenu1->addSeparator();
    NRefresh = add("NRefresh", QStringLiteral("刷新(&U)"), &TFrmCatalogTreeForm::NRefreshClick);
    NClose = add("NClose", QStringLiteral("关闭(&E)"), &TFrmCatalogTreeForm::requestClose);
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the tree widget itself.
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    resize(320, 460);

    // Notices before the first show are ignored because showEvent reads the table anyway, and
    // those during an own change because the form refreshes itself afterwards. Table names are
    // compared without regard to case.
    connect(MasterDataNotifier::instance(), &MasterDataNotifier::changed, this, [this](const QString& table) {
        if (!m_loaded || m_ownChange || table.compare(m_spec.tree.table, Qt::CaseInsensitive) != 0)
            return;
        // Selection and folding are carried over by node id; with m_expand set, the expandAll
        // below then overrides the restored folding.
        ReloadCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), m_spec.tree));
        if (m_expand)
            TreeView1->expandAll();
    });
}

QAction* TFrmCatalogTreeForm::addMenuItem(const char* name, const QString& text, QAction* before)
{
    auto* a = new QAction(text, PopupMenu1);
    a->setObjectName(QLatin1String(name));
    PopupMenu1->insertAction(before, a);
    return a;
}

// Loading waits for the first show, when the member's constructor has finished: its menu changes
// and expand setting then count, and firstShown reaches the member's override. Later shows do not
// read the table again.
void TFrmCatalogTreeForm::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        // members without the pop-up (a drop-down) have switched it off by now
        if (TreeView1->contextMenuPolicy() == Qt::CustomContextMenu && NNewRoot->isVisible())
            TreeView1->setPlaceholderText(FirstNodeHint(NNewRoot->text()));
        NRefreshClick();
        firstShown();
    }
}

// Builds the tree from nothing, so unlike the reload on a change notice it drops the selection.
void TFrmCatalogTreeForm::NRefreshClick()
{
    // a failed read shows an empty tree; it is logged
    FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), m_spec.tree));
    if (m_expand)
        TreeView1->expandAll();
}

void TFrmCatalogTreeForm::edit(int mode, int id)
{
    // The rollback restores the flag on every way out, including an exception. It stays set
    // through the refresh, so a notice sent during the edit causes no second load.
    const QScopedValueRollback own(m_ownChange, true);
    if (m_editor && m_editor(mode, id))
        NRefreshClick();
}

void TFrmCatalogTreeForm::NNewRootClick()
{
    edit(AddNode, -1);
}

void TFrmCatalogTreeForm::NNewChildClick()
{
    // Without a selection the id is -1, which as a parent means a new root; the test below keeps
    // this command from adding one by accident.
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(AddNode, id);
}

void TFrmCatalogTreeForm::NModifyClick()
{
    // The right is tested before the selection, so an operator without it is told so even when no
    // node is selected.
    if (!DM_data->RightModify) {
        catalogNote(QStringLiteral("没有修改基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    if (id >= 0)
        edit(ModifyNode, id);
}

void TFrmCatalogTreeForm::NDeleteClick()
{
    if (!DM_data->RightDelete) {
        catalogNote(QStringLiteral("没有删除基础资料权限！"));
        return;
    }
    const int id = CatalogTreeSelectedID(TreeView1);
    // The question comes after the selection test, so it is not asked when there is nothing to
    // delete.
    if (id < 0 || AskYesNo(m_spec.deleteQuestion) != IDYES)
        return;
    // Set after the question is answered: while the box is open, changes made elsewhere still
    // reload the tree.
    const QScopedValueRollback own(m_ownChange, true);
    const CatalogTree::DeleteResult result = m_spec.remove(DM_data->db(), id);
    // Refusals and failures leave the tree as it is. Missing is treated like Deleted, so the view
    // is read again and matches the table.
    switch (result.outcome) {
    case CatalogTree::DeleteOutcome::HasChildren:
    case CatalogTree::DeleteOutcome::InUse:
        ShowMessage(result.message, m_spec.refusalTitle, MsgIcon::Information);
        return;
    case CatalogTree::DeleteOutcome::Failed:
        if (!m_spec.failedText.isEmpty())
            catalogNote(m_spec.failedText);
        return;
    case CatalogTree::DeleteOutcome::Deleted:
    case CatalogTree::DeleteOutcome::Missing:
        NRefreshClick();
        return;
    }
}

// Adapts a save step that knows just yes or no: false becomes Failed and ends in the general
// failure message, never in a refusal's warning.
bool SaveCatalogNode(const QString& problem, const std::function<bool()>& save)
{
    return SaveCatalogNode(problem, [&] {
        StepOutcome out;
        out.status = save() ? StepOutcome::Done : StepOutcome::Failed;
        return out;
    });
}

bool SaveCatalogNode(const QString& problem, const std::function<StepOutcome()>& save)
{
    // A problem found by the caller's check ends here, before `save` has touched the database.
    if (!problem.isEmpty()) {
        ShowInfo(problem);
        return false;
    }
    const StepOutcome out = save();
    // Refused is tested before done() because it carries its own message, which the general
    // failure text would otherwise hide.
    if (out.status == StepOutcome::Refused) {
        ShowWarning(out.message);
        return false;
    }
    if (!out.done()) {
        ShowInfo(QStringLiteral("数据保存失败!"));
        return false;
    }
    ShowInfo(QStringLiteral("数据保存成功!"));
    return true;
}
