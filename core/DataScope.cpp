#include "core/DataScope.h"

#include "core/DataModule.h"

namespace {
// Fails closed: a list without a scope text shows nothing.
const QString NothingListed = QStringLiteral(" and 1 = 0");

// The operator's filter text of that name; with no one logged in (a caller
// without a session) none, which lists nothing.
const QString& sessionFilter(QString TDM_data::*filter)
{
    static const QString None;
    return DM_data ? DM_data->*filter : None;
}

QString prefix(const QString& alias)
{
    return alias.isEmpty() ? QString() : alias + QLatin1Char('.');
}
} // namespace

QString ScopeCondition(const QString& filter, const QString& alias)
{
    // Every filter begins with its column: "DepartID IN (...)", "StoreID <> 0".
    const QString column = filter.section(QLatin1Char(' '), 0, 0);
    if (column.isEmpty())
        return NothingListed;
    return QStringLiteral(" and (") + prefix(alias) + filter + QStringLiteral(" or ") + prefix(alias)
           + column + QStringLiteral(" is null)");
}

QString GoodsScopeCondition(const QString& alias)
{
    const QString& scope = sessionFilter(&TDM_data::GoodsScope);
    if (scope.isEmpty())
        return NothingListed;
    return QStringLiteral(" and ") + prefix(alias) + scope;
}

const QString& PartnerScope(PartnerKinds kinds)
{
    switch (kinds) {
    case PartnerKinds::Suppliers: return sessionFilter(&TDM_data::PartnerScopeSupplier);
    case PartnerKinds::Stores: return sessionFilter(&TDM_data::PartnerScopeStore);
    case PartnerKinds::SuppliersAndStores: return sessionFilter(&TDM_data::PartnerScope01);
    case PartnerKinds::NonSuppliers: return sessionFilter(&TDM_data::PartnerScopeNonSupplier);
    case PartnerKinds::Any: break;
    }
    return sessionFilter(&TDM_data::PartnerScopeAll);
}

QString DepartScopeCondition(const QString& alias)
{
    return ScopeCondition(sessionFilter(&TDM_data::DepartScope), alias);
}

QString StoreScopeCondition(const QString& alias)
{
    return ScopeCondition(sessionFilter(&TDM_data::StoreScope), alias);
}

QString PartnerScopeCondition(PartnerKinds kinds, const QString& alias)
{
    return ScopeCondition(PartnerScope(kinds), alias);
}
