#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The message kinds of the SMS send list and the queueing of its messages in
// `dx`.  A transport outside the program sends the queued rows.  Each kind
// (its number, `dx.dxlx`, and description) lives with the subsystem whose
// lists send it, which registers it at start-up; the send list and the
// queue's lists know a kind only through what is registered.

enum class SmsStartTicks { AsLeft, All, None };

struct SmsKind
{
    int kind = 0;
    QString caption;
    QString nameField;
    QString phoneField;
    SmsStartTicks ticks = SmsStartTicks::AsLeft;
    QString templateColumn;  // of `SysSetInfo`; empty = no template
    // Placeholder labels that stand for a field of the recipient rows.
    QHash<QString, QString> labelFields;
    // A recipient without a number is queued with an empty one (the member's
    // own message after a top-up or exchange) instead of being skipped.
    bool queuesWithoutNumber = false;
    // The queue's lists name the kind's messages by its caption (a kind
    // that is not listed shows there as "手动添加").
    bool listedInQueue = false;
};

// Records a kind of the send list as its owner describes it (a kind
// recorded again keeps its last description).
void RegisterSmsKind(const SmsKind& kind);
// Records the name the queue's lists give the messages of a number that no
// kind of the send list lists (the promotion's messages, queued without the
// send list, carry the number of an installation kind).
void RegisterSmsQueueName(int kind, const QString& name);
// The registered kind's description; a number nobody registered is the
// plain "短信发送" list (name `khxm`, phone `ketel`, ticks as left, no template).
SmsKind SmsKindOf(int kind);
// The registered kinds in number order.
QList<SmsKind> RegisteredSmsKinds();

// The kinds the queue lists name, in number order (after "手动添加").
QList<int> SmsQueueKinds();
// The name a queue list shows for a kind: the name registered for it,
// "手动添加" for NULL and every other value.
QString SmsQueueKindName(const QVariant& kind);
// The same names as an SQL expression over the kind column ("a.dxlx").
QString SmsKindLabelSql(const QString& column);
// The expression for these names by number; with none, every row is "手动添加".
QString SmsKindLabelSql(const QString& column, const QMap<int, QString>& names);

// One recipient: the values of the caller's row by lower-cased field name,
// and its tick.
struct SmsRecipient
{
    QHash<QString, QVariant> values;
    bool ticked = false;

    QVariant value(const QString& field) const { return values.value(field.toLower()); }
    bool has(const QString& field) const { return values.contains(field.toLower()); }
};

struct SmsCompany
{
    QString name;
    QString telephone;
};

// The template the settings row holds for the kind (empty without one).
bool ReadSmsTemplate(QSqlDatabase db, int kind, QString* text, QString* error);
// The company name and telephone of the company record, trimmed.
bool ReadSmsCompany(QSqlDatabase db, SmsCompany* company, QString* error);

// The text for one recipient: "&公司名称&" and "&公司电话&" take the company's
// data, a label naming a field the row carries takes that field (dates as
// "yyyy-MM-dd"); any other placeholder stays as typed.
QString FillSmsText(const QString& text, const SmsKind& kind, const SmsRecipient& recipient,
                    const SmsCompany& company);

struct SmsQueueResult
{
    bool ok = false;
    int queued = 0;
    int withoutPhone = 0;  // ticked recipients skipped for want of a number
    QString error;
};

// Queues one row per ticked recipient with a phone number (or without one
// when the kind says so), all in one transaction: operator, server time, number, filled text, kind, document.
SmsQueueResult QueueSmsMessages(QSqlDatabase db, const QString& operatorId, const SmsKind& kind,
                                const QString& documentNumber, const QString& text,
                                const QList<SmsRecipient>& recipients, const SmsCompany& company);
