#include "sales/Registrations.h"

#include "sales/UntSellOut.h"

#include "widgets/Openers.h"

void RegisterSalesTargets()
{
    Openers::registerDocked<TFrmSellOut>(QStringLiteral("TFrmSellOut"));
    // (document key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesDocument"), [](const QStringList& a) {
        ShowSalesDocument(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
}
