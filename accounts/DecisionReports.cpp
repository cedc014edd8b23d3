/*
 * Defines two statistics forms, follow-ups per person and sales per customer, almost entirely as
 * data. Each spec function lists the filters, the grid columns, the server function and a lambda
 * that reads the filter panel into that function's arguments, and the base form is constructed
 * from the result. The status lines come from FollowUpTotals() and CustomerTotals(), which work on
 * the loaded rows. The customer form also sends the index of a sort combo that is created after
 * its spec, and therefore reaches it through a pointer.
 */
#include "accounts/DecisionReports.h"

#include "masterdata/Pickers.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {
using F = FilterControl;

const QStringList Range{QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")};

// Both forms use this filter, and both lambdas read it back by the name DepartID.
F departmentFilter()
{
    return F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), {}, sckDepartments, {},
                     [](QComboBox* combo) { SelectDepartment(combo); });
}

// One decimal is needed because a document with two salespeople counts as 0.5 for each, so
// document totals can end in a half.
QString tenths(Decimal4 value)
{
    return value.toString(1);
}

// The rate is worked out in double and shown with two decimals: 3 of 8 gives 37.50%. whole must
// not be zero; FollowUpTotals() tests its divisors before calling.
QString percent(Decimal4 part, Decimal4 whole)
{
    return QString::number(part.toDouble() * 100 / whole.toDouble(), 'f', 2) + QLatin1Char('%');
}

ProcedureReportSpec followUpSpec()
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmHuifangSum");
    c.caption = QStringLiteral("回访统计");
    c.filters = {F::dates(Range, QStringLiteral("日期范围"), {}), departmentFilter(),
                 F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("人    员"), {},
                                   [](QComboBox* combo) { SelectPerson(combo); })};
    c.panelHeight = 60;
    // The field names also serve the status line: FollowUpTotals() sums DanjuNumber, HuifangNumber
    // and four of the rating columns by these names. The rate columns are shown per row and are
    // not summed there.
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
                 {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 70},
                 {QStringLiteral("PensonSx"), QStringLiteral("人员属性"), 100},
                 {QStringLiteral("DanjuNumber"), QStringLiteral("单据数"), 60},
                 {QStringLiteral("HuifangNumber"), QStringLiteral("已回访数"), 60},
                 {QStringLiteral("NoHuifangNumber"), QStringLiteral("未回访数"), 60},
                 {QStringLiteral("HuifangLv"), QStringLiteral("回访率(%)"), 70},
                 {QStringLiteral("FCMYNumber"), QStringLiteral("非常满意数"), 70},
                 {QStringLiteral("MYNumber"), QStringLiteral("满意数"), 60},
                 {QStringLiteral("YBNumber"), QStringLiteral("一般数"), 60},
                 {QStringLiteral("NMYNumber"), QStringLiteral("不满意数"), 60},
                 {QStringLiteral("FCNMYNumber"), QStringLiteral("非常不满意数"), 80},
                 {QStringLiteral("ManyiLv"), QStringLiteral("满意率(%)"), 70},
                 {QStringLiteral("NoManyiLv"), QStringLiteral("不满意率(%)"), 70}};
    c.layoutKey = QStringLiteral("DBGrid1_HuifangListSum");
    c.exportTitle = QStringLiteral("回访信息表");
    s.function = QStringLiteral("P_RepSell_Huifang");
    // The order is the parameter order of P_RepSell_Huifang: two dates, department, person, then
    // the fixed document kind. Department and person have different helpers for the case that
    // nothing is chosen.
    s.arguments = [](const TQueryFilterPanel& p) {
        // 2: the sales documents
        return QVariantList{ProcedureArgs::date(p, Range.at(0)), ProcedureArgs::date(p, Range.at(1), true),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")),
                            ProcedureArgs::personOrNull(p, QStringLiteral("ZDMan")), 2};
    };
    s.totals = FollowUpTotals;
    s.dateNames = Range;
    s.daysBack = 30;
    s.note = QStringLiteral("说明：对业务员回访结果进行分析，同一单有两个业务员算0.5单。");
    return s;
}
// The position of an entry is what reaches the server, as the sort argument: 笔数 is 0, 销售金额 is 2,
// 当前积分 is 15. Reordering or inserting a text changes the ranking that is asked for, not just the
// list. The entries follow the order of the grid's figure columns from SumDan to DanJifen.
QStringList customerSortItems()
{
    return {QStringLiteral("笔数"),     QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("已收款"),
            QStringLiteral("欠款"),     QStringLiteral("上期余额"), QStringLiteral("充值提现"), QStringLiteral("余额抵扣"),
            QStringLiteral("当期余额"), QStringLiteral("当前余额"), QStringLiteral("上期积分"), QStringLiteral("获得积分"),
            QStringLiteral("兑换数量"), QStringLiteral("兑换积分"), QStringLiteral("当期积分"), QStringLiteral("当前积分")};
}

