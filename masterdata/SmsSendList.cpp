#include "masterdata/SmsSendList.h"

#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/CompanyRecord.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString CompanyNameLabel = QStringLiteral("公司名称");
const QString CompanyTelLabel = QStringLiteral("公司电话");

QString placeholderValue(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().trimmed();
}

} // namespace

SmsKind SmsKindOf(int kind)
{
    using T = SmsStartTicks;
    struct Row
    {
        const char* caption;
        const char* name;
        const char* phone;
        T ticks;
        const char* column;
    };
    static const Row rows[] = {
        {"短信发送", "khxm", "ketel", T::AsLeft, ""},
        {"销售短信", "UserName", "UserTele", T::All, "ZulinUserDx"},
        {"销售送货短信", "UserName", "UserTele", T::All, "ZulinSjDx"},
        {"销售回访短信", "UserName", "UserTele", T::All, "ZulinJieSDx"},
        {"短信发送", "C_name", "C_addtel", T::AsLeft, ""},
        {"短信发送", "khxm", "ketel", T::AsLeft, ""},
        {"客户群发短信", "CustomName", "CustomTel", T::None, "ZulinKehuDx"},
        {"积分兑换短信", "CustomName", "CustomTel", T::All, "ZulinJifenDx"},
        {"充值提现短信", "CustomName", "CustomTel", T::All, "ZulinTixianDx"},
        {"员工短信", "C_name", "C_addtel", T::None, "ZulinPensonDx"},
        {"安装派工短信", "C_name", "C_addtel", T::All, "FixPaigDx"},
        {"安装用户短信", "UserName", "MobilePhone", T::All, "FixUserDx"},
        {"售后派工短信", "C_name", "C_addtel", T::All, "ShouhouPgDx"},
        {"售后用户短信", "UserName", "MobilePhone", T::All, "ShouhouUserDx"},
        {"售后回访短信", "UserName", "MobilePhone", T::All, "FixHuifangDx"},
    };
    SmsKind k;
    k.kind = kind;
    const Row& r = (kind >= 0 && kind <= 14) ? rows[kind] : rows[0];
    k.caption = QString::fromUtf8(r.caption);
    k.nameField = QLatin1String(r.name);
    k.phoneField = QLatin1String(r.phone);
    k.ticks = r.ticks;
    k.templateColumn = QLatin1String(r.column);
    // The labels of the template editor that name the list's own fields.
    if (kind >= 1 && kind <= 3) {
        k.labelFields = {{"用户姓名", "UserName"}, {"联系电话", "UserTele"}};
    } else if (kind == 6) {
        k.labelFields = {{"客户名称", "CustomName"}};
    } else if (kind == 7 || kind == 8) {
        // the member transaction as read back after an exchange or a top-up
        k.labelFields = {{"客户编号", "CustomCode"}, {"客户名称", "CustomName"}, {"原积分", "OldJifen"},
                         {"充值积分", "Jifen"},      {"客户积分", "SumJifen"},    {"原余额", "OldCzMoneys"},
                         {"充值金额", "CzMoneys"},   {"客户余额", "SumMoneys"},   {"兑换积分", "DhJifen"},
                         {"兑换数量", "DhNumber"},   {"兑换商品", "DhGoodsName"}};
    } else if (kind == 9) {
        k.labelFields = {{"员工姓名", "C_name"}, {"员工生日", "DT_birthday"}};
    } else if (kind == 11 || kind == 13 || kind == 14) {
        k.labelFields = {{"客户姓名", "UserName"}, {"客户手机", "MobilePhone"}};
    }
    return k;
}

QList<int> SmsQueueKinds()
{
    return {1, 2, 3, 6, 7, 8, 9, SmsPromotionKind};
}

QString SmsQueueKindName(const QVariant& kind)
{
    bool ok = false;
    const int value = kind.toInt(&ok);
    if (kind.isNull() || !ok || !SmsQueueKinds().contains(value))
        return QStringLiteral("手动添加");
    // the send list's installation kinds share the promotion's number; the
    // queue names it after the promotion
    return value == SmsPromotionKind ? QStringLiteral("短信促销") : SmsKindOf(value).caption;
}

