/*
 * Reads .xlsx workbooks by unzipping their XML parts and parsing them as streams. load() collects
 * what the sheets refer to: the part name of each sheet, the shared strings, the kind of each cell
 * style and the date system. loadSheet() then resolves each cell against those tables and hands it
 * to setCell(), so it needs a load() that succeeded. Each table is filled in file order, because
 * the workbook refers to its entries by position. rows() turns the sheet read into texts.
 */
#include "platform/spreadsheet/XlsxReader.h"

#include "platform/spreadsheet/ZipReader.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {

using NumberKind = SpreadsheetReader::NumberKind;

// "B12" -> column 1 (from 0); -1 without letters.
int columnOf(QStringView ref)
{
    // Base 26 with A as 1: "AA12" gives 1 * 26 + 1 = 27, so column 26. The last valid column,
    // "XFD", gives 16384 and so 16383. The limit stops long runs of letters before the int
    // overflows; what they give is still too large for a sheet.
    int column = 0;
    for (QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z') || column > 16384)
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

// The built-in formats that show dates or times (the Chinese ones included);
// 46, [h]:mm:ss, is a duration.
NumberKind builtInKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57
        || id == 58)
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 || id == 56)
        return NumberKind::Time;
    if (id == 22)
        return NumberKind::DateTime;
    // Any id that is not listed counts as a plain number, 46 among them.
    return NumberKind::Number;
}

// A format code's kind: its first section without quoted text, escaped
// characters and [colour or locale] tags; y or d make a date, h or s a
// time.  Built-in 46 and custom [h]:mm:ss are durations and stay numbers.
NumberKind customKind(const QString& code)
{
    // An m proves nothing, as it may be month or minutes: "yyyy-mm-dd hh:mm" is a DateTime through
    // y, d and h, "mm:ss" a Time through s, and "mm" alone stays a Number.
    bool date = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        // Later sections only cover other cases, such as negative numbers.
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            // Jumps to the closing quote, which the loop's ++i then passes. Without one the scan
            // ends with what was found so far.
            i = code.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The next character is shown as it is, gives a width or fills the cell; it is no date
            // letter.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            // [h], [mm], [ss]: a duration, no time of day; it stays a number.
            const QChar first = code[i + 1].toLower();
            // The tag must be one letter repeated: "[hh]" holds two h in two characters and
            // matches. "[Red]" does not, and is skipped whole so that its d is not taken for a
            // day.
            if (end > i + 1 && QStringLiteral("hms").contains(first)
                && QStringView(code).mid(i + 1, end - i - 1).toString().toLower().count(first) == end - i - 1)
                return NumberKind::Number;
            i = end;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        }
    }
    if (date && time)
        return NumberKind::DateTime;
    return date ? NumberKind::Date : time ? NumberKind::Time : NumberKind::Number;
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs left out.
QString readRichText(QXmlStreamReader& xml)
{
    // Copied, because name() only views the reader's current element. The reader must stand on the
    // start element and is left on its end element.
    const QString end = xml.name().toString();
    QString text;
    // Phonetic runs hold <t> elements too; the count keeps them out of the text. Runs are joined
    // as they come: "ab" and "cd" give "abcd".
    int skip = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++skip;
            else if (xml.name() == QLatin1String("t") && skip == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --skip;
            else if (xml.name() == end)
                break;
        }
    }
    // Broken XML ends the loop as well and returns the text so far; the caller finds out through
    // hasError().
    return text;
}
} // namespace

bool XlsxReader::isEncryptedPackage(const QString& path)
{
    // Searches the whole file for the name and does not check that it is a compound file. load()
    // asks only after the file failed to open as a zip.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The stream name in the compound file's directory, in UTF-16.
    static const QByteArray name = QByteArray::fromRawData(
        reinterpret_cast<const char*>(u"EncryptedPackage"), 16 * sizeof(char16_t));
    return file.readAll().contains(name);
}

bool XlsxReader::readXml(const QString& member, QByteArray& out)
{
    // ZipReader::read() only says false; contains() tells a damaged member from a missing one.
    if (m_zip.read(member, out))
        return true;
    return fail(m_zip.contains(member) ? QStringLiteral("%1 已损坏，无法解压").arg(member)
                                       : QStringLiteral("缺少 %1").arg(member));
}

