#include "service/Registrations.h"

void RegisterServiceTargets()
{
}
