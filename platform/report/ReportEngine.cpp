#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/system/WritePace.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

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

// How a band placed once grows: below each step its items move down by the
// step, and an item that spans a step gets taller by it.  Steps are in the
// band's own coordinates, in order.
struct Growth
{
    std::vector<std::pair<int, int>> steps;  // (y, extra)

    int shift(int y) const
    {
        int extra = 0;
        for (const auto& [at, by] : steps)
            if (at <= y)
                extra += by;
        return extra;
    }
    int total() const { return shift(std::numeric_limits<int>::max()); }
};

// One printing of a band: its detail row (-1 for other bands), and where a
// band taller than a page goes on over the next ones, the part of its texts
// this printing holds.
struct Instance
{
    const ReportBand* band = nullptr;
    int row = -1;
    // item index -> the text it prints here instead of its own
    std::shared_ptr<const QHash<int, QString>> texts;
    // a continuation prints only the texts named (and the lines and frames)
    bool continuation = false;
};

struct Placement
{
    Instance at;
    int y;
    Growth growth;
};

// What the layout asks of the renderer: how a band grows, and how one too
// tall for `room` is cut into what fits there and the rest.
struct BandMeasure
{
    std::function<Growth(const Instance&)> growth;
    // empty when not one line of its texts fits
    std::function<std::optional<std::pair<Instance, Instance>>(const Instance&, int room)> cut;
};

class Layout
{
public:
    Layout(const ReportTemplate& t, const ReportData& d, int pageHeight, const BandMeasure& measure,
           const Growth& headerGrowth, const Growth& footerGrowth)
        : m_t(t), m_data(d), m_measure(measure), m_headerGrowth(headerGrowth)
    {
        m_header = t.band(ReportBand::Kind::PageHeader);
        const ReportBand* footer = t.band(ReportBand::Kind::PageFooter);
        m_bottom = pageHeight - t.marginBottom - (footer ? footer->height + footerGrowth.total() : 0);
    }

