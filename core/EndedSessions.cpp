/*
 * Identifies the server session a connection holds, and on a later connection deletes the mark
 * left for a lost one.
 */
#include "core/EndedSessions.h"

#include "core/SqlBinding.h"

#include <QSqlQuery>
#include <QVariant>

namespace EndedSessions {

SessionOrigin OriginOf(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    SessionOrigin origin;
    if (q.exec(QLatin1String(OriginSql)) && q.next()) {
        origin.pid = q.value(0).toInt();
        origin.beganUs = q.value(1).toLongLong();
    }
    // After a failed read the pid is still 0, so isKnown() answers false.
    return origin;
}

bool TakeMark(const QSqlDatabase& db, const SessionOrigin& lost, QSqlError* error)
{
    QSqlQuery q(db);
    // the start compared as OriginSql reads it: a whole number, exact
    q.prepare(QStringLiteral("delete from EndedSession where Pid = ? "
                             "and (extract(epoch from EndedAt) * 1000000)::bigint >= ? returning MarkID"));
    AddBindValue(q, lost.pid);
    AddBindValue(q, lost.beganUs);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    // A row comes back only if a mark was deleted, so finding and consuming it are one statement.
    return q.next();
}

} // namespace EndedSessions
