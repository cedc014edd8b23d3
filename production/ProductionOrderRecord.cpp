/*
 * Stores, prints, approves and removes the production and outsourcing orders, two kinds of one
 * table told apart by a traits entry. A save checks the order in memory, then in one transaction
 * locks and updates the stored row or inserts a new one, replaces its material lines and writes
 * the logs. Printing and removal run through the shared order base, which is given the table's
 * shape and hooks for what follows an approval, refuses a removal or clears dependent rows. Those
 * steps read the locked row through one small struct, so amounts and the paid state are judged
 * alike. Free functions beside the class build the list query, SQL expressions for open quantities
 * and amounts, and the reads of lines, product and plan.
 */
#include "production/ProductionOrderRecord.h"

#include "core/OrderLines.h"
#include "core/Common.h"
#include "core/DataScope.h"
#include "core/FollowOn.h"
#include "core/Numbering.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/DocumentPartner.h"

#include <QSqlQuery>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

// The table is built on the first call and kept for the life of the program, so references into it
// stay valid. Production must stay first, because MadeOrderTraitsOf falls back to the front entry.
const std::vector<MadeOrderTraits>& madeKinds()
{
    static const std::vector<MadeOrderTraits> kinds = [] {
        MadeOrderTraits production;
        production.kind = moProductionOrder;
        production.series = xnProductionOrder;
        production.caption = QStringLiteral("生产单");
        production.partnerKind = 1;
        production.partnerScope = &TDM_data::PartnerScopeStore;
        production.partnerRequired = false;
        production.entryRight = 200700;
        production.templateName = QStringLiteral("生产单");
        production.partnerLabel = QStringLiteral("门    店");
        production.inspectorLabel = QStringLiteral("质 检 员");

        MadeOrderTraits outsourcing;
        outsourcing.kind = moOutsourcingOrder;
        outsourcing.series = xnOutsourcingOrder;
        outsourcing.caption = QStringLiteral("委托加工单");
        outsourcing.partnerKind = 0;
        outsourcing.partnerScope = &TDM_data::PartnerScopeSupplier;
        outsourcing.partnerRequired = true;
        outsourcing.partnerMissingText = QStringLiteral("请选择委托单位！");
        outsourcing.entryRight = 201500;
        outsourcing.templateName = QStringLiteral("委托加工单");
        outsourcing.partnerLabel = QStringLiteral("委托单位");
        // Set here because it differs from production, which leaves the traits' default; the same
        // goes for the payment right and approvedShownAlone below.
        outsourcing.safetyOfficer = false;
        outsourcing.inspectorLabel = QStringLiteral("总质检员");
        outsourcing.paymentRight = 201600;
        outsourcing.approvedShownAlone = true;
        return std::vector<MadeOrderTraits>{production, outsourcing};
    }();
    return kinds;
}

const QString ApprovedNoChange = QStringLiteral("该单已经审核,不能再做修改操作！");
const QString PaidNoDelete = QStringLiteral("该单已有付款记录,不能删除!");

// An order with payments keeps its amount: the paid state (SYmoneys, SYDate)
// belongs to the payments, and the privileged edit is the road that
// reckons it again.  Names the payments, or the paid sum when no journal row
// names the order.
QString paidAmountRefusal(const QStringList& payments, const Decimal4& paid)
{
    // With payments P1 and P2 the text names "P1、P2"; with no journal row but a paid sum on the
    // order it shows that sum instead, so the operator learns in either case what holds the
    // amount.
    const QString which = payments.isEmpty()
                              ? QStringLiteral("已付金额：") + paid.toShortString()
                              : QStringLiteral("付款单号：") + payments.join(QStringLiteral("、"));
    return QStringLiteral("该单已有付款（") + which + QStringLiteral("），不能修改金额！");
}
QVariant dateOrNull(const QDateTime& date)
{
    // Dates before FirstShownDate count as no date and are stored as NULL. The NULL is typed as
    // text, and the save statements cast the parameter to timestamp themselves.
    if (!date.isValid() || date.date() < FirstShownDate)
        return QVariant(QMetaType(QMetaType::QString));
    return NaiveTime(date);
}

