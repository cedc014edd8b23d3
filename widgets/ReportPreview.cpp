/*
 * Shows a rendered report in Qt's print preview and sends the same pages to a printer, a PDF or an
 * .xlsx file. Printing and previewing share one painting routine, which scales the report's own
 * units to the printer's resolution. The dialog keeps its own copy of the report, and painting,
 * searching and exporting all read from that, so nothing is rendered again while it is open.
 * InstallReportPrinter has to run before documents are printed, as it hands ReportOutput the
 * function that does the printing.
 */
#include "widgets/ReportPreview.h"
#include "core/Messages.h"
#include "platform/report/ReportOutput.h"
#include "widgets/ExportProgress.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QToolBar>

namespace {
ReportPreviewDialog::PathProvider g_previewPathProvider;

// Page sizes are in thousandths of a millimetre, so 210000 x 297000 becomes 210 x 297 mm. The
// first page sets the size for the whole job; a report without pages leaves the printer's size as
// it was.
void setPrinterPage(QPrinter& printer, const RenderedReport& report)
{
    printer.setFullPage(true);
    if (report.pages.empty())
        return;
    const QSizeF size = report.pages.front().size;
    printer.setPageSize(QPageSize(QSizeF(size.width() / 1000.0, size.height() / 1000.0),
                                  QPageSize::Millimeter, {}, QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

bool paintOnPrinter(const RenderedReport& report, QPrinter& printer, QString* error)
{
    QPainter painter;
    if (report.pages.empty() || !painter.begin(&printer)) {
        if (error)
            *error = report.pages.empty() ? QStringLiteral("报表没有页面")
                                          : QStringLiteral("打印机“%1”无法使用").arg(printer.printerName());
        return false;
    }
    // Device dots per report unit, an inch being 25400 units: at 300 dpi a width of 210000 comes
    // to about 2480 dots.
    const double s = printer.resolution() / 25400.0;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        // begin() has already opened the first sheet, so a new one is asked for only from the
        // second page on; otherwise the job would start with a blank sheet.
        if (i > 0 && !printer.newPage()) {
            if (error)
                *error = QStringLiteral("打印机“%1”换页失败").arg(printer.printerName());
            return false;
        }
        PaintReportPage(painter, report.pages[i], s);
    }
    return painter.end();
}
} // namespace

bool PrintReportPages(const RenderedReport& report, QPrinter& printer, QString* error)
{
    setPrinterPage(printer, report);
    return paintOnPrinter(report, printer, error);
}

void InstallReportPrinter()
{
    // Returns before either hook is set, so ReportOutput keeps the output it already has.
    if (ReportSettings::value(QStringLiteral("PrintToPdf")) == u"1")
        return;
    ReportOutput::setPrinterCheck([] { return !QPrinterInfo::defaultPrinter().isNull(); });
    ReportOutput::setSink([](const RenderedReport& report, QString* error) {
        if (!ReportOutput::printerAvailable()) {
            if (error)
                *error = QStringLiteral("没有可用的打印机");
            return false;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(report.name);
        return PrintReportPages(report, printer, error);
    });
}

ReportPreviewDialog::ReportPreviewDialog(RenderedReport report, QWidget* parent)
    : QPrintPreviewDialog(parent), m_report(std::move(report))
{
    // The base class creates and owns this printer; it must not be deleted here.
    m_printer = printer();
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("预览 - %1").arg(m_report.name));
    setPrinterPage(*m_printer, m_report);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);

    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        m_find = new QLineEdit(bar);
        m_find->setObjectName(QStringLiteral("EditFind"));
        m_find->setPlaceholderText(QStringLiteral("查找"));
        m_find->setMaximumWidth(160);
        bar->addWidget(m_find);
        connect(m_find, &QLineEdit::returnPressed, this, &ReportPreviewDialog::findClicked);
        bar->addAction(QStringLiteral("查找"), this, &ReportPreviewDialog::findClicked);
        bar->addAction(QStringLiteral("导出PDF"), this, [this] {
            // A provider set through setPathProvider is shared by all preview dialogs and takes
            // the place of the file dialog. An empty path means no file was chosen, and nothing is
            // exported.
            const QString path = g_previewPathProvider
                ? g_previewPathProvider(QStringLiteral("导出PDF"), QStringLiteral("PDF (*.pdf)"))
                : QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), {}, QStringLiteral("PDF (*.pdf)"));
            if (!path.isEmpty())
                exportPdf(path);
        });
        bar->addAction(QStringLiteral("导出Excel"), this, [this] {
            const QString path = g_previewPathProvider
                ? g_previewPathProvider(QStringLiteral("导出Excel"), QStringLiteral("Excel (*.xlsx)"))
                : QFileDialog::getSaveFileName(this, QStringLiteral("导出Excel"), {}, QStringLiteral("Excel (*.xlsx)"));
            if (!path.isEmpty())
                exportXlsx(path);
        });
    }
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::setPathProvider(PathProvider provider)
{
    g_previewPathProvider = std::move(provider);
}

