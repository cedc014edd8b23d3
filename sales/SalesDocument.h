#pragma once

#include "core/DocumentLine.h"
#include "core/OrdersRecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// What the sales document form asks of the database, without a window.
namespace SalesDocument {

// The selling price the price rules give a goods item for a store partner
// and a customer (0: none) now (fn_GetSellPrice with parameter 20); 0 when
// no rule prices it or the read failed.
Decimal4 sellPrice(const QSqlDatabase& db, int storePartner, int customer, int goods, int priceMode);

// What a sales document takes from an approved sales order: its store,
// store partner, department, salesperson, remark, user name and phone, and
// its lines by parameter 23 (OrdersRecord::linesToTake) at the order's
// prices, as list prices at discount 1.
using OrderFill = ::OrderFill;

// Nothing when no approved sales order has that number (or the read failed:
// `error` says so).
std::optional<OrderFill> orderFill(const QSqlDatabase& db, const QString& number, int parameter23,
                                   QSqlError* error = nullptr);

} // namespace SalesDocument
