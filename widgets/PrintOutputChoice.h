#pragma once

#include "platform/report/ReportOutput.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where the pages of a print step that marks or counts go, asked before the
// step (core/DocumentPrint.h): the printer when one is there; without one the
// user is asked once whether to write a PDF file instead, and chooses the
// folder (the PDF folder first: the documents folder unless "PdfFolder" says
// otherwise); the step names the file after the document.  When he
// declines, `declined` is shown and there is no output: the step must not
// run, so nothing is marked.
std::optional<PrintOutput> ChoosePrintOutput(QWidget* parent, const QString& declined);

// Stands in for the folder dialog (tests); an empty folder declines.
using PrintPdfFolderProvider = std::function<QString(const QString& suggested)>;
void SetPrintPdfFolderProvider(PrintPdfFolderProvider provider);
