/*
 * Describes the customers' message kinds as data, so the send list and the queue need no code of
 * their own for them. The mass message is filled in singly, the two member messages come from one
 * small table and share one label map, and the promotion gets just a queue name. Each kind names
 * the row fields for the receiver and the column its template comes from.
 */
#include "customers/CustomerSmsKinds.h"

#include "masterdata/SmsSendList.h"

void RegisterCustomerSmsKinds()
{
    SmsKind mass;
    mass.kind = SmsCustomerMassKind;
    mass.caption = QStringLiteral("客户群发短信");
    mass.nameField = QStringLiteral("CustomName");
    mass.phoneField = QStringLiteral("CustomTel");
    mass.ticks = SmsStartTicks::None;
    mass.templateColumn = QStringLiteral("ZulinKehuDx");
    mass.labelFields = {{QStringLiteral("客户名称"), QStringLiteral("CustomName")}};
    mass.listedInQueue = true;
    RegisterSmsKind(mass);

    // the member transaction as read back after an exchange or a top-up
    const QHash<QString, QString> member{
        {QStringLiteral("客户编号"), QStringLiteral("CustomCode")}, {QStringLiteral("客户名称"), QStringLiteral("CustomName")},
        {QStringLiteral("原积分"), QStringLiteral("OldJifen")},     {QStringLiteral("充值积分"), QStringLiteral("Jifen")},
        {QStringLiteral("客户积分"), QStringLiteral("SumJifen")},   {QStringLiteral("原余额"), QStringLiteral("OldCzMoneys")},
        {QStringLiteral("充值金额"), QStringLiteral("CzMoneys")},   {QStringLiteral("客户余额"), QStringLiteral("SumMoneys")},
        {QStringLiteral("兑换积分"), QStringLiteral("DhJifen")},    {QStringLiteral("兑换数量"), QStringLiteral("DhNumber")},
        {QStringLiteral("兑换商品"), QStringLiteral("DhGoodsName")}};
    // What differs between the two member messages; the loop below sets the rest alike for both.
    // Captions are kept as UTF-16 because QStringLiteral takes a literal, not a table value, so
    // they are converted at run time.
    const struct
    {
        int kind;
        const char16_t* caption;
        const char* templateColumn;
    } memberKinds[] = {{SmsPointsExchangeKind, u"积分兑换短信", "ZulinJifenDx"},
                       {SmsTopUpKind, u"充值提现短信", "ZulinTixianDx"}};
    for (const auto& k : memberKinds) {
        SmsKind sms;
        sms.kind = k.kind;
        sms.caption = QString::fromUtf16(k.caption);
        sms.nameField = QStringLiteral("CustomName");
        sms.phoneField = QStringLiteral("CustomTel");
        sms.ticks = SmsStartTicks::All;
        sms.templateColumn = QLatin1String(k.templateColumn);
        // Both kinds take the whole map, so a changed pair reaches the exchange and the top-up
        // message together.
        sms.labelFields = member;
        sms.listedInQueue = true;
        RegisterSmsKind(sms);
    }

    RegisterSmsQueueName(SmsPromotionKind, QStringLiteral("短信促销"));
}
