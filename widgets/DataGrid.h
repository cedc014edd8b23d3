#pragma once

#include "widgets/GridLayout.h"

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariantList>
#include <functional>
#include <memory>

class GridModel;
class QSqlDatabase;
class WritePace;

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

    // The list family's reading (a grid setStreamed): a statement not known
    // to be short runs on a connection of its own beside the program's
    // (GridReader's), opened as the program's is (its zone and operator, so
    // that the data scope holds), and one still running after the stream
    // wait shows its rows as they come, driven by the event loop: nothing
    // waits for it and nothing is held, every other statement goes on the
    // program's connection at once.  Read (or Failed) when it ended before
    // this returns, as open(); Reading when the rest comes later:
    // readingEnded() then tells its end, once, unless it is given up (a new
    // open, stopReading()).  The rows are cleared at once.  A reading whose
    // connection went half-way is read once more on a new one.  Read whole
    // by open() instead: a grid not streamed or not visible, a statement
    // read last time and found short (the same text and values), a reading
    // inside a transaction (it must see that step's rows).
    enum class Opened { Read, Failed, Reading };
    Opened openStreamed(const QString& sql, const QVariantList& values = {}, int timeoutSeconds = 0);
    void setStreamed(bool streamed) { m_streamed = streamed; }
    // How long openStreamed waits for a reading before it shows rows as they
    // come (a list that ends sooner is read as open() reads); -1: never
    // streamed, read whole.  The program's default, or this grid's own.
    void setStreamAfter(int milliseconds) { m_streamAfter = milliseconds; }
    static void setStreamAfterByDefault(int milliseconds);
    // Whether a streamed reading runs now.  Meanwhile a title's sort, a
    // row's double click and the rows' menu do nothing: they would act on a
    // part of the list.
    bool isReading() const { return m_reading != nullptr; }
    // Gives up a reading under way: its statement stopped on the server at
    // once, its connection closed, no readingEnded().
    void stopReading();
    // Stops every grid's reading (the program ends).
    static void stopEveryReading();
    // Whether the last open was given up before its rows were all in.
    bool wasAbandoned() const { return m_abandoned; }
    // The words of the last reading's failure when it failed by its own
    // connection (none could be had, it went twice): for the list's foot,
    // where they stand instead of a message box.  Empty otherwise.
    QString readingFailure() const { return m_readingFailure; }
    // A failed open is written to the error log without a message box (a
    // list that has already told the operator).
    void setQuietErrors(bool quiet) { m_quietErrors = quiet; }
    // The error of the last failed open (the database's message); cleared by
    // an open that succeeds.
    const QSqlError& lastError() const { return m_lastError; }
    // The statement of the last open or reading, and its values: what the
    // rows shown were read by (a list's own checks compare it).
    const QString& lastSql() const { return m_lastSql; }
    const QVariantList& lastValues() const { return m_lastValues; }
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
    // title.  False with a reason when the file could not be written, or when
    // the rows exceed a sheet (refused before the file is touched), or when
    // the list changed while `pace` let other work run (a reading, a sort);
    // false with none when `pace` stopped it.  Any false leaves the file
    // under the path as it was.
    bool exportTo(const QString& path, QString* error = nullptr, WritePace* pace = nullptr) const;

signals:
    // A streamed reading has shown `rows` rows so far, more to come.
    void rowsArriving(int rows);
    // open() has read every row of its statement (the grid shows them; what
    // its caller does with them comes after).
    void rowsRead(int rows);
    // A reading openStreamed left to come ended: read whole, or failed.
    void readingEnded(bool read);

protected:
    // A grid over a model of a derived kind (the editable grid); it takes the model.
    DataGrid(GridModel* model, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Reading;
    // This grid's stream wait, else the program's.
    int streamAfter() const;
    bool streamsNow(const QString& sql, const QVariantList& values) const;
    // A menu asked for while the list reads: taken, shown not.
    bool swallowsMenuWhileReading(QEvent* event) const;
    bool beginReading(const QString& sql, const QVariantList& values, int timeoutSeconds, int attempt);
    // What has come (the reading's socket or its pace): shown, or the end.
    void readingMoved();
    // Shows the rows of the streamed reading that have come.
    void showArrived();
    // The reading is done: its rows shown, or its failure told; read again
    // once on a new connection when its connection went.
    Opened endReading(bool tell);
    void logFailure(const QSqlError& error, const QString& sql);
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
    int m_streamAfter = -2;  // the program's default
    std::unique_ptr<Reading> m_reading;  // the streamed reading running now
    // The statement last read whole and what its rows took: read again, a
    // short one is read whole at once.
    QString m_knownSql;
    QVariantList m_knownValues;
    qsizetype m_knownBytes = -1;
    QSqlError m_lastError;
    QString m_lastSql;
    QVariantList m_lastValues;
    QString m_readingFailure;
};

// Toggles the sort of a grid on the field of the column at a position:
// ascending unless the grid is sorted ascending now.
void GridTitleSort(DataGrid* grid, int position);
