#pragma once

#include "platform/report/ReportEngine.h"

#include <QPrintPreviewDialog>
#include <functional>

class QLineEdit;
class QPrinter;

// Prints rendered pages on a printer, page size taken from the pages.
bool PrintReportPages(const RenderedReport& report, QPrinter& printer, QString* error = nullptr);

// Sends printed documents to the default printer and installs the check
// whether there is one (called once by main()).  With option "PrintToPdf" = 1
// of "ReportSettings" they stay PDF files in the PDF folder.
void InstallReportPrinter();

// The preview: Qt's zoom, page views, print and page set-up, plus find,
// export to PDF and export of the detail rows to .xlsx.
class ReportPreviewDialog : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(RenderedReport report, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    // Asks for a file name; tests replace it.
    using PathProvider = std::function<QString(const QString& title, const QString& filter)>;
    static void setPathProvider(PathProvider provider);

    const RenderedReport& report() const { return m_report; }
    int currentPage() const;
    // Moves to the next page holding `text` (any letter case, wrapping
    // around); false when no page holds it.
    bool find(const QString& text);
    bool exportPdf(const QString& path);
    bool exportXlsx(const QString& path);

private:
    void paintPages(QPrinter* printer);
    void findClicked();

    RenderedReport m_report;
    QPrinter* m_printer;
    QLineEdit* m_find = nullptr;
};

// Renders the engine's data and shows the preview modally; a render error
// is shown instead.
void PreviewReport(const ReportEngine& engine, QWidget* parent);
