/*
 * Gives the sales document its prices and its lines taken from an order. sellPrice asks the
 * database for one goods' price, and orderFill extends the general order fill with the list price
 * and discount that sales lines carry.
 */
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
    // A failed query and an empty result both give zero, and the error stays local, so a caller
    // cannot tell them from a price of zero.
    if (!q || !q->next())
        return {};
    return Decimal4::parse(q->value(0).toString()).value_or(Decimal4{});
}

std::optional<OrderFill> orderFill(const QSqlDatabase& db, const QString& number, int parameter23, QSqlError* error)
{
    std::optional<OrderFill> fill = FillFromOrder(db, number, odSalesOrder, parameter23, error);
    if (!fill)
        return std::nullopt;
    // Scale units make exactly 1. With the order's price as list price, a line at 25 keeps 25 × 1
    // = 25.
    const Decimal4 one = Decimal4::fromUnits(Decimal4::Scale);
    for (DocumentLine& line : fill->lines) {
        line.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(line.salePrice));
        line.extra.insert(QStringLiteral("Discount"), QVariant::fromValue(one));
    }
    return fill;
}

} // namespace SalesDocument
