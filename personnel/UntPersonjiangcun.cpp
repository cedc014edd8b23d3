/*
 * Configures two personnel query windows and leaves the querying and display to their base
 * classes. The rewards window turns its filter panel and a row of radio buttons into one SQL
 * statement, which CommissionPay::rewardList builds whenever statement() is asked for it. The
 * statistics window writes no SQL: its filters are read one by one and handed as arguments to a
 * stored procedure. Both use the same department and person filters, so the control names given
 * there must stay as the argument list looks them up.
 */
#include "personnel/UntPersonjiangcun.h"

#include "masterdata/Pickers.h"
#include "personnel/CommissionPay.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {
using F = FilterControl;

// Used by position: entry 0 is ticked when the window is shown, and entry 1, the choice of date
// kind, is hidden by the constructor. A new name must not shift these two.
const QStringList RewardRange{QStringLiteral("CBZhidan"), QStringLiteral("CBDateKind"), QStringLiteral("InOutDate1"),
                              QStringLiteral("InOutDate2")};
// Entry 0 is the start and entry 1 the end, as the procedure's arguments read them. The range has
// neither a tick box nor a date kind.
const QStringList StatisticsRange{QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")};

// The column is the one the panel compares in its SQL condition. The statistics window passes an
// empty one, because there the choice reaches the database as a procedure argument.
F departmentFilter(const QString& column)
{
    return F::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), column, sckDepartments, {},
                     [](QComboBox* combo) { SelectDepartment(combo); });
}

// As with the department, an empty column is passed where the person becomes a procedure argument.
F personFilter(const QString& column)
{
    return F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("人    员"), column,
                             [](QComboBox* combo) { SelectPerson(combo); });
}

QueryListConfig rewardConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmPersonjiangcun");
    c.caption = QStringLiteral("奖惩查询");
    // The aliases a and b must be those of the statement CommissionPay::rewardList builds, since
    // the panel's conditions go into it as written here.
    c.filters = {departmentFilter(QStringLiteral("b.DepartID")), personFilter(QStringLiteral("b.C_code")),
                 F::dateRange(RewardRange, QStringLiteral("制单日期"), {{QStringLiteral("制单日期"), QStringLiteral("a.DanjuDate")}},
                              0)};
    c.tickedAtShow = {RewardRange.at(0)};
    c.panelHeight = 60;
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
                 {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 70},
                 {QStringLiteral("FixCode"), QStringLiteral("单号"), 100},
                 {QStringLiteral("DanjuDate"), QStringLiteral("单据日期"), 130},
                 {QStringLiteral("JCtypeName"), QStringLiteral("类型"), 80},
                 {QStringLiteral("JCFee"), QStringLiteral("金额"), 70},
                 {QStringLiteral("InputManName"), QStringLiteral("核算人员"), 70},
                 {QStringLiteral("Inputdate"), QStringLiteral("核算日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("说明"), 160}};
    c.layoutKey = QStringLiteral("DBGrid1_PersonJiangcun");
    c.exportTitle = QStringLiteral("提成信息表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    return c;
}

// Paired by index with roleTitles(): entry 0 is ZDNumber with 制单员数, entry 17 SumNumber with 总数量.
// An insertion in one list needs the same insertion in the other.
QStringList roleColumns()
{
    return {QStringLiteral("ZDNumber"),       QStringLiteral("JSNumber"),       QStringLiteral("DYNumber"),
            QStringLiteral("SHNumber"),       QStringLiteral("ZZNumber"),       QStringLiteral("ZZNumber_XS11"),
            QStringLiteral("ZZNumber_CG11"),  QStringLiteral("SafeNumber12"),   QStringLiteral("MassNumber12"),
            QStringLiteral("SongLaNumber13"), QStringLiteral("BanyunNumber13"), QStringLiteral("ResultNumber13"),
            QStringLiteral("HFNumber11"),     QStringLiteral("DZNumber4"),      QStringLiteral("SQNumber5"),
            QStringLiteral("BXNumber5"),      QStringLiteral("FWNumber20"),     QStringLiteral("SumNumber")};
}

QStringList roleTitles()
{
    return {QStringLiteral("制单员数"), QStringLiteral("经手人数"), QStringLiteral("打印员数"), QStringLiteral("审核员数"),
            QStringLiteral("责任人数"), QStringLiteral("销售员数"), QStringLiteral("采购员数"), QStringLiteral("安全员数"),
            QStringLiteral("巡检员数"), QStringLiteral("配送员数"), QStringLiteral("搬运员数"), QStringLiteral("回单员数"),
            QStringLiteral("回访员数"), QStringLiteral("对账员数"), QStringLiteral("申请员数"), QStringLiteral("报销员数"),
            QStringLiteral("服务员数"), QStringLiteral("总数量")};
}

ProcedureReportSpec statisticsSpec()
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmPersonSum");
    c.caption = QStringLiteral("人员统计");
    c.filters = {departmentFilter({}), personFilter({}), F::dates(StatisticsRange, QStringLiteral("日期范围"), {})};
    c.panelHeight = 60;
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
                 {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 70},
                 {QStringLiteral("PensonSx"), QStringLiteral("人员属性"), 100}};
    // The loop runs over the fields and reads the titles with the same index, so a shorter title
    // list would be read past its end.
    const QStringList fields = roleColumns(), titles = roleTitles();
    for (qsizetype i = 0; i < fields.size(); ++i)
        c.columns << GridColumn{fields.at(i), titles.at(i), 60};
    c.layoutKey = QStringLiteral("DBGrid1_PersonListSum");
    c.exportTitle = QStringLiteral("人员统计表");
    s.function = QStringLiteral("P_RepSearch_Penson");
    // The values carry no parameter names, so their order alone ties them to the procedure: start,
    // end, department, person.
    s.arguments = [](const TQueryFilterPanel& p) {
        return QVariantList{ProcedureArgs::date(p, StatisticsRange.at(0)),
                            ProcedureArgs::date(p, StatisticsRange.at(1), true),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")),
                            ProcedureArgs::personOrNull(p, QStringLiteral("ZDMan"))};
    };
    s.totals = [](const GridModel&, int count) { return QStringLiteral("合计:") + QString::number(count); };
    s.dateNames = StatisticsRange;
    s.daysBack = 30;
    s.note = QStringLiteral("统计范围：生产、采购、销售、库房、送货、安装售后、资产、车辆、充值兑换、账务等核心数据选择的人员信息");
    return s;
}
} // namespace

