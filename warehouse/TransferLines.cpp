/*
 * Reads the lines of an out document together with those of its in document. PairedLinesSql and
 * InRowSql find the in document by the same rule: equal InOutNo and InOutType, bit 1 of InOutFlags
 * clear, lowest InOutRecnum. Change both together, or the paired lines and the row found may
 * belong to different documents.
 */
#include "warehouse/TransferLines.h"

#include "core/OrderLines.h"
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
    // the out line's goods fields, then the in line's price and state
    lines = ReadGoodsLines(q, false, [](const QSqlQuery& row, DocumentLine& l) {
        // 12 and 13 are the positions of InSalePrice and InGoodsState in the select list, so a
        // column added before them shifts both.
        l.inSalePrice = Decimal4::parse(row.value(12).toString()).value_or(Decimal4());
        l.inGoodsState = row.value(13).toString();
    });
    return true;
}

QString InRowSql()
{
    return QStringLiteral("select InOutRecnum, StoreID from StoreGoodsInOut where InOutNo = :no and InOutType = :type "
                          "and InOutFlags & 1 = 0 order by InOutRecnum limit 1");
}

// True means that the statement ran; when nothing matches, row is left as the empty value set at
// the start.
bool ReadInRow(const QSqlDatabase& db, const QString& number, int kind, InRow& row, QSqlError* error)
{
    row = {};
    QSqlQuery* q = RunCached(db, InRowSql(), {{QStringLiteral(":no"), number}, {QStringLiteral(":type"), kind}}, error);
    if (!q)
        return false;
    if (q->next())
        row = {q->value(0).toInt(), q->value(1).toInt()};
    return true;
}
