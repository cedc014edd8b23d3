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
// PDF file the user named in its place.
struct PrintOutput
{
    QString pdfFile;  // empty: the printer

    bool toPdfFile() const { return !pdfFile.isEmpty(); }
};

// Where printed pages go.  The program installs a printer sink and the check
// whether a printer is there (widgets/ReportPreview.h); without them, and in
// tests, pages are written as PDF files to the folder of option "PdfFolder"
// (default: "Print" in the settings folder), which needs no printer.
namespace ReportOutput {
using Sink = std::function<bool(const RenderedReport& report, QString* error)>;
void setSink(Sink sink);
void resetSink();
// Whether the printer can take pages now; tests set the check to stand for
// a machine with or without one (null: the default, always true).
using PrinterCheck = std::function<bool()>;
void setPrinterCheck(PrinterCheck check);
bool printerAvailable();
bool print(const RenderedReport& report, QString* error = nullptr);
// To the printer, or to the output's PDF file.
bool print(const RenderedReport& report, const PrintOutput& output, QString* error = nullptr);
QString pdfFolder();
} // namespace ReportOutput
