#include "customers/Registrations.h"

#include "customers/UntCustomBrth.h"
#include "customers/UntCustomList.h"
#include "customers/UntCashCouponInfo.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntCustomType.h"
#include "customers/UntPensonBrth.h"
#include "widgets/Openers.h"
#include "customers/UntHeimingdan.h"
#include "customers/UntKefuToushu.h"

void RegisterCustomersTargets()
{
    Openers::registerRoutine(QStringLiteral("ShowCustomTypes"),
                             [](const QStringList& args) { ShowCustomTypes(args.value(0).toInt()); });
    Openers::registerDocked<TFrmCustomListXiaofei>(QStringLiteral("TFrmCustomListXiaofei"));
    Openers::registerDocked<TFrmCustomList>(QStringLiteral("TFrmCustomList"));
    Openers::registerDocked<TFrmCustomBrth>(QStringLiteral("TFrmCustomBrth"));
    Openers::registerDocked<TFrmPensonBrth>(QStringLiteral("TFrmPensonBrth"));
    Openers::registerDocked<TFrmCashCouponInfo>(QStringLiteral("TFrmCashCouponInfo"));
    Openers::registerDocked<TFrmHeimingdan>(QStringLiteral("TFrmHeimingdan"));
    Openers::registerDocked<TFrmKefuToushu>(QStringLiteral("TFrmKefuToushu"));
}
