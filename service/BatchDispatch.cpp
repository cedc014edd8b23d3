/*
 * Dispatches a selection of service orders to one list of staff and words the outcome for the
 * user. Missing input is refused before the database is touched. After that each order runs as a
 * step that can succeed, fail or find nothing to do, and the outcomes are gathered by order code.
 * BatchDispatchMessage turns them into the refusal, a plain success or a summary.
 */
#include "service/BatchDispatch.h"

#include "core/Common.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

BatchDispatchResult DispatchServiceOrders(QSqlDatabase db, const QString& operatorId,
                                          const QList<DispatchOrderRef>& orders, const QStringList& staff)
{
    BatchDispatchResult result;
    // Orders are tested before staff, so with both missing the user is asked for the orders first.
    if (orders.isEmpty()) {
        result.refusal = QStringLiteral("请选择单据后批量操作！");
        return result;
    }
    if (staff.isEmpty()) {
        result.refusal = QStringLiteral("请选择服务人员后派工！");
        return result;
    }
    QStringList labels;
    for (const DispatchOrderRef& o : orders)
        labels << o.fixCode;
    // Built once, as each order gets the same staff.
    const QString codes = TextArray(staff);
    result.orders = RunEachInTransaction(db, labels, QStringLiteral("BatchDispatch"),
                                         [&](int i, bool& changed, QSqlError& error) {
        const QVariantMap key{{QStringLiteral(":key"), orders.at(i).fixNum}};
        // the stamp first: it locks the order and tells whether another
        // workstation dispatched it meanwhile
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("update FixRepInfo set PaidanMan = :man, PaidanDate = localtimestamp "
                                                "where FixNum = :key and PaidanDate is null"),
                                 {{QStringLiteral(":man"), operatorId}, {QStringLiteral(":key"), orders.at(i).fixNum}},
                                 &error);
        if (!q)
            return false;
        // No row changed means the order was already dispatched or no longer exists. Returning
        // true with `changed` false reports that as a skip, not a failure, and leaves the order's
        // staff rows alone.
        changed = q->numRowsAffected() > 0;
        if (!changed)
            return true;
        // The old rows go before the new ones come in. The ordinality keeps the chosen order:
        // staff B, A are numbered 1 and 2 and inserted that way. If either statement fails the
        // step returns false, which takes back the stamp as well.
        return RunCached(db, QStringLiteral("delete from FixRepInfo_Penson where FixNum = :key"), key, &error)
               && RunCached(db,
                            QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) select :key, c.code "
                                           "from unnest(cast(:codes as citext[])) with ordinality as c(code, n) "
                                           "order by c.n"),
                            {{QStringLiteral(":key"), orders.at(i).fixNum}, {QStringLiteral(":codes"), codes}},
                            &error);
    });
    // Written after the orders' own transactions, once for the run however many orders were
    // dispatched.
    if (!result.orders.done.isEmpty())
        write_sys_log(db, operatorId, QStringLiteral("批量派工"), QStringLiteral("保存批量派工"));
    return result;
}

QString BatchDispatchMessage(const BatchDispatchResult& result)
{
    if (!result.refusal.isEmpty())
        return result.refusal;
    if (result.allDone())
        return QStringLiteral("批量派工成功！");
    return result.orders.summary(QStringLiteral("已派工 %1 张服务单。"),
                                 // a run again after an interruption meets its own earlier work here
                                 QStringLiteral("以下服务单已经派工或已不存在，未再派工："),
                                 QStringLiteral("以下服务单派工失败，未作更改："));
}
