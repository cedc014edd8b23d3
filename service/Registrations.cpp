#include "service/Registrations.h"

#include "service/UntFixAnMain.h"
#include "service/UntFixCheck.h"
#include "service/UntFixDataCheck.h"
#include "service/UntFixDataFenpai.h"
#include "service/UntFixMain.h"
#include "service/UntFixRepInfoChaXun.h"
#include "service/UntFixServerPrint.h"
#include "service/UntWeixiuDaima.h"
#include "widgets/Openers.h"

#include <QStringList>

void RegisterServiceTargets()
{
    Openers::registerDocked<TFrm_Daima>(QStringLiteral("TFrm_Daima"));
    Openers::registerDocked<TFrmFixDataCheck>(QStringLiteral("TFrmFixDataCheck"));
    Openers::registerDocked<TFrmFixDataFenpai>(QStringLiteral("TFrmFixDataFenpai"));
    Openers::registerDocked<TFrmFixRepInfoChaXun>(QStringLiteral("TFrmFixRepInfoChaXun"));
    Openers::registerDocked<TFrmFixRepInfoChaXunAz>(QStringLiteral("TFrmFixRepInfoChaXunAz"));
    // the code taken goes into the order-number box that had the focus
    Openers::registerPicker(QStringLiteral("PickServiceOrder"), [](int mode) { return PickServiceOrder(mode); });
    // the menu passes "-1|||0": a new order, no list, phone or call
    Openers::registerRoutine(QStringLiteral("OpenServiceOrder"), [](const QStringList& a) {
        OpenServiceOrder(a.value(0).toInt(), nullptr, a.value(2), a.value(3).toInt());
    });
    Openers::registerRoutine(QStringLiteral("OpenInstallOrder"), [](const QStringList& a) {
        OpenInstallOrder(a.value(0).toInt(), nullptr, a.value(2), a.value(3).toInt());
    });
    // no menu items: the order forms and lists call them with their order
    Openers::registerRoutine(QStringLiteral("ShowOrderCheck"), [](const QStringList& a) {
        ShowOrderCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerRoutine(QStringLiteral("PrintServiceSheet"), [](const QStringList& a) {
        PrintServiceSheet(a.value(0).toInt(), a.value(1).toInt());
    });
}
