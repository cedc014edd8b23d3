#include "warehouse/ListRegistrations.h"

#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/Openers.h"

void RegisterWarehouseListTargets()
{
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
}
