/*
 * Configures a query list that puts sales targets beside what was sold, for quantity and for
 * money. The constructor hands the base form a finished configuration; statement() later turns the
 * state of the filter panel into the SQL, and sumsText() builds the totals from sums of the listed
 * fields. Field names tie the parts together: sumsText() asks for its sums by names that also
 * stand in the column list, so a renamed column has to be renamed in both places.
 */
#include "sales/UntSellRenwuFenxi.h"

#include "core/DecimalText.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

namespace {
QueryListConfig targetConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmSellRenwuFenxi");
    c.caption = QStringLiteral("销售任务分析");
    // The date range tests only the day a target begins. A target running from 1 to 31 March is
    // not found by a range of 10 to 20 March, although it was in force then.
    c.filters = {
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("b.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::labelledPerson(QStringLiteral("SellMan"), QStringLiteral("人    员"), QStringLiteral("b.C_code"),
                          [](QComboBox* combo) { SelectPerson(combo, 1); }),
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("任务日期"), {{QStringLiteral("任务日期"), QStringLiteral("a.BeginDate")}}, 0),
    };
    // Has to repeat the first control name given to the date range above.
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    c.panelHeight = 60;
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
                 {QStringLiteral("C_name"), QStringLiteral("姓名"), 70},
                 {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 80},
                 {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 80},
                 {QStringLiteral("SetNumber"), QStringLiteral("任务数量"), 70},
                 {QStringLiteral("SellNumber"), QStringLiteral("销售数量"), 70},
                 {QStringLiteral("NumberLv"), QStringLiteral("数量完成率(%)"), 90},
                 {QStringLiteral("SetValue"), QStringLiteral("任务金额"), 80},
                 {QStringLiteral("SellMoney"), QStringLiteral("销售金额"), 80},
                 {QStringLiteral("MoneysLv"), QStringLiteral("金额完成率(%)"), 90},
                 {QStringLiteral("Notes"), QStringLiteral("任务说明"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_SellRenwuFenxi");
    c.exportTitle = QStringLiteral("销售任务分析表");
    c.decimals = 0;
    return c;
}

// "任务数量：t 销售数量：s 完成率：r%": the rate only for a target total not 0.
QString targetPane(const QString& target, const QString& sold, Decimal4 targetTotal, Decimal4 soldTotal)
{
    QString text = target + targetTotal.toString(2) + QLatin1Char(' ') + sold + soldTotal.toString(2);
    // The sold total is the part and the target total the whole: 150 sold of a target of 200 gives
    // 75. An empty result stands for "no rate", and then the label and the percent sign are left
    // out with it.
    const QString rate = FormatPercent(soldTotal, targetTotal, 2);
    if (!rate.isEmpty())
        text += QStringLiteral(" 完成率：") + rate + QLatin1Char('%');
    return text;
}
} // namespace

TFrmSellRenwuFenxi::TFrmSellRenwuFenxi(QWidget* parent) : TFrmQueryList(targetConfig(), parent)
{
    DBGrid1->gridModel()->setBlankZeros(true);
}

SqlCondition TFrmSellRenwuFenxi::statement() const
{
    FilterBuilder filters;
    Panel->appendConditions(filters);
    // Added on every query, whether or not a department is chosen in the panel.
    filters.departScope(QStringLiteral("b"));
    return SalesTargetStatement(filters);
}

QString TFrmSellRenwuFenxi::sumsText() const
{
    // Both rates come from the totals, not from the rates of the rows. Rows with 50 sold of 100
    // and 10 sold of 10 give 60 / 110, about 54.55%, where the mean of the two row rates would be
    // 75%.
    return targetPane(QStringLiteral("任务数量："), QStringLiteral("销售数量："), fieldSum(QStringLiteral("SetNumber")),
                      fieldSum(QStringLiteral("SellNumber")))
           + QStringLiteral("    ")
           + targetPane(QStringLiteral("任务金额："), QStringLiteral("销售金额："), fieldSum(QStringLiteral("SetValue")),
                        fieldSum(QStringLiteral("SellMoney")));
}
