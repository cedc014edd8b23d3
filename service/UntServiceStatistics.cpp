/*
 * Defines two report forms that run a stored procedure and show its rows in a grid. Each
 * constructor builds a spec with the filters, columns, procedure name, argument lambda and status
 * line, and hands it to the base class. The lambdas read the panel by the names the filters were
 * created under, so the two have to be changed together. The second form adds a category combo,
 * whose index becomes a further argument, and read-only boxes for the hour bands, filled from the
 * system settings at the first show.
 */
#include "service/UntServiceStatistics.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "masterdata/SystemSettings.h"
#include "masterdata/Pickers.h"
#include "service/ServiceReportColumns.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using F = FilterControl;

// One pair of names serves the date filter, the argument lambdas and dateNames in both specs,
// which keeps them in step.
const QStringList Range{QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")};


// "合计:" rows, 单据数 and 已回访数; the follow-up rate while there are
// orders, the satisfaction part while there are follow-ups.
QString followUpTotals(const GridModel& model, int rows)
{
    // The sums are taken by field name from the grid's columns, so these names have to match those
    // in followUpSpec.
    const Decimal4 orders = model.total(QStringLiteral("DanjuNumber"));
    const Decimal4 followed = model.total(QStringLiteral("HuifangNumber"));
    QString text = QStringLiteral("合计:") + QString::number(rows) + QStringLiteral(" 单据数:") + orders.toString(1)
                   + QStringLiteral(" 已回访数:") + followed.toString(1);
    // orders is the divisor of this rate. With 40 orders and 30 followed up the rate is 75
    // percent.
    if (!orders.isZero())
        text += QStringLiteral(" 回访率:") + FormatPercent(followed, orders, 2) + QLatin1Char('%');
    if (!followed.isZero()) {
        // The two good grades are added together, and likewise the two bad ones; YBNumber goes
        // into neither. Of 30 followed up, 24 satisfied and 3 dissatisfied give 80 and 10 percent,
        // so the two rates need not add up to 100.
        const Decimal4 satisfied = model.total(QStringLiteral("MYNumber")) + model.total(QStringLiteral("FCMYNumber"));
        const Decimal4 dissatisfied =
            model.total(QStringLiteral("NMYNumber")) + model.total(QStringLiteral("FCNMYNumber"));
        text += QStringLiteral(" 满意数:") + satisfied.toString(1) + QStringLiteral(" 不满意数:") + dissatisfied.toString(1)
                + QStringLiteral(" 满意率:") + FormatPercent(satisfied, followed, 2) + QLatin1Char('%')
                + QStringLiteral(" 不满意率:") + FormatPercent(dissatisfied, followed, 2) + QLatin1Char('%');
    }
    return text;
}

ProcedureReportSpec followUpSpec()
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmHuifangFixSum");
    c.caption = QStringLiteral("服务回访统计");
    c.filters = {F::dates(Range, QStringLiteral("日期范围"), {}),
                 F::master(QStringLiteral("DepartID"), QStringLiteral("部门"), {}, sckDepartments, {},
                           [](QComboBox* combo) { SelectDepartment(combo); }),
                 F::labelledPerson(QStringLiteral("ZDMan"), QStringLiteral("人员"), {},
                                   [](QComboBox* combo) { SelectPerson(combo); })};
    c.panelHeight = 60;
    c.columns = ServiceReportColumns({{"DepartName", "部门"}, {"C_code", "人员编号"}, {"C_name", "人员姓名"}}, 70)
                + ServiceReportColumns({{"DanjuNumber", "单据数"},
                           {"HuifangNumber", "已回访数"},
                           {"NoHuifangNumber", "未回访数"},
                           {"HuifangLv", "回访率(%)"},
                           {"FCMYNumber", "非常满意数"},
                           {"MYNumber", "满意数"},
                           {"YBNumber", "一般数"},
                           {"NMYNumber", "不满意数"},
                           {"FCNMYNumber", "非常不满意数"},
                           {"ManyiLv", "满意率(%)"},
                           {"NoManyiLv", "不满意率(%)"}},
                          75);
    c.layoutKey = QStringLiteral("DBGrid1_HuifangListSumFix");
    c.exportTitle = QStringLiteral("回访信息表");
    s.function = QStringLiteral("P_RepSell_FixHuifang");
    // The order has to fit the parameters of the procedure: the two dates, the department, the
    // person and a constant 0.
    s.arguments = [](const TQueryFilterPanel& p) {
        return QVariantList{ProcedureArgs::date(p, Range.at(0)), ProcedureArgs::date(p, Range.at(1), true),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")),
                            ProcedureArgs::personOrNull(p, QStringLiteral("ZDMan")), 0};
    };
    s.totals = followUpTotals;
    s.dateNames = Range;
    s.daysBack = 30;
    s.note = QStringLiteral("说明：对安装和售后服务人员回访结果进行分析，同一单有多个人服务均分数量。");
    return s;
}

// The position in this list is the number statement() sends, 0 for 部门 up to 6 for 服务人员. A new or
// moved entry therefore changes what the procedure is asked for.
const QStringList Categories{QStringLiteral("部门"),     QStringLiteral("售后类型"), QStringLiteral("服务性质"),
                             QStringLiteral("购买商店"), QStringLiteral("信息来源"), QStringLiteral("方案类型"),
                             QStringLiteral("服务人员")};

