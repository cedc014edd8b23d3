/*
 * Turns the XML text of a report template into a ReportTemplate and provides the lookups on the
 * parsed data. fromFile() passes the file's text to fromText(), where a TemplateReader walks the
 * elements once, from the report through its bands to their items, and fills a single result. Each
 * nested reader starts on its element's start tag and leaves the stream at the matching end tag,
 * which the calling loop relies on. Problems the reader detects are thrown as ReportError, so a
 * caller gets a complete template or none.
 */
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportExpression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

const ReportDetail* ReportData::detail(const QString& name) const
{
    // The match is exact, including case. The pointer refers into the vector, so a later
    // addDetail() may invalidate it.
    for (const ReportDetail& d : details)
        if (d.name == name)
            return &d;
    return nullptr;
}

void ReportData::addDetail(const QString& name, const ReportRows& rows, const QStringList& columns)
{
    ReportDetail d{name, columns, rows};
    // Without given columns the first row's keys serve. QVariantMap sorts its keys, so this order
    // is alphabetical and not that of the source.
    if (d.columns.isEmpty() && !rows.isEmpty())
        d.columns = rows.first().keys();
    for (ReportDetail& old : details)
        if (old.name == name) {
            // A table with a known name is replaced where it stands, which keeps names unique and
            // detail() unambiguous.
            old = d;
            return;
        }
    details.push_back(d);
}

void ReportData::setPlaces(const QString& name, int places)
{
    // Lower case on both sides, here and in placesOf(), makes the lookup ignore case.
    m_places.insert(name.toLower(), places);
}

int ReportData::placesOf(const QString& name) const
{
    // -1 can stand for "none given" because 0 is a valid number of places.
    return m_places.value(name.toLower(), -1);
}

