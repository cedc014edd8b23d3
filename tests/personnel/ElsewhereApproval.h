#pragma once

#include "core/RegisterBook.h"
#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>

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
