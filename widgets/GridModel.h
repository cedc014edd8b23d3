#pragma once

#include "core/DocumentLine.h"
#include "widgets/GridResult.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// One field of the rows a grid holds: its name, its value type and the
// display format `SetFieldFormats` gave it ("#0.00", "yyyy-MM-dd", …).
struct GridField
{
    GridField() = default;
    GridField(QString fieldName, QMetaType::Type fieldType = QMetaType::QString, QString format = {})
        : name(std::move(fieldName)), type(fieldType), displayFormat(std::move(format))
    {
    }

    QString name;
    QMetaType::Type type = QMetaType::QString;
    QString displayFormat;
};

// The rows of a grid, read once into memory.  Columns show fields: several
// columns may show one field and a column may show none.  Sorting and
// locating work on the rows in memory; no statement runs again.
//
// Rows read through libpq (loadResult) stay in the compact store of
// GridResult, each distinct text once, and a cell is turned into its value
// whenever it is asked for (shown, exported, …); sorting and sums convert
// each distinct text of the field once.  Rows given as values (setRows,
// loadQuery) hold plain values; an edited cell (storeValue) holds its value
// beside the store.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Row = QVector<QVariant>;

    explicit GridModel(QObject* parent = nullptr);

    // Replaces the rows.  Columns keep showing the fields of the same name.
    void setRows(const QList<GridField>& fields, std::vector<Row> rows);
    // Reads every row of an executed query.  Numeric columns keep the text
    // the server sent when the query was made with ReadNumericExactly.
    void loadQuery(QSqlQuery& query);
    // Shows the rows of a libpq reading (ReadGridRows), its values the same
    // as loadQuery's of the same statement; the result is freed with the rows.
    void loadResult(std::shared_ptr<const GridResult> result);
    // A result still being read (GridReader::rowsSoFar) that loadResult
    // showed: its rows that came since are added below the rows shown.
    void showArrivedRows();
    // Whether the rows shown are those of `result`.
    bool shows(const GridResult* result) const { return result && m_result.get() == result; }
    // No rows; what the last load took (lastReadBytes) stays known.
    void clearRows();
    // The heap libpq took, or would have taken, for the last load read
    // whole (GridResult::readBytes); -1 before the first and after rows
    // given as values.
    qsizetype lastReadBytes() const { return m_lastReadBytes; }
    // Whether the rows shown are libpq's result kept as read.
    bool rowsKeptAsRead() const;

    // Shows only the loaded rows `keep` accepts, without a new query; a null
    // filter shows them all again.  The rows as loaded stay in the model
    // (sorting orders them too) until the next load, which drops the filter.
    // With `fields` only those cells of the row are given to `keep` (the
    // others invalid): a filter of a long list converts only what it tests.
    void setRowFilter(std::function<bool(const Row&)> keep, const QList<int>& fields = {});
    bool isRowFiltered() const { return m_filtered; }

    // The text colour of a row by its values (a disabled record in red, say);
    // an invalid colour keeps the grid's own.
    void setRowColor(std::function<QColor(const Row&)> color) { m_rowColor = std::move(color); }
    // A member's own data of a cell (the picture and colour of a mark
    // column), asked before the model's; an invalid value leaves the cell
    // as the model shows it.  Field-less columns are asked too.
    void setCellData(std::function<QVariant(int row, int column, int role)> data) { m_cellData = std::move(data); }
    // Numeric cells holding 0 show nothing, as empty ones (the cross-tab reports).
    void setBlankZeros(bool blank) { m_blankZeros = blank; }
    // The field of each shown row := its position, 1, 2, 3 … (a rank the
    // report numbers in the order the rows came); kept in the model only.
    void numberRows(const QString& field);
    // The display format of every floating-point field ("#0.00"; empty: the
    // value as the server gave it), until the next load sets the usual ones.
    void setFloatFormat(const QString& format);
    QColor rowColor(int row) const;

    const QList<GridField>& fields() const { return m_fields; }
    // -1 when there is no such field (names compared without letter case).
    int fieldIndex(const QString& name) const;
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, int field) const;
    // The text a cell of the field shows; numbers through FormatDecimal.
    QString displayText(int row, int field) const;
    // Σ of a field over the shown rows, each value at four places, exact;
    // invalid when a value or the sum is beyond numeric(18,4), 0 without
    // such a field.
    Decimal4 total(const QString& name) const;
    // A value that counts as a number, the way the grid shows and exports it.
    static bool isNumeric(const QVariant& value, QMetaType::Type type);

    // Column c shows the field named fieldNames[c] (none when empty or
    // unknown) under titles[c].
    void setColumns(const QStringList& fieldNames, const QStringList& titles);
    int fieldOfColumn(int column) const { return m_columns.value(column, -1); }
    QString fieldNameOfColumn(int column) const { return m_columnNames.value(column); }
    QString titleOfColumn(int column) const { return m_titles.value(column); }

    // Sorts the rows by one field; the sort text becomes "Field ASC" or "Field DESC".
    void sortByField(int field, Qt::SortOrder order);
    QString sortText() const { return m_sortText; }

    // Display formats of number and date fields for the given decimals.
    void setFieldFormats(int decimals);
    // One field's display format (empty: the value as it is), by its name.
    void setFieldFormat(const QString& field, const QString& format);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A load (or clearRows) is about to replace the rows, and has replaced
    // them.  The rows that stand in both are changed in place (dataChanged),
    // only those beyond are removed or inserted: a list read again keeps its
    // view's layout.  Whoever keeps something of the old rows (edits, the
    // record shown beside the list) forgets it on these, not on row removal.
    void rowsAboutToBeReplaced();
    void rowsReplaced();

