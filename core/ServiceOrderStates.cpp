/*
 * Supplies SQL fragments that callers join into their own queries on service orders and
 * installation documents. The fragments refer to the main table by the alias a, so the calling
 * query must use it too. The money conditions build on one another, from the owed test up to the
 * subcontract one.
 */
#include "core/ServiceOrderStates.h"

QString ServiceNotFollowedUpCondition()
{
    return QStringLiteral("a.HuifangDate is null");
}

QString ServiceNotCompletedCondition()
{
    return QStringLiteral("(a.PaidanDate is not null or a.WtDate is not null) and a.WangongDate is null");
}

QString ServiceNotDispatchedCondition()
{
    return QStringLiteral("a.PaidanDate is null and a.WtDate is null and a.WangongDate is null");
}

QString ServiceRepeatCondition()
{
    return QStringLiteral("coalesce(a.TishiDay, 0) > 0 and a.WangongDate is not null");
}

QString ServiceRepeatDueDate()
{
    // The cast drops the time of day, so that adding TishiDay counts whole days.
    return QStringLiteral("(cast(coalesce(a.EndFuwuDate, a.WangongDate) as date) + a.TishiDay)");
}

QString ServiceStaffOrdersCondition(const QString& person)
{
    return QStringLiteral("a.FixNum in (select p.FixNum from FixRepInfo_Penson p where p.C_code = %1)").arg(person);
}

QString ServiceOwedCondition(const QString& charged, const QString& received)
{
    // Charged 100 with nothing received counts as owed, since null reads as 0; charged 0 with 50
    // received does not.
    return QStringLiteral("coalesce(%1, 0) <> coalesce(%2, 0) and coalesce(%1, 0) <> 0").arg(charged, received);
}

QString ServiceMoneyDueCondition(const QString& nextDate, const QString& charged, const QString& received)
{
    return nextDate + QStringLiteral(" is not null and ") + ServiceOwedCondition(charged, received);
}

QString InstallAppointmentCondition()
{
    // PostgreSQL applies & before =, so this tests that bit 128 is clear.
    return QStringLiteral("a.FixOrderDate is not null and a.FixCheckDate is null and a.YewuFlag & 128 = 0");
}

QString ServiceSubcontractDueCondition()
{
    return QStringLiteral("a.WtDate is not null and ")
           + ServiceMoneyDueCondition(QStringLiteral("a.WtNextDate"), QStringLiteral("a.WtMoneys"),
                                      QStringLiteral("a.WtFkMoneys"));
}
