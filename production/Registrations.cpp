#include "production/Registrations.h"

#include "production/CheckItemForms.h"
#include "production/StepForms.h"
#include "widgets/Openers.h"

void RegisterProductionTargets()
{
    Openers::registerDocked<TFrmMadeTypeSet>("TFrmMadeTypeSet");
    Openers::registerDocked<TFrmMadeSafeClass>("TFrmMadeSafeClass");
    Openers::registerDocked<TFrmMadeMassClass>("TFrmMadeMassClass");
}
