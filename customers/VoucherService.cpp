/*
 * Issues, edits, voids, restores, deletes, lists and imports vouchers, which are kept in
 * CashCouponInfo with their departments in CashCouponDept under the same DjCode. Changes to an
 * existing voucher run in a transaction that first locks the row through lockVoucher and decides
 * on the flag read there, not on what a list showed earlier. Issue and import share insertVoucher,
 * which reports an existing code as skipped and not as an error. The row version that load puts in
 * the record has to reach modify unaltered, since modify compares it with the locked row.
 */
#include "customers/VoucherService.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/FilterBuilder.h"
#include "core/FollowOn.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace Vouchers {

namespace {
const QString LogModule = QStringLiteral("代金券");

// Text that does not parse gives an invalid QVariant, which is bound as SQL null. A caller that
// must not store a null amount has to check the text beforehand.
QVariant amountValue(const QString& text)
{
    const std::optional<Decimal4> amount = Decimal4::parse(text);
    return amount ? amount->toSql() : QVariant();
}

// Zero or less means no department and is stored as null; load reads null back as 0, so the value
// survives a round trip.
QVariant idOrNull(int id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

// Joins the ids into one text, so 3, 5 and 8 become "3,5,8". The insert then needs a single
// parameter however many departments there are, and its statement text stays the same for the
// cache.
QString departList(const QList<int>& departs)
{
    QStringList ids;
    for (int id : departs)
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

// Inserts one voucher unless its code exists: true with `created` telling
// which, false on a database error.
bool insertVoucher(QSqlDatabase db, const QString& code, const VoucherRecord& r, const QVariant& amount,
                   const QString& operatorId, bool& created, QSqlError& error)
{
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("insert into CashCouponInfo (DjCode, FabuDate, Notes, Moneys, DepartID, JsrMan, BeginDate, "
                       "EndDate, InputMan, DjFlag) values (:code, cast(:fabu as timestamp), :notes, "
                       "cast(:moneys as numeric), :depart, :jsr, cast(:begin as timestamp), cast(:end as timestamp), "
                       ":man, 0) on conflict (DjCode) do nothing returning DjRecnum"),
        {{QStringLiteral(":code"), code},
         {QStringLiteral(":fabu"), NaiveTime(r.fabuDate)},
         {QStringLiteral(":notes"), r.notes.trimmed()},
         {QStringLiteral(":moneys"), amount},
         {QStringLiteral(":depart"), idOrNull(r.departId)},
         {QStringLiteral(":jsr"), r.jsrMan.isEmpty() ? operatorId : r.jsrMan},
         {QStringLiteral(":begin"), NaiveTime(r.beginDate)},
         {QStringLiteral(":end"), NaiveTime(r.endDate)},
         {QStringLiteral(":man"), operatorId}},
        &error);
    if (!q)
        return false;
    // With "do nothing", PostgreSQL returns no row for a code that exists, so a missing row means
    // not created. The conflict raises no error, which would otherwise abort the whole
    // transaction.
    created = q->next();
    return true;
}

// Only adds rows: the list is split and unnested on the server, and a department given twice is
// dropped by the conflict clause. An empty list counts as success. To replace a voucher's
// departments, the old ones must be deleted first, as modify does.
bool writeDepartments(QSqlDatabase db, const QString& code, const QList<int>& departs, QSqlError& error)
{
    if (departs.isEmpty())
        return true;
    return RunCached(db,
                     QStringLiteral("insert into CashCouponDept (DjCode, DepartID) select :code, "
                                    "unnest(string_to_array(:departs, ','))::integer on conflict do nothing"),
                     {{QStringLiteral(":code"), code}, {QStringLiteral(":departs"), departList(departs)}}, &error)
           != nullptr;
}

// The voucher's flag, code and version under a row lock; false on an
// error, `found` false when it is gone.
bool lockVoucher(QSqlDatabase db, int recnum, bool& found, int& flag, QString& code, QSqlError& error,
                 QString* version = nullptr)
{
    // The lock lasts until the transaction ends, so this has to be called inside one; otherwise
    // the flag could change between this check and the write that relies on it. When no row is
    // found, flag, code and version keep the values the caller gave them.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select coalesce(DjFlag, 0), DjCode, %1 from CashCouponInfo "
                                            "where DjRecnum = :id for update")
                                 .arg(RowVersionSql()),
                             {{QStringLiteral(":id"), recnum}}, &error);
    if (!q)
        return false;
    found = q->next();
    if (found) {
        flag = q->value(0).toInt();
        code = q->value(1).toString();
        if (version)
            *version = q->value(2).toString();
    }
    return true;
}

