/*
 * Two windows on the pay of a month: one lists the computed sums by person and can compute the
 * month, the other shows the commission by document from the function P_InertRepCalGs_Mx. Both put
 * a year and a month box on their bar and have CommissionPay::readPeriod() turn the choice into a
 * start and an end. In the first window a query without rows offers to compute, and a successful
 * computation queries again.
 */
#include "personnel/UntPersonCale.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Transaction.h"
#include "masterdata/Pickers.h"
#include "personnel/CommissionPay.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {
using F = FilterControl;

const QString Title = QStringLiteral("系统提示");

QList<FilterControl> personFilters(const QString& departColumn, const QString& personColumn)
{
    // The detail report passes empty column names and fetches the choices by the names DepartID
    // and ZDMan instead, so these names must match the ones in detailSpec().
    return {F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), departColumn, sckDepartments, {},
                      [](QComboBox* combo) { SelectDepartment(combo); }),
            F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("人    员"), personColumn,
                              [](QComboBox* combo) { SelectPerson(combo); })};
}

QList<GridColumn> leadColumns()
{
    return {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
            {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
            {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 70}};
}

// The money columns both lists share, in their order.
QList<GridColumn> moneyColumns()
{
    // The field names have to exist both in the statement of CommissionPay::monthList() and in the
    // result of P_InertRepCalGs_Mx; SumTc is also what the detail report totals.
    return {{QStringLiteral("MadeTc"), QStringLiteral("生产提成"), 70},
            {QStringLiteral("JijianTc"), QStringLiteral("计件提成"), 70},
            {QStringLiteral("YewuTc"), QStringLiteral("销售提成"), 70},
            {QStringLiteral("DaijiaTc"), QStringLiteral("配送提成"), 70},
            {QStringLiteral("BanyunTc"), QStringLiteral("搬运提成"), 70},
            {QStringLiteral("FixTc"), QStringLiteral("安装售后提成"), 80},
            {QStringLiteral("HfOKTc"), QStringLiteral("回访奖励"), 70},
            {QStringLiteral("JiaBanTc"), QStringLiteral("加班金额"), 70},
            {QStringLiteral("HfNoKk"), QStringLiteral("回访扣款"), 70},
            {QStringLiteral("TousuKk"), QStringLiteral("投诉扣款"), 70},
            {QStringLiteral("QingjiaKK"), QStringLiteral("请假扣款"), 70},
            {QStringLiteral("SumTc"), QStringLiteral("总提成"), 70}};
}

QueryListConfig caleConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmPersonCale");
    c.caption = QStringLiteral("工资提成核算");
    // The alias b must fit the statement that CommissionPay::monthList() builds, since the panel's
    // conditions are handed to it.
    c.filters = personFilters(QStringLiteral("b.DepartID"), QStringLiteral("b.C_code"));
    c.panelHeight = 40;
    c.columns = leadColumns();
    c.columns += QList<GridColumn>{{QStringLiteral("YeNumber"), QStringLiteral("业务数"), 60},
                                   {QStringLiteral("DjNumber"), QStringLiteral("配送数"), 60},
                                   {QStringLiteral("FixNumber"), QStringLiteral("安装售后数"), 70},
                                   {QStringLiteral("HfOKNumber"), QStringLiteral("回访满意数"), 70},
                                   {QStringLiteral("HfNoNumber"), QStringLiteral("回访不满意数"), 80},
                                   {QStringLiteral("TsNumber"), QStringLiteral("投诉数"), 60}};
    c.columns += moneyColumns();
    c.columns += QList<GridColumn>{{QStringLiteral("InitGz"), QStringLiteral("基本工资"), 70},
                                   {QStringLiteral("OntherGz"), QStringLiteral("其他补贴"), 70},
                                   {QStringLiteral("SumGs"), QStringLiteral("总工资"), 80},
                                   {QStringLiteral("InputManName"), QStringLiteral("核算人员"), 70},
                                   {QStringLiteral("Inputdate"), QStringLiteral("核算日期"), 130},
                                   {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    c.layoutKey = QStringLiteral("DBGrid1_PersonCale");
    c.exportTitle = QStringLiteral("提成信息表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}

// The year (this year ± 10) and month ("01" … "12") boxes, this month chosen.
void makeMonthBoxes(QWidget* owner, QComboBox*& year, QComboBox*& month)
{
    // The date is read once, so the year range and the chosen month agree even at midnight. In
    // 2024 the years run from 2014 to 2034. The boxes are returned through the reference
    // parameters and deleted with their owner.
    const QDate today = QDate::currentDate();
    year = new QComboBox(owner);
    year->setObjectName(QStringLiteral("CBYear"));
    for (int y = today.year() - 10; y <= today.year() + 10; ++y)
        year->addItem(QString::number(y));
    year->setCurrentText(QString::number(today.year()));
    month = new QComboBox(owner);
    month->setObjectName(QStringLiteral("CBMonth"));
    // Padded to two digits: 3 becomes "03".
    for (int m = 1; m <= 12; ++m)
        month->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // The index counts from 0, so March (3) is index 2.
    month->setCurrentIndex(today.month() - 1);
}

int chosen(const QComboBox* box)
{
    // toInt() reads base 10, so the leading zero does no harm: "08" gives 8.
    return box->currentText().toInt();
}

// The period of the boxes' month; none, told why, when the settings give none.
std::optional<PayPeriod> periodOrTell(const QComboBox* year, const QComboBox* month)
{
    QString refusal;
    try {
        // There are two ways to get no period: an empty result with its reason in `refusal`, or a
        // QueryError from the database. Both are shown to the user here and end as nullopt, so a
        // caller just stops and shows nothing more.
        const std::optional<PayPeriod> period = CommissionPay::readPeriod(chosen(year), chosen(month), &refusal);
        if (!period)
            Tell(MsgPurpose::Refusal, refusal, Title);
        return period;
    } catch (const QueryError& e) {
        ShowError(DatabaseFailureText(e.error()), Title);
        return std::nullopt;
    }
}

QString countText(int rows)
{
    return QStringLiteral("合计：") + QString::number(rows);
}

// Takes the addresses of the window's box pointers, because it runs before the boxes are made. It
// may store these addresses but not follow them; the lambda does so at query time, when the boxes
// exist.
ProcedureReportSpec detailSpec(QComboBox* const* year, QComboBox* const* month)
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmPersonGsMingxi");
    c.caption = QStringLiteral("提成明细");
    c.filters = personFilters({}, {});
    c.panelHeight = 40;
    c.columns = leadColumns();
    c.columns += QList<GridColumn>{{QStringLiteral("JCtypeName"), QStringLiteral("单据类型"), 80},
                                   {QStringLiteral("FixCode"), QStringLiteral("业务单号"), 100},
                                   {QStringLiteral("DanjuDate"), QStringLiteral("单据日期"), 130}};
    c.columns += moneyColumns();
    c.layoutKey = QStringLiteral("DBGrid1_PersonGsMingxi");
    c.exportTitle = QStringLiteral("提成信息表");
    s.function = QStringLiteral("P_InertRepCalGs_Mx");
    s.arguments = [year, month](const TQueryFilterPanel& p) {
        QString refusal;
        // A refusal is not shown here, as beforeQuery() has already told it. Null dates then keep
        // the list at four arguments, whose order (start, end, department, person) is that of the
        // function's parameters.
        const std::optional<PayPeriod> period = CommissionPay::readPeriod(chosen(*year), chosen(*month), &refusal);
        return QVariantList{period ? period->start : QDate(), period ? period->end : QDate(),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")),
                            ProcedureArgs::personOrNull(p, QStringLiteral("ZDMan"))};
    };
    s.totals = [](const GridModel& rows, int count) {
        return countText(count) + QStringLiteral("    提成金额：")
               + rows.total(QStringLiteral("SumTc")).toString(2);
    };
    return s;
}
} // namespace

TFrmPersonCale::TFrmPersonCale(QWidget* parent) : TFrmQueryList(caleConfig(), parent)
{
    DBGrid1->gridModel()->setBlankZeros(true);
    // statement() reads both boxes, so no query may run before this line.
    makeMonthBoxes(this, CBYear, CBMonth);
    addBarWidget(new QLabel(QStringLiteral(" 年份 "), this));
    addBarWidget(CBYear);
    addBarWidget(new QLabel(QStringLiteral(" 月份 "), this));
    addBarWidget(CBMonth);
    BtnCale = Toolbar->addButton(QStringLiteral("BtnCale"), QStringLiteral("核算"));
    connect(BtnCale, &QToolButton::clicked, this, &TFrmPersonCale::CaleClick);
}

QString TFrmPersonCale::logModule() const
{
    return QStringLiteral("提成核算");
}

QString TFrmPersonCale::enterRemark() const
{
    return QStringLiteral("进入提成核算");
}

SqlCondition TFrmPersonCale::statement() const
{
    // The month boxes sit on the bar, outside the filter panel, so the month is passed on its own
    // beside the panel's conditions.
    FilterBuilder panel;
    Panel->appendConditions(panel);
    return CommissionPay::monthList(chosen(CBYear), chosen(CBMonth), panel.conditions());
}

void TFrmPersonCale::afterQuery(bool opened)
{
    // `opened` is tested first because a failed query must not pass for a month without rows. A
    // yes leads through CaleClick() to a new query and so back to this method.
    if (opened && DBGrid1->recordCount() == 0
        && Tell(MsgPurpose::Question, QStringLiteral("本月未核算，是否马上核算?"), Title) == IDYES)
        CaleClick();
}

QString TFrmPersonCale::sumsText() const
{
    return QStringLiteral("总工资：") + fieldSum(QStringLiteral("SumGs")).toString(2);
}

QString TFrmPersonCale::totalText(int shown) const
{
    return countText(shown);
}

void TFrmPersonCale::CaleClick()
{
    const int year = chosen(CBYear), month = chosen(CBMonth);
    // Comes before any question, so the user is not asked about a month that has no valid period.
    const std::optional<PayPeriod> period = periodOrTell(CBYear, CBMonth);
    if (!period)
        return;
    bool computed = false;
    try {
        computed = CommissionPay::isComputed(year, month);
    } catch (const QueryError& e) {
        ShowError(DatabaseFailureText(e.error()), Title);
        return;
    }
    // A month computed for the first time runs without a question; one already computed is
    // replaced after a yes.
    if (computed && Tell(MsgPurpose::Question, QStringLiteral("本月已经核算，是否需要重新核算?"), Title) != IDYES)
        return;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel's filters are not passed: the run is for the month as a whole, whichever
    // department or person is chosen in the list.
    const bool ok = CommissionPay::run(*period, year, month, DM_data->LoginUserID, &error);
    // Override cursors stack, so this undoes the one set above, and does so before a message box
    // appears.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ShowError(error, Title);
        return;
    }
    Tell(MsgPurpose::Success, QStringLiteral("核算成功！"), Title);
    // Queries again so that the list shows the new sums.
    QueryClick();
}

// The base class is built before the members, so their addresses can be passed but their values
// are not yet set; the body fills them.
TFrmPersonGsMingxi::TFrmPersonGsMingxi(QWidget* parent) : TFrmProcedureReport(detailSpec(&CBYear, &CBMonth), parent)
{
    makeMonthBoxes(this, CBYear, CBMonth);
    addBarWidget(new QLabel(QStringLiteral(" 年份 "), this));
    addBarWidget(CBYear);
    addBarWidget(new QLabel(QStringLiteral(" 月份 "), this));
    addBarWidget(CBMonth);
}

bool TFrmPersonGsMingxi::beforeQuery()
{
    // Reads the period just to show a refusal or database failure before the report runs; the
    // argument lambda reads it again for its dates.
    return periodOrTell(CBYear, CBMonth).has_value();
}
