#pragma once

#include <QString>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
class QSaveFile;
class QTemporaryFile;
class WritePace;

// Writes one .xlsx workbook with one sheet, cell by cell.  Rows and columns
// count from 0.  Cells are best written row by row: the workbook keeps only
// the current row in memory.  The file under the given path appears only
// when the whole workbook was written: a failure leaves what was there.
class SpreadsheetWriter
{
public:
    // The rows one sheet holds.
    static constexpr int MaxRows = 1048576;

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
    // The same with the workbook's packing (the long part of a large sheet)
    // run by `pace`, which may run it beside the window; stopped meanwhile,
    // nothing is saved and the error stays empty.
    bool close(WritePace& pace);
    // Gives up: the file under the path stays as it was (none stays none).
    void discard();
    QString error() const { return m_error; }

    // A sheet name the format accepts: at most 31 characters, none of []:*?/\.
    static QString sheetNameFor(const QString& title);

    // The rows a sheet is taken to hold: MaxRows, unless a test set fewer
    // (so that it need not make a million rows; 0 gives MaxRows back).
    static int rowLimit();
    static void setRowLimitForTests(int rows);

private:
    void fail(int code);
    // Packs the workbook and copies it to the target, not yet saved there;
    // touches nothing but the two files.
    bool finish();
    bool commit();
    void copyToTarget();

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    // The library writes the workbook here first; close() copies it to m_target.
    std::unique_ptr<QTemporaryFile> m_bookFile;
    std::unique_ptr<QSaveFile> m_target;
    QString m_error;
};
