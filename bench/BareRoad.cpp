/*
 * Runs a stock document through three steps in plain SQL: save writes head, lines and number,
 * print marks the head and posts it to the ledger and order lines, approve tests stock again and
 * sets the last mark. The steps share no state in memory; they meet in the row's InOutFlags, where
 * save writes 1 for an issue or 0 for a receipt, print adds 2 and approve adds 4. So print must
 * follow save, and approve is refused before print. A step returns Done only after its commit;
 * Refused means that a test turned the document down, Failed that a statement or the transaction
 * did not go through.
 */
#include "bench/BareRoad.h"

#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

namespace BareRoad {
namespace {

// Kept apart from Refused: a caller can tell a broken statement or commit from a document that did
// not pass its tests.
Outcome failed()
{
    return Outcome::Failed;
}

// Goods 5 in state 成品 gives "5/成品". The number comes first and holds no slash, so two different
// pairs cannot give the same key.
QString keyOf(int goods, const QString& state)
{
    return QString::number(goods) + QLatin1Char('/') + state;
}

// A blank state counts as 成品. The stock test and the line insert both go through here, so a line
// is tested against the same balance row that its stored state names.
QString stateOf(const DocumentLine& l)
{
    const QString s = l.goodsState.trimmed();
    return s.isEmpty() ? QStringLiteral("成品") : s;
}

// Builds the text of a PostgreSQL array, which the statement casts to its type: 5 and 7 give
// {5,7}, and no items give {}, an empty array. Text items get their quotes from the caller.
QString arrayOf(const QStringList& items)
{
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Locks the balance rows of the lines in order and tests what they hold free.
Outcome testStock(QSqlDatabase& db, const StockDocument& doc)
{
    // Lines of the same goods and state are added up first, because they draw on one balance row:
    // lines of 3 and 4 ask for 7, and a free stock of 5 must refuse them although each alone would
    // fit.
    QHash<QString, double> wanted;
    QStringList goods, states;
    for (const DocumentLine& l : doc.lines) {
        wanted[keyOf(l.goodsCode, stateOf(l))] += l.amount.toDouble();
        goods << QString::number(l.goodsCode);
        states << QLatin1Char('"') + stateOf(l) + QLatin1Char('"');
    }
    // The arrays may name a pair twice, but "in" still returns its balance row once, which the
    // count below relies on. The fixed order matters for the locks: two saves with the same goods
    // in a different line order take the rows in the same sequence and wait for each other instead
    // of deadlocking.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select GoodsCode, GoodsState, CurrNumber - KDNumber from StoreGoodsShu "
                                            "where StoreID = :store and (GoodsCode, GoodsState) in "
                                            "(select * from unnest(cast(:goods as integer[]), cast(:states as varchar[]))) "
                                            "order by GoodsCode, GoodsState for update"),
                             {{QStringLiteral(":store"), doc.storeId},
                              {QStringLiteral(":goods"), arrayOf(goods)},
                              {QStringLiteral(":states"), arrayOf(states)}});
    if (!q)
        return failed();
    int found = 0;
    while (q->next()) {
        ++found;
        // Asking for exactly what is free passes; only less than the wanted sum refuses.
        if (q->value(2).toDouble() < wanted.value(keyOf(q->value(0).toInt(), q->value(1).toString())))
            return Outcome::Refused;
    }
    // A wanted pair without a balance row returns nothing and so never reaches the comparison
    // above. Two pairs wanted and one row found means that one has no stock in this store at all.
    if (found < wanted.size())
        return Outcome::Refused;
    return Outcome::Done;
}

} // namespace

