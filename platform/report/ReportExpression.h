#pragma once

#include "platform/report/ReportTemplate.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Expressions of field and expression items: numbers, 'texts', field names,
// + - * / and parentheses, sum(expr [, table]) and count([table]).
// Field names are looked up in the current detail row, then the master
// record, then the variables; Page, Pages and Line are the page number, the
// page count and the row number in its table.
struct ReportExpr;

// Throws ReportError with `what` describing the fault (the caller adds the
// file and item).
std::shared_ptr<const ReportExpr> ParseReportExpr(const QString& text);

struct ReportEvalContext
{
    const ReportData* data = nullptr;
    const QVariantMap* row = nullptr;
    QString table;        // the table sum() and count() use by default
    int page = 0;
    int pages = 0;
    int line = 0;
};

// Throws ReportError("unknown field X") when a name is not found.
QVariant EvalReportExpr(const ReportExpr& expr, const ReportEvalContext& context);

// A value as the item prints it: numbers by "0.00" or "#,##0.00" formats,
// dates and times by "yyyy-MM-dd hh:mm" formats.
QString FormatReportValue(const QVariant& value, const QString& format);
// Whether the value prints as a figure: a number, or a numeric text under a
// number format.  Every other value prints as a text.
bool IsReportFigure(const QVariant& value, const QString& format);
// The format an item prints its value with: its own when it has one; for a
// figure kind without one, the places the data gives the names it reads (the
// most of them), else money at the data's money places and a quantity as
// held; money in groups of thousands.
QString ReportFigureFormat(const ReportItem& item, const ReportData& data);
