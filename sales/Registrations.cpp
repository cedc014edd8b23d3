#include "sales/Registrations.h"

#include "sales/UntSellOut.h"
#include "sales/UntSellTypeSet.h"
#include "sales/UntShoukuanSell.h"
#include "sales/UntSellResult.h"
#include "widgets/Openers.h"

void RegisterSalesTargets()
{
    Openers::registerDocked<TFrmSellTypeSet>("TFrmSellTypeSet");
    Openers::registerDocked<TFrmSellTypeSet_CX>("TFrmSellTypeSet_CX");
    Openers::registerDocked<TFrmSellTypeSet_TC>("TFrmSellTypeSet_TC");
    Openers::registerDocked<TFrmSellTypeSet_RW>("TFrmSellTypeSet_RW");
    Openers::registerRoutine(QStringLiteral("ShowSalesReceipt"), [](const QStringList& a) {
        ShowSalesReceipt(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                         Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
    Openers::registerDocked<TFrmSellOut>(QStringLiteral("TFrmSellOut"));
    // (document key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesDocument"), [](const QStringList& a) {
        ShowSalesDocument(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmSellResult>(QStringLiteral("TFrmSellResult"));
    Openers::registerDocked<TFrmSellResultNo>(QStringLiteral("TFrmSellResultNo"));
}
