/*
 * Joins the results of several SQL statements into one run of rows, leaving each result as it was
 * read. An append stores the result with the list row it starts at. A lookup first finds the
 * reading that holds the row, then goes from the shape's field to that reading's own field. The
 * first reading that has fields sets the shape the later ones are mapped onto.
 */
#include "widgets/DocumentListRows.h"

#include "core/DataModule.h"
#include "widgets/GridModel.h"

#include <QSqlError>
#include <QSqlField>

struct DocumentListRows::Reading
{
    GridModel rows;
    QVector<int> from;  // the reading's field of each field of the shape; -1: none
    int first = 0;      // the list's row of the reading's first row
};

DocumentListRows::DocumentListRows() = default;
// Defined here because destroying the readings needs the complete Reading, which the header only
// declares.
DocumentListRows::~DocumentListRows() = default;

void DocumentListRows::clear()
{
    // The shape is kept, so rows appended after a clear are still mapped onto the earlier fields.
    m_readings.clear();
    m_size = 0;
}

bool DocumentListRows::append(const SqlCondition& statement, QSqlError* error)
{
    auto reading = std::make_unique<Reading>();
    // A failed load returns before any member changes, so the rows already listed stay.
    if (!LoadGridRows(reading->rows, DM_data->db(), statement.sql, statement.values, error, 0,
                      GridResult::Store::AsRead))
        return false;
    const QList<GridField>& fields = reading->rows.fields();
    if (m_shape.isEmpty()) {
        for (const GridField& f : fields)
            m_shape.append(QSqlField(f.name, QMetaType(f.type)));
    }
    const int count = m_shape.count();
    reading->from.resize(count);
    // Position is tried before name, so that two fields of the same name each keep their own
    // column when the shapes agree.
    for (int f = 0; f < count; ++f)
        reading->from[f] = fields.size() == count && fields[f].name == m_shape.fieldName(f)
                               ? f
                               : reading->rows.fieldIndex(m_shape.fieldName(f));
    reading->first = m_size;
    m_size += reading->rows.recordCount();
    m_readings.push_back(std::move(reading));
    return true;
}

std::pair<const DocumentListRows::Reading*, int> DocumentListRows::locate(int row) const
{
    if (row < 0 || row >= m_size)
        return {nullptr, -1};
    // Goes from the back because an empty reading starts where the next one does: sizes 3, 0, 2
    // start at 0, 3, 3, and row 3 is place 0 of the last.
    for (auto it = m_readings.rbegin(); it != m_readings.rend(); ++it)
        if (row >= (*it)->first)
            return {it->get(), row - (*it)->first};
    return {nullptr, -1};
}

QVariant DocumentListRows::cell(const Reading& reading, int row, int field) const
{
    const int from = reading.from.value(field, -1);
    if (from < 0)
        return QVariant();
    const QVariant v = reading.rows.value(row, from);
    // the grid keeps a numeric as the server's text; the list's readers
    // (header fields, flags, keys) take it as a plain query gives it
    if (m_shape.field(field).metaType().id() == QMetaType::Double && v.typeId() == QMetaType::QString)
        return v.toString().toDouble();
    return v;
}

QVariant DocumentListRows::value(int row, const QString& field) const
{
    const auto [reading, at] = locate(row);
    const int f = m_shape.indexOf(field);
    return reading && f >= 0 ? cell(*reading, at, f) : QVariant();
}

QSqlRecord DocumentListRows::record(int row) const
{
    QSqlRecord r = m_shape;
    const auto [reading, at] = locate(row);
    if (reading)
        for (int f = 0; f < r.count(); ++f)
            r.setValue(f, cell(*reading, at, f));
    return r;
}