// Order of work: stock test, head, lines, number. The lines need the head's key, and the number
// waits for the end. *key is set as soon as the head is inserted, so it can hold a value even when
// the result is Failed; use it only after Done.
Outcome save(QSqlDatabase& db, const StockDocument& doc, const QString& op, int series, int* key, const Road& road)
{
    // The one transaction spans test and inserts. The row locks taken by the test last until it
    // ends, so no other session can change the tested balances in between.
    Transaction tx(db);
    if (!tx.isActive())
        return failed();
    // an issue's balance rows, locked in order, and what they hold free
    if (!road.receipt) {
        // Refused and Failed are both handed on as they are, before anything has been written.
        if (const Outcome tested = testStock(db, doc); tested != Outcome::Done)
            return tested;
    }
    // The head goes in without its InOutNo, which the last statement fills in. "returning" hands
    // back the new key in the same round trip. Flags start at 1 for an issue and 0 for a receipt,
    // and approve later reads bit 1 to tell which way a document moves stock.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, InOutDate, StoreID, ClientID, "
                                            "SellMan, ZDMan, Note, YewuFlag, DJMoneys, OldInOutNo) values (:type, :flags, localtimestamp, "
                                            ":store, :client, :sellMan, :op, :note, 0, cast(:money as numeric(18,4)), :order) "
                                            "returning InOutRecnum"),
                             {{QStringLiteral(":type"), int(road.kind)},
                              {QStringLiteral(":flags"), road.receipt ? 0 : 1},
                              {QStringLiteral(":order"), doc.extra.value(QStringLiteral("OldInOutNo")).toString()},
                              {QStringLiteral(":store"), doc.storeId},
                              // no partner is a null, as the service writes it (the partner key)
                              {QStringLiteral(":client"), NullableId(doc.clientId)},
                              {QStringLiteral(":sellMan"), doc.sellMan},
                              {QStringLiteral(":op"), op},
                              {QStringLiteral(":note"), doc.note},
                              {QStringLiteral(":money"), DocumentMoney(doc.lines).toSql()}});
    if (!q || !q->next())
        return failed();
    *key = q->value(0).toInt();
    // the lines in one statement, one array per column
    QStringList goods, states, amounts, prices, notes, commissions;
    // Each pass appends one item to all six lists, so position i is the same line in every array.
    // That must stay so: unnest pairs the arrays by position and fills a shorter one up with
    // nulls.
    for (const DocumentLine& l : doc.lines) {
        goods << QString::number(l.goodsCode);
        states << QLatin1Char('"') + stateOf(l) + QLatin1Char('"');
        amounts << l.amount.toString();
        prices << l.salePrice.toString();
        notes << QLatin1Char('"') + l.notes + QLatin1Char('"');
        // Only a sale carries a commission, and a line without one counts as 0. The literal "0"
        // keeps the array as long as the others.
        commissions << (road.sales ? l.extra.value(QStringLiteral("TcMoney"), 0).toString() : QStringLiteral("0"));
    }
    // An issue's line takes its cost from the average price of its balance row at this moment, or
    // 0 without such a row. For a receipt :cost is false and the "case" has no else, so CBPrice
    // stays null.
    if (!RunCached(db,
                   QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                  "SalePrice, CBPrice, Notes, TcMoney, TcMoney2) select :doc, l.goods, l.state, "
                                  "l.amount, l.price, case when :cost then coalesce((select s.AvePrice from "
                                  "StoreGoodsShu s where s.StoreID = :store and s.GoodsCode = l.goods "
                                  "and s.GoodsState = l.state), 0) end, l.notes, l.tc, 0 "
                                  "from unnest(cast(:goods as integer[]), cast(:states as varchar[]), "
                                  "cast(:amounts as numeric(18,4)[]), cast(:prices as numeric(18,4)[]), "
                                  "cast(:notes as text[]), cast(:tc as numeric(18,4)[])) "
                                  "as l(goods, state, amount, price, notes, tc)"),
                   {{QStringLiteral(":doc"), *key},
                    {QStringLiteral(":cost"), !road.receipt},
                    {QStringLiteral(":store"), doc.storeId},
                    {QStringLiteral(":goods"), arrayOf(goods)},
                    {QStringLiteral(":states"), arrayOf(states)},
                    {QStringLiteral(":amounts"), arrayOf(amounts)},
                    {QStringLiteral(":prices"), arrayOf(prices)},
                    {QStringLiteral(":notes"), arrayOf(notes)},
                    {QStringLiteral(":tc"), arrayOf(commissions)}}))
        return failed();
    // The number last: the series row stays locked only until the commit.
    if (!RunCached(db,
                   QStringLiteral("with n as (update SetXuhaoNo set CurrNo = CurrNo + 1 where XuNo = :series "
                                  "returning coalesce(trim(Qianzui), '') || lpad((CurrNo - 1)::text, 8, '0') as code) "
                                  "update StoreGoodsInOut set InOutNo = (select code from n) where InOutRecnum = :key"),
                   {{QStringLiteral(":series"), series}, {QStringLiteral(":key"), *key}}))
        return failed();
    // The number is built from the counter as it stood before the update: CurrNo 42 becomes 43,
    // and the document gets the prefix followed by 00000042. "returning" sees the row after the
    // update, hence the CurrNo - 1. The series row is locked from that update on, so a second save
    // on the same series waits for this commit.
    return tx.commit() ? Outcome::Done : failed();
}