QVariant decimalOrNull(const std::optional<Decimal4>& value)
{
    // A missing value stays NULL and does not become 0, so an order without a price can be told
    // from one priced at 0.
    return value ? value->toSql() : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// NULL and text that does not parse both give the default Decimal4. A caller that must tell NULL
// from 0 has to test the column first, as Made does for the price.
Decimal4 StoredDecimal(const QVariant& text)
{
    return text.isNull() ? Decimal4() : Decimal4::parse(text.toString()).value_or(Decimal4());
}

namespace {
// A time column as the server's ISO text, as cheap as the time on the wire.
QString timeText(const char* column)
{
    // For InOutDate this gives "a.InOutDate::text as InOutDate": the column keeps its name, so
    // readers find it as before, but as text.
    return QStringLiteral("a.%1::text as %1").arg(QLatin1String(column));
}
} // namespace

// Gives a select with no where clause, so callers can append their own. The inner query renames
// ScRecNum and InputMan to the family's names, and conditions added outside must use alias a. The
// lateral join takes at most one person for a maker's code, so a code held twice does not double
// the order; an order whose maker is not found stays, with an empty name.
QString MadeOrderDocumentSelect()
{
    // the key under the family's name, so that the list, the key load and
    // the read by key are the family's own
    return QStringLiteral("select a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutFlags, ") + timeText("InOutDate")
           + QStringLiteral(", a.StoreID, a.ClientID, a.DepartID, a.SellMan, a.SafeMan, a.MassMan, a.ZDMan, "
                            "a.UserName, a.UserTele, a.UserAddress, a.Notes, a.MadeGoodscode, "
                            "a.MadeNumber::text as MadeNumber, a.MadePrice::text as MadePrice, a.OldInOutNo, "
                            "a.MadeBaoCode, a.DesignCode, ")
           + timeText("BeginDate") + QStringLiteral(", ") + timeText("EndDate") + QStringLiteral(", ")
           + timeText("PrintDate") + QStringLiteral(", ") + timeText("CheckDate")
           + QStringLiteral(", m.MakerName, a.RowVersion from (select o.ScRecNum as InOutRecnum, o.InputMan as ZDMan, ")
           + RowVersionColumn(QStringLiteral("o"))
           + QStringLiteral(", o.* from MadeInfoMaster o) a "
                            "left join lateral (select p.C_name as MakerName from DepartPeson p "
                            "where p.C_code = trim(a.ZDMan)::citext limit 1) m on true");
}

// Builds the list query by appending conditions to the document select. The parameters are
// positional, so each value has to be added in the order in which its question mark appears in the
// text.
SqlCondition MadeOrderListStatement(const MadeOrderTraits& traits, bool ownOnly, const QString& operatorId)
{
    const QString a = QStringLiteral("a");
    // The bit test leaves out orders whose flags contain 4: flags 1 give 0 and are listed, flags 5
    // give 4 and are not. A NULL in the flags would also fail the test.
    SqlCondition list{MadeOrderDocumentSelect() + QStringLiteral(" where a.InOutFlags & 4 = 0 and a.InOutType = ?"),
                      {int(traits.kind)}};
    // The partner scope follows the kind: stores for partnerKind 1, suppliers otherwise. The same
    // column ClientID is thus held against different partner lists.
    list.sql += DepartScopeCondition(a) + StoreScopeCondition(a)
                + PartnerScopeCondition(traits.partnerKind == 1 ? PartnerKinds::Stores : PartnerKinds::Suppliers, a);
    // The maker is compared under the name ZDMan, which the inner query gives to InputMan. Its
    // value follows the kind in the list, as its question mark does in the text.
    if (ownOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << operatorId;
    }
    // an order is listed with its product, in the goods scope
    list.sql += QStringLiteral(" and exists (select 1 from GoodsInfoList c where c.GoodsCode = a.MadeGoodscode")
                + GoodsScopeCondition(QStringLiteral("c")) + QStringLiteral(") order by a.InOutRecnum");
    return list;
}

// A kind that is not in the table gets the production traits, so the reference returned is valid
// for whatever value is passed.
const MadeOrderTraits& MadeOrderTraitsOf(TMadeOrderType kind)
{
    for (const MadeOrderTraits& t : madeKinds())
        if (t.kind == kind)
            return t;
    return madeKinds().front();
}

// The reading side of the rule dateOrNull keeps when saving: NULL, unreadable dates and dates
// before FirstShownDate come back as an empty variant, so they are shown as blank.
QVariant ShownOrderDate(const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    const QDateTime t = stored.toDateTime();
    if (!t.isValid() || t.date() < FirstShownDate)
        return {};
    return t;
}

// Quantity still to be made: 100 ordered and 30 finished give 70, and NULL counts as 0 on both
// sides. The result is not held at 0, so 110 finished of 100 gives -10. The outer brackets let it
// stand inside a larger expression.
QString NoSuccNumberSql(const QString& alias)
{
    return QStringLiteral("(coalesce(%1.MadeNumber, 0) - coalesce(%1.SuccNumber, 0))").arg(alias);
}

// Order amount less paid sum, NULL as 0 on both sides: 500 with nothing paid gives 500, and a paid
// sum above the amount gives a negative result.
QString UnpaidAmountSql(const QString& alias)
{
    return QStringLiteral("(coalesce(%1.DJMoneys, 0) - coalesce(%1.SYmoneys, 0))").arg(alias);
}

// Material issued, less the SYAmount and TJAmount columns. With control 1 only LYAmount counts as
// issued; with other values a NULL LYAmount falls back to ZBAmount, then Amount. For Amount 10,
// LYAmount and ZBAmount NULL, SYAmount 2 and TJAmount 1, control 1 gives -3 and the others 7. A
// stored LYAmount of 0 is not NULL and stops the fallback.
QString MaterialLeftSql(const QString& alias, int materialControl)
{
    const QString issued = materialControl == 1
                               ? QStringLiteral("coalesce(%1.LYAmount, 0)")
                               : QStringLiteral("coalesce(%1.LYAmount, %1.ZBAmount, %1.Amount, 0)");
    return (QStringLiteral("(") + issued + QStringLiteral(" - coalesce(%1.SYAmount, 0) - coalesce(%1.TJAmount, 0))"))
        .arg(alias);
}

// What the order's steps read of it under the lock.
struct ProductionOrderRecord::Made
{
    QString planNumber;
    QString quotationNumber;
    Decimal4 madeNumber;
    // Empty when the column is NULL; the quotation update then writes 0 as its price.
    std::optional<Decimal4> madePrice;
    int goodsCode = 0;
    QVariant clientId; // the order's 门店 (or maker), NULL when none
    Decimal4 amount;   // DJMoneys, NULL as 0
    Decimal4 paidSum;  // SYmoneys, NULL as 0
    // Initialised from paidSum, so it must stay declared after it: members are set in the order of
    // their declaration, whatever the initialiser list says.
    bool paid = false; // SYmoneys not 0

    // Reads the columns by name from the row the lock fetched. A name missing from the Shape's
    // column list gives an invalid value, which would pass silently as 0 or empty, so the two
    // lists have to change together.
    explicit Made(const QSqlRecord& r)
        : planNumber(r.value(QStringLiteral("OldInOutNo")).toString().trimmed()),
          quotationNumber(r.value(QStringLiteral("MadeBaoCode")).toString().trimmed()),
          madeNumber(StoredDecimal(r.value(QStringLiteral("MadeNumber")))),
          goodsCode(r.value(QStringLiteral("MadeGoodscode")).toInt()),
          clientId(r.value(QStringLiteral("ClientID"))),
          amount(StoredDecimal(r.value(QStringLiteral("DJMoneys")))),
          paidSum(StoredDecimal(r.value(QStringLiteral("SYmoneys")))),
          paid(!paidSum.isZero())
    {
        // The test comes before StoredDecimal, which would turn NULL into 0 and lose the
        // difference.
        if (!r.value(QStringLiteral("MadePrice")).isNull())
            madePrice = StoredDecimal(r.value(QStringLiteral("MadePrice")));
    }
};

// Describes the order's payment rows by type, key and number. An outsourcing order gives the
// outsourcing payment type, a production order 0. The number is trimmed so that padding does not
// spoil a match.
Journal::DocumentRows MadeOrderPayments(TMadeOrderType kind, int key, const QString& number)
{
    return {kind == moOutsourcingOrder ? int(stOutsourcingPayment) : 0, key, number.trimmed()};
}

// The column list in the Shape is what the lock reads for Made. Numeric columns are fetched as
// text, so StoredDecimal parses the exact digits and no value passes through a floating-point
// number.
ProductionOrderRecord::ProductionOrderRecord(QSqlDatabase db, TMadeOrderType kind, QString operatorId)
    : OrdersRecord(std::move(db),
                   Shape{QStringLiteral("MadeInfoMaster"), QStringLiteral("ScRecNum"), int(kind),
                         MadeOrderTraitsOf(kind).caption, QStringLiteral("false"),
                         QStringLiteral("OldInOutNo, MadeBaoCode, MadeNumber::text as MadeNumber, "
                                        "MadePrice::text as MadePrice, MadeGoodscode, DJMoneys::text as DJMoneys, "
                                        "SYmoneys::text as SYmoneys, ClientID"),
                         true, true, QStringLiteral("该单已经审核!")},
                   std::move(operatorId)),
      m_traits(MadeOrderTraitsOf(kind))
{
}

// Collects the document numbers of the payments that name this order's key, in the order they were
// entered by SyRecnum. A payment whose number is blank is named by its row key, so the list is
// non-empty whenever a payment exists. False means the query failed; an order without payments
// gives true and an empty list.
bool ProductionOrderRecord::paymentsOf(int key, QStringList& numbers, QSqlError& error)
{
    numbers.clear();
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select coalesce(nullif(btrim(DanJucode), ''), SyRecnum::text) "
                                            "from FinSyInfo where SyType = 13 and FixNum = :key order by SyRecnum"),
                             {{QStringLiteral(":key"), key}}, &error);
    if (!q)
        return false;
    while (q->next())
        numbers << q->value(0).toString();
    return true;
}

