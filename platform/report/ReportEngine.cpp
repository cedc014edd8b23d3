#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

QString ReportPage::text() const
{
    QStringList lines;
    for (const ReportOp& op : ops)
        if (op.kind == ReportOp::Kind::Text && !op.text.isEmpty())
            lines << op.text;
    return lines.join(u'\n');
}

void ReportEngine::load(const QString& path)
{
    m_loaded = false;
    m_template = ReportTemplate::fromFile(path);
    m_pageHeight = 0;
    m_loaded = true;
}

void ReportEngine::loadText(const QString& text, const QString& path)
{
    m_loaded = false;
    m_template = ReportTemplate::fromText(text, path);
    m_pageHeight = 0;
    m_loaded = true;
}

void ReportEngine::setVariable(const QString& name, const QVariant& value)
{
    m_data.variables.insert(name, value);
}

void ReportEngine::setMaster(const QVariantMap& record)
{
    m_data.master = record;
}

void ReportEngine::addDetail(const QString& name, const ReportRows& rows, const QStringList& columns)
{
    m_data.addDetail(name, rows, columns);
}

namespace {

struct Placement
{
    const ReportBand* band;
    int y;
    int row;              // index in the band's table, -1 for other bands
};

class Layout
{
public:
    Layout(const ReportTemplate& t, const ReportData& d, int pageHeight)
        : m_t(t), m_data(d), m_pageHeight(pageHeight)
    {
        m_header = t.band(ReportBand::Kind::PageHeader);
        m_footer = t.band(ReportBand::Kind::PageFooter);
        m_bottom = pageHeight - t.marginBottom - (m_footer ? m_footer->height : 0);
    }

    std::vector<std::vector<Placement>> run()
    {
        newPage();
        for (const ReportBand& b : m_t.bands) {
            switch (b.kind) {
            case ReportBand::Kind::Master:
            case ReportBand::Kind::Summary:
                place(&b, -1);
                break;
            case ReportBand::Kind::DetailHeader:
                m_detailHeader = &b;
                place(&b, -1);
                break;
            case ReportBand::Kind::Detail: {
                const ReportDetail* table = m_data.detail(b.source);
                if (m_detailHeader && m_detailHeader->source != b.source)
                    m_detailHeader = nullptr;
                for (int i = 0; table && i < table->rows.size(); ++i)
                    place(&b, i);
                m_detailHeader = nullptr;
                break;
            }
            case ReportBand::Kind::PageHeader:
            case ReportBand::Kind::PageFooter:
                break;
            }
        }
        return m_pages;
    }

private:
    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_t.marginTop;
        m_bodyStart = 0;
        if (m_header) {
            m_pages.back().push_back({m_header, m_y, -1});
            m_y += m_header->height;
        }
        m_bodyStart = int(m_pages.back().size());
    }

    void place(const ReportBand* band, int row)
    {
        // A band that does not fit goes to a new page, unless the page holds
        // nothing yet (a band taller than the page is cut, not looped on).
        if (m_y + band->height > m_bottom && int(m_pages.back().size()) > m_bodyStart) {
            newPage();
            if (band->kind == ReportBand::Kind::Detail && m_detailHeader) {
                m_pages.back().push_back({m_detailHeader, m_y, -1});
                m_y += m_detailHeader->height;
            }
        }
        m_pages.back().push_back({band, m_y, row});
        m_y += band->height;
    }

    const ReportTemplate& m_t;
    const ReportData& m_data;
    int m_pageHeight;
    const ReportBand* m_header = nullptr;
    const ReportBand* m_footer = nullptr;
    const ReportBand* m_detailHeader = nullptr;
    int m_bottom = 0;
    int m_y = 0;
    int m_bodyStart = 0;
    std::vector<std::vector<Placement>> m_pages;
};

// Fits texts to their items: a text keeps every character; when it is too
// wide or too tall for its item at the item's size, it is printed smaller.
class TextFitter
{
public:
    TextFitter() : m_device(1, 1, QImage::Format_Mono)
    {
        const int dotsPerMetre = qRound(ReportTextDpi / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMetre);
        m_device.setDotsPerMeterY(dotsPerMetre);
    }

