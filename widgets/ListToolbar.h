#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class DataGrid;
class QAction;
class QHBoxLayout;
class QToolButton;

// The tool vocabulary of list, query and report forms over one grid:
// "搜索" (quick locate on the current column), "列设置" with "设置显示列" and
// "恢复默认列", "导出" (the shown rows to a spreadsheet under the grid's
// export title; only with the export right) and "退出".  A form makes its own
// buttons with addButton and lists the buttons it shows, in their order, with
// setButtons; until it does, its own buttons stand before the four standard
// ones.
class ListToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit ListToolbar(DataGrid* grid, QWidget* parent = nullptr);

    // Makes a form's own button (shown before the standard ones until the
    // form calls setButtons).
    QToolButton* addButton(const QString& objectName, const QString& caption);
    // Shows exactly these buttons (the form's own and standard ones), in
    // this order; a button left out is hidden.
    void setButtons(const QList<QToolButton*>& buttons);
    // The buttons shown, in their order.
    QList<QToolButton*> buttons() const;
    // Whether "导出" may be used now (rows to export); it stays disabled
    // without the export right whatever the form says.
    void setExportEnabled(bool enabled);
    // What "退出" does; closes the module form (or the window) holding the toolbar unless told otherwise.
    void setExitHandler(std::function<void()> handler) { m_exit = std::move(handler); }
    // Where "导出" writes; asks with a file dialog unless told otherwise.
    void setExportPathProvider(std::function<QString(const QString& title)> provider)
    {
        m_exportPath = std::move(provider);
    }

    // Two more items of "列设置" for a second grid of the form (its own
    // layout key): choose its columns and store them, forget its layout.
    void addColumnActions(DataGrid* grid, const QString& chooseCaption, const QString& resetCaption);

    DataGrid* grid() const;
    // The grid the tools act on (a form with pages: the page in view).
    void setGrid(DataGrid* grid);

    QToolButton* BtnSearch;
    QToolButton* BtnColumns;
    QAction* NSetColumns;
    QAction* NResetColumns;
    QToolButton* BtnExport;
    QToolButton* BtnExit;

public slots:
    void BtnSearchClick();
    void NSetColumnsClick();
    void NResetColumnsClick();
    void BtnExportClick();
    void BtnExitClick();

private:
    void arrange();

    QPointer<DataGrid> m_grid;
    QHBoxLayout* m_layout;
    QList<QToolButton*> m_own;
    QList<QToolButton*> m_shown;  // empty: the own buttons, then the standard ones
    QSet<QToolButton*> m_leftOut;
    std::function<void()> m_exit;
    std::function<QString(const QString&)> m_exportPath;
};

// "设置显示列" of a grid: the column chooser, then the choice stored under
// the grid's layout key.
void ChooseAndStoreColumns(DataGrid* grid);

// Writes a grid's shown rows to a file, when it has any, at the pace of an
// export the user waits for (ExportProgress: a long one shows how far it got
// and may be stopped); shows an error when the file cannot be written.  True
// when a file was written.
bool ExportGrid(DataGrid* grid, const QString& path);

// Where an export goes: a provider (tests) or, without one, the file dialog.
using ExportPathProvider = std::function<QString(const QString& title)>;
// The "导出" of every list: asks for a .xlsx path named after the grid's
// export title and writes the grid there.  Nothing happens without the export
// right, for an empty grid or when no path is chosen.  True when a file was
// written.
bool ExportGridAsking(DataGrid* grid, const ExportPathProvider& pathProvider = {});
// The export right (104020) of the operator.
bool MayExport();
