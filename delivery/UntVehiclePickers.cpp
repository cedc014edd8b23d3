#include "delivery/UntVehiclePickers.h"

#include "delivery/VehicleFile.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QLabel>
#include <QLineEdit>

namespace {
DropDownSpec vehicleSpec(bool activeOnly)
{
    DropDownSpec s;
    s.objectName = activeOnly ? QStringLiteral("TFixPmxhSelect") : QStringLiteral("TFixCarAddSelect");
    s.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80, true},
                 {QStringLiteral("CarTypeName"), QStringLiteral("车辆类型"), 70, true},
                 {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80, true},
                 {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 100, true},
                 {QStringLiteral("CarYanse"), QStringLiteral("颜色"), 50, true},
                 {QStringLiteral("CarPailiang"), QStringLiteral("排量"), 50, true},
                 {QStringLiteral("RanyouName"), QStringLiteral("燃油"), 50, true}};
    if (activeOnly)
        s.columns << GridColumn{QStringLiteral("ZuoweiNumber"), QStringLiteral("座位"), 40, true}
                  << GridColumn{QStringLiteral("FadongCode"), QStringLiteral("发动机号"), 90, true}
                  << GridColumn{QStringLiteral("ChejiaCode"), QStringLiteral("车架号"), 90, true};
    s.select = QStringLiteral(
        "select (select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = a.CarType) as CarTypeName, "
        "(select f.SBValues from SBItemValue f where f.ItemID = 6 and f.ValueOrder = a.RanyouType) as RanyouName, "
        "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName, "
        "a.ZuoweiNumber, a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang, a.FadongCode, a.ChejiaCode "
        "from CarListInfo a where 1 = 1");
    if (activeOnly)
        s.conditions << QStringLiteral(" and a.CarFlag & 1 = 0");
    s.conditions << Vehicles::ScopeCondition(QStringLiteral("a"));
    s.orderBy = activeOnly ? QStringLiteral(" order by DepartName, a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang")
                           : QStringLiteral(" order by a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang");
    return s;
}
} // namespace

TFixCarAddSelect::TFixCarAddSelect(QLineEdit* edit, int width, bool activeOnly)
    : TDropDownPicker(vehicleSpec(activeOnly), edit, width)
{
    DBGrid1->setTitleSort(activeOnly);
    LblCount->setToolTip(QStringLiteral("说明：支持车牌号、名称、颜色、排量过滤"));
}

SqlCondition TFixCarAddSelect::searchCondition(const QString& text) const
{
    // the four written one after another, so a match may span two of them
    SqlCondition c = ContainsCondition({QStringLiteral("coalesce(a.CarCPH, '') || coalesce(a.CarName, '') || "
                                                       "coalesce(a.CarYanse, '') || coalesce(a.CarPailiang, '')")},
                                       text);
    c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}

QString TFixCarAddSelect::openingText() const
{
    const auto* edit = qobject_cast<const QLineEdit*>(field());
    return edit ? edit->text() : QString();
}

void TFixCarAddSelect::pickRow(int row)
{
    const GridModel* m = DBGrid1->gridModel();
    writeText(field(), m->value(row, m->fieldIndex(QStringLiteral("CarCPH"))).toString().trimmed());
}

TFixCarAddSelect* PickVehicle(QLineEdit* edit, int width)
{
    auto* picker = new TFixCarAddSelect(edit, width);
    picker->popup();
    return picker;
}

TFixPmxhSelect* PickActiveVehicle(QLineEdit* edit, int width)
{
    auto* picker = new TFixPmxhSelect(edit, width);
    picker->popup();
    return picker;
}