ProcedureReportSpec efficiencySpec()
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmWorkXiaolvSum");
    c.caption = QStringLiteral("效率统计");
    // The DepartFlag condition is given twice, to the filter's list and to its picker; a change
    // has to be made in both.
    c.filters = {F::dates(Range, QStringLiteral("日期范围"), {}),
                 F::master(QStringLiteral("DepartID"), QStringLiteral("部门"), {}, sckDepartments,
                           QStringLiteral(" and DepartFlag = 4"),
                           [](QComboBox* combo) { SelectDepartment(combo, QStringLiteral(" and DepartFlag = 4")); })};
    c.panelHeight = 60;
    // categoryChanged retitles the first column, so TypeName has to lead. The titles of LvNum1 to
    // LvNum5 are defaults that showEvent replaces with the configured hours; LvNum6 and AvgLvNum
    // keep theirs.
    c.columns = QList<GridColumn>{{QStringLiteral("TypeName"), Categories.first(), 100}}
                + ServiceReportColumns({{"SumDan", "总单数"}, {"WwSumDan", "未完单数"}, {"YwSumDan", "已完单数"}}, 70)
                + ServiceReportColumns({{"LvNum1", "24小时数"},
                           {"LvNum2", "48小时数"},
                           {"LvNum3", "72小时数"},
                           {"LvNum4", "96小时数"},
                           {"LvNum5", "120小时数"},
                           {"LvNum6", "其他数"},
                           {"AvgLvNum", "平均耗时"}},
                          75);
    c.exportTitle = QStringLiteral("效率统计表");
    s.function = QStringLiteral("P_RepSearch_WorkXl");
    // Only the panel's three values are built here; statement() appends the category as the
    // fourth.
    s.arguments = [](const TQueryFilterPanel& p) {
        return QVariantList{ProcedureArgs::date(p, Range.at(0)), ProcedureArgs::date(p, Range.at(1), true),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID"))};
    };
    s.totals = [](const GridModel&, int rows) { return QStringLiteral("合计:") + QString::number(rows); };
    s.dateNames = Range;
    s.daysBack = 30;
    s.note = QStringLiteral("说明：时间期限短在系统设置菜单-系统设置-其他设置进行设置");
    return s;
}
} // namespace

TFrmHuifangFixSum::TFrmHuifangFixSum(QWidget* parent) : TFrmProcedureReport(followUpSpec(), parent) {}

TFrmWorkXiaolvSum::TFrmWorkXiaolvSum(QWidget* parent) : TFrmProcedureReport(efficiencySpec(), parent)
{
    CBBoxType = addSortCombo(QStringLiteral("分类项目"), Categories, 0);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    // Connected after addSortCombo has filled the combo, so the filling does not call
    // categoryChanged.
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmWorkXiaolvSum::categoryChanged);
    auto* bands = new QWidget(this);
    auto* row = new QHBoxLayout(bands);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("效率时间段(小时)："), bands));
    // The boxes are named LvWork1 to LvWork5, like the settings showEvent reads into them.
    for (int i = 0; i < 5; ++i) {
        LvWork[i] = new QLineEdit(bands);
        LvWork[i]->setObjectName(QStringLiteral("LvWork%1").arg(i + 1));
        LvWork[i]->setReadOnly(true);
        LvWork[i]->setFixedWidth(40);
        row->addWidget(LvWork[i]);
    }
    Panel->addCell(bands);
}

SqlCondition TFrmWorkXiaolvSum::statement() const
{
    // The base call is needed only for its values. The call is built anew with one argument more,
    // so choosing 购买商店 sends 3 at the end.
    SqlCondition call = TFrmProcedureReport::statement();
    // the category as the list shows it, the first while none is chosen
    call = ProcedureCall(spec().function, call.values + QVariantList{std::max(0, CBBoxType->currentIndex())});
    return call;
}

void TFrmWorkXiaolvSum::categoryChanged()
{
    // the rows shown stay until the next 查询
    QList<GridColumn> shown = DBGrid1->columns();
    // shown is a copy of the grid's columns; the new title takes effect only through applyColumns.
    shown.first().title = CBBoxType->currentText().trimmed();
    DBGrid1->applyColumns(shown);
}

void TFrmWorkXiaolvSum::showEvent(QShowEvent* event)
{
    TFrmProcedureReport::showEvent(event);
    // A show event comes at every show, but the settings are read only at the first.
    if (m_bandsShown)
        return;
    // Set before the read, so after a failed read the default titles stay and later shows do not
    // try again.
    m_bandsShown = true;
    // the band titles follow the settings as they are when the form opens
    QHash<QString, QVariant> settings;
    if (!DM_data || !SystemSettings::read(DM_data->db(), &settings))
        return;
    QList<GridColumn> shown = DBGrid1->columns();
    for (int i = 0; i < 5; ++i) {
        const QVariant hours = settings.value(QStringLiteral("LvWork%1").arg(i + 1));
        // A LvWork2 of 36 fills the second box and titles LvNum2 "36小时数"; a null leaves the box
        // empty and the title at "48小时数".
        LvWork[i]->setText(hours.isNull() ? QString() : hours.toString());
        if (hours.isNull())
            continue;
        for (GridColumn& column : shown) {
            if (column.field == QStringLiteral("LvNum%1").arg(i + 1))
                column.title = hours.toString() + QStringLiteral("小时数");
        }
    }
    DBGrid1->applyColumns(shown);
}
