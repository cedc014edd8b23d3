#pragma once

#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>

class QSqlDatabase;
struct pg_result;

// The rows of a statement as the server sent them, kept in libpq's result.
// A cell becomes a Qt value only when asked, and then the very value the Qt
// PostgreSQL driver gives for it when the query reads numerics exactly
// (ReadNumericExactly): the same type per field, numeric as the server's
// text, NULL as a null value of the field's type.
class GridResult
{
public:
    // Takes the result; it is freed with this object.
    explicit GridResult(pg_result* result);
    ~GridResult();
    GridResult(const GridResult&) = delete;
    GridResult& operator=(const GridResult&) = delete;

    int rowCount() const;
    int fieldCount() const { return static_cast<int>(m_types.size()); }
    QString fieldName(int field) const;
    QMetaType::Type fieldType(int field) const { return m_types.value(field, QMetaType::UnknownType); }
    QVariant value(int row, int field) const;

private:
    pg_result* m_result;
    QVector<QMetaType::Type> m_types;
    QVector<unsigned> m_serverTypes;
};

// The outcome of reading a statement's rows through libpq.
struct GridReading
{
    enum Outcome {
        Read,     // rows holds the rows (none for a statement that returns none)
        Failed,   // error says why; the statement ran and failed
        NotHere,  // left to QSqlQuery: not a PostgreSQL connection, or a value only the Qt driver writes
    };
    Outcome outcome = NotHere;
    std::shared_ptr<const GridResult> rows;  // null when the statement returns no rows
    QSqlError error;
};

// Runs a statement on the libpq connection under `db` in one round trip: its
// placeholders ('?' or ":name", outside quotes) numbered, every value bound as text by the
// rules of BindableValue.  It runs in whatever transaction the connection has
// open, as a QSqlQuery on it would.  Values of date-time, time, bytes and other
// kinds whose text the Qt driver writes its own way are left to QSqlQuery.
GridReading ReadGridRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values);
