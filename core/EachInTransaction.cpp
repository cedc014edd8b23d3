/*
 * Applies a caller's step to each distinct label through its own RunInTransaction call and sorts
 * the labels by outcome. summary then turns the three outcome lists into the lines of one message.
 */
#include "core/EachInTransaction.h"

#include "core/Common.h"
#include "core/Transaction.h"

#include <QSet>

QString EachStepResult::summary(const QString& doneLine, const QString& skippedLine, const QString& failedLine) const
{
    QStringList lines;
    // The count line is written even for 0, so a run in which nothing succeeded still says so.
    lines << doneLine.arg(done.size());
    if (!skipped.isEmpty())
        lines << skippedLine + skipped.join(QStringLiteral("、"));
    if (!failed.isEmpty())
        lines << failedLine + failed.join(QStringLiteral("、"));
    return lines.join(QLatin1Char('\n'));
}

EachStepResult RunEachInTransaction(QSqlDatabase db, const QStringList& labels, const QString& context,
                                    const std::function<bool(int item, bool& changed, QSqlError& error)>& step)
{
    EachStepResult result;
    QSet<QString> seen;
    for (int i = 0; i < labels.size(); ++i) {
        const QString label = labels.at(i).trimmed();
        // Labels count as equal after trimming, and i stays the place in the given list: "A", "A
        // ", "B", all stepped, give doneItems 0 and 2.
        if (label.isEmpty() || seen.contains(label))
            continue;
        seen.insert(label);
        bool changed = true;
        QSqlError error;
        const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
            changed = true;  // a retried attempt starts afresh
            return step(i, changed, stepError);
        }, &error);
        if (!ok) {
            LogError(error, context, QStringLiteral("RunEachInTransaction"), label);
            result.failed << label;
        } else if (changed) {
            result.done << label;
            result.doneItems << i;
        } else {
            result.skipped << label;
        }
    }
    return result;
}
