/*
 * Turns a fixed table of five message kinds into registrations with the SMS send list. A row holds
 * what differs between the kinds: the caption, whether the staff or the customer is written to,
 * and the column of the message template. The loop derives the name and phone fields from that one
 * flag and hands the finished kind to RegisterSmsKind.
 */
#include "service/ServiceSmsKinds.h"

#include "masterdata/SmsSendList.h"

void RegisterServiceSmsKinds()
{
    const struct
    {
        int kind;
        const char16_t* caption;
        bool toStaff;  // the staff's name and phone, else the customer's
        const char* templateColumn;
    } kinds[] = {{SmsInstallStaffKind, u"安装派工短信", true, "FixPaigDx"},
                 {SmsInstallCustomerKind, u"安装用户短信", false, "FixUserDx"},
                 {SmsServiceStaffKind, u"售后派工短信", true, "ShouhouPgDx"},
                 {SmsServiceCustomerKind, u"售后用户短信", false, "ShouhouUserDx"},
                 {SmsServiceFollowUpKind, u"售后回访短信", false, "FixHuifangDx"}};
    for (const auto& k : kinds) {
        SmsKind sms;
        sms.kind = k.kind;
        sms.caption = QString::fromUtf16(k.caption);
        // Name and phone hang on the same flag, so that the number belongs to the person named:
        // C_name with C_addtel, or UserName with MobilePhone.
        sms.nameField = k.toStaff ? QStringLiteral("C_name") : QStringLiteral("UserName");
        sms.phoneField = k.toStaff ? QStringLiteral("C_addtel") : QStringLiteral("MobilePhone");
        sms.ticks = SmsStartTicks::All;
        sms.templateColumn = QLatin1String(k.templateColumn);
        // the customer's labels of the template editor that name the list's own fields
        if (!k.toStaff)
            sms.labelFields = {{QStringLiteral("客户姓名"), QStringLiteral("UserName")},
                               {QStringLiteral("客户手机"), QStringLiteral("MobilePhone")}};
        RegisterSmsKind(sms);
    }
}
