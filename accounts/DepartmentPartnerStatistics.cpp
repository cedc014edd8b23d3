/*
 * Builds two report windows that rank departments and business partners by a chosen figure, which
 * a database function works out. A spec builder gathers the filters, columns, function name,
 * argument builder and totals line, and the constructor hands that spec to the base class. The
 * sort combo is added after the base is built, so the argument builder holds the address of the
 * form's pointer and follows it when arguments are asked for. Filters, arguments, columns and
 * totals refer to one another by field name.
 */
#include "accounts/DepartmentPartnerStatistics.h"

#include "masterdata/Pickers.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {
namespace statistics {
using F = FilterControl;

// The range's hidden tick, its date kind and the two dates.
const QStringList Range{QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                        QStringLiteral("InOutDate2")};

// The kind goes to the database function by position, so 业务日期 is sent as 0 and 回访日期 as 3.
// Reordering the list changes what the function is asked for.
F dateKindRange()
{
    return F::dateRange(Range, {},
                        {{QStringLiteral("业务日期"), {}}, {QStringLiteral("打印日期"), {}},
                         {QStringLiteral("审核日期"), {}}, {QStringLiteral("回访日期"), {}}},
                        0);
}

// Field names are plain ASCII and go through Latin-1; the titles are Chinese text in UTF-8 and
// would come out garbled that way.
QList<GridColumn> columns(const QList<std::pair<const char*, const char*>>& fields)
{
    QList<GridColumn> out;
    for (const auto& [field, title] : fields)
        out.append({QString::fromLatin1(field), QString::fromUtf8(title), 70});
    return out;
}

// The arguments both members pass: date kind, from, the day after, the
// chosen department or partner, the sort index, the operator.
std::function<QVariantList(const TQueryFilterPanel&)> arguments(const QString& master, const QComboBox* const* sort)
{
    // The lambda outlives this call, so it copies the name and the outer pointer. The combo
    // pointer itself lives in the form, which must still exist when the lambda runs.
    return [master, sort](const TQueryFilterPanel& p) {
        const auto* kind = qobject_cast<const QComboBox*>(p.control(Range.at(1)));
        // Qt gives -1 for a combo with nothing chosen, and max turns that into 0, the first entry.
        // The values stand in the order of the function's parameters. A range of 1 to 31 March
        // sends 1 March and 1 April.
        return QVariantList{std::max(kind->currentIndex(), 0), ProcedureArgs::date(p, Range.at(2)),
                            ProcedureArgs::date(p, Range.at(3), true), ProcedureArgs::idOrNone(p, master),
                            std::max((*sort)->currentIndex(), 0), ProcedureArgs::operatorId()};
    };
}

ProcedureReportSpec departmentSpec(const QComboBox* const* sort)
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmDepartIDSum");
    c.caption = QStringLiteral("部门统计");
    c.filters = {dateKindRange(),
                 F::master(QStringLiteral("DepartID"), QStringLiteral("部门"), {}, sckDepartments, {},
                           [](QComboBox* combo) { SelectDepartment(combo); })};
    c.panelHeight = 60;
    // DepartmentTotals adds up several of these fields by name, so a renamed field must change
    // there too.
    c.columns = columns({{"mc", "排名"},           {"DepartName", "部门"},     {"SumDan", "业务笔数"},
                         {"HySumDan", "会员笔数"}, {"SCAmount", "生产数量"},   {"CGAmount", "采购数量"},
                         {"CGMoneys", "采购金额"}, {"CGSYMoneys", "采购已付"}, {"CGQkMoneys", "采购未付"},
                         {"SumAmount", "销售数量"}, {"DJMoneys", "销售金额"},  {"SYMoneys", "已收金额"},
                         {"QkMoneys", "欠款金额"}, {"FwDan", "服务笔数"},      {"FwDJMoneys", "服务金额"},
                         {"FwfbDan", "分包笔数"},  {"FwWtMoneys", "分包金额"}, {"NewhySum", "新增会员"},
                         {"HuiyuanSum", "会员总数"}, {"DhNumber", "兑换数量"}, {"CZMoneys", "充值提现"},
                         {"DKMoneys", "余额抵扣"}, {"DJQMoney", "代金券额"},   {"SkMoneys", "收款金额"},
                         {"FKMoneys", "付款金额"}, {"CYMoneys", "收付差额"}});
    c.layoutKey = QStringLiteral("DBGrid1_DepartIDListSum");
    c.exportTitle = QStringLiteral("部门统计");
    s.function = QStringLiteral("P_RepSearch_DepartIDSum");
    // This must be the name given to the master filter above, as the argument builder looks the
    // chosen id up by it.
    s.arguments = arguments(QStringLiteral("DepartID"), sort);
    s.totals = DepartmentTotals;
    s.rankField = QStringLiteral("mc");
    s.dateNames = {Range.at(2), Range.at(3)};
    return s;
}

