/*
 * Configures three lists of vehicles whose insurance, inspection or maintenance date is near or
 * past. The constructors pass vehicleDueConfig their texts and date column, and TFrmVehicleDueList
 * keeps that column for its query. When asked for the rows of a number of days, statement hands
 * column and days to Vehicles::dueStatement, so the three lists differ in nothing but their texts
 * and that column.
 */
#include "delivery/UntVehicleDueLists.h"

#include "delivery/VehicleFile.h"

namespace {
// Builds the shared settings. Object names and fields are plain ASCII and read as Latin-1;
// captions and titles hold Chinese text and must go through fromUtf8 or they come out garbled.
DueListConfig vehicleDueConfig(const char* objectName, const char* caption, const char* dateColumn,
                               const char* dateTitle, const char* logModule, const char* exportTitle)
{
    auto col = [](const QString& field, const QString& title, int width) { return GridColumn{field, title, width}; };
    DueListConfig c;
    c.objectName = QLatin1String(objectName);
    c.caption = QString::fromUtf8(caption);
    c.logModule = QString::fromUtf8(logModule);
    c.exportTitle = QString::fromUtf8(exportTitle);
    // Cuts the three letters "Frm": FrmBaoxianBrth gives DBGrid1_BaoxianBrth. objectName must
    // therefore be set before this line and start with a three-letter prefix.
    c.layoutKey = QStringLiteral("DBGrid1_") + c.objectName.mid(3);
    // One parameter gives the days for the three lists, so changing it moves them together.
    c.daysParameter = 13;
    c.columns = {col(QStringLiteral("DepartName"), QStringLiteral("部门"), 80),
                 col(QStringLiteral("CarTypeName"), QStringLiteral("车辆类型"), 70),
                 col(QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80),
                 col(QStringLiteral("CarName"), QStringLiteral("车辆名称"), 100),
                 col(QStringLiteral("CarYanse"), QStringLiteral("颜色"), 50),
                 col(QStringLiteral("CarPailiang"), QStringLiteral("排量"), 50),
                 col(QStringLiteral("RanyouName"), QStringLiteral("燃油类型"), 60),
                 col(QLatin1String(dateColumn), QString::fromUtf8(dateTitle), 90),
                 col(QStringLiteral("FadongCode"), QStringLiteral("发动机号"), 100),
                 col(QStringLiteral("ChejiaCode"), QStringLiteral("车架号"), 100),
                 col(QStringLiteral("XingshiCode"), QStringLiteral("行驶证号"), 100),
                 col(QStringLiteral("YunyingCode"), QStringLiteral("运营编号"), 100),
                 col(QStringLiteral("BaoxianCode"), QStringLiteral("保险单号"), 100),
                 col(QStringLiteral("Lichen"), QStringLiteral("里程"), 60),
                 col(QStringLiteral("CarPmtype"), QStringLiteral("厂家"), 100),
                 col(QStringLiteral("BuyDate"), QStringLiteral("购买日期"), 80),
                 col(QStringLiteral("InPutDate"), QStringLiteral("登记日期"), 80),
                 col(QStringLiteral("CarNotes"), QStringLiteral("备注"), 140)};
    return c;
}
} // namespace

// The date column comes in beside the config, where it is just one grid column among others. Both
// must name the same field, or the list would show one date and select by another.
TFrmVehicleDueList::TFrmVehicleDueList(DueListConfig config, QString dateColumn, QWidget* parent)
    : TFrmDueList(std::move(config), parent), m_dateColumn(std::move(dateColumn))
{
}

SqlCondition TFrmVehicleDueList::statement(int days) const
{
    return Vehicles::dueStatement(m_dateColumn, days);
}

TFrmBaoxianBrth::TFrmBaoxianBrth(QWidget* parent)
    : TFrmVehicleDueList(vehicleDueConfig("FrmBaoxianBrth", "车辆保险到期", "BaoxianDaoqiDate", "保险到期日期", "保险到期",
                                          "保险到期表"),
                         QStringLiteral("BaoxianDaoqiDate"), parent)
{
}

TFrmYearCheckBrth::TFrmYearCheckBrth(QWidget* parent)
    : TFrmVehicleDueList(vehicleDueConfig("FrmYearCheckBrth", "车辆年检到期", "YearCheckDaoqiDate", "年检到期日期",
                                          "年检到期", "年检到期表"),
                         QStringLiteral("YearCheckDaoqiDate"), parent)
{
}

TFrmBaoyangBrth::TFrmBaoyangBrth(QWidget* parent)
    : TFrmVehicleDueList(vehicleDueConfig("FrmBaoyangBrth", "车辆需保养", "NextBaoyangDate", "需保养日期",
                                          "车辆需保养", "车辆需要保养表"),
                         QStringLiteral("NextBaoyangDate"), parent)
{
}
