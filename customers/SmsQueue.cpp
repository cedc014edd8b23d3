/*
 * Serves the list, edit form and import of the SMS queue table `dx`. A row counts as unsent while
 * `fsrq` is null, and that column drives the state filter, the refusal to edit and the two marking
 * calls. Changes by key list share runOverKeys; add and modify check their input with refusal,
 * write in a transaction and log after it has succeeded. The row's xmin serves as its version:
 * load and add hand it out, and modify compares it before writing.
 */
#include "customers/SmsQueue.h"

#include "core/Common.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/SmsSendList.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SmsQueue {

namespace {
// The keys as one bound array text ("{1,2,3}"), cast in the statement.
QString keyArray(const QList<qint64>& keys)
{
    QStringList texts;
    texts.reserve(keys.size());
    for (qint64 key : keys)
        texts << QString::number(key);
    // Keys 1, 2 and 3 give "{1,2,3}"; no keys give "{}", an empty array that matches no row, so
    // the statement succeeds and changes nothing.
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Runs one statement whose single placeholder is the key array. `error` is written on failure and
// otherwise left as the caller had it.
bool runOverKeys(QSqlDatabase db, const QString& sql, const QList<qint64>& keys, QString* error)
{
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        q.prepare(sql);
        AddBindValue(q, keyArray(keys));
        if (q.exec())
            return true;
        stepError = q.lastError();
        return false;
    }, &failure);
    if (!done)
        *error = failure.text();
    return done;
}
} // namespace

SqlCondition listStatement(const FilterBuilder& filters)
{
    // The operator's name comes from a subquery with limit 1 rather than a join, so a code found
    // twice in DepartPeson cannot list a message twice. The citext cast makes that match ignore
    // case.
    const QString base = QStringLiteral("select a.*, ") + SmsKindLabelSql(QStringLiteral("a.dxlx"))
                         + QStringLiteral(" as dxlxName, (select x.C_name from DepartPeson x "
                                          "where x.C_code = a.czy::citext limit 1) as czyName "
                                          "from dx a where 1 = 1 ");
    // the rows of one promotion share their time: the later number first
    return filters.appended(base, QStringLiteral(" order by a.tjrq desc, a.bh desc"));
}

QStringList stateItems()
{
    return {QStringLiteral("未发送"), QStringLiteral("已发送")};
}

// Fragments pair with stateItems by position, so both lists must keep the same order.
QStringList stateFragments()
{
    return {QStringLiteral(" and a.fsrq is null "), QStringLiteral(" and a.fsrq is not null ")};
}

// The name for a null kind comes first, then the registered kinds in their order; kindFragments
// follows the same order.
QStringList kindItems()
{
    QStringList items{SmsQueueKindName(QVariant())};
    for (int kind : SmsQueueKinds())
        items << SmsQueueKindName(kind);
    return items;
}

QStringList kindFragments()
{
    // With kinds 7 and 8 the fragments are "null or not in (7, 8)", "= 7" and "= 8". Null needs
    // its own test because in SQL a null is never true under "not in".
    QStringList known;
    for (int kind : SmsQueueKinds())
        known << QString::number(kind);
    // "手动添加": the rows of no kind the lists name (every row while none is registered)
    QStringList fragments{known.isEmpty()
                              ? QStringLiteral(" ")
                              : QStringLiteral(" and (a.dxlx is null or a.dxlx not in (%1)) ").arg(known.join(", "))};
    for (const QString& kind : known)
        fragments << QStringLiteral(" and a.dxlx = %1 ").arg(kind);
    return fragments;
}

bool load(QSqlDatabase db, qint64 bh, Message* message, QString* error)
{
    *message = {};
    error->clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select bh, haoma, nr, fsrq, ") + RowVersionColumn() + QStringLiteral(" from dx where bh = ?"));
    AddBindValue(q, bh);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // False with an empty `error` means the row is gone; a failed read returns false with the
    // error's text.
    if (!q.next())
        return false;
    message->bh = q.value(0).toLongLong();
    message->phone = q.value(1).toString();
    message->text = q.value(2).toString();
    message->sent = !q.value(3).isNull();
    message->version = q.value(4).toString();
    return true;
}

QString refusal(const QString& phone, const QString& text)
{
    if (phone.trimmed().isEmpty())
        return QStringLiteral("手机号码不能为空！");
    if (text.trimmed().isEmpty())
        return QStringLiteral("发送内容不能为空！");
    return {};
}

SaveResult add(QSqlDatabase db, const QString& operatorId, const QString& phone, const QString& text,
               const QString& module)
{
    SaveResult result;
    result.message = refusal(phone, text);
    if (!result.message.isEmpty())
        return result;
    QSqlError failure;
    result.ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // No kind is written, so the message falls under the first kind filter, the one that
        // accepts a null dxlx.
        q.prepare(QStringLiteral("insert into dx (czy, tjrq, haoma, nr) values (?, localtimestamp, ?, ?) "
                                 "returning bh, xmin::text"));
        AddBindValue(q, operatorId.trimmed());
        AddBindValue(q, phone.trimmed());
        AddBindValue(q, text.trimmed());
        if (!q.exec() || !q.next()) {
            stepError = q.lastError();
            return false;
        }
        result.bh = q.value(0).toLongLong();
        result.version = q.value(1).toString();
        return true;
    }, &failure);
    if (!result.ok) {
        result.message = failure.text();
        return result;
    }
    // Logged after the commit, so a rolled-back insert leaves no log row.
    write_sys_log(operatorId, module, module + QStringLiteral("ID:") + QString::number(result.bh));
    return result;
}

