/*
 * Shows the items of a catalog in a list, beside the catalog's tree or on its own, and lets the
 * user add, edit, delete, copy, move and import them. The editor and the import sink are functions
 * passed in by the creator, while deletes and copies go through CatalogItems on the shared
 * connection. After a change the list is read again with refreshList. Copy and paste share
 * m_copied, the node last copied, and updatePaste keeps the paste action in step with it.
 * TFrmCatalogItemImport is an import dialog that takes its fields and sink from its creator.
 */
#include "widgets/CatalogItemList.h"

#include "core/Messages.h"
#include "core/DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace {
MasterListForm::MoveTexts itemMoveTexts(const QString& markedSuffix)
{
    MasterListForm::MoveTexts t;
    t.markedPrefix = QStringLiteral("已选类目为: ");
    t.markedSuffix = markedSuffix;
    t.askPrefix = QStringLiteral("是否将类目: ");
    t.askMiddle = QStringLiteral(" 移到");
    t.askSuffix = QStringLiteral("目录下吗?");
    t.moved = QStringLiteral("类目目录移动成功");
    t.moveFailed = QStringLiteral("类目目录移动失败!");
    t.askTitle = QStringLiteral("询问");
    t.markTitle = QStringLiteral("信息提示");
    t.noMark = QStringLiteral("请先选择需要更换的类目!");
    t.keepSingleMark = false;
    return t;
}

// Each item's code and name; several items each followed by ",".
QString markedNames(const MasterListForm::Mark& mark)
{
    // Two marked labels A and B give "A,B,", with the trailing comma; a single mark gives just
    // "A".
    const QString separator = mark.multi ? QStringLiteral(",") : QString();
    QString names;
    for (const QString& label : mark.labels)
        names += label + separator;
    return names;
}

// The menu is the action's parent and deletes it. The action goes in front of `before`, so
// successive calls with the same `before` keep their calling order.
QAction* treeAction(QMenu* menu, QAction* before, const char* name, const QString& text)
{
    auto* a = new QAction(text, menu);
    a->setObjectName(QLatin1String(name));
    menu->insertAction(before, a);
    return a;
}
} // namespace

// The form with a tree: items belong to a node, and the tree menu gains copy, paste and delete for
// a whole node's data.
TFrmCatalogItemList::TFrmCatalogItemList(const CatalogTreeSpec& tree, const CatalogItemTable& items,
                                         const QString& codeField, const QString& nameField,
                                         const CatalogItemTexts& texts, Editor editor, QWidget* parent)
    : MasterListForm(tree, {items.table, items.keyColumn, codeField, nameField, items.nodeColumn},
                     itemMoveTexts(texts.markedSuffix), parent),
      m_items(items), m_editor(std::move(editor)), m_nodeMissing(texts.nodeMissing)
{
    // the catalog is kept elsewhere: no node editing here
    for (QAction* a : {NNewNode, NNewChild, NRenameNode, NDeleteNode})
        a->setVisible(false);
    NCopyData = treeAction(TreePopup, NMove, "NCopyData", QStringLiteral("复制数据"));
    NPasteData = treeAction(TreePopup, NMove, "NPasteData", QStringLiteral("粘贴数据"));
    NDeleteData = treeAction(TreePopup, NMove, "NDeleteData", QStringLiteral("删除数据"));
    NPasteData->setEnabled(false);
    NMove->setText(QStringLiteral("更换目录(&S)"));
    // Removing the import action and adding it again moves it to the end of the menu, after the
    // new entries.
    TreePopup->removeAction(NImport);
    TreePopup->addAction(NImport);
    NImport->setText(QStringLiteral("导入数据(&E)"));
    NMark->setText(QStringLiteral("更换目录"));
    setEmptyTreeHint(texts.emptyTree);
    connect(NCopyData, &QAction::triggered, this, &TFrmCatalogItemList::NCopyDataClick);
    connect(NPasteData, &QAction::triggered, this, &TFrmCatalogItemList::NPasteDataClick);
    connect(NDeleteData, &QAction::triggered, this, &TFrmCatalogItemList::NDeleteDataClick);
    // The paste state depends on the selected node as well as on the copied one, so each change of
    // selection checks it again.
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFrmCatalogItemList::updatePaste);
    setUp();
}

// The form without a tree: the node-related columns are passed empty, and the node data actions
// are not created.
TFrmCatalogItemList::TFrmCatalogItemList(const CatalogItemTable& items, Editor editor, QWidget* parent)
    : MasterListForm({items.table, items.keyColumn, {}, {}, {}}, parent), m_items(items), m_editor(std::move(editor))
{
    setUp();
}

// Shared by both constructors; the button and the menu entry lead to the same import slot.
void TFrmCatalogItemList::setUp()
{
    BtnImport->setEnabled(true);
    NImport->setEnabled(true);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmCatalogItemList::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmCatalogItemList::BtnImportClick);
}

// Paste needs a copied node and a different selected node as its target. With node 3 copied, it is
// disabled on node 3 and enabled on node 5.
void TFrmCatalogItemList::updatePaste()
{
    const int node = selectedNode();
    NPasteData->setEnabled(m_copied >= 0 && node >= 0 && node != m_copied);
}

