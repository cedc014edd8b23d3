#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <vector>

class QIODevice;
class QPainter;
class WritePace;

// Texts are measured at the PDF's resolution (dots per inch).
inline constexpr int ReportTextDpi = 1200;
// A figure that does not fit its item is printed smaller, down to this share
// of the item's font size; below it the render fails naming the item.  A
// text keeps its size and wraps: its band grows to hold it, up to a page.
inline constexpr double ReportMinFontScale = 0.6;

// What a rendered page holds, in the engine's unit (1/10,000 cm) from the
// page's top left corner.
struct ReportOp
{
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    QFont font;           // the item's, made smaller where the text needs it to fit
    int alignment = 0;
    bool wrap = false;         // at word boundaries
    bool wrapAnywhere = false; // inside words too: a word wider than the item
    double penWidth = 0;
    QImage picture;
};

struct ReportPage
{
    QSizeF size;
    std::vector<ReportOp> ops;
    QString text() const; // every text of the page, one a line (find, tests)
};

// A document rendered to pages: what a print step keeps between its
// transaction and the printer.
struct RenderedReport
{
    QString name;             // the template's file name
    QString documentNumber;   // the document printed, if any: PDF files are named after it
    std::vector<ReportPage> pages;
    std::vector<ReportDetail> details; // for the spreadsheet export

    int pageCount() const { return int(pages.size()); }
    // The rows of every detail table.
    int detailRows() const;
};

// Our report engine: loads a template, takes the data, lays the bands out
// on pages.  No widgets: the preview and the designer live in widgets/, the
// printer sink is installed by the program (ReportOutput.h).
class ReportEngine
{
public:
    // Throws ReportError naming the file (and the item) of a bad template.
    void load(const QString& path);
    void loadText(const QString& text, const QString& path);
    bool isLoaded() const { return m_loaded; }
    const ReportTemplate& reportTemplate() const { return m_template; }

    void setVariable(const QString& name, const QVariant& value);
    void setMaster(const QVariantMap& record);
    void addDetail(const QString& name, const ReportRows& rows, const QStringList& columns = {});
    void setData(const ReportData& data) { m_data = data; }
    // The template's own sample data (preview and designer).
    void useSampleData() { m_data = m_template.sample; }
    const ReportData& data() const { return m_data; }

    // The page height the template designs, and the one the pages get.
    int firstPageHeightUm() const { return m_template.pageHeight; }
    void setPageHeightUm(int height) { m_pageHeight = height; }
    int pageHeightUm() const { return m_pageHeight > 0 ? m_pageHeight : m_template.pageHeight; }

    // Throws ReportError naming the file and the item (unknown field, a
    // text that does not fit its item even at the smallest size, ...).
    RenderedReport render() const;
    // Renders and writes a PDF; false with `error` on failure.
    bool exportPdf(const QString& path, QString* error = nullptr) const;

private:
    ReportTemplate m_template;
    ReportData m_data;
    int m_pageHeight = 0;
    bool m_loaded = false;
};

// Paints one page at `pxPerUm` device pixels per engine unit with the
// page's top left corner at `origin`.  Fonts are sized in points against the
// painter's device.
void PaintReportPage(QPainter& painter, const ReportPage& page, double pxPerUm,
                     QPointF origin = {});
// The Qt text flags a text op is measured and drawn with.
int ReportTextFlags(const ReportOp& op);
bool WriteReportPdf(const RenderedReport& report, const QString& path, QString* error = nullptr);
// Into a device open for writing (a file created new); false with `error`,
// or with none when `pace` (told the pages painted) stopped it.
bool WriteReportPdf(const RenderedReport& report, QIODevice* device, QString* error = nullptr,
                    WritePace* pace = nullptr);
// The detail tables as a workbook: one header row of column names, then the
// rows; `pace` is told the rows written (RenderedReport::detailRows()).
bool WriteReportDetailXlsx(const RenderedReport& report, const QString& path,
                           QString* error = nullptr, WritePace* pace = nullptr);
