/*
 * Builds the SQL text and the grid columns for the pages of an order; nothing here runs a query.
 * The helpers at the top give scalar subselects that turn a code into a name, and the statements
 * splice them in with arg(). The statement constants are built during static initialisation, so
 * another file's static initialisers must not read them. The column lists refer to result fields
 * by name: an alias renamed in a statement has to be renamed in its list too.
 */
#include "production/ApprovedOrderPages.h"

#include "production/ProductionOrderRecord.h"
#include "widgets/GridLayout.h"

namespace ApprovedOrderPages {

namespace {
// The column goes into the SQL as text, so it has to be a column or expression written in the
// code, not a value someone entered. An unknown code gives NULL and leaves the row in place.
// PostgreSQL rejects a scalar subselect that returns two rows, hence the limit.
QString personName(const QString& column)
{
    return QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = %1 limit 1)").arg(column);
}
QString dictText(int list, const QString& column)
{
    return QStringLiteral("(select x.SBValues from SBItemValue x where x.ItemID = %1 and x.ValueOrder = %2 limit 1)")
        .arg(list)
        .arg(column);
}
QString departName(const QString& column)
{
    return QStringLiteral("(select x.DepartName from Department x where x.DepartID = %1 limit 1)").arg(column);
}
}  // namespace