ProcedureReportSpec partnerSpec(const QComboBox* const* sort)
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmClientIDSum");
    c.caption = QStringLiteral("往来单位统计");
    c.filters = {dateKindRange(),
                 F::master(QStringLiteral("ClientID"), QStringLiteral("往来单位"), {}, sckSuppliersAndStores, {},
                           [](QComboBox* combo) { SelectPartner(combo, 200); })};
    c.panelHeight = 60;
    // After 排名 and 往来单位 the columns run in the same order as the sort entries of TFrmClientIDSum.
    c.columns = columns({{"mc", "排名"},             {"ClientName", "往来单位"},  {"SumDan", "业务笔数"},
                         {"HySumDan", "会员笔数"},   {"SCAmount", "生产数量"},    {"WTSumDan", "委托笔数"},
                         {"SCMoneys", "委托金额"},   {"SCSYMoneys", "委托已付"},  {"SCQkMoneys", "委托未付"},
                         {"CGAmount", "采购数量"},   {"CGMoneys", "采购金额"},    {"CGSYMoneys", "采购已付"},
                         {"CGQkMoneys", "采购未付"}, {"SumAmount", "销售数量"},   {"DJMoneys", "销售金额"},
                         {"SYMoneys", "已收金额"},   {"QkMoneys", "欠款金额"},    {"InitMoney2", "上期应付"},
                         {"YwMoney2", "应付货款"},   {"SkMoney2", "付款金额"},    {"YueMoney2", "应付余额"},
                         {"InitMoney", "上期应收"},  {"YwMoney", "应收货款"},     {"SkMoney", "收款金额"},
                         {"YueMoney", "应收余额"}});
    c.layoutKey = QStringLiteral("DBGrid1_ClientIDListSum");
    c.exportTitle = QStringLiteral("往来单位统计");
    s.function = QStringLiteral("P_RepSearch_ClientIDSum");
    s.arguments = arguments(QStringLiteral("ClientID"), sort);
    s.totals = PartnerTotals;
    s.rankField = QStringLiteral("mc");
    s.dateNames = {Range.at(2), Range.at(3)};
    return s;
}


// "%d/…" and "a/b/c" panes of the totals.
QString money3(const GridModel& rows, const char* a, const char* b, const char* c)
{
    // Gives one text such as 1200.00/1000.00/200.00, so three figures fill a single placeholder.
    return rows.total(QString::fromLatin1(a)).toString(2) + QLatin1Char('/')
           + rows.total(QString::fromLatin1(b)).toString(2) + QLatin1Char('/')
           + rows.total(QString::fromLatin1(c)).toString(2);
}
} // namespace statistics
} // namespace


QString DepartmentTotals(const GridModel& rows, int count)
{
    const auto sum = [&rows](const char* field) { return rows.total(QString::fromLatin1(field)); };
    // The first arg fills %1, the lowest number; the second takes seven strings at once and fills
    // %2 to %8 by position. A new placeholder needs its value at the matching place.
    return QStringLiteral("合计: %1    总笔数/采购数/销售数：%2/%3/%4    采购金额/已付/未付:%5    "
                          "销售金额/已收/欠款:%6    收款:%7 付款:%8")
        .arg(count)
        .arg(sum("SumDan").toString(0), sum("CGAmount").toString(2), sum("SumAmount").toString(2),
             statistics::money3(rows, "CGMoneys", "CGSYMoneys", "CGQkMoneys"), statistics::money3(rows, "DJMoneys", "SYMoneys", "QkMoneys"),
             sum("SkMoneys").toString(2), sum("FKMoneys").toString(2));
}

