/*
 * Shows staff birthdays in a TFrmDueList: the configuration with columns, layout key and export
 * title goes to the base class, and the statement override supplies the query for a number of
 * days. The SQL comes from CustomerList::staffBirthdays, so the column keys here and that query
 * have to be changed together.
 */
#include "customers/UntPensonBrth.h"

#include "customers/CustomerList.h"
#include "masterdata/BulkMessages.h"
#include "masterdata/PersonListService.h"

namespace {
DueListConfig PensonBrthConfig()
{
    DueListConfig c;
    c.objectName = QStringLiteral("FrmPensonBrth");
    c.caption = QStringLiteral("员工生日");
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("C_code"), QStringLiteral("人员编码"), 70},
                 {QStringLiteral("C_name"), QStringLiteral("姓名"), 70},
                 {QStringLiteral("C_sex"), QStringLiteral("性别"), 40},
                 {QStringLiteral("DT_birthday"), QStringLiteral("出生日期"), 80},
                 {QStringLiteral("BirthDay"), QStringLiteral("距生日天数"), 70},
                 {QStringLiteral("OnWorkDate"), QStringLiteral("入职日期"), 80},
                 {QStringLiteral("C_dutyS"), QStringLiteral("职位"), 70},
                 {QStringLiteral("C_duty"), QStringLiteral("职称"), 70},
                 {QStringLiteral("C_addtel"), QStringLiteral("电话手机"), 100},
                 {QStringLiteral("C_adder"), QStringLiteral("联系地址"), 150},
                 {QStringLiteral("C_sfnumber"), QStringLiteral("证件号码"), 120},
                 {QStringLiteral("JszCode"), QStringLiteral("驾驶证号"), 100},
                 {QStringLiteral("PensonSx"), QStringLiteral("人员属性"), 120},
                 {QStringLiteral("C_sremark"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_PensonBrth");
    c.exportTitle = QStringLiteral("员工生日表");
    // Captures nothing, so it stays valid after this function has returned and the form holds the
    // configuration.
    c.sms = [](const GridModel& rows) { ShowSmsSendList(rows, SmsStaffKind, QString()); };
    return c;
}
} // namespace

TFrmPensonBrth::TFrmPensonBrth(QWidget* parent) : TFrmDueList(PensonBrthConfig(), parent) {}

SqlCondition TFrmPensonBrth::statement(int days) const
{
    // The day count is passed on unchanged; where the window begins and ends is decided in that
    // one query.
    return CustomerList::staffBirthdays(days);
}
