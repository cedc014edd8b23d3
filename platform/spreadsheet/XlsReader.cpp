/*
 * Reads .xls workbooks through a FreeXL handle that load() opens and loadSheet() reuses for each
 * sheet. load() checks the signature and the password state before it lists the sheets;
 * loadSheet() walks the sheet's grid and passes every cell to setCell(). The handle stays open
 * until the next load() or the destructor, also after a load() that failed once the file was open.
 * FreeXL's result codes become user messages in problemOf().
 */
#include "platform/spreadsheet/XlsReader.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace {
QString problemOf(int code)
{
    // Codes without a text of their own keep their number in the message, so that a report can
    // still be traced.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开文件");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
        return QStringLiteral("不是 .xls 工作簿（文件已损坏或格式不对）");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("文件中没有工作簿");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("文字编码无法识别");
    default:
        return QStringLiteral("文件已损坏（错误 %1）").arg(code);
    }
}

// FreeXL writes dates as "YYYY-MM-DD", times as "HH:MM:SS" and both with a blank between.
QVariant dateValue(int type, const char* text)
{
    const QString s = QString::fromUtf8(text);
    if (type == FREEXL_CELL_DATE)
        return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (type == FREEXL_CELL_TIME)
        return QTime::fromString(s, QStringLiteral("hh:mm:ss"));
    // Reached for FREEXL_CELL_DATETIME, as in "2024-03-05 14:30:00".
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

XlsReader::~XlsReader()
{
    close();
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    // Cleared so that a second close() does not free the handle again.
    m_handle = nullptr;
}

bool XlsReader::load(const QString& path, QStringList& names)
{
    // An earlier workbook is released first, since its handle is about to be overwritten.
    close();
    QFile head(path);
    if (!head.open(QIODevice::ReadOnly))
        return fail(problemOf(FREEXL_FILE_NOT_FOUND));
    // A file shorter than eight bytes yields fewer and fails here too. The explicit length makes
    // the comparison cover exactly the signature.
    if (head.read(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return fail(problemOf(FREEXL_INVALID_CFBF_HEADER));
    head.close();

    const QByteArray file = QFile::encodeName(path);
    const void* handle = nullptr;
    const int opened = freexl_open(file.constData(), &handle);
    if (opened != FREEXL_OK)
        return fail(problemOf(opened));   // FreeXL releases what it took
    m_handle = handle;

    unsigned int info = 0;
    // Asked before the sheet list, so that the user hears about the password and not about a
    // damaged file.
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿设有打开密码，请先在表格程序中取消密码再导入"));
    unsigned int count = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表列表"));
    // The names are added in FreeXL's own order, so a name's position is the index loadSheet()
    // selects by.
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const int read = freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
        if (read != FREEXL_OK)
            return fail(problemOf(read));
        names << QString::fromUtf8(name);
    }
    return true;
}

bool XlsReader::loadSheet(int index)
{
    // The dimension and cell calls below act on the active worksheet, so it has to be selected
    // first.
    int result = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (result == FREEXL_OK)
        result = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (result != FREEXL_OK)
        return fail(problemOf(result));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell{};
            result = freexl_get_cell_value(m_handle, r, c, &cell);
            if (result != FREEXL_OK)
                return fail(problemOf(result));
            QVariant value;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                // Whole numbers become double as well, so that every number in the sheet has one
                // type.
                value = double(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                value = cell.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            // The text may sit in the cell or in the workbook's shared string table; FreeXL
            // resolves both to text_value.
            case FREEXL_CELL_SST_TEXT:
                value = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                value = dateValue(cell.type, cell.value.text_value);
                break;
            // An empty cell keeps the invalid value, which setCell() treats as empty.
            default:
                break;
            }
            // setCell() has already reported the problem through fail().
            if (!setCell(int(r), c, value))
                return false;
        }
    }
    return true;
}
