/*
 * Loads a whole CSV file as text and splits it into cells. load() settles the encoding and keeps
 * the text in m_text; loadSheet() then scans that text character by character and hands each cell
 * to setCell(), so load() must have succeeded first.
 */
#include "platform/spreadsheet/CsvReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
// GBK through Qt's ICU converters (Debian's Qt is built with ICU); GB18030
// is GBK's superset, so every GBK file decodes.
bool decodeGbk(const QByteArray& bytes, QString& text)
{
    // Stateless makes a character cut off at the end of the data an error instead of something
    // held back for a next call.
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (!gbk.isValid())
        return false;
    text = gbk.decode(bytes);
    return !gbk.hasError();
}
} // namespace

bool CsvReader::load(const QString& path, QStringList& names)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件"));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_text = QString::fromUtf8(bytes.mid(3));
    } else {
        // UTF-8 is tried first because its strict byte patterns seldom fit GBK text, while GB18030
        // accepts much UTF-8 as wrong characters. The GBK attempt overwrites the failed result.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        m_text = utf8.decode(bytes);
        if (utf8.hasError() && !decodeGbk(bytes, m_text))
            return fail(QStringLiteral("文字编码无法识别（应为 UTF-8 或 GBK）"));
    }
    names << QFileInfo(path).completeBaseName();
    return true;
}

bool CsvReader::loadSheet(int)
{
    // The index is unused, as there is only one sheet. The line a,"b ""c""" gives the cells a and
    // b "c".
    int row = 0;
    int column = 0;
    QString cell;
    bool quoted = false;
    bool any = false;   // the current line holds something
    const qsizetype n = m_text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = m_text[i];
        // Inside quotes, commas and line breaks are plain text; only a single quote mark ends the
        // section.
        if (quoted) {
            if (c != QLatin1Char('"')) {
                cell += c;
            } else if (i + 1 < n && m_text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        // A quote mark opens a section only at the start of a cell, so 5" stays as typed.
        if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            if (!setCell(row, column++, cell))
                return false;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line break; otherwise each line would be followed by a blank
            // row.
            if (c == QLatin1Char('\r') && i + 1 < n && m_text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (!setCell(row, column, cell))
                return false;
            cell.clear();
            column = 0;
            // Blank lines advance the row too, so the rows after them keep their position.
            ++row;
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // Line breaks inside quotes do not advance the row, so this names the row in which the open
    // quote began.
    if (quoted)
        return fail(QStringLiteral("第 %1 行的引号没有结束").arg(row + 1));
    // Stores a last line that has no line break. After a final break nothing is pending, and row
    // may already be one past the sheet's limit.
    if (any)
        return setCell(row, column, cell);
    return true;
}
