#include "delivery/Registrations.h"

#include "delivery/UntCarDeliveryCheck.h"
#include "widgets/Openers.h"

void RegisterDeliveryTargets()
{
    Openers::registerDocked<TFrmCarDeliveryCheck>(QStringLiteral("TFrmCarDeliveryCheck"));
}
