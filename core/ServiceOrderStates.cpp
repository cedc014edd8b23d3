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
    return QStringLiteral("(cast(coalesce(a.EndFuwuDate, a.WangongDate) as date) + a.TishiDay)");
}

QString ServiceSubcontractOwedCondition()
{
    return QStringLiteral("a.WtDate is not null and coalesce(a.WtFkMoneys, 0) <> coalesce(a.WtMoneys, 0) "
                          "and coalesce(a.WtMoneys, 0) <> 0");
}

QString ServiceStaffOrdersCondition(const QString& person)
{
    return QStringLiteral("a.FixNum in (select p.FixNum from FixRepInfo_Penson p where p.C_code = %1)").arg(person);
}
