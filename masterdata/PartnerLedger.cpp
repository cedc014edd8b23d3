/*
 * Writes, reverses and totals rows of the partner ledger `ClientYewu`, and keeps its opening rows.
 * Document amounts go into `YwMoney` and settlements into `SkMoney`; `balance` nets the two, with
 * the sign chosen by the partner's `LeixingFlag`. Rows are found again by document number
 * (`DanCode`) and, for some steps, by the text of their kind, so both must be spelled the same
 * when written and when looked up. For opening balances, `createMissing` comes before `listSql`,
 * which shows only partners that already have an opening row.
 */
#include "masterdata/PartnerLedger.h"

#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// `error` may be null; the returned bool alone tells success from failure.
bool runLedgerStatement(QSqlQuery& q, QSqlError* error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

// Separate from running the statement because the values are bound between the two steps.
bool prepareLedgerStatement(QSqlQuery& q, const QString& sql, QSqlError* error)
{
    if (q.prepare(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

// The named placeholders ":k0, :k1, …" of a list of texts, and their values.
QString KindMarks(const QStringList& kinds, QVariantMap& values)
{
    // Two kinds give ":k0,:k1" and put both texts into `values` under those names, ready for the
    // brackets of an `in (...)`. An empty list gives an empty text, which is no valid SQL there.
    QStringList marks;
    for (int i = 0; i < kinds.size(); ++i) {
        const QString mark = QStringLiteral(":k%1").arg(i);
        marks << mark;
        values.insert(mark, kinds[i]);
    }
    return marks.join(QLatin1Char(','));
}

// Inserts the document row's posting; `amountSql` is "DJMoneys" or a bound amount ":amount".
PartnerLedger::Outcome insertDocumentPosting(QSqlDatabase db, int inOutRecnum, const QString& kindText,
                                             const QString& amountSql, const QVariantMap& amount,
                                             const QString& operatorId, QSqlError* error)
{
    QVariantMap values = amount;
    values.insert(QStringLiteral(":kind"), kindText);
    values.insert(QStringLiteral(":op"), operatorId);
    values.insert(QStringLiteral(":key"), inOutRecnum);
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, YwMoney, InOutRecnum, InputDate, "
                       "DataType, ZDMan) select InOutNo, ClientID, localtimestamp, ")
            + amountSql
            + QStringLiteral(", InOutRecnum, localtimestamp, :kind, :op from StoreGoodsInOut "
                             "where InOutRecnum = :key and ClientID > 0"),
        values, error);
    if (!q)
        return PartnerLedger::Outcome::Failed;
    // Number, partner and key are selected from the document row itself, so a missing document and
    // one without a partner both insert nothing. A NULL `ClientID` fails `ClientID > 0` as well.
    return q->numRowsAffected() > 0 ? PartnerLedger::Outcome::Posted : PartnerLedger::Outcome::NoPartner;
}

// One statement: reads the document row, looks for a posting of its number
// in one of `lookupKinds` and, when there is none and the row names a
// partner, inserts the posting of the row's amount under `kindSql` (a kind
// text of the bound values).
PartnerLedger::Outcome postOnce(QSqlDatabase db, int inOutRecnum, const QStringList& lookupKinds,
                                const QString& kindSql, QVariantMap values, const QString& operatorId,
                                QSqlError* error)
{
    // `values` is this function's own copy and already holds whatever `kindSql` refers to; the
    // look-up kinds, the key and the operator are added to it.
    const QString marks = KindMarks(lookupKinds, values);
    values.insert(QStringLiteral(":key"), inOutRecnum);
    values.insert(QStringLiteral(":op"), operatorId);
    // `d` reads the document and whether its number is already posted, `i` inserts only when it is
    // not, and the final select reports both. PostgreSQL runs all parts on one snapshot, so
    // `posted` tells the state before this insert, and the count of `i` is what shows that a row
    // was written now.
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("with d as (select InOutRecnum, InOutNo, ClientID, InOutType, DJMoneys, "
                       "exists (select 1 from ClientYewu y where y.DanCode = a.InOutNo and y.DataType in (")
            + marks
            + QStringLiteral(")) as posted from StoreGoodsInOut a where InOutRecnum = :key), "
                             "i as (insert into ClientYewu (DanCode, ClientID, YwDate, YwMoney, InOutRecnum, "
                             "InputDate, DataType, ZDMan) select InOutNo, ClientID, localtimestamp, DJMoneys, "
                             "InOutRecnum, localtimestamp, ")
            + kindSql
            + QStringLiteral(", :op from d where ClientID > 0 and not posted returning 1) "
                             "select coalesce(d.ClientID, 0), d.posted, (select count(*) from i) from d"),
        values, error);
    if (!q)
        return PartnerLedger::Outcome::Failed;
    // No row means the document does not exist; 0 stands for a NULL partner through the
    // `coalesce`.
    if (!q->next() || q->value(0).toInt() <= 0)
        return PartnerLedger::Outcome::NoPartner;
    // For a document of partner 7 the first call reads (7, false, 1) and ends here as `Posted`; a
    // repeat reads (7, true, 0) and falls through to `AlreadyPosted`.
    if (q->value(2).toInt() > 0)
        return PartnerLedger::Outcome::Posted;
    return q->value(1).toBool() ? PartnerLedger::Outcome::AlreadyPosted : PartnerLedger::Outcome::NoPartner;
}

} // namespace