// Bit 2 marks a voided voucher. Voiding turns 1 into 1 | 2 = 3; restoring gives 3 & 253 = 1,
// because 253 is 255 less 2, so the used mark in bit 1 survives both ways.
bool setFlag(QSqlDatabase db, int recnum, bool voided, QSqlError& error)
{
    return RunCached(db,
                     voided ? QStringLiteral("update CashCouponInfo set DjFlag = coalesce(DjFlag, 0) | 2 "
                                             "where DjRecnum = :id")
                            : QStringLiteral("update CashCouponInfo set DjFlag = coalesce(DjFlag, 0) & 253 "
                                             "where DjRecnum = :id"),
                     {{QStringLiteral(":id"), recnum}}, &error)
           != nullptr;
}

bool deleteVoucher(QSqlDatabase db, int recnum, QSqlError& error)
{
    // its departments go with it (foreign key)
    return RunCached(db, QStringLiteral("delete from CashCouponInfo where DjRecnum = :id"),
                     {{QStringLiteral(":id"), recnum}}, &error)
           != nullptr;
}

void logAction(const QString& what, const QString& code)
{
    write_sys_log(DM_data->LoginUserID, LogModule, what + QStringLiteral("代金券 编号：") + code);
}

ActionResult failedAction(const QString& what, const QSqlError& error)
{
    LogIgnoredError(error, QStringLiteral("Vouchers"), what);
    ActionResult r;
    r.message = what + QStringLiteral("失败：") + error.text();
    return r;
}

const QString GoneMessage = QStringLiteral("该代金券已被删除..");
const QString UsedMessage = QStringLiteral("该代金券已经使用..");
const QString VoidMessage = QStringLiteral("该代金券已经作废..");
} // namespace

// Numbers are padded to the length of the trimmed end text, not of the start. Prefix "A" with "8"
// to "0010" gives A0008, A0009, A0010, while "8" to "10" gives A08, A09, A10. The list is empty
// when either end is not a number, the start is negative or the start lies above the end.
QStringList rangeCodes(const QString& prefix, const QString& from, const QString& to)
{
    bool fromOk = false;
    bool toOk = false;
    const QString end = to.trimmed();
    const int first = from.trimmed().toInt(&fromOk);
    const int last = end.toInt(&toOk);
    QStringList codes;
    if (!fromOk || !toOk || first < 0)
        return codes;
    const QString head = prefix.trimmed();
    for (int n = first; n <= last; ++n)
        codes << head + QStringLiteral("%1").arg(n, int(end.size()), 10, QLatin1Char('0'));
    return codes;
}

// Trimming also removes the carriage return of Windows line ends, and blank lines are dropped.
// Repeated codes stay in the list; issue creates the first and reports the later ones as skipped.
QStringList listCodes(const QString& text)
{
    QStringList codes;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString code = line.trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

QString IssueResult::message() const
{
    if (!ok())
        return error;
    QString text = QStringLiteral("保存成功!");
    if (!skipped.isEmpty())
        text += QStringLiteral("\n以下代金券号已存在，未重复发行：") + skipped.join(QStringLiteral("，"));
    return text;
}

// All codes are issued in one transaction with the same record: an existing code is passed over,
// but a database error on one code undoes the whole run.
IssueResult issue(QSqlDatabase db, const QStringList& codes, const VoucherRecord& record, const QString& operatorId)
{
    IssueResult result;
    const QVariant amount = amountValue(record.amount);
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Cleared inside the body, so the counts start from nothing whenever the body is run.
        result.created = 0;
        result.skipped.clear();
        for (const QString& typed : codes) {
            const QString code = typed.trimmed();
            bool created = false;
            if (!insertVoucher(db, code, record, amount, operatorId, created, err))
                return false;
            // A voucher that was already there must not gain the departments of this issue, so the
            // step below is left out for it.
            if (!created) {
                result.skipped << code;
                continue;
            }
            if (!writeDepartments(db, code, record.departs, err))
                return false;
            ++result.created;
        }
        return true;
    }, &failure);
    if (!done) {
        LogIgnoredError(failure, QStringLiteral("Vouchers.issue"), {});
        // The rollback removed what the loop had counted, so the result must not report it.
        result.created = 0;
        result.skipped.clear();
        result.error = QStringLiteral("保存失败，没有发行任何代金券：") + failure.text();
    }
    return result;
}