TFrmPersonjiangcun::TFrmPersonjiangcun(QWidget* parent) : TFrmQueryList(rewardConfig(), parent)
{
    DBGrid1->gridModel()->setBlankZeros(true);
    // one kind of date only
    Panel->control(RewardRange.at(1))->hide();
    auto* kinds = new QWidget(this);
    auto* row = new QHBoxLayout(kinds);
    row->setContentsMargins(0, 0, 0, 0);
    KindButtons = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("全部"), QStringLiteral("投诉"), QStringLiteral("回访满意"),
                               QStringLiteral("回访不满意")};
    // The index becomes the button's id, and kind() casts that id to RewardKind. The captions must
    // therefore follow the enum: 回访满意 is button 2, which is RewardKind::Satisfied.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions.at(i), kinds);
        button->setObjectName(QStringLiteral("RBKind%1").arg(i));
        KindButtons->addButton(button, int(i));
        row->addWidget(button);
    }
    KindButtons->button(0)->setChecked(true);
    Panel->addCell(kinds);
}

RewardKind TFrmPersonjiangcun::kind() const
{
    // checkedId() is -1 while no button is checked; the maximum turns that into 0, which is
    // RewardKind::All.
    return static_cast<RewardKind>(std::max(KindButtons->checkedId(), 0));
}

void TFrmPersonjiangcun::setKind(RewardKind kind)
{
    // Only the ids 0 to 3 have a button; for another value button() returns null.
    KindButtons->button(static_cast<int>(kind))->setChecked(true);
}

// Built afresh from the panel and the buttons on each call, so the result follows what the window
// shows at that moment.
SqlCondition TFrmPersonjiangcun::statement() const
{
    FilterBuilder panel;
    Panel->appendConditions(panel);
    return CommissionPay::rewardList(static_cast<int>(kind()), panel.conditions());
}

QString TFrmPersonjiangcun::sumsText() const
{
    return QStringLiteral("金额：") + fieldSum(QStringLiteral("JCFee")).toString(2);
}

QString TFrmPersonjiangcun::totalText(int shown) const
{
    return QStringLiteral("合计：") + QString::number(shown);
}

TFrmPersonSum::TFrmPersonSum(QWidget* parent) : TFrmProcedureReport(statisticsSpec(), parent) {}
