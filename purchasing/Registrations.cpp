#include "purchasing/Registrations.h"

#include "widgets/Openers.h"

void RegisterPurchasingTargets()
{
}