// Fills the record in two queries, the voucher first and its departments after. When the second
// one fails, the code and most of the record are already overwritten, so the caller must not use
// them after a false.
bool load(QSqlDatabase db, int recnum, QString& code, VoucherRecord& record, QString* error)
{
    QSqlQuery q(db);
    // Has to be set before the query runs: numeric values then arrive as text and reach Decimal4
    // without a detour through a rounded double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!ExecBound(q,
                   QStringLiteral("select DjCode, FabuDate, BeginDate, EndDate, Moneys, DepartID, JsrMan, Notes, %1 "
                                  "from CashCouponInfo where DjRecnum = ?")
                       .arg(RowVersionSql()),
                   {recnum}, nullptr)
        || !q.next()) {
        // No row and a failed statement both end here; only the failure leaves a valid error, so
        // otherwise the voucher is reported as deleted.
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : GoneMessage;
        return false;
    }
    code = q.value(0).toString();
    record.fabuDate = q.value(1).toDateTime();
    record.beginDate = q.value(2).toDateTime();
    record.endDate = q.value(3).toDateTime();
    record.amount = q.value(4).isNull() ? QString() : Decimal4::parse(q.value(4).toString())->toShortString();
    record.departId = q.value(5).toInt();
    record.jsrMan = q.value(6).toString();
    record.notes = q.value(7).toString();
    record.version = q.value(8).toString();
    record.departs.clear();
    QSqlQuery d(db);
    if (!ExecBound(d, QStringLiteral("select DepartID from CashCouponDept where DjCode = ? order by DepartID"), {code},
                   nullptr)) {
        if (error)
            *error = d.lastError().text();
        return false;
    }
    while (d.next())
        record.departs << d.value(0).toInt();
    return true;
}

// The voucher's own row is left out, since saving it with an unchanged code would otherwise count
// as a duplicate.
bool codeTaken(QSqlDatabase db, const QString& code, int recnum)
{
    QSqlQuery q(db);
    return ExecBound(q, QStringLiteral("select 1 from CashCouponInfo where DjCode = ? and DjRecnum <> ?"),
                     {code.trimmed(), recnum}, nullptr)
           && q.next();
}

// Returns an empty string on success, else the text to show. The checks run in order: gone, used,
// changed by someone else, code taken; the first that applies gives the message. A voided voucher
// is not refused and can still be edited.
QString modify(QSqlDatabase db, int recnum, const QString& code, const VoucherRecord& record,
               const QString& operatorId)
{
    QString refusal;
    QSqlError failure;
    const QString newCode = code.trimmed();
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        refusal.clear();
        bool found = false;
        int flag = 0;
        QString oldCode, version;
        if (!lockVoucher(db, recnum, found, flag, oldCode, err, &version))
            return false;
        if (!found)
            refusal = GoneMessage;
        else if (flag & csUsed)
            refusal = UsedMessage;
        else if (ChangedSince(record.version, version))
            refusal = RecordChangedText;
        else if (codeTaken(db, newCode, recnum))
            refusal = QStringLiteral("代金券号信息重复!");
        // Returning false rolls back although no database error occurred; the refusal text tells
        // the two cases apart after the transaction.
        if (!refusal.isEmpty())
            return false;
        QSqlQuery q(db);
        if (!ExecBound(q,
                       QStringLiteral("update CashCouponInfo set DjCode = ?, FabuDate = cast(? as timestamp), Notes = ?, "
                                      "Moneys = cast(? as numeric), DepartID = ?, JsrMan = ?, "
                                      "BeginDate = cast(? as timestamp), EndDate = cast(? as timestamp), "
                                      "InputMan = ? where DjRecnum = ?"),
                       {newCode, NaiveTime(record.fabuDate), record.notes.trimmed(), amountValue(record.amount),
                        idOrNull(record.departId), record.jsrMan.isEmpty() ? operatorId : record.jsrMan,
                        NaiveTime(record.beginDate), NaiveTime(record.endDate), operatorId, recnum},
                       err))
            return false;
        // the departments followed a changed code by the foreign key
        if (!ExecBound(q, QStringLiteral("delete from CashCouponDept where DjCode = ?"), {newCode}, err))
            return false;
        // The new list replaces the old one as a whole, which works only after the delete above,
        // because this call just adds. It uses the new code, as the voucher already carries it by
        // now.
        return writeDepartments(db, newCode, record.departs, err);
    }, &failure);
    if (done)
        return {};
    // Tested before the error is logged, because a refusal is an ordinary outcome and leaves
    // nothing useful in failure.
    if (!refusal.isEmpty())
        return refusal;
    LogIgnoredError(failure, QStringLiteral("Vouchers.modify"), newCode);
    return QStringLiteral("保存失败：") + failure.text();
}

