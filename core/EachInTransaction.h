#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

// What a step over several rows (documents, jobs) did to each, named by the
// labels it was given.
struct EachStepResult
{
    QStringList done;      // stepped, in the order given
    QList<int> doneItems;  // their places in the given list
    QStringList skipped;   // no longer in the state the list showed (stepped elsewhere meanwhile)
    QStringList failed;    // the database refused; nothing of it written
    bool allDone() const { return skipped.isEmpty() && failed.isEmpty(); }
    // The message of a step that did not do everything: `doneLine` with the
    // count, then the skipped and the failed rows after their lines.
    QString summary(const QString& doneLine, const QString& skippedLine, const QString& failedLine) const;
};

// Runs `step` for each item (0 … labels.size() - 1) in a transaction of its
// own, so that one refused or failing item leaves the others stepped.  The
// step returns false to fail (its writes roll back; the failure is logged
// under `context` with the item's label) and clears `changed` when the item
// was no longer in the state to step (nothing written: skipped).  Empty
// labels and repeated ones are passed over.
EachStepResult RunEachInTransaction(QSqlDatabase db, const QStringList& labels, const QString& context,
                                    const std::function<bool(int item, bool& changed, QSqlError& error)>& step);
