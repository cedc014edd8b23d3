/*
 * Rewrites the editable fields of an existing order and carries the change over to the rows that
 * depend on it. `save` checks the typed entry, locks the order and compares its version with the
 * one the form loaded, then updates the order, its store documents, its payments and its receipt
 * prices in one step. What changed is worked out from the locked row before the update overwrites
 * it. The later statements read what the earlier ones wrote, so their order matters.
 */
#include "production/OrderPrivilegedEdit.h"

#include "core/FollowOn.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/DocumentPartner.h"
#include "production/OrderCompletion.h"
#include "production/ProductionOrderRecord.h"

#include <QDate>
#include <QSqlQuery>

namespace {

// The one test of whether a typed day counts: surrounding blanks are dropped, and another layout
// or an impossible day such as 30 February gives an invalid date. `save` uses it to decide whether
// the completion and cost groups are written at all.
QDate editedDayOf(const QString& typed)
{
    return QDate::fromString(typed.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

// The form carries days without a time, so a time of day stored earlier, such as the one
// `OrderCompletion` takes from the server's clock, becomes the start of that day on saving.
QVariant editedDay(const QString& typed)
{
    const QDate d = editedDayOf(typed);
    return d.isValid() ? NaiveTime(d.startOfDay()) : NullText();
}

// A figure as typed: its exact text, or NULL when it is no amount.
QVariant editedFigure(const QString& typed)
{
    const std::optional<Decimal4> d = Decimal4::parse(typed.trimmed());
    return d ? d->toSql() : NullText();
}

// Gives trimmed text even when nothing was typed, unlike the day and figure helpers, which turn
// unusable input into `NullText`.
QVariant editedText(const QString& typed)
{
    return typed.trimmed();
}

// Only the columns this form edits; SYDate is reckoned from the row as it
// stood (SET sees the old values): an outsourcing order whose amount moved is
// fully paid exactly when its paid sum equals the new amount.
const QString UpdateOrder = QStringLiteral(
    "update MadeInfoMaster set ClientID = :client, DepartID = :depart, SellMan = :sellMan, "
    "UserName = :userName, UserTele = :userTele, UserAddress = :userAddress, "
    "MadeNumber = cast(:made as numeric), MadePrice = cast(:price as numeric), DJMoneys = cast(:amount as numeric), "
    "BeginDate = cast(:begin as timestamp), EndDate = cast(:end as timestamp), SafeMan = :safeMan, MassMan = :massMan, "
    "DesignCode = :design, Notes = :notes, "
    "SuccEndDate = cast(:succEndDate as timestamp), SuccEndMan = :succEndMan, SHLV = cast(:damaged as numeric), "
    "SuccEndNote = :succEndNote, CBHSDate = cast(:costDate as timestamp), CBHSMan = :costMan, "
    "CBMoneys = cast(:total as numeric), CLCB = cast(:CLCB as numeric), GSCB = cast(:GSCB as numeric), "
    "YSCB = cast(:YSCB as numeric), OTCB = cast(:OTCB as numeric), OTCB2 = cast(:OTCB2 as numeric), "
    "OTCB3 = cast(:OTCB3 as numeric), CBNote = :costNote, "
    "SYDate = case when InOutType = 1 and DJMoneys is distinct from cast(:amount as numeric) then "
    "case when cast(:amount as numeric) - coalesce(SYmoneys, 0) = 0 then coalesce(SYDate, localtimestamp) end "
    "else SYDate end "
    "where ScRecNum = :key");

// Material issues, returns and receipts of the order, nothing else that
// happens to carry its number.
const QString CopyCustomer = QStringLiteral(
    "update StoreGoodsInOut a set UserName = m.UserName, UserTele = m.UserTele, UserAddress = m.UserAddress, "
    "DepartID = m.DepartID from MadeInfoMaster m "
    "where m.ScRecNum = :key and a.YewuCode = m.InOutNo and a.InOutType in (18, 19, 20)");

// The order's number ties receipts to it, and the type, state and product conditions keep other
// documents and other goods at their own prices.
const QString RepriceLines = QStringLiteral(
    "update StoreGoodsInOutDetail b set SalePrice = cast(:price as numeric) from StoreGoodsInOut a "
    "where a.YewuCode = :number and a.InOutRecnum = b.InOutRecnum and b.GoodsState = '成品' "
    "and a.InOutType = 20 and b.GoodsCode = :goods");

// Adds up quantity times price over the lines of the order's product, so it has to run after
// `RepriceLines`. Lines of 10 and 4 at a new price of 2.5 give 25 + 10 = 35. A missing quantity or
// price counts as 0, and a receipt with no matching line gets 0 instead of NULL.
const QString ReceiptAmounts = QStringLiteral(
    "update StoreGoodsInOut a set DJMoneys = coalesce((select sum(coalesce(b.Amount, 0) * coalesce(b.SalePrice, 0)) "
    "from StoreGoodsInOutDetail b where b.InOutRecnum = a.InOutRecnum and b.GoodsState = '成品' "
    "and b.GoodsCode = :goods), 0) where a.YewuCode = :number and a.InOutType = 20");

} // namespace

OrderPrivilegedEdit::OrderPrivilegedEdit(QSqlDatabase db, QString operatorId)
    : m_db(std::move(db)), m_operator(std::move(operatorId))
{
}

// The result is meant for `PrivilegedOrderEdit::stamp`. It should be taken together with the
// values shown: a stamp read later than the fields would hide a change made between the two reads.
QString OrderPrivilegedEdit::stampOf(int orderKey) const
{
    return ReadRowVersion(m_db, QStringLiteral("MadeInfoMaster"), QStringLiteral("ScRecNum = :key"),
                          {{QStringLiteral(":key"), orderKey}});
}

// A successful save changes the row's version, so the stamp passed in is used up. Another save of
// the same order needs a freshly read one, or it is refused as changed.
StepOutcome OrderPrivilegedEdit::save(const PrivilegedOrderEdit& e)
{
    if (e.madeNumber.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("生产数量不能为空!"), QStringLiteral("MadeNumber"));
    if (e.sellMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择总负责人！"), QStringLiteral("SellMan"));
    // A valid date alone switches the completion group on. With the date blank or unreadable, the
    // person, damaged figure and note are not checked and are stored as NULL, whatever was typed
    // in them.
    const bool completed = editedDayOf(e.succEndDate).isValid();
    if (completed && e.succEndMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择完工人员！"), QStringLiteral("SuccEndMan"));
    const bool costed = editedDayOf(e.costDate).isValid();
    if (costed && e.costMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择成本核算员！"), QStringLiteral("CBHSMan"));
    // The quantity is known to be non-empty here, but may still be no number; it then counts as 0
    // in the amount while its column becomes NULL. A blank price does the same. With 120 and 2.5
    // the amount is 300.
    const std::optional<Decimal4> made = Decimal4::parse(e.madeNumber.trimmed());
    const std::optional<Decimal4> price = Decimal4::parse(e.madePrice.trimmed());
    const Decimal4 amount = made.value_or(Decimal4()) * price.value_or(Decimal4());
    const Decimal4 total = CompletionTotalCost(e.costParts);
    // The product and the sum can leave the range even when each typed figure is within it. The
    // cost total is tested whether or not a costing date is given.
    if (!amount.isValid() || !total.isValid())
        return StepOutcome::refused(AmountOutOfRangeText);

    return RunStep(m_db, QStringLiteral("生产特权修改出错！"), [&](StepOutcome& out, QSqlError& error) {
        // The price and partner comparisons are made by the database against the values still
        // stored. `is distinct from` gives a plain true or false with NULLs: NULL against 2.5 is a
        // change, NULL against NULL is none. Compared as numeric, 2.5 and 2.50 are equal, so
        // retyping a price in another form does not reprice receipts.
        QSqlQuery* q = RunCached(m_db,
                                 QStringLiteral("select InOutNo, MadeGoodscode, xmin::text, "
                                                "MadePrice is distinct from cast(:price as numeric), "
                                                "InOutType, ClientID is distinct from :client "
                                                "from MadeInfoMaster where ScRecNum = :key for update"),
                                 {{QStringLiteral(":key"), e.orderKey},
                                  {QStringLiteral(":price"), editedFigure(e.madePrice)},
                                  {QStringLiteral(":client"), NullableId(e.clientId)}},
                                 &error);
        if (!q)
            return false;
        // `xmin` is the id of the transaction that wrote this row version, so an update by someone
        // else since loading gives another value. A row that is gone gets the same refusal, and is
        // tested first because there is no value to read then.
        if (!q->next() || q->value(2).toString() != e.stamp) {
            q->finish();
            out = RecordChangedRefusal();
            return false;
        }
        out.key = e.orderKey;
        // Number, product and kind come from the locked row, not from the form, which cannot
        // change them. They are copied out before `finish` ends the result.
        out.number = q->value(0).toString().trimmed();
        const int goods = q->value(1).toInt();
        const bool repriced = q->value(3).toBool();
        const auto kind = TMadeOrderType(q->value(4).toInt());
        const bool partnerMoved = q->value(5).toBool();
        q->finish();

        // Clearing the completion date reopens the order: `SuccEndDate` becomes NULL, which is the
        // state `OrderCompletion::complete` looks for. The same switch on the costing date empties
        // the accountant, total, note and the six parts.
        QVariantMap values{{QStringLiteral(":key"), e.orderKey},
                           {QStringLiteral(":client"), NullableId(e.clientId)},
                           {QStringLiteral(":depart"), NullableId(e.departId)},
                           {QStringLiteral(":sellMan"), e.sellMan.trimmed()},
                           {QStringLiteral(":userName"), editedText(e.userName)},
                           {QStringLiteral(":userTele"), editedText(e.userTele)},
                           {QStringLiteral(":userAddress"), editedText(e.userAddress)},
                           {QStringLiteral(":made"), editedFigure(e.madeNumber)},
                           {QStringLiteral(":price"), editedFigure(e.madePrice)},
                           {QStringLiteral(":amount"), amount.toSql()},
                           {QStringLiteral(":begin"), editedDay(e.beginDate)},
                           {QStringLiteral(":end"), editedDay(e.endDate)},
                           {QStringLiteral(":safeMan"), NullableText(e.safeMan)},
                           {QStringLiteral(":massMan"), NullableText(e.massMan)},
                           {QStringLiteral(":design"), editedText(e.designCode)},
                           {QStringLiteral(":notes"), editedText(e.notes)},
                           {QStringLiteral(":succEndDate"), completed ? editedDay(e.succEndDate) : NullText()},
                           {QStringLiteral(":succEndMan"), completed ? NullableText(e.succEndMan) : NullText()},
                           {QStringLiteral(":damaged"), completed ? editedFigure(e.damaged) : NullText()},
                           {QStringLiteral(":succEndNote"), completed ? editedText(e.succEndNote) : NullText()},
                           {QStringLiteral(":costDate"), costed ? editedDay(e.costDate) : NullText()},
                           {QStringLiteral(":costMan"), costed ? NullableText(e.costMan) : NullText()},
                           {QStringLiteral(":total"), costed ? total.toSql() : NullText()},
                           {QStringLiteral(":costNote"), costed ? editedText(e.costNote) : NullText()}};
        // The placeholder names come from the shared column list, so they must match those spelled
        // out in `UpdateOrder`. Unlike in `complete`, a part that is no number is stored as NULL
        // and does not keep its old value.
        for (size_t i = 0; i < e.costParts.size(); ++i)
            values.insert(QLatin1Char(':') + QString::fromLatin1(CompletionCostColumns()[i]),
                          costed ? editedFigure(e.costParts[i]) : NullText());
        // The order goes first because `CopyCustomer` reads the customer fields back from its row.
        // `SYDate` on an outsourcing order with 300 paid: an amount changed from 500 to 300 leaves
        // 0, so an existing date is kept or the current time set; changed to 400 it leaves 100 and
        // the date is cleared.
        if (!RunCached(m_db, UpdateOrder, values, &error)
            || !RunCached(m_db, CopyCustomer, {{QStringLiteral(":key"), e.orderKey}}, &error))
            return false;
        // `e.clientId` is the new partner already written to the order; an unchanged one skips the
        // payments altogether.
        if (partnerMoved
            && !DocumentPartner::move(m_db, {MadeOrderPayments(kind, e.orderKey, out.number), {}}, e.clientId, &error))
            return false;
        // Skipped when the price is the same, so receipt lines keep the prices they have when only
        // other fields were edited. A price cleared to NULL is passed on as NULL, and the receipt
        // amounts then come to 0.
        if (repriced) {
            const QVariantMap receipt{{QStringLiteral(":price"), editedFigure(e.madePrice)},
                                      {QStringLiteral(":number"), out.number},
                                      {QStringLiteral(":goods"), goods}};
            if (!RunCached(m_db, RepriceLines, receipt, &error)
                || !RunCached(m_db, ReceiptAmounts,
                              {{QStringLiteral(":number"), out.number}, {QStringLiteral(":goods"), goods}}, &error))
                return false;
        }
        // The log's result is the result of the whole step, so the save succeeds only if its log
        // entry does.
        return AddProductionLog(m_db, e.orderKey, QStringLiteral("特权修改"), m_operator, QStringLiteral("生产单"),
                                QStringLiteral("生产特权修改 单号：") + out.number);
    });
}
