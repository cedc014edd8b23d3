/*
 * Presents completed orders with their day counts, rates and costs as a report. The configuration
 * supplies the columns and names, the constructor withholds the cost figures where needed, and
 * statementOf turns the panel's conditions into the query whose fields the columns show.
 */
#include "production/UntMadeWorkpiece.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"

namespace {

QueryListConfig WorkpieceConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeWorkpiece"), QStringLiteral("生产效率分析"));
    // The stored layout is found under this key, so changing it would part users from the layout
    // they have saved.
    c.layoutKey = QStringLiteral("DBGrid1_MadeWorkpiece");
    c.exportTitle = QStringLiteral("生产效率分析");
    // Each first name must match a field of the result of WorkEfficiencyStatement; renaming one
    // side alone breaks the column.
    c.columns = {GridColumnOf("InOutDate", "生产日期", 120),     GridColumnOf("InOutNo", "单号", 100),
                 GridColumnOf("ClientName", "门店|委托单位", 100), GridColumnOf("DepartName", "部门", 80),
                 GridColumnOf("StoreName", "库房", 80),          GridColumnOf("SelfCode", "商品编号", 90),
                 GridColumnOf("GoodsName", "商品名称", 120),     GridColumnOf("Model", "型号", 70),
                 GridColumnOf("Style", "规格", 70),              GridColumnOf("MadeNumber", "生产数量", 70),
                 GridColumnOf("BeginDate", "开始日期", 120),     GridColumnOf("EndDate", "结束日期", 120),
                 GridColumnOf("SuccEndDate", "完成日期", 120),   GridColumnOf("QXDay", "期限天数", 70),
                 GridColumnOf("SCDay", "生产天数", 70),          GridColumnOf("Chaoshi", "超时天数", 70),
                 GridColumnOf("ChaoshiLV", "超时率(%)", 70),     GridColumnOf("SuccNumber", "入库数量", 70),
                 GridColumnOf("SHLV", "损坏数量", 70),           GridColumnOf("SHL", "损坏率(%)", 70),
                 GridColumnOf("CPL", "成品率(%)", 70),           GridColumnOf("CLSum", "材料总量", 70),
                 GridColumnOf("CLLV", "材料生产率(%)", 90),      GridColumnOf("ManSum", "总劳动量", 70),
                 GridColumnOf("GsLV", "劳动生产率(%)", 90),      GridColumnOf("InMoney", "入库金额", 80),
                 GridColumnOf("CBMoneys", "成本金额", 80),       GridColumnOf("LRLV", "预计利润率(%)", 90)};
    return c;
}

} // namespace

TFrmMadeWorkpiece::TFrmMadeWorkpiece(QWidget* parent) : TFrmProductionReport(WorkpieceConfig(), 3, 0, parent)
{
    // Without the data module the fields are withheld too. The profit rate goes with the cost
    // because it is reckoned against it and would hint at it beside the visible InMoney.
    DBGrid1->setWithheldFields(DM_data && DM_data->RightCostPrice
                                   ? QStringList()
                                   : QStringList{QStringLiteral("CBMoneys"), QStringLiteral("LRLV")});
}

// Static, so the query can be built from a filter without creating the form.
SqlCondition TFrmMadeWorkpiece::statementOf(const MadeOrderFilter& filter)
{
    return WorkEfficiencyStatement(filter);
}
