/*
 * Announces the delivery subsystem to two registries in a single call. RecordFamilies receives,
 * per caption, the table and key column in which a record is found, and Openers receives the
 * docked windows under string names. The function keeps nothing itself and returns nothing, so its
 * whole effect lies in those registries, and it has to run before one of these captions or window
 * names is looked up.
 */
#include "delivery/Registrations.h"

#include "core/RecordFamilies.h"
#include "delivery/UntCarDeliveryCheck.h"
#include "delivery/UntCarCarClear.h"
#include "delivery/UntCarList.h"
#include "delivery/UntVehicleDueLists.h"
#include "delivery/UntDeliveryLahuo.h"
#include "delivery/DeliveryQuery.h"
#include "delivery/DeliveryStatistics.h"
#include "delivery/UntDeliveryJobs.h"
#include "delivery/UntDeliveryOnther.h"
#include "delivery/UntDeliveryReminders.h"
#include "delivery/UntDeliverySong.h"
#include "delivery/VehicleAnalysis.h"
#include "delivery/VehicleRecordKinds.h"
#include "delivery/VehicleRecordList.h"
#include "delivery/VehicleStatistics.h"
#include "widgets/Openers.h"

// A further window needs its header above, since registerDocked takes the class as a template
// argument and therefore needs the full type, and a line here with the string by which it is asked
// for.
void RegisterDeliveryTargets()
{
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("车辆档案"), QStringLiteral("CarListInfo"), QStringLiteral("Recnum")});
    // every upkeep kind by its caption (加油记录, 车辆保险 …)
    for (const VehicleRecordKind& kind : VehicleRecordKinds())
        RecordFamilies::declare({kind.caption, kind.traits().table, kind.traits().keyColumn});
    // Same table and key column as 车辆档案 above: a disposal is kept on the vehicle's own CarListInfo
    // row, so both captions lead to the same Recnum.
    RecordFamilies::declare({QStringLiteral("车辆清理"), QStringLiteral("CarListInfo"), QStringLiteral("Recnum")});
    // Four captions share CarDelivery and DelID from here on, so a DelID by itself does not tell
    // which family is meant; the caption has to travel with it.
    RecordFamilies::declare({QStringLiteral("其他配送"), QStringLiteral("CarDelivery"), QStringLiteral("DelID")});
    RecordFamilies::declare({QStringLiteral("配送修改"), QStringLiteral("CarDelivery"), QStringLiteral("DelID")});
    RecordFamilies::declare({QStringLiteral("送达核算"), QStringLiteral("CarDelivery"), QStringLiteral("DelID")});
    RecordFamilies::declare({QStringLiteral("拉回核算"), QStringLiteral("CarDelivery"), QStringLiteral("DelID")});
    // From here on each string repeats the class name of the template argument. The compiler
    // checks the class but not the string, so a misspelt string still builds and the window is
    // then missing under its expected name.
    Openers::registerDocked<TFrmCarDeliveryCheck>(QStringLiteral("TFrmCarDeliveryCheck"));
    Openers::registerDocked<TFrmCarList>(QStringLiteral("TFrmCarList"));
    Openers::registerDocked<TFrmCarCarClear>(QStringLiteral("TFrmCarCarClear"));
    Openers::registerDocked<TFrmBaoxianBrth>(QStringLiteral("TFrmBaoxianBrth"));
    Openers::registerDocked<TFrmYearCheckBrth>(QStringLiteral("TFrmYearCheckBrth"));
    Openers::registerDocked<TFrmBaoyangBrth>(QStringLiteral("TFrmBaoyangBrth"));
    Openers::registerDocked<TFrmDeliverySong>(QStringLiteral("TFrmDeliverySong"));
    Openers::registerDocked<TFrmDeliveryLahuo>(QStringLiteral("TFrmDeliveryLahuo"));
    Openers::registerDocked<TFrmDeliveryChaoTime>(QStringLiteral("TFrmDeliveryChaoTime"));
    Openers::registerDocked<TFrmCarDeliveryYuYue>(QStringLiteral("TFrmCarDeliveryYuYue"));
    Openers::registerDocked<TFrmSongHesuan>(QStringLiteral("TFrmSongHesuan"));
    Openers::registerDocked<TFrmLahuoHesuan>(QStringLiteral("TFrmLahuoHesuan"));
    Openers::registerDocked<TFrmDeliveryQueRen>(QStringLiteral("TFrmDeliveryQueRen"));
    Openers::registerDocked<TFrmDeliveryQuXiao>(QStringLiteral("TFrmDeliveryQuXiao"));
    Openers::registerDocked<TFrmDeliveryUpdate>(QStringLiteral("TFrmDeliveryUpdate"));
    Openers::registerDocked<TFrmDeliveryOnther>(QStringLiteral("TFrmDeliveryOnther"));
    Openers::registerDocked<TFrmDeliverySearch>(QStringLiteral("TFrmDeliverySearch"));
    Openers::registerDocked<TFrmDeliverySum>(QStringLiteral("TFrmDeliverySum"));
    Openers::registerDocked<TFrmSelfCarInfo>(QStringLiteral("TFrmSelfCarInfo"));
    Openers::registerDocked<TFrmCarYearCheck>(QStringLiteral("TFrmCarYearCheck"));
    Openers::registerDocked<TFrmCarBaoxian>(QStringLiteral("TFrmCarBaoxian"));
    Openers::registerDocked<TFrmCarBaoYang>(QStringLiteral("TFrmCarBaoYang"));
    Openers::registerDocked<TFrmAddYou>(QStringLiteral("TFrmAddYou"));
    Openers::registerDocked<TFrmCarShigu>(QStringLiteral("TFrmCarShigu"));
    Openers::registerDocked<TFrmCarWeizhang>(QStringLiteral("TFrmCarWeizhang"));
    Openers::registerDocked<TFrmSelfCarSum>(QStringLiteral("TFrmSelfCarSum"));
    Openers::registerDocked<TFrmSumYearCheck>(QStringLiteral("TFrmSumYearCheck"));
    Openers::registerDocked<TFrmSumBaoxian>(QStringLiteral("TFrmSumBaoxian"));
    Openers::registerDocked<TFrmSumBaoYang>(QStringLiteral("TFrmSumBaoYang"));
    Openers::registerDocked<TFrmAddYouSum>(QStringLiteral("TFrmAddYouSum"));
    Openers::registerDocked<TFrmSumShigu>(QStringLiteral("TFrmSumShigu"));
    Openers::registerDocked<TFrmSumWeizhang>(QStringLiteral("TFrmSumWeizhang"));
    Openers::registerDocked<TFrmCarSearch>(QStringLiteral("TFrmCarSearch"));
    Openers::registerDocked<TFrmCarInfoSum>(QStringLiteral("TFrmCarInfoSum"));
}
