/*
 * Table model over records that are either plain rows held here or a shared GridResult read from
 * the database. A view row leads through m_rows to a stored row, and cell reads that from m_plain,
 * or from m_edits and then m_result; a view column leads through m_columns to a field. Sorting and
 * filtering rearrange or shorten lists of stored row numbers and move no values. Ranks for sorting
 * and one assembled row are cached, and a changed value must drop both.
 */
#include "widgets/GridModel.h"

#include "core/DecimalText.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"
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
#include <array>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>

namespace {
// Hands `take` the index in `rows` and the entry of `field` of each of the
// stored rows, a thousand at a time (one hold of the store for each).
template <typename Take>
void forEachEntry(const GridResult& result, int field, const std::vector<int>& rows, Take take)
{
    // The buffer is fixed, so 2500 rows are fetched as 1024, 1024 and 452. What take receives is
    // the position in rows, not the stored row number found there.
    std::array<quint32, 1024> entries;
    for (size_t at = 0; at < rows.size(); at += entries.size()) {
        const size_t count = std::min(entries.size(), rows.size() - at);
        result.entriesAt(field, rows.data() + at, count, entries.data());
        for (size_t i = 0; i < count; ++i)
            take(at + i, entries[i]);
    }
}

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

// A field's values each turned once into the key it sorts by, so that a
// sort of a long list costs what ordering its keys costs: nulls first,
// numbers by value (numeric text and anything beside it by its exact value),
// dates by time, the rest as text.
class SortKeys
{
public:
    // The keys of `count` values, value i being valueAt(i), each asked once
    // (an edited double beside numeric text once more).
    SortKeys(QMetaType::Type type, size_t count, const std::function<QVariant(size_t)>& valueAt)
    {
        // Numbers start as doubles and turn to decimals when the first text value is met. A QTime
        // field is ordered as text.
        m_kind = isNumberType(type) ? Kind::Double
                 : type == QMetaType::QDateTime || type == QMetaType::QDate ? Kind::Time
                                                                           : Kind::Text;
        m_null.resize(count);
        if (m_kind == Kind::Time)
            m_times.resize(count);
        else if (m_kind == Kind::Text)
            m_texts.resize(count);
        std::vector<size_t> plainNumbers;  // numbers not given as text
        for (size_t i = 0; i < count; ++i) {
            const QVariant v = valueAt(i);
            m_null[i] = v.isNull();
            if (m_null[i])
                continue;
            switch (m_kind) {
            case Kind::Decimal:
            case Kind::Units:
            // The kind can change to Decimal in the middle of the loop. A value that comes as a
            // plain number after that still lands in m_doubles and plainNumbers, and is converted
            // once the loop is done.
            case Kind::Double:
                if (v.typeId() == QMetaType::QString) {
                    // Sized at the first text value, so a field of plain numbers does not pay for
                    // a second array.
                    if (m_decimals.empty())
                        m_decimals.resize(count);
                    m_decimals[i] = ExactDecimal::parse(v.toString());
                    m_kind = Kind::Decimal;
                } else {
                    if (m_doubles.empty())
                        m_doubles.resize(count);
                    m_doubles[i] = v.toDouble();
                    plainNumbers.push_back(i);
                }
                break;
            case Kind::Time:
                // Days for a date field, milliseconds for a date with time. The two never meet in
                // one comparison, because the type is the same for the whole field.
                m_times[i] = type == QMetaType::QDate ? v.toDate().toJulianDay() : v.toDateTime().toMSecsSinceEpoch();
                break;
            case Kind::Text: m_texts[i] = v.toString(); break;
            }
        }
        // numeric text beside other numbers: every one by its exact value
        if (m_kind == Kind::Decimal)
            for (size_t i : plainNumbers)
                m_decimals[i] = ExactDecimal::parse(DecimalText(valueAt(i)));
        // By now each number has its decimal, so the doubles can go before takeUnits tries the
        // cheaper form.
        if (m_kind == Kind::Decimal) {
            m_doubles.clear();
            m_doubles.shrink_to_fit();
            takeUnits();
        }
    }

