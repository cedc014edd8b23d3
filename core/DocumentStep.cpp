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

StepOutcome RunStep(QSqlDatabase db, const QString& failureText,
                    const std::function<bool(StepOutcome& out, QSqlError& error)>& step)
{
    StepOutcome out;
    QSqlError error;
    const bool ok = RunInTransaction(db, [&](QSqlError& failure) {
        out = StepOutcome();
        return step(out, failure);
    }, &error);
    if (ok) {
        out.status = StepOutcome::Done;
    } else if (out.status != StepOutcome::Refused) {
        out.status = StepOutcome::Failed;
        if (!out.error.isValid())
            out.error = error;
        out.message = failureText;
    }
    return out;
}
