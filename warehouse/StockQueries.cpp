/*
 * Composes the statements for stock on hand, its spread over stores, receipts and issues, and
 * stock levels, and runs the small reads of stores and single balances. The list functions take
 * fixed SQL text and add the panel's conditions, then the operator's scopes. Text and values
 * travel together in SqlCondition, and the values must stand in the order of the question marks.
 * stockAlarm and shortage wrap an inner statement, so their differences are computed from its
 * finished columns. The goods sit under alias a, except in inOutSummary, where a is the document
 * header and c the goods.
 */
#include "warehouse/StockQueries.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "warehouse/StockDocument.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString GoodsAlias = QStringLiteral("a");

SqlCondition joined(SqlCondition head, const SqlCondition& tail, const QString& end = {})
{
    // head's values come first because its question marks stand first in the text; end is for text
    // without any, such as the sort.
    head.sql += tail.sql + end;
    head.values += tail.values;
    return head;
}

// The goods' catalog node name (MuluID is the catalog's key).
const QString CatalogJoin = QStringLiteral(" LEFT JOIN GoodsMulu m ON m.MuluID = a.MuluID ");
} // namespace

namespace StockQueries {

// Goods without a balance in a store still get a row for it, with null figures, because
// YansecimaKf leads the left join inside the lateral select. TypeName and ZTFlags can be selected
// there without an aggregate only while StoreID is the primary key of YansecimaKf. max picks one
// figure per state and does not add up.
SqlCondition storeStock(const PanelConditions& panel)
{
    // Goods by goods, one read of the item's balances in every store
    // (storegoodsshu_goods_store answers it alone) gives each store's three
    // states' figures (NULL for a state without a row).  The stores are
    // grouped by their key, so the panel's and the scope's conditions on
    // b.StoreID reach the stores before the balances are read; read in goods
    // number order, the rows need no sort of the whole list.
    static const QString base = QStringLiteral(
        "SELECT m.MuluName, a.SelfCode, a.ChucangCode, a.GoodsName, a.Model, a.Style, a.Unit, b.TypeName,\n"
        " b.WHNumber, b.WHAvePrice, b.WHMoney, b.PSNumber, b.PSAvePrice, b.PSMoney,\n"
        " b.YPNumber, b.YPAvePrice, b.YPMoney, a.BuyPrice, a.SalePrice\n"
        "FROM GoodsInfoList a\n"
        "LEFT JOIN GoodsMulu m ON m.MuluID = a.MuluID\n"
        "CROSS JOIN LATERAL (SELECT k.StoreID, k.TypeName, k.ZTFlags,\n"
        " max(x.CurrNumber) filter (where x.GoodsState = '成品') as WHNumber,\n"
        " max(x.AvePrice) filter (where x.GoodsState = '成品') as WHAvePrice,\n"
        " max(x.SPMoney) filter (where x.GoodsState = '成品') as WHMoney,\n"
        " max(x.CurrNumber) filter (where x.GoodsState = '半成品') as PSNumber,\n"
        " max(x.AvePrice) filter (where x.GoodsState = '半成品') as PSAvePrice,\n"
        " max(x.SPMoney) filter (where x.GoodsState = '半成品') as PSMoney,\n"
        " max(x.CurrNumber) filter (where x.GoodsState = '样品') as YPNumber,\n"
        " max(x.AvePrice) filter (where x.GoodsState = '样品') as YPAvePrice,\n"
        " max(x.SPMoney) filter (where x.GoodsState = '样品') as YPMoney\n"
        " FROM YansecimaKf k LEFT JOIN StoreGoodsShu x ON x.StoreID = k.StoreID and x.GoodsCode = a.GoodsCode\n"
        " GROUP BY k.StoreID) b\n"
        "WHERE b.ZTFlags = 0 ");
    FilterBuilder f;
    if (panel)
        panel(f);
    f.storeScope(QStringLiteral("b")).goodsScope(GoodsAlias);
    return f.appended(base, QStringLiteral(" ORDER BY a.SelfCode ASC "));
}

namespace {
// The stores in use by name, with a scope condition; false with `error` on failure.
bool readStores(const QSqlDatabase& db, const QString& scope, QList<StoreColumn>& stores, QSqlError* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // scope is appended to a where clause, so it has to be empty or begin with "and".
    if (!q.exec(QStringLiteral("select TypeName, StoreID from YansecimaKf where ZTFlags = 0") + scope
                + QStringLiteral(" order by TypeName"))) {
        if (error)
            *error = q.lastError();
        return false;
    }
    while (q.next())
        stores << StoreColumn{q.value(1).toInt(), q.value(0).toString()};
    return true;
}
} // namespace

QList<StoreColumn> distributionStores(const QSqlDatabase& db)
{
    QList<StoreColumn> stores;
    // A failed read and a scope without stores both give an empty list; storesInUse tells them
    // apart.
    if (!readStores(db, StoreScopeCondition(), stores, nullptr))
        stores.clear();
    return stores;
}

bool storesInUse(const QSqlDatabase& db, QList<StoreColumn>& stores, QSqlError* error)
{
    // readStores only appends, so old entries would stay without this.
    stores.clear();
    return readStores(db, QString(), stores, error);
}

bool readBalance(const QSqlDatabase& db, int storeId, int goodsCode, const QString& goodsState, Balance& balance,
                 QSqlError* error)
{
    // The result tells whether the read worked, not whether a balance exists: with no matching row
    // it is true and balance keeps the defaults set here, while a row found sets the first member
    // to true. The casts to text carry the decimals over without passing through a double.
    balance = {};
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select CurrNumber::text, AvePrice::text from StoreGoodsShu "
                                            "where StoreID = :store and GoodsCode = :goods and GoodsState = :state"),
                             {{QStringLiteral(":store"), storeId},
                              {QStringLiteral(":goods"), goodsCode},
                              {QStringLiteral(":state"), goodsState}},
                             error);
    if (!q)
        return false;
    if (q->next())
        balance = {true, q->value(0).toString(), q->value(1).toString()};
    return true;
}

