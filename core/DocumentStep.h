#pragma once

#include "platform/report/ReportEngine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <functional>

// "单据已审核", "单据已打印未审核" or "单据未打印未审核": decided on the dates,
// never on the bits.
QString DocumentStateText(const QVariant& checkDate, const QVariant& printDate);

// The steps a document kind offers; a form disables and never runs the
// others.
enum DocumentStep : int {
    StepSave = 1,
    StepPrint = 2,
    StepApprove = 4,
    StepRemove = 8,
};
inline constexpr int AllDocumentSteps = StepSave | StepPrint | StepApprove | StepRemove;

// What a document step (save, print, approve, delete) tells its form: done,
// refused with the form's message, or failed (rolled back) with the step's
// failure message and the database's error.
struct StepOutcome
{
    enum Status { Done, Refused, Failed };
    Status status = Failed;
    QString message;  // what the form shows on a refusal or failure
    QString title;    // the message's title; empty: "系统提示"
    QString field;    // a refusal: the header field it is about ("StoreID"), which takes the focus
    QSqlError error;  // the database's error of a failure
    int key = 0;      // the row (two-row kinds: the out row)
    int inKey = 0;    // two-row kinds: the in row
    QString number;
    // The record's version as the step left it, where the service reports
    // it (RecordVersion.h): what a form that stays on the record carries
    // into its next step.  Empty: not reported; read the record again.
    QString version;
    bool approved = false;  // the step approved the document
    bool posted = false;    // the step wrote a ledger row
    RenderedReport pages;   // print: what was sent to the printer
    QString printedFile;    // print: the PDF file the pages were written to (empty: the printer)

    bool done() const { return status == Done; }

    // Makes this a failure (rolled back) with the database's error `what`:
    // its message is the step's `failureText`, but a lost connection says
    // plainly that it was lost and the step was not saved
    // (ConnectionFailureText), and a failure without any text shows the
    // database's words.  The message is never empty.
    void fail(const QString& failureText, const QSqlError& what);
    void fail(const QString& failureText) { fail(failureText, error); }

    // The end of a step run through RunInTransaction, from the outcome as
    // the step left it and the transaction's `error`: Done when it
    // committed; the step's own refusal with its message; anything else a
    // failure (fail()).  A refusal without a message is a failure too: it is
    // what a step that never ran leaves (its transaction could not begin).
    static StepOutcome ended(bool committed, StepOutcome out, const QSqlError& error, const QString& failureText);

    // A refusal with the form's message and the field to focus.
    static StepOutcome refused(const QString& message, const QString& field = {})
    {
        StepOutcome out;
        out.status = Refused;
        out.message = message;
        out.field = field;
        return out;
    }
};

// A document operation in one transaction (RunInTransaction): `step` starts
// from a failed outcome and fills it; to refuse it sets the status Refused
// with the message and returns false (everything rolls back).  Committed,
// the outcome is Done; any other end is Failed with the database's error
// and `failureText` (StepOutcome::ended).
StepOutcome RunStep(QSqlDatabase db, const QString& failureText,
                    const std::function<bool(StepOutcome& out, QSqlError& error)>& step);
