#include "sales/Registrations.h"

#include "sales/UntSellTypeSet.h"
#include "widgets/Openers.h"

void RegisterSalesTargets()
{
    Openers::registerDocked<TFrmSellTypeSet>("TFrmSellTypeSet");
    Openers::registerDocked<TFrmSellTypeSet_CX>("TFrmSellTypeSet_CX");
    Openers::registerDocked<TFrmSellTypeSet_TC>("TFrmSellTypeSet_TC");
    Openers::registerDocked<TFrmSellTypeSet_RW>("TFrmSellTypeSet_RW");
}
