#include "service/UntFixRepWaitPJSum.h"

#include "core/FilterBuilder.h"
#include "masterdata/Pickers.h"
#include "service/ServiceOrderService.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>

namespace {

GridColumn requestQueryColumn(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

QueryListConfig requestQueryConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFixRepWaitPJSum");
    c.caption = QStringLiteral("材料申请查询");
    c.panelHeight = 100;
    c.layoutKey = QStringLiteral("DBGrid1_FixWaitPJInfoCX");
    c.exportTitle = QStringLiteral("材料申请查询表(明细)");
    c.decimals = 0;
    c.filters = {F::dateRange({QStringLiteral("CBAddTime"), QStringLiteral("CBAddKind"), QStringLiteral("AddTime1"),
                               QStringLiteral("AddTime2")},
                              QStringLiteral("申请日期"), {{QStringLiteral("申请日期"), QStringLiteral("a.AddTime")}}, 0),
                 F::dateRange({QStringLiteral("CBDaohuo"), QStringLiteral("CBDaohuoKind"), QStringLiteral("DaohuoDate1"),
                               QStringLiteral("DaohuoDate2")},
                              QStringLiteral("到货日期"), {{QStringLiteral("到货日期"), QStringLiteral("a.DaohuoDate")}}, 0),
                 F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编码"), QStringLiteral("c.SelfCode")),
                 F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
                 F::text(QStringLiteral("Model"), QStringLiteral("型号"), QStringLiteral("c.Model")),
                 F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
                 F::text(QStringLiteral("FixCode"), QStringLiteral("服务单号"), QStringLiteral("b.FixCode")),
                 F::text(QStringLiteral("Notes"), QStringLiteral("说明"), QStringLiteral("a.Notes")),
                 F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("申请人"), QStringLiteral("a.ZDman"),
                                   [](QComboBox* combo) { SelectPerson(combo); })};
    c.columns = {requestQueryColumn("AddTime", "申请时间", 120), requestQueryColumn("FixCode", "服务单号", 100),
                 requestQueryColumn("SelfCode", "商品编号", 90), requestQueryColumn("ChucangCode", "出厂编码", 90),
                 requestQueryColumn("GoodsName", "商品名称", 120), requestQueryColumn("Model", "型号", 80),
                 requestQueryColumn("Style", "规格", 80), requestQueryColumn("Unit", "单位", 40),
                 requestQueryColumn("Number", "数量", 50), requestQueryColumn("DaohuoDate", "到货日期", 120),
                 requestQueryColumn("ZDManName", "申请人", 60), requestQueryColumn("Notes", "说明", 150)};
    c.summaryPageTitle = QStringLiteral("汇总表");
    c.summaryLayoutKey = QStringLiteral("DBGrid2_FixWaitPJInfoCX");
    c.summaryExportTitle = QStringLiteral("材料申请查询表(汇总)");
    c.summaryColumns = {requestQueryColumn("SelfCode", "商品编号", 90), requestQueryColumn("ChucangCode", "出厂编码", 90),
                        requestQueryColumn("GoodsName", "商品名称", 120), requestQueryColumn("Model", "型号", 80),
                        requestQueryColumn("Style", "规格", 80), requestQueryColumn("Unit", "单位", 40),
                        requestQueryColumn("Number", "申请数量", 70), requestQueryColumn("DHNumber", "已到数量", 70),
                        requestQueryColumn("WDNumber", "未到数量", 70)};
    return c;
}

} // namespace

TFrmFixRepWaitPJSum::TFrmFixRepWaitPJSum(QWidget* parent) : TFrmQueryList(requestQueryConfig(), parent)
{
    // zero cells stay blank on both pages
    DBGrid1->gridModel()->setBlankZeros(true);
    DBGrid2->gridModel()->setBlankZeros(true);
}

SqlCondition TFrmFixRepWaitPJSum::conditions() const
{
    FilterBuilder f;
    Panel->appendConditions(f);
    f.goodsScope(QStringLiteral("c"));
    return f.conditions();
}

SqlCondition TFrmFixRepWaitPJSum::statement() const
{
    return ServiceOrderService::materialRequestQuery(conditions());
}

SqlCondition TFrmFixRepWaitPJSum::summaryStatement() const
{
    return ServiceOrderService::materialRequestSummary(conditions());
}

QString TFrmFixRepWaitPJSum::totalText(int shown) const
{
    return QStringLiteral("合计：%1/%2").arg(shown).arg(DBGrid2->recordCount());
}

QString TFrmFixRepWaitPJSum::sumsText() const
{
    const GridModel* m = DBGrid2->gridModel();
    return QStringLiteral("申请数量：") + money(m->total(QStringLiteral("Number"))) + QStringLiteral("  已到数量：")
           + money(m->total(QStringLiteral("DHNumber"))) + QStringLiteral("  未到数量：")
           + money(m->total(QStringLiteral("WDNumber")));
}
