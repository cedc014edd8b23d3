/*
 * Shows the expense balance per person as a query list. ExpenseBalanceConfig describes the filter
 * panel, the columns and the fixed settings, and the constructor hands it to TFrmQueryList. For a
 * search, statement() calls query(), which reads the panel into an ExpenseBalanceQuery, and
 * ExpenseBalanceStatement turns that into SQL. The controls are looked up by the names given in
 * the config, so a name changed there must change in query() too.
 */
#include "accounts/UntFyYuE.h"

#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <algorithm>

namespace {
QueryListConfig ExpenseBalanceConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFyYuE");
    c.caption = QStringLiteral("费用余额");
    // The order of the three date kinds is part of the contract with query(), which casts the
    // combo's index to ExpenseDateKind: 打印日期 is second, so choosing it gives the value 1.
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QString(),
                     {{QStringLiteral("发生日期"), QStringLiteral("x.InOutDate")},
                      {QStringLiteral("打印日期"), QStringLiteral("x.PrintDate")},
                      {QStringLiteral("审核日期"), QStringLiteral("x.CheckDate")}},
                     0),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"), sckDepartments,
                  {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::labelledPerson(QStringLiteral("SellMan"), QStringLiteral("人员姓名"), QStringLiteral("a.C_code"),
                          [](QComboBox* combo) { SelectPerson(combo); }),
    };
    c.panelHeight = 70;
    c.columns = {GridColumnOf("DepartName", "部门", 90),           GridColumnOf("C_code", "人员编号", 70),
                 GridColumnOf("C_name", "人员姓名", 70),           GridColumnOf("C_addtel", "人员电话", 90),
                 GridColumnOf("InitMoney", "上期期初", 80),        GridColumnOf("YwMoney", "申请金额", 80),
                 GridColumnOf("SkMoney", "抵扣金额", 80),          GridColumnOf("Yue", "申请余额", 80),
                 GridColumnOf("InitBxMoney", "上期报销", 80),      GridColumnOf("InitSjbxMoneys", "上期实报", 80),
                 GridColumnOf("BxMoney", "报销金额", 80),          GridColumnOf("SjbxMoneys", "实报金额", 80),
                 GridColumnOf("LJBxMoney", "累计报销", 80),        GridColumnOf("LJSjbxMoneys", "累计实报", 80)};
    c.layoutKey = QStringLiteral("DBGrid1_FeeYueSum");
    c.exportTitle = QStringLiteral("费用余额表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    // The constructor hides this box, so the user cannot tick it; query() reads the two dates
    // without looking at it.
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    return c;
}
} // namespace

TFrmFyYuE::TFrmFyYuE(QWidget* parent) : TFrmQueryList(ExpenseBalanceConfig(), parent)
{
    // the period always applies
    Panel->control(QStringLiteral("CBZhidan"))->hide();
    // Months without movement would otherwise fill the wide row of money columns with zeros.
    DBGrid1->gridModel()->setBlankZeros(true);
}

// Reads the panel afresh on each call and keeps nothing. The date controls must exist under these
// names and types, because the cast results are used at once; the department and person boxes are
// tested first.
ExpenseBalanceQuery TFrmFyYuE::query() const
{
    ExpenseBalanceQuery q;
    // the combo takes no typing: one of its three kinds is always chosen
    const auto* kind = qobject_cast<const QComboBox*>(Panel->control(QStringLiteral("CBDate")));
    // The clamp keeps the cast within the three kinds: an index of -1, which a combo without a
    // selection reports, becomes 0, 发生日期.
    q.dateKind = static_cast<ExpenseDateKind>(std::clamp(kind->currentIndex(), 0, 2));
    // Only the calendar day is taken; a time of day held by the control is dropped, here and for
    // the end date.
    q.from = qobject_cast<const QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate1")))->date();
    q.to = qobject_cast<const QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate2")))->date();
    if (const auto* depart = qobject_cast<const ScopedComboBox*>(Panel->control(QStringLiteral("CMBDepartID"))))
        q.departId = depart->selectedID();
    if (const auto* person = qobject_cast<const ScopedComboBox*>(Panel->control(QStringLiteral("SellMan"))))
        q.person = person->selectedCode();
    return q;
}

SqlCondition TFrmFyYuE::statement() const
{
    return ExpenseBalanceStatement(query());
}

// Each pane names a field of the config's columns, so renaming a column there means renaming it
// here.
QString TFrmFyYuE::sumsText() const
{
    // 上期报销 and 上期实报 have no total
    const std::pair<const char*, const char*> panes[] = {
        {"上期期初：", "InitMoney"}, {"申请金额：", "YwMoney"},     {"抵扣金额：", "SkMoney"},
        {"余额：", "Yue"},           {"报销金额：", "BxMoney"},     {"实报金额：", "SjbxMoneys"},
        {"累计报销：", "LJBxMoney"}, {"累计实报：", "LJSjbxMoneys"}};
    QStringList texts;
    // The captions hold Chinese text and need UTF-8 decoding; the field names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto& [caption, field] : panes)
        texts << QString::fromUtf8(caption) + money(fieldSum(QLatin1String(field)));
    return texts.join(QStringLiteral("  "));
}
