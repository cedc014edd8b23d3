#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads the cell texts of a .xlsx workbook: the sheet names and, for one
// sheet, every cell as text (numbers in their shortest form).  Formulas give
// their cached value; styles and dates are not interpreted.
class XlsxReader
{
public:
    // Opens the workbook and reads its sheet list; false (with error()) when
    // the file is no readable .xlsx workbook.
    bool open(const QString& path);
    QString error() const { return m_error; }
    QStringList sheetNames() const { return m_names; }

    // Reads one sheet; rows()[r][c] is the text of row r, column c (from 0).
    bool readSheet(int index);
    const QVector<QStringList>& rows() const { return m_rows; }
    QString cell(int row, int column) const;

private:
    QString m_path;
    QString m_error;
    QStringList m_names;
    QStringList m_targets;
    QStringList m_shared;
    QVector<QStringList> m_rows;
};
