#pragma once

#include "core/RegisterBook.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>

// A register record printed (when asked) and approved by person P6 at
// another workstation, on a connection of its own that is closed after.
inline bool ApproveAtAnotherWorkstation(TestSession& session, const RegisterTraits& traits, int key,
                                        bool printFirst)
{
    bool done = false;
    {
        QSqlDatabase other = session.database().openConnection(QStringLiteral("other_workstation"));
        RegisterBook book(other, traits, QStringLiteral("P6"));
        done = (!printFirst || book.print({key, {}}, RegisterBook::Render{}, {}).done()) && book.approve({key, {}}).done();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    return done;
}

// `workstations` connections of person P6 approving one record at once:
// what each was told ("审核成功!" when it approved).
inline QStringList ApproveAtOnce(TestSession& session, const RegisterTraits& traits, int key, int workstations)
{
    QStringList results;
    for (int t = 0; t < workstations; ++t)
        results << QString();
    QList<QThread*> threads;
    for (int t = 0; t < workstations; ++t) {
        threads << QThread::create([&, t] {
            const QString name = QStringLiteral("approver_%1").arg(t);
            {
                QSqlDatabase conn = session.database().openConnection(name);
                const StepOutcome out = RegisterBook(conn, traits, QStringLiteral("P6")).approve({key, {}});
                results[t] = out.done() ? QStringLiteral("审核成功!") : out.message;
            }
            QSqlDatabase::removeDatabase(name);
        });
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    return results;
}