// Locks the head, marks it, posts the ledger entry, then books quantities on order lines for sales
// and receipts. The order statement sums per order line before updating, because an update that
// joins several source rows to one target applies just one of them: lines of 3 and 4 on one order
// line must add 7. Lines that find no order line keep a null and change no order.
Outcome print(QSqlDatabase& db, int key, const QString& op, const Road& road)
{
    Transaction tx(db);
    if (!tx.isActive())
        return failed();
    // The lock on the head makes a second print of the same document wait here and then see bit 2
    // already set.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select InOutFlags, InOutNo, ClientID, DJMoneys from StoreGoodsInOut "
                                            "where InOutRecnum = :key for update"),
                             {{QStringLiteral(":key"), key}});
    if (!q)
        return failed();
    // Refuses a key without a row as well as a document already printed; otherwise its amount
    // would be posted to the ledger and the order lines twice.
    if (!q->next() || (q->value(0).toInt() & 2))
        return Outcome::Refused;
    const QString number = q->value(1).toString();
    const int client = q->value(2).toInt();
    const QString money = q->value(3).toString();
    if (!RunCached(db,
                   QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 2, PrintMan = :op, "
                                  "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp "
                                  "where InOutRecnum = :key"),
                   {{QStringLiteral(":op"), op}, {QStringLiteral(":key"), key}}))
        return failed();
    // A null ClientID reads as 0 here, so a document without a partner gets no ledger entry.
    // DanCode is the number that save gave the document.
    if (client > 0
        && !RunCached(db,
                      QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, YwMoney, InOutRecnum, "
                                     "InputDate, DataType, ZDMan) values (:no, :client, localtimestamp, "
                                     "cast(:money as numeric(18,4)), :key, localtimestamp, :ledger, :op)"),
                      {{QStringLiteral(":ledger"), road.ledgerText},
                       {QStringLiteral(":no"), number},
                       {QStringLiteral(":client"), client},
                       {QStringLiteral(":money"), money},
                       {QStringLiteral(":key"), key},
                       {QStringLiteral(":op"), op}}))
        return failed();
    // each line's quantity onto the order line it was filled from, else the
    // first of its goods still open, else the first of its goods, the order
    // lines locked in key order first (two stations shipping against one
    // order would otherwise deadlock); each line then names its order line
    if ((road.sales || road.receipt)
        && !RunCached(db,
                      QStringLiteral("with l as materialized (select b.MXRecNum, b.Amount, coalesce(b.OrderMXRecNum, "
                                     "(select o.MXRecNum from OrderInOutDetail o join OrderInOut h "
                                     "on h.OrderRecnum = o.OrderRecnum where h.InOutNo = a.OldInOutNo "
                                     "and h.InOutType = :orderType and o.GoodsCode = b.GoodsCode "
                                     "order by coalesce(o.Amount, 0) > coalesce(o.FHAmount, 0) desc, o.MXRecNum limit 1)) "
                                     "as mx from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                     "on b.InOutRecnum = a.InOutRecnum where a.InOutRecnum = :key), "
                                     "k as materialized (select d.MXRecNum from OrderInOutDetail d "
                                     "where d.MXRecNum in (select mx from l) order by d.MXRecNum for no key update), "
                                     "s as (select mx, sum(Amount) as amount from l group by mx), "
                                     "u as (update OrderInOutDetail d set FHAmount = coalesce(d.FHAmount, 0) + s.amount "
                                     "from s join k on k.MXRecNum = s.mx where d.MXRecNum = s.mx) "
                                     "update StoreGoodsInOutDetail b set OrderMXRecNum = l.mx from l "
                                     "where b.MXRecNum = l.MXRecNum and b.OrderMXRecNum is distinct from l.mx"),
                      {{QStringLiteral(":key"), key}, {QStringLiteral(":orderType"), road.sales ? 1 : 0}}))
        return failed();
    // The mark, the ledger entry and the order quantities become visible together, or not at all
    // if an earlier return left without this commit.
    return tx.commit() ? Outcome::Done : failed();
}