QString PartnerTotals(const GridModel& rows, int count)
{
    const auto sum = [&rows](const char* field) { return rows.total(QString::fromLatin1(field)); };
    // Eight strings fill %2 to %9 once the count has taken %1. YueMoney2 is the payable balance
    // and YueMoney the receivable one, as their column titles say.
    return QStringLiteral("合计: %1    总笔数/委托笔数/采购数/销售数：%2/%3/%4/%5    采购金额/已付/未付:%6    "
                          "销售金额/已收/欠款:%7    应付余额:%8 应收余额:%9")
        .arg(count)
        .arg(sum("SumDan").toString(0), sum("WTSumDan").toString(0), sum("CGAmount").toString(2),
             sum("SumAmount").toString(2), statistics::money3(rows, "CGMoneys", "CGSYMoneys", "CGQkMoneys"),
             statistics::money3(rows, "DJMoneys", "SYMoneys", "QkMoneys"), sum("YueMoney2").toString(2),
             sum("YueMoney").toString(2));
}

// The address of RzCBPX can be taken before the member is set, but nothing may follow it until
// addSortCombo below has returned.
TFrmDepartIDSum::TFrmDepartIDSum(QWidget* parent) : TFrmProcedureReport(statistics::departmentSpec(&RzCBPX), parent)
{
    // the range always holds: its kind combo names it
    Panel->control(statistics::Range.at(0))->hide();
    // The chosen position goes to the database function, so the order must fit what that function
    // expects. It is not the column order: 服务笔数 is entry 20 here, counted from 0, while its column
    // stands right after 欠款金额.
    RzCBPX = addSortCombo(QStringLiteral("排名方式→"),
                          {QStringLiteral("业务笔数"), QStringLiteral("会员笔数"), QStringLiteral("生产数量"),
                           QStringLiteral("采购数量"), QStringLiteral("采购金额"), QStringLiteral("采购已付"),
                           QStringLiteral("采购未付"), QStringLiteral("销售数量"), QStringLiteral("销售金额"),
                           QStringLiteral("销售已收"), QStringLiteral("销售欠款"), QStringLiteral("新增会员"),
                           QStringLiteral("会员总数"), QStringLiteral("兑换数量"), QStringLiteral("充值提现"),
                           QStringLiteral("余额抵扣"), QStringLiteral("代金券额"), QStringLiteral("收款金额"),
                           QStringLiteral("付款金额"), QStringLiteral("收付差额"), QStringLiteral("服务笔数"),
                           QStringLiteral("服务金额"), QStringLiteral("分包笔数"), QStringLiteral("分包金额")},
                          0);
}

TFrmClientIDSum::TFrmClientIDSum(QWidget* parent) : TFrmProcedureReport(statistics::partnerSpec(&RzCBPX), parent)
{
    // 销售金额 at start
    // the range always holds: its kind combo names it
    Panel->control(statistics::Range.at(0))->hide();
    // Entry 12 is counted from 0: entries 3 to 6 are 委托, 7 to 10 采购, 11 is 销售数量 and 12 销售金额. An
    // entry inserted earlier shifts both the starting choice and the numbers sent to the database
    // function.
    RzCBPX = addSortCombo(QStringLiteral("排名方式→"),
                          {QStringLiteral("业务笔数"), QStringLiteral("会员笔数"), QStringLiteral("生产数量"),
                           QStringLiteral("委托笔数"), QStringLiteral("委托金额"), QStringLiteral("委托已付"),
                           QStringLiteral("委托未付"), QStringLiteral("采购数量"), QStringLiteral("采购金额"),
                           QStringLiteral("采购已付"), QStringLiteral("采购未付"), QStringLiteral("销售数量"),
                           QStringLiteral("销售金额"), QStringLiteral("销售已收"), QStringLiteral("销售欠款"),
                           QStringLiteral("上期应付"), QStringLiteral("应付货款"), QStringLiteral("付款金额"),
                           QStringLiteral("应付余额"), QStringLiteral("上期应收"), QStringLiteral("应收货款"),
                           QStringLiteral("收款金额"), QStringLiteral("应收余额")},
                          12);
}
