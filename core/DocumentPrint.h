#pragma once

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include "core/DocumentStep.h"

#include <QSqlQuery>
#include <functional>

// The print contract of every print step that marks or counts (the stock
// documents' print and save-and-print, the orders' and production orders'
// prints, privileged print, the steps that call RegisterPrint):
//   0. before the step, its form chooses the output (ChoosePrintOutput,
//      widgets/PrintOutputChoice.h) and the step refuses unless
//      CanPrintTo(output): a print that cannot go out marks nothing;
//   1. inside the step's transaction, after its marks, PrintInStep renders
//      the pages and sends them out: to the printer, or as a new PDF file,
//      which is taken away again when the step rolls back.  A template that
//      fails or pages that cannot go out fail the step: nothing is marked,
//      counted or posted;
//   2. the step commits;
//   3. EndPrintStep tells which PDF file was written, or why the print
//      failed.
// Pages go out before the commit because a print that failed must not
// count; a commit that fails after the printer took the pages leaves paper
// of a document that is not marked, and it is simply printed again.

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

// The places the prices and amounts of a stock document, an order, a plan and
// a production form print with, as their forms show them: parameter 46's
// (the login's decimal count), 2 when it is unset or outside 1 to 4.  The
// other prints keep two.
int DocumentMoneyPlaces();
// The data such a print starts from: the company's variables
// (AddCompanyVariables) and DocumentMoneyPlaces() as its money places.
ReportData DocumentReportData(const QSqlDatabase& db);

// Sets the variables "CompanyName" and "CompanyTel" from the company record
// (row 9999 of sysinfo; empty texts when the row is missing).  Throws
// ReportError when the record cannot be read, so the step's one catch covers it.
// db: the step's connection (default: the program's one).
void AddCompanyVariables(ReportData& data, const QSqlDatabase& db = {});

// Step 1 of the contract, inside the step's transaction after its marks:
// renders the pages (the document's `number` names a PDF file) and sends
// them to the output; out.pages and out.printedFile tell what went where.
// False with `error` (a print failure, see EndPrintStep) when the template
// fails or the pages cannot go out: the step then returns false and rolls
// back.
bool PrintInStep(const QSqlDatabase& db, const std::function<RenderedReport()>& render, const PrintOutput& output,
                 const QString& number, StepOutcome& out, QSqlError& error);
// Step 3, after the step ended: a print failure is shown after the step's
// `failureText` with its reason ("打印出错！" and the line); a PDF file
// written is named to the user.
void EndPrintStep(StepOutcome& out, const QString& failureText);
// A render or output failure as a step's error.
QSqlError PrintFailure(const QString& reason);
bool IsPrintFailure(const QSqlError& error);

// The pages of a step that printed after its commit (the paths outside the
// contract): to the output; a PDF file written is named to the user.  Shows
// a failure as `failure` followed by the reason and returns false; never
// throws.
inline const QString SavedButNotPrinted = QStringLiteral("单据已保存，但打印出错：");
bool PrintDocument(const RenderedReport& pages, const PrintOutput& output = {},
                   const QString& failure = SavedButNotPrinted);
// What tells the user where a PDF file went.
QString PdfWrittenText(const QString& file);

// A query's rows and current record as the engine takes them.  Numeric
// columns are read as the server's text and handed on as exact decimals
// (ExactDecimal), so that prints round and add them as the database does.
ReportRows ReportRowsOf(QSqlQuery& query);
// A read of a print step through the connection's statement cache; throws
// ReportError with the database's words when it fails, so that the step's
// one catch covers it.
QSqlQuery& ReportQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values);
QVariantMap ReportRecordOf(QSqlQuery& query);
