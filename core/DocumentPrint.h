#pragma once

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QSqlQuery>

// The print contract of every print step that marks or counts (the stock
// documents' print and save-and-print, privileged print, the steps that call
// RegisterPrint):
//   0. before the step, its form chooses the output (ChoosePrintOutput,
//      widgets/PrintOutputChoice.h) and the step refuses unless
//      CanPrintTo(output): a print that cannot go out marks nothing;
//   1. inside the step's transaction, RenderDocument renders the pages; a
//      ReportError rolls the step back with the step's own message;
//   2. the step commits (print marks, counters, postings);
//   3. PrintDocument sends the pages to the output.  A failure there (the
//      printer jammed or went away) is reported and the marks stay: the
//      paper can be printed again, a document printed but unmarked could
//      not be told apart.

// The refusals of a step whose pages could not go out.
inline const QString NoPrinterRefusal = QStringLiteral("没有可用的打印机，单据未打印。");
inline const QString NoPrinterSaveRefusal = QStringLiteral("没有可用的打印机，单据未保存。");

// Whether the pages of a step can go out: a PDF file always can, the
// printer when one is there.
bool CanPrintTo(const PrintOutput& output);

// Pages taller than this (just under A4) are continuous forms: they are
// shortened to the height registered for the template (GetReportHeight).
inline constexpr int ContinuousFormLimitUm = 296999;

// Loads the template (settings folder's "Report" first, then the program's),
// applies the page height rule and renders.  Throws ReportError (also for a
// failing height look-up, so the step's one catch covers it).
// db: the step's connection (default: the program's one).
RenderedReport RenderDocument(const QString& templateName, const ReportData& data, const QSqlDatabase& db = {});

// Sets the variables "CompanyName" and "CompanyTel" from the company record
// (row 9999 of sysinfo; empty texts when the row is missing).  Throws
// ReportError when the record cannot be read, so the step's one catch covers it.
// db: the step's connection (default: the program's one).
void AddCompanyVariables(ReportData& data, const QSqlDatabase& db = {});

// After the commit: the pages to the output.  Shows a failure as `failure`
// followed by the reason and returns false; never throws.
inline const QString SavedButNotPrinted = QStringLiteral("单据已保存，但打印出错：");
bool PrintDocument(const RenderedReport& pages, const PrintOutput& output = {},
                   const QString& failure = SavedButNotPrinted);

// A query's rows and current record as the engine takes them.  Numeric
// columns are read as the server's text and handed on as exact decimals
// (ExactDecimal), so that prints round and add them as the database does.
ReportRows ReportRowsOf(QSqlQuery& query);
QVariantMap ReportRecordOf(QSqlQuery& query);