QString SmsKindLabelSql(const QString& column)
{
    QString sql = QStringLiteral("(case ") + column;
    for (int kind : SmsQueueKinds())
        sql += QStringLiteral(" when %1 then '%2'").arg(kind).arg(SmsQueueKindName(kind));
    return sql + QStringLiteral(" else '%1' end)").arg(SmsQueueKindName(QVariant()));
}

bool ReadSmsTemplate(QSqlDatabase db, int kind, QString* text, QString* error)
{
    text->clear();
    const SmsKind k = SmsKindOf(kind);
    if (k.templateColumn.isEmpty())
        return true;
    QSqlQuery q(db);
    // The column name comes from the kinds table above, never from input.
    if (!q.exec(QStringLiteral("select ") + k.templateColumn + QStringLiteral(" from SysSetInfo where Infocode = 1"))) {
        *error = q.lastError().text();
        return false;
    }
    if (q.next())
        *text = q.value(0).toString();
    return true;
}

bool ReadSmsCompany(QSqlDatabase db, SmsCompany* company, QString* error)
{
    error->clear();
    QHash<QString, QString> values;
    if (!CompanyRecord::read(db, &values)) {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select 1 from sysinfo limit 1")))
            *error = probe.lastError().text();
        *company = {};
        return error->isEmpty();
    }
    company->name = values.value(QStringLiteral("COMname")).trimmed();
    company->telephone = values.value(QStringLiteral("tel")).trimmed();
    return true;
}

QString FillSmsText(const QString& text, const SmsKind& kind, const SmsRecipient& recipient,
                    const SmsCompany& company)
{
    static const QRegularExpression placeholder(QStringLiteral("&([^&\\r\\n]+)&"));
    QString out;
    qsizetype from = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString label = m.captured(1);
        QString replacement = m.captured(0);
        if (label == CompanyNameLabel) {
            replacement = company.name;
        } else if (label == CompanyTelLabel) {
            replacement = company.telephone;
        } else {
            const QString field = kind.labelFields.value(label, label);
            if (recipient.has(field))
                replacement = placeholderValue(recipient.value(field));
        }
        out += text.mid(from, m.capturedStart() - from) + replacement;
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

SmsQueueResult QueueSmsMessages(QSqlDatabase db, const QString& operatorId, const SmsKind& kind,
                                const QString& documentNumber, const QString& text,
                                const QList<SmsRecipient>& recipients, const SmsCompany& company)
{
    static const QString insert = QStringLiteral(
        "insert into dx (czy, tjrq, haoma, nr, dxlx, YewuCode) "
        "values (:czy, localtimestamp, :haoma, :nr, :dxlx, :YewuCode)");
    SmsQueueResult result;
    QSqlError error;
    result.ok = RunInTransaction(db, [&](QSqlError& stepError) {
        result.queued = 0;
        result.withoutPhone = 0;
        for (const SmsRecipient& r : recipients) {
            if (!r.ticked)
                continue;
            const QString phone = r.value(kind.phoneField).toString().trimmed();
            if (phone.isEmpty() && !kind.queuesWithoutNumber) {
                ++result.withoutPhone;
                continue;
            }
            const QVariantMap values{{":czy", operatorId},
                                     // an empty number, not NULL, for a kind that queues without one
                                     {":haoma", phone.isEmpty() ? QStringLiteral("") : phone},
                                     {":nr", FillSmsText(text, kind, r, company)},
                                     {":dxlx", kind.kind},
                                     {":YewuCode", documentNumber.trimmed()}};
            if (!RunCached(db, insert, values, &stepError))
                return false;
            ++result.queued;
        }
        return true;
    }, &error);
    if (!result.ok) {
        result.error = error.text();
        result.queued = 0;
    }
    return result;
}