namespace {
// One voucher's action in one transaction: the row locked and its flag
// re-read; `refusal` gives the message that leaves it alone (empty: act),
// `apply` changes it and the action is logged as `what`.
ActionResult actOnOne(QSqlDatabase db, int recnum, const QString& what,
                      const std::function<QString(int flag)>& refusal,
                      const std::function<bool(QSqlError& err)>& apply)
{
    ActionResult r;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        r.message.clear();
        bool found = false;
        int flag = 0;
        QString code;
        if (!lockVoucher(db, recnum, found, flag, code, err))
            return false;
        // A refusal travels in the message, and an empty message is the sign to go on. The body
        // then returns true, so the transaction ends normally with nothing written and releases
        // the lock.
        r.message = found ? refusal(flag) : GoneMessage;
        if (!r.message.isEmpty())
            return true;  // nothing to write
        if (!apply(err))
            return false;
        // The code was read along with the lock, so it can still be logged after a delete has
        // removed the row.
        logAction(what, code);
        r.changed = 1;
        return true;
    }, &failure);
    if (!done)
        return failedAction(what, failure);
    // A refused voucher thus gives done false with a message, the same shape as a database
    // failure.
    r.done = r.changed > 0;
    return r;
}
} // namespace

ActionResult voidOne(QSqlDatabase db, int recnum)
{
    // The used mark is tested first, so a voucher with both marks is reported as used and not as
    // already voided.
    ActionResult r = actOnOne(
        db, recnum, QStringLiteral("作废"),
        [](int flag) { return (flag & csUsed) ? UsedMessage : (flag & csVoid) ? VoidMessage : QString(); },
        [&](QSqlError& err) { return setFlag(db, recnum, true, err); });
    if (r.done)
        r.message = QStringLiteral("作废成功!");
    return r;
}

ActionResult restoreOne(QSqlDatabase db, int recnum)
{
    // Only the void mark is needed here; a voucher that is also used can be restored and stays
    // used.
    ActionResult r = actOnOne(
        db, recnum, QStringLiteral("反作废"),
        [](int flag) { return (flag & csVoid) ? QString() : QStringLiteral("该代金券没有作废.."); },
        [&](QSqlError& err) { return setFlag(db, recnum, false, err); });
    if (r.done)
        r.message = QStringLiteral("反作废成功!");
    return r;
}

ActionResult removeOne(QSqlDatabase db, int recnum)
{
    // Voided vouchers may be deleted, used ones not. Unlike voiding and restoring, success sets no
    // text: the caller gets done true with an empty message.
    return actOnOne(
        db, recnum, QStringLiteral("删除"), [](int flag) { return (flag & csUsed) ? UsedMessage : QString(); },
        [&](QSqlError& err) { return deleteVoucher(db, recnum, err); });
}

namespace {
// One batch over listed vouchers: `acts` tells from the locked flag whether
// the voucher is changed; `apply` changes it.
ActionResult batch(QSqlDatabase db, const QList<int>& recnums, const QString& what,
                   const std::function<bool(int flag)>& acts,
                   const std::function<bool(int recnum, QSqlError& err)>& apply)
{
    // The whole list is one transaction, so an error on one voucher undoes those before it, and
    // each lock is held to the end. The result counts as done even when nothing was changed.
    ActionResult r;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        r.changed = 0;
        r.skipped = 0;
        for (int recnum : recnums) {
            bool found = false;
            int flag = 0;
            QString code;
            if (!lockVoucher(db, recnum, found, flag, code, err))
                return false;
            // A voucher that is gone counts neither as changed nor as skipped. Deleting five of
            // which one is gone and one is used gives changed 3 and skipped 1.
            if (!found)
                continue;
            // The flag is read afresh for each entry, so a voucher listed twice for voiding is
            // changed once and then skipped.
            if (!acts(flag)) {
                ++r.skipped;
                continue;
            }
            if (!apply(recnum, err))
                return false;
            logAction(what, code);
            ++r.changed;
        }
        return true;
    }, &failure);
    if (!done)
        return failedAction(what, failure);
    r.done = true;
    r.message = QStringLiteral("批量操作成功!");
    return r;
}
} // namespace

