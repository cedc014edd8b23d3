#pragma once

#include "tests/support/TestDatabase.h"

#include <QList>
#include <QSqlDatabase>
#include <QThread>
#include <functional>

// Runs `work` on `count` threads at once, as that many workstations would,
// each on a connection of its own (named prefix + its number); false when a
// thread did not end within the timeout.
inline bool RunOnWorkstations(const TestDatabase& database, int count, const QString& prefix,
                              const std::function<void(int workstation, QSqlDatabase& connection)>& work,
                              unsigned long timeoutMs = 120000)
{
    QList<QThread*> threads;
    for (int t = 0; t < count; ++t)
        threads << QThread::create([&database, &work, prefix, t] {
            const QString name = prefix + QString::number(t);
            {
                QSqlDatabase c = database.openConnection(name);
                work(t, c);
                c.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    for (QThread* t : threads)
        t->start();
    bool ended = true;
    for (QThread* t : threads) {
        ended = t->wait(timeoutMs) && ended;
        delete t;
    }
    return ended;
}
