/*
 * Picks the reader for a spreadsheet file and holds the cells that every format shares. A caller
 * gets a back-end from forFile(), calls open() for the sheet names, readSheet() for one sheet, and
 * then value() or text() for its cells. The back-ends supply load() and loadSheet(), pass cells in
 * through setCell() and report problems through fail(). One sheet is held at a time, in rows that
 * are only as long as their last filled cell.
 */
#include "platform/spreadsheet/SpreadsheetReader.h"

#include "platform/spreadsheet/CsvReader.h"
#include "platform/spreadsheet/XlsReader.h"
#include "platform/spreadsheet/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
// The largest sheet the formats allow.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A number cell as the sheet shows it: the fifteen significant digits a
// spreadsheet program keeps and shows, written out in full ("0.00001",
// "123456789012346000"), never with an exponent ("1e-05"), which no figure
// box takes.
QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    // "-1.23456789000000e+06": the digits and where the point goes
    const QString scientific = QString::number(value, 'e', 14);
    // 12.5 is "1.25000000000000e+01" here: the digits shrink to "125", whole is 2, and the result
    // is "12.5". For 0.00001 whole is -4, which puts four zeros between the point and the 1.
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    QString digits = scientific.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int whole = scientific.mid(e + 1).toInt() + 1;  // digits before the point
    QString text;
    if (whole <= 0)
        text = QStringLiteral("0.") + QString(-whole, QLatin1Char('0')) + digits;
    else if (whole >= digits.size())
        text = digits + QString(whole - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(whole) + QLatin1Char('.') + digits.mid(whole);
    return negative ? QLatin1Char('-') + text : text;
}
} // namespace

std::unique_ptr<SpreadsheetReader> SpreadsheetReader::forFile(const QString& path)
{
    QFile file(path);
    // Content goes before the name, so a workbook renamed to .csv still gets its proper reader. A
    // file that cannot be opened gives an empty head and is chosen by suffix; open() then reports
    // the problem.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (head.startsWith(kZipMagic))
        return std::make_unique<XlsxReader>();
    // An encrypted .xlsx is wrapped in a compound file, the container of .xls, so the signature
    // alone cannot tell them apart.
    if (head.startsWith(kCompoundMagic))
        return XlsxReader::isEncryptedPackage(path) ? std::unique_ptr<SpreadsheetReader>(new XlsxReader)
                                                    : std::unique_ptr<SpreadsheetReader>(new XlsReader);
    // Neither container: a workbook name with other content is damaged (the
    // back-end says so), everything else is read as text.
    if (suffix == QLatin1String("xlsx"))
        return std::make_unique<XlsxReader>();
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlt"))
        return std::make_unique<XlsReader>();
    return std::make_unique<CsvReader>();
}

bool SpreadsheetReader::open(const QString& path)
{
    // Set before anything can fail, because fail() puts the path into its message.
    m_path = path;
    m_error.clear();
    m_names.clear();
    m_cells.clear();
    m_columns = 0;

    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("文件不存在或不可读"));
    if (info.size() == 0)
        return fail(QStringLiteral("文件是空的"));
    QStringList names;
    // The message is the one load() gave to fail(). Cells it may have stored are dropped.
    if (!load(path, names)) {
        m_cells.clear();
        return false;
    }
    if (names.isEmpty())
        return fail(QStringLiteral("工作簿中没有工作表"));
    // Names are taken over only on success; after a failed open() the list is empty and
    // readSheet() refuses any index.
    m_names = names;
    return true;
}

bool SpreadsheetReader::readSheet(int index)
{
    m_error.clear();
    m_cells.clear();
    m_columns = 0;
    if (index < 0 || index >= m_names.size())
        return fail(QStringLiteral("没有第 %1 个工作表").arg(index + 1));
    // A sheet that fails halfway is emptied, so value() cannot return part of it.
    if (!loadSheet(index)) {
        m_cells.clear();
        m_columns = 0;
        return false;
    }
    return true;
}

QVariant SpreadsheetReader::value(int row, int column) const
{
    if (row < 0 || row >= m_cells.size() || column < 0)
        return {};
    // Rows differ in length; value() gives an invalid QVariant past a row's end, the same as for a
    // blank cell.
    return m_cells[row].value(column);
}

QString SpreadsheetReader::text(int row, int column) const
{
    return textOf(value(row, column));
}

QString SpreadsheetReader::textOf(const QVariant& value)
{
    // Numbers and dates get fixed forms that do not depend on the locale. An invalid value ends in
    // the default branch as an empty string.
    switch (value.typeId()) {
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

QVariant SpreadsheetReader::fromSerial(double serial, NumberKind kind, bool date1904)
{
    // A serial that cannot be placed as a date stays a plain number, so the cell's content is not
    // lost.
    if (kind == NumberKind::Number || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return serial;
    // Whole milliseconds, so 0.99999999 of a day rounds to the next midnight.
    const qint64 ms = std::llround(serial * 86400000.0);
    // The whole part counts days and the rest is the time of day: 1.5 splits into day 1 and 12:00.
    qint64 days = ms / 86400000;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
    QDate base;
    if (date1904) {
        base = QDate(1904, 1, 1);
    } else {
        // The 1900 system counts a 29 February 1900 that never was (day 60).
        base = QDate(1899, 12, 30);
        // The shift makes serial 1 come out as 1900-01-01 and 59 as 1900-02-28. From 61, which is
        // 1900-03-01, the base fits without it.
        if (days < 61)
            ++days;
    }
    const QDate date = base.addDays(days);
    switch (kind) {
    case NumberKind::Date:
        return date;
    case NumberKind::Time:
        return time;
    default:
        return QDateTime(date, time);
    }
}

bool SpreadsheetReader::fail(const QString& problem)
{
    // Returns false so that callers can report and leave in one statement.
    m_error = QStringLiteral("无法读取文件“%1”：%2").arg(m_path, problem);
    return false;
}

bool SpreadsheetReader::setCell(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return fail(QStringLiteral("单元格位置超出工作表范围（第 %1 行，第 %2 列）").arg(row + 1).arg(column + 1));
    // Blanks are accepted but not stored, so trailing empty cells do not widen the sheet. The
    // range check above still applies to them.
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return true;
    // Storage grows only as far as needed: a first cell at row 4, column 2 makes five rows, four
    // of them empty, and m_columns becomes 3.
    if (m_cells.size() <= row)
        m_cells.resize(row + 1);
    QVector<QVariant>& cells = m_cells[row];
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = value;
    m_columns = std::max(m_columns, column + 1);
    return true;
}