void ReportPreviewDialog::paintPages(QPrinter* printer)
{
    QString error;
    // Paints without setting the page size again, since this runs at each refresh of the preview
    // and would undo what the user chose in page set-up.
    if (!paintOnPrinter(m_report, *printer, &error))
        ShowError(error);
}

int ReportPreviewDialog::currentPage() const
{
    auto* w = findChild<QPrintPreviewWidget*>();
    return w ? w->currentPage() : 0;
}

bool ReportPreviewDialog::find(const QString& text)
{
    auto* w = findChild<QPrintPreviewWidget*>();
    const int count = m_report.pageCount();
    if (!w || text.trimmed().isEmpty() || count == 0)
        return false;
    const int start = std::max(1, w->currentPage());
    // Starts after the current page and tries that one last: on page 4 of 5 the order is 5, 1, 2,
    // 3, 4. A match found only on the current page therefore still counts as found.
    for (int k = 1; k <= count; ++k) {
        const int page = (start - 1 + k) % count + 1;
        if (m_report.pages[page - 1].text().contains(text.trimmed(), Qt::CaseInsensitive)) {
            w->setCurrentPage(page);
            return true;
        }
    }
    return false;
}

void ReportPreviewDialog::findClicked()
{
    if (m_find && !find(m_find->text()))
        ShowInfo(QStringLiteral("没有找到“%1”").arg(m_find->text().trimmed()));
}

bool ReportPreviewDialog::exportPdf(const QString& path)
{
    // the file under the name is replaced only by a whole document
    QSaveFile file(path);
    QString error;
    if (file.open(QIODevice::WriteOnly)) {
        ExportProgress pace(m_report.pageCount(), this, m_report.detailRows(), QStringLiteral("页"));
        if (WriteReportPdf(m_report, &file, &error, &pace) && file.commit())
            return true;
        // A stopped export ends without a message; the uncommitted QSaveFile leaves any earlier
        // file under that name untouched.
        if (pace.stopped())
            return false;
    }
    // The writer's own message comes first; when it gave none, opening or committing the file
    // failed and the file's error is shown.
    ShowError(error.isEmpty() ? QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()) : error);
    return false;
}

bool ReportPreviewDialog::exportXlsx(const QString& path)
{
    ExportProgress pace(m_report.detailRows(), this);
    QString error;
    if (WriteReportDetailXlsx(m_report, path, &error, &pace))
        return true;
    if (!pace.stopped())
        ShowError(error);
    return false;
}

void PreviewReport(const ReportEngine& engine, QWidget* parent)
{
    RenderedReport report;
    try {
        report = engine.render();
    } catch (const ReportError& e) {
        // Only ReportError is handled here, before any dialog exists; other exceptions pass to the
        // caller.
        ShowError(e.message());
        return;
    }
    ReportPreviewDialog dialog(std::move(report), parent);
    dialog.exec();
}