QString ReportBandKindName(ReportBand::Kind kind)
{
    // These spellings are the ones readBand() accepts in the type attribute; the two lists must be
    // changed together.
    switch (kind) {
    case ReportBand::Kind::PageHeader: return QStringLiteral("pageHeader");
    case ReportBand::Kind::Master: return QStringLiteral("master");
    case ReportBand::Kind::DetailHeader: return QStringLiteral("detailHeader");
    case ReportBand::Kind::Detail: return QStringLiteral("detail");
    case ReportBand::Kind::Summary: return QStringLiteral("summary");
    case ReportBand::Kind::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

const ReportBand* ReportTemplate::band(ReportBand::Kind kind) const
{
    // A template may hold several bands of one kind, such as details of different tables; the
    // first in file order is returned.
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

namespace {

// A one-use parser: read() consumes the stream and fills m_t. The helpers work on the element the
// stream stands on, so an attribute must be fetched before the stream moves on.
class TemplateReader
{
public:
    TemplateReader(const QString& text, const QString& path) : m_xml(text), m_path(path) {}

    ReportTemplate read()
    {
        m_t.path = m_path;
        if (!m_xml.readNextStartElement())
            fail({}, xmlError(QStringLiteral("文件不是报表模板")));
        if (m_xml.name() != u"report")
            fail({}, QStringLiteral("根元素应为 <report>，而不是 <%1>").arg(m_xml.name()));
        readReport();
        // Malformed XML merely ends the readNextStartElement() loops, as if the elements had run
        // out. Without this check a file cut off in the middle would pass as a shorter template.
        if (m_xml.hasError())
            fail({}, xmlError({}));
        return m_t;
    }

private:
    [[noreturn]] void fail(const QString& item, const QString& what) const
    {
        // Builds the file name, then the line, then the item if one is given, then the problem.
        // The line is where the stream stands now, which can be past the start of a long element.
        QString msg = QStringLiteral("报表模板“%1”").arg(QFileInfo(m_path).fileName());
        if (m_xml.lineNumber() > 0)
            msg += QStringLiteral("第%1行").arg(m_xml.lineNumber());
        if (!item.isEmpty())
            msg += QStringLiteral("，项目“%1”").arg(item);
        throw ReportError(msg + QStringLiteral("：") + what);
    }
    QString xmlError(const QString& fallback) const
    {
        return m_xml.hasError() ? m_xml.errorString() : fallback;
    }

    int length(const QString& item, const char* attr, int fallback)
    {
        // A missing and an empty attribute both give the fallback. "0" is accepted, while "-5" and
        // "2.5" fail, since toInt() takes whole numbers only.
        const QStringView v = m_xml.attributes().value(QLatin1String(attr));
        if (v.isEmpty())
            return fallback;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < 0)
            fail(item, QStringLiteral("属性 %1=\"%2\" 应为不小于0的整数").arg(QLatin1String(attr), v));
        return n;
    }
    QString text(const char* attr) const
    {
        return m_xml.attributes().value(QLatin1String(attr)).toString();
    }

    void readReport()
    {
        m_t.title = text("title");
        // The struct's own defaults serve as fallbacks, so a report without a width keeps 210000,
        // which is 21 cm.
        m_t.pageWidth = length({}, "width", m_t.pageWidth);
        m_t.pageHeight = length({}, "height", m_t.pageHeight);
        m_t.marginLeft = length({}, "left", m_t.marginLeft);
        m_t.marginTop = length({}, "top", m_t.marginTop);
        m_t.marginRight = length({}, "right", m_t.marginRight);
        m_t.marginBottom = length({}, "bottom", m_t.marginBottom);
        m_t.fontFamily = text("font");
        if (!text("fontSize").isEmpty())
            m_t.fontSize = text("fontSize").toDouble();
        // length() lets 0 through, so the page size needs this stricter check.
        if (m_t.pageWidth <= 0 || m_t.pageHeight <= 0)
            fail({}, QStringLiteral("页面的宽度和高度必须大于0"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"band")
                readBand();
            else if (m_xml.name() == u"sample")
                readSample();
            else
                fail({}, QStringLiteral("未知元素 <%1>").arg(m_xml.name()));
        }
    }

    void readBand()
    {
        static const std::pair<const char16_t*, ReportBand::Kind> kinds[] = {
            {u"pageHeader", ReportBand::Kind::PageHeader}, {u"master", ReportBand::Kind::Master},
            {u"detailHeader", ReportBand::Kind::DetailHeader}, {u"detail", ReportBand::Kind::Detail},
            {u"summary", ReportBand::Kind::Summary}, {u"pageFooter", ReportBand::Kind::PageFooter}};
        ReportBand band;
        const QString type = text("type");
        bool known = false;
        // There is no early exit; the names are distinct, so at most one entry matches.
        for (const auto& [name, kind] : kinds)
            if (type == QStringView(name)) {
                band.kind = kind;
                known = true;
            }
        if (!known)
            fail({}, QStringLiteral("未知的区域类型“%1”").arg(type));
        // The band's attributes are read before the item loop, which moves the stream to the
        // children.
        band.height = length(type, "height", 0);
        band.source = text("source");
        // Only these two kinds are tied to a detail table; the others may leave source empty.
        if ((band.kind == ReportBand::Kind::Detail || band.kind == ReportBand::Kind::DetailHeader)
            && band.source.isEmpty())
            fail(type, QStringLiteral("明细区域须用 source 指明明细表"));
        if (band.kind == ReportBand::Kind::Detail && band.height == 0)
            fail(type, QStringLiteral("明细区域的高度必须大于0"));
        // Counts all items of the band, named or not, so the third item of a master band without a
        // name becomes "master#3".
        int n = 0;
        while (m_xml.readNextStartElement())
            band.items.push_back(readItem(type, ++n));
        m_t.bands.push_back(std::move(band));
    }

    ReportItem readItem(const QString& bandName, int n)
    {
        static const std::pair<const char16_t*, ReportItem::Kind> kinds[] = {
            {u"text", ReportItem::Kind::Text}, {u"field", ReportItem::Kind::Field},
            {u"expr", ReportItem::Kind::Expression}, {u"line", ReportItem::Kind::Line},
            {u"rect", ReportItem::Kind::Rect}, {u"picture", ReportItem::Kind::Picture}};
        ReportItem item;
        item.id = text("name");
        // The id is settled before the other attributes, so that each later error can name the
        // item.
        if (item.id.isEmpty())
            item.id = QStringLiteral("%1#%2").arg(bandName).arg(n);
        bool known = false;
        for (const auto& [name, kind] : kinds)
            if (m_xml.name() == QStringView(name)) {
                item.kind = kind;
                known = true;
            }
        if (!known)
            fail(item.id, QStringLiteral("未知的项目类型 <%1>").arg(m_xml.name()));
        item.x = length(item.id, "x", 0);
        item.y = length(item.id, "y", 0);
        item.width = length(item.id, "w", 0);
        item.height = length(item.id, "h", 0);
        item.format = text("format");
        item.figure = figure(item.id, text("figure"));
        // Flags count as set only when the value is exactly "1"; "true" leaves them off.
        item.groups = text("group") == u"1";
        item.fontFamily = text("font");
        item.fontSize = text("size").toDouble();
        item.bold = text("bold") == u"1";
        item.italic = text("italic") == u"1";
        item.wrap = text("wrap") == u"1";
        item.penWidth = length(item.id, "pen", item.penWidth);
        item.alignment = alignment(item.id, text("align"), text("valign"));
        // These two must be fetched before readElementText(), which moves the stream to the end
        // tag, where the attributes are gone.
        const QString value = text("value");
        const QString file = text("file");
        // Text inside child elements is dropped rather than reported. The call is needed for every
        // kind, lines and frames included, since it brings the stream to the item's end.
        const QString body = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (m_xml.hasError())
            fail(item.id, m_xml.errorString());
        switch (item.kind) {
        case ReportItem::Kind::Text:
            // Static text keeps its spaces and line breaks, unlike an expression, which is
            // trimmed.
            item.text = body;
            break;
        case ReportItem::Kind::Field:
        case ReportItem::Kind::Expression:
            // The value attribute wins over the element's body, so value="qty" and a body of "qty"
            // mean the same.
            item.text = value.isEmpty() ? body.trimmed() : value;
            try {
                // Parsing here reports a bad expression when the template is loaded instead of
                // when it is printed. The error is thrown again through fail() to add the file,
                // line and item.
                item.expr = ParseReportExpr(item.text);
            } catch (const ReportError& e) {
                fail(item.id, e.message());
            }
            break;
        case ReportItem::Kind::Picture:
            item.picture = picture(item.id, file, body);
            break;
        case ReportItem::Kind::Line:
        case ReportItem::Kind::Rect:
            break;
        }
        return item;
    }

    QImage picture(const QString& id, const QString& file, const QString& body)
    {
        QImage image;
        if (!file.isEmpty()) {
            // A relative name is resolved against the template's own folder, not the working
            // directory, so a template and its pictures can be moved together.
            const QString full = QFileInfo(m_path).dir().filePath(file);
            if (!image.load(full))
                fail(id, QStringLiteral("无法读取图片“%1”").arg(file));
        } else if (!image.loadFromData(QByteArray::fromBase64(body.trimmed().toLatin1()))) {
            // Without a file the body must hold the image as Base64. fromBase64() skips line
            // breaks, so the data may be wrapped; an empty body fails, as it gives no image.
            fail(id, QStringLiteral("图片数据无法读取"));
        }
        return image;
    }

    int alignment(const QString& id, const QString& h, const QString& v)
    {
        // One horizontal and one vertical flag are combined. With neither attribute the result is
        // left and vertically centred.
        int a = 0;
        if (h.isEmpty() || h == u"left")
            a |= Qt::AlignLeft;
        else if (h == u"center")
            a |= Qt::AlignHCenter;
        else if (h == u"right")
            a |= Qt::AlignRight;
        else
            fail(id, QStringLiteral("align 应为 left、center 或 right"));
        if (v.isEmpty() || v == u"center")
            a |= Qt::AlignVCenter;
        else if (v == u"top")
            a |= Qt::AlignTop;
        else if (v == u"bottom")
            a |= Qt::AlignBottom;
        else
            fail(id, QStringLiteral("valign 应为 top、center 或 bottom"));
        return a;
    }

    ReportItem::Figure figure(const QString& id, const QString& kind)
    {
        if (kind.isEmpty())
            return ReportItem::Figure::None;
        if (kind == u"quantity")
            return ReportItem::Figure::Quantity;
        if (kind == u"money")
            return ReportItem::Figure::Money;
        // No return is needed after this, because fail() does not return.
        fail(id, QStringLiteral("figure 应为 quantity 或 money"));
    }

    QVariantMap readValues()
    {
        QVariantMap values;
        while (m_xml.readNextStartElement()) {
            // The name is taken before readElementText() leaves the start tag. A name given twice
            // keeps its last value.
            const QString name = text("name");
            values.insert(name, m_xml.readElementText());
        }
        return values;
    }

    void readSample()
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"variables") {
                m_t.sample.variables = readValues();
            } else if (m_xml.name() == u"master") {
                m_t.sample.master = readValues();
            } else if (m_xml.name() == u"detail") {
                const QString name = text("name");
                ReportRows rows;
                // The order of first appearance is kept apart from the rows, whose maps sort by
                // key: a row with b and a, then one with b and c, gives b, a, c.
                QStringList columns;
                while (m_xml.readNextStartElement()) {
                    QVariantMap row;
                    for (const QXmlStreamAttribute& a : m_xml.attributes()) {
                        row.insert(a.name().toString(), a.value().toString());
                        if (!columns.contains(a.name().toString()))
                            columns << a.name().toString();
                    }
                    rows << row;
                    // A row's data is all in its attributes, so its content is skipped. This also
                    // moves to the row's end tag, without which the loop would descend into the
                    // row.
                    m_xml.skipCurrentElement();
                }
                m_t.sample.addDetail(name, rows, columns);
            } else {
                fail({}, QStringLiteral("样本数据中的未知元素 <%1>").arg(m_xml.name()));
            }
        }
    }

    QXmlStreamReader m_xml;
    QString m_path;
    ReportTemplate m_t;
};

} // namespace

ReportTemplate ReportTemplate::fromText(const QString& text, const QString& path)
{
    return TemplateReader(text, path).read();
}

ReportTemplate ReportTemplate::fromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("报表模板“%1”无法打开：%2").arg(path, f.errorString()));
    // The path goes along for the error texts and for finding pictures beside the template.
    return fromText(QString::fromUtf8(f.readAll()), path);
}