// Uses the record's own connection, so log rows written inside a transaction are kept or undone
// together with the change they describe.
void ProductionOrderRecord::writeLogs(int key, const QString& orderNote, const QString& operationNote)
{
    AddProductionLog(m_db, key, orderNote, m_operator, m_traits.caption, operationNote);
}

// Builds both notes from the step's word: for a production order numbered 12, the step 打印 gives
// "打印生产单" for the order's log and "打印生产单号：12" for the operation log.
void ProductionOrderRecord::logStep(int key, const QString& step, const QString& number)
{
    writeLogs(key, step + m_traits.caption, step + m_traits.caption + QStringLiteral("号：") + number);
}

// Checks what can be judged without the database first, and each missing field is refused with its
// column name so the form can find it. The rest runs in one transaction. A key of 0 or less means
// a new order. The caller's order gets its key and number only once everything has succeeded.
StepOutcome ProductionOrderRecord::save(MadeOrder& order)
{
    if (order.storeId <= 0)
        return StepOutcome::refused(QStringLiteral("请选择库房！"), QStringLiteral("StoreID"));
    if (m_traits.partnerRequired && order.clientId <= 0)
        return StepOutcome::refused(m_traits.partnerMissingText, QStringLiteral("ClientID"));
    if (order.sellMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择总负责人！"), QStringLiteral("SellMan"));
    if (order.goodsCode <= 0)
        return StepOutcome::refused(QStringLiteral("请选择商品信息!"), QStringLiteral("MadeGoodscode"));
    if (!order.madeNumber || !order.madeNumber->isValid())
        return StepOutcome::refused(QStringLiteral("生产数量不能为空!"), QStringLiteral("MadeNumber"));
    // A missing price counts as 0, so the amount is then 0. The product can leave the range of
    // Decimal4 even when both factors are in it, which is why the result is tested too.
    const Decimal4 amount = *order.madeNumber * order.madePrice.value_or(Decimal4());
    if (!amount.isValid() || (order.madePrice && !order.madePrice->isValid()))
        return StepOutcome::refused(AmountOutOfRangeText, QStringLiteral("MadePrice"));
    // The line products are computed just for this range test; quantity and price are stored, the
    // product is not. The test stands before the transaction, so an oversized line costs no
    // database work.
    for (const MadeOrderLine& line : order.lines)
        if (!(line.amount * line.price).isValid())
            return StepOutcome::refused(AmountOutOfRangeText);

    // Shared by the update and the insert, which use the same parameter names. A new column needs
    // an entry here, in the update's column text and in the insert's two lists.
    const QVariantMap header{
        {QStringLiteral(":date"), NaiveTime(order.date)},
        {QStringLiteral(":store"), order.storeId},
        {QStringLiteral(":client"), NullableId(order.clientId)},
        {QStringLiteral(":depart"), NullableId(order.departId)},
        {QStringLiteral(":sellman"), NullableText(order.sellMan)},
        {QStringLiteral(":safeman"), NullableText(order.safeMan)},
        {QStringLiteral(":massman"), NullableText(order.massMan)},
        {QStringLiteral(":inputman"), m_operator},
        {QStringLiteral(":username"), NullableText(order.userName)},
        {QStringLiteral(":usertele"), NullableText(order.userTele)},
        {QStringLiteral(":useraddress"), NullableText(order.userAddress)},
        {QStringLiteral(":notes"), NullableText(order.notes)},
        {QStringLiteral(":goods"), order.goodsCode},
        {QStringLiteral(":madenumber"), order.madeNumber->toSql()},
        {QStringLiteral(":madeprice"), decimalOrNull(order.madePrice)},
        {QStringLiteral(":amount"), amount.toSql()},
        {QStringLiteral(":begin"), dateOrNull(order.beginDate)},
        {QStringLiteral(":end"), dateOrNull(order.endDate)},
        {QStringLiteral(":plan"), NullableText(order.planNumber)},
        {QStringLiteral(":quotation"), NullableText(order.quotationNumber)},
        {QStringLiteral(":design"), NullableText(order.designCode)},
    };
    // the columns every save writes, after the number and the kind
    static const QString Columns = QStringLiteral(
        "InOutDate = cast(:date as timestamp), StoreID = :store, ClientID = :client, DepartID = :depart, "
        "SellMan = :sellman, SafeMan = :safeman, MassMan = :massman, InputMan = :inputman, UserName = :username, "
        "UserTele = :usertele, UserAddress = :useraddress, Notes = :notes, MadeGoodscode = :goods, "
        "MadeNumber = cast(:madenumber as numeric), MadePrice = cast(:madeprice as numeric), "
        "DJMoneys = cast(:amount as numeric), BeginDate = cast(:begin as timestamp), "
        "EndDate = cast(:end as timestamp), OldInOutNo = :plan, MadeBaoCode = :quotation, DesignCode = :design, "
        "InOutFlags = 0");

    // Declared outside the transaction body because the code after it still needs them: the
    // outcome to return, and the key and number to hand back.
    StepOutcome out;
    int key = 0;
    QString number;
    bool created = false;
    // a plan newly named must be one the operator's picker offers; the plan
    // a stored order names stays.  False once refused (`out`) or failed.
    const auto planAllowed = [&](const QString& stored, QSqlError& error) {
        // The stored plan number is passed as an exception to the check, so an order can be saved
        // again although its plan is no longer on offer.
        if (OrderLinkAllowed(m_db, odProductionPlan, order.planNumber, {stored}, &error))
            return true;
        // Without a database error the plan was refused, and the outcome says so. With one, the
        // outcome is left alone and the error itself reports the failure. Callers tell the two
        // apart by error.isValid().
        if (!error.isValid())
            out = StepOutcome::refused(OrderMissingText, QStringLiteral("OldInOutNo"));
        return false;
    };
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        // Everything the body changes is set anew from the caller's order, so a further run of it
        // would start from the same state as the first.
        out = {};
        key = order.key;
        number = order.number.trimmed();
        created = key <= 0;
        QVariantMap values = header;
        if (!created) {
            Locked row;
            // The row is locked before it is judged, so approval state, version and paid sum
            // cannot change between the checks and the update.
            if (!lock(key, row, error))
                return false;
            if (auto refused = openRefusal(order.version, row, ApprovedNoChange)) {
                out = *refused;
                // A refusal ends the body with true, since it is no database failure. Nothing has
                // been written by then, and the outcome, which is not done, is returned after the
                // transaction.
                return true;
            }
            const Made made(row.columns);
            if (!planAllowed(made.planNumber, error))
                return !error.isValid();  // a refusal ends the step with nothing written
            // Payments bind the amount, not its factors: going from 10 at 5 to 5 at 10 keeps 50
            // and passes, while 10 at 6 gives 60 and is refused once anything is paid. The journal
            // is read only when the amount has changed.
            if (amount != made.amount) {
                QStringList payments;
                if (!paymentsOf(key, payments, error))
                    return false;
                // Both signs of payment count: a paid sum on the order without a journal row, and
                // a journal row while the sum is still 0.
                if (made.paid || !payments.isEmpty()) {
                    out = StepOutcome::refused(paidAmountRefusal(payments, made.paidSum), QStringLiteral("MadePrice"));
                    return true;
                }
            }
            number = row.number; // kept from the first save
            values.insert(QStringLiteral(":key"), key);
            // The column text also sets InOutFlags to 0, so an edit clears whatever flags the
            // order still carried. Number and kind are not in it and stay as first stored.
            if (!RunCached(m_db, QStringLiteral("update MadeInfoMaster set ") + Columns
                                     + QStringLiteral(" where ScRecNum = :key"),
                           values, &error))
                return false;
            // NULL, 0 and negative ids all mean no partner and are brought to 0 before comparing,
            // so going from NULL to -1 is no change. On a real change the order's payment rows
            // follow to the new partner in the same transaction, or the save fails.
            const int partnerBefore = made.clientId.isNull() ? 0 : made.clientId.toInt();
            if (partnerBefore != std::max(order.clientId, 0)
                && !DocumentPartner::move(m_db, {MadeOrderPayments(m_traits.kind, key, number), {}}, order.clientId,
                                          &error))
                return false;
            // Lines are replaced as a whole: the stored ones go here and the current ones are
            // inserted below. An order saved with no lines ends with none, and a later failure
            // brings the old ones back.
            if (!RunCached(m_db, QStringLiteral("delete from MadeInfo_Stuff where ScRecNum = :key"),
                           {{QStringLiteral(":key"), key}}, &error))
                return false;
        } else {
            // A new order has no stored plan to make an exception for, so a plan it names must
            // pass the check in full.
            if (!planAllowed({}, error))
                return !error.isValid();
            // A number the caller gives is kept and the series is not asked. If the series leaves
            // it empty too, the insert falls back to the key: key 57 gives number 57.
            if (number.isEmpty() && !NextDocumentCode(m_db, m_traits.series, 0, number, &error))
                return false;
            values.insert(QStringLiteral(":number"), NullableText(number));
            values.insert(QStringLiteral(":kind"), int(m_traits.kind));
            // the key is taken first, so that an order the series gives no
            // number is numbered by its key in the same statement
            QSqlQuery* q = RunCached(
                m_db,
                QStringLiteral("with k as (select nextval(pg_get_serial_sequence('madeinfomaster', 'screcnum')) as id) "
                               "insert into MadeInfoMaster (ScRecNum, InOutNo, InOutType, InOutDate, StoreID, ClientID, "
                               "DepartID, SellMan, SafeMan, MassMan, InputMan, UserName, UserTele, UserAddress, Notes, "
                               "MadeGoodscode, MadeNumber, MadePrice, DJMoneys, BeginDate, EndDate, OldInOutNo, "
                               "MadeBaoCode, DesignCode, InOutFlags) "
                               "select id, coalesce(cast(:number as varchar), cast(id as varchar)), :kind, "
                               "cast(:date as timestamp), :store, :client, :depart, :sellman, :safeman, :massman, "
                               ":inputman, :username, :usertele, :useraddress, :notes, :goods, "
                               "cast(:madenumber as numeric), cast(:madeprice as numeric), cast(:amount as numeric), "
                               "cast(:begin as timestamp), cast(:end as timestamp), :plan, :quotation, :design, 0 "
                               "from k returning ScRecNum, InOutNo"),
                values, &error);
            // The insert returns the key and the number it settled on. Both are needed here, since
            // the number may have come from the key and the lines below refer to the key.
            if (!q || !q->next())
                return false;
            key = q->value(0).toInt();
            number = q->value(1).toString();
        }
        // Skipped without lines, because an insert whose values list is empty is not valid SQL.
        if (!order.lines.isEmpty()) {
            QStringList rows;
            QVariantMap lineValues{{QStringLiteral(":key"), key}};
            for (qsizetype i = 0; i < order.lines.size(); ++i) {
                const MadeOrderLine& line = order.lines[i];
                // The index makes the parameter names unique, so all lines go in one statement:
                // the first row binds :g0 to :n0, the second :g1 to :n1, and all rows share :key.
                const QString n = QString::number(i);
                rows << QStringLiteral("(:key, :g%1, :s%1, cast(:a%1 as numeric), cast(:p%1 as numeric), :n%1)").arg(n);
                const QString state = line.goodsState.trimmed();
                lineValues.insert(QStringLiteral(":g") + n, line.goodsCode);
                // A blank state is stored as the first of the known goods states, so a line does
                // not lose its state by being left unfilled.
                lineValues.insert(QStringLiteral(":s") + n, state.isEmpty() ? GoodsStates().first() : state);
                lineValues.insert(QStringLiteral(":a") + n, line.amount.toSql());
                lineValues.insert(QStringLiteral(":p") + n, line.price.toSql());
                lineValues.insert(QStringLiteral(":n") + n, NullableText(line.notes));
            }
            if (!RunCached(m_db,
                           QStringLiteral("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, "
                                          "SalePrice, Notes) values ")
                               + rows.join(QStringLiteral(", ")),
                           lineValues, &error))
                return false;
        }
        // Written inside the transaction, so a save that is undone leaves no log entry.
        writeLogs(key, (created ? QStringLiteral("建立") : QStringLiteral("更新")) + m_traits.caption,
                  m_traits.caption + QStringLiteral("号：") + number);
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    if (!done) {
        out.fail(QStringLiteral("数据保存出错！"));
        return out;
    }
    if (!out.done())
        return out;
    // Reached only after success. After a failure or refusal a new order still has no key, so the
    // next attempt inserts it again and does not look for a row that was never stored.
    order.key = key;
    order.number = number;
    out.key = key;
    out.number = number;
    return out;
}

// Prints with the record's own template. The lambda hands on the connection it is given, which
// need not be the record's own.
StepOutcome ProductionOrderRecord::print(const ShownRecord& order, const PrintOutput& output)
{
    return print(order, [this](QSqlDatabase db, int k) { return render(db, k); }, output);
}

// Takes the drawing of the report from the caller; the overload above ends here too, so both mark
// the print the same way.
StepOutcome ProductionOrderRecord::print(const ShownRecord& order, const Render& render, const PrintOutput& output)
{
    return printMarked(order, false, render, output);
}

// Adds the made quantity to the plan and the quotation the order names. Each call adds again: a
// plan with NULL takes 40 from one order and stands at 100 after another of 60, so it must run
// once per approval. Number and product must both match. The quotation also takes the order's
// price and a note with its number. The first failed statement ends it with false.
bool ProductionOrderRecord::afterApproval(const Locked& row, QSqlError& error)
{
    const Made made(row.columns);
    // only the production plan of that number: sales orders and purchase
    // plans share the table
    if (!made.planNumber.isEmpty()
        && !RunCached(m_db,
                      QStringLiteral("update OrderInOut set SuccNumber = coalesce(SuccNumber, 0) + "
                                     "cast(:n as numeric) where InOutNo = :no and PlanGoodscode = :goods "
                                     "and InOutType = :plan"),
                      {{QStringLiteral(":n"), made.madeNumber.toSql()},
                       {QStringLiteral(":no"), made.planNumber},
                       {QStringLiteral(":goods"), made.goodsCode},
                       {QStringLiteral(":plan"), int(odProductionPlan)}},
                      &error))
        return false;
    // the typed number marks only a quotation of the order's own 门店 (or of
    // none) that the approving clerk's quotation list shows; any other number
    // stays as typed and marks nothing
    return made.quotationNumber.isEmpty()
           || RunCached(m_db,
                        QStringLiteral("update MadeBaoPrice set SuccNumber = coalesce(SuccNumber, 0) + "
                                       "cast(:n as numeric), SuccPrice = cast(:price as numeric), SuccNote = :note, "
                                       "SuccDate = localtimestamp where MadeBaoCode = :no and GoodsCode = :goods "
                                       "and (ClientID = :client or ClientID is null)")
                            + PartnerScopeCondition(PartnerKinds::Stores),
                        {{QStringLiteral(":n"), made.madeNumber.toSql()},
                         {QStringLiteral(":price"), made.madePrice.value_or(Decimal4()).toSql()},
                         {QStringLiteral(":note"), m_traits.caption + QStringLiteral("：") + row.number},
                         {QStringLiteral(":no"), made.quotationNumber},
                         {QStringLiteral(":goods"), made.goodsCode},
                         {QStringLiteral(":client"), made.clientId.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                             : made.clientId}},
                        &error);
}

// The return value reports whether the check could be made, and the refusal itself goes into the
// parameter. A paid order thus gives true with a refusal, a failed query false.
bool ProductionOrderRecord::refuseRemoval(int key, const Locked& row, std::optional<StepOutcome>& refusal,
                                          QSqlError& error)
{
    // paid: an amount on the order, or a payment row of it in the journal
    QStringList payments;
    if (!paymentsOf(key, payments, error))
        return false;
    if (Made(row.columns).paid || !payments.isEmpty())
        refusal = StepOutcome::refused(PaidNoDelete);
    return true;
}

// These rows are tied to the order only by its key value and have to be deleted by name. Images
// are limited to the order's flag, because FixNum alone could match the key of another kind of
// document.
bool ProductionOrderRecord::removeDependents(int key, QSqlError& error)
{
    // lines, material movements, step and dispatch rows go by the cascade
    const QVariantMap byKey{{QStringLiteral(":key"), key}};
    return RunCached(m_db, QStringLiteral("delete from ImgDataInfo where FixNum = :key and Flag = 5"), byKey, &error)
           && RunCached(m_db, QStringLiteral("delete from MadeInfo_Log where ScRecNum = :key"), byKey, &error);
}

// The entry goes to the system log after the removal has succeeded, because the order's own log
// rows are deleted with it. The outcome returned is that of the removal.
StepOutcome ProductionOrderRecord::remove(const ShownRecord& order)
{
    const StepOutcome out = OrdersRecord::remove(order, false);
    if (out.done())
        write_sys_log(m_db, m_operator, m_traits.caption,
                      QStringLiteral("删除") + m_traits.caption + QStringLiteral("号：") + out.number);
    return out;
}

namespace {
// The left joins keep the order printable when a partner, department or person is not found.
// Maker, printer and approver then show their stored code, while the responsible person, safety
// officer and inspector stay empty.
const QString PrintHeaderSql = QStringLiteral(
    "select a.InOutNo, a.InOutDate, a.CheckDate, a.PrintDate, a.Notes, a.UserName, a.UserTele, a.UserAddress, "
    "a.MadeNumber, a.MadePrice, a.DJMoneys, "
    // dates before 1901-01-02 stood for none
    "case when a.BeginDate >= date '1901-01-02' then a.BeginDate end as BeginDate, "
    "case when a.EndDate >= date '1901-01-02' then a.EndDate end as EndDate, a.OldInOutNo, a.MadeBaoCode, a.DesignCode, "
    "g.SelfCode, g.GoodsName, concat_ws(' ', nullif(g.Model, ''), nullif(g.Style, '')) as GoodsSpec, g.Unit, "
    "s.TypeName as StoreName, c.ClientName, d.DepartName, p.C_name as SellManName, "
    "sm.C_name as SafeManName, mm.C_name as MassManName, coalesce(z.C_name, a.InputMan) as ZDMan, "
    "coalesce(pm.C_name, a.PrintMan) as PrintMan, coalesce(cm.C_name, a.CheckMan) as CheckMan "
    "from MadeInfoMaster a "
    "left join GoodsInfoList g on g.GoodsCode = a.MadeGoodscode "
    "left join YansecimaKf s on s.StoreID = a.StoreID "
    "left join ClientInfo c on c.ClientID = a.ClientID "
    "left join Department d on d.DepartID = a.DepartID "
    "left join DepartPeson p on p.C_code = a.SellMan "
    "left join DepartPeson sm on sm.C_code = a.SafeMan "
    "left join DepartPeson mm on mm.C_code = a.MassMan "
    "left join DepartPeson z on z.C_code = a.InputMan "
    "left join DepartPeson pm on pm.C_code = a.PrintMan "
    "left join DepartPeson cm on cm.C_code = a.CheckMan "
    "where a.ScRecNum = :key");

// The line amount is worked out here and rounded to four places: 1.5 at 2.3333 is 3.49995 and
// prints as 3.5000. The inner join leaves out a line whose product no longer exists.
const QString PrintLinesSql = QStringLiteral(
    "select b.SelfCode, b.GoodsName, concat_ws(' ', nullif(b.Model, ''), nullif(b.Style, '')) as GoodsSpec, "
    "b.Unit, a.GoodsState, a.Amount, a.SalePrice, round(a.Amount * a.SalePrice, 4) as Moneys, a.Notes "
    "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "where a.ScRecNum = :key order by a.RecNum");
} // namespace

// Reads through the connection passed in, not the record's own, and takes the template from the
// kind, so both kinds share the two queries.
RenderedReport ProductionOrderRecord::render(QSqlDatabase db, int key) const
{
    // material lines print their quantity and price as their dialog holds them
    return renderWith(db, key, m_traits.templateName, PrintHeaderSql, PrintLinesSql,
                      {{QStringLiteral("Amount"), MaterialLinePlaces}, {QStringLiteral("SalePrice"), MaterialLinePlaces}});
}

// Uses the same join and order as the printed lines, so both show the same rows in the same
// sequence. Quantity and price come as text to keep their exact digits.
QList<DocumentLine> MadeOrderLines(QSqlDatabase db, int key, QSqlError* error)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, "
                                            "b.Style, b.Unit, a.Amount::text, a.SalePrice::text, a.GoodsState, a.Notes "
                                            "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                                            "where a.ScRecNum = :key order by a.RecNum"),
                             {{QStringLiteral(":key"), key}}, error);
    return ReadGoodsLines(q, false);
}

