#include "platform/spreadsheet/XlsxReader.h"

#include "platform/spreadsheet/ZipReader.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

// "B12" -> column 1 (from 0).
int columnOf(QStringView ref)
{
    int column = 0;
    for (QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs left out.
QString readRichText(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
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
    return text;
}
} // namespace

bool XlsxReader::open(const QString& path)
{
    m_path = path;
    m_error.clear();
    m_names.clear();
    m_targets.clear();
    m_shared.clear();
    m_rows.clear();

    ZipReader zip;
    if (!zip.open(path)) {
        m_error = zip.error();
        return false;
    }
    QByteArray workbook, rels, shared;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), workbook)
        || !zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), rels)) {
        m_error = QStringLiteral("%1 is no workbook").arg(path);
        return false;
    }

    QHash<QString, QString> targetOf;
    for (QXmlStreamReader xml(rels); !xml.atEnd();) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
            targetOf.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                            xml.attributes().value(QLatin1String("Target")).toString());
    }
    for (QXmlStreamReader xml(workbook); !xml.atEnd();) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        QString id;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        }
        QString target = targetOf.value(id);
        if (target.startsWith(QLatin1Char('/')))
            target = target.mid(1);
        else
            target.prepend(QStringLiteral("xl/"));
        m_names << xml.attributes().value(QLatin1String("name")).toString();
        m_targets << target;
    }

    if (zip.read(QStringLiteral("xl/sharedStrings.xml"), shared)) {
        for (QXmlStreamReader xml(shared); !xml.atEnd();) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
                m_shared << readRichText(xml);
        }
    }
    return true;
}

bool XlsxReader::readSheet(int index)
{
    m_rows.clear();
    if (index < 0 || index >= m_targets.size()) {
        m_error = QStringLiteral("no sheet %1").arg(index);
        return false;
    }
    ZipReader zip;
    QByteArray data;
    if (!zip.open(m_path) || !zip.read(m_targets[index], data)) {
        m_error = QStringLiteral("cannot read sheet %1").arg(index);
        return false;
    }
    QXmlStreamReader xml(data);
    int row = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            continue;
        }
        if (xml.name() != QLatin1String("c") || row < 0)
            continue;
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        const int column = columnOf(ref);
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                if (type == QLatin1String("s"))
                    text = m_shared.value(v.toInt());
                else
                    text = v;
            } else if (xml.name() == QLatin1String("is")) {
                text = readRichText(xml);
            }
        }
        if (column < 0)
            continue;
        if (m_rows.size() <= row)
            m_rows.resize(row + 1);
        QStringList& cells = m_rows[row];
        while (cells.size() <= column)
            cells << QString();
        cells[column] = text;
    }
    if (xml.hasError()) {
        m_error = xml.errorString();
        return false;
    }
    return true;
}

QString XlsxReader::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(column);
}