    // Shrinks op.font in steps of 2 % until the text fits; false when it
    // does not fit even at ReportMinFontScale of the item's size.
    bool fit(ReportOp& op) const
    {
        if (op.text.isEmpty())
            return true;
        const double full = op.font.pointSizeF();
        const int steps = qRound((1 - ReportMinFontScale) / 0.02);
        for (int i = 0; i <= steps; ++i) {
            QFont font = op.font;
            font.setPointSizeF(full * (1 - 0.02 * i));
            if (fits(op, font)) {
                op.font = font;
                return true;
            }
        }
        return false;
    }

private:
    bool fits(const ReportOp& op, const QFont& font) const
    {
        const double px = ReportTextDpi / 25400.0;
        const QRectF box(0, 0, op.rect.width() * px, op.rect.height() * px);
        const int flags = op.alignment | (op.wrap ? Qt::TextWordWrap : 0);
        const QRectF used = QFontMetricsF(font, &m_device).boundingRect(box, flags, op.text);
        return used.width() <= box.width() && used.height() <= box.height();
    }

    QImage m_device; // only its resolution is used
};

QString elided(const QString& text)
{
    return text.size() > 30 ? text.left(30) + QStringLiteral("…") : text;
}

QString defaultTableOf(const ReportTemplate& t, const ReportBand& band)
{
    if (!band.source.isEmpty())
        return band.source;
    const ReportBand* first = t.band(ReportBand::Kind::Detail);
    return first ? first->source : QString();
}

} // namespace

RenderedReport ReportEngine::render() const
{
    if (!m_loaded)
        throw ReportError(QStringLiteral("没有载入报表模板"));
    const ReportTemplate& t = m_template;
    const int height = pageHeightUm();
    const QString file = QFileInfo(t.path).fileName();
    if (t.marginTop + t.marginBottom >= height)
        throw ReportError(QStringLiteral("报表模板“%1”：页边距超出了页面高度").arg(file));

    const auto placements = Layout(t, m_data, height).run();
    const ReportBand* footer = t.band(ReportBand::Kind::PageFooter);
    const QString family = t.fontFamily.isEmpty() ? ReportSettings::cjkFont() : t.fontFamily;

    const TextFitter fitter;
    RenderedReport out;
    out.name = file;
    out.details = m_data.details;
    const int pageCount = int(placements.size());
    for (int p = 0; p < pageCount; ++p) {
        ReportPage page;
        page.size = QSizeF(t.pageWidth, height);
        auto bands = placements[p];
        if (footer)
            bands.push_back({footer, height - t.marginBottom - footer->height, -1});
        for (const Placement& pl : bands) {
            ReportEvalContext ctx;
            ctx.data = &m_data;
            ctx.table = defaultTableOf(t, *pl.band);
            ctx.page = p + 1;
            ctx.pages = pageCount;
            if (pl.row >= 0) {
                ctx.row = &m_data.detail(pl.band->source)->rows[pl.row];
                ctx.line = pl.row + 1;
            }
            for (const ReportItem& item : pl.band->items) {
                ReportOp op;
                op.rect = QRectF(t.marginLeft + item.x, pl.y + item.y, item.width, item.height);
                switch (item.kind) {
                case ReportItem::Kind::Text:
                case ReportItem::Kind::Field:
                case ReportItem::Kind::Expression:
                    op.kind = ReportOp::Kind::Text;
                    if (item.expr) {
                        try {
                            op.text = FormatReportValue(EvalReportExpr(*item.expr, ctx), item.format);
                        } catch (const ReportError& e) {
                            throw ReportError(QStringLiteral("报表模板“%1”，项目“%2”：%3")
                                                  .arg(file, item.id, e.message()));
                        }
                    } else {
                        op.text = item.text;
                    }
                    op.font = QFont(item.fontFamily.isEmpty() ? family : item.fontFamily);
                    op.font.setPointSizeF(item.fontSize > 0 ? item.fontSize : t.fontSize);
                    op.font.setBold(item.bold);
                    op.font.setItalic(item.italic);
                    op.alignment = item.alignment;
                    op.wrap = item.wrap;
                    if (!fitter.fit(op))
                        throw ReportError(QStringLiteral("报表模板“%1”，项目“%2”：“%3”缩小到 %4 磅仍放不下")
                                              .arg(file, item.id, elided(op.text))
                                              .arg(op.font.pointSizeF() * ReportMinFontScale, 0, 'f', 1));
                    break;
                case ReportItem::Kind::Line:
                    op.kind = ReportOp::Kind::Line;
                    op.penWidth = item.penWidth;
                    break;
                case ReportItem::Kind::Rect:
                    op.kind = ReportOp::Kind::Rect;
                    op.penWidth = item.penWidth;
                    break;
                case ReportItem::Kind::Picture:
                    op.kind = ReportOp::Kind::Picture;
                    op.picture = item.picture;
                    break;
                }
                page.ops.push_back(std::move(op));
            }
        }
        out.pages.push_back(std::move(page));
    }
    return out;
}

