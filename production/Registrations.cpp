#include "production/Registrations.h"

#include "widgets/Openers.h"

void RegisterProductionTargets()
{
}