// These texts are what the `DataType` column stores and what the look-ups and deletes compare, so
// changing one cuts the code off from the rows already written under it. `listSql` spells the
// opening text out again and must agree with it.
QString LedgerDataTypeText(TLedgerDataType kind)
{
    switch (kind) {
    case TLedgerDataType::leOpening: return QStringLiteral("期初");
    case TLedgerDataType::leOtherReceiptGoods: return QStringLiteral("其他入库货款");
    case TLedgerDataType::leOtherIssueGoods: return QStringLiteral("其他出库货款");
    case TLedgerDataType::leStockPriceAdjust: return QStringLiteral("调价货款");
    case TLedgerDataType::leSalesGoods: return QStringLiteral("销售货款");
    case TLedgerDataType::leSalesReceipt: return QStringLiteral("销售收款");
    case TLedgerDataType::leAdvanceReceipt: return QStringLiteral("预收款");
    case TLedgerDataType::lePurchaseGoods: return QStringLiteral("采购入库货款");
    case TLedgerDataType::lePurchaseReturnGoods: return QStringLiteral("采购退货货款");
    case TLedgerDataType::lePurchasePriceChange: return QStringLiteral("采购调价货款");
    case TLedgerDataType::lePurchasePayment: return QStringLiteral("采购付款");
    case TLedgerDataType::leAdvancePayment: return QStringLiteral("预付款");
    }
    return {};
}

namespace PartnerLedger {

Outcome postDocument(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind, const QString& operatorId,
                     QSqlError* error)
{
    // Only the posted kind itself counts as an earlier posting, so rows of other kinds under the
    // same number do not stand in the way.
    return postDocument(db, inOutRecnum, kind, QList<TLedgerDataType>{kind}, operatorId, error);
}

Outcome postDocument(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind,
                     const QList<TLedgerDataType>& countedKinds, const QString& operatorId, QSqlError* error)
{
    // `kind` is not added to the look-up by itself: when `countedKinds` lacks it, an earlier row
    // of the same kind does not stop a second posting.
    QStringList counted;
    for (TLedgerDataType k : countedKinds)
        counted << LedgerDataTypeText(k);
    const QString text = LedgerDataTypeText(kind);
    return postOnce(db, inOutRecnum, counted, QStringLiteral(":kind"), {{QStringLiteral(":kind"), text}},
                    operatorId, error);
}

Outcome postAmount(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind, Decimal4 amount,
                   const QString& operatorId, QSqlError* error)
{
    // The amount travels as text and is cast in the statement, so the document's own `DJMoneys`
    // plays no part. A zero amount is posted like any other.
    return insertDocumentPosting(db, inOutRecnum, LedgerDataTypeText(kind),
                                 QStringLiteral("cast(:amount as numeric(18,4))"),
                                 {{QStringLiteral(":amount"), amount.toSql()}}, operatorId, error);
}

// Fills `SkMoney` and leaves `YwMoney` out, which `balance` reads as 0. There is no look-up for an
// earlier row, so each call adds one; that lets a document be settled in several parts. Without a
// document key a NULL integer is bound rather than 0, so the row refers to no document.
bool postSettlement(QSqlDatabase db, const Settlement& s, QSqlError* error)
{
    // through the statement cache: a settlement posts one row per document
    return RunCached(db,
                     QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, SkMoney, InOutRecnum, InputDate, "
                                    "DataType, ZDMan, SFType, SFcode, SellMan) values (:code, :client, localtimestamp, "
                                    "cast(:amount as numeric(18,4)), :doc, localtimestamp, :kind, :op, :method, "
                                    ":settlement, :seller)"),
                     {{QStringLiteral(":code"), s.danCode},
                      {QStringLiteral(":client"), s.clientId},
                      {QStringLiteral(":amount"), s.amount.toSql()},
                      {QStringLiteral(":doc"), s.inOutRecnum > 0 ? QVariant(s.inOutRecnum)
                                                                 : QVariant(QMetaType(QMetaType::Int))},
                      {QStringLiteral(":kind"), LedgerDataTypeText(s.kind)},
                      {QStringLiteral(":op"), s.operatorId},
                      {QStringLiteral(":method"), s.payMethod},
                      {QStringLiteral(":settlement"), s.settlementCode},
                      {QStringLiteral(":seller"), s.sellMan}},
                     error)
           != nullptr;
}