void TFrmCatalogItemList::addRecord(int node)
{
    // Key 0 and no grid tell the editor that this is a new item.
    m_editor(node, 0, nullptr);
    refreshList();
}

void TFrmCatalogItemList::modifyRecord(int node)
{
    // The row is noted before the refresh and restored after it, limited to the last record: row 5
    // in a list that now has four records becomes row 3.
    const int row = DBGrid1->currentIndex().row();
    m_editor(node, currentKey().toInt(), DBGrid1);
    refreshList();
    if (row >= 0 && DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(qMin(row, DBGrid1->recordCount() - 1));
}

// A double click on an open but empty list adds an item, since there is nothing to modify.
void TFrmCatalogItemList::gridDoubleClicked()
{
    if (listOpen() && DBGrid1->recordCount() == 0)
        BtnAddClick();
    else
        BtnModifyClick();
}

void TFrmCatalogItemList::deleteRecord()
{
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // With no row selected, the current row is the one to delete.
    if (rows.isEmpty())
        rows << DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    const int keyField = m->fieldIndex(m_items.keyColumn);
    // Rows are turned into key values here because the delete works by key, not by position in the
    // grid.
    QVariantList keys;
    for (int row : rows)
        keys << m->value(row, keyField);
    if (AskYesNo(QStringLiteral("是否确定删除所选项目？")) != IDYES)
        return;
    if (removeItems(keys))
        refreshList();
}

// Shows the failure message itself and returns false, so the caller only has to skip the refresh.
bool TFrmCatalogItemList::removeItems(const QVariantList& keys)
{
    if (CatalogItems::remove(DM_data->db(), m_items, keys))
        return true;
    ShowError(QStringLiteral("删除失败！"));
    return false;
}

bool TFrmCatalogItemList::clearItems(int node)
{
    if (CatalogItems::clearNode(DM_data->db(), m_items, node))
        return true;
    ShowError(QStringLiteral("删除数据失败！"));
    return false;
}

// Nodes cannot be created from this form: the result is always -1, and the error argument is left
// untouched.
int TFrmCatalogItemList::createNode(const QString&, int, QSqlError*)
{
    return -1;
}

void TFrmCatalogItemList::NCopyDataClick()
{
    const int node = selectedNode();
    if (node < 0)
        return;
    // Only the node's ID is remembered, so a paste takes the items the node has at that time, not
    // those it had when copied.
    m_copied = node;
    updatePaste();
}

void TFrmCatalogItemList::NPasteDataClick()
{
    const int node = selectedNode();
    // Repeats the conditions of updatePaste, so the slot does nothing if it is called while the
    // action should be disabled.
    if (m_copied < 0 || node < 0 || node == m_copied)
        return;
    if (!CatalogItems::copyNode(DM_data->db(), m_items, m_copied, node)) {
        ShowError(QStringLiteral("粘贴数据失败！"));
        return;
    }
    refreshList();
}

void TFrmCatalogItemList::NDeleteDataClick()
{
    const int node = selectedNode();
    if (node < 0)
        return;
    if (AskYesNo(QStringLiteral("您是否确定要删除本目录下的数据？")) != IDYES)
        return;
    if (clearItems(node))
        refreshList();
}

void TFrmCatalogItemList::BtnImportClick()
{
    // Imported items need a node to belong to, so without a selection the user gets a warning and
    // no dialog opens.
    const int node = selectedNode();
    if (node < 0) {
        ShowWarning(m_nodeMissing);
        return;
    }
    ModalHost::exec(createImport(node), window());
    // The list is read again however the dialog ended, as its result is not looked at.
    refreshList();
}

QString TFrmCatalogItemList::markMessage(const Mark& mark) const
{
    const QString names = markedNames(mark);
    return moveTexts().markedPrefix + names + moveTexts().markedSuffix;
}

QString TFrmCatalogItemList::moveQuestion(const Mark& mark, const QString& node) const
{
    const QString names = markedNames(mark);
    return moveTexts().askPrefix + names + moveTexts().askMiddle + node + moveTexts().askSuffix;
}

// The sink factory is only stored here and runs when createSink is called. The field mapping is
// kept under iniSection, so dialogs given different sections keep separate mappings.
TFrmCatalogItemImport::TFrmCatalogItemImport(const QString& caption, const QList<ImportField>& fields,
                                             const QString& iniSection, SinkFactory sink, QWidget* parent)
    : TFrmImportDialog(parent), m_sink(std::move(sink))
{
    setObjectName(QStringLiteral("FrmCatalogItemImport"));
    setCaption(caption);
    setFields(fields);
    setFieldMapStore(std::make_unique<IniFieldMapStore>(iniSection));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码"),
              QStringLiteral("3、不能保存的行不导入，结果中列出其行号和原因")});
    ApplyFormSkin(this);
}

// The field list is ignored; every call asks the factory for a sink and passes its ownership to
// the caller.
std::unique_ptr<ImportSink> TFrmCatalogItemImport::createSink(const QList<ImportField>&)
{
    return m_sink();
}