QString linesSql(int materialControl)
{
    QString names;
    // For ZB this adds the fields a.ZBDate and a.ZBAmount and the name looked up for a.ZBMan as
    // ZBManName. Each piece brings its own leading comma, which is why %2 follows YuAmount below
    // without one.
    for (const QString& who : {QStringLiteral("ZB"), QStringLiteral("LY"), QStringLiteral("SY"), QStringLiteral("TJ")})
        names += QStringLiteral(", a.%1Date, a.%1Amount, %2 as %1ManName").arg(who, personName(QStringLiteral("a.") + who + QStringLiteral("Man")));
    // The inner join leaves out a line whose goods are not in GoodsInfoList. One arg() call fills
    // both markers, so a percent sign inside an inserted text is not taken for a marker.
    return QStringLiteral("select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, "
                          "a.SalePrice, a.GoodsState, a.Notes, a.Amount * a.SalePrice as Moneys, %1 as YuAmount%2 "
                          "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                          "where a.ScRecNum = :key order by a.RecNum")
        .arg(MaterialLeftSql(QStringLiteral("a"), materialControl), names);
}

// The worker and department set for this order come before the step's own, by coalesce. A step
// without progress has NULL in the columns taken from b, RowVersion included, and a WcMixOf of 0.
// With SetMixOf 20 and SetIDMixOf 50 it is 20 × 0.01 × 50 = 10.
const QString StepsSql = QStringLiteral(
    "select a.*, %1 as SellManName, "
    "%3 as DepartName, %2 as UpdateManName, b.SetIDMixOf, b.UpdateDate, b.CkRecNum, b.BeginDate, b.EndDate, b.TypeNote, "
    "b.xmin::text as RowVersion, "
    "coalesce(a.SetMixOf, 0) * 0.01 * coalesce(b.SetIDMixOf, 0) as WcMixOf "
    "from MadeTypeSet a left join MadeType_Detail b on b.SetID = a.SetID and b.ScRecNum = :key "
    "where a.MuluID = :node order by a.SetID")
                             .arg(personName(QStringLiteral("coalesce(b.SellMan, a.SellMan)")),
                                  personName(QStringLiteral("b.UpdateMan")),
                                  departName(QStringLiteral("coalesce(b.DepartID, a.DepartID)")));

const QString OrderLogSql = QStringLiteral(
    "select a.*, %1 as ZdManName from MadeInfo_Log a where a.ScRecNum = :key and a.SFlag = 0 "
    "order by a.RecNum desc")
                                .arg(personName(QStringLiteral("a.InputMan")));

const QString DispatchSql = QStringLiteral(
    "select a.SellMan, a.BeginDate, a.WorkMoneys, a.WorkNotes, a.WorkTimeDuan, a.InputDate, a.InputMan, "
    "%1 as WorkTimeName, %2 as SellManName, %3 as InputManName from MadeManListGs a where a.ScRecNum = :key "
    "order by a.BeginDate, a.WorkTimeDuan, a.SellMan")
                                .arg(dictText(24, QStringLiteral("a.WorkTimeDuan")),
                                     personName(QStringLiteral("a.SellMan")), personName(QStringLiteral("a.InputMan")));

// FuRecNum settles the order of rows with the same date, so the list does not shuffle between two
// readings.
const QString InspectionsSql = QStringLiteral(
    "select a.FuRecNum, %1 as DepartName, a.DanDate, a.Danhao, a.BeginDate, a.EndDate, a.NextDate, %2 as TypeName, "
    "a.DanLianxiName, a.ChuliMan, a.CheckNumber, a.HegeNumber, a.ChuliResult, a.FuNotes, %3 as JsManName, a.Notes "
    "from Made_FuzhuInfo a where a.DanjuType = :kind and a.InfoCode = :number order by a.DanDate desc, a.FuRecNum desc")
                                   .arg(departName(QStringLiteral("a.DepartID")),
                                        dictText(33, QStringLiteral("a.RanyouType")),
                                        personName(QStringLiteral("a.JsMan")));

// Moneys is NULL, not 0, when the quantity or the price is NULL.
const QString MovementsSql = QStringLiteral(
    "select a.MXRecNum, a.GoodsState, a.Amount, a.SalePrice, a.InputDate, a.Notes, %1 as InputManName, b.SelfCode, "
    "a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount * a.SalePrice as Moneys "
    "from MadeChangeStuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "where a.ScRecNum = :key and a.ChangeFlag = :flag order by a.InputDate, a.GoodsCode, a.MXRecNum")
                                 .arg(personName(QStringLiteral("a.InputMan")));

// PostgreSQL binds & tighter than =, so the test reads (InOutFlags & 1) = 1. With the bit set, an
// Amount of 5 at a CBPrice of 2.5 gives 12.5, and a missing cost price counts as 0; without it the
// case has no else and gives NULL. The left join keeps a line whose goods are not in the list,
// with no unit. A document type added to the filter needs its name in the case as well.
const QString StockRecordsSql = QStringLiteral(
    "select a.InOutDate, a.InOutNo, %3 as DepartName, b.GoodsState, b.Amount, g.Unit, b.SalePrice, b.Amount * b.SalePrice as Moneyes, b.CBPrice, "
    "case when a.InOutFlags & 1 = 1 then b.Amount * coalesce(b.CBPrice, 0) end as CBMoneyes, "
    "case a.InOutType when 18 then '材料入库单' when 19 then '材料出库单' when 20 then '生产入库单' end as InOutTypeName, "
    "%1 as ZDManName, %2 as SellManName, a.Note "
    "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
    "left join GoodsInfoList g on g.GoodsCode = b.GoodsCode "
    "where a.YewuCode = :number and a.InOutType in (18, 19, 20) order by a.InOutDate desc, a.InOutRecnum, b.MXRecNum")
                                    .arg(personName(QStringLiteral("a.ZDMan")), personName(QStringLiteral("a.SellMan")),
                                         departName(QStringLiteral("a.DepartID")));

// linesSql() also selects GoodsCode and ChucangCode, which have no column here.
QList<GridColumn> materialColumns()
{
    return {GridColumnOf("SelfCode", "辅料编号", 100),  GridColumnOf("GoodsName", "辅料名称", 120), GridColumnOf("Model", "型号", 80),
            GridColumnOf("Style", "规格", 80),          GridColumnOf("Unit", "单位", 40),           GridColumnOf("GoodsState", "状态", 50),
            GridColumnOf("Amount", "数量", 60),         GridColumnOf("SalePrice", "价格", 70),      GridColumnOf("Moneys", "金额", 80),
            GridColumnOf("ZBManName", "备件人", 60),    GridColumnOf("ZBDate", "备件日期", 90),     GridColumnOf("ZBAmount", "备件数量", 60),
            GridColumnOf("LYManName", "领用人", 60),    GridColumnOf("LYDate", "领料日期", 90),     GridColumnOf("LYAmount", "领用数量", 60),
            GridColumnOf("SYManName", "用料人", 60),    GridColumnOf("SYDate", "用料日期", 90),     GridColumnOf("SYAmount", "用料数量", 60),
            GridColumnOf("TJManName", "退料人", 60),    GridColumnOf("TJDate", "退料日期", 90),     GridColumnOf("TJAmount", "退料数量", 60),
            GridColumnOf("YuAmount", "剩余数量", 60),   GridColumnOf("Notes", "说明", 150)};
}

// Both have to be withheld together: the cost amount divided by the quantity gives the cost price
// back.
const QStringList StockCostFields{QStringLiteral("CBPrice"), QStringLiteral("CBMoneyes")};

QList<GridColumn> stockRecordColumns()
{
    return {GridColumnOf("InOutDate", "出入日期", 120), GridColumnOf("InOutNo", "出入单号", 110),
            GridColumnOf("DepartName", "部门", 80),     GridColumnOf("GoodsState", "商品状态", 60),
            GridColumnOf("Amount", "数量", 60),         GridColumnOf("Unit", "单位", 40),
            GridColumnOf("SalePrice", "单价", 70),      GridColumnOf("Moneyes", "金额", 80),
            GridColumnOf("CBPrice", "成本价", 70),      GridColumnOf("CBMoneyes", "成本金额", 80),
            GridColumnOf("InOutTypeName", "单据类型", 80), GridColumnOf("ZDManName", "制单人", 60),
            GridColumnOf("SellManName", "责任人", 60),  GridColumnOf("Note", "备注", 150)};
}

}  // namespace ApprovedOrderPages
