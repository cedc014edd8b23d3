/*
 * Holds the checks and writes that accompany a document: the stock test before dispatch, shipped
 * quantities on orders, production log entries and cash vouchers. The work runs as cached
 * statements on the connection the caller passes, so it joins a transaction the caller has open.
 * The stock and voucher checks return true even when they object, and the objection is in the text
 * parameter; callers must look at both. The log writers instead record a failure themselves and
 * return false. For vouchers, CheckCoupons and CheckCouponTender only read, MarkCouponsUsed takes
 * them for a document, and ReleaseCoupons gives them back.
 */
#include "core/FollowOn.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace {
// Opens a transaction of its own when the caller has none, so that a
// multi-row write is whole either way.
bool beginUnlessOpen(QSqlDatabase db, std::optional<Transaction>& own, QSqlError* error)
{
    // With the caller's transaction open, own stays empty, which later tells finish() to leave the
    // commit to that caller.
    if (Transaction::isOpen(db))
        return true;
    own.emplace(db);
    return own->isActive() || Failed(error, own->lastError());
}

QString productionLogFailure(int scRecNum, const QString& note)
{
    return QStringLiteral("写生产日志失败：%1 %2").arg(scRecNum).arg(note);
}

bool finish(std::optional<Transaction>& own, QSqlError* error)
{
    // Commits only a transaction that beginUnlessOpen started here; an empty own counts as
    // success.
    return !own || own->commit() || Failed(error, own->lastError());
}

} // namespace

// The stock test of every dispatch road (delivery, installation): the
// document's quantities, summed per store, goods and state, against the
// stock free for dispatch (fn_StoreNumber_SH: the balance less every hold of
// goods on their way out, the document's own left out).  Only rows not yet
// approved are tested: an approved one's goods have already left the balance.
// Their balance rows stay locked until the dispatch commits, taken in the
// order every stock test takes them.
bool CheckDispatchStock(QSqlDatabase db, const QString& inOutNo, QString& message, QSqlError* error)
{
    // Cleared first, so that an empty message after a true return means enough stock.
    message.clear();
    QSqlError failure;
    // Both statements below share this row filter, so the documents locked are the documents
    // tested. Store transfers count only with bit 1 set, while the other dispatched kinds count
    // regardless of it.
    const QString rows = QStringLiteral("a.InOutNo = :no and a.InOutFlags & 4 = 0 "
                                        "and ((a.InOutType in (%1) and a.InOutFlags & 1 = 1) or a.InOutType in (%2))")
                             .arg(StockKindList(skStoreTransfer), StockKindList(skDispatchedFromStock));
    // The lock comes before the sums are read; the other way round, another dispatch could use up
    // the stock between the test and the commit. No transaction is opened here, so the caller's
    // own has to be open for the locks to last.
    if (!RunCached(db,
                   QStringLiteral("select lock_stock_documents(array(select a.InOutRecnum from StoreGoodsInOut a "
                                  "where %1))")
                       .arg(rows),
                   {{QStringLiteral(":no"), inOutNo}}, &failure))
        return Failed(error, failure);
    // With 5 free and 8 taken by this document the result is -3 and the goods are listed; with 8
    // free it is 0 and they pass. A missing stock figure counts as 0. Lines are summed first, so
    // two lines of 3 against a stock of 5 are caught although each alone would fit.
    const QString sql =
        QStringLiteral("select c.GoodsName, c.Model, c.Style"
                       " from (select a.StoreID, b.GoodsCode, b.GoodsState,"
                       " sum(stock_line_held(a.InOutFlags, b.Amount)) as taken"
                       " from StoreGoodsInOut a join StoreGoodsInOutDetail b on a.InOutRecnum = b.InOutRecnum"
                       " where %1 group by a.StoreID, b.GoodsCode, b.GoodsState) t"
                       " join GoodsInfoList c on t.GoodsCode = c.GoodsCode"
                       " where coalesce(fn_StoreNumber_SH(t.StoreID, t.GoodsCode, t.GoodsState, :no), 0) - t.taken < 0"
                       " order by c.SelfCode")
            .arg(rows);
    QSqlQuery* q = RunCached(db, sql, {{QStringLiteral(":no"), inOutNo}}, &failure);
    if (!q)
        return Failed(error, failure);
    QString list;
    while (q->next())
        list += QLatin1Char(' ') + q->value(0).toString() + q->value(1).toString() + q->value(2).toString();
    list = list.trimmed();
    if (!list.isEmpty())
        message = QStringLiteral("单号：") + inOutNo + QStringLiteral("可派剩余库存不足商品（") + list
                  + QStringLiteral("），不能派单！");
    return true;
}

