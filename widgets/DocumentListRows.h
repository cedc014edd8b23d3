#pragma once

#include "core/SqlFilters.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class QSqlError;

// The rows of a document list, read as every grid reads (LoadGridRows: the
// server's text kept, a cell converted when asked for) but kept as read
// (GridResult::Store::AsRead: looked at one row at a time, a list of open
// documents has nothing worth sorting out), in the shape of the first
// reading; a record is made only for the row shown.  Values are those of a
// plain QSqlQuery: a numeric as a double.
class DocumentListRows
{
public:
    DocumentListRows();
    ~DocumentListRows();

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear();
    // Appends a statement's rows; a reading of another shape (a member's
    // list of its own) fills the fields of the same names.  False when it
    // failed, `error` saying why.
    bool append(const SqlCondition& statement, QSqlError* error);
    QVariant value(int row, const QString& field) const;
    QSqlRecord record(int row) const;

private:
    struct Reading;
    // The reading holding a row, and the row's place in it.
    std::pair<const Reading*, int> locate(int row) const;
    QVariant cell(const Reading& reading, int row, int field) const;

    QSqlRecord m_shape;
    std::vector<std::unique_ptr<Reading>> m_readings;
    int m_size = 0;
};