    std::vector<std::vector<Placement>> run()
    {
        newPage();
        for (const ReportBand& b : m_t.bands) {
            switch (b.kind) {
            case ReportBand::Kind::Master:
            case ReportBand::Kind::Summary:
                place({&b, -1, {}, false});
                break;
            case ReportBand::Kind::DetailHeader:
                m_detailHeader = &b;
                m_detailHeaderGrowth = m_measure.growth({&b, -1, {}, false});
                place({&b, -1, {}, false}, m_detailHeaderGrowth);
                break;
            case ReportBand::Kind::Detail: {
                const ReportDetail* table = m_data.detail(b.source);
                if (m_detailHeader && m_detailHeader->source != b.source)
                    m_detailHeader = nullptr;
                for (int i = 0; table && i < table->rows.size(); ++i)
                    place({&b, i, {}, false});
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
    void newPage(const ReportBand* continuing = nullptr)
    {
        m_pages.emplace_back();
        m_y = m_t.marginTop;
        if (m_header) {
            m_pages.back().push_back({{m_header, -1, {}, false}, m_y, m_headerGrowth});
            m_y += m_header->height + m_headerGrowth.total();
        }
        if (continuing && continuing->kind == ReportBand::Kind::Detail && m_detailHeader) {
            m_pages.back().push_back({{m_detailHeader, -1, {}, false}, m_y, m_detailHeaderGrowth});
            m_y += m_detailHeader->height + m_detailHeaderGrowth.total();
        }
        m_bodyStart = int(m_pages.back().size());
    }

    void place(const Instance& at) { place(at, m_measure.growth(at)); }

    void place(const Instance& at, const Growth& growth)
    {
        const int height = at.band->height + growth.total();
        std::vector<Placement>& page = m_pages.back();
        // A band that does not fit goes to a new page.  One taller than any
        // page, or on a page that holds nothing yet, is cut where it stands,
        // its texts going on at the top of the next page.  A detail header
        // goes with its first row.
        const bool afterHeader = at.band->kind == ReportBand::Kind::Detail && m_detailHeader
                                 && int(page.size()) > m_bodyStart && page.back().at.band == m_detailHeader;
        const bool holds = int(page.size()) > m_bodyStart + (afterHeader ? 1 : 0);
        if (m_y + height > m_bottom && at.band->kind != ReportBand::Kind::DetailHeader) {
            if (!holds || height > freshRoom(*at.band)) {
                if (const auto parts = m_measure.cut(at, m_bottom - m_y)) {
                    place(parts->first);
                    newPage(at.band);
                    place(parts->second);
                    return;
                }
                if (!holds)
                    throw ReportError(QStringLiteral("报表模板“%1”：页面放不下一个“%2”带区")
                                          .arg(QFileInfo(m_t.path).fileName(), ReportBandKindName(at.band->kind)));
            }
            if (afterHeader)
                page.pop_back();
            newPage(at.band);
            place(at, growth);
            return;
        }
        if (m_y + height > m_bottom && holds)
            newPage(at.band);
        m_pages.back().push_back({at, m_y, growth});
        m_y += height;
    }

    // The height a band has on a page of its own.
    int freshRoom(const ReportBand& band) const
    {
        int top = m_t.marginTop + (m_header ? m_header->height + m_headerGrowth.total() : 0);
        if (band.kind == ReportBand::Kind::Detail && m_detailHeader)
            top += m_detailHeader->height + m_detailHeaderGrowth.total();
        return m_bottom - top;
    }

    const ReportTemplate& m_t;
    const ReportData& m_data;
    const BandMeasure& m_measure;
    const ReportBand* m_header = nullptr;
    const ReportBand* m_detailHeader = nullptr;
    Growth m_headerGrowth, m_detailHeaderGrowth;
    int m_bottom = 0;
    int m_y = 0;
    int m_bodyStart = 0;
    std::vector<std::vector<Placement>> m_pages;
};

// Measures texts as the PDF prints them.  A figure that does not fit its
// item is printed smaller, down to the floor; a text keeps its size and
// wraps, at word boundaries where it can and anywhere else where it must.
class TextFitter
{
public:
    TextFitter() : m_device(1, 1, QImage::Format_Mono)
    {
        const int dotsPerMetre = qRound(ReportTextDpi / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMetre);
        m_device.setDotsPerMeterY(dotsPerMetre);
    }

    // The height (engine units) a text needs wrapped at the width, and
    // whether it must break inside words to stay within it.
    struct Need
    {
        int height = 0;
        bool anywhere = false;
    };
    Need need(const QString& text, const QFont& font, int alignment, int width) const
    {
        const double w = width * PxPerUm;
        const QRectF box(0, 0, w, 1e9);
        const QFontMetricsF metrics(font, &m_device);
        QRectF used = metrics.boundingRect(box, alignment | Qt::TextWordWrap, text);
        Need n;
        if (used.width() > w) {
            n.anywhere = true;
            used = metrics.boundingRect(box, alignment | Qt::TextWrapAnywhere, text);
        }
        // rounded up, so that the box holds what was measured
        n.height = int(std::ceil(used.height() / PxPerUm));
        return n;
    }

    // Where the text's lines begin, wrapped as need() wraps it, and the
    // bottom of each line (engine units from the text's top).
    struct Lines
    {
        std::vector<int> starts;
        std::vector<int> bottoms;
    };
    Lines lines(const QString& text, const QFont& font, int alignment, int width) const
    {
        QString laid = text;
        laid.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(laid, font, &m_device);
        QTextOption option;
        option.setWrapMode(need(text, font, alignment, width).anywhere ? QTextOption::WrapAnywhere
                                                                       : QTextOption::WordWrap);
        layout.setTextOption(option);
        const double leading = QFontMetricsF(font, &m_device).leading();
        Lines out;
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (!out.starts.empty())
                y += leading;
            line.setLineWidth(width * PxPerUm);
            y += line.height();
            out.starts.push_back(line.textStart());
            out.bottoms.push_back(int(std::ceil(y / PxPerUm)));
        }
        layout.endLayout();
        return out;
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

    bool fits(const ReportOp& op, const QFont& font) const
    {
        const QRectF box(0, 0, op.rect.width() * PxPerUm, op.rect.height() * PxPerUm);
        const QRectF used = QFontMetricsF(font, &m_device).boundingRect(box, ReportTextFlags(op), op.text);
        return used.width() <= box.width() && used.height() <= box.height();
    }

private:
    static constexpr double PxPerUm = ReportTextDpi / 25400.0;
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

bool isTextItem(const ReportItem& item)
{
    return item.kind == ReportItem::Kind::Text || item.kind == ReportItem::Kind::Field
           || item.kind == ReportItem::Kind::Expression;
}

// What a text item prints, and whether it is a figure.
struct ItemText
{
    QString text;
    bool figure = false;
};

class Renderer
{
public:
    Renderer(const ReportTemplate& t, const ReportData& data, int pageHeight)
        : m_t(t), m_data(data), m_pageHeight(pageHeight), m_file(QFileInfo(t.path).fileName()),
          m_family(t.fontFamily.isEmpty() ? ReportSettings::cjkFont() : t.fontFamily)
    {
        m_measure.growth = [this](const Instance& at) { return growthOf(at); };
        m_measure.cut = [this](const Instance& at, int room) { return cut(at, room); };
    }

    RenderedReport render()
    {
        if (m_t.marginTop + m_t.marginBottom >= m_pageHeight)
            throw ReportError(QStringLiteral("报表模板“%1”：页边距超出了页面高度").arg(m_file));
        const ReportBand* header = m_t.band(ReportBand::Kind::PageHeader);
        const ReportBand* footer = m_t.band(ReportBand::Kind::PageFooter);
        // Texts may name the page count; the layout is made again until the
        // count it gives is the one the texts were measured with.
        std::vector<std::vector<Placement>> placements;
        Growth footerGrowth;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Growth headerGrowth = header ? frameGrowth(*header) : Growth();
            footerGrowth = footer ? frameGrowth(*footer) : Growth();
            placements = Layout(m_t, m_data, m_pageHeight, m_measure, headerGrowth, footerGrowth).run();
            if (int(placements.size()) == m_pages)
                break;
            m_pages = int(placements.size());
        }

        RenderedReport out;
        out.name = m_file;
        out.details = m_data.details;
        const int pageCount = int(placements.size());
        for (int p = 0; p < pageCount; ++p) {
            ReportPage page;
            page.size = QSizeF(m_t.pageWidth, m_pageHeight);
            auto bands = placements[size_t(p)];
            if (footer)
                bands.push_back({{footer, -1, {}, false},
                                 m_pageHeight - m_t.marginBottom - footer->height - footerGrowth.total(),
                                 footerGrowth});
            for (const Placement& pl : bands) {
                const ReportEvalContext ctx = contextOf(*pl.at.band, pl.at.row, p + 1, pageCount);
                for (int i = 0; i < int(pl.at.band->items.size()); ++i)
                    page.ops.push_back(op(pl, i, ctx));
            }
            out.pages.push_back(std::move(page));
        }
        return out;
    }

private:
    ReportEvalContext contextOf(const ReportBand& band, int row, int page, int pages) const
    {
        ReportEvalContext ctx;
        ctx.data = &m_data;
        ctx.table = defaultTableOf(m_t, band);
        ctx.page = page;
        ctx.pages = pages;
        if (row >= 0) {
            ctx.row = &m_data.detail(band.source)->rows[row];
            ctx.line = row + 1;
        }
        return ctx;
    }

    // What an item prints in this printing of its band.
    ItemText textOf(const Instance& at, int index, const ReportEvalContext& ctx) const
    {
        const ReportItem& item = at.band->items[size_t(index)];
        if (at.texts && at.texts->contains(index))
            return {at.texts->value(index), false};
        if (at.continuation)
            return {};
        if (!item.expr)
            return {item.text, false};
        try {
            const QVariant value = EvalReportExpr(*item.expr, ctx);
            const QString format = ReportFigureFormat(item, m_data);
            return {FormatReportValue(value, format), IsReportFigure(value, format)};
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("报表模板“%1”，项目“%2”：%3").arg(m_file, item.id, e.message()));
        }
    }

    QFont fontOf(const ReportItem& item) const
    {
        QFont font(item.fontFamily.isEmpty() ? m_family : item.fontFamily);
        font.setPointSizeF(item.fontSize > 0 ? item.fontSize : m_t.fontSize);
        font.setBold(item.bold);
        font.setItalic(item.italic);
        return font;
    }

    // Each text taller than its item, wrapped at the item's width and size,
    // makes the band grow below the item by what it lacks.
    Growth growthOf(const Instance& at) const
    {
        const ReportEvalContext ctx = contextOf(*at.band, at.row, std::max(1, m_pages), std::max(1, m_pages));
        std::vector<std::pair<const ReportItem*, int>> tall;  // item, the height its text needs
        for (int i = 0; i < int(at.band->items.size()); ++i) {
            const ReportItem& item = at.band->items[size_t(i)];
            if (!isTextItem(item))
                continue;
            const ItemText t = textOf(at, i, ctx);
            if (t.figure || t.text.isEmpty())
                continue;
            const int need = m_fitter.need(t.text, fontOf(item), item.alignment, item.width).height;
            if (need > item.height)
                tall.push_back({&item, need});
        }
        std::sort(tall.begin(), tall.end(), [](const auto& a, const auto& b) {
            return a.first->y + a.first->height < b.first->y + b.first->height;
        });
        Growth growth;
        for (const auto& [item, need] : tall) {
            const int top = item->y, bottom = item->y + item->height;
            const int have = bottom - top + growth.shift(bottom) - growth.shift(top);
            if (need > have)
                growth.steps.push_back({bottom, need - have});
        }
        return growth;
    }

    // The page header and footer grow as the body's bands do, on every page
    // alike, up to a third of the page each.
    Growth frameGrowth(const ReportBand& band) const
    {
        const Growth growth = growthOf({&band, -1, {}, false});
        if (growth.total() > (m_pageHeight - m_t.marginTop - m_t.marginBottom) / 3)
            throw ReportError(QStringLiteral("报表模板“%1”：页眉或页脚的内容超出了页面").arg(m_file));
        return growth;
    }

    // A band too tall for `room`: each text keeps the lines that fit there,
    // the rest goes on in the continuation; figures, labels and the lines
    // and frames print in the first part (lines and frames in both).
    std::optional<std::pair<Instance, Instance>> cut(const Instance& at, int room) const
    {
        const ReportBand& band = *at.band;
        const ReportEvalContext ctx = contextOf(band, at.row, std::max(1, m_pages), std::max(1, m_pages));
        const Growth grown = growthOf(at);
        for (int spare = 0;; ++spare) {
            auto here = std::make_shared<QHash<int, QString>>(at.texts ? *at.texts : QHash<int, QString>());
            auto rest = std::make_shared<QHash<int, QString>>();
            bool split = false, kept = false;
            for (int i = 0; i < int(band.items.size()); ++i) {
                const ReportItem& item = band.items[size_t(i)];
                if (!isTextItem(item))
                    continue;
                const ItemText t = textOf(at, i, ctx);
                if (t.figure || t.text.isEmpty())
                    continue;
                const QFont font = fontOf(item);
                const TextFitter::Lines lines = m_fitter.lines(t.text, font, item.alignment, item.width);
                // what the band holds above and below the item
                const int top = item.y + grown.shift(item.y);
                const int below = band.height - item.y - item.height;
                int keep = 0;
                while (keep < int(lines.bottoms.size()) && top + lines.bottoms[size_t(keep)] + below <= room)
                    ++keep;
                keep = std::max(0, keep - spare);
                if (keep >= int(lines.starts.size()))
                    continue;
                split = true;
                kept = kept || keep > 0;
                QString first = t.text.left(lines.starts[size_t(keep)]);
                while (!first.isEmpty() && first.back().isSpace())
                    first.chop(1);
                here->insert(i, first);
                rest->insert(i, t.text.mid(lines.starts[size_t(keep)]));
            }
            // without a line kept the cutting would never end
            if (!split || !kept)
                return std::nullopt;
            const Instance first{&band, at.row, here, at.continuation};
            if (band.height + growthOf(first).total() <= room || spare > 50)
                return std::pair{first, Instance{&band, at.row, rest, true}};
        }
    }

    ReportOp op(const Placement& pl, int index, const ReportEvalContext& ctx) const
    {
        const ReportItem& item = pl.at.band->items[size_t(index)];
        ReportOp op;
        const int top = item.y + pl.growth.shift(item.y);
        const int bottom = item.y + item.height + pl.growth.shift(item.y + item.height);
        op.rect = QRectF(m_t.marginLeft + item.x, pl.y + top, item.width, bottom - top);
        switch (item.kind) {
        case ReportItem::Kind::Text:
        case ReportItem::Kind::Field:
        case ReportItem::Kind::Expression: {
            op.kind = ReportOp::Kind::Text;
            const ItemText t = textOf(pl.at, index, ctx);
            op.text = t.text;
            op.font = fontOf(item);
            op.alignment = item.alignment;
            op.wrap = item.wrap;
            if (!t.figure && !op.text.isEmpty()) {
                // a text wraps over the lines its band grew to
                op.wrap = true;
                op.wrapAnywhere = m_fitter.need(op.text, op.font, op.alignment, item.width).anywhere;
                if (m_fitter.fits(op, op.font))
                    break;
            }
            if (!m_fitter.fit(op))
                throw ReportError(QStringLiteral("报表模板“%1”，项目“%2”：“%3”缩小到 %4 磅仍放不下")
                                      .arg(m_file, item.id, elided(op.text))
                                      .arg(op.font.pointSizeF() * ReportMinFontScale, 0, 'f', 1));
            break;
        }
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
            op.picture = pl.at.continuation ? QImage() : item.picture;
            break;
        }
        return op;
    }

    const ReportTemplate& m_t;
    const ReportData& m_data;
    int m_pageHeight;
    QString m_file;
    QString m_family;
    int m_pages = 1;  // the page count the texts are measured with
    TextFitter m_fitter;
    BandMeasure m_measure;
};

} // namespace

int ReportTextFlags(const ReportOp& op)
{
    return op.alignment | (op.wrapAnywhere ? Qt::TextWrapAnywhere : op.wrap ? Qt::TextWordWrap : 0);
}

RenderedReport ReportEngine::render() const
{
    if (!m_loaded)
        throw ReportError(QStringLiteral("没有载入报表模板"));
    return Renderer(m_template, m_data, pageHeightUm()).render();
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
            // Not clipped: render() fitted every text to its item.
            p.drawText(r, ReportTextFlags(op), op.text);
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
bool paintPdf(const RenderedReport& report, QPdfWriter& writer, const QString& name, QString* error,
              WritePace* pace = nullptr)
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
        if (pace && !pace->written(int(i) + 1)) {
            painter.end();
            return false;
        }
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

bool WriteReportPdf(const RenderedReport& report, QIODevice* device, QString* error, WritePace* pace)
{
    const auto* file = qobject_cast<QFileDevice*>(device);
    QPdfWriter writer(device);
    return paintPdf(report, writer, file ? file->fileName() : report.name, error, pace);
}

int RenderedReport::detailRows() const
{
    int rows = 0;
    for (const ReportDetail& d : details)
        rows += int(d.rows.size());
    return rows;
}

bool WriteReportDetailXlsx(const RenderedReport& report, const QString& path, QString* error, WritePace* pace)
{
    SpreadsheetWriter w(path, SpreadsheetWriter::sheetNameFor(QFileInfo(report.name).completeBaseName()));
    if (!w.isOpen()) {
        if (error)
            *error = w.error();
        return false;
    }
    int row = 0;
    int written = 0;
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
            if (pace && !pace->written(++written)) {
                w.discard();
                return false;
            }
        }
        ++row; // a blank row between tables
    }
    const bool ok = pace ? w.close(*pace) : w.close();
    if (!ok && error)
        *error = w.error();
    return ok;
}