    // -1, 0 or 1 as value a orders before, with or after value b.
    int compare(size_t a, size_t b) const
    {
        // Two nulls are equal, which gives them one rank in rankKeys. This test must come first,
        // since the arrays hold only default entries for nulls.
        if (m_null[a] || m_null[b])
            return m_null[a] == m_null[b] ? 0 : (m_null[a] ? -1 : 1);
        switch (m_kind) {
        case Kind::Decimal: {
            // a text that is no number orders before every number
            const std::optional<ExactDecimal>& x = m_decimals[a];
            const std::optional<ExactDecimal>& y = m_decimals[b];
            if (!x || !y)
                return x ? 1 : (y ? -1 : 0);
            const std::strong_ordering order = *x <=> *y;
            return order < 0 ? -1 : (order > 0 ? 1 : 0);
        }
        case Kind::Units: return orderOf(m_units[a], m_units[b]);
        case Kind::Double: return orderOf(m_doubles[a], m_doubles[b]);
        case Kind::Time: return orderOf(m_times[a], m_times[b]);
        // The number is whatever QString::compare returns; rankKeys looks only at its sign and at
        // whether it is zero.
        case Kind::Text: return m_texts[a].compare(m_texts[b]);
        }
        return 0;
    }

private:
    enum class Kind { Decimal, Units, Double, Time, Text };
    template <typename T>
    static int orderOf(T x, T y) { return x < y ? -1 : (x > y ? 1 : 0); }

    // Decimals that all fit in 18 digits at the places of the one with the
    // most order as whole numbers of those places, each compared at the
    // cost of two integers instead of their digits (money and prices do).
    void takeUnits()
    {
        // The values 1.5, 12.25 and 3 need two places at most and become 150, 1225 and 300, which
        // order just as the decimals do.
        int places = 0;
        for (const std::optional<ExactDecimal>& d : m_decimals)
            if (d)
                places = std::max(places, d->places());
        std::vector<qint64> units(m_decimals.size());
        for (size_t i = 0; i < m_decimals.size(); ++i) {
            if (m_null[i])
                continue;
            if (!m_decimals[i]) {
                // a text that is no number orders before every number
                units[i] = std::numeric_limits<qint64>::min();
                continue;
            }
            const std::optional<qint64> u = m_decimals[i]->toUnits(places);
            // One value that does not fit ends the attempt. The units are still a local vector, so
            // the decimals stand untouched and compare goes on using them.
            if (!u)
                return;
            units[i] = *u;
        }
        m_units = std::move(units);
        m_decimals.clear();
        m_decimals.shrink_to_fit();
        m_kind = Kind::Units;
    }

