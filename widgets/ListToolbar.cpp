/*
 * Lays out a row of tool buttons over one grid and sends their clicks to free functions that
 * choose columns and export rows, so that forms can call those functions without a toolbar. The
 * row is rebuilt by arrange() from buttons() whenever a button is added or the list of shown
 * buttons changes. The grid is held weakly and may be swapped or destroyed, so the click handlers
 * act on whatever grid is set at that moment and do nothing without one. An export passes the
 * right check, then the choice of a path, then the write with its progress.
 */
#include "widgets/ListToolbar.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/ExportProgress.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/UntCheckCol.h"
#include "widgets/UntDingwei.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {
QToolButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}
} // namespace

ListToolbar::ListToolbar(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("ListToolbar"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 2, 4, 2);

    BtnSearch = makeButton(this, QStringLiteral("BtnSearch"), QStringLiteral("搜索"));
    BtnColumns = makeButton(this, QStringLiteral("BtnColumns"), QStringLiteral("列设置"));
    auto* menu = new QMenu(BtnColumns);
    NSetColumns = menu->addAction(QStringLiteral("设置显示列"));
    NSetColumns->setObjectName(QStringLiteral("NSetColumns"));
    NResetColumns = menu->addAction(QStringLiteral("恢复默认列"));
    NResetColumns->setObjectName(QStringLiteral("NResetColumns"));
    BtnColumns->setMenu(menu);
    BtnColumns->setPopupMode(QToolButton::InstantPopup);
    BtnExport = makeButton(this, QStringLiteral("BtnExport"), QStringLiteral("导出"));
    BtnExit = makeButton(this, QStringLiteral("BtnExit"), QStringLiteral("退出"));
    // Applies the export right from the start. The right is read again only on the next call, not
    // when it changes.
    setExportEnabled(true);
    arrange();

    connect(BtnSearch, &QToolButton::clicked, this, &ListToolbar::BtnSearchClick);
    connect(NSetColumns, &QAction::triggered, this, &ListToolbar::NSetColumnsClick);
    connect(NResetColumns, &QAction::triggered, this, &ListToolbar::NResetColumnsClick);
    connect(BtnExport, &QToolButton::clicked, this, &ListToolbar::BtnExportClick);
    connect(BtnExit, &QToolButton::clicked, this, &ListToolbar::BtnExitClick);
}

void ListToolbar::setGrid(DataGrid* grid)
{
    m_grid = grid;
}

DataGrid* ListToolbar::grid() const
{
    return m_grid;
}

QToolButton* ListToolbar::addButton(const QString& objectName, const QString& caption)
{
    QToolButton* b = makeButton(this, objectName, caption);
    m_own << b;
    arrange();
    return b;
}

void ListToolbar::setButtons(const QList<QToolButton*>& buttons)
{
    m_shown = buttons;
    arrange();
}

QList<QToolButton*> ListToolbar::buttons() const
{
    // An empty list means the default order, so setButtons({}) brings back the own and standard
    // buttons instead of hiding them.
    if (!m_shown.isEmpty())
        return m_shown;
    return m_own + QList<QToolButton*>{BtnSearch, BtnColumns, BtnExport, BtnExit};
}

void ListToolbar::arrange()
{
    // Deleting a layout item leaves its button alive, since the toolbar owns that as its child.
    // Emptying the layout also drops the old stretch, which would otherwise stay between the
    // buttons.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    const QList<QToolButton*> shown = buttons();
    // a button left out is hidden; listed again, it shows (unless the form hid it)
    for (QToolButton* b : m_own + QList<QToolButton*>{BtnSearch, BtnColumns, BtnExport, BtnExit}) {
        const bool listed = shown.contains(b);
        // m_leftOut records just the buttons hidden here. If a form has hidden BtnExport itself,
        // leaving it out does not record it, and listing it again later does not show it.
        if (!listed && !b->isHidden()) {
            b->hide();
            m_leftOut.insert(b);
        } else if (listed && m_leftOut.remove(b)) {
            b->show();
        }
    }
    for (QToolButton* b : shown)
        m_layout->addWidget(b);
    m_layout->addStretch();
}

