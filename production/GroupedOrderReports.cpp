/*
 * Three production reports, on work hours, cost and materials, that can each be grouped in several
 * ways. The kind is the index in CBBoxType and steers everything: statement() builds the query for
 * the panel's filter and that kind, and shows() says which columns make sense for it. A change of
 * kind adjusts the columns and the export title and drops the old result. Each report's
 * constructor has to call kindChanged itself once it is built, because the base cannot ask for its
 * columns earlier.
 */
#include "production/GroupedOrderReports.h"

#include "core/DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"

#include <QLabel>

TFrmGroupedOrderReport::TFrmGroupedOrderReport(QueryListConfig config, QStringList kinds, int defaultKind,
                                               int firstDateKind, int secondDateKind, QWidget* parent)
    : TFrmProductionReport(config, firstDateKind, secondDateKind, parent), m_exportTitle(config.exportTitle)
{
    CBBoxType = new QComboBox(this);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    CBBoxType->addItems(kinds);
    // Set before the signal is connected: kindChanged calls shows(), which is pure virtual here
    // and cannot be reached while the base is still being constructed.
    CBBoxType->setCurrentIndex(defaultKind);
    addBarWidget(new QLabel(QStringLiteral("报表类型 → "), this));
    addBarWidget(CBBoxType);
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmGroupedOrderReport::kindChanged);
}

void TFrmGroupedOrderReport::kindChanged()
{
    const QList<GridColumn> columns = DBGrid1->columns();
    // Visibility is set by position in the grid's present column list, while the decision is made
    // by field name, so both come from the same `columns` copy.
    for (int position = 0; position < columns.size(); ++position)
        DBGrid1->setColumnVisibleAt(position, shows(columns.at(position).field, kind()));
    // Built from the stored caption each time, so kinds do not pile up: 生产工时统计 with 汇总表 gives
    // 生产工时统计汇总表, and after a change 生产工时统计明细表.
    DBGrid1->setExportTitle(m_exportTitle + CBBoxType->currentText());
    // The rows on screen were grouped for the previous kind and would not fit the columns now
    // shown.
    closeResult();
}

// ---- work hours ------------------------------------------------------------

