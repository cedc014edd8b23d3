#include "production/GroupedOrderReports.h"

#include "widgets/DataGrid.h"

#include <QLabel>

namespace {

QString nullOr(const GroupColumn& c, int kind)
{
    return c.inKind(kind) ? c.expression : QStringLiteral("cast(null as %1)").arg(c.type);
}

const QString Text = QStringLiteral("text");
const QString Int = QStringLiteral("integer");
const QString Number = QStringLiteral("numeric");

QString dayText(const QString& column)
{
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
}

} // namespace

QList<GroupColumn> ReportGroupColumns(const GroupedReportSpec& spec, int orderFrom)
{
    QList<GroupColumn> columns{{QStringLiteral("InOutDate"), dayText(QStringLiteral("a.InOutDate")), Text, orderFrom},
                               {QStringLiteral("SuccEndDate"), dayText(QStringLiteral("a.SuccEndDate")), Text, orderFrom},
                               {QStringLiteral("InOutNo"), QStringLiteral("a.InOutNo"), Text, orderFrom},
                               {QStringLiteral("LClientID"), QStringLiteral("a.ClientID"), Int, orderFrom},
                               {QStringLiteral("LDepartID"), QStringLiteral("a.DepartID"), Int, orderFrom},
                               {QStringLiteral("LSellMan"), QStringLiteral("a.SellMan"), Text, orderFrom},
                               {QStringLiteral("LMuluID"), QStringLiteral("c.MuluID"), Int},
                               {QStringLiteral("LSelfCode"), QStringLiteral("c.SelfCode"), Text},
                               {QStringLiteral("LGoodsName"), QStringLiteral("c.GoodsName"), Text},
                               {QStringLiteral("LModel"), QStringLiteral("c.Model"), Text},
                               {QStringLiteral("LStyle"), QStringLiteral("c.Style"), Text},
                               {QStringLiteral("LUnit"), QStringLiteral("c.Unit"), Text},
                               {QStringLiteral("SumAmount"), QStringLiteral("a.MadeNumber"), Number, orderFrom},
                               {QStringLiteral("SumMoneyes"), QStringLiteral("a.DJMoneys"), Number, orderFrom}};
    return columns + spec.ownGroups;
}

SqlCondition GroupedOrderStatement(const GroupedReportSpec& spec, int orderFrom, int kind, const MadeOrderFilter& filter)
{
    const QList<GroupColumn> groups = ReportGroupColumns(spec, orderFrom);
    QStringList selected, positions, order;
    for (int i = 0; i < groups.size(); ++i) {
        selected << nullOr(groups.at(i), kind) + QStringLiteral(" as ") + groups.at(i).alias;
        positions << QString::number(i + 1);
        order << QStringLiteral("g.") + groups.at(i).alias + QStringLiteral(" nulls first");
    }
    for (const auto& [alias, aggregate] : spec.sums)
        selected << aggregate + QStringLiteral(" as ") + alias;
    SqlCondition s = BuildMadeOrderFilter(filter);
    s.sql = QStringLiteral("select g.*, cl.ClientName, d.DepartName, sm.C_name as SellManName, m.MuluName%1 from ("
                           "select %2 from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode%3 "
                           "where 1 = 1 %4 group by %5) g "
                           "left join ClientInfo cl on cl.ClientID = g.LClientID "
                           "left join Department d on d.DepartID = g.LDepartID "
                           "left join DepartPeson sm on sm.C_code = g.LSellMan "
                           "left join GoodsMulu m on m.MuluID = g.LMuluID%6 "
                           "order by %7")
                .arg(spec.names, selected.join(QStringLiteral(", ")), spec.source, s.sql,
                     positions.join(QStringLiteral(", ")), spec.nameJoins, order.join(QStringLiteral(", ")));
    return s;
}

TFrmGroupedOrderReport::TFrmGroupedOrderReport(QueryListConfig config, QStringList kinds, int defaultKind,
                                               int firstDateKind, int secondDateKind, QWidget* parent)
    : TFrmProductionReport(config, firstDateKind, secondDateKind, parent), m_exportTitle(config.exportTitle)
{
    CBBoxType = new QComboBox(this);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    CBBoxType->addItems(kinds);
    CBBoxType->setCurrentIndex(defaultKind);
    addBarWidget(new QLabel(QStringLiteral("报表类型 → "), this));
    addBarWidget(CBBoxType);
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmGroupedOrderReport::kindChanged);
}

void TFrmGroupedOrderReport::kindChanged()
{
    const QList<GridColumn> columns = DBGrid1->columns();
    for (int position = 0; position < columns.size(); ++position)
        DBGrid1->setColumnVisibleAt(position, shows(columns.at(position).field, kind()));
    DBGrid1->setExportTitle(m_exportTitle + CBBoxType->currentText());
    closeResult();
}

// ---- work hours ------------------------------------------------------------