ActionResult voidAll(QSqlDatabase db, const QList<int>& recnums)
{
    // Used and already voided vouchers are both skipped, matching the two refusals of voidOne, but
    // without a message for each.
    return batch(db, recnums, QStringLiteral("作废"), [](int flag) { return (flag & (csUsed | csVoid)) == 0; },
                 [db](int recnum, QSqlError& err) { return setFlag(db, recnum, true, err); });
}

ActionResult restoreAll(QSqlDatabase db, const QList<int>& recnums)
{
    return batch(db, recnums, QStringLiteral("反作废"), [](int flag) { return (flag & csVoid) != 0; },
                 [db](int recnum, QSqlError& err) { return setFlag(db, recnum, false, err); });
}

ActionResult removeAll(QSqlDatabase db, const QList<int>& recnums)
{
    ActionResult r = batch(db, recnums, QStringLiteral("删除"), [](int flag) { return (flag & csUsed) == 0; },
                           [db](int recnum, QSqlError& err) { return deleteVoucher(db, recnum, err); });
    // Only used vouchers are skipped in this batch, which is why the text can name that reason.
    // Without any, the general success message from batch stays.
    if (r.done && r.skipped > 0)
        r.message = QStringLiteral("已删除%1张代金券，%2张已使用的代金券未删除。").arg(r.changed).arg(r.skipped);
    return r;
}

SqlCondition listStatement(const FilterBuilder& filters)
{
    // Dates are compared by calendar day: a voucher that ends today has EndInt 0 and turns to 1
    // tomorrow. The left joins keep vouchers without a department or person, and the citext casts
    // match person codes regardless of case. Filter conditions have to use the alias a.
    const QString base =
        QStringLiteral("select a.*, d.DepartName, sd.DepartName as SyDepartName, p.C_name as JsrManName, "
                       "sp.C_name as SyJsrManName, "
                       "(case when a.BeginDate::date > current_date then 1 else 0 end) as BeginInt, "
                       "(case when a.EndDate::date < current_date then 1 else 0 end) as EndInt, ")
        + CouponStateSql(QStringLiteral("a"))
        + QStringLiteral(" as DjFlagName from CashCouponInfo a "
                         "left join Department d on d.DepartID = a.DepartID "
                         "left join Department sd on sd.DepartID = a.SyDepartID "
                         "left join DepartPeson p on p.C_code = a.JsrMan::citext "
                         "left join DepartPeson sp on sp.C_code = a.SyJsrMan::citext "
                         "where 1 = 1 ");
    return filters.appended(base, QStringLiteral(" order by a.DjRecnum"));
}

QList<Depart> departments(QSqlDatabase db, QSqlError* error)
{
    QList<Depart> departs;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select DepartName, DepartID from Department where 1 = 1 order by DepartName"))) {
        if (error)
            *error = q.lastError();
        return departs;
    }
    // The query selects the name first, so the id is column 1 and the pair is built in reverse
    // order.
    while (q.next())
        departs.append({q.value(1).toInt(), q.value(0).toString()});
    return departs;
}

// The position is the key: a list of choices over these fragments must keep the same order, with
// the first entry meaning no restriction. In PostgreSQL & binds tighter than =, so the mask needs
// no parentheses. The last two are subsets of the second, and a flag of 3 matches both the third
// and the fourth.
QStringList stateFragments()
{
    return {QString(),
            QStringLiteral(" and coalesce(a.DjFlag, 0) & 3 = 0 "),
            QStringLiteral(" and coalesce(a.DjFlag, 0) & 1 = 1 "),
            QStringLiteral(" and coalesce(a.DjFlag, 0) & 2 = 2 "),
            QStringLiteral(" and coalesce(a.DjFlag, 0) & 3 = 0 and a.EndDate::date < current_date "),
            QStringLiteral(" and coalesce(a.DjFlag, 0) & 3 = 0 and a.BeginDate::date > current_date ")};
}

// The keys are the names convert reads from the row, so both have to change together. The two
// columns marked true are the ones convert refuses when empty.
QList<ImportField> importFields()
{
    return MakeImportFields({{"DjCode", "代金券号", true},
                             {"Moneys", "发行金额", true},
                             {"BeginDate", "开始日期", false},
                             {"EndDate", "结束日期", false},
                             {"JsrMan", "经 手 人", false},
                             {"DepartID", "发布部门", false},
                             {"FabuDate", "发布日期", false},
                             {"Notes", "备注", false}});
}