void ListToolbar::setExportEnabled(bool enabled)
{
    BtnExport->setEnabled(enabled && MayExport());
}

void ListToolbar::BtnSearchClick()
{
    if (m_grid)
        QuickLocate(m_grid, m_grid->currentPosition());
}

void ListToolbar::NSetColumnsClick()
{
    if (m_grid)
        ChooseAndStoreColumns(m_grid);
}

// The grid must not be null. The key is read once, so both stored copies belong to the same layout
// even though the chooser runs in between.
void ChooseAndStoreColumns(DataGrid* grid)
{
    const QString key = grid->layoutKey();
    ChooseGridColumns(grid, key);
    // After "默认" the forgotten layout stays forgotten until the form is reopened.
    if (!key.isEmpty() && !grid->layoutWasReset()) {
        SaveGridLayout(grid->columns(), key);
        WriteGridColumns(grid->columns(), key + QStringLiteral("_sx"));
    }
}

void ListToolbar::addColumnActions(DataGrid* grid, const QString& chooseCaption, const QString& resetCaption)
{
    QMenu* menu = BtnColumns->menu();
    QPointer<DataGrid> target(grid);
    // The grid is the context of the connection, so it must not be null here. When it is destroyed
    // the connection goes with it; the menu item stays and does nothing.
    connect(menu->addAction(chooseCaption), &QAction::triggered, grid, [target] {
        if (target)
            ChooseAndStoreColumns(target);
    });
    connect(menu->addAction(resetCaption), &QAction::triggered, grid, [target] {
        if (target)
            target->resetLayout();
    });
}

void ListToolbar::NResetColumnsClick()
{
    if (m_grid)
        m_grid->resetLayout();
}

void ListToolbar::BtnExportClick()
{
    ExportGridAsking(m_grid, m_exportPath);
}

void ListToolbar::BtnExitClick()
{
    // A handler replaces the default completely: nothing is closed here after it returns.
    if (m_exit) {
        m_exit();
        return;
    }
    // A docked form sits inside the main window: close the form, not the window.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<ModuleForm*>(w)) {
            form->requestClose();
            return;
        }
    }
    // Reached when no ModuleForm is among the parents, as in a plain dialog.
    window()->close();
}

bool ExportGrid(DataGrid* grid, const QString& path)
{
    if (!grid || grid->recordCount() == 0)
        return false;
    ExportProgress pace(grid->recordCount(), grid->window());
    QString error;
    if (grid->exportTo(path, &error, &pace))
        return true;
    // A stopped export also makes exportTo() fail; stopped() tells it from a real error, so the
    // user's own stop brings no error message.
    if (!pace.stopped())
        ShowError(QStringLiteral("导出失败：%1").arg(error));
    return false;
}

bool MayExport()
{
    return DM_data && DM_data->RightExport;
}

bool ExportGridAsking(DataGrid* grid, const ExportPathProvider& pathProvider)
{
    // Checked before a path is asked for, so nobody picks a file for an export that cannot run.
    // This also covers callers that bypass the disabled button.
    if (!MayExport() || !grid || grid->recordCount() == 0)
        return false;
    const QString title = grid->exportTitle();
    QString path;
    if (pathProvider) {
        // A provider's path is used as it is; the suffix is added just to a name from the dialog.
        path = pathProvider(title);
    } else {
        path = QFileDialog::getSaveFileName(grid->window(), QStringLiteral("导出"),
                                            (title.isEmpty() ? QStringLiteral("export") : title)
                                                + QStringLiteral(".xlsx"),
                                            QStringLiteral("Excel (*.xlsx)"));
        // "stock" becomes "stock.xlsx" and "stock.csv" becomes "stock.csv.xlsx", while
        // "STOCK.XLSX" stays. An empty path means cancelled and must stay empty for the test
        // below.
        if (!path.isEmpty() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            path += QStringLiteral(".xlsx");
    }
    return !path.isEmpty() && ExportGrid(grid, path);
}
