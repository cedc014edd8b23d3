/*
 * Offers vehicles in a drop-down under a plate box and writes the chosen plate into it.
 * vehicleSpec joins the grid columns with the query parts from Vehicles::PickerListOf, and the
 * overrides supply TDropDownPicker with the search condition, the opening text and the handling of
 * a pick. The activeOnly flag goes into both the columns and the query.
 */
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
    const PickerList list = Vehicles::PickerListOf(activeOnly);
    // The conditions and their values belong together, so both are taken from the same PickerList.
    s.select = list.select;
    s.conditions = list.conditions;
    s.conditionValues = list.values;
    s.orderBy = list.orderBy;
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
    return Vehicles::PickerSearch(text);
}

QString TFixCarAddSelect::openingText() const
{
    // The opening text is what the box already holds; a field that is no QLineEdit gives an empty
    // text.
    const auto* edit = qobject_cast<const QLineEdit*>(field());
    return edit ? edit->text() : QString();
}

void TFixCarAddSelect::pickRow(int row)
{
    const GridModel* m = DBGrid1->gridModel();
    // The column is found by its field name, so the grid's columns can be reordered as long as
    // CarCPH stays among them.
    writeText(field(), m->value(row, m->fieldIndex(QStringLiteral("CarCPH"))).toString().trimmed());
}

TFixCarAddSelect* PickVehicle(QLineEdit* edit, int width)
{
    // The plate arrives later through pickRow, so on return the box still holds its old text.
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
