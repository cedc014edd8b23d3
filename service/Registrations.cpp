#include "service/Registrations.h"

#include "service/UntWeixiuDaima.h"
#include "widgets/Openers.h"

void RegisterServiceTargets()
{
    Openers::registerDocked<TFrm_Daima>(QStringLiteral("TFrm_Daima"));
}
