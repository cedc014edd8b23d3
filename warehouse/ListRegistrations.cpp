#include "warehouse/ListRegistrations.h"

#include "warehouse/UntOntherOutNoCheck.h"
#include "warehouse/UntGoodsCodeSum.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "widgets/Openers.h"

void RegisterWarehouseListTargets()
{
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
    Openers::registerDocked<TFrmStorePandian>(QStringLiteral("TFrmStorePandian"));
    Openers::registerDocked<TFrmStoreInit>(QStringLiteral("TFrmStoreInit"));
    Openers::registerDocked<TFrmGoodsCodeSum>(QStringLiteral("TFrmGoodsCodeSum"));
}
