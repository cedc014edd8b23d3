/*
 * Reads one stock document by its InOutRecnum: `header` runs its query at once, while
 * `linesStatement` only returns the text and the bound key for the caller to run.
 */
#include "warehouse/DocumentDetail.h"

#include "core/QueryServices.h"
#include "core/SqlBinding.h"

#include <QSqlError>
#include <QSqlQuery>

namespace DocumentDetail {

QSqlRecord header(QSqlDatabase db, int inOutRecnum)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from StoreGoodsInOut where InOutRecnum = ?"));
    AddBindValue(q, inOutRecnum);
    if (!q.exec())
        throw QueryError(q.lastError());
    return q.next() ? q.record() : QSqlRecord();
}

SqlCondition linesStatement(int inOutRecnum)
{
    // The inner join leaves out a line whose GoodsCode has no row in GoodsInfoList. A line of 3 at
    // 20 gives Moneys 60.
    return {QStringLiteral("select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, "
                           "b.Unit, a.Amount, a.SalePrice, a.SalePrice * a.Amount as Moneys, a.GoodsState, "
                           "a.Notes from StoreGoodsInOutDetail a join GoodsInfoList b on b.GoodsCode = "
                           "a.GoodsCode where a.InOutRecnum = ? order by a.MXRecNum"),
            {inOutRecnum}};
}

} // namespace DocumentDetail