bool ReportEngine::exportPdf(const QString& path, QString* error) const
{
    try {
        return WriteReportPdf(render(), path, error);
    } catch (const ReportError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void PaintReportPage(QPainter& p, const ReportPage& page, double s, QPointF origin)
{
    p.save();
    p.translate(origin);
    for (const ReportOp& op : page.ops) {
        const QRectF r(op.rect.x() * s, op.rect.y() * s, op.rect.width() * s, op.rect.height() * s);
        switch (op.kind) {
        case ReportOp::Kind::Text: {
            p.setFont(op.font);
            p.setPen(Qt::black);
            int flags = op.alignment;
            if (op.wrap)
                flags |= Qt::TextWordWrap;
            // Not clipped: render() fitted every text to its item.
            p.drawText(r, flags, op.text);
            break;
        }
        case ReportOp::Kind::Line: {
            // A line runs from the item's top left to its bottom right corner:
            // zero height is horizontal, zero width vertical.
            p.setPen(QPen(Qt::black, std::max(1.0, op.penWidth * s)));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ReportOp::Kind::Rect:
            p.setPen(QPen(Qt::black, std::max(1.0, op.penWidth * s)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case ReportOp::Kind::Picture:
            p.drawImage(r, op.picture);
            break;
        }
    }
    p.restore();
}

namespace {
bool paintPdf(const RenderedReport& report, QPdfWriter& writer, const QString& name, QString* error)
{
    if (report.pages.empty()) {
        if (error)
            *error = QStringLiteral("报表没有页面");
        return false;
    }
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Velmora"));
    writer.setResolution(ReportTextDpi);
    const QSizeF size = report.pages.front().size;
    writer.setPageSize(QPageSize(QSizeF(size.width() / 1000.0, size.height() / 1000.0),
                                 QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”").arg(name);
        return false;
    }
    const double s = writer.resolution() / 25400.0;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        PaintReportPage(painter, report.pages[i], s);
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”").arg(name);
        return false;
    }
    return true;
}
} // namespace

bool WriteReportPdf(const RenderedReport& report, const QString& path, QString* error)
{
    QPdfWriter writer(path);
    return paintPdf(report, writer, path, error);
}

bool WriteReportPdf(const RenderedReport& report, QIODevice* device, QString* error)
{
    const auto* file = qobject_cast<QFileDevice*>(device);
    QPdfWriter writer(device);
    return paintPdf(report, writer, file ? file->fileName() : report.name, error);
}

bool WriteReportDetailXlsx(const RenderedReport& report, const QString& path, QString* error)
{
    SpreadsheetWriter w(path, SpreadsheetWriter::sheetNameFor(QFileInfo(report.name).completeBaseName()));
    if (!w.isOpen()) {
        if (error)
            *error = w.error();
        return false;
    }
    int row = 0;
    for (const ReportDetail& d : report.details) {
        for (int c = 0; c < d.columns.size(); ++c)
            w.writeText(row, c, d.columns[c]);
        ++row;
        for (const QVariantMap& r : d.rows) {
            for (int c = 0; c < d.columns.size(); ++c) {
                const QVariant v = r.value(d.columns[c]);
                bool numeric = false;
                const double n = v.toDouble(&numeric);
                if (numeric && v.typeId() != QMetaType::QString)
                    w.writeNumber(row, c, n);
                else
                    w.writeText(row, c, v.toString());
            }
            ++row;
        }
        ++row; // a blank row between tables
    }
    const bool ok = w.close();
    if (!ok && error)
        *error = w.error();
    return ok;
}
