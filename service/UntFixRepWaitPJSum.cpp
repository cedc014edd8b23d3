/*
 * Lists material requests as a detail page and as a summary, both restricted by the same panel and
 * goods scope. requestQueryConfig describes the filters and the columns of the two pages, and
 * TFrmQueryList does the rest from it. The two statement methods pass the result of conditions()
 * to ServiceOrderService, which supplies the SQL, while the status texts draw on the summary grid.
 */
#include "service/UntFixRepWaitPJSum.h"

#include "core/FilterBuilder.h"
#include "masterdata/Pickers.h"
#include "service/ServiceOrderService.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>

namespace {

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
    // The prefixes a, b and c must match the table aliases in the SQL that ServiceOrderService
    // builds. The conditions go into both the detail and the summary statement, so an alias used
    // here has to exist in each of them.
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
    // The first argument of each column is a field name of the result set, so it has to follow the
    // detail statement; the second is only the heading.
    c.columns = {GridColumnOf("AddTime", "申请时间", 120), GridColumnOf("FixCode", "服务单号", 100),
                 GridColumnOf("SelfCode", "商品编号", 90), GridColumnOf("ChucangCode", "出厂编码", 90),
                 GridColumnOf("GoodsName", "商品名称", 120), GridColumnOf("Model", "型号", 80),
                 GridColumnOf("Style", "规格", 80), GridColumnOf("Unit", "单位", 40),
                 GridColumnOf("Number", "数量", 50), GridColumnOf("DaohuoDate", "到货日期", 120),
                 GridColumnOf("ZDManName", "申请人", 60), GridColumnOf("Notes", "说明", 150)};
    c.summaryPageTitle = QStringLiteral("汇总表");
    c.summaryLayoutKey = QStringLiteral("DBGrid2_FixWaitPJInfoCX");
    c.summaryExportTitle = QStringLiteral("材料申请查询表(汇总)");
    // sumsText reads Number, DHNumber and WDNumber from this page by name, so renaming one of them
    // means changing it there too.
    c.summaryColumns = {GridColumnOf("SelfCode", "商品编号", 90), GridColumnOf("ChucangCode", "出厂编码", 90),
                        GridColumnOf("GoodsName", "商品名称", 120), GridColumnOf("Model", "型号", 80),
                        GridColumnOf("Style", "规格", 80), GridColumnOf("Unit", "单位", 40),
                        GridColumnOf("Number", "申请数量", 70), GridColumnOf("DHNumber", "已到数量", 70),
                        GridColumnOf("WDNumber", "未到数量", 70)};
    return c;
}

} // namespace

TFrmFixRepWaitPJSum::TFrmFixRepWaitPJSum(QWidget* parent) : TFrmQueryList(requestQueryConfig(), parent)
{
    // zero cells stay blank on both pages
    DBGrid1->gridModel()->setBlankZeros(true);
    DBGrid2->gridModel()->setBlankZeros(true);
}

// Reads the panel afresh at each call and stores nothing. Both pages must go through here: a
// condition added to only one statement would make the summary disagree with the detail rows. The
// goods scope is added whatever the panel holds, on the goods alias c.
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

// The first number is the count handed in, the second the rows of the summary grid: 12 and 5 give
// "合计：12/5". The summary has to be loaded before this is called, or the second number is out of
// date.
QString TFrmFixRepWaitPJSum::totalText(int shown) const
{
    return QStringLiteral("合计：%1/%2").arg(shown).arg(DBGrid2->recordCount());
}

// The three totals come from the summary grid because the detail page has no arrived or
// outstanding quantity columns. Like totalText, this depends on DBGrid2 already holding the
// current result.
QString TFrmFixRepWaitPJSum::sumsText() const
{
    const GridModel* m = DBGrid2->gridModel();
    return QStringLiteral("申请数量：") + money(m->total(QStringLiteral("Number"))) + QStringLiteral("  已到数量：")
           + money(m->total(QStringLiteral("DHNumber"))) + QStringLiteral("  未到数量：")
           + money(m->total(QStringLiteral("WDNumber")));
}
