/*
 * Writes one dispatch of workers to a production order into PostgreSQL and builds the worker query
 * that the form opens. The save first reduces the request to one entry per worker and splits it
 * into parallel lists. It then opens a transaction, locks the order while checking its approval,
 * upserts the rows in one statement and adds the log entry. A refusal and a database failure leave
 * by different routes: the first ends the transaction normally with its own message, the second
 * makes the body return false.
 */
#include "production/WorkDispatch.h"

#include "core/DocumentLine.h"
#include "core/FollowOn.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QMap>
#include <QSqlQuery>

namespace {
const QString DispatchFailure = QStringLiteral("生产派工及工时出错！");
} // namespace

WorkDispatch::WorkDispatch(QSqlDatabase db, QString operatorId) : m_db(std::move(db)), m_operator(std::move(operatorId))
{
}

QString WorkDispatch::workersSql(bool byDepartment)
{
    // The :depart placeholder is in the text only when filtering, so the caller binds one value
    // then and none otherwise.
    return QStringLiteral("select C_code, C_name from DepartPeson where UserClass & 64 = 64 and I_signed = 1 %1 "
                          "order by C_code")
        .arg(byDepartment ? QStringLiteral("and DepartID = :depart") : QString());
}

StepOutcome WorkDispatch::save(const DispatchRequest& r)
{
    // one row a worker (the last typed for him), in the order of their
    // codes, so that two dispatches of the same workers wait on one another
    // instead of deadlocking
    QMap<QString, DispatchEntry> byWorker;
    // Merging duplicates is also required by the upsert, because PostgreSQL rejects an "on
    // conflict do update" that would touch the same row twice in one statement.
    for (const DispatchEntry& w : r.workers)
        byWorker.insert(w.worker, w);
    QStringList workers, contents;
    QVariantList hours;
    for (const DispatchEntry& w : std::as_const(byWorker)) {
        // Text that does not parse becomes a null entry instead of being left out: unnest pairs
        // the three lists by position, so each must get one element per worker.
        const std::optional<Decimal4> h = Decimal4::parse(w.hours);
        workers << w.worker;
        hours << (h ? h->toSql() : QVariant());
        contents << w.content;
    }
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        out = {};
        // a share lock: dispatches to one order run side by side, an
        // approval undone meanwhile waits
        QSqlQuery* order = RunCached(m_db,
                                     QStringLiteral("select InOutNo from MadeInfoMaster where ScRecNum = :key "
                                                    "and InOutFlags & 4 = 4 for share"),
                                     {{QStringLiteral(":key"), r.orderKey}}, &error);
        if (!order)
            return false;
        // No row is a refusal, not an error: returning true keeps this outcome from being
        // overwritten by the failure message below.
        if (!order->next()) {
            out = StepOutcome::refused(QStringLiteral("该单号不存在或未审核！"));
            return true;
        }
        out.number = order->value(0).toString();
        order->finish();
        // The conflict key takes only the day of BeginDate, so a worker sent at 08:00 and again at
        // 15:00 in the same period keeps one row with the later time and hours. Null hours replace
        // stored ones too.
        if (!workers.isEmpty()
            && !RunCached(m_db,
                          QStringLiteral("insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate, "
                                         "WorkMoneys, WorkNotes, InputMan, InputDate) "
                                         "select 0, :key, w.worker, :period, cast(:begin as timestamp), "
                                         "cast(w.hours as numeric), w.content, :man, localtimestamp "
                                         "from unnest(cast(:workers as text[]), cast(:hours as text[]), "
                                         "cast(:contents as text[])) as w(worker, hours, content) "
                                         "on conflict (ScRecNum, (BeginDate::date), SellMan, coalesce(WorkTimeDuan, -1)) "
                                         "where TypeFlag = 0 do update set WorkTimeDuan = excluded.WorkTimeDuan, "
                                         "BeginDate = excluded.BeginDate, WorkMoneys = excluded.WorkMoneys, "
                                         "WorkNotes = excluded.WorkNotes, InputMan = excluded.InputMan, "
                                         "InputDate = excluded.InputDate"),
                          {{QStringLiteral(":key"), r.orderKey},
                           {QStringLiteral(":period"), r.period},
                           {QStringLiteral(":begin"), NaiveTime(r.dispatchTime)},
                           {QStringLiteral(":workers"), TextArray(workers)},
                           {QStringLiteral(":hours"), ArrayOf(hours)},
                           {QStringLiteral(":contents"), TextArray(contents)},
                           {QStringLiteral(":man"), m_operator}},
                          &error))
            return false;
        AddProductionLog(m_db, r.orderKey, QStringLiteral("生产派工") + r.periodText.trimmed(), m_operator,
                         QStringLiteral("生产单"), QStringLiteral("生产派工及工时 单号：") + out.number);
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    // Set after the transaction because the body replaces the whole outcome, so refused and failed
    // saves carry the key as well.
    out.key = r.orderKey;
    if (!done) {
        out.fail(DispatchFailure);
    }
    return out;
}
