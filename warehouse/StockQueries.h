#pragma once

#include "core/FilterBuilder.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

// The statements of the stock query forms (stock by store, distribution,
// in/out summary, stock alarm), without a window so that a benchmark reads
// what the forms read.  Stock figures come from the balance table
// StoreGoodsShu, never from a sum over the documents.  `panel` appends the
// filter panel's fragments; the scopes and the order follow.
using PanelConditions = std::function<void(FilterBuilder&)>;

namespace StockQueries {

// One row per goods item and store in use; the three states' quantity,
// average price and value (empty without stock).
SqlCondition storeStock(const PanelConditions& panel);

// A store column of the distribution.
struct StoreColumn
{
    int storeId = 0;
    QString name;
};
// The stores in use and in the operator's scope, by name.
QList<StoreColumn> distributionStores(const QSqlDatabase& db);
// Every store in use, by name, whatever the operator's scope (the count and
// the opening stock); false with `error` on failure.
bool storesInUse(const QSqlDatabase& db, QList<StoreColumn>& stores, QSqlError* error);

// One balance row (store, goods, state): its quantity and average cost as
// the server's numeric text, exact.
struct Balance
{
    bool found = false;  // no row: nothing held yet
    QString quantity;
    QString averageCost;
};
// Reads it; false with `error` on failure.
bool readBalance(const QSqlDatabase& db, int storeId, int goodsCode, const QString& goodsState, Balance& balance,
                 QSqlError* error);
// One row per goods item: the totals over every store (of the state, when
// one is chosen) and "Amount" + n for the n-th of the given stores.
SqlCondition stockDistribution(const QList<StoreColumn>& stores, const QString& goodsState,
                               const PanelConditions& panel);

// The margin of a group of lines ("Maoli"; documents a, lines b): quantity
// × (sale price − cost) summed over the out lines.  A line without a cost
// (or a price) adds nothing: its margin is not known.
QString outMarginSum();

// Approved documents (the panel bounds their approval date) per goods and
// store: in and out quantities and amounts, cost, margin and margin rate,
// and the current stock of the state (every state when blank).
SqlCondition inOutSummary(const QString& goodsState, const PanelConditions& panel);

// The columns of cost and margin of the goods summaries (商品汇总 and
// 商品统计), shown only to an operator with the cost right (104030), as
// their sums are.
const QStringList& CostFields();
bool ShowsCost();

// Which levels the alarm tests.
enum class AlarmTest { Either, MaxOnly, MinOnly };
// Both boxes or neither: either test.
AlarmTest alarmTestOf(bool maxOnly, bool minOnly);
// Goods with a level, per store in use: the stock (of the state) against
// the levels, the rows that reach the maximum or fall to the minimum.
SqlCondition stockAlarm(const QString& goodsState, AlarmTest test, const PanelConditions& panel);

// Goods with a minimum (not 0) against their stock of the state (every
// state when blank), `perStore`: every goods with every store in use and in
// the operator's scope (the store's balance, empty when it never held the
// goods); else one row per goods labelled "所有库房" over every store of the
// scope.  MinChayi = minimum − stock (negative above the minimum); by goods
// number.
SqlCondition shortage(const QString& goodsState, bool perStore, const PanelConditions& panel);

} // namespace StockQueries
