#include "delivery/Registrations.h"

#include "delivery/UntCarDeliveryCheck.h"
#include "delivery/UntCarList.h"
#include "delivery/UntDeliveryLahuo.h"
#include "delivery/UntDeliveryReminders.h"
#include "delivery/UntDeliverySong.h"
#include "widgets/Openers.h"

void RegisterDeliveryTargets()
{
    Openers::registerDocked<TFrmCarDeliveryCheck>(QStringLiteral("TFrmCarDeliveryCheck"));
    Openers::registerDocked<TFrmCarList>(QStringLiteral("TFrmCarList"));
    Openers::registerDocked<TFrmDeliverySong>(QStringLiteral("TFrmDeliverySong"));
    Openers::registerDocked<TFrmDeliveryLahuo>(QStringLiteral("TFrmDeliveryLahuo"));
    Openers::registerDocked<TFrmDeliveryChaoTime>(QStringLiteral("TFrmDeliveryChaoTime"));
    Openers::registerDocked<TFrmCarDeliveryYuYue>(QStringLiteral("TFrmCarDeliveryYuYue"));
}
