#include "sales/SalesDocument.h"

#include "core/OrdersRecord.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

namespace SalesDocument {

Decimal4 sellPrice(const QSqlDatabase& db, int storePartner, int customer, int goods, int priceMode)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select fn_GetSellPrice(:partner, :customer, :goods, localtimestamp, "
                                            ":mode)::text"),
                             {{QStringLiteral(":partner"), storePartner},
                              {QStringLiteral(":customer"), customer},
                              {QStringLiteral(":goods"), goods},
                              {QStringLiteral(":mode"), priceMode}},
                             &error);
    if (!q || !q->next())
        return {};
    return Decimal4::parse(q->value(0).toString()).value_or(Decimal4{});
}

std::optional<OrderFill> orderFill(const QSqlDatabase& db, const QString& number, int parameter23, QSqlError* error)
{
    QSqlError failure;
    QSqlQuery* h = RunCached(db,
                             QStringLiteral("select StoreID, coalesce(ClientID, 0), coalesce(DepartID, 0), SellMan, "
                                            "Note, UserName, UserTele from OrderInOut where InOutNo = :no "
                                            "and InOutType = :kind and InOutFlags & 4 = 4 order by OrderRecnum limit 1"),
                             {{QStringLiteral(":no"), number.trimmed()}, {QStringLiteral(":kind"), int(odSalesOrder)}},
                             &failure);
    if (!h) {
        Failed(error, failure);
        return std::nullopt;
    }
    if (!h->next())
        return std::nullopt;
    OrderFill fill;
    fill.storeId = h->value(0).toInt();
    fill.clientId = h->value(1).toInt();
    fill.departId = h->value(2).toInt();
    fill.sellMan = h->value(3).toString().trimmed();
    fill.note = h->value(4).toString();
    fill.userName = h->value(5).toString();
    fill.userTele = h->value(6).toString();

    OrdersRecord orders(db, odSalesOrder, QString());
    const std::optional<QList<OrderLine>> taken = orders.linesToTake(number, parameter23, error);
    if (!taken)
        return std::nullopt;
    const Decimal4 one = Decimal4::fromUnits(Decimal4::Scale);
    for (const OrderLine& o : *taken) {
        QSqlQuery* g = RunCached(db,
                                 QStringLiteral("select SelfCode, ChucangCode, GoodsName, Model, Style, Unit "
                                                "from GoodsInfoList where GoodsCode = :goods"),
                                 {{QStringLiteral(":goods"), o.goodsCode}}, &failure);
        if (!g) {
            Failed(error, failure);
            return std::nullopt;
        }
        DocumentLine line;
        line.goodsCode = o.goodsCode;
        if (g->next()) {
            line.selfCode = g->value(0).toString();
            line.chucangCode = g->value(1).toString();
            line.goodsName = g->value(2).toString();
            line.model = g->value(3).toString();
            line.style = g->value(4).toString();
            line.unit = g->value(5).toString();
        }
        line.goodsState = o.goodsState;
        line.amount = o.amount;
        line.salePrice = o.price;
        line.notes = o.notes;
        line.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(o.price));
        line.extra.insert(QStringLiteral("Discount"), QVariant::fromValue(one));
        fill.lines << line;
    }
    return fill;
}

} // namespace SalesDocument
