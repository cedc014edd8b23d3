/*
 * Shows the dictionary lists in a tree and the entries of the selected one beside it, and passes
 * each addition, renaming and removal to the Dictionary functions. The tree items carry the list
 * ids and the entry items their order numbers, and the two together identify an entry to the
 * database. Selecting a list reloads its entries; the buttons and the context menu share the same
 * slots. The outcome of a call decides whether the shown list is patched, reloaded or left alone.
 */
#include "masterdata/UntBJSZ.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/DictionaryService.h"
#include "widgets/FormSkin.h"
#include "widgets/InputText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QToolButton* barButton(QWidget* parent, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

void refuseDuplicate()
{
    ShowMessage(QStringLiteral("数据重复，请重新输入!"), QStringLiteral("提示"), MsgIcon::Error);
}
} // namespace

TFrm_BJSZ::TFrm_BJSZ(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("Frm_BJSZ"));
    setCaption(QStringLiteral("数据字典"));
    BtnAdd = barButton(this, QStringLiteral("BtnAdd"), QStringLiteral("新增"), QStringLiteral("增加枚举值"));
    BtnModify = barButton(this, QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = barButton(this, QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnExit = barButton(this, QStringLiteral("BtnExit"), QStringLiteral("退出"), QStringLiteral("退出该窗口"));
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {BtnAdd, BtnModify, BtnDelete, BtnExit})
        bar->addWidget(b);
    bar->addStretch();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Without this policy the list would not emit customContextMenuRequested, which opens the menu
    // below.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(ListBox1);
    split->setSizes({220, 420});

    PopupMenu1 = new QMenu(this);
    NAdd = PopupMenu1->addAction(QStringLiteral("新增"), this, &TFrm_BJSZ::BtnAddClick);
    NModify = PopupMenu1->addAction(QStringLiteral("修改"), this, &TFrm_BJSZ::BtnModifyClick);
    NDelete = PopupMenu1->addAction(QStringLiteral("删除"), this, &TFrm_BJSZ::BtnDeleteClick);
    NExit = PopupMenu1->addAction(QStringLiteral("退出"), this, &TFrm_BJSZ::requestClose);
    // A scrolling view reports the position relative to its viewport, so the viewport does the
    // mapping to the screen.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(split);

    connect(BtnAdd, &QToolButton::clicked, this, &TFrm_BJSZ::BtnAddClick);
    connect(BtnModify, &QToolButton::clicked, this, &TFrm_BJSZ::BtnModifyClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrm_BJSZ::BtnDeleteClick);
    connect(BtnExit, &QToolButton::clicked, this, &TFrm_BJSZ::requestClose);
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFrm_BJSZ::showEntries);

    ApplyFormSkin(this);
    // The lists are read once, here, so DM_data and its database must be ready before the form is
    // created.
    for (const Dictionary::List& list : Dictionary::lists(DM_data->db())) {
        auto* item = new QTreeWidgetItem(TreeView1, {list.name});
        item->setData(0, Qt::UserRole, list.id);
    }
}

int TFrm_BJSZ::selectedList() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    // The slots take a negative number as no selection, so list ids must be 0 or greater.
    return selected.isEmpty() ? -1 : selected.first()->data(0, Qt::UserRole).toInt();
}

QString TFrm_BJSZ::selectedListName() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TFrm_BJSZ::showEntries()
{
    // Cleared before the selection is tested, so that losing the selection leaves an empty list
    // and not the entries of the former one.
    ListBox1->clear();
    const int list = selectedList();
    if (list < 0)
        return;
    for (const Dictionary::Entry& e : Dictionary::entries(DM_data->db(), list)) {
        auto* item = new QListWidgetItem(e.text, ListBox1);
        // The order number is what modify and remove later name the entry by; its row in the list
        // box plays no part.
        item->setData(Qt::UserRole, e.order);
    }
}

void TFrm_BJSZ::BtnAddClick()
{
    const int list = selectedList();
    if (list < 0)
        return;
    const QString text = InputText(selectedListName(), QStringLiteral("新增提示：请输入数据内容..."));
    // An empty answer ends the action without a message.
    if (text.isEmpty())
        return;
    int order = 0;
    switch (Dictionary::add(DM_data->db(), list, text, &order)) {
    case Dictionary::Outcome::Done: {
        // The new entry is appended without reading the list again. It gets the order number that
        // add returned, so it can be renamed or deleted at once.
        auto* item = new QListWidgetItem(text, ListBox1);
        item->setData(Qt::UserRole, order);
        return;
    }
    case Dictionary::Outcome::Duplicate:
        refuseDuplicate();
        return;
    default:
        ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
}

void TFrm_BJSZ::BtnModifyClick()
{
    const int list = selectedList();
    QListWidgetItem* item = ListBox1->currentItem();
    if (list < 0 || !item)
        return;
    const QString text = InputText(selectedListName(), QStringLiteral("修改提示：请输入数据内容..."), item->text());
    // Unchanged text never reaches the database. The comparison is exact, so a change of letter
    // case alone still goes to modify.
    if (text.isEmpty() || text == item->text())
        return;
    switch (Dictionary::modify(DM_data->db(), list, item->data(Qt::UserRole).toInt(), text)) {
    case Dictionary::Outcome::Done:
        // A renaming keeps the order number, so the item needs just its new text.
        item->setText(text);
        return;
    case Dictionary::Outcome::Duplicate:
        refuseDuplicate();
        return;
    case Dictionary::Outcome::Missing:
        // The entry is no longer in the database; reloading takes the stale item out of the list.
        showEntries();
        return;
    case Dictionary::Outcome::Failed:
        ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
}

void TFrm_BJSZ::BtnDeleteClick()
{
    const int list = selectedList();
    QListWidgetItem* item = ListBox1->currentItem();
    if (list < 0 || !item)
        return;
    if (AskYesNo(QStringLiteral("是否确定要删除“%1”？").arg(item->text())) != IDYES)
        return;
    // Any outcome other than Failed reloads the list, so an entry that is already gone from the
    // database disappears from view too.
    switch (Dictionary::remove(DM_data->db(), list, item->data(Qt::UserRole).toInt())) {
    case Dictionary::Outcome::Failed:
        ShowInfo(QStringLiteral("删除失败！"));
        return;
    default:
        showEntries();
        return;
    }
}