SqlCondition stockDistribution(const QList<StoreColumn>& stores, const QString& goodsState, const PanelConditions& panel)
{
    // One grouped read of the balances per goods item; the totals count
    // every store, a disabled one too.
    SqlCondition s{QStringLiteral("SELECT a.SelfCode, a.GoodsName, a.Model, a.Style, a.Unit, a.ChucangCode, "
                                  "a.BuyPrice, a.SalePrice, m.MuluName,\n"
                                  " s.WHNumber, s.WHAvePrice, s.WHMoney"),
                   {}};
    // The loop builds two texts in step: Amount1, Amount2 and so on in the outer select, and a
    // filtered sum of the same name in the subselect.
    QString sums;
    QVariantList storeIds;
    for (int n = 0; n < stores.size(); ++n) {
        s.sql += QStringLiteral(", s.Amount%1").arg(n + 1);
        sums += QStringLiteral(", sum(x.CurrNumber) filter (where x.StoreID = ?) as Amount%1").arg(n + 1);
        storeIds << stores.at(n).storeId;
    }
    s.sql += QStringLiteral("\nFROM GoodsInfoList a") + CatalogJoin
             + QStringLiteral("\nLEFT JOIN (select x.GoodsCode, sum(x.CurrNumber) as WHNumber, avg(x.AvePrice) as "
                              "WHAvePrice, sum(x.SPMoney) as WHMoney")
             + sums + QStringLiteral(" from StoreGoodsShu x");
    // The store marks stand in the subselect's column list, before the state's mark in its where
    // and the panel's marks outside it. Stores 7 and 9 with state 成品 therefore bind 7, 9, 成品 and
    // then the panel's values.
    s.values = storeIds;
    const QString state = goodsState.trimmed();
    // An empty state adds no condition, so the figures then cover all goods states.
    if (!state.isEmpty()) {
        s.sql += QStringLiteral(" where x.GoodsState = ?");
        s.values << state;
    }
    s.sql += QStringLiteral(" group by x.GoodsCode) s ON s.GoodsCode = a.GoodsCode\nWHERE 1 = 1 ");
    FilterBuilder f;
    if (panel)
        panel(f);
    f.goodsScope(GoodsAlias);
    return joined(s, f.conditions(), QStringLiteral(" ORDER BY a.SelfCode ASC "));
}

QString outMarginSum()
{
    // Five pieces issued at 12 with a cost of 9 add 15, and in rows add 0. A line with a null
    // CBPrice yields null, which sum skips. The text needs the header under alias a and the lines
    // under alias b.
    return QStringLiteral("sum(case when a.InOutFlags & 1 = 1 then b.Amount * (b.SalePrice - b.CBPrice) else 0 end)");
}

