#pragma once

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "warehouse/StockQueries.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The stock movement query: one row per goods line of the stock documents of
// every kind with its header, names and texts; and what a row offers
// (modify in its entry form, privileged print).  No widgets, so that a
// benchmark reads the statement the forms read.
namespace StockMovements {

// The fragments of the "打印审核" items, by position after the empty first:
// 未打印, 已打印, 未审核 (every document not yet approved), 已打印未审核
// (printed, not yet approved), 已审核.
QStringList PrintCheckFragments();

// The statement: split sources replaced by their pieces never show; the
// panel's conditions, the scopes and own documents follow, newest first.
SqlCondition statement(const PanelConditions& panel);

// The entry routine that modifies a document of a kind not yet approved,
// the right it needs, and whether it takes the number instead of the key.
struct ModifyTarget
{
    QString routine;
    int right = 0;
    bool byNumber = false;
};
std::optional<ModifyTarget> modifyTargetOf(int inOutType);
// The routine's arguments: key or number, edit mode -1, opened from another form.
QStringList modifyArguments(const ModifyTarget& target, int key, const QString& number);

// The report template of a kind (its caption).
QString templateOf(int inOutType);

// Privileged print of the row `key`: PrintNum + 1 on every row of its
// number and kind (the row alone without a number) and the document
// rendered with its template, in one transaction; flags, PrintMan and
// PrintDate stay.  renderFirst: the document is rendered before the count.
// Refused before anything runs when `output` cannot take the pages, and
// for a split source (`SupersededRefusal`): its pieces are the documents.
// The pages go out before the count commits: pages that cannot go out
// count nothing.
struct Reprint
{
    bool done = false;
    bool refused = false;   // nothing ran: the pages could not go out, or a split source
    QString message;        // why not
    RenderedReport pages;   // what went to the output before the commit
    QString printedFile;    // the PDF file written (empty: the printer)
};
Reprint reprint(QSqlDatabase db, int key, bool renderFirst, const PrintOutput& output = {});

} // namespace StockMovements
