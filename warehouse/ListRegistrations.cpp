#include "warehouse/ListRegistrations.h"

#include "warehouse/UntOntherOutNoCheck.h"
#include "warehouse/UntOntherInNoCheck.h"
#include "warehouse/UntDiaoboNoCheck.h"
#include "widgets/Openers.h"

void RegisterWarehouseListTargets()
{
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
    Openers::registerDocked<TFrmOntherInNoCheck>(QStringLiteral("TFrmOntherInNoCheck"));
    Openers::registerDocked<TFrmDiaoboNoCheck>(QStringLiteral("TFrmDiaoboNoCheck"));
}
