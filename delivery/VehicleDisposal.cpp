#include "delivery/VehicleDisposal.h"

#include "core/PrintCounters.h"
#include "delivery/VehicleFile.h"

namespace VehicleDisposal {

const ItemDisposal::Kind& Kind()
{
    static const ItemDisposal::Kind k{
        .table = QStringLiteral("CarListInfo"),
        .key = QStringLiteral("Recnum"),
        .code = QStringLiteral("CarCPH"),
        .flag = QStringLiteral("CarFlag"),
        .codeEmptyText = QStringLiteral("车牌号不能为空!"),
        .methodEmptyText = QStringLiteral("清理方式不能为空!"),
        .saveModule = QStringLiteral("车辆清理信息"),
        .saveLog = QStringLiteral("车辆清理信息 车牌号："),
        .restoreModule = QStringLiteral("车辆档案"),
        .restoreLog = QStringLiteral("恢复车辆档案 车牌号："),
        .printKind = pcVehicleFile,
        .printByKey = false,
        .templateName = TemplateName,
        .listSelect = QStringLiteral(
            "select (select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = a.CarType) as CarTypeName, "
            "(select f.SBValues from SBItemValue f where f.ItemID = 6 and f.ValueOrder = a.RanyouType) as RanyouName, "
            "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName, "
            "(select d.DepartName from Department d where d.DepartID = a.ChuliDepartID) as ChuliDepartIDName, "
            "(select m.SBValues from SBItemValue m where m.ItemID = 19 and m.ValueOrder = a.ChuliFlag) as ChuliFlagName, "
            "(select p.C_name from DepartPeson p where p.C_code = a.ChuliMan limit 1) as ChuliManName, "
            "a.* from CarListInfo a where 1 = 1"),
        .listOrder = QStringLiteral(" order by a.CarCPH, a.CarName"),
        .onlyInUse = false,
        .scope = &Vehicles::ScopeCondition};
    return k;
}

} // namespace VehicleDisposal
