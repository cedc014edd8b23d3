#include "production/OrderAcceptance.h"

#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"

#include <QSqlQuery>

namespace {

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
    return f.appended(QStringLiteral("select a.ScRecNum from MadeInfoMaster a "
                                     "join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode where 1 = 1"),
                      QStringLiteral(" order by a.ScRecNum limit 1"));
}

int firstKey(QSqlDatabase db, const SqlCondition& s)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(s.sql)) {
        LogIgnoredError(q.lastError(), QStringLiteral("AcceptedOrder"), s.sql);
        return 0;
    }
    for (const QVariant& v : s.values)
        AddBindValue(q, v);
    if (!q.exec()) {
        LogIgnoredError(q.lastError(), QStringLiteral("AcceptedOrder"), s.sql);
        return 0;
    }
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

int AcceptedOrderKey(QSqlDatabase db, OrderStepState state, const QString& number)
{
    return number.trimmed().isEmpty() ? 0 : firstKey(db, AcceptedOrderStatement(state, number));
}

bool IsAcceptedOrder(QSqlDatabase db, OrderStepState state, int key)
{
    return key > 0 && firstKey(db, AcceptedOrderStatement(state, key)) == key;
}
