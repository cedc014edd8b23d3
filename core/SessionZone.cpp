/*
 * Prepares a database session by setting its time zone and its operator through bound set_config
 * calls. The zone is tried by name and then by offset, while a failed operator setting can hand
 * its error to the caller.
 */
#include "core/SessionZone.h"

#include "core/SqlBinding.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>

namespace {
bool setZone(const QSqlDatabase& db, const QString& zone)
{
    if (zone.isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QLatin1String(SetSessionZoneSql));
    AddBindValue(q, zone);
    return q.exec();
}
} // namespace

QString WorkstationZoneName()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// An offset of 19800 seconds gives "5.5", so half-hour zones survive.
QString WorkstationZoneOffset()
{
    // a plain number is hours east of UTC to the server (ISO sign)
    return QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600.0, 'g', 8);
}

QStringList WorkstationZones()
{
    return {WorkstationZoneName(), WorkstationZoneOffset()};
}

bool UseWorkstationZone(const QSqlDatabase& db)
{
    const QStringList zones = WorkstationZones();
    // Stops at the first zone the server accepts; the offset is sent only when the name is empty
    // or refused.
    return std::any_of(zones.cbegin(), zones.cend(), [&db](const QString& zone) { return setZone(db, zone); });
}

bool UseSessionOperator(const QSqlDatabase& db, const QString& operatorId, QSqlError* error)
{
    QSqlQuery q(db);
    q.prepare(QLatin1String(SetSessionOperatorSql));
    AddBindValue(q, operatorId.trimmed());
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError();
    return false;
}
