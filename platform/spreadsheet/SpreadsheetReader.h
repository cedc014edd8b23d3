#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// Reads the cells of a workbook file: its sheet names and, for one sheet at a
// time, every cell as text, number or date.  Back-ends: .xlsx (XlsxReader),
// .xls (XlsReader) and .csv (CsvReader); forFile() picks one by content.
//
// A file that cannot be read (missing, empty, damaged, protected by a
// password) gives false and an error() that names the file; nothing of it is
// kept.  Rows and columns count from 0.
class SpreadsheetReader
{
public:
    virtual ~SpreadsheetReader() = default;

    // The back-end for the file: a zip is .xlsx, a compound file .xls (or a
    // password-protected .xlsx, which XlsxReader reports), anything else text.
    static std::unique_ptr<SpreadsheetReader> forFile(const QString& path);

    bool open(const QString& path);
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    QStringList sheetNames() const { return m_names; }

    // Reads one sheet whole; false (with error()) when it cannot be read.
    bool readSheet(int index);
    // The used range of the sheet read, from A1 to the last row and column
    // that hold a value.
    int rowCount() const { return int(m_cells.size()); }
    int columnCount() const { return m_columns; }
    // QString, double, QDate, QDateTime or QTime; invalid for an empty cell.
    QVariant value(int row, int column) const;
    // Numbers as the sheet shows them (fifteen significant digits, written
    // out without an exponent: "1234567.89", "0.00001"), dates "yyyy-MM-dd",
    // times "hh:mm:ss".
    QString text(int row, int column) const;
    static QString textOf(const QVariant& value);

    // The kinds a number format gives a number.
    enum class NumberKind { Number, Date, DateTime, Time };
    // A spreadsheet serial day number (days since 1899-12-30, or since
    // 1904-01-01 in the 1904 date system) as the date, time or both.
    static QVariant fromSerial(double serial, NumberKind kind, bool date1904 = false);

protected:
    // The back-end's part: open the file and fill the sheet names; read one
    // sheet's cells through setCell().  Both report through fail().
    virtual bool load(const QString& path, QStringList& names) = 0;
    virtual bool loadSheet(int index) = 0;

    bool fail(const QString& problem);
    // Keeps a cell; empty values and empty texts leave the cell empty.  False
    // (after fail()) for a cell outside the largest sheet a workbook may have.
    bool setCell(int row, int column, const QVariant& value);

private:
    QString m_path;
    QString m_error;
    QStringList m_names;
    QVector<QVector<QVariant>> m_cells;
    int m_columns = 0;
};