// Both branches accept only a printed document that is not yet approved, and both set bit 4. They
// differ in what they lock: a receipt needs its head alone, an issue its head and the balance rows
// of its lines.
Outcome approve(QSqlDatabase& db, int key, const QString& op, const Road& road)
{
    if (road.receipt) {
        // no stock to test: the row alone, locked
        Transaction tx(db);
        if (!tx.isActive())
            return failed();
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = :key for update"),
                                 {{QStringLiteral(":key"), key}});
        if (!q)
            return failed();
        // Mask 6 looks at printed (2) and approved (4) together. A printed receipt has 2 and
        // passes; 0 is not printed and 6 is already approved, so both are refused.
        if (!q->next() || (q->value(0).toInt() & 6) != 2)
            return Outcome::Refused;
        if (!RunCached(db,
                       QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckMan = :op, "
                                      "CheckDate = localtimestamp where InOutRecnum = :key"),
                       {{QStringLiteral(":op"), op}, {QStringLiteral(":key"), key}}))
            return failed();
        return tx.commit() ? Outcome::Done : failed();
    }
    // Returns one row per line with the head's flags, the quantity and the stock left after what
    // other documents hold. "greatest" with 0 counts an issue's positive amounts and the negative
    // amounts of documents on the in side, so a holding never raises the stock. The document
    // leaves itself out by its number.
    Transaction tx(db);
    if (!tx.isActive())
        return failed();
    // The document row, then its balance rows in order, with what they hold.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select a.InOutFlags, b.GoodsCode, b.GoodsState, b.Amount, s.CurrNumber "
                                            // less what other documents hold on their way out
                                            "- coalesce((select sum(greatest(case when x.InOutFlags & 1 = 1 "
                                            "then y.Amount else -y.Amount end, 0)) from StoreGoodsInOut x "
                                            "join StoreGoodsInOutDetail y on y.InOutRecnum = x.InOutRecnum "
                                            "where x.StoreID = a.StoreID and y.GoodsCode = b.GoodsCode "
                                            "and y.GoodsState = b.GoodsState and x.InOutFlags & 20 = 0 "
                                            "and x.InOutNo is distinct from a.InOutNo and (x.SongHuoPdDate is not null "
                                            "or x.SongDaoDate is not null or x.QueRenDate is not null "
                                            "or x.YewuFlag & 128 = 128)), 0) "
                                            "from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                            "on b.InOutRecnum = a.InOutRecnum join StoreGoodsShu s "
                                            "on s.StoreID = a.StoreID and s.GoodsCode = b.GoodsCode "
                                            "and s.GoodsState = b.GoodsState where a.InOutRecnum = :key "
                                            "order by s.StoreID, s.GoodsCode, s.GoodsState for update of a, s"),
                             {{QStringLiteral(":key"), key}});
    if (!q)
        return failed();
    // Running sum per goods and state, since lines sharing a balance row each see the full stock.
    QHash<QString, double> taken;
    bool any = false;
    while (q->next()) {
        any = true;
        const int flags = q->value(0).toInt();
        // The flags come from the head and are the same in each row, so an unprinted or approved
        // document is turned away at its first line.
        if (!(flags & 2) || (flags & 4))
            return Outcome::Refused;
        const QString k = keyOf(q->value(1).toInt(), q->value(2).toString());
        taken[k] += q->value(3).toDouble();
        // With a stock of 10 and lines of 6 and 5, the first passes (10 against 6) and the second
        // refuses (10 against 11), though 5 alone would fit.
        if (q->value(4).toDouble() < taken[k])
            return Outcome::Refused;
    }
    // No row at all means an unknown key, a document without lines, or lines without a balance
    // row. Nothing was tested then, so nothing may be approved.
    if (!any)
        return Outcome::Refused;
    if (!RunCached(db,
                   QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckMan = :op, "
                                  "CheckDate = localtimestamp where InOutRecnum = :key"),
                   {{QStringLiteral(":op"), op}, {QStringLiteral(":key"), key}}))
        return failed();
    return tx.commit() ? Outcome::Done : failed();
}

bool done(const StepOutcome& step)
{
    if (step.done())
        return true;
    QTextStream(stderr) << "the service's step: " << step.message << " " << step.error.text() << "\n";
    return false;
}

} // namespace BareRoad
