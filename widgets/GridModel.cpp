#include "widgets/GridModel.h"

#include "core/DecimalText.h"
#include "core/SqlBinding.h"
#include "platform/system/SystemInfo.h"
#include "widgets/GridResult.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {
bool isFloatType(QMetaType::Type t)
{
    return t == QMetaType::Double || t == QMetaType::Float;
}

bool isNumberType(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDateType(QMetaType::Type t)
{
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Nulls first, numbers by value, dates by time, the rest as text.
int compareValues(const QVariant& a, const QVariant& b, QMetaType::Type type)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (isNumberType(type)) {
        // numeric text (and an edited double beside it) by its exact value
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return CompareDecimal(a, b);
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setRows(const QList<GridField>& fields, std::vector<Row> rows)
{
    std::vector<StoredRow> stored(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        stored[i].values = std::move(rows[i]);
    replaceRows(fields, std::move(stored), nullptr);
}

void GridModel::loadResult(std::shared_ptr<const GridResult> result)
{
    QList<GridField> fields;
    std::vector<StoredRow> rows;
    if (result) {
        for (int i = 0; i < result->fieldCount(); ++i)
            fields << GridField(result->fieldName(i), result->fieldType(i));
        rows.resize(static_cast<size_t>(result->rowCount()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].resultRow = static_cast<int>(i);
    }
    replaceRows(fields, std::move(rows), std::move(result));
}

void GridModel::replaceRows(const QList<GridField>& fields, std::vector<StoredRow> rows,
                            std::shared_ptr<const GridResult> result)
{
    // Rows go and come without a model reset, so that the views keep their
    // column widths, order and hidden columns.
    if (!m_rows.empty()) {
        beginRemoveRows({}, 0, recordCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    m_fields = fields;
    resolveColumns();
    m_sortText.clear();
    m_loadedRows.clear();
    m_filtered = false;
    m_result = std::move(result);
    if (!rows.empty()) {
        beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant GridModel::cell(const StoredRow& row, int field) const
{
    if (row.resultRow < 0)
        return row.values.value(field);
    if (row.values.isEmpty())
        row.values.resize(m_fields.size());
    QVariant& v = row.values[field];
    if (!v.isValid())
        v = m_result->value(row.resultRow, field);
    return v;
}

const GridModel::Row& GridModel::wholeRow(const StoredRow& row) const
{
    if (row.resultRow >= 0) {
        for (int f = 0; f < m_fields.size(); ++f)
            cell(row, f);
    }
    return row.values;
}

void GridModel::loadQuery(QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    QList<GridField> fields;
    for (int i = 0; i < record.count(); ++i) {
        GridField f;
        f.name = record.fieldName(i);
        f.type = static_cast<QMetaType::Type>(record.field(i).metaType().id());
        fields << f;
    }
    std::vector<Row> rows;
    if (query.isActive() && query.isSelect()) {
        const int size = query.size();
        if (size > 0)
            rows.reserve(static_cast<size_t>(size));
        while (query.next()) {
            Row row(record.count());
            for (int i = 0; i < record.count(); ++i)
                row[i] = query.value(i);
            rows.push_back(std::move(row));
        }
    }
    setRows(fields, std::move(rows));
}

void ReadNumericExactly(QSqlQuery& query)
{
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

bool LoadGridRows(GridModel& model, const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                  QSqlError* error)
{
    const GridReading reading = ReadGridRows(db, sql, values);
    if (reading.outcome == GridReading::Read) {
        model.loadResult(reading.rows);
        return true;
    }
    QSqlError failure = reading.error;
    if (reading.outcome == GridReading::NotHere) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        ReadNumericExactly(query);
        bool ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& v : values)
                AddBindValue(query, v);
            ok = query.exec();
        }
        if (ok) {
            model.loadQuery(query);
            return true;
        }
        failure = query.lastError();
    }
    model.clearRows();
    if (error)
        *error = failure;
    return false;
}

void GridModel::clearRows()
{
    setRows(m_fields, {});
}

void GridModel::setRowFilter(std::function<bool(const Row&)> keep)
{
    if (!m_filtered)
        m_loadedRows = m_rows;  // rows share their values: no deep copy
    std::vector<StoredRow> shown;
    shown.reserve(m_loadedRows.size());
    for (const StoredRow& row : m_loadedRows) {
        if (!keep || keep(wholeRow(row)))
            shown.push_back(row);
    }
    // as setRows: no model reset, so the views keep their columns
    if (!m_rows.empty()) {
        beginRemoveRows({}, 0, recordCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!shown.empty()) {
        beginInsertRows({}, 0, static_cast<int>(shown.size()) - 1);
        m_rows = std::move(shown);
        endInsertRows();
    }
    m_filtered = bool(keep);
    if (!m_filtered)
        m_loadedRows.clear();
}

Decimal4 GridModel::total(const QString& name) const
{
    const int field = fieldIndex(name);
    Decimal4 sum;
    if (field < 0)
        return sum;
    for (const StoredRow& row : m_rows) {
        const QVariant v = cell(row, field);
        if (!v.isNull())
            sum += DecimalOf(v).value_or(Decimal4::invalid());
    }
    return sum;
}

int GridModel::fieldIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QVariant GridModel::value(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= m_fields.size())
        return {};
    return cell(m_rows[static_cast<size_t>(row)], field);
}

bool GridModel::isNumeric(const QVariant& value, QMetaType::Type type)
{
    return !value.isNull() && isNumberType(type);
}

QString GridModel::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    if (v.isNull())
        return {};
    const GridField& f = m_fields[field];
    const QString& format = f.displayFormat;
    if (isFloatType(f.type))
        return FormatDecimal(v, format.startsWith(QLatin1String("#0.")) ? static_cast<int>(format.size() - 3) : -1);
    if (f.type == QMetaType::QDateTime) {
        if (format == QLatin1String("yyyy-MM-dd"))
            return v.toDateTime().toString(QLatin1String(ProcessFormats::ShortDate));
        if (format == QLatin1String("yyyy-MM-dd hh:nn"))
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return v.toDateTime().toString(QLatin1String(ProcessFormats::DateTime));
    }
    // Date-only and time fields follow the same two formats; a time has no
    // date of its own, so it shows only its hours and minutes.
    if (f.type == QMetaType::QDate) {
        if (format == QLatin1String("yyyy-MM-dd hh:nn"))
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00");
        return v.toDate().toString(QLatin1String(ProcessFormats::ShortDate));
    }
    if (f.type == QMetaType::QTime) {
        if (format == QLatin1String("yyyy-MM-dd hh:nn"))
            return v.toTime().toString(QStringLiteral("hh:mm"));
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    }
    return v.toString();
}

void GridModel::storeValue(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= m_fields.size())
        return;
    // an edited row holds plain values
    StoredRow& stored = m_rows[static_cast<size_t>(row)];
    wholeRow(stored);
    stored.resultRow = -1;
    if (stored.values.size() <= field)
        stored.values.resize(m_fields.size());
    stored.values[field] = value;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c] == field)
            emit dataChanged(index(row, c), index(row, c), {Qt::DisplayRole, Qt::EditRole});
    }
}

void GridModel::setColumns(const QStringList& fieldNames, const QStringList& titles)
{
    beginResetModel();
    m_columnNames = fieldNames;
    m_titles = titles;
    while (m_titles.size() < m_columnNames.size())
        m_titles << QString();
    resolveColumns();
    endResetModel();
}

void GridModel::resolveColumns()
{
    m_columns.clear();
    for (const QString& name : std::as_const(m_columnNames))
        m_columns << (name.isEmpty() ? -1 : fieldIndex(name));
}

void GridModel::sortRows(std::vector<StoredRow>& rows, int field, Qt::SortOrder order,
                         std::vector<int>* newRowOf) const
{
    const QMetaType::Type type = m_fields[field].type;
    std::vector<QVariant> keys(rows.size());
    std::vector<int> byRank(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        keys[i] = cell(rows[i], field);
        byRank[i] = static_cast<int>(i);
    }
    std::stable_sort(byRank.begin(), byRank.end(), [&](int a, int b) {
        const int c = compareValues(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], type);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<StoredRow> sorted;
    sorted.reserve(rows.size());
    if (newRowOf)
        newRowOf->assign(rows.size(), 0);
    for (size_t i = 0; i < byRank.size(); ++i) {
        if (newRowOf)
            (*newRowOf)[static_cast<size_t>(byRank[i])] = static_cast<int>(i);
        sorted.push_back(std::move(rows[static_cast<size_t>(byRank[i])]));
    }
    rows = std::move(sorted);
}

void GridModel::sortByField(int field, Qt::SortOrder order)
{
    if (field < 0 || field >= m_fields.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf;
    sortRows(m_rows, field, order, &newRowOf);
    // the hidden rows take the same order, for when the filter changes
    if (m_filtered)
        sortRows(m_loadedRows, field, order, nullptr);
    // The current and selected records stay with their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newRowOf[static_cast<size_t>(i.row())], i.column());
    changePersistentIndexList(before, after);
    m_sortText = m_fields[field].name
                 + (order == Qt::AscendingOrder ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridModel::setFieldFormats(int decimals)
{
    for (GridField& f : m_fields)
        f.displayFormat = FieldDisplayFormat(f.name, f.type, decimals);
    if (!m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridModel::setFloatFormat(const QString& format)
{
    for (GridField& f : m_fields) {
        if (isFloatType(f.type))
            f.displayFormat = format;
    }
    if (!m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (m_blankZeros && isNumberType(m_fields[field].type) && CompareDecimal(value(index.row(), field), 0) == 0)
            return QString();
        return displayText(index.row(), field);
    case Qt::EditRole:
        return value(index.row(), field);
    case Qt::TextAlignmentRole:
        if (isNumberType(m_fields[field].type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_titles.value(section);
    return section + 1;
}

QString FieldDisplayFormat(const QString& fieldName, QMetaType::Type type, int decimals)
{
    if (isDateType(type))
        return decimals != 0 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:nn");
    if (!isFloatType(type))
        return {};
    // quantities and counts (笔数 may hold a salesperson's half) show as
    // the number they are, never with the places of money
    static const char* const quantities[] = {"AMOUNT",    "MADENUMBER", "PLANNUMBER", "SUCCNUMBER",
                                              "BANCENGNUMBER", "MADEAMOUNT", "NUM", "SUMDAN"};
    const QString upper = fieldName.toUpper();
    for (const char* q : quantities) {
        if (upper.contains(QLatin1String(q)))
            return {};
    }
    if (decimals == 4)
        return QStringLiteral("#0.0000");
    if (decimals == 3)
        return QStringLiteral("#0.000");
    return QStringLiteral("#0.00");
}

void SetFieldFormats(GridModel* model, int decimals)
{
    if (model)
        model->setFieldFormats(decimals);
}

QColor GridModel::rowColor(int row) const
{
    if (!m_rowColor || row < 0 || row >= recordCount())
        return {};
    return m_rowColor(wholeRow(m_rows[static_cast<size_t>(row)]));
}
