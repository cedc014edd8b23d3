#include "delivery/Registrations.h"

#include "delivery/UntCarDeliveryCheck.h"
#include "delivery/UntCarList.h"
#include "widgets/Openers.h"

void RegisterDeliveryTargets()
{
    Openers::registerDocked<TFrmCarDeliveryCheck>(QStringLiteral("TFrmCarDeliveryCheck"));
    Openers::registerDocked<TFrmCarList>(QStringLiteral("TFrmCarList"));
}