int removeDocumentPostings(QSqlDatabase db, const QString& danCode, const QList<TLedgerDataType>& kinds,
                           QSqlError* error)
{
    // Besides saving a statement, this keeps an empty `in ()` from reaching the database, where it
    // would be a syntax error. 0 here means nothing was asked for, while -1 means failure.
    if (kinds.isEmpty())
        return 0;
    QStringList texts;
    for (TLedgerDataType k : kinds)
        texts << LedgerDataTypeText(k);
    QVariantMap values{{QStringLiteral(":no"), danCode}};
    const QString marks = KindMarks(texts, values);
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("delete from ClientYewu where DanCode = :no and DataType in (") + marks
                                 + QStringLiteral(")"),
                             values, error);
    return q ? q->numRowsAffected() : -1;
}

// Each copy cancels its original in the partner's balance: a row with `YwMoney` 100 gets one with
// -100 under the number followed by "HC". A NULL amount stays NULL when negated. The copies carry
// a different number, so a later call for the same document does not pick them up, but it would
// copy the originals again; the caller must run this once per deletion.
int writeReversals(QSqlDatabase db, const QString& danCode, QSqlError* error)
{
    // the copies keep the poster of each row, as the originals name it
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, YwMoney, SkMoney, InOutRecnum, "
                       "InputDate, DataType, ZDMan) select coalesce(DanCode, '') || 'HC', ClientID, "
                       "localtimestamp, -YwMoney, -SkMoney, InOutRecnum, localtimestamp, DataType, ZDMan "
                       "from ClientYewu where DanCode = :no order by YwID"),
        {{QStringLiteral(":no"), danCode}}, error);
    return q ? q->numRowsAffected() : -1;
}

// Moves every row of the number, whatever its kind, so goods amounts and settlements stay with the
// same partner. A number without rows is a success too.
bool changePartner(QSqlDatabase db, const QString& danCode, int clientId, QSqlError* error)
{
    QSqlQuery q(db);
    if (!prepareLedgerStatement(q, QStringLiteral("update ClientYewu set ClientID = ? where DanCode = ?"), error))
        return false;
    AddBindValue(q, clientId);
    AddBindValue(q, danCode);
    return runLedgerStatement(q, error);
}

