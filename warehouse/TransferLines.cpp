#include "warehouse/TransferLines.h"

#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

QString PairedLinesSql(bool asText)
{
    const QString figure = asText ? QStringLiteral("::text") : QString();
    return QStringLiteral(
               "with k as (select cast(? as integer) as OutKey), "
               "o as (select d.*, row_number() over (order by d.MXRecNum) as n from StoreGoodsInOutDetail d "
               "where d.InOutRecnum = (select OutKey from k)), "
               "i as (select d.*, row_number() over (order by d.MXRecNum) as n from StoreGoodsInOutDetail d "
               "where d.InOutRecnum = (select x.InOutRecnum from StoreGoodsInOut x, StoreGoodsInOut y "
               "where y.InOutRecnum = (select OutKey from k) and x.InOutNo = y.InOutNo and x.InOutType = y.InOutType "
               "and x.InOutFlags & 1 = 0 order by x.InOutRecnum limit 1)) "
               "select b.SelfCode, o.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, "
               "o.Amount%1 as Amount, o.SalePrice%1 as SalePrice, o.GoodsState, o.Notes, "
               "round(o.Amount * o.SalePrice, 4)%1 as Moneys, i.SalePrice%1 as InSalePrice, "
               "i.GoodsState as InGoodsState, round(o.Amount * i.SalePrice, 4)%1 as InMoneys, o.n as PairNo "
               "from o join GoodsInfoList b on b.GoodsCode = o.GoodsCode left join i on i.n = o.n order by o.n")
        .arg(figure);
}

bool ReadPairedLines(const QSqlDatabase& db, int outKey, QList<DocumentLine>& lines, QSqlError* error)
{
    lines.clear();
    QSqlQuery* q = CachedStatement(db, PairedLinesSql(true), error);
    if (!q)
        return false;
    BindValue(*q, 0, outKey);
    if (!q->exec()) {
        if (error)
            *error = q->lastError();
        return false;
    }
    auto figure = [q](int column) { return Decimal4::parse(q->value(column).toString()).value_or(Decimal4()); };
    while (q->next()) {
        DocumentLine l;
        l.selfCode = q->value(0).toString();
        l.goodsCode = q->value(1).toInt();
        l.chucangCode = q->value(2).toString();
        l.goodsName = q->value(3).toString();
        l.model = q->value(4).toString();
        l.style = q->value(5).toString();
        l.unit = q->value(6).toString();
        l.amount = figure(7);
        l.salePrice = figure(8);
        l.goodsState = q->value(9).toString();
        l.notes = q->value(10).toString();
        l.inSalePrice = figure(12);
        l.inGoodsState = q->value(13).toString();
        lines << l;
    }
    return true;
}