// Has to succeed before convert is used, which looks names up in both lists. The departments are
// not loaded once the persons have failed, so the error is that of the first failure.
bool VoucherImportSink::prepare(QSqlDatabase db, QString* error)
{
    // what the issue dialog's boxes offer the operator
    return m_persons.loadOffered(db, error) && m_departments.load(db, error);
}

// Puts into the record only what the row supplies; write takes a default for each optional key
// that is absent. The first bad field ends the check with its reason.
bool VoucherImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    const QString code = row.text(QStringLiteral("DjCode"));
    if (code.isEmpty()) {
        *reason = QStringLiteral("代金券号为空");
        return false;
    }
    // Exactly 60 still passes; the size counts UTF-16 units.
    if (code.size() > 60) {
        *reason = QStringLiteral("代金券号超过60个字");
        return false;
    }
    record->insert(QStringLiteral("DjCode"), code);
    QVariant amount;
    // An unreadable amount and an empty one are both refused here; the raw text then decides which
    // reason is given.
    if (!ImportAmount(row.value(QStringLiteral("Moneys")), &amount) || amount.isNull()) {
        *reason = row.text(QStringLiteral("Moneys")).isEmpty() ? QStringLiteral("发行金额为空")
                                                                : QStringLiteral("发行金额不是数字");
        return false;
    }
    record->insert(QStringLiteral("Moneys"), amount);
    for (const char* key : {"FabuDate", "BeginDate", "EndDate"}) {
        QVariant when;
        if (!ImportDateTime(row.value(QLatin1String(key)), &when)) {
            *reason = QStringLiteral("日期不正确");
            return false;
        }
        // An empty date is no error: its key is left out and the default date applies.
        if (!when.isNull())
            record->insert(QLatin1String(key), when.toDateTime());
    }
    if (const QString person = row.text(QStringLiteral("JsrMan")); !person.isEmpty()) {
        const QString personCode = m_persons.codeOf(person, reason);
        if (personCode.isEmpty())
            return false;
        record->insert(QStringLiteral("JsrMan"), personCode);
    }
    QVariant depart;
    if (!m_departments.idOf(row.text(QStringLiteral("DepartID")), &depart, reason))
        return false;
    if (!depart.isNull())
        record->insert(QStringLiteral("DepartID"), depart);
    const QString notes = row.text(QStringLiteral("Notes"));
    if (notes.size() > 500) {
        *reason = QStringLiteral("备注超过500个字");
        return false;
    }
    // Notes that are present but empty are stored too, so they replace the default text, whereas
    // an empty person or date leaves the default in place.
    if (row.has(QStringLiteral("Notes")))
        record->insert(QStringLiteral("Notes"), notes);
    return true;
}

ImportSink::Outcome VoucherImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                             QSqlError* error)
{
    // Starts from the defaults and overlays the row's values. The department list has no import
    // column, so it stays that of the defaults, while the amount goes to the insert straight from
    // the record.
    VoucherRecord r = m_defaults;
    r.fabuDate = record.value(QStringLiteral("FabuDate"), r.fabuDate).toDateTime();
    r.beginDate = record.value(QStringLiteral("BeginDate"), r.beginDate).toDateTime();
    r.endDate = record.value(QStringLiteral("EndDate"), r.endDate).toDateTime();
    r.jsrMan = record.value(QStringLiteral("JsrMan"), r.jsrMan).toString();
    r.departId = record.value(QStringLiteral("DepartID"), r.departId).toInt();
    r.notes = record.value(QStringLiteral("Notes"), r.notes).toString();
    const QString code = record.value(QStringLiteral("DjCode")).toString();
    bool created = false;
    QSqlError failure;
    // Departments follow only for a voucher that was really created. These are two statements and
    // no transaction is opened here, so undoing both together is up to the caller.
    if (!insertVoucher(db, code, r, record.value(QStringLiteral("Moneys")), m_operatorId, created, failure)
        || (created && !writeDepartments(db, code, r.departs, failure))) {
        if (error)
            *error = failure;
        return Outcome::Failed;
    }
    // Reached only without a database error, since created is also false after a failed insert;
    // the order of the two checks keeps failed and skipped apart.
    if (!created) {
        *reason = QStringLiteral("代金券号已存在：") + code;
        return Outcome::Skipped;
    }
    return Outcome::Written;
}

} // namespace Vouchers
