/*
 * Builds the birthday list of customers on top of the generic due list. The constructor passes
 * TFrmDueList one configuration holding the captions, columns, layout key, export title and SMS
 * action, and statement() supplies the query for a given number of days. Nothing here keeps state
 * of its own.
 */
#include "customers/UntCustomBrth.h"

#include "customers/CustomerList.h"
#include "customers/CustomerSmsKinds.h"
#include "masterdata/BulkMessages.h"

namespace {
// A free function, because its result is needed before the base class is constructed and no member
// may be used then.
DueListConfig CustomBrthConfig()
{
    DueListConfig c;
    c.objectName = QStringLiteral("FrmCustomBrth");
    c.caption = QStringLiteral("客户生日");
    c.columns = {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("TypeName"), QStringLiteral("客户类型"), 80},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号|会员号"), 90},
                 {QStringLiteral("CustomName"), QStringLiteral("客户名称"), 90},
                 {QStringLiteral("CustomSex"), QStringLiteral("性别"), 40},
                 {QStringLiteral("CustomTel"), QStringLiteral("电话"), 100},
                 {QStringLiteral("CustomByTel"), QStringLiteral("备用电话"), 100},
                 {QStringLiteral("CustomAdder"), QStringLiteral("客户地址"), 150},
                 {QStringLiteral("Zhengjian"), QStringLiteral("证件名称"), 70},
                 {QStringLiteral("ZhengjianCode"), QStringLiteral("证件号码"), 120},
                 {QStringLiteral("BirthDate"), QStringLiteral("生日"), 80},
                 {QStringLiteral("BirthDay"), QStringLiteral("距生日天数"), 70},
                 {QStringLiteral("CustomGs"), QStringLiteral("公司名称"), 120},
                 {QStringLiteral("JszCode"), QStringLiteral("介绍人员"), 60},
                 {QStringLiteral("Notes"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_CustomBrth");
    c.exportTitle = QStringLiteral("客户生日表");
    // Captures nothing and works on the rows passed at call time, so the callback does not depend
    // on the form.
    c.sms = [](const GridModel& rows) { ShowSmsSendList(rows, SmsCustomerMassKind, QString()); };
    return c;
}
} // namespace

TFrmCustomBrth::TFrmCustomBrth(QWidget* parent) : TFrmDueList(CustomBrthConfig(), parent) {}

SqlCondition TFrmCustomBrth::statement(int days) const
{
    return CustomerList::customerBirthdays(days);
}
