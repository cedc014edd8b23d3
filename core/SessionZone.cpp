#include "core/SessionZone.h"

#include "core/SqlBinding.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>

namespace {
bool setZone(const QSqlDatabase& db, const QString& zone)
{
    if (zone.isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select set_config('TimeZone', ?, false)"));
    AddBindValue(q, zone);
    return q.exec();
}
} // namespace

QString WorkstationZoneName()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

QString WorkstationZoneOffset()
{
    // a plain number is hours east of UTC to the server (ISO sign)
    return QString::number(QDateTime::currentDateTime().offsetFromUtc() / 3600.0, 'g', 8);
}

bool UseWorkstationZone(const QSqlDatabase& db)
{
    // a zone name the server's catalogue lacks falls back to today's offset
    return setZone(db, WorkstationZoneName()) || setZone(db, WorkstationZoneOffset());
}

bool UseSessionOperator(const QSqlDatabase& db, const QString& operatorId, QSqlError* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select set_config('velmora.operator', ?, false)"));
    AddBindValue(q, operatorId.trimmed());
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError();
    return false;
}