namespace {

// The order's and its product's columns the grouped reports begin with.
QList<GridColumn> OrderAndProductColumns()
{
    return {{QStringLiteral("InOutDate"), QStringLiteral("生产日期"), 80},
            {QStringLiteral("InOutNo"), QStringLiteral("单号"), 100},
            {QStringLiteral("SuccEndDate"), QStringLiteral("完成日期"), 80},
            {QStringLiteral("ClientName"), QStringLiteral("门店|委托单位"), 100},
            {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
            {QStringLiteral("SellManName"), QStringLiteral("负责人"), 70},
            {QStringLiteral("SumAmount"), QStringLiteral("生产数量"), 70},
            {QStringLiteral("SumMoneyes"), QStringLiteral("单据金额"), 80},
            {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
            {QStringLiteral("LSelfCode"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("LGoodsName"), QStringLiteral("商品名称"), 120},
            {QStringLiteral("LModel"), QStringLiteral("型号"), 70},
            {QStringLiteral("LStyle"), QStringLiteral("规格"), 70},
            {QStringLiteral("LUnit"), QStringLiteral("单位"), 40}};
}

QueryListConfig HoursConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeManGsSum"), QStringLiteral("生产工时统计"));
    c.exportTitle = QStringLiteral("生产工时统计");
    c.columns = OrderAndProductColumns() + QList<GridColumn>{
                 {QStringLiteral("GsSellManName"), QStringLiteral("生产人员"), 70},
                 {QStringLiteral("GsDate"), QStringLiteral("派单日期"), 80},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("WorkMoneys"), QStringLiteral("工时"), 70}};
    return c;
}

// The first eight of OrderAndProductColumns, which describe a single order and mean nothing once
// orders are summed per product. A new order column there has to be added here too, or it stays
// visible in the summary.
const QStringList OrderFields{QStringLiteral("InOutDate"),   QStringLiteral("InOutNo"),    QStringLiteral("SuccEndDate"),
                              QStringLiteral("ClientName"),  QStringLiteral("DepartName"), QStringLiteral("SellManName"),
                              QStringLiteral("SumAmount"),   QStringLiteral("SumMoneyes")};

} // namespace

// The position of a name in the list is its kind number: 0 汇总表, 1 明细表, 2 派单明细表. The report opens
// on 1; shows() and WorkHoursStatement depend on this order.
TFrmMadeManGsSum::TFrmMadeManGsSum(QWidget* parent)
    : TFrmGroupedOrderReport(HoursConfig(), {QStringLiteral("汇总表"), QStringLiteral("明细表"), QStringLiteral("派单明细表")},
                             1, 0, 3, parent)
{
    kindChanged();
}

// Static, so the statement for a given filter and kind can be had without building the window.
SqlCondition TFrmMadeManGsSum::statementOf(const MadeOrderFilter& filter, int kind)
{
    return WorkHoursStatement(filter, kind);
}

SqlCondition TFrmMadeManGsSum::statement() const
{
    return statementOf(panelFilter(), kind());
}

// Each finer kind adds columns: GsDate needs kind 2, the order's fields and the worker need kind 1
// or more, the rest show in all. In 明细表 (1), for example, GsSellManName is visible and GsDate
// hidden.
bool TFrmMadeManGsSum::shows(const QString& field, int kind) const
{
    if (field == QLatin1String("GsDate"))
        return kind == 2;
    if (OrderFields.contains(field) || field == QLatin1String("GsSellManName"))
        return kind >= 1;
    return true;
}

QString TFrmMadeManGsSum::sumsText() const
{
    // Dividing the units by Scale turns the sum back into a plain count, so 12 rows read as 12 and
    // not as an amount of money.
    return QStringLiteral("笔数：%1  工时：%2")
        .arg(fieldSum(QStringLiteral("SumDan")).units() / Decimal4::Scale)
        .arg(money(fieldSum(QStringLiteral("WorkMoneys"))));
}

// ---- cost ------------------------------------------------------------------

namespace {

QueryListConfig CostConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeCBMoneys"), QStringLiteral("生产成本分析"));
    c.exportTitle = QStringLiteral("生产成本分析");
    // The order matters: shows() treats the first sixteen entries, InOutDate to LMadeBaoCode, as
    // the order's own. Adding or moving a column before MuluName means adjusting that number.
    c.columns = {GridColumnOf("InOutDate", "生产日期", 80),        GridColumnOf("InOutNo", "单号", 100),
                 GridColumnOf("SuccEndDate", "完成日期", 80),      GridColumnOf("CBHSDate", "成本核算日期", 90),
                 GridColumnOf("ClientName", "门店|委托单位", 100), GridColumnOf("StoreName", "库房", 80),
                 GridColumnOf("DepartName", "部门", 80),           GridColumnOf("SellManName", "负责人", 70),
                 GridColumnOf("ZDManName", "制单人", 70),          GridColumnOf("CheckManName", "审核人", 70),
                 GridColumnOf("SafeManName", "安全员", 70),        GridColumnOf("MassManName", "质量员", 70),
                 GridColumnOf("SuccEndManName", "完工人员", 70),   GridColumnOf("CBHSManName", "成本核算员", 80),
                 GridColumnOf("LDesignCode", "设计单号", 90),      GridColumnOf("LMadeBaoCode", "报价单号", 90),
                 GridColumnOf("MuluName", "商品类别", 80),         GridColumnOf("LSelfCode", "商品编号", 90),
                 GridColumnOf("LGoodsName", "商品名称", 120),      GridColumnOf("LModel", "型号", 70),
                 GridColumnOf("LStyle", "规格", 70),               GridColumnOf("LUnit", "单位", 40),
                 GridColumnOf("SumDan", "笔数", 50),               GridColumnOf("SumAmount", "总数量", 70),
                 GridColumnOf("SuccNumber", "已入数量", 70),       GridColumnOf("BanCengNumber", "半成品数", 70),
                 GridColumnOf("SHLV", "损坏数量", 70),             GridColumnOf("SumMoneyes", "总金额", 80),
                 GridColumnOf("CBMoneys", "总成本", 80),           GridColumnOf("CLCB", "材料成本", 80),
                 GridColumnOf("GSCB", "人工成本", 80),             GridColumnOf("YSCB", "运输成本", 80),
                 GridColumnOf("OTCB", "损耗成本", 80),             GridColumnOf("OTCB2", "其他成本", 80),
                 GridColumnOf("OTCB3", "其他成本2", 80),           GridColumnOf("CLCB2", "账面材料", 80),
                 GridColumnOf("GSCB2", "账面工时", 80)};
    return c;
}

} // namespace

const QStringList& TFrmMadeCBMoneys::CostFields()
{
    // These fields are withheld from users without the cost right, so a new cost column in
    // CostConfig has to be entered here as well.
    static const QStringList fields{QStringLiteral("CBMoneys"), QStringLiteral("CLCB"),  QStringLiteral("GSCB"),
                                    QStringLiteral("YSCB"),     QStringLiteral("OTCB"),  QStringLiteral("OTCB2"),
                                    QStringLiteral("OTCB3"),    QStringLiteral("CLCB2")};
    return fields;
}

