#pragma once

#include "widgets/GridLayout.h"

#include <QList>
#include <QPointer>
#include <QSqlError>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariantList>
#include <functional>

class GridModel;
class QSqlDatabase;
struct GridReadFrame;

// Paints every cell of a data grid: striped rows, white on the selection
// colour for the selected cell.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Paints one column on light yellow, the column the user types in, keeping
// the window text colour when selected; the other cells as every grid's.
// An alignment, when given, is the column's own.
class HighlightedColumnDelegate : public GridCellDelegate
{
    Q_OBJECT
public:
    HighlightedColumnDelegate(int column, Qt::Alignment alignment, QObject* parent);
    // More than one column typed in (the alignment holds for each).
    void setColumns(const QList<int>& columns) { m_columns = columns; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // The column's alignment lives here: painting reads the option again.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QList<int> m_columns;
    Qt::Alignment m_alignment;
};

// The data grid of every list, query and document form: rows read once into
// memory, the striped cell painting, sorting on a title click, the column
// layout kept in "FieldData.ini" under a layout key, and export.
//
// A form gives the designed columns, a layout key, an export title and a
// query.  The layout is loaded when the grid is first shown and stored when
// it is hidden (the form closes).  Columns are addressed by position: the
// order the user sees, hidden columns included.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    GridModel* gridModel() const { return m_model; }

    // The designed columns; they become the current ones.
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> designedColumns() const { return m_design; }
    // The current columns in position order.
    QList<GridColumn> columns() const;
    // Shows the given columns in the given order.
    void applyColumns(const QList<GridColumn>& columns);
    int columnCountAll() const { return static_cast<int>(m_columns.size()); }
    void setColumnVisibleAt(int position, bool visible);
    // Fields never shown, whatever a stored layout or a column choice says
    // (columns of a right the operator does not hold).
    void setWithheldFields(const QStringList& fields);
    bool isWithheld(const QString& field) const;
    int currentPosition() const;
    // Makes a row current, keeping the current column.
    void setCurrentRow(int row);
    // Makes the first row current where no row is, the rows left where they
    // were scrolled: a row the user chose while a list streamed in stays.
    void keepChosenRowElseFirst();

    void setLayoutKey(const QString& key) { m_layoutKey = key; }
    QString layoutKey() const { return m_layoutKey; }
    void setExportTitle(const QString& title) { m_exportTitle = title; }
    QString exportTitle() const { return m_exportTitle; }
    // The text colour of a shown row that is not selected (a state the list
    // paints); an invalid colour keeps the grid's.
    // Decimals for the display formats of money and date fields.
    void setFieldDecimals(int decimals) { m_decimals = decimals; }
    // Fields shown as the number they are whatever the decimals (counts).
    void setCountFields(const QStringList& fields) { m_countFields = fields; }
    // Whether a title click sorts the rows (on unless told; reports whose
    // row order is their meaning turn it off).
    void setTitleSort(bool sorts) { m_titleSort = sorts; }

    // Runs a statement on the program's connection and shows its rows; the
    // values are bound in order.  False after a logged error, the grid then
    // empty.  One round trip through libpq (ReadGridRows); the rows keep the
    // server's text until a cell is asked for.  `timeoutSeconds` > 0: the
    // longest it may run on the server, sent with it; the connection's own
    // limit holds again after it.
    bool open(const QString& sql, const QVariantList& values = {}, int timeoutSeconds = 0);
    // The same on another connection (a benchmark's, a tool's own).
    bool open(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}, int timeoutSeconds = 0);
    // The list family's reading: a statement still running after
    // `streamAfter` milliseconds shows the rows that have come, and the rest
    // as they come, read on a thread of its own while the program goes on
    // answering (GridReader::readOnThread).  Until the rest is in, the
    // window paints, switches tabs and takes any click or key; the grid's
    // scrolling and the widgets of `actWhileReading` (the list's 查询, 关闭
    // and conditions) act at once, a new open of this grid abandoning the
    // reading (its rows never mix with the new ones) and closing the form
    // too.  Whatever asks for the connection meanwhile (the program's one:
    // another statement on it would lose the rows still to come) waits for
    // the rest with the window answering, and a click or key on the form's
    // other tools is handed on once the rest is in, so that sorting,
    // searching and exporting see the whole list (GridReadGuard).  open()
    // returns once the rows are all in, as without it.
    void setStreamed(bool streamed, const QList<QWidget*>& actWhileReading = {});
    void setStreamAfter(int milliseconds) { m_streamAfter = milliseconds; }
    // Whether a streamed reading runs now.
    bool isReading() const { return m_frame != nullptr; }
    // Whether the last open was abandoned before its rows were all in (a
    // new open of the grid, or its form closed); false after one that
    // ended, read or failed.
    bool wasAbandoned() const { return m_abandoned; }
    // A failed open is written to the error log without a message box (a
    // list that has already told the operator).
    void setQuietErrors(bool quiet) { m_quietErrors = quiet; }
    // The error of the last failed open (the database's message); cleared by
    // an open that succeeds.
    const QSqlError& lastError() const { return m_lastError; }
    int recordCount() const;

    // Loads the stored layout now (normally done on first show).
    void loadLayout();
    // Stores the current layout (normally done when the grid is hidden).
    void saveLayout();
    // Forgets the stored layout after asking; the grid stores no layout until
    // it is shown again by a new form.  True when the layout was forgotten.
    bool resetLayout();
    bool layoutWasReset() const { return m_layoutReset; }
    // The stored layouts were erased elsewhere: keep the columns on screen but
    // store nothing, so that the next form starts with the designed layout.
    void forgetStoredLayout() { m_layoutReset = true; }

    // Writes the visible columns and rows to a .xlsx file under the export
    // title.  False with a reason when the file could not be written.
    bool exportTo(const QString& path, QString* error = nullptr) const;

signals:
    // A streamed reading has shown `rows` rows so far, more to come.
    void rowsArriving(int rows);
    // open() has read every row of its statement (the grid shows them; what
    // its caller does with them comes after).
    void rowsRead(int rows);

protected:
    // A grid over a model of a derived kind (the editable grid); it takes the model.
    DataGrid(GridModel* model, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class GridReadGuard;
    enum class Streamed { No, Read, Failed, Abandoned, Gone };
    Streamed readStreamed(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                          int timeoutSeconds, QSqlError* error);
    // Shows the rows of the streamed reading that have come.
    void showArrived(GridReadFrame& frame);
    void abandonReading();
    bool actsWhileReading(const QObject* receiver) const;
    void titleClicked(int logicalIndex);
    // Row `row` in the current column, else in the first column shown.
    QModelIndex currentColumnAt(int row) const;
    void designFromFields();
    // The designed columns from the fields, the layout and the display formats.
    void showLoadedRows();

    GridModel* m_model;
    QList<GridColumn> m_design;
    QList<GridColumn> m_columns;    // by logical index; widths of hidden columns
    QString m_layoutKey;
    QString m_exportTitle;
    int m_decimals = -1;
    QStringList m_countFields;
    QStringList m_withheld;
    bool m_layoutLoaded = false;
    bool m_layoutReset = false;
    bool m_quietErrors = false;
    bool m_titleSort = true;
    bool m_streamed = false;
    bool m_abandoned = false;
    int m_streamAfter = 50;
    QList<QPointer<QWidget>> m_actWhileReading;
    GridReadFrame* m_frame = nullptr;  // the streamed reading running now
    QSqlError m_lastError;
};

// Toggles the sort of a grid on the field of the column at a position:
// ascending unless the grid is sorted ascending now.
void GridTitleSort(DataGrid* grid, int position);