// The one update of the shipped quantities is the server's
// add_shipped_amounts (sales/sql/0019_order_line_shipped.sql).
bool AddShippedAmounts(QSqlDatabase db, const QList<ShippedLine>& lines, const QString& orderNo,
                       int orderType, QSqlError* error)
{
    // Without lines there is nothing to add, which is success and needs no call to the server.
    if (lines.isEmpty())
        return true;
    // Four parallel lists: the same index in each describes the same line, so every pass of the
    // loop must append exactly one entry to all of them.
    QStringList goods, states, amounts, orderLines;
    for (const ShippedLine& line : lines) {
        const QString state = line.goodsState.trimmed();
        goods << QString::number(line.goodsCode);
        // An unquoted NULL in the array text becomes a real null element, marking a line that
        // names no order line.
        orderLines << (line.orderLine > 0 ? QString::number(line.orderLine) : QStringLiteral("NULL"));
        // states travel quoted in the array text, so that no text breaks it
        QString quoted = state.isEmpty() ? GoodsStates().first() : state;
        // Backslashes are doubled before quotes are escaped; in the other order the backslash
        // added for a quote would itself be doubled and the quote would end the element early. The
        // state a"b becomes "a\"b".
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        states << QLatin1Char('"') + quoted + QLatin1Char('"');
        amounts << line.amount.toString();
    }
    // Builds PostgreSQL array text, so 3 and 7 become {3,7}; the casts in the statement turn it
    // into typed arrays.
    const auto array = [](const QStringList& parts) { return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}'); };
    QSqlError failure;
    if (!RunCached(db,
                   QStringLiteral("select add_shipped_amounts(cast(:no as varchar), :type, cast(:goods as integer[]), "
                                  "cast(:states as varchar[]), cast(:amounts as numeric[]), cast(:lines as integer[]))"),
                   {{QStringLiteral(":no"), orderNo},
                    {QStringLiteral(":type"), orderType},
                    {QStringLiteral(":goods"), array(goods)},
                    {QStringLiteral(":states"), array(states)},
                    {QStringLiteral(":amounts"), array(amounts)},
                    {QStringLiteral(":lines"), array(orderLines)}},
                   &failure))
        return Failed(error, failure);
    return true;
}

bool AddStoredShippedAmounts(QSqlDatabase db, int documentKey, int orderType, int sign, QSqlError* error)
{
    // Here the server is given the document's key instead of a list of lines. Any negative sign is
    // sent as -1, anything else, 0 included, as 1.
    QSqlError failure;
    // a blank state is the first goods state
    if (!RunCached(db,
                   QStringLiteral("select add_stored_shipped_amounts(:key, :type, :sign, cast(:blankState as varchar))"),
                   {{QStringLiteral(":key"), documentKey},
                    {QStringLiteral(":type"), orderType},
                    {QStringLiteral(":blankState"), GoodsStates().first()},
                    {QStringLiteral(":sign"), sign < 0 ? -1 : 1}},
                   &failure))
        return Failed(error, failure);
    return true;
}

bool CheckInstallStock(QSqlDatabase db, const QString& inOutNo, QString& message, QSqlError* error)
{
    // Installation uses the same test as delivery, including its locks and its need for the
    // caller's transaction.
    return CheckDispatchStock(db, inOutNo, message, error);
}

bool AddProductionLog(int scRecNum, const QString& note)
{
    // Takes both the connection and the operator from DM_data, which therefore has to exist before
    // this is called.
    return AddProductionLog(DM_data->db(), scRecNum, note, DM_data->LoginUserID);
}

namespace {
bool writeProductionLog(QSqlDatabase db, int scRecNum, const QString& note, const QString& call,
                        QVariantMap values)
{
    // The order key is bound here, so the call text has to use the name :order and the callers
    // supply only the remaining values.
    values.insert(QStringLiteral(":order"), scRecNum);
    QSqlError failure;
    QSqlQuery* q = RunCached(db, QStringLiteral("select ") + call, values, &failure);
    // A statement that runs but returns no row also counts as a failure, since there is then no
    // result to judge.
    if (!q || !q->next()) {
        LogIgnoredError(failure, QStringLiteral("AddProductionLog"), productionLogFailure(scRecNum, note));
        return false;
    }
    return ProductionLogWritten(q->value(0), scRecNum, note);
}
} // namespace

bool AddProductionLog(QSqlDatabase db, int scRecNum, const QString& note, const QString& operatorId)
{
    return writeProductionLog(db, scRecNum, note, ProductionLogCall(QStringLiteral(":order")),
                              ProductionLogValues(note, operatorId));
}

