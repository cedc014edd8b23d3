#pragma once

#include "platform/report/ReportEngine.h"

#include <QSqlQuery>

// The print contract of every print step:
//   1. inside the step's transaction, RenderDocument renders the pages; a
//      ReportError rolls the step back with the step's own message;
//   2. the step commits (print marks, counters, postings);
//   3. PrintDocument sends the pages to the printer.  A printer failure
//      is reported and the marks stay: the paper can be printed again, a
//      document printed but unmarked could not be told apart.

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

// After the commit.  Shows the failure and returns false; never throws.
bool PrintDocument(const RenderedReport& pages);

// A query's rows and current record as the engine takes them.  Numeric
// columns are read as the server's text and handed on as exact decimals
// (ReportDecimal), so that prints round and add them as the database does.
ReportRows ReportRowsOf(QSqlQuery& query);
QVariantMap ReportRecordOf(QSqlQuery& query);