// The left join gives a partner without postings one row with sum 0, while an unknown partner
// gives no row at all; both return 0 with `ok` true. For a supplier with `YwMoney` 100 and 250 and
// `SkMoney` 150 the result is 350 - 150 = 200; for a partner of another kind the same rows give
// -200.
Decimal4 balance(QSqlDatabase db, int clientId, bool* ok)
{
    QSqlQuery q(db);
    // the sum comes as text, so that no figure passes through a double
    bool done = q.prepare(QStringLiteral(
                    "select (case when c.LeixingFlag = 0 "
                    "then coalesce(sum(coalesce(y.YwMoney, 0) - coalesce(y.SkMoney, 0)), 0) "
                    "else coalesce(sum(coalesce(y.SkMoney, 0) - coalesce(y.YwMoney, 0)), 0) end)::text "
                    "from ClientInfo c left join ClientYewu y on y.ClientID = c.ClientID "
                    "where c.ClientID = ? group by c.LeixingFlag"));
    if (done) {
        AddBindValue(q, clientId);
        done = q.exec();
    }
    Decimal4 value;
    if (done && q.next()) {
        // A sum that does not parse turns `done` false, so the 0 returned then is marked as a
        // failed read and not as a settled account.
        const std::optional<Decimal4> sum = Decimal4::parse(q.value(0).toString());
        done = sum.has_value();
        value = sum.value_or(Decimal4());
    }
    if (ok)
        *ok = done;
    return value;
}

} // namespace PartnerLedger

namespace OpeningBalances {

// Also decides which amount column `save` accepts for the side.
QString amountField(LedgerSide side)
{
    return side == LedgerSide::Payables ? QStringLiteral("YwMoney") : QStringLiteral("SkMoney");
}

// The condition names the alias `a`, so a statement using it must call `ClientInfo` that. A NULL
// or negative flag meets neither condition.
static QString sideCondition(LedgerSide side)
{
    return side == LedgerSide::Payables ? QStringLiteral("a.LeixingFlag = 0") : QStringLiteral("a.LeixingFlag > 0");
}

// The `not exists` skips partners that already have an opening row, and `on conflict do nothing`
// passes over a row that collides with a unique key instead of failing the whole insert. New rows
// hold 0 in both amounts, so creating them changes no balance.
int createMissing(QSqlDatabase db, LedgerSide side, QSqlError* error)
{
    QSqlQuery q(db);
    if (!prepareLedgerStatement(
            q,
            QStringLiteral("insert into ClientYewu (ClientID, YwDate, InputDate, DataType, YwMoney, SkMoney) "
                           "select a.ClientID, timestamp '2016-01-01', localtimestamp, ?, 0, 0 from ClientInfo a "
                           "where not exists (select 1 from ClientYewu b where b.ClientID = a.ClientID "
                           "and b.DataType = ?) and ")
                + sideCondition(side) + QStringLiteral(" on conflict do nothing"),
            error))
        return -1;
    const QString opening = LedgerDataTypeText(TLedgerDataType::leOpening);
    // Bound twice because the kind appears at two positions: as the inserted value and in the `not
    // exists` look-up.
    AddBindValue(q, opening);
    AddBindValue(q, opening);
    return runLedgerStatement(q, error) ? q.numRowsAffected() : -1;
}

// `xmin` changes whenever a row is updated, so returning it with each row lets the save notice an
// edit made elsewhere.
QString listSql(LedgerSide side)
{
    return QStringLiteral("select a.ClientCode, a.ClientName, a.Connector, a.TelePhone, a.MobilePhone, a.Address, "
                          "b.YwID, b.ClientID, b.YwMoney, b.SkMoney, b.Note, b.xmin::text as RowVersion "
                          "from ClientInfo a "
                          "join ClientYewu b on a.ClientID = b.ClientID "
                          "where b.DataType = '期初' and a.TypeID = ? and ")
           + sideCondition(side) + QStringLiteral(" order by a.ClientCode");
}

bool save(QSqlDatabase db, LedgerSide side, const QList<CellChange>& changes, CellRows* rows, QSqlError* error)
{
    *rows = {};
    // The whole list is checked before anything is written. On the receivables side an edit of
    // `YwMoney` is refused, as the amount there is kept in `SkMoney`.
    for (const CellChange& c : changes)
        if (c.field.compare(amountField(side), Qt::CaseInsensitive) != 0
            && c.field.compare(QLatin1String("Note"), Qt::CaseInsensitive) != 0)
            return Failed(error, {});
    return SaveCellChanges(db, QStringLiteral("ClientYewu"), {QStringLiteral("YwID")}, changes, error, rows);
}

} // namespace OpeningBalances