bool AddProductionLog(QSqlDatabase db, int scRecNum, const QString& note, const QString& operatorId,
                      const QString& module, const QString& remark)
{
    // Starts from the values of the shorter call and adds the two further ones, so note, operator
    // and terminal are filled in the same way for both.
    QVariantMap values = ProductionLogValues(note, operatorId);
    values.insert(QStringLiteral(":log_module"), module.trimmed());
    values.insert(QStringLiteral(":log_remark"), remark.trimmed());
    return writeProductionLog(db, scRecNum, note,
                              QStringLiteral("add_production_log(:order, :log_note, :log_man, :log_pc, "
                                             ":log_module, :log_remark)"),
                              values);
}

QString ProductionLogCall(const QString& orderKey)
{
    // orderKey becomes part of the SQL text, so it must be the program's own text, such as a
    // placeholder or a column name, and never typed input. The other three places are filled from
    // ProductionLogValues.
    return QStringLiteral("add_production_log(%1, :log_note, :log_man, :log_pc)").arg(orderKey);
}

QVariantMap ProductionLogValues(const QString& note, const QString& operatorId)
{
    return {{QStringLiteral(":log_note"), note},
            {QStringLiteral(":log_man"), operatorId.trimmed()},
            {QStringLiteral(":log_pc"), GetTerminalName()}};
}

bool ProductionLogWritten(const QVariant& callResult, int scRecNum, const QString& note)
{
    // A null result means the entry was written; any other result is the reason it was not, and
    // goes to the log as the error text.
    if (callResult.isNull())
        return true;
    LogIgnoredError(QSqlError(QString(), callResult.toString(), QSqlError::StatementError),
                    QStringLiteral("AddProductionLog"), productionLogFailure(scRecNum, note));
    return false;
}

QStringList SplitCouponCodes(const QString& codes)
{
    QString text = codes;
    // Full-width commas are turned into plain ones before splitting, and blank parts are dropped:
    // "A1， A2,," gives A1 and A2. Repeated codes are kept, so callers that mind them must test for
    // them.
    text.replace(QStringLiteral("，"), QStringLiteral(","));
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!code.isEmpty())
            parts << code;
    }
    return parts;
}

QString CouponStateSql(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // Bit 1 is looked at before bit 2, so a flag value of 3 reads as used. The dates matter only
    // when neither bit is set, and a null date adds nothing because its comparison is not true. An
    // empty result means that neither the flags nor the dates speak against the voucher.
    return QStringLiteral("(case when coalesce(%1DjFlag, 0) & 1 = 1 then '已使用'"
                          " when coalesce(%1DjFlag, 0) & 2 = 2 then '已作废'"
                          " else (case when %1BeginDate::date > current_date then '未开始' else '' end)"
                          " || (case when %1EndDate::date < current_date then '已过期' else '' end) end)")
        .arg(a);
}

bool CheckCoupons(QSqlDatabase db, const QString& codes, int departId, QString& problems,
                  QSqlError* error)
{
    const QString sql = QStringLiteral("select ") + CouponStateSql(QStringLiteral("a")) +
                        QStringLiteral(
                            " as DjFlagName,"
                            " exists (select 1 from CashCouponDept d where d.DjCode = a.DjCode) as Scoped,"
                            " exists (select 1 from CashCouponDept d where d.DjCode = a.DjCode"
                            " and d.DepartID = :depart) as Here"
                            " from CashCouponInfo a where a.DjCode = :code");
    // Problems of all codes are gathered into one text, whereas CheckCouponTender stops at the
    // first.
    QString found;
    for (const QString& code : SplitCouponCodes(codes)) {
        QSqlError failure;
        QSqlQuery* q = RunCached(db, sql, {{QStringLiteral(":depart"), departId}, {QStringLiteral(":code"), code}},
                                 &failure);
        if (!q)
            return Failed(error, failure);
        if (!q->next()) {
            found += QStringLiteral("代金券") + code + QStringLiteral("不存在");
            continue;
        }
        found += q->value(0).toString().trimmed();
        // A voucher without any department rows may be used everywhere; one that has rows is
        // refused unless departId is among them.
        if (q->value(1).toBool() && !q->value(2).toBool())
            found += QStringLiteral("非本店使用范围");
    }
    problems = found.trimmed();
    return true;
}

