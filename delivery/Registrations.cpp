#include "delivery/Registrations.h"

#include "delivery/UntCarDeliveryCheck.h"
#include "delivery/UntCarCarClear.h"
#include "delivery/UntCarList.h"
#include "delivery/UntVehicleDueLists.h"
#include "widgets/Openers.h"

void RegisterDeliveryTargets()
{
    Openers::registerDocked<TFrmCarDeliveryCheck>(QStringLiteral("TFrmCarDeliveryCheck"));
    Openers::registerDocked<TFrmCarList>(QStringLiteral("TFrmCarList"));
    Openers::registerDocked<TFrmCarCarClear>(QStringLiteral("TFrmCarCarClear"));
    Openers::registerDocked<TFrmBaoxianBrth>(QStringLiteral("TFrmBaoxianBrth"));
    Openers::registerDocked<TFrmYearCheckBrth>(QStringLiteral("TFrmYearCheckBrth"));
    Openers::registerDocked<TFrmBaoyangBrth>(QStringLiteral("TFrmBaoyangBrth"));
}
