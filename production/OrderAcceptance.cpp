/*
 * Decides whether a step may take an order, and reads the order's row with the names its header
 * shows. The look-up by number and the one by key share one statement builder, so both pass the
 * same state, scope and own-documents conditions. The header read tests neither state nor
 * acceptance, so a caller makes the look-up first and passes on the key it yields.
 */
#include "production/OrderAcceptance.h"

#include "core/DataScope.h"
#include "core/DocumentPrint.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"

#include <QSqlQuery>

namespace {

// Approved leaves the switch for the last return. The flags are tested bit by bit: InOutFlags 6
// passes both the 4 and the 2 test, while 2 passes as Printed but not as Approved.
QString stateCondition(OrderStepState state)
{
    switch (state) {
    case OrderStepState::Approved:
        break;
    case OrderStepState::ApprovedOpen:
        return QStringLiteral(" and a.InOutFlags & 4 = 4 and a.SuccEndDate is null ");
    case OrderStepState::Printed:
        return QStringLiteral(" and a.InOutFlags & 2 = 2 ");
    }
    return QStringLiteral(" and a.InOutFlags & 4 = 4 ");
}

SqlCondition statementOf(OrderStepState state, const QString& which, const QVariant& value)
{
    const QString a = QStringLiteral("a");
    FilterBuilder f(stateCondition(state));
    f.add(which, {value})
        .departScope(a)
        .storeScope(a)
        .partnerScope(PartnerKinds::SuppliersAndStores, a)
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.InputMan"));
    // "where 1 = 1" gives the conditions, which begin with "and", something to follow. When
    // several accepted orders carry one number, the ordering makes the lowest key win.
    return f.appended(QStringLiteral("select a.ScRecNum from MadeInfoMaster a "
                                     "join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode where 1 = 1"),
                      QStringLiteral(" order by a.ScRecNum limit 1"));
}

// The first row's key; -1 when the read failed: handed to `error`, else
// logged.
int firstKey(QSqlDatabase db, const SqlCondition& s, QSqlError* error = nullptr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError failure;
    if (!ExecBound(q, s.sql, s.values, &failure)) {
        if (error)
            *error = failure;
        else
            LogIgnoredError(failure, QStringLiteral("AcceptedOrder"), s.sql);
        return -1;
    }
    // 0 stands for "no row", so callers treat keys above 0 as orders.
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

SqlCondition AcceptedOrderStatement(OrderStepState state, const QString& number)
{
    return statementOf(state, QStringLiteral(" and a.InOutNo = ? "), number.trimmed());
}

SqlCondition AcceptedOrderStatement(OrderStepState state, int key)
{
    return statementOf(state, QStringLiteral(" and a.ScRecNum = ? "), key);
}

int AcceptedOrderKey(QSqlDatabase db, OrderStepState state, const QString& number, QSqlError* error)
{
    // A blank number is answered with 0 without a query, and `error` stays untouched.
    return number.trimmed().isEmpty() ? 0 : firstKey(db, AcceptedOrderStatement(state, number), error);
}

bool IsAcceptedOrder(QSqlDatabase db, OrderStepState state, int key)
{
    // The test for a positive key must stay: without it key 0 with no row would compare 0 == 0,
    // and key -1 with a failed read -1 == -1, and both would count as accepted.
    return key > 0 && firstKey(db, AcceptedOrderStatement(state, key)) == key;
}

namespace {

// The order with the names its header shows: store, department and partner
// only when they lie in the operator's scope, as the header's lists would.
QString boundOrderHeaderSql(bool partnersOfBothKinds)
{
    // The scope conditions belong to the left joins, not to the where clause: a store out of scope
    // leaves its name null but keeps the order's row. Nulls count as 0 in NoSuccNumber, so 10 to
    // make and a null SuccNumber gives 10.
    return QStringLiteral(
               "select a.*, c.SelfCode, concat(c.GoodsName, c.Model, c.Style) as GoodsFullName, st.TypeName as StoreName, "
               "cl.ClientName, d.DepartName, sm.C_name as SellManName, zd.C_name as MakerName, "
               "mm.C_name as MassManName, sf.C_name as SafeManName, "
               "coalesce(a.MadeNumber, 0) - coalesce(a.SuccNumber, 0) as NoSuccNumber, %5 "
               "from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode "
               "left join YansecimaKf st on st.StoreID = a.StoreID %1 "
               "left join Department d on d.DepartID = a.DepartID %2 "
               "left join ClientInfo cl on cl.ClientID = a.ClientID and cl.LeixingFlag in (%3) %4 "
               "left join DepartPeson sm on sm.C_code = a.SellMan "
               "left join DepartPeson zd on zd.C_code = a.InputMan "
               "left join DepartPeson mm on mm.C_code = a.MassMan "
               "left join DepartPeson sf on sf.C_code = a.SafeMan "
               "where a.ScRecNum = ?")
        .arg(StoreScopeCondition(QStringLiteral("st")), DepartScopeCondition(QStringLiteral("d")),
             partnersOfBothKinds ? QStringLiteral("0, 1") : QStringLiteral("1"),
             PartnerScopeCondition(partnersOfBothKinds ? PartnerKinds::SuppliersAndStores : PartnerKinds::Stores,
                                   QStringLiteral("cl")),
             RowVersionColumn(QStringLiteral("a")));
}

} // namespace

std::optional<BoundOrderHeader> ReadBoundOrderHeader(QSqlDatabase db, int key, bool partnersOfBothKinds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = boundOrderHeaderSql(partnersOfBothKinds);
    // The key is bound between prepare and exec, and the chain stops at the first step that fails.
    if (!q.prepare(sql) || (AddBindValue(q, key), !q.exec()) || !q.next()) {
        // A missing row leaves no valid error, so it is not logged, though the caller gets the
        // same empty result.
        if (q.lastError().isValid())
            LogIgnoredError(q.lastError(), QStringLiteral("ReadBoundOrderHeader"), sql);
        return std::nullopt;
    }
    BoundOrderHeader header{q.record(), ReportRecordOf(q)};
    return header;
}