bool CheckCouponTender(QSqlDatabase db, const QString& codes, Decimal4 amount, bool lock, QString& refusal,
                       QSqlError* error)
{
    refusal.clear();
    // With lock set, each voucher row stays locked until the transaction ends, so its flags and
    // face value cannot change between this check and the marking. Dates and departments are not
    // looked at here; CheckCoupons covers those.
    const QString sql = QStringLiteral("select coalesce(Moneys, 0)::text, coalesce(DjFlag, 0) from CashCouponInfo "
                                       "where DjCode = :code")
                        + (lock ? QStringLiteral(" for update") : QString());
    QStringList seen;
    Decimal4 cover;
    for (const QString& code : SplitCouponCodes(codes)) {
        // A code entered twice would add its face value to the cover twice. The comparison ignores
        // case, so "ab1" after "AB1" is a repeat.
        if (seen.contains(code, Qt::CaseInsensitive)) {
            refusal = QStringLiteral("代金券") + code + QStringLiteral("重复");
            return true;
        }
        seen << code;
        QSqlError failure;
        QSqlQuery* q = RunCached(db, sql, {{QStringLiteral(":code"), code}}, &failure);
        if (!q)
            return Failed(error, failure);
        if (!q->next()) {
            refusal = QStringLiteral("代金券") + code + QStringLiteral("不存在");
            return true;
        }
        // Text that does not parse becomes an invalid amount instead of counting as zero, and the
        // total is tested for validity before it is compared.
        const Decimal4 moneys = Decimal4::parse(q->value(0).toString()).value_or(Decimal4::invalid());
        const int flags = q->value(1).toInt();
        // Both values are read out before the cached query is finished, which frees it for the
        // next code.
        q->finish();
        if (flags & 1) {
            refusal = QStringLiteral("代金券") + code + QStringLiteral("已使用");
            return true;
        }
        if (flags & 2) {
            refusal = QStringLiteral("代金券") + code + QStringLiteral("已作废");
            return true;
        }
        cover += moneys;
    }
    // Vouchers of 50 and 30 cover 80: an amount of 80 passes, 80.01 is refused, and a smaller
    // amount is accepted.
    if (!cover.isValid() || amount.units() > cover.units())
        refusal = QStringLiteral("代金券额超过代金券面额合计！");
    return true;
}

bool ReleaseCoupons(QSqlDatabase db, const QString& codes, const QString& docCode, QSqlError* error)
{
    for (const QString& code : SplitCouponCodes(codes)) {
        // Only a voucher used by this very document is released, so one that another document
        // holds stays used. Clearing bit 1 leaves the void bit alone: 3 becomes 2. A code that
        // matches no row is not an error.
        if (!RunCached(db,
                       QStringLiteral("update CashCouponInfo set DjFlag = DjFlag & ~1, SyDate = null, SyDepartID = null, "
                                      "SyDanCode = null where DjCode = :code and DjFlag & 1 = 1 and SyDanCode = :doc"),
                       {{QStringLiteral(":code"), code}, {QStringLiteral(":doc"), docCode}}, error))
            return false;
    }
    return true;
}

bool MarkCouponsUsed(QSqlDatabase db, const QString& codes, const QString& docCode, int departId,
                     QSqlError* error)
{
    std::optional<Transaction> own;
    if (!beginUnlessOpen(db, own, error))
        return false;
    // The voucher's own DepartID is the issuing department; the department
    // of use has its own column.  Only a voucher still unused and not void is
    // taken: one checked at two workstations at once is taken by one of them.
    for (const QString& code : SplitCouponCodes(codes)) {
        QSqlError failure;
        // The condition & 3 = 0 makes test and marking one statement, with no gap between them. A
        // departId of 0 or less is stored as null.
        const QSqlQuery* taken = RunCached(
            db,
            QStringLiteral("update CashCouponInfo set DjFlag = coalesce(DjFlag, 0) | 1, SyDate = localtimestamp, "
                           "SyDepartID = :depart, SyDanCode = :doc where DjCode = :code and coalesce(DjFlag, 0) & 3 = 0"),
            {{QStringLiteral(":depart"), departId > 0 ? QVariant(departId) : QVariant(QMetaType(QMetaType::Int))},
             {QStringLiteral(":doc"), docCode},
             {QStringLiteral(":code"), code}},
            &failure);
        if (!taken)
            return Failed(error, failure);
        // No row changed means that the code is unknown or the voucher is not free; the query
        // below tells the two apart. A code repeated in the list ends up here on its second pass,
        // as the first has already set the bit.
        if (taken->numRowsAffected() > 0)
            continue;
        // A code without a voucher marks nothing, as it checks nothing.
        QSqlQuery* known = RunCached(db, QStringLiteral("select 1 from CashCouponInfo where DjCode = :code"),
                                     {{QStringLiteral(":code"), code}}, &failure);
        if (!known)
            return Failed(error, failure);
        // The voucher exists but could not be taken, so the whole call fails before finish() is
        // reached and a transaction opened here is not committed. In the caller's transaction, the
        // caller has to roll back the codes already marked.
        if (known->next())
            return Failed(error, QSqlError(QStringLiteral("代金券%1已使用或已作废").arg(code), QString(),
                                         QSqlError::TransactionError));
    }
    return finish(own, error);
}
