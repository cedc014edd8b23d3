/*
 * Describes the vehicle register to the shared item disposal code as one constant set of table and
 * column names, messages, log texts and a list query. The wrappers in the header hand this
 * description to ItemDisposal on every call, so checking, saving, restoring, printing and listing
 * a disposal follow the same settings.
 */
#include "delivery/VehicleDisposal.h"

#include "core/PrintCounters.h"
#include "delivery/VehicleFile.h"

namespace VehicleDisposal {

const ItemDisposal::Kind& Kind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The list query ends in "where 1 = 1" so that conditions starting with " and" can
    // follow it directly.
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
            "select t.SBValues as CarTypeName, f.SBValues as RanyouName, d.DepartName, "
            "h.DepartName as ChuliDepartIDName, m.SBValues as ChuliFlagName, p.C_name as ChuliManName, a.* "
            "from CarListInfo a left join SBItemValue t on t.ItemID = 4 and t.ValueOrder = a.CarType "
            "left join SBItemValue f on f.ItemID = 6 and f.ValueOrder = a.RanyouType "
            "left join Department d on d.DepartID = a.DepartID "
            "left join Department h on h.DepartID = a.ChuliDepartID "
            "left join SBItemValue m on m.ItemID = 19 and m.ValueOrder = a.ChuliFlag "
            "left join DepartPeson p on p.C_code = a.ChuliMan where 1 = 1"),
        .listOrder = QStringLiteral(" order by a.CarCPH, a.CarName"),
        .onlyInUse = false,
        .scope = &Vehicles::ScopeCondition};
    return k;
}

} // namespace VehicleDisposal
