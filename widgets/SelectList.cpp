/*
 * Fills a tree with key and text pairs and hands the chosen pair back through the shared DM_data.
 * The query runs once, inside the constructor, so its SQL and field names must be set on DM_data
 * before the dialog is built. Closing without a choice leaves SelectedText and SelectedKey as they
 * were, so only the accepted dialog result marks a new pick.
 */
#include "widgets/SelectList.h"

#include "core/ComboLists.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "widgets/FormSkin.h"

#include <QKeyEvent>
#include <QSqlError>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int SelectKeyRole = Qt::UserRole;
constexpr int SelectTextRole = Qt::UserRole + 1;
} // namespace

Tfrm_select::Tfrm_select(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_select"));
    setWindowTitle(QStringLiteral("选择"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);
    resize(300, 400);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &Tfrm_select::choose);
    ApplyFormSkin(this);
    refresh();
}

void Tfrm_select::refresh()
{
    TreeView1->clear();
    QList<ComboRow> rows;
    QSqlError error;
    // A failed read is logged and leaves the list empty; the dialog can still be opened and
    // cancelled.
    if (!ComboLists::keyTextRows(DM_data->db(), DM_data->SelectSQL, DM_data->SelectKeyField,
                                 DM_data->SelectTextField, rows, &error)) {
        LogError(error, QStringLiteral("ufrm_select"), QStringLiteral("Refresh"), QStringLiteral("显示！"));
        return;
    }
    for (const ComboRow& row : rows) {
        const QString key = row.object.toString();
        auto* item = new QTreeWidgetItem(TreeView1, {row.text + QLatin1Char(' ') + key});
        item->setData(0, SelectKeyRole, key);
        item->setData(0, SelectTextRole, row.text);
    }
}

void Tfrm_select::choose()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    // An item can be current without being selected; then nothing is taken and the dialog stays
    // open.
    if (!item || !item->isSelected())
        return;
    DM_data->SelectedText = item->data(0, SelectTextRole).toString();
    DM_data->SelectedKey = item->data(0, SelectKeyRole).toString();
    accept();
}

void Tfrm_select::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog, which would use Enter for a default button. Other keys pass on, so
    // Escape still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}