// The positions have fixed roles: 0 is the control the constructor hides, 1 the combo that chooses
// the kind of date, 2 and 3 the two dates. The code below addresses them by index.
const QStringList CustomerRange{QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                QStringLiteral("InOutDate2")};

// sort is the address of the form's combo member, not the combo itself. The spec is built before
// that member has a value, so only its address may be used here; the lambda follows it each time
// arguments are needed.
ProcedureReportSpec customerSpec(const QComboBox* const* sort)
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmCustomSum");
    c.caption = QStringLiteral("客户统计");
    // The four date kinds are sent by position, from 0 for the sales date to 3 for the follow-up
    // date, and the form starts on 0. Their order has to match what the function expects.
    c.filters = {F::dateRange(CustomerRange, {},
                              {{QStringLiteral("销售日期"), {}}, {QStringLiteral("打印日期"), {}},
                               {QStringLiteral("审核日期"), {}}, {QStringLiteral("回访日期"), {}}},
                              0),
                 departmentFilter(),
                 F::master(QStringLiteral("CMBClientID"), QStringLiteral("门    店"), {}, sckPartners,
                           QStringLiteral(" and LeixingFlag = 1"), [](QComboBox* combo) { SelectPartner(combo, 1); }),
                 F::box(QStringLiteral("CustomCode"), QStringLiteral("客户编号")),
                 F::box(QStringLiteral("CustomName"), QStringLiteral("客户名称")),
                 F::filled(QStringLiteral("UserType"), QStringLiteral("客户类型"), FillCustomTypeCombo),
                 F::box(QStringLiteral("CustomTel"), QStringLiteral("联系电话")),
                 F::check(QStringLiteral("CBNoHuiyuan"), QStringLiteral("含非会员"))};
    c.panelHeight = 90;
    c.columns = {{QStringLiteral("mc"), QStringLiteral("排名"), 40},
                 {QStringLiteral("TypeName"), QStringLiteral("客户类型"), 70},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("客户名称"), 90},
                 {QStringLiteral("UserTele"), QStringLiteral("客户电话"), 90},
                 {QStringLiteral("SumDan"), QStringLiteral("销售笔数"), 60},
                 {QStringLiteral("SumAmount"), QStringLiteral("销售数量"), 60},
                 {QStringLiteral("DJMoneys"), QStringLiteral("销售金额"), 70},
                 {QStringLiteral("SYMoneys"), QStringLiteral("已收金额"), 70},
                 {QStringLiteral("QkMoneys"), QStringLiteral("欠款金额"), 70},
                 {QStringLiteral("BegMoneys"), QStringLiteral("上期余额"), 70},
                 {QStringLiteral("CZMoneys"), QStringLiteral("充值提现"), 70},
                 {QStringLiteral("DKMoneys"), QStringLiteral("余额抵扣"), 70},
                 {QStringLiteral("EndMoneys"), QStringLiteral("当期余额"), 70},
                 {QStringLiteral("DanMoneys"), QStringLiteral("当前余额"), 70},
                 {QStringLiteral("BegJifen"), QStringLiteral("上期积分"), 70},
                 {QStringLiteral("CZJifen"), QStringLiteral("获得积分"), 70},
                 {QStringLiteral("DhNumber"), QStringLiteral("兑换数量"), 70},
                 {QStringLiteral("DHJifen"), QStringLiteral("兑换积分"), 70},
                 {QStringLiteral("EndJifen"), QStringLiteral("当期积分"), 70},
                 {QStringLiteral("DanJifen"), QStringLiteral("当前积分"), 70},
                 {QStringLiteral("MinInOutDate"), QStringLiteral("最早销售"), 120},
                 {QStringLiteral("MaxInOutDate"), QStringLiteral("最后销售"), 120}};
    c.layoutKey = QStringLiteral("DBGrid1_CustomListSum");
    c.exportTitle = QStringLiteral("客户人统计");
    s.function = QStringLiteral("P_RepSearch_CustomSum");
    // Copies the pointer to the member, so the form must outlive this lambda, and it must not be
    // called before the constructor has set the combo.
    s.arguments = [sort](const TQueryFilterPanel& p) {
        const auto* kind = qobject_cast<const QComboBox*>(p.control(CustomerRange.at(1)));
        // These twelve values follow the function's parameter order. An index of -1, nothing
        // selected, is sent as 0, both for the date kind and for the sort. With the print date
        // chosen, non-members ticked and sorting by 销售金额, the date kind is 1, the member flag -1
        // and the sort index 2; without the tick the flag is 1.
        return QVariantList{std::max(kind->currentIndex(), 0),
                            ProcedureArgs::date(p, CustomerRange.at(2)),
                            ProcedureArgs::date(p, CustomerRange.at(3), true),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")),
                            ProcedureArgs::idOrNone(p, QStringLiteral("CMBClientID")),
                            ProcedureArgs::idOrNone(p, QStringLiteral("UserType")),
                            p.text(QStringLiteral("CustomCode")),
                            p.text(QStringLiteral("CustomName")),
                            p.text(QStringLiteral("CustomTel")),
                            p.isTicked(QStringLiteral("CBNoHuiyuan")) ? -1 : 1,
                            std::max((*sort)->currentIndex(), 0),
                            ProcedureArgs::operatorId()};
    };
    s.totals = CustomerTotals;
    // Names the 排名 column declared first in the grid above; the two have to agree.
    s.rankField = QStringLiteral("mc");
    // Only the last two names are dates; the first two entries of CustomerRange are the hidden
    // control and the kind combo.
    s.dateNames = {CustomerRange.at(2), CustomerRange.at(3)};
    return s;
}
} // namespace