SaveResult modify(QSqlDatabase db, const QString& operatorId, qint64 bh, const QString& phone, const QString& text,
                  const QString& module, const QString& version)
{
    SaveResult result;
    result.bh = bh;
    result.message = refusal(phone, text);
    if (!result.message.isEmpty())
        return result;
    bool pending = false;
    bool changed = false;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& stepError) {
        // The body can run again when the transaction is retried, so findings of an earlier pass
        // are cleared first.
        pending = changed = false;
        // the transport may have sent it since the form listed it: that
        // refusal first, then another workstation's save
        QSqlQuery* q = RunCached(db, QStringLiteral("select fsrq is null, xmin::text from dx where bh = :bh for update"),
                                 {{QStringLiteral(":bh"), bh}}, &stepError);
        if (!q)
            return false;
        // A row deleted meanwhile leaves `pending` false and ends in the same refusal as a sent
        // message. Returning true here means the transaction itself went well; the flags carry the
        // verdict.
        if (!q->next())
            return true;
        pending = q->value(0).toBool();
        // The version is compared just for an unsent row, so a sent message is reported as sent
        // and not as changed by someone else. The row lock from "for update" holds until the
        // commit, so neither answer can go stale before the update below.
        changed = pending && ChangedSince(version, q->value(1).toString());
        // Closes the result of the cached statement, which stays prepared for later calls.
        q->finish();
        if (!pending || changed)
            return true;
        QSqlQuery u(db);
        if (!ExecBound(u, QStringLiteral("update dx set haoma = ?, nr = ? where bh = ? returning xmin::text"),
                       {phone.trimmed(), text.trimmed(), bh}, stepError)
            || !u.next())
            return false;
        // The update gives the row a new xmin; the caller needs this one for its next save, as the
        // old version would then count as changed.
        result.version = u.value(0).toString();
        return true;
    }, &failure);
    if (!done) {
        result.message = failure.text();
        return result;
    }
    if (!pending) {
        result.message = QStringLiteral("已发送不能修改!");
        return result;
    }
    if (changed) {
        result.message = RecordChangedText;
        return result;
    }
    result.ok = true;
    write_sys_log(operatorId, module, module + QStringLiteral("ID:") + QString::number(bh));
    return result;
}

bool markSent(QSqlDatabase db, const QList<qint64>& keys, QString* error)
{
    // a message the transport sent keeps the time it went
    return runOverKeys(db,
                       QStringLiteral("update dx set fsrq = coalesce(fsrq, localtimestamp), FsFlag = 1 "
                                      "where bh = any(?::bigint[])"),
                       keys, error);
}

// Clearing `fsrq` makes the row editable again for modify, and the former sending time is lost.
bool markUnsent(QSqlDatabase db, const QList<qint64>& keys, QString* error)
{
    return runOverKeys(db, QStringLiteral("update dx set fsrq = null, FsFlag = 0 where bh = any(?::bigint[])"), keys,
                       error);
}

bool remove(QSqlDatabase db, const QList<qint64>& keys, QString* error)
{
    return runOverKeys(db, QStringLiteral("delete from dx where bh = any(?::bigint[])"), keys, error);
}

// The keys "haoma" and "nr" link the three import steps: convert fills the record under them and
// write reads them from it.
QList<ImportField> importFields()
{
    return MakeImportFields({{"haoma", "手机号码", true}, {"nr", "短信内容", true}});
}

bool SmsImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    if (!ImportTexts(row, {{"haoma", "手机号码", 50}, {"nr", "短信内容", 0}}, record, reason))
        return false;
    // Emptiness is tested on the converted text, so the reason given concerns the value that would
    // be stored.
    if (record->value(QStringLiteral("haoma")).toString().isEmpty()) {
        *reason = QStringLiteral("手机号码为空");
        return false;
    }
    if (record->value(QStringLiteral("nr")).toString().isEmpty()) {
        *reason = QStringLiteral("短信内容为空");
        return false;
    }
    return true;
}

ImportSink::Outcome SmsImportSink::write(QSqlDatabase db, const QVariantMap& record, QString*, QSqlError* error)
{
    static const QString insert =
        QStringLiteral("insert into dx (czy, tjrq, haoma, nr) values (:czy, localtimestamp, :haoma, :nr)");
    // Opens no transaction of its own; a failure is left in `error` and told to the caller as
    // Failed.
    if (!RunCached(db, insert,
                   {{QStringLiteral(":czy"), m_operatorId},
                    {QStringLiteral(":haoma"), record.value(QStringLiteral("haoma"))},
                    {QStringLiteral(":nr"), record.value(QStringLiteral("nr"))}},
                   error))
        return Outcome::Failed;
    return Outcome::Written;
}

} // namespace SmsQueue
