/*
 * Lists overtime and leave records through the register list base class, which gets nearly
 * everything from one specification: the selects, filters, columns and the editor to open. Filter
 * choices become SQL fragments, and the fetched rows are coloured by their type. After a query the
 * window adds up the hours and amounts and writes them to status labels that the constructor has
 * created.
 */
#include "personnel/UntWorkKaohe.h"

#include "masterdata/Pickers.h"
#include "personnel/OvertimeLeave.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QLabel>

// Static, because the constructor passes the result to the base class before this object's own
// part exists.
RegisterSpec TFrmWorkKaohe::listSpec()
{
    RegisterSpec s;
    s.traits = OvertimeLeaveTraits();
    s.objectName = QStringLiteral("FrmWorkKaohe");
    s.name = QStringLiteral("WorkKaohe");
    s.listSelect = OvertimeLeaveListSelect();
    s.orderBy = QStringLiteral(" order by a.DanDate desc");
    s.dateKinds = {{QStringLiteral("发生日期"), QStringLiteral("a.DanDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    // The general state filter is off; the choices COMcheck and cmbPrint below take its place.
    s.stateFilter = false;
    // In each choice the captions and SQL fragments are paired by position, and a fragment starts
    // with " and " because it extends an existing condition. Bit 2 of DanjuFlag means checked and
    // bit 1 printed: a flag of 3 matches 已审核 and 已打印, a flag of 2 matches 已审核 and 未打印.
    s.filters = {
        FilterControl::dictionary(QStringLiteral("WorkTimeDuan"), QStringLiteral("工作时段"),
                                  QStringLiteral("a.WorkTimeDuan"), WorkPeriods),
        FilterControl::dictionary(QStringLiteral("WorkDayType"), QStringLiteral("工作日类型"),
                                  QStringLiteral("a.WorkDayType"), WorkDayTypes),
        FilterControl::choice(QStringLiteral("InoutType"), QStringLiteral("加班请假"),
                              {QStringLiteral("加班"), QStringLiteral("请假")},
                              {QStringLiteral(" and a.InoutType = 0 "), QStringLiteral(" and a.InoutType = 1 ")}),
        FilterControl::text(QStringLiteral("Notes"), QStringLiteral("备注"), QStringLiteral("a.Notes")),
        FilterControl::text(QStringLiteral("Danhao"), QStringLiteral("考核单号"), QStringLiteral("a.Danhao")),
        FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                              {QStringLiteral("未审核"), QStringLiteral("已审核")},
                              {QStringLiteral(" and a.DanjuFlag & 2 = 0 "), QStringLiteral(" and a.DanjuFlag & 2 = 2 ")}),
        FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                              {QStringLiteral("未打印"), QStringLiteral("已打印")},
                              {QStringLiteral(" and a.DanjuFlag & 1 = 0 "), QStringLiteral(" and a.DanjuFlag & 1 = 1 ")})};
    s.personKinds = {{QStringLiteral("加班/请假人"), QStringLiteral("a.C_code")},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    s.columns = {GridColumnOf("DanDate", "发生日期", 120),          GridColumnOf("Danhao", "考核单号", 100),
                 GridColumnOf("DepartName", "部门", 80),            GridColumnOf("C_codeName", "加班请假人", 80),
                 GridColumnOf("InoutTypeName", "加班请假", 60),     GridColumnOf("WorkDayTypeName", "工作日类型", 80),
                 GridColumnOf("WorkTimeDuanName", "工作日段", 70),  GridColumnOf("BeginDate", "开始日期", 120),
                 GridColumnOf("EndDate", "结束日期", 120),          GridColumnOf("HourAmount", "发生小时", 70),
                 GridColumnOf("BuZhuMoneys", "补助金额", 80),       GridColumnOf("KouMoneys", "扣款金额", 80),
                 GridColumnOf("InputManName", "制单人", 70),        GridColumnOf("CheckManName", "审核人", 70),
                 GridColumnOf("CheckDate", "审核日期", 120),        GridColumnOf("PrintManName", "打印人", 70),
                 GridColumnOf("PrintDate", "打印日期", 120),        GridColumnOf("PrintNum", "打印次数", 60),
                 GridColumnOf("Notes", "备注", 120)};
    s.summarySelect = OvertimeLeaveSummarySelect();
    s.summaryTail = OvertimeLeaveSummaryTail();
    s.summaryColumns = {GridColumnOf("DepartName", "部门", 80),      GridColumnOf("C_code", "人员编号", 80),
                        GridColumnOf("C_name", "人员姓名", 80),      GridColumnOf("C_addtel", "联系电话", 100),
                        GridColumnOf("JiabanHour", "加班小时", 70),  GridColumnOf("QingjiaHour", "请假小时", 70),
                        GridColumnOf("ChayiHour", "差异小时", 70),   GridColumnOf("BuZhuMoneys", "补助金额", 80),
                        GridColumnOf("KouMoneys", "扣款金额", 80),   GridColumnOf("ChayiMoneys", "差异金额", 80)};
    s.requeryKeepsTotals = true;
    s.panelHeight = 110;
    s.viewOnDoubleClick = false;
    // The second argument is dropped: the editor is opened by the record's key alone.
    s.openEditor = [](int key, bool) { ShowOvertimeLeaveEdit(key); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmWorkKaohe::TFrmWorkKaohe(QWidget* parent) : TFrmRegisterList(listSpec(), parent)
{
    GridModel* model = DBGrid1->gridModel();
    // The field is looked up for each row by name rather than kept as a number, as its position
    // depends on the select. InoutType is no grid column, only InoutTypeName is, so the select
    // must go on delivering it. Without the field the index is negative, and the row keeps the
    // default colour, which the invalid QColor() stands for.
    model->setRowColor([model](const GridModel::Row& row) {
        const int kind = model->fieldIndex(QStringLiteral("InoutType"));
        return kind >= 0 && row.at(kind).toInt() == olLeave ? QColor(Qt::red) : QColor();
    });
    // Creates a status label owned by the window and returns it. The first label's pointer is not
    // kept because its text stays fixed; the other four are rewritten by afterQuery().
    const auto pane = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        addStatusWidget(label);
        return label;
    };
    pane("RzStatusPane2", QStringLiteral("请假：红色字体显示"));
    RzStatusPane3 = pane("RzStatusPane3", QStringLiteral("小时："));
    RzStatusPane4 = pane("RzStatusPane4", QStringLiteral("补助金额："));
    RzStatusPane5 = pane("RzStatusPane5", QStringLiteral("扣款金额："));
    RzStatusPane6 = pane("RzStatusPane6", QStringLiteral("补扣差异："));
}

// The base class handles the result first, then the sums are taken. The labels are rewritten
// whatever opened says. The difference is allowance minus deduction, so it turns negative when
// more is deducted: 120.5 allowed and 200 deducted give -79.5.
void TFrmWorkKaohe::afterQuery(bool opened)
{
    TFrmRegisterList::afterQuery(opened);
    // overtime and leave hours alike; a missing value counts 0
    const Decimal4 hours = fieldSum(QStringLiteral("HourAmount"));
    const Decimal4 allowance = fieldSum(QStringLiteral("BuZhuMoneys"));
    const Decimal4 deduction = fieldSum(QStringLiteral("KouMoneys"));
    RzStatusPane3->setText(QStringLiteral("小时：") + money(hours));
    RzStatusPane4->setText(QStringLiteral("补助金额：") + money(allowance));
    RzStatusPane5->setText(QStringLiteral("扣款金额：") + money(deduction));
    RzStatusPane6->setText(QStringLiteral("补扣差异：") + money(allowance - deduction));
}
