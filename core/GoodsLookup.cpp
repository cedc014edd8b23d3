/*
 * Runs the goods look-ups and the two stock figures through the per-connection statement cache.
 * Both goods statements share one column list and one row reader, so the order of the columns is
 * the contract between them. The exact look-up reads up to two rows to decide whether a number is
 * unique; the search takes a limited, unordered set and sorts it in memory. Failures come back as
 * empty results, with the reason in the caller's `error` or, where there is none to fill, in the
 * log of ignored errors.
 */
#include "core/GoodsLookup.h"

#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/SqlFilters.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {
// Ends in "and " so that each statement appends its own condition. The flag test looks at the
// lowest bit alone: flag 2 gives 0 and is kept, flag 3 gives 1 and is left out. It must stand
// above ExactSql and SearchSql, which are built from it during static initialisation in the order
// of this source.
const QString GoodsColumns = QStringLiteral(
    "select GoodsCode, SelfCode, GoodsName, Model, Style, Unit, GoodsFlag, ChucangCode, BuyPrice, SalePrice "
    "from GoodsInfoList where GoodsFlag & 1 = 0 and ");

// Reads by position: a column added to or moved in GoodsColumns must be changed here as well, or
// values land in the wrong fields without an error.
GoodsLookup::Goods goodsOfRow(const QSqlQuery& q)
{
    GoodsLookup::Goods g;
    g.goodsCode = q.value(0).toInt();
    g.selfCode = q.value(1).toString();
    g.goodsName = q.value(2).toString();
    g.model = q.value(3).toString();
    g.style = q.value(4).toString();
    g.unit = q.value(5).toString();
    g.goodsFlag = q.value(6).toInt();
    g.chucangCode = q.value(7).toString();
    g.buyPrice = q.value(8).toDouble();
    g.salePrice = q.value(9).toDouble();
    return g;
}

// A figure as the dialog shows it: the number without trailing zeros.
QString figureText(const QVariant& value)
{
    // Text that does not parse as a Decimal4 is shown unchanged rather than dropped.
    const std::optional<Decimal4> d = Decimal4::parse(value.toString());
    return d ? d->toShortString() : value.toString();
}
} // namespace

// SelfCode compares without letter case (citext); at most two rows tell
// "exactly one" from "several".  The search compares SelfCode as text (ILIKE
// ignores case anyway) so that its trigram index serves it, and leaves the
// order to the client: an ordered statement would read every match of a
// short text before the first 100.
const QString GoodsLookup::ExactSql = GoodsColumns + QStringLiteral("SelfCode = :code limit 2");
// The brackets round the "or" chain matter: without them the test for enabled goods would apply to
// the first comparison only.
const QString GoodsLookup::SearchSql =
    GoodsColumns
    + QStringLiteral("(SelfCode::text ilike :p or GoodsName ilike :p or Model ilike :p or ChucangCode ilike :p "
                     "or Style ilike :p) limit :limit");

std::optional<GoodsLookup::Goods> GoodsLookup::exact(const QSqlDatabase& db, const QString& code, QSqlError* error)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    QSqlQuery* q = RunCached(db, ExactSql, {{QStringLiteral(":code"), typed}}, error);
    if (!q)
        return std::nullopt;
    if (!q->next())
        return std::nullopt;
    // The row is copied before the next call moves the query on; the second row only serves to
    // show that the number is ambiguous.
    Goods found = goodsOfRow(*q);
    if (q->next())
        return std::nullopt;
    return found;
}

QList<GoodsLookup::Goods> GoodsLookup::search(const QSqlDatabase& db, const QString& text, int limit,
                                              QSqlError* error)
{
    QList<Goods> rows;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return rows;
    // Kept locally so that the reason can still be logged when the caller passed no `error`.
    QSqlError failure;
    QSqlQuery* q = RunCached(db, SearchSql, {{QStringLiteral(":p"), ContainsPattern(typed)}, {QStringLiteral(":limit"), limit}},
                             &failure);
    if (!q) {
        if (error)
            *error = failure;
        else
            LogIgnoredError(failure, QStringLiteral("GoodsLookup::search"), text);
        return rows;
    }
    while (q->next())
        rows << goodsOfRow(*q);
    // Sorting follows the limit: with more matches than `limit` the rows are whichever the server
    // found first, put in order, not the lowest goods numbers. Numbers differing only in letter
    // case have no fixed order among themselves.
    std::sort(rows.begin(), rows.end(), [](const Goods& a, const Goods& b) {
        return a.selfCode.compare(b.selfCode, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// A failure is logged here and looks to the caller like a missing balance row: both give empty
// text.
QString GoodsLookup::currentStock(const QSqlDatabase& db, int storeId, int goodsCode, const QString& state)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select CurrNumber from StoreGoodsShu "
                                            "where StoreID = :store and GoodsCode = :goods and GoodsState = :state"),
                             {{QStringLiteral(":store"), storeId}, {QStringLiteral(":goods"), goodsCode},
                              {QStringLiteral(":state"), state}},
                             &error);
    if (!q) {
        LogIgnoredError(error, QStringLiteral("GoodsLookup::currentStock"), state);
        return {};
    }
    return q->next() ? figureText(q->value(0)) : QString();
}

// Takes the same path as currentStock, but the figure is computed by a server function instead of
// being read from a balance row.
QString GoodsLookup::openQuantity(const QSqlDatabase& db, int storeId, int goodsCode, const QString& state)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db, QStringLiteral("select fn_StoreNumber_KD(:store, :goods, :state, 1)"),
                             {{QStringLiteral(":store"), storeId}, {QStringLiteral(":goods"), goodsCode},
                              {QStringLiteral(":state"), state}},
                             &error);
    if (!q) {
        LogIgnoredError(error, QStringLiteral("GoodsLookup::openQuantity"), state);
        return {};
    }
    return q->next() ? figureText(q->value(0)) : QString();
}
