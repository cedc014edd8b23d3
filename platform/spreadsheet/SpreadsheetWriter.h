#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

// Writes one .xlsx workbook with one sheet, cell by cell.  Rows and columns
// count from 0.  Cells are best written row by row: the workbook keeps only
// the current row in memory.
class SpreadsheetWriter
{
public:
    SpreadsheetWriter(const QString& path, const QString& sheetName);
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    bool isOpen() const { return m_sheet != nullptr; }
    void writeText(int row, int column, const QString& text);
    void writeNumber(int row, int column, double value);
    // Column width in characters.
    void setColumnWidth(int column, double width);
    // Finishes the file; false (with error()) when it could not be written.
    bool close();
    QString error() const { return m_error; }

    // A sheet name the format accepts: at most 31 characters, none of []:*?/\.
    static QString sheetNameFor(const QString& title);

private:
    void fail(int code);

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QString m_error;
};