TFrmMadeCBMoneys::TFrmMadeCBMoneys(QWidget* parent)
    : TFrmGroupedOrderReport(CostConfig(), {QStringLiteral("汇总表"), QStringLiteral("明细表")}, 0, 0, 3, parent)
{
    // Without a data module the right counts as missing, so the costs are withheld in that case
    // too.
    DBGrid1->setWithheldFields(DM_data && DM_data->RightCostPrice ? QStringList() : CostFields());
    kindChanged();
}

SqlCondition TFrmMadeCBMoneys::statementOf(const MadeOrderFilter& filter, int kind)
{
    return ProductionCostStatement(filter, kind);
}

SqlCondition TFrmMadeCBMoneys::statement() const
{
    return statementOf(panelFilter(), kind());
}

bool TFrmMadeCBMoneys::shows(const QString& field, int kind) const
{
    // the first sixteen columns are the order's own
    const QList<GridColumn> columns = DBGrid1->designedColumns();
    // Positions count as written in CostConfig, hence the designed columns. LMadeBaoCode at index
    // 15 is hidden in the summary (kind 0); MuluName at index 16 falls through and shows in both
    // kinds.
    for (int i = 0; i < 16 && i < columns.size(); ++i)
        if (columns.at(i).field == field)
            return kind >= 1;
    return true;
}

QString TFrmMadeCBMoneys::sumsText() const
{
    QString text = QStringLiteral("数量：%1  笔数：%2  金额：%3")
                       .arg(money(fieldSum(QStringLiteral("SumAmount"))))
                       .arg(fieldSum(QStringLiteral("SumDan")).units() / Decimal4::Scale)
                       .arg(money(fieldSum(QStringLiteral("SumMoneyes"))));
    // The same condition as for the withheld columns, so the sum line does not give away a total
    // whose column is hidden.
    if (DM_data && DM_data->RightCostPrice)
        text += QStringLiteral("  成本：") + money(fieldSum(QStringLiteral("CBMoneys")));
    return text;
}

// ---- materials -------------------------------------------------------------

namespace {

QueryListConfig MaterialConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeStuffSum"), QStringLiteral("生产材料统计"));
    c.exportTitle = QStringLiteral("生产材料统计");
    // The four quantities follow a material's way through the order: prepared, issued, used,
    // returned. sumsText lists their totals in the same sequence.
    c.columns = OrderAndProductColumns() + QList<GridColumn>{
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("LLGoodsName"), QStringLiteral("辅料名称"), 140},
                 {QStringLiteral("BLAmount"), QStringLiteral("备料数量"), 70},
                 {QStringLiteral("LLAmount"), QStringLiteral("领料数量"), 70},
                 {QStringLiteral("YLAmount"), QStringLiteral("用料数量"), 70},
                 {QStringLiteral("TLAmount"), QStringLiteral("退料数量"), 70},
                 {QStringLiteral("LLUnit"), QStringLiteral("辅料单位"), 60}};
    return c;
}

} // namespace

TFrmMadeStuffSum::TFrmMadeStuffSum(QWidget* parent)
    : TFrmGroupedOrderReport(MaterialConfig(), {QStringLiteral("商品汇总表"), QStringLiteral("商品明细表")}, 1, 0, 3, parent)
{
    kindChanged();
}

SqlCondition TFrmMadeStuffSum::statementOf(const MadeOrderFilter& filter, int kind)
{
    return MaterialUseStatement(filter, kind);
}

SqlCondition TFrmMadeStuffSum::statement() const
{
    return statementOf(panelFilter(), kind());
}

bool TFrmMadeStuffSum::shows(const QString& field, int kind) const
{
    // The product summary (kind 0) drops just the eight order fields; product, material and
    // quantities stay in both kinds.
    return kind >= 1 || !OrderFields.contains(field);
}

QString TFrmMadeStuffSum::sumsText() const
{
    // The count is shown as a whole number, the four quantities through money().
    return QStringLiteral("笔数：%1  备料：%2  领料：%3  用料：%4  退料：%5")
        .arg(fieldSum(QStringLiteral("SumDan")).units() / Decimal4::Scale)
        .arg(money(fieldSum(QStringLiteral("BLAmount"))), money(fieldSum(QStringLiteral("LLAmount"))),
             money(fieldSum(QStringLiteral("YLAmount"))), money(fieldSum(QStringLiteral("TLAmount"))));
}
