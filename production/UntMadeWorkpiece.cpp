#include "production/UntMadeWorkpiece.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"

namespace {

QueryListConfig WorkpieceConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeWorkpiece"), QStringLiteral("生产效率分析"));
    c.layoutKey = QStringLiteral("DBGrid1_MadeWorkpiece");
    c.exportTitle = QStringLiteral("生产效率分析");
    const auto column = [](const char* field, const char* title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
    };
    c.columns = {column("InOutDate", "生产日期", 120),     column("InOutNo", "单号", 100),
                 column("ClientName", "门店|委托单位", 100), column("DepartName", "部门", 80),
                 column("StoreName", "库房", 80),          column("SelfCode", "商品编号", 90),
                 column("GoodsName", "商品名称", 120),     column("Model", "型号", 70),
                 column("Style", "规格", 70),              column("MadeNumber", "生产数量", 70),
                 column("BeginDate", "开始日期", 120),     column("EndDate", "结束日期", 120),
                 column("SuccEndDate", "完成日期", 120),   column("QXDay", "期限天数", 70),
                 column("SCDay", "生产天数", 70),          column("Chaoshi", "超时天数", 70),
                 column("ChaoshiLV", "超时率(%)", 70),     column("SuccNumber", "入库数量", 70),
                 column("SHLV", "损坏数量", 70),           column("SHL", "损坏率(%)", 70),
                 column("CPL", "成品率(%)", 70),           column("CLSum", "材料总量", 70),
                 column("CLLV", "材料生产率(%)", 90),      column("ManSum", "总劳动量", 70),
                 column("GsLV", "劳动生产率(%)", 90),      column("InMoney", "入库金额", 80),
                 column("CBMoneys", "成本金额", 80),       column("LRLV", "预计利润率(%)", 90)};
    return c;
}

} // namespace

TFrmMadeWorkpiece::TFrmMadeWorkpiece(QWidget* parent) : TFrmProductionReport(WorkpieceConfig(), 3, 0, parent)
{
    DBGrid1->setWithheldFields(DM_data && DM_data->RightCostPrice
                                   ? QStringList()
                                   : QStringList{QStringLiteral("CBMoneys"), QStringLiteral("LRLV")});
}

SqlCondition TFrmMadeWorkpiece::statementOf(const MadeOrderFilter& filter)
{
    return WorkEfficiencyStatement(filter);
}
