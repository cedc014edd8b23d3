#pragma once

#include <QList>
#include <QString>

// What the engine's counts and lists ask of a stock document kind (InOutType
// of StoreGoodsInOut), whichever subsystem owns the kind.  A kind declares
// its roles in its traits; its registration records them here, so a list
// that counts "the sales documents" takes in every kind that says it is one.
// The server functions read the same bits from StockKindRole (one row per
// kind, written by the kind's owner in its own sql/ script).
enum StockKindRole : unsigned {
    skPurchaseGoods = 1u << 0,        // goods from a supplier (receipts, returns): "采购"
    skSupplierMoney = 1u << 1,        // money owed to a supplier (with its price changes)
    skSalesGoods = 1u << 2,           // sales documents and returns: "销售"
    skDispatchedFromStock = 1u << 3,  // a delivery dispatch takes its goods out of stock
    skProductionGoods = 1u << 4,      // goods made here: "生产"
    skMaterial = 1u << 5,             // production material issued or returned: "材料"
    skPriceOnly = 1u << 6,            // changes prices, moves no goods: out of the goods totals
    skInstalledFromStock = 1u << 7,   // an installation dispatch holds its goods until approval
    skStoreTransfer = 1u << 8,        // two rows, out of one store (InOutFlags bit 1) and into another;
                                      // a delivery carries the out row to the in row's store
    skShippedToCustomer = 1u << 9,    // the delivery road (送货) takes it to a customer
    skCollected = 1u << 10,           // the pick-up road (拉货) collects it (a transfer by its in row)
    skInstalled = 1u << 11,           // the installation road (安装) installs it when it asks for it
    skReturn = 1u << 12,              // a return: its goods come back (counted against the kind's sales or buys)
};

// Records a kind's roles (a kind recorded again keeps its last roles).
void RecordStockKindRoles(int inOutType, unsigned roles);

// The kinds holding any of `roles`, in order, as an SQL list of numbers;
// "-1", which no kind is, when none does.  `except` leaves out the kinds
// holding any of those.
QString StockKindList(unsigned roles, unsigned except = 0);
// The same kinds as numbers (empty when none does).
QList<int> StockKinds(unsigned roles, unsigned except = 0);
// Whether `inOutType` was recorded holding any of `roles`.
bool StockKindHolds(int inOutType, unsigned roles);
