#include "core/DataScope.h"

#include "core/DataModule.h"

namespace {
// Fails closed: a list without a scope text shows nothing.
const QString NothingListed = QStringLiteral(" and 1 = 0");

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
    if (DM_data->GoodsScope.isEmpty())
        return NothingListed;
    return QStringLiteral(" and ") + prefix(alias) + DM_data->GoodsScope;
}

const QString& PartnerScope(PartnerKinds kinds)
{
    switch (kinds) {
    case PartnerKinds::Suppliers: return DM_data->PartnerScopeSupplier;
    case PartnerKinds::Stores: return DM_data->PartnerScopeStore;
    case PartnerKinds::SuppliersAndStores: return DM_data->PartnerScope01;
    case PartnerKinds::NonSuppliers: return DM_data->PartnerScopeNonSupplier;
    case PartnerKinds::Any: break;
    }
    return DM_data->PartnerScopeAll;
}

QString DepartScopeCondition(const QString& alias)
{
    return ScopeCondition(DM_data->DepartScope, alias);
}

QString StoreScopeCondition(const QString& alias)
{
    return ScopeCondition(DM_data->StoreScope, alias);
}

QString PartnerScopeCondition(PartnerKinds kinds, const QString& alias)
{
    return ScopeCondition(PartnerScope(kinds), alias);
}
