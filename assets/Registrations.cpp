#include "assets/Registrations.h"

#include "widgets/Openers.h"

void RegisterAssetsTargets()
{
}
