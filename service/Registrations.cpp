#include "service/Registrations.h"

#include "service/UntFixCheck.h"
#include "service/UntFixServerPrint.h"
#include "service/UntWeixiuDaima.h"
#include "widgets/Openers.h"

#include <QStringList>

void RegisterServiceTargets()
{
    Openers::registerDocked<TFrm_Daima>(QStringLiteral("TFrm_Daima"));
    // no menu items: the order forms and lists call them with their order
    Openers::registerRoutine(QStringLiteral("ShowOrderCheck"), [](const QStringList& a) {
        ShowOrderCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerRoutine(QStringLiteral("PrintServiceSheet"), [](const QStringList& a) {
        PrintServiceSheet(a.value(0).toInt(), a.value(1).toInt());
    });
}