protected:
    // Replaces one stored value (the editable variant's edits).
    void storeValue(int row, int field, const QVariant& value);

private:
    void replaceRows(const QList<GridField>& fields, std::vector<Row> plain, std::shared_ptr<const GridResult> result);
    void showRows(std::vector<int> rows);
    // The value of a cell of a stored row (an index into the result or the plain rows).
    QVariant cell(int stored, int field) const;
    // The row's cells (those of `fields` only, when given) in a buffer of the model's.
    const Row& wholeRow(int stored, const QList<int>* fields = nullptr) const;
    // Ranks every loaded row by its value of `field` (nulls lowest, equal
    // values one rank), unless the ranks kept are that field's.
    void rankRows(int field);
    // Orders `rows` by the ranks kept, equal ranks in their present order;
    // newRowOf[i]: where the row at i went.
    void orderByRank(std::vector<int>& rows, Qt::SortOrder order, std::vector<int>* newRowOf) const;
    void forgetRanks() { m_ranks.field = -1; m_ranks.ofStored = {}; }
    void resolveColumns();
    static quint64 editKey(int stored, int field) { return (quint64(quint32(stored)) << 32) | quint32(field); }

    QList<GridField> m_fields;
    QStringList m_columnNames;
    std::shared_ptr<const GridResult> m_result;  // the rows read through libpq, or
    std::vector<Row> m_plain;                    // the rows given as values
    QHash<quint64, QVariant> m_edits;            // edited cells of the result's rows
    std::vector<int> m_rows;        // the shown rows in their order: indexes of stored rows
    std::vector<int> m_loadedRows;  // every loaded row while a row filter holds
    mutable Row m_rowBuffer;
    mutable int m_bufferedRow = -1;  // the stored row m_rowBuffer holds whole, -1 none
    qsizetype m_lastReadBytes = -1;
    bool m_filtered = false;
    bool m_blankZeros = false;
    QVector<int> m_columns;
    QStringList m_titles;
    QString m_sortText;
    // The ranks of the field sorted last, by stored row, until the rows or
    // a value change: its title clicked again only reverses them.
    struct SortRanks
    {
        int field = -1;
        int count = 0;  // ranks, nulls' included
        std::vector<int> ofStored;
    } m_ranks;
    std::function<QColor(const Row&)> m_rowColor;
    std::function<QVariant(int, int, int)> m_cellData;
};

// Makes a query, before its prepare or exec, return numeric columns as the
// server's exact text instead of a double: what every grid reads.
void ReadNumericExactly(QSqlQuery& query);

// Reads a statement's rows into `model` the way every grid reads them: one
// round trip through libpq (ReadGridRows, a cell converted when first asked
// for), else through QSqlQuery with numerics exact.  A reading the lost
// connection failed, outside a transaction, is sent once more on a new
// session (ReopenToRepeatRead).  On failure the model's
// rows are cleared (rows of an earlier statement would pass for this one's)
// and `error` says why.  `timeoutSeconds` > 0: the statement runs under
// that server limit.  The rows are kept as read (GridResult::Store::AsRead)
// when `store` says so, or when the model's last load took at most
// GridResult::KeptBytesAtMost read whole (a list read again mostly comes
// back as long as it was): copied cell by cell into the compact store, a
// list cost it more than its reading; a model's first reading, and one
// after a large list, come row by row, so that a large list is never held
// whole beside its store.
bool LoadGridRows(GridModel& model, const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                  QSqlError* error = nullptr, int timeoutSeconds = 0,
                  GridResult::Store store = GridResult::Store::Compact);

// The display format `SetFieldFormats` gives a field: "#0.00", "#0.000" or
// "#0.0000" for money and price fields, "yyyy-MM-dd" (or "yyyy-MM-dd hh:nn"
// when decimals is 0) for date fields, empty for every other field, quantity
// and count fields included.
QString FieldDisplayFormat(const QString& fieldName, QMetaType::Type type, int decimals);
// `SetFieldFormats` on a grid's rows.
void SetFieldFormats(GridModel* model, int decimals);