bool XlsxReader::load(const QString& path, QStringList& names)
{
    // The tables are appended to below, so entries of an earlier workbook would shift every index.
    m_targets.clear();
    m_shared.clear();
    m_styleKinds.clear();
    m_date1904 = false;

    if (!m_zip.open(path)) {
        if (isEncryptedPackage(path))
            return fail(QStringLiteral("工作簿设有打开密码，请先在表格程序中取消密码再导入"));
        return fail(m_zip.error());
    }
    QByteArray workbook, rels;
    if (!readXml(QStringLiteral("xl/workbook.xml"), workbook)
        || !readXml(QStringLiteral("xl/_rels/workbook.xml.rels"), rels))
        return false;

    // The workbook names its sheets by relationship id; this maps each id to the part that holds
    // the sheet.
    QHash<QString, QString> targetOf;
    QXmlStreamReader relsXml(rels);
    while (!relsXml.atEnd()) {
        if (relsXml.readNext() == QXmlStreamReader::StartElement
            && relsXml.name() == QLatin1String("Relationship"))
            targetOf.insert(relsXml.attributes().value(QLatin1String("Id")).toString(),
                            relsXml.attributes().value(QLatin1String("Target")).toString());
    }
    // atEnd() is also true after a parse error, so it is checked once the loop is over.
    if (relsXml.hasError())
        return fail(QStringLiteral("xl/_rels/workbook.xml.rels 已损坏：%1").arg(relsXml.errorString()));

    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            continue;
        }
        if (xml.name() != QLatin1String("sheet"))
            continue;
        QString id;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            // Compared without the namespace prefix, which a file may choose freely; sheetId is a
            // different name and does not match.
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        }
        // A target is absolute or relative to xl/: "/xl/worksheets/sheet1.xml" and
        // "worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
        QString target = targetOf.value(id);
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target.prepend(QStringLiteral("xl/"));
        names << xml.attributes().value(QLatin1String("name")).toString();
        // Added together with the name, so that a sheet's index serves both lists.
        m_targets << target;
    }
    if (xml.hasError())
        return fail(QStringLiteral("xl/workbook.xml 已损坏：%1").arg(xml.errorString()));

    // The part is optional: a workbook may have no shared texts.
    if (m_zip.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QByteArray shared;
        if (!readXml(QStringLiteral("xl/sharedStrings.xml"), shared))
            return false;
        QXmlStreamReader sx(shared);
        while (!sx.atEnd()) {
            if (sx.readNext() == QXmlStreamReader::StartElement && sx.name() == QLatin1String("si"))
                m_shared << readRichText(sx);
        }
        if (sx.hasError())
            return fail(QStringLiteral("xl/sharedStrings.xml 已损坏：%1").arg(sx.errorString()));
    }
    return readStyles();
}

// The kind of each cell style (cellXfs) from its number format.
bool XlsxReader::readStyles()
{
    const QString member = QStringLiteral("xl/styles.xml");
    // Without styles m_styleKinds stays empty and every numeric cell is read as a plain number.
    if (!m_zip.contains(member))
        return true;
    QByteArray data;
    if (!readXml(member, data))
        return false;
    QHash<int, NumberKind> customKinds;
    // Other lists, such as cellStyleXfs, hold <xf> elements too, but a cell's s attribute counts
    // only those in cellXfs.
    bool inCellXfs = false;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            customKinds.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                               customKind(attributes.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            // A format declared in the file wins over the built-in meaning of its id. This relies
            // on the numFmt elements standing before cellXfs, as the format orders them.
            m_styleKinds << customKinds.value(id, builtInKind(id));
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("%1 已损坏：%2").arg(member, xml.errorString()));
    return true;
}

bool XlsxReader::loadSheet(int index)
{
    QByteArray data;
    // The index is not checked here; it must be one of the sheets load() listed.
    if (!readXml(m_targets[index], data))
        return false;
    QXmlStreamReader xml(data);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            // The r attribute is optional: "5" gives row 4, and a row without it follows the one
            // before.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            column = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const auto attributes = xml.attributes();
        const QString ref = attributes.value(QLatin1String("r")).toString();
        const QString type = attributes.value(QLatin1String("t")).toString();
        // A missing s attribute gives 0, the first cell style.
        const int style = attributes.value(QLatin1String("s")).toInt();
        // Only the letters of the reference count; the row comes from the enclosing <row>. After
        // "C5" a cell without a reference is column 3.
        column = ref.isEmpty() ? column + 1 : columnOf(ref);

        QVariant value;
        // Reads on to </c>. Elements other than <is> and <v>, such as a formula's <f>, are passed
        // over.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("is")) {
                value = readRichText(xml);
                continue;
            }
            if (xml.name() != QLatin1String("v"))
                continue;
            // A formula's <v> is its cached value.
            const QString v = xml.readElementText();
            bool ok = true;
            if (type == QLatin1String("s")) {
                const int at = v.toInt(&ok);
                // A bad index fails the whole sheet rather than leaving a cell silently empty.
                if (!ok || at < 0 || at >= m_shared.size())
                    return fail(QStringLiteral("单元格 %1 引用的共享字符串 %2 不存在").arg(ref, v));
                value = m_shared[at];
            } else if (type == QLatin1String("b")) {
                value = v == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("d")) {
                const QDateTime at = QDateTime::fromString(v, Qt::ISODate);
                // "2024-03-05T00:00:00" becomes a plain date, as its time is midnight. Text that
                // is no ISO date is kept as text.
                value = !at.isValid() ? QVariant(v) : at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                const double number = v.toDouble(&ok);
                // An empty <v> in a numeric cell fails here too.
                if (!ok)
                    return fail(QStringLiteral("单元格 %1 的数值“%2”无效").arg(ref, v));
                // With a date style 45356 becomes 2024-03-05 in the 1900 system. A style index
                // beyond the table leaves a number.
                value = fromSerial(number, m_styleKinds.value(style, NumberKind::Number), m_date1904);
            } else {
                value = v;   // str (a formula's text), e (an error such as #N/A)
            }
        }
        // Catches a cell outside any <row>, a row number below 1 and a reference that does not
        // start with a capital letter.
        if (row < 0 || column < 0)
            return fail(QStringLiteral("单元格位置“%1”无效").arg(ref));
        if (!setCell(row, column, value))
            return false;
    }
    if (xml.hasError())
        return fail(QStringLiteral("%1 已损坏：%2").arg(m_targets[index], xml.errorString()));
    return true;
}

QVector<QStringList> XlsxReader::rows() const
{
    QVector<QStringList> rows(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        // Empty cells at the end of a row are cut, those in between kept: values in A and C of
        // five columns give three texts. Rows may thus differ in length, and an empty row is an
        // empty list in its place.
        int last = columnCount() - 1;
        while (last >= 0 && !value(r, last).isValid())
            --last;
        for (int c = 0; c <= last; ++c)
            rows[r] << text(r, c);
    }
    return rows;
}
