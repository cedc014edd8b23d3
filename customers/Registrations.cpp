#include "customers/Registrations.h"

#include "customers/UntCashCouponInfo.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntCustomType.h"
#include "widgets/Openers.h"

void RegisterCustomersTargets()
{
    Openers::registerRoutine(QStringLiteral("ShowCustomTypes"),
                             [](const QStringList& args) { ShowCustomTypes(args.value(0).toInt()); });
    Openers::registerDocked<TFrmCustomListXiaofei>(QStringLiteral("TFrmCustomListXiaofei"));
    Openers::registerDocked<TFrmCashCouponInfo>(QStringLiteral("TFrmCashCouponInfo"));
}