// The inner select sums approved documents by store and goods; the panel's conditions go in at %s,
// where a, b and c can all be reached. goodsState limits the current stock in q, not the movement
// sums, and an empty one lets every balance through. q has no group by, so it yields one row even
// without balances. MaoliLv is null when CKMoneyes is 0, which avoids a division by zero; a margin
// of 50 on sales of 200 gives 25.
SqlCondition inOutSummary(const QString& goodsState, const PanelConditions& panel)
{
    // The documents are summed per store and goods first; the goods,
    // store and current stock are read once per result row.
    const QString design = QStringLiteral(
        "SELECT st.TypeName as StoreName, m.MuluName, c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, "
        "c.Unit,\n"
        " t.RKAmount, t.RKMoneyes, t.CKAmount, t.CKMoneyes, t.CKCBMoneyes, t.Maoli,\n"
        " case when t.CKMoneyes <> 0 then t.Maoli * 100.0 / t.CKMoneyes end as MaoliLv,\n"
        " q.DQNumber, q.DQAvePrice, q.DQMoney\n"
        "FROM (select a.StoreID, b.GoodsCode,\n"
        "  sum(case when a.InOutFlags & 1 = 0 then b.Amount else 0 end) as RKAmount,\n"
        "  sum(case when a.InOutFlags & 1 = 0 then b.Amount * b.SalePrice else 0 end) as RKMoneyes,\n"
        "  sum(case when a.InOutFlags & 1 = 1 then b.Amount else 0 end) as CKAmount,\n"
        "  sum(case when a.InOutFlags & 1 = 1 then b.Amount * b.SalePrice else 0 end) as CKMoneyes,\n"
        "  sum(case when a.InOutFlags & 1 = 1 then b.Amount * coalesce(b.CBPrice, 0) else 0 end) as CKCBMoneyes,\n  ")
        + outMarginSum() + QStringLiteral(" as Maoli\n"
        " from StoreGoodsInOut a JOIN StoreGoodsInOutDetail b ON b.InOutRecnum = a.InOutRecnum\n"
        " JOIN GoodsInfoList c ON c.GoodsCode = b.GoodsCode\n"
        " where a.InOutFlags & 4 = 4 and a.InOutType not in (") + StockDocKindList(skPriceOnly) + QStringLiteral(") %s\n"
        " group by a.StoreID, b.GoodsCode) t\n"
        "JOIN GoodsInfoList c ON c.GoodsCode = t.GoodsCode\n"
        "LEFT JOIN GoodsMulu m ON m.MuluID = c.MuluID\n"
        "LEFT JOIN YansecimaKf st ON st.StoreID = t.StoreID\n"
        "LEFT JOIN LATERAL (select sum(x.CurrNumber) as DQNumber, avg(x.AvePrice) as DQAvePrice, "
        "sum(x.SPMoney) as DQMoney from StoreGoodsShu x where x.StoreID = t.StoreID and x.GoodsCode = t.GoodsCode"
        " and (x.GoodsState = @GoodsState or @GoodsState = '')) q ON true\n"
        "ORDER BY c.SelfCode, st.TypeName");
    FilterBuilder f;
    if (panel)
        panel(f);
    f.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
    return f.placeholder(design, goodsState);
}

AlarmTest alarmTestOf(bool maxOnly, bool minOnly)
{
    // Both flags set mean the same as none set: each pair gives Either.
    if (maxOnly == minOnly)
        return AlarmTest::Either;
    return maxOnly ? AlarmTest::MaxOnly : AlarmTest::MinOnly;
}

