#include "purchasing/Registrations.h"

#include "purchasing/UntCaigouFkInfo.h"
#include "widgets/Openers.h"

void RegisterPurchasingTargets()
{
    Openers::registerRoutine(QStringLiteral("ShowPurchasePayment"), [](const QStringList& a) {
        ShowPurchasePayment(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                            Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
}
