#pragma once

#include "core/SqlFilters.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// The member transaction ledger as the list "消费明细" reads and reprints it.
namespace MemberLedger {

// The list's filters, as the panel holds them.
struct Filter
{
    QDate from, to;             // always: from <= XFDate < to + 1 day
    QString code, name, phone, address, sex, notes;
    int customType = 0;         // 0: any
    int departId = 0;           // 0: any
    int status = 1;             // 0 "全部", 1 "正常", 2 "停用"
    int kind = 0;               // 0 "全部", else XFtype + 1
};

// The statement of the list: the customer's department scope, the dates,
// contains-searches of the texts (ILIKE, wildcards of the text escaped), the
// phone by its leading digits on the main or the spare phone, type,
// department, state and kind, newest first.
SqlCondition statement(const Filter& filter);

// A member transaction as its receipt shows it.
struct ReceiptSource
{
    QString code;               // XFCode
    QString customCode, customName;
    int departId = 0;           // 0: none
};
// The transaction `recnum` with its customer, texts trimmed; nothing when
// there is none or the read failed (then `error` says why).
std::optional<ReceiptSource> receiptSource(QSqlDatabase db, int recnum, QSqlError* error);

// Whether a row may be printed again: kinds 1 and 2 with a number.
bool isPrintable(int kind, const QString& code);

// The name of the template of a member transaction's printout.
QString TemplateName();

// The privileged reprint of a ledger row: rendered and counted
// (RegisterPrint with its number and kind 9 + XFtype) in one transaction;
// the pages go out before it commits, so a print that failed counts nothing.
struct Reprint
{
    bool done = false;
    bool refused = false;   // nothing ran: the pages could not go out, or the row is not printable
    QString message;
    RenderedReport pages;   // what went to the output before the commit
    QString printedFile;    // the PDF file written (empty: the printer)
};
Reprint reprint(QSqlDatabase db, int recnum, const PrintOutput& output = {});

} // namespace MemberLedger
