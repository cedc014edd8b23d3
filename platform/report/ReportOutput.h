#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct RenderedReport;

// Where templates live.  The defaults are installed in "Report" beside the
// program (which may be read-only); templates the user designs or adds go
// to "Report" in the settings folder, which is searched first.
namespace ReportFolders {
QString programFolder();
void setProgramFolder(const QString& folder); // tests
QString userFolder();
// The file of a template ("其他出库单" or "其他出库单.rmf"): the settings
// folder's first, then the program's; empty when neither has it.
QString locate(const QString& name);
// Where the designer saves a template (the settings folder's "Report").
QString savePath(const QString& name);
// Every "*.rmf" file name of both folders, once each, sorted.
QStringList templateNames();
QString fileNameOf(const QString& name); // adds ".rmf" when missing
} // namespace ReportFolders

// The engine's own options: section "ReportSettings" of "SYS.INI".
namespace ReportSettings {
QString value(const QString& key, const QString& fallback = {});
void setValue(const QString& key, const QString& value);
// The font of texts without one of their own; it must hold Chinese.
QString cjkFont();
} // namespace ReportSettings

// Where a print step's pages go, chosen before the step: the printer, or a
// folder the user chose in its place, where they are written as a PDF file.
struct PrintOutput
{
    QString pdfFolder;  // empty: the printer

    bool toPdf() const { return !pdfFolder.isEmpty(); }
};

// Where printed pages go.  The program installs a printer sink and the check
// whether a printer is there (widgets/ReportPreview.h); without them, and in
// tests, pages are written as PDF files to pdfFolder(), which needs no
// printer.
//
// A PDF file is named after the template and the document's number
// ("其他出库单-QC00000123.pdf"; the template alone without a number), and is
// always created new: when the name is taken (printed before, or by another
// workstation at the same moment) the file gets a counter
// ("其他出库单-QC00000123-2.pdf").  No file is ever replaced.
namespace ReportOutput {
using Sink = std::function<bool(const RenderedReport& report, QString* error)>;
void setSink(Sink sink);
void resetSink();
// Whether the printer can take pages now; tests set the check to stand for
// a machine with or without one (null: the default, always true).
using PrinterCheck = std::function<bool()>;
void setPrinterCheck(PrinterCheck check);
bool printerAvailable();
// To the printer; without a printer sink, a new PDF file in pdfFolder().
// `written` gets the PDF file's path (empty for the printer).
bool print(const RenderedReport& report, QString* written = nullptr, QString* error = nullptr);
// To the printer, or a new PDF file in the output's folder.
bool print(const RenderedReport& report, const PrintOutput& output, QString* written = nullptr,
           QString* error = nullptr);
// The pages as a new PDF file in `folder` (made when missing); false with
// `error` when it cannot be written, and then no file is left behind.
bool writePdf(const RenderedReport& report, const QString& folder, QString* written = nullptr,
              QString* error = nullptr);
// The file name of the report's PDF; `counter` above 1 is added at the end.
QString pdfFileName(const RenderedReport& report, int counter = 1);
// Where PDF files go when no folder was chosen: option "PdfFolder", else the
// desktop's documents folder.
QString pdfFolder();
// Tests: the folder that stands for the documents folder (empty: the real one).
void setDefaultPdfFolder(const QString& folder);
} // namespace ReportOutput
