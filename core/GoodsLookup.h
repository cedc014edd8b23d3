#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// How a goods line finds its goods: the exact look-up of a typed goods
// number and the drop-down search while typing, plus the two stock figures
// a line dialog shows.  Disabled goods (GoodsFlag bit 1) are never found.
// Every value is bound; the statements are kept per connection.
namespace GoodsLookup {
inline constexpr int SearchLimit = 100;

// One goods item as the line entry dialogs show it.
struct Goods
{
    int goodsCode = 0;
    QString selfCode;
    QString goodsName;
    QString model;
    QString style;
    QString unit;
    int goodsFlag = 0;
    QString chucangCode;
    double buyPrice = 0;
    double salePrice = 0;
};

// The statements as they run, for the benchmark's bare comparison
// (placeholders :code, :p, :limit; :store, :goods, :state).
extern const QString ExactSql;
extern const QString SearchSql;

// The enabled goods item with this goods number (trimmed; letter case
// ignored); nothing when none or more than one, and when the statement
// failed, `error` then saying why (a lost connection is no unknown number).
std::optional<Goods> exact(const QSqlDatabase& db, const QString& code, QSqlError* error = nullptr);
// Enabled goods whose number, name, model, factory code or style contains
// the trimmed text, at most `limit` (shown in goods-number order).  Empty for a
// blank text or a failure, `error` then saying why.  "%" and "_" in the text
// match themselves.
QList<Goods> search(const QSqlDatabase& db, const QString& text, int limit = SearchLimit, QSqlError* error = nullptr);

// "当前库存：" the store's current stock of the goods in the state, as
// text; empty when the store holds no balance row or the read failed.
QString currentStock(const QSqlDatabase& db, int storeId, int goodsCode, const QString& state);
// "开单数：" what the open documents hold (fn_StoreNumber_KD, mode 1).
QString openQuantity(const QSqlDatabase& db, int storeId, int goodsCode, const QString& state);
} // namespace GoodsLookup