    Kind m_kind = Kind::Text;
    std::vector<bool> m_null;
    std::vector<std::optional<ExactDecimal>> m_decimals;
    std::vector<qint64> m_units;
    std::vector<double> m_doubles;
    std::vector<qint64> m_times;
    std::vector<QString> m_texts;
};
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setRows(const QList<GridField>& fields, std::vector<Row> rows)
{
    replaceRows(fields, std::move(rows), nullptr);
}

void GridModel::loadResult(std::shared_ptr<const GridResult> result)
{
    QList<GridField> fields;
    if (result) {
        // A null result skips this and leaves the model with neither fields nor rows.
        for (int i = 0; i < result->fieldCount(); ++i)
            fields << GridField(result->fieldName(i), result->fieldType(i));
    }
    replaceRows(fields, {}, std::move(result));
}

void GridModel::replaceRows(const QList<GridField>& fields, std::vector<Row> plain,
                            std::shared_ptr<const GridResult> result)
{
    // Going from 10 rows to 7 of the same fields removes rows 7 to 9 and repaints 0 to 6; going
    // from 7 to 10 repaints 0 to 6 and inserts 7 to 9. With other fields nothing is kept: the old
    // rows all go and the new ones are all inserted. Surplus rows are removed while the old values
    // are still there, because views may read the model during that signal.
    emit rowsAboutToBeReplaced();
    // a list read again has the fields it had: its columns, titles and
    // display formats stand, and the rows it had are changed in place
    const bool sameFields = std::equal(fields.cbegin(), fields.cend(), m_fields.cbegin(), m_fields.cend(),
                                       [](const GridField& a, const GridField& b) {
                                           return a.name == b.name && a.type == b.type;
                                       });
    const int before = recordCount();
    const int after = result ? result->rowCount() : static_cast<int>(plain.size());
    const int kept = sameFields ? std::min(before, after) : 0;
    // Rows go and come without a model reset, so that the views keep their
    // column widths, order and hidden columns.
    if (before > kept) {
        beginRemoveRows({}, kept, before - 1);
        m_rows.resize(static_cast<size_t>(kept));
        endRemoveRows();
    }
    // the old rows are freed before the new ones are shown
    m_result.reset();
    m_plain.clear();
    m_edits.clear();
    m_loadedRows.clear();
    m_bufferedRow = -1;
    forgetRanks();
    if (!sameFields) {
        m_fields = fields;
        resolveColumns();
    } else {
        // A format set earlier survives a reload unless the new field brings one of its own.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (!fields[i].displayFormat.isEmpty())
                m_fields[i].displayFormat = fields[i].displayFormat;
        }
    }
    // The new rows stand in the order they were read, unsorted and unfiltered, so the former sort
    // text and filter no longer describe them.
    m_sortText.clear();
    m_filtered = false;
    m_result = std::move(result);
    m_plain = std::move(plain);
    // Plain rows have no known size, which -1 says; LoadGridRows then keeps the store its caller
    // asked for. An empty list counts as 0 bytes.
    m_lastReadBytes = m_result ? m_result->readBytes() : (after == 0 ? 0 : -1);
    std::vector<int> rows(static_cast<size_t>(after));
    for (int i = 0; i < after; ++i)
        rows[static_cast<size_t>(i)] = i;
    // Only the kept rows are entered at first, so that the row count agrees with what the views
    // know until beginInsertRows announces the rest.
    m_rows.assign(rows.cbegin(), rows.cbegin() + kept);
    if (kept > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    if (after > kept) {
        beginInsertRows({}, kept, after - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
    if (!sameFields && !m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit rowsReplaced();
}

void GridModel::showArrivedRows()
{
    if (!m_result)
        return;
    // The result is shared and may have gained rows since it was loaded. The new ones go to the
    // end, in the order they came, even when the rows before them are sorted.
    m_lastReadBytes = m_result->readBytes();
    const int shown = static_cast<int>(m_rows.size());
    const int arrived = m_result->rowCount();
    if (arrived <= shown)
        return;
    // The ranks cover just the rows that were there when they were built, so the next sort has to
    // rank again.
    forgetRanks();
    beginInsertRows({}, shown, arrived - 1);
    m_rows.reserve(static_cast<size_t>(arrived));
    for (int i = shown; i < arrived; ++i)
        m_rows.push_back(i);
    endInsertRows();
}

QVariant GridModel::cell(int stored, int field) const
{
    // A plain row may be shorter than the field list; value() then gives an invalid QVariant
    // instead of reading past its end.
    if (!m_result)
        return m_plain[static_cast<size_t>(stored)].value(field);
    // An edited cell hides the value of the result, which is const and may be shared with others.
    if (!m_edits.isEmpty()) {
        const auto edit = m_edits.constFind(editKey(stored, field));
        if (edit != m_edits.constEnd())
            return edit.value();
    }
    return m_result->value(stored, field);
}

const GridModel::Row& GridModel::wholeRow(int stored, const QList<int>* fields) const
{
    // Except for a plain row wanted whole, the reference returned points at the single
    // m_rowBuffer. The next call may overwrite it, so a caller must not hold on to it. With a
    // field list only those fields are filled and the others are null.
    if (!fields && !m_result)
        return m_plain[static_cast<size_t>(stored)];
    if (!fields && m_bufferedRow == stored)
        return m_rowBuffer;
    m_rowBuffer.resize(m_fields.size());
    if (fields) {
        m_rowBuffer.fill(QVariant());
        for (int f : *fields) {
            if (f >= 0 && f < m_fields.size())
                m_rowBuffer[f] = cell(stored, f);
        }
        // A row filled in part must not be served later as a whole one, so the buffer is marked as
        // holding none.
        m_bufferedRow = -1;
    } else {
        for (int f = 0; f < m_fields.size(); ++f)
            m_rowBuffer[f] = cell(stored, f);
        m_bufferedRow = stored;
    }
    return m_rowBuffer;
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
        // The size is -1 where the driver cannot tell it; the vector then grows as the rows come.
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
    // Under this policy numerics arrive as text and lose no digits to a double. This is why
    // SortKeys and total must cope with text in a number field. The policy has to be set before
    // the statement is prepared.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

bool LoadGridRows(GridModel& model, const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                  QSqlError* error, int timeoutSeconds, GridResult::Store store)
{
    // The length of the list read last decides for this one: if it was known and small enough, the
    // rows are kept as read, whatever store the caller named.
    const qsizetype before = model.lastReadBytes();
    if (before >= 0 && before <= GridResult::KeptBytesAtMost)
        store = GridResult::Store::AsRead;
    GridReading reading = ReadGridRows(db, sql, values, timeoutSeconds, store);
    // a list is a read: one the lost connection failed is read again once
    if (reading.outcome == GridReading::Failed && ReopenToRepeatRead(db))
        reading = ReadGridRows(db, sql, values, timeoutSeconds, store);
    if (reading.outcome == GridReading::Read) {
        model.loadResult(reading.rows);
        return true;
    }
    // After Failed this error is the one reported. NotHere means ReadGridRows did not take the
    // statement on, and it is run through QSqlQuery instead, which replaces the error if that
    // fails too.
    QSqlError failure = reading.error;
    if (reading.outcome == GridReading::NotHere) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            QSqlQuery query(db);
            // loadQuery walks the rows once from first to last and copies them, so the driver need
            // not keep them for going back.
            query.setForwardOnly(true);
            ReadNumericExactly(query);
            const bool ok = RunUnderStatementLimit(db, timeoutSeconds, [&] {
                if (!query.prepare(sql))
                    return false;
                for (const QVariant& v : values)
                    AddBindValue(query, v);
                if (!query.exec())
                    return false;
                // Inside the limited call, so that fetching the rows falls under the time limit as
                // well as running the statement.
                model.loadQuery(query);
                return true;
            });
            if (ok)
                return true;
            failure = query.lastError();
            if (attempt > 0 || !ReopenToRepeatRead(db))
                break;
        }
    }
    // A failed read leaves an empty grid with its fields, not the rows of the former list. The
    // caller's error is written only on this path.
    model.clearRows();
    if (error)
        *error = failure;
    return false;
}

bool GridModel::rowsKeptAsRead() const
{
    return m_result && m_result->keptAsRead();
}

void GridModel::clearRows()
{
    // rows cleared say nothing of how long the statement's list is
    const qsizetype known = m_lastReadBytes;
    // This sets the size to 0, which would make the next LoadGridRows treat a long list as a small
    // one; the number known before is therefore put back.
    setRows(m_fields, {});
    m_lastReadBytes = known;
}

void GridModel::setRowFilter(std::function<bool(const Row&)> keep, const QList<int>& fields)
{
    // The first filter saves the full list, and a later one starts from that again. If one filter
    // leaves 20 of 100 rows, the next is tried on all 100. An empty function shows every row
    // again.
    if (!m_filtered)
        m_loadedRows = m_rows;
    std::vector<int> shown;
    shown.reserve(m_loadedRows.size());
    for (int stored : m_loadedRows) {
        // An empty field list hands the function the whole row. Naming the fields it reads saves
        // assembling the others, which it then sees as null.
        if (!keep || keep(wholeRow(stored, fields.isEmpty() ? nullptr : &fields)))
            shown.push_back(stored);
    }
    showRows(std::move(shown));
    m_filtered = bool(keep);
    if (!m_filtered) {
        m_loadedRows.clear();
        m_loadedRows.shrink_to_fit();
    }
}

void GridModel::showRows(std::vector<int> rows)
{
    // as setRows: no model reset, so the views keep their columns
    if (!m_rows.empty()) {
        // The views may ask for the row count at each signal, so m_rows changes only between the
        // begin and end calls.
        beginRemoveRows({}, 0, recordCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.empty()) {
        beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
}

Decimal4 GridModel::total(const QString& name) const
{
    // Sums the rows now shown; those hidden by a filter do not count. An unknown field gives the
    // initial sum, and nulls are passed over.
    const int field = fieldIndex(name);
    Decimal4 sum;
    if (field < 0)
        return sum;
    // The entries of the result can be used only while no cell was edited, since they know nothing
    // of m_edits.
    if (m_result && m_edits.isEmpty()) {
        const auto valueOf = [&](quint32 entry) {
            // The number's own text is parsed where there is one, which spares building a
            // QVariant. A value that is no number adds Decimal4::invalid() and is not quietly
            // taken as zero.
            const QLatin1StringView number = m_result->numberText(field, entry);
            return (!number.isNull() ? Decimal4::parse(number) : DecimalOf(m_result->entryValue(field, entry)))
                .value_or(Decimal4::invalid());
        };
        // a field whose texts repeat converts each distinct one once; one
        // of a text a row (amounts) converts each as it comes
        const auto entries = size_t(m_result->entryCount(field));
        // For 10000 rows, 300 entries are below 5000, so each is converted once and remembered.
        // With 9000 entries the table would save little and each row converts its own.
        const bool repeats = entries < m_rows.size() / 2;
        std::vector<std::optional<Decimal4>> ofEntry(repeats ? entries : 0);
        forEachEntry(*m_result, field, m_rows, [&](size_t, quint32 entry) {
            if (entry == GridResult::NullEntry)
                return;
            if (!repeats) {
                sum += valueOf(entry);
                return;
            }
            std::optional<Decimal4>& known = ofEntry[entry];
            if (!known)
                known = valueOf(entry);
            sum += *known;
        });
        return sum;
    }
    for (int stored : m_rows) {
        const QVariant v = cell(stored, field);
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
    // A row or field out of range, such as the -1 of an unknown name, gives an invalid value, so
    // callers may pass fieldIndex straight in.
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
    // The places are the characters after "#0.": "#0.00" has five characters and gives 2. With any
    // other format, -1 is passed.
    if (isFloatType(f.type))
        return FormatDecimal(v, format.startsWith(QLatin1String("#0.")) ? static_cast<int>(format.size() - 3) : -1);
    if (f.type == QMetaType::QDateTime) {
        // The format is compared as a fixed word and not given to Qt, in whose formats minutes are
        // written "mm" and not "nn".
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
    // The row is the one shown, turned into a stored row below, so the value stays with its record
    // when the rows are sorted or filtered later.
    if (row < 0 || row >= recordCount() || field < 0 || field >= m_fields.size())
        return;
    const int stored = m_rows[static_cast<size_t>(row)];
    if (m_result) {
        m_edits.insert(editKey(stored, field), value);
    } else {
        Row& plain = m_plain[static_cast<size_t>(stored)];
        if (plain.size() <= field)
            plain.resize(m_fields.size());
        plain[field] = value;
    }
    if (m_bufferedRow == stored)
        m_bufferedRow = -1;
    // Ranks of the old value would sort the record wrongly next time. The rows are not moved now,
    // even when they are sorted by this very field.
    forgetRanks();
    // The loop does not stop at the first match, because one field may stand in several columns.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c] == field)
            emit dataChanged(index(row, c), index(row, c), {Qt::DisplayRole, Qt::EditRole});
    }
}

void GridModel::numberRows(const QString& field)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return;
    // Numbers follow the order shown, and rows hidden by a filter keep what they had. Over a
    // result, each number becomes an entry in m_edits, so total and rankRows then go cell by cell.
    for (int row = 0; row < recordCount(); ++row)
        storeValue(row, f, row + 1);
}

void GridModel::setColumns(const QStringList& fieldNames, const QStringList& titles)
{
    beginResetModel();
    m_columnNames = fieldNames;
    m_titles = titles;
    // A title for each column, empty where none was given.
    while (m_titles.size() < m_columnNames.size())
        m_titles << QString();
    resolveColumns();
    endResetModel();
}

void GridModel::resolveColumns()
{
    m_columns.clear();
    // A column with no name or an unknown one keeps its place with field -1, so later columns do
    // not shift; data shows it blank unless m_cellData supplies something.
    for (const QString& name : std::as_const(m_columnNames))
        m_columns << (name.isEmpty() ? -1 : fieldIndex(name));
}

namespace {
// The rank of each of `count` keys, from `first`, equal keys one rank: the
// keys ordered once.  `ranks` is one more than the highest.
std::vector<int> rankKeys(const SortKeys& keys, size_t count, int first, int& ranks)
{
    // The keys 30, 10, 30, 20 are ordered as positions 1, 3, 0, 2. Counted from 0 they get the
    // ranks 2, 0, 2, 1, and ranks becomes 3.
    std::vector<int> byValue(count);
    std::iota(byValue.begin(), byValue.end(), 0);
    std::stable_sort(byValue.begin(), byValue.end(), [&](int a, int b) {
        return keys.compare(static_cast<size_t>(a), static_cast<size_t>(b)) < 0;
    });
    std::vector<int> rankOf(count);
    int rank = first;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && keys.compare(static_cast<size_t>(byValue[i - 1]), static_cast<size_t>(byValue[i])) != 0)
            ++rank;
        rankOf[static_cast<size_t>(byValue[i])] = rank;
    }
    // With no keys and first 1, ranks is still 1, which leaves rank 0 for rows that are all null.
    ranks = count > 0 ? rank + 1 : first;
    return rankOf;
}
} // namespace

void GridModel::rankRows(int field)
{
    // Ranks stay good through sorting and filtering because they are filed by stored row, not by
    // the row shown.
    if (m_ranks.field == field)
        return;
    const QMetaType::Type type = m_fields[field].type;
    // every loaded row: those a filter hides are ordered too
    const std::vector<int>& loaded = m_filtered ? m_loadedRows : m_rows;
    const size_t stored = m_result ? static_cast<size_t>(m_result->rowCount()) : m_plain.size();
    m_ranks.ofStored.assign(stored, 0);
    if (m_result && m_edits.isEmpty()) {
        // The distinct texts ranked once (NULL below every value), the rows
        // by their texts' ranks.
        const auto entries = static_cast<size_t>(m_result->entryCount(field));
        const SortKeys keys(type, entries, [&](size_t e) {
            return m_result->entryValue(field, static_cast<quint32>(e));
        });
        // Counted from 1, since a null has no entry of its own and takes rank 0 below.
        const std::vector<int> rankOf = rankKeys(keys, entries, 1, m_ranks.count);
        forEachEntry(*m_result, field, loaded, [&](size_t i, quint32 entry) {
            m_ranks.ofStored[static_cast<size_t>(loaded[i])] =
                entry == GridResult::NullEntry ? 0 : rankOf[entry];
        });
    } else {
        // Here each loaded row has its own key, nulls included. SortKeys already puts those
        // lowest, so the ranks begin at 0.
        const SortKeys keys(type, loaded.size(), [&](size_t i) { return cell(loaded[i], field); });
        const std::vector<int> rankOf = rankKeys(keys, loaded.size(), 0, m_ranks.count);
        for (size_t i = 0; i < loaded.size(); ++i)
            m_ranks.ofStored[static_cast<size_t>(loaded[i])] = rankOf[i];
    }
    m_ranks.field = field;
}

void GridModel::orderByRank(std::vector<int>& rows, Qt::SortOrder order, std::vector<int>* newRowOf) const
{
    // a counting sort: stable, and one pass over the rows whatever their number
    const bool ascending = order == Qt::AscendingOrder;
    // Descending order mirrors the ranks: of three, 0 becomes 2. Nulls thus come last, while rows
    // of equal rank keep the order they had and are not reversed.
    const int highest = m_ranks.count - 1;
    const auto rankOf = [&](int stored) {
        const int r = m_ranks.ofStored[static_cast<size_t>(stored)];
        return static_cast<size_t>(ascending ? r : highest - r);
    };
    // For rows A, B, C, D with ranks 2, 0, 2, 1, the sums give the starts 0, 1 and 2 for the three
    // ranks. The rows come out as B, D, A, C, and newRowOf is 2, 0, 3, 1.
    std::vector<int> start(static_cast<size_t>(m_ranks.count) + 1);
    for (int stored : rows)
        ++start[rankOf(stored) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<int> sorted(rows.size());
    if (newRowOf)
        newRowOf->assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int at = start[rankOf(rows[i])]++;
        sorted[static_cast<size_t>(at)] = rows[i];
        if (newRowOf)
            (*newRowOf)[i] = at;
    }
    rows = std::move(sorted);
}

void GridModel::sortByField(int field, Qt::SortOrder order)
{
    // Checked before the signal, so a bad field does not leave the views waiting for a
    // layoutChanged.
    if (field < 0 || field >= m_fields.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A click on the title sorted last (its second, which reverses the
    // order) ranks nothing again: only the order is built anew.
    rankRows(field);
    std::vector<int> newRowOf;
    orderByRank(m_rows, order, &newRowOf);
    // the hidden rows take the same order, for when the filter changes
    if (m_filtered)
        orderByRank(m_loadedRows, order, nullptr);
    // The current and selected records stay with their rows.
    const QModelIndexList before = persistentIndexList();
    // Each persistent index is moved from its old row to the new one by newRowOf; the column stays
    // the same.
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
    bool changed = false;
    for (GridField& f : m_fields) {
        // Quantities and fields that are neither dates nor floats get an empty format, which also
        // clears one set before.
        QString format = FieldDisplayFormat(f.name, f.type, decimals);
        if (format != f.displayFormat) {
            f.displayFormat = std::move(format);
            changed = true;
        }
    }
    // a list read again with the formats it had: its new rows are painted
    // as they come, with nothing more to tell the views
    if (changed && !m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridModel::setFieldFormat(const QString& field, const QString& format)
{
    bool changed = false;
    for (GridField& f : m_fields) {
        if (f.name.compare(field, Qt::CaseInsensitive) == 0 && f.displayFormat != format) {
            f.displayFormat = format;
            changed = true;
        }
    }
    if (changed && !m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridModel::setFloatFormat(const QString& format)
{
    // Takes in every floating field, including the quantities that setFieldFormats leaves without
    // places.
    for (GridField& f : m_fields) {
        if (isFloatType(f.type))
            f.displayFormat = format;
    }
    if (!m_rows.empty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children. columnCount follows
    // the same rule.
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
    // m_cellData is asked first, for each role and also for columns without a field. An invalid
    // answer leaves the cell to the model.
    if (m_cellData) {
        const QVariant own = m_cellData(index.row(), index.column(), role);
        if (own.isValid())
            return own;
    }
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Only the display is blanked; the edit role still gives the zero.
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
    // Row titles count the rows as shown, from 1, so they do not move with the records.
    return section + 1;
}

QString FieldDisplayFormat(const QString& fieldName, QMetaType::Type type, int decimals)
{
    // For dates the number of decimals only chooses between two forms: 0 gives date and time,
    // anything else the date alone.
    if (isDateType(type))
        return decimals != 0 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:nn");
    if (!isFloatType(type))
        return {};
    // quantities and counts (笔数 may hold a salesperson's half) show as
    // the number they are, never with the places of money
    static const char* const quantities[] = {"AMOUNT",    "MADENUMBER", "PLANNUMBER", "SUCCNUMBER",
                                              "BANCENGNUMBER", "MADEAMOUNT", "NUM", "SUMDAN"};
    // The words are looked for anywhere in the name and in any case, so "MadeAmount" counts as a
    // quantity and "SalePrice" does not.
    const QString upper = fieldName.toUpper();
    for (const char* q : quantities) {
        if (upper.contains(QLatin1String(q)))
            return {};
    }
    if (decimals == 4)
        return QStringLiteral("#0.0000");
    if (decimals == 3)
        return QStringLiteral("#0.000");
    // Any number of decimals other than 3 or 4 ends here with two places, 0 included.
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
    // The row passed may be the shared buffer of wholeRow, so the function must not keep a
    // reference to it. Repeated calls for one row of a result assemble it once.
    return m_rowColor(wholeRow(m_rows[static_cast<size_t>(row)]));
}
