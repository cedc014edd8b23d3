#include "core/Rights.h"

#include "core/DataModule.h"

bool isMasterOperator(const QString& userId)
{
    return userId.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

bool HasRight(int code)
{
    if (code == 0 || isMasterOperator(DM_data->LoginUserID))
        return true;
    return DM_data->UserRights.contains(QLatin1Char(',') + QString::number(code) + QLatin1Char(','));
}
