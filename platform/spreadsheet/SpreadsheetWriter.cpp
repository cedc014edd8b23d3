/*
 * Streams cells through libxlsxwriter into a temporary workbook, copies the packed result into a
 * QSaveFile and commits that over the target path. The steps are split: finish() packs and copies,
 * commit() replaces the target, discard() releases whatever is left. They share m_error, which
 * keeps the first problem met; once it is set, finish() and commit() save nothing.
 */
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include "platform/system/WritePace.h"

#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

int testRowLimit = 0;

}  // namespace

// On failure the constructor only sets m_error and leaves m_sheet null. The write methods then do
// nothing and close() returns false.
SpreadsheetWriter::SpreadsheetWriter(const QString& path, const QString& sheetName)
    : m_bookFile(std::make_unique<QTemporaryFile>()), m_target(std::make_unique<QSaveFile>(path))
{
    // The target is opened first, so that a path that cannot be written fails
    // before any row is; it is replaced only by close() after a whole workbook.
    if (!m_target->open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot create %1: %2").arg(path, m_target->errorString());
        return;
    }
    // Opening creates the file and its name; the library then opens it by that name itself.
    if (!m_bookFile->open()) {
        m_error = QStringLiteral("cannot create a temporary file: %1").arg(m_bookFile->errorString());
        return;
    }
    lxw_workbook_options options{};
    // In this mode the library flushes a row when a later one begins, so cells must arrive in row
    // order.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(m_bookFile->fileName());
    m_book = workbook_new_opt(file.constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("cannot create %1").arg(path);
        return;
    }
    const QByteArray name = sheetNameFor(sheetName).toUtf8();
    // A null name lets the library choose its default sheet name.
    m_sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : name.constData());
    if (!m_sheet)
        m_error = QStringLiteral("cannot add the sheet");
}

SpreadsheetWriter::~SpreadsheetWriter()
{
    // Destroying a writer without discard() saves what was written so far, unless an error is set.
    // After an earlier close() or discard() nothing is left to save.
    close();
}

QString SpreadsheetWriter::sheetNameFor(const QString& title)
{
    // "Q1/Q2: net" becomes "Q1Q2 net". The result may be empty, which the constructor allows for.
    QString name;
    for (QChar c : title) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            continue;
        name += c;
    }
    name = name.trimmed().left(31);
    // An apostrophe at either end removes every apostrophe, inner ones too.
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name.remove(QLatin1Char('\''));
    return name;
}

void SpreadsheetWriter::fail(int code)
{
    if (code != LXW_NO_ERROR && m_error.isEmpty())
        m_error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code)));
}

void SpreadsheetWriter::writeText(int row, int column, const QString& text)
{
    if (!m_sheet || text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    fail(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                utf8.constData(), nullptr));
}

void SpreadsheetWriter::writeNumber(int row, int column, double value)
{
    if (!m_sheet)
        return;
    fail(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                value, nullptr));
}

void SpreadsheetWriter::setColumnWidth(int column, double width)
{
    if (!m_sheet)
        return;
    fail(worksheet_set_column(m_sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                              width, nullptr));
}

bool SpreadsheetWriter::close()
{
    finish();
    return commit();
}

bool SpreadsheetWriter::close(WritePace& pace)
{
    // only the packing of a whole workbook is handed over
    const bool packs = m_book && m_error.isEmpty();
    // False means that packing failed or was stopped; either way the target is dropped
    // uncommitted.
    if (!(packs ? pace.finish([this] { return finish(); }) : finish())) {
        discard();
        return false;
    }
    return commit();
}

bool SpreadsheetWriter::finish()
{
    if (!m_book)
        return m_error.isEmpty();
    // A cell that failed leaves a workbook without it: never hand that over.
    if (!m_error.isEmpty()) {
        discard();
        return false;
    }
    // workbook_close() frees the workbook and its sheet even when it fails, so both pointers are
    // dropped whatever the code.
    fail(workbook_close(m_book));
    m_book = nullptr;
    m_sheet = nullptr;
    if (m_error.isEmpty())
        copyToTarget();
    return m_error.isEmpty();
}

bool SpreadsheetWriter::commit()
{
    if (m_target && m_error.isEmpty() && !m_target->commit())
        m_error = m_target->errorString();
    discard();
    return m_error.isEmpty();
}

void SpreadsheetWriter::discard()
{
    if (m_book) {
        // Freed without packing (which would take as long as the rows did);
        // the sheet's rows wait in a temporary file the library leaves open.
        if (m_sheet && m_sheet->optimize_tmpfile) {
            fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(m_book);
        m_book = nullptr;
        m_sheet = nullptr;
    }
    m_bookFile.reset();
    m_target.reset();  // not committed: the target stays as it was
}

void SpreadsheetWriter::copyToTarget()
{
    // The library wrote through its own handle; reading starts at the beginning, in chunks of 1
    // MiB.
    m_bookFile->seek(0);
    for (;;) {
        const QByteArray chunk = m_bookFile->read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (m_target->write(chunk) != chunk.size()) {
            m_error = m_target->errorString();
            return;
        }
    }
    // An empty chunk means either the end or a read error; only error() tells them apart.
    if (m_bookFile->error() != QFileDevice::NoError)
        m_error = m_bookFile->errorString();
}

int SpreadsheetWriter::rowLimit()
{
    // The write methods do not check this limit; callers have to split their rows by it.
    return testRowLimit > 0 ? testRowLimit : MaxRows;
}

void SpreadsheetWriter::setRowLimitForTests(int rows)
{
    testRowLimit = rows;
}
