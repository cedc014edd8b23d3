// The stock test of a delivery dispatch (declared in core/FollowOn.h).

#include "core/FollowOn.h"

#include "core/Common.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"

#include <QSqlQuery>

bool CheckDispatchStock(QSqlDatabase db, const QString& inOutNo, QString& message, QSqlError* error)
{
    message.clear();
    QSqlError failure;
    // Only rows not yet approved are tested: an approved one's goods have
    // already left the balance.  Their balance rows stay locked until the
    // dispatch commits, taken in the order every stock test takes them.
    const QString rows = QStringLiteral("a.InOutNo = :no and a.InOutFlags & 4 = 0 "
                                        "and ((a.InOutType = 2 and a.InOutFlags & 1 = 1) or a.InOutType in (%1))")
                             .arg(StockKindList(skDispatchedFromStock));
    if (!RunCached(db,
                   QStringLiteral("select lock_stock_documents(array(select a.InOutRecnum from StoreGoodsInOut a "
                                  "where %1))")
                       .arg(rows),
                   {{QStringLiteral(":no"), inOutNo}}, &failure))
        return Failed(error, failure);
    // the document itself is left out of what the dispatched ones hold
    const QString sql = QStringLiteral(
        "select c.GoodsName, c.Model, c.Style"
        " from StoreGoodsInOut a join StoreGoodsInOutDetail b on a.InOutRecnum = b.InOutRecnum"
        " join GoodsInfoList c on b.GoodsCode = c.GoodsCode"
        " where %1"
        " and coalesce(fn_StoreNumber_SH(a.StoreID, b.GoodsCode, b.GoodsState, a.InOutNo), 0) - abs(b.Amount) < 0"
        " order by c.SelfCode")
                            .arg(rows);
    QSqlQuery* q = RunCached(db, sql, {{QStringLiteral(":no"), inOutNo}}, &failure);
    if (!q)
        return Failed(error, failure);
    QString list;
    while (q->next())
        list += QLatin1Char(' ') + q->value(0).toString() + q->value(1).toString() + q->value(2).toString();
    list = list.trimmed();
    if (!list.isEmpty())
        message = QStringLiteral("单号：") + inOutNo + QStringLiteral("可派剩余库存不足商品（") + list
                  + QStringLiteral("），不能派单！");
    return true;
}