QString CustomerTotals(const GridModel& rows, int count)
{
    // Adds up one column over the rows of the model, so the status line covers just the rows that
    // were loaded.
    const auto sum = [&rows](const char* field) { return rows.total(QString::fromLatin1(field)); };
    // arg(count) fills %1 first, and the second call then fills %2 to %8 in the order of its
    // arguments. The document count is shown without decimals, the other sums with two. DanMoneys
    // comes before DKMoneys because the text names the current balance first.
    return QStringLiteral("合计: %1    总笔数/总数量：%2/%3    销售金额/已收/欠款:%4/%5/%6    当前余额:%7 抵扣余额:%8")
        .arg(count)
        .arg(sum("SumDan").toString(0), sum("SumAmount").toString(2), sum("DJMoneys").toString(2),
             sum("SYMoneys").toString(2), sum("QkMoneys").toString(2), sum("DanMoneys").toString(2),
             sum("DKMoneys").toString(2));
}

// With 10 documents, 8 of them followed up and 6 rated satisfied or very satisfied, the line shows
// a follow-up rate of 80.00% and a satisfaction rate of 75.00%.
QString FollowUpTotals(const GridModel& rows, int count)
{
    const Decimal4 documents = rows.total(QStringLiteral("DanjuNumber"));
    const Decimal4 visited = rows.total(QStringLiteral("HuifangNumber"));
    QString text = QStringLiteral("合计:") + QString::number(count) + QStringLiteral(" 单据数:") + tenths(documents)
                   + QStringLiteral(" 已回访数:") + tenths(visited);
    // Without documents the rate is left out altogether, as there is nothing to divide by.
    if (!documents.isZero())
        text += QStringLiteral(" 回访率:") + percent(visited, documents);
    // Satisfaction is measured against the followed-up documents, not all documents, so this whole
    // part is dropped when there are none.
    if (!visited.isZero()) {
        // Each side joins two grades. The middle grade, YBNumber, belongs to neither, so the two
        // rates need not add up to 100%.
        const Decimal4 satisfied = rows.total(QStringLiteral("MYNumber")) + rows.total(QStringLiteral("FCMYNumber"));
        const Decimal4 unsatisfied =
            rows.total(QStringLiteral("NMYNumber")) + rows.total(QStringLiteral("FCNMYNumber"));
        text += QStringLiteral(" 满意数:") + tenths(satisfied) + QStringLiteral(" 不满意数:") + tenths(unsatisfied)
                + QStringLiteral(" 满意率:") + percent(satisfied, visited) + QStringLiteral(" 不满意率:")
                + percent(unsatisfied, visited);
    }
    return text;
}

TFrmHuifangSum::TFrmHuifangSum(QWidget* parent) : TFrmProcedureReport(followUpSpec(), parent) {}

// Passes the address of RzCBPX while the member is still unset; this holds as long as nothing
// reads the arguments before the last line of the body.
TFrmCustomSum::TFrmCustomSum(QWidget* parent) : TFrmProcedureReport(customerSpec(&RzCBPX), parent)
{
    // the range always holds: its kind combo names it
    Panel->control(CustomerRange.at(0))->hide();
    // From here on the lambda in the spec finds a real combo. It starts on entry 0, 笔数.
    RzCBPX = addSortCombo(QStringLiteral(" 排序方式 → "), customerSortItems(), 0);
}
