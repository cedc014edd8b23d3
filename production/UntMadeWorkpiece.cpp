#include "production/UntMadeWorkpiece.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"

namespace {

// A stored date as a day; dates before 1901-01-02 are none.
QString day(const QString& column)
{
    return QStringLiteral("(case when %1 >= date '1901-01-02' then %1::date end)").arg(column);
}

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
    const QString begin = day(QStringLiteral("a.BeginDate"));
    SqlCondition s = BuildMadeOrderFilter(filter);
    s.sql = QStringLiteral(
                "select aa.*, "
                "round(case when coalesce(aa.CLSum, 0) <> 0 then coalesce(aa.SuccNumber, 0) * 100.00 / aa.CLSum end, 2) "
                "as CLLV, coalesce(aa.SCDay, 0) - coalesce(aa.QXDay, 0) as Chaoshi, "
                "round(case when coalesce(aa.QXDay, 0) <> 0 then (coalesce(aa.SCDay, 0) - coalesce(aa.QXDay, 0)) * 100.00 "
                "/ aa.QXDay end, 2) as ChaoshiLV, "
                "round(case when coalesce(aa.ManSum, 0) <> 0 then coalesce(aa.SuccNumber, 0) * 100.00 / aa.ManSum end, 2) "
                "as GsLV, "
                "round(case when coalesce(aa.CBMoneys, 0) <> 0 then (coalesce(aa.InMoney, 0) - aa.CBMoneys) * 100.00 "
                "/ aa.CBMoneys end, 2) as LRLV "
                "from (select a.InOutDate, a.InOutNo, a.MadeNumber, a.SuccNumber, a.BanCengNumber, a.BeginDate, a.EndDate, "
                "a.SuccEndDate, a.SHLV, a.CBMoneys, c.SelfCode, c.GoodsName, c.Model, c.Style, st.TypeName as StoreName, "
                "cl.ClientName, d.DepartName, "
                "round(case when coalesce(a.SuccNumber, 0) + coalesce(a.SHLV, 0) <> 0 then coalesce(a.SHLV, 0) * 100.0 "
                "/ (coalesce(a.SuccNumber, 0) + coalesce(a.SHLV, 0)) end, 2) as SHL, "
                "round(case when coalesce(a.MadeNumber, 0) <> 0 then coalesce(a.SuccNumber, 0) * 100.0 / a.MadeNumber end, "
                "2) as CPL, "
                "(select sum(x.Amount) from MadeChangeStuff x where x.ScRecNum = a.ScRecNum and x.ChangeFlag = 2) "
                "as CLSum, "
                "coalesce(%2, a.SuccEndDate::date) - %1 as QXDay, a.SuccEndDate::date - %1 as SCDay, "
                "(select sum(1) from MadeManListGs x where x.ScRecNum = a.ScRecNum and x.TypeFlag = 0) as ManSum, "
                "coalesce(a.SuccNumber, 0) * coalesce(a.MadePrice, 0) as InMoney "
                "from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode "
                "left join YansecimaKf st on st.StoreID = a.StoreID "
                "left join ClientInfo cl on cl.ClientID = a.ClientID "
                "left join Department d on d.DepartID = a.DepartID "
                "where a.SuccEndDate is not null %3) aa order by aa.InOutDate")
                .arg(begin, day(QStringLiteral("a.EndDate")), s.sql);
    return s;
}
