#include "sales/Registrations.h"

#include "widgets/Openers.h"

void RegisterSalesTargets()
{
}