namespace {

const GroupedReportSpec& HoursSpec()
{
    static const GroupedReportSpec spec{
        QStringLiteral(" join MadeManListGs x on x.ScRecNum = a.ScRecNum and x.TypeFlag = 0"),
        {{QStringLiteral("GsDate"), dayText(QStringLiteral("x.BeginDate")), Text, 2, 2},
         {QStringLiteral("GsSellMan"), QStringLiteral("x.SellMan"), Text, 1}},
        {{QStringLiteral("SumDan"), QStringLiteral("count(*)")},
         {QStringLiteral("WorkMoneys"), QStringLiteral("sum(x.WorkMoneys)")}},
        QStringLiteral(", gs.C_name as GsSellManName"),
        QStringLiteral(" left join DepartPeson gs on gs.C_code = g.GsSellMan")};
    return spec;
}

QueryListConfig HoursConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeManGsSum"), QStringLiteral("生产工时统计"));
    c.exportTitle = QStringLiteral("生产工时统计");
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("生产日期"), 80},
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
                 {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("GsSellManName"), QStringLiteral("生产人员"), 70},
                 {QStringLiteral("GsDate"), QStringLiteral("派单日期"), 80},
                 {QStringLiteral("SumDan"), QStringLiteral("笔数"), 50},
                 {QStringLiteral("WorkMoneys"), QStringLiteral("工时"), 70}};
    return c;
}

const QStringList OrderFields{QStringLiteral("InOutDate"),   QStringLiteral("InOutNo"),    QStringLiteral("SuccEndDate"),
                              QStringLiteral("ClientName"),  QStringLiteral("DepartName"), QStringLiteral("SellManName"),
                              QStringLiteral("SumAmount"),   QStringLiteral("SumMoneyes")};

} // namespace

TFrmMadeManGsSum::TFrmMadeManGsSum(QWidget* parent)
    : TFrmGroupedOrderReport(HoursConfig(), {QStringLiteral("汇总表"), QStringLiteral("明细表"), QStringLiteral("派单明细表")},
                             1, 0, 3, parent)
{
    kindChanged();
}

SqlCondition TFrmMadeManGsSum::statementOf(const MadeOrderFilter& filter, int kind)
{
    return GroupedOrderStatement(HoursSpec(), 1, kind, filter);
}

SqlCondition TFrmMadeManGsSum::statement() const
{
    return statementOf(panelFilter(), kind());
}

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
    return QStringLiteral("笔数：%1  工时：%2")
        .arg(fieldSum(QStringLiteral("SumDan")).units() / Decimal4::Scale)
        .arg(money(fieldSum(QStringLiteral("WorkMoneys"))));
}

// ---- materials -------------------------------------------------------------

namespace {

QString moved(int flag)
{
    return QStringLiteral("sum(case when x.ChangeFlag = %1 then x.Amount else 0 end)").arg(flag);
}

const GroupedReportSpec& MaterialSpec()
{
    static const GroupedReportSpec spec{
        QStringLiteral(" join MadeChangeStuff x on x.ScRecNum = a.ScRecNum"),
        {{QStringLiteral("LlGoodsCode"), QStringLiteral("x.GoodsCode"), Int, 0}},
        {{QStringLiteral("SumDan"), QStringLiteral("count(*)")},
         {QStringLiteral("BLAmount"), moved(0)},
         {QStringLiteral("LLAmount"), moved(1)},
         {QStringLiteral("YLAmount"), moved(2)},
         {QStringLiteral("TLAmount"), moved(3)}},
        QStringLiteral(", concat(y.GoodsName, y.Model, y.Style) as LLGoodsName, y.Unit as LLUnit"),
        QStringLiteral(" left join GoodsInfoList y on y.GoodsCode = g.LlGoodsCode")};
    return spec;
}

QueryListConfig MaterialConfig()
{
    QueryListConfig c = TFrmProductionReport::configOf(QStringLiteral("FrmMadeStuffSum"), QStringLiteral("生产材料统计"));
    c.exportTitle = QStringLiteral("生产材料统计");
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("生产日期"), 80},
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
                 {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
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
    return GroupedOrderStatement(MaterialSpec(), 1, kind, filter);
}

SqlCondition TFrmMadeStuffSum::statement() const
{
    return statementOf(panelFilter(), kind());
}

bool TFrmMadeStuffSum::shows(const QString& field, int kind) const
{
    return kind >= 1 || !OrderFields.contains(field);
}

QString TFrmMadeStuffSum::sumsText() const
{
    return QStringLiteral("笔数：%1  备料：%2  领料：%3  用料：%4  退料：%5")
        .arg(fieldSum(QStringLiteral("SumDan")).units() / Decimal4::Scale)
        .arg(money(fieldSum(QStringLiteral("BLAmount"))), money(fieldSum(QStringLiteral("LLAmount"))),
             money(fieldSum(QStringLiteral("YLAmount"))), money(fieldSum(QStringLiteral("TLAmount"))));
}