namespace {
// Goods with a level (the member's condition over alias a), per store in use
// and in scope: the store's stock of the state against the levels.
SqlCondition levelsPerStore(const QString& goodsState, const QString& levels, const PanelConditions& panel)
{
    // The cross join gives a store its row even where the goods have no balance; WHNumber is null
    // there, and the callers count it as 0.
    SqlCondition inner{QStringLiteral("SELECT a.SelfCode, a.GoodsName, a.Model, a.Style, a.Unit, a.ChucangCode, "
                                      "b.TypeName, a.BuyPrice, a.SalePrice, m.MuluName, s.WHNumber, a.MaxNumber, "
                                      "a.MinNumber\n"
                                      "FROM GoodsInfoList a CROSS JOIN YansecimaKf b")
                           + CatalogJoin
                           + QStringLiteral("\nLEFT JOIN (select x.StoreID, x.GoodsCode, sum(x.CurrNumber) as "
                                            "WHNumber from StoreGoodsShu x"),
                       {}};
    const QString state = goodsState.trimmed();
    if (!state.isEmpty()) {
        inner.sql += QStringLiteral(" where x.GoodsState = ?");
        inner.values << state;
    }
    // levels goes in as it stands and further "and" conditions follow it, so a text containing
    // "or" needs its own brackets, as stockAlarm passes it.
    inner.sql += QStringLiteral(" group by x.StoreID, x.GoodsCode) s ON s.StoreID = b.StoreID and s.GoodsCode = "
                                "a.GoodsCode\n"
                                "WHERE b.ZTFlags = 0 and ")
                 + levels;
    FilterBuilder f;
    if (panel)
        panel(f);
    f.storeScope(QStringLiteral("b")).goodsScope(GoodsAlias);
    return joined(inner, f.conditions());
}

// Goods with a minimum over every store of the operator's scope (disabled
// ones too): one grouped read of the balances.
SqlCondition minimumOverStores(const QString& goodsState, const PanelConditions& panel)
{
    // Returns the same columns as levelsPerStore, with a fixed text for TypeName, so shortage can
    // wrap either one.
    SqlCondition inner{QStringLiteral("SELECT a.SelfCode, a.GoodsName, a.Model, a.Style, a.Unit, a.ChucangCode, "
                                      "'所有库房'::varchar as TypeName, a.BuyPrice, a.SalePrice, m.MuluName, "
                                      "s.WHNumber, a.MaxNumber, a.MinNumber\nFROM GoodsInfoList a")
                           + CatalogJoin
                           + QStringLiteral("\nLEFT JOIN (select x.GoodsCode, sum(x.CurrNumber) as WHNumber "
                                            "from StoreGoodsShu x where 1 = 1"),
                       {}};
    const QString state = goodsState.trimmed();
    if (!state.isEmpty()) {
        inner.sql += QStringLiteral(" and x.GoodsState = ?");
        inner.values << state;
    }
    // The scope stands inside the subselect, so it limits the balances added up and not the goods
    // listed; goods without a balance in scope stay, with a null WHNumber.
    inner.sql += StoreScopeCondition(QStringLiteral("x"))
                 + QStringLiteral(" group by x.GoodsCode) s ON s.GoodsCode = a.GoodsCode\n"
                                  "WHERE coalesce(a.MinNumber, 0) <> 0 ");
    FilterBuilder f;
    if (panel)
        panel(f);
    f.goodsScope(GoodsAlias);
    return joined(inner, f.conditions());
}
} // namespace

SqlCondition stockAlarm(const QString& goodsState, AlarmTest test, const PanelConditions& panel)
{
    const SqlCondition inner = levelsPerStore(
        goodsState, QStringLiteral("(coalesce(a.MaxNumber, 0) <> 0 or coalesce(a.MinNumber, 0) <> 0) "), panel);

    // These conditions act on the wrapped rows and so use plain column names. A stock equal to a
    // level counts as reaching it. With stock 120, maximum 100 and minimum 20, MaxChayi is 20 and
    // MinChayi 100, so the row passes Either and MaxOnly but not MinOnly.
    FilterBuilder outer;
    switch (test) {
    case AlarmTest::Either:
        outer.add(QStringLiteral(" and ((coalesce(WHNumber, 0) - coalesce(MaxNumber, 0) >= 0) or "
                                 "(coalesce(WHNumber, 0) - coalesce(MinNumber, 0) <= 0))"));
        break;
    case AlarmTest::MaxOnly:
        outer.add(QStringLiteral(" and coalesce(WHNumber, 0) - coalesce(MaxNumber, 0) >= 0 "));
        break;
    case AlarmTest::MinOnly:
        outer.add(QStringLiteral(" and coalesce(WHNumber, 0) - coalesce(MinNumber, 0) <= 0 "));
        break;
    }
    return FilterBuilder::wrapped(QStringLiteral("select aa.*, coalesce(WHNumber, 0) - coalesce(MaxNumber, 0) as "
                                                 "MaxChayi, coalesce(WHNumber, 0) - coalesce(MinNumber, 0) as MinChayi"),
                                  inner, outer, QStringLiteral(" ORDER BY aa.SelfCode ASC "));
}

SqlCondition shortage(const QString& goodsState, bool perStore, const PanelConditions& panel)
{
    const SqlCondition inner = perStore ? levelsPerStore(goodsState, QStringLiteral("coalesce(a.MinNumber, 0) <> 0 "), panel)
                                        : minimumOverStores(goodsState, panel);
    // MinChayi has the opposite sign to the one in stockAlarm: minimum 20 with stock 5 gives 15
    // here and -15 there.
    return FilterBuilder::wrapped(
        QStringLiteral("select aa.*, coalesce(MinNumber, 0) - coalesce(WHNumber, 0) as MinChayi"), inner,
        FilterBuilder(), QStringLiteral(" ORDER BY aa.SelfCode ASC "));
}

const QStringList& CostFields()
{
    // These names must match the result columns of inOutSummary that are computed from CBPrice.
    static const QStringList fields{QStringLiteral("CKCBMoneyes"), QStringLiteral("Maoli"), QStringLiteral("MaoliLv")};
    return fields;
}

bool ShowsCost()
{
    // Without a data module the answer is false, the same as for an operator without the right.
    return DM_data && DM_data->RightCostPrice;
}

} // namespace StockQueries
