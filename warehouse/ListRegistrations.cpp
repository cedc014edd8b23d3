#include "warehouse/ListRegistrations.h"

#include "warehouse/UntOntherOutNoCheck.h"
#include "warehouse/UntStoreBaojing.h"
#include "warehouse/UntStoreChaxun.h"
#include "warehouse/UntStoreFenbu.h"
#include "warehouse/UntStoreInOutSum.h"
#include "widgets/Openers.h"

void RegisterWarehouseListTargets()
{
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
    Openers::registerDocked<TFrmStoreChaxun>(QStringLiteral("TFrmStoreChaxun"));
    Openers::registerDocked<TFrmStoreFenbu>(QStringLiteral("TFrmStoreFenbu"));
    Openers::registerDocked<TFrmStoreInOutSum>(QStringLiteral("TFrmStoreInOutSum"));
    Openers::registerDocked<TFrmStoreBaojing>(QStringLiteral("TFrmStoreBaojing"));
}
