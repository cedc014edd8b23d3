/*
 * Words a document's state and runs a step in a transaction, reducing its end to one StepOutcome.
 * RunStep lets the step fill the outcome, then ended() settles the status from whether the
 * transaction committed, calling fail() for the message.
 */
#include "core/DocumentStep.h"

#include "core/Transaction.h"

QString DocumentStateText(const QVariant& checkDate, const QVariant& printDate)
{
    if (!checkDate.isNull() && checkDate.isValid())
        return QStringLiteral("单据已审核");
    if (!printDate.isNull() && printDate.isValid())
        return QStringLiteral("单据已打印未审核");
    return QStringLiteral("单据未打印未审核");
}

void StepOutcome::fail(const QString& failureText, const QSqlError& what)
{
    status = Failed;
    error = what;
    // Each source is tried only while the message is empty: lost connection, failureText, database
    // or driver text, fixed sentence.
    message = ConnectionFailureText(what);
    if (message.isEmpty())
        message = failureText;
    if (message.isEmpty())
        message = what.databaseText().trimmed().isEmpty() ? what.text().trimmed() : what.databaseText().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("操作没有完成，数据库没有说明原因！");
}

StepOutcome StepOutcome::ended(bool committed, StepOutcome out, const QSqlError& error, const QString& failureText)
{
    if (committed) {
        out.status = Done;
    } else if (out.status != Refused || out.message.isEmpty()) {
        // the transaction's word on a lost connection outranks the step's own error
        out.fail(failureText, out.error.isValid() && !IsConnectionFailure(error) ? out.error : error);
    }
    return out;
}

StepOutcome RunStep(QSqlDatabase db, const QString& failureText,
                    const std::function<bool(StepOutcome& out, QSqlError& error)>& step)
{
    StepOutcome out;
    QSqlError error;
    const bool ok = RunInTransaction(db, [&](QSqlError& failure) {
        // Starting afresh keeps anything from an earlier run out; if the step never runs, the
        // default Failed outcome reaches ended().
        out = StepOutcome();
        return step(out, failure);
    }, &error);
    return StepOutcome::ended(ok, out, error, failureText);
}
