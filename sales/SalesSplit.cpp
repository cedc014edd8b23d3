/*
 * Splits one printed sales document into two new ones, the batch piece and the remainder. The
 * request is first checked without the database. Then, in one database step, the source is re-read
 * under lock, both sets of amounts are worked out, two numbers are drawn, the source is marked and
 * the pieces are written. The order matters: refusals about the request itself come before the
 * first write, the source is marked before the pieces exist, and the stock test comes last because
 * it looks at the balances with the pieces in place. The request's lists and the source's lines
 * are matched purely by position.
 */
#include "sales/SalesSplit.h"

#include "sales/SalesKinds.h"
#include "core/Common.h"
#include "core/DocumentLine.h"
#include "core/SqlBinding.h"
#include "core/SqlFilters.h"
#include "core/StatementCache.h"
#include "warehouse/DocumentCorrection.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlQuery>

namespace SalesSplit {

namespace {

// Shared by several refusals: no such sales document, one already split, one not printed, one
// without a number, and a request whose line count no longer fits.
const QString NotFound = QStringLiteral("该单号不存在或已经分批！");
const QString RemainderEmptyRefusal = QStringLiteral("剩余数量不能为0！本次分批数量应小于原数量。");

// A piece: the source's header with the piece's own number, marks, store,
// wishes, dates, remark and amount; made by the operator.
const QString InsertPieceSql = QStringLiteral(
    "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, DepartID, SellMan, "
    "SellMan2, CustomCode, CustomID, Invoice, OldInOutNo, PrintMan, PrintDate, PrintNum, UserName, UserTele, "
    "UserAddress, YewuFlag, SonghuoDate, FixOrderDate, Note, DJMoneys, ZDMan) "
    "select :no, InOutType, :flags, InOutDate, :store, ClientID, DepartID, SellMan, "
    "SellMan2, CustomCode, CustomID, Invoice, OldInOutNo, PrintMan, PrintDate, PrintNum, UserName, UserTele, "
    "UserAddress, :wishes, cast(:songhuo as timestamp), cast(:fix as timestamp), :note, cast(:money as numeric), :op "
    "from StoreGoodsInOut where InOutRecnum = :source returning InOutRecnum");

// The piece's lines: the source's lines at the pieces' quantities (those
// above 0), their cost, list price and order line, with the notes as typed.
const QString InsertPieceLinesSql = QStringLiteral(
    "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, Notes, CBPrice, "
    "OldSalePrice, Discount, OrderMXRecNum) "
    "select :piece, s.GoodsCode, s.GoodsState, q.amount, s.SalePrice, q.note, s.CBPrice, s.OldSalePrice, s.Discount, "
    "s.OrderMXRecNum "
    "from unnest(cast(:lines as integer[]), cast(:amounts as numeric(18,4)[]), cast(:notes as text[])) "
    "with ordinality as q(line, amount, note, ord) join StoreGoodsInOutDetail s on s.MXRecNum = q.line "
    "where q.amount > 0 order by q.ord");

// One line of the source as read inside the step. Amount and price are fetched as text and parsed
// into Decimal4, so they don't pass through a floating point value on the way.
struct SourceLine
{
    // MXRecNum of the line, by which the piece insert finds the source line again.
    int key = 0;
    Decimal4 amount, price;
    QString selfCode;
};

// Takes the zero-based index and names the row as the operator counts it: index 0 gives row 1. It
// is used before the source is read, so there is no goods code to name yet.
QString lineRefusal(qsizetype line)
{
    return QStringLiteral("第%1行本次分批数量输入错误！").arg(line + 1);
}

} // namespace

QString pieceBase(const QString& number)
{
    // "A100" stays "A100" and "A100-2" becomes "A100", so splitting a piece again goes on in the
    // numbering of the first document instead of nesting to "A100-2-1". The cut is at the first
    // dash, wherever it stands.
    const QString trimmed = number.trimmed();
    const qsizetype dash = trimmed.indexOf(QLatin1Char('-'));
    return dash < 0 ? trimmed : trimmed.left(dash);
}

StepOutcome split(QSqlDatabase db, const SplitRequest& r, const QString& operatorId)
{
    // Both stores must be chosen. The second argument of the refusal names the input it belongs
    // to, which differs for the two pieces.
    if (r.batch.storeId <= 0)
        return StepOutcome::refused(QStringLiteral("请选择本次库房！"), QStringLiteral("StoreID"));
    if (r.remainder.storeId <= 0)
        return StepOutcome::refused(QStringLiteral("请选择剩余库房！"), QStringLiteral("StoreID2"));
    // Typed quantities in line order. This pass tells numbers from non-numbers and adds them up;
    // whether each one fits its line can be judged only once the source is read.
    QList<Decimal4> batch;
    Decimal4 batchCount;
    for (qsizetype i = 0; i < r.quantities.size(); ++i) {
        const QString typed = r.quantities.at(i).trimmed();
        // A blank entry counts as 0, meaning the line stays whole with the remainder. Text that
        // doesn't parse gives no value and refuses the split by its row.
        const std::optional<Decimal4> q = typed.isEmpty() ? Decimal4() : Decimal4::parse(typed);
        if (!q)
            return StepOutcome::refused(lineRefusal(i));
        batch << *q;
        batchCount += *q;
    }
    // Looks at the sum alone. Entries of 5 and -2 add up to 3 and pass here; the -2 is refused
    // later by the check of each line.
    if (batchCount.isZero())
        return StepOutcome::refused(QStringLiteral("本次分批数量不能为0！"));

    // Declared outside the step because the final message needs it after the step has returned.
    QString remainderNumber;
    // The step returns false in two ways: with `out` set to a refusal for the operator, or with
    // `failure` filled by a statement that went wrong. It returns true only at its end, after the
    // log row.
    StepOutcome result = RunStep(db, QStringLiteral("分批出错！"), [&](StepOutcome& out, QSqlError& failure) {
        // Sets the refusal and returns false, so that a check can leave the step in one statement.
        // `failure` stays untouched, which keeps a refusal apart from a database error.
        auto refuse = [&out](const QString& message) {
            out = StepOutcome::refused(message);
            return false;
        };
        // "for update" holds the source row until the transaction ends. A second split of the same
        // document waits here and then meets the marks the first one set. The condition on the
        // type means that a sales return isn't found by this statement, even with a valid key.
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select InOutNo, InOutFlags, coalesce(DJMoneys, 0)::text, StoreID, ")
                                     + DispatchOpenValue()
                                     + QStringLiteral(" from StoreGoodsInOut "
                                                      "where InOutRecnum = :key and InOutType = :kind for update"),
                                 {{QStringLiteral(":key"), r.key}, {QStringLiteral(":kind"), int(sdSalesIssue)}}, &failure);
        if (!q)
            return false;
        if (!q->next())
            return refuse(NotFound);
        const QString number = q->value(0).toString().trimmed();
        const int flags = q->value(1).toInt();
        // The document's stored total, which may differ from the sum of its lines; the remainder's
        // money is derived from it further down.
        const Decimal4 sourceMoney = Decimal4::parse(q->value(2).toString()).value_or(Decimal4());
        const int sourceStore = q->value(3).toInt();
        const bool onItsWay = q->value(4).toBool();
        // The values are copied into locals first, since finish ends the result and `q` is pointed
        // at the next statement.
        q->finish();
        // Tested before the other marks so that an approved document gets its own message and not
        // the general one.
        if (flags & dsChecked)
            return refuse(QStringLiteral("该单已审核，不能再分批操作!"));
        // Either split mark, a missing printed mark or an empty number ends here. The number is
        // needed because the pieces' numbers are built from it.
        if ((flags & (dsSplit | dsSuperseded)) || !(flags & dsPrinted) || number.isEmpty())
            return refuse(NotFound);
        // its goods are held by the dispatch as one document: pieces would
        // free them while they are on the road
        if (onItsWay)
            return refuse(OnItsWayRefusal(QStringLiteral("分批")));

        // The sort by MXRecNum is what ties row i here to entry i of the request's quantities and
        // notes. Changing it would give quantities to the wrong goods.
        q = RunCached(db,
                      QStringLiteral("select a.MXRecNum, a.Amount::text, a.SalePrice::text, b.SelfCode "
                                     "from StoreGoodsInOutDetail a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                                     "where a.InOutRecnum = :key order by a.MXRecNum"),
                      {{QStringLiteral(":key"), r.key}}, &failure);
        if (!q)
            return false;
        QList<SourceLine> lines;
        while (q->next())
            lines << SourceLine{q->value(0).toInt(), Decimal4::parse(q->value(1).toString()).value_or(Decimal4()),
                                Decimal4::parse(q->value(2).toString()).value_or(Decimal4()),
                                q->value(3).toString().trimmed()};
        q->finish();
        // A differing count means that the positions no longer correspond, for instance after a
        // line was added since the request was made.
        if (lines.size() != batch.size())
            return refuse(NotFound);
        // every line's batch within 0 and its own quantity, else nothing is written
        Decimal4 batchMoney, restCount;
        // These four lists run in parallel, one entry for each source line, zeros included. Both
        // pieces get the same keys and notes and differ in the amounts; the insert drops the lines
        // whose amount is 0.
        QList<int> keys;
        QStringList batchAmounts, restAmounts, notes;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const SourceLine& l = lines.at(i);
            // With 10 on the line, a batch of 12 leaves -2 and is refused, while a batch of 10
            // leaves 0 and moves the whole line to the batch piece. The message gives the row, the
            // goods' code and the upper limit.
            if (batch.at(i).isNegative() || (l.amount - batch.at(i)).isNegative())
                return refuse(QStringLiteral("第%1行（%2）本次分批数量应在0和%3之间！")
                                  .arg(QString::number(i + 1), l.selfCode, l.amount.toString(2)));
            batchMoney += batch.at(i) * l.price;
            // Each term was just shown to be 0 or more, so this sum is zero exactly when no line
            // has anything left.
            restCount += l.amount - batch.at(i);
            keys << l.key;
            batchAmounts << batch.at(i).toString();
            restAmounts << (l.amount - batch.at(i)).toString();
            // value(i) yields an empty note when the list of notes is shorter than the lines.
            notes << r.notes.value(i);
        }
        // a piece takes only lines above 0: the remainder would have none
        if (restCount.isZero())
            return refuse(RemainderEmptyRefusal);
        // Taken from the stored total and not from the lines. Example: one line of 10 at 5.00 with
        // a total of 45.00 after a discount of 5.00. A batch of 4 gets 20.00 and the remainder
        // 25.00, not 30.00, so the two pieces add up to 45.00 again.
        const Decimal4 restMoney = sourceMoney - batchMoney;
        // Money that can't be represented is reported as a failure of the step, before a number is
        // drawn or a row written.
        if (!batchMoney.isValid() || !restMoney.isValid()) {
            failure = QSqlError(QString(), AmountOutOfRangeText, QSqlError::UnknownError);
            return false;
        }

        // one split of a base at a time, so that two never take one suffix
        const QString base = pieceBase(number);
        // The row lock on the source isn't enough here: "A100-1" and "A100-2" are different rows,
        // yet both are numbered under "A100". The lock is released when the transaction ends, and
        // the highest suffix must be read after it is taken.
        if (!RunCached(db, QStringLiteral("select pg_advisory_xact_lock(16, hashtext(:base))"),
                       {{QStringLiteral(":base"), base}}, &failure))
            return false;
        // Counts just the suffixes made of 1 to 9 digits, so the cast to integer can't overflow
        // and a number such as "A100-x" is passed over. The base is escaped for the like pattern,
        // and the comparison with left() demands the exact base and dash as well.
        q = RunCached(db,
                      QStringLiteral("select coalesce(max(cast(s.suffix as integer)), 0) from (select "
                                     "substr(a.InOutNo, length(b.base) + 2) as suffix from StoreGoodsInOut a, "
                                     "(select cast(:base as text) as base) b where a.InOutType = :kind and a.InOutNo "
                                     "like :pattern escape '\\' and left(a.InOutNo, length(b.base) + 1) = b.base || '-') s "
                                     "where length(s.suffix) between 1 and 9 and s.suffix !~ '[^0-9]'"),
                      {{QStringLiteral(":base"), base},
                       {QStringLiteral(":kind"), int(sdSalesIssue)},
                       {QStringLiteral(":pattern"), EscapeLikeText(base) + QStringLiteral("-%")}},
                      &failure);
        if (!q || !q->next())
            return false;
        // 0 when the base has no numbered pieces yet, so the first split gives "-1" and "-2". If
        // "-2" is the highest, the next split gives "-3" and "-4", whichever document of the base
        // is being split.
        const qlonglong last = q->value(0).toLongLong();
        q->finish();
        out.number = QStringLiteral("%1-%2").arg(base).arg(last + 1);
        remainderNumber = QStringLiteral("%1-%2").arg(base).arg(last + 2);

        // the source's marks as read, a piece's own, never the follow-up's
        const int pieceFlags = (flags & ~int(dsFollowedUp)) | dsSplitPiece;
        // the balance rows the pieces move, in every store they touch, locked
        // in the order every stock test takes them
        if (!RunCached(db,
                       QStringLiteral("select lock_stock_keys(array_agg(x.store), array_agg(b.GoodsCode), "
                                      "array_agg(b.GoodsState::varchar)) from StoreGoodsInOutDetail b "
                                      "cross join (values (cast(:source as integer)), (cast(:batch as integer)), (cast(:rest as integer))) x(store) "
                                      "where b.InOutRecnum = :key"),
                       {{QStringLiteral(":source"), sourceStore},
                        {QStringLiteral(":batch"), r.batch.storeId},
                        {QStringLiteral(":rest"), r.remainder.storeId},
                        {QStringLiteral(":key"), r.key}},
                       &failure))
            return false;
        // the source first: it no longer holds its goods, the pieces do
        if (!RunCached(db,
                       QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | :marks where InOutRecnum = :key"),
                       {{QStringLiteral(":marks"), int(dsSplit | dsSuperseded)}, {QStringLiteral(":key"), r.key}},
                       &failure))
            return false;
        // Writes one piece, header first and lines second, because the lines need the key that the
        // header's insert returns. Store, wishes, dates and remark come from the piece; the rest
        // of the header is copied from the source row inside the statement. With marks of 34 on
        // the source, both pieces carry 66: 32 is taken off and 64 added.
        const auto writePiece = [&](const SplitPiece& p, const QString& no, Decimal4 money, const QStringList& amounts,
                                    int& key) {
            // The two wishes are independent bits of one column, so a piece may carry both, one or
            // neither.
            const int wishes = (p.delivery ? yfDelivery : 0) | (p.installation ? yfInstallation : 0);
            QSqlQuery* h = RunCached(db, InsertPieceSql,
                                     {{QStringLiteral(":no"), no},
                                      {QStringLiteral(":flags"), pieceFlags},
                                      {QStringLiteral(":store"), p.storeId},
                                      {QStringLiteral(":wishes"), wishes},
                                      {QStringLiteral(":songhuo"), CorrectionDate(p.delivery, p.deliveryDate)},
                                      {QStringLiteral(":fix"), CorrectionDate(p.installation, p.installationDate)},
                                      {QStringLiteral(":note"), p.note.trimmed()},
                                      {QStringLiteral(":money"), money.toString()},
                                      {QStringLiteral(":op"), operatorId},
                                      {QStringLiteral(":source"), r.key}},
                                     &failure);
            // The insert selects from the source row, so a missing result row means that no header
            // was written, and the step ends here.
            if (!h || !h->next())
                return false;
            // `key` refers to a field of the outcome, so the new key is both used for the lines
            // below and reported to the caller.
            key = h->value(0).toInt();
            h->finish();
            // The three arrays are unnested side by side, so they must have equal length and
            // order. The ordinality keeps the source's line order in the piece.
            return RunCached(db, InsertPieceLinesSql,
                             {{QStringLiteral(":piece"), key},
                              {QStringLiteral(":lines"), IntArray(keys)},
                              {QStringLiteral(":amounts"), TextArray(amounts)},
                              {QStringLiteral(":notes"), TextArray(notes)}},
                             &failure)
                   != nullptr;
        };
        // The batch piece comes first and takes the lower number. If it fails, the remainder isn't
        // attempted.
        if (!writePiece(r.batch, out.number, batchMoney, batchAmounts, out.key)
            || !writePiece(r.remainder, remainderNumber, restMoney, restAmounts, out.inKey))
            return false;
        // A piece sent to another store holds its goods there: as a save
        // would, it may not hold more than that store has free of goods that
        // may not go below zero.  The source's store only gives back.
        q = RunCached(db,
                      QStringLiteral("select g.SelfCode, g.GoodsName from (select distinct a.StoreID, b.GoodsCode, "
                                     "b.GoodsState from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                     "on b.InOutRecnum = a.InOutRecnum where a.InOutRecnum in (:batch, :rest) "
                                     "and a.StoreID <> :source) k join GoodsInfoList g on g.GoodsCode = k.GoodsCode "
                                     "join StoreGoodsShu s on s.StoreID = k.StoreID and s.GoodsCode = k.GoodsCode "
                                     "and s.GoodsState = k.GoodsState where g.GoodsFlag & 2 = 0 "
                                     "and round(s.CurrNumber, 4) - round(s.KDNumber, 4) < 0 order by g.SelfCode limit 1"),
                      {{QStringLiteral(":batch"), out.key},
                       {QStringLiteral(":rest"), out.inKey},
                       {QStringLiteral(":source"), sourceStore}},
                      &failure);
        if (!q)
            return false;
        // A returned row is a shortage; the first one by goods code is named. This refusal comes
        // after the marks and the pieces were written, so it relies on the step undoing its
        // transaction when false is returned.
        if (q->next()) {
            // The text is built before finish, as the values can't be read from the result
            // afterwards.
            const QString shortage = StockDocumentService::shortageText(q->value(0).toString(), q->value(1).toString(),
                                                                        QStringLiteral("是负库不允许分批！"));
            q->finish();
            return refuse(shortage);
        }
        // Logged under the source's number, inside the step and on its connection.
        write_sys_log(db, operatorId, QStringLiteral("分批单"), QStringLiteral("执行分批 销售单号：") + number);
        return true;
    });
    // The message is added only to a finished split, so a refusal or failure keeps its own text.
    if (result.done())
        result.message = QStringLiteral("分批成功!新单号：") + result.number + QLatin1Char(',') + remainderNumber;
    return result;
}

} // namespace SalesSplit