// Empty both for an unknown product and for a failed query; the caller gets no error to tell them
// apart. Name, model and style are joined without spaces, and concat treats a NULL part as empty.
std::optional<MadeOrderProduct> MadeOrderProductOf(QSqlDatabase db, int goodsCode)
{
    if (goodsCode <= 0)
        return std::nullopt;
    // the step category comes with the product: the step page is one query
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select SelfCode, concat(GoodsName, Model, Style), "
                                            "fn_GetMadeTypeSetID(GoodsCode) from GoodsInfoList where GoodsCode = :goods"),
                             {{QStringLiteral(":goods"), goodsCode}});
    if (!q || !q->next())
        return std::nullopt;
    MadeOrderProduct p{q->value(0).toString(), q->value(1).toString(), q->value(2).toInt()};
    // One row is all that is read, so the cached statement is released here and does not hold its
    // result open until its next use.
    q->finish();
    return p;
}

// Finds the plan by number among the approved ones in the operator's scope, then reads header and
// lines by its key. An empty result means not found or failed, and the error parameter tells
// which.
std::optional<PlanForOrder> ApprovedPlanForOrder(QSqlDatabase db, const QString& number, QSqlError* error)
{
    const int key = ApprovedOrderInScope(db, odProductionPlan, number, error);
    if (key <= 0)
        return std::nullopt;
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select OrderRecnum, StoreID, ClientID, DepartID, SellMan, Note, UserName, "
                                            "UserTele, UserAddress, PlanNumber::text, PlanGoodscode, InOutNo from OrderInOut "
                                            "where OrderRecnum = :key"),
                             {{QStringLiteral(":key"), key}}, error);
    if (!q || !q->next())
        return std::nullopt;
    PlanForOrder p;
    p.key = q->value(0).toInt();
    p.storeId = q->value(1).toInt();
    p.clientId = q->value(2).toInt();
    p.departId = q->value(3).toInt();
    p.sellMan = q->value(4).toString().trimmed();
    p.notes = q->value(5).toString();
    p.userName = q->value(6).toString();
    p.userTele = q->value(7).toString();
    p.userAddress = q->value(8).toString();
    // A quantity that does not parse stays empty here and is not turned into 0, as StoredDecimal
    // would do.
    p.planned = Decimal4::parse(q->value(9).toString());
    p.goodsCode = q->value(10).toInt();
    p.number = q->value(11).toString();
    // The header's result is released before the lines are read, as its values are already copied
    // into the plan.
    q->finish();
    QSqlQuery* lines = RunCached(db, OrderLinesSql(), {{QStringLiteral(":key"), p.key}}, error);
    // A plan whose lines cannot be read is not returned at all, so the caller never fills an order
    // from a header alone.
    if (!lines)
        return std::nullopt;
    p.lines = ReadGoodsLines(lines, false);
    return p;
}
