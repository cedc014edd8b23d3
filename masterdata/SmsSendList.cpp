/*
 * Turns a template and a list of recipients into queued rows of `dx`. Two maps hold what was
 * registered at start-up, the send-list kinds and the names for the queue's lists, and the lookups
 * read from them. For a sending, ReadSmsTemplate and ReadSmsCompany supply text and company data,
 * and QueueSmsMessages calls FillSmsText for each recipient it queues, inside one transaction. A
 * kind must be registered before it is looked up, or the lookup falls back to defaults.
 */
#include "masterdata/SmsSendList.h"

#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/CompanyRecord.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString CompanyNameLabel = QStringLiteral("公司名称");
const QString ManualKindName = QStringLiteral("手动添加");

// The kinds of the send list and the names of the queue's lists, by number,
// as their owners registered them at start-up.
QMap<int, SmsKind>& registeredKinds()
{
    // A local static is created on first use, so a registration made early in start-up finds its
    // map ready. QMap keeps its keys sorted, which is what gives RegisteredSmsKinds and
    // SmsQueueKinds their number order.
    static QMap<int, SmsKind> kinds;
    return kinds;
}

QMap<int, QString>& queueNames()
{
    static QMap<int, QString> names;
    return names;
}
const QString CompanyTelLabel = QStringLiteral("公司电话");

// Dates are formatted here because QVariant's own text for a date-time would carry the time of day
// into the message.
QString placeholderValue(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().trimmed();
}

} // namespace

// Recording a number again replaces its description, but a queue name entered earlier stays even
// if the new description is not listed.
void RegisterSmsKind(const SmsKind& kind)
{
    registeredKinds().insert(kind.kind, kind);
    if (kind.listedInQueue)
        queueNames().insert(kind.kind, kind.caption);
}

// Writes to the same map as a listed kind, so for one number the last registration decides the
// name.
void RegisterSmsQueueName(int kind, const QString& name)
{
    queueNames().insert(kind, name);
}

// The fallback keeps the number asked for, so messages queued with it still carry that number in
// `dxlx`.
SmsKind SmsKindOf(int kind)
{
    const auto found = registeredKinds().constFind(kind);
    if (found != registeredKinds().cend())
        return *found;
    SmsKind plain;
    plain.kind = kind;
    plain.caption = QStringLiteral("短信发送");
    plain.nameField = QStringLiteral("khxm");
    plain.phoneField = QStringLiteral("ketel");
    return plain;
}

QList<SmsKind> RegisteredSmsKinds()
{
    return registeredKinds().values();
}

QList<int> SmsQueueKinds()
{
    return queueNames().keys();
}

// toInt gives 0 for what it cannot convert; without the test, a name registered for 0 would also
// appear for such values.
QString SmsQueueKindName(const QVariant& kind)
{
    bool ok = false;
    const int value = kind.toInt(&ok);
    if (kind.isNull() || !ok)
        return ManualKindName;
    return queueNames().value(value, ManualKindName);
}

QString SmsKindLabelSql(const QString& column)
{
    return SmsKindLabelSql(column, queueNames());
}

// For column a.dxlx and the single name 3 = O'K the result is (case a.dxlx when 3 then 'O''K' else
// '手动添加' end). A NULL matches no branch and so falls to the else.
QString SmsKindLabelSql(const QString& column, const QMap<int, QString>& names)
{
    // the names are the owners' captions; quoted all the same
    const auto literal = [](QString text) {
        return QStringLiteral("'") + text.replace(QStringLiteral("'"), QStringLiteral("''")) + QStringLiteral("'");
    };
    // a case needs at least one branch: with no names every row is a manual one
    if (names.isEmpty())
        return QStringLiteral("(%1::text)").arg(literal(ManualKindName));
    QString sql = QStringLiteral("(case ") + column;
    // Both arguments go in with one arg call, so a "%1" inside a caption is not taken for a
    // placeholder.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        sql += QStringLiteral(" when %1 then %2").arg(QString::number(it.key()), literal(it.value()));
    return sql + QStringLiteral(" else %1 end)").arg(literal(ManualKindName));
}

// A kind without a template column and a missing settings row both succeed with empty text; only a
// failed query gives false and sets *error.
bool ReadSmsTemplate(QSqlDatabase db, int kind, QString* text, QString* error)
{
    text->clear();
    const SmsKind k = SmsKindOf(kind);
    if (k.templateColumn.isEmpty())
        return true;
    QSqlQuery q(db);
    // The column name comes from the kind's registration, never from input.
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
    // A false from read does not say why. The probe decides: if `sysinfo` can be queried, the call
    // succeeds with an empty company, otherwise the probe's error is reported.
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

// Copies the text between placeholders and swaps each placeholder for its value. With a field ye
// of 50, "余额&ye&元" becomes "余额50元".
QString FillSmsText(const QString& text, const SmsKind& kind, const SmsRecipient& recipient,
                    const SmsCompany& company)
{
    // A label is at least one character with no & or line break, so an & without a partner on its
    // line stays text.
    static const QRegularExpression placeholder(QStringLiteral("&([^&\\r\\n]+)&"));
    QString out;
    qsizetype from = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString label = m.captured(1);
        // Starts as the whole match with both marks, so an unknown label is put back as typed.
        QString replacement = m.captured(0);
        if (label == CompanyNameLabel) {
            replacement = company.name;
        } else if (label == CompanyTelLabel) {
            replacement = company.telephone;
        } else {
            // A label without an entry in labelFields is tried as a field name itself.
            const QString field = kind.labelFields.value(label, label);
            if (recipient.has(field))
                replacement = placeholderValue(recipient.value(field));
        }
        // Values go straight to the output and are not searched again, so an & in a recipient's
        // data starts no placeholder.
        out += text.mid(from, m.capturedStart() - from) + replacement;
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

SmsQueueResult QueueSmsMessages(QSqlDatabase db, const QString& operatorId, const SmsKind& kind,
                                const QString& documentNumber, const QString& text,
                                const QList<SmsRecipient>& recipients, const SmsCompany& company)
{
    // PostgreSQL's localtimestamp is the start of the transaction, so all rows of one call share
    // the same time.
    static const QString insert = QStringLiteral(
        "insert into dx (czy, tjrq, haoma, nr, dxlx, YewuCode) "
        "values (:czy, localtimestamp, :haoma, :nr, :dxlx, :YewuCode)");
    SmsQueueResult result;
    QSqlError error;
    result.ok = RunInTransaction(db, [&](QSqlError& stepError) {
        // Counting restarts with the step, so a repeated run would not add to earlier counts.
        result.queued = 0;
        result.withoutPhone = 0;
        for (const SmsRecipient& r : recipients) {
            if (!r.ticked)
                continue;
            const QString phone = r.value(kind.phoneField).toString().trimmed();
            // With three ticked recipients, one lacking a number, the result is queued 2 and
            // withoutPhone 1; a kind that queues without numbers gives 3 and 0.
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
    // The rows were rolled back together, so none counts as queued; withoutPhone keeps the count
    // reached.
    if (!result.ok) {
        result.error = error.text();
        result.queued = 0;
    }
    return result;
}
