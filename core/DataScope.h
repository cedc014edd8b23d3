#pragma once

#include <QString>

// How listing queries apply the operator's data scope (the filter texts of
// DM_data, built at login).  The results are SQL fragments made only of the
// program's own text and integer ids read from the database.

// " and (" + filter + " or DepartID is null)" for a department, store or
// partner filter, so that rows without a department, store or partner stay
// listed; with an alias both column names get it (" and (a.DepartID IN (3,5)
// or a.DepartID is null)").  An empty filter (no login) lists nothing.
QString ScopeCondition(const QString& filter, const QString& alias = {});

// " and c." + GoodsScope with the goods table's alias; rows without a catalog
// node are not kept.
QString GoodsScopeCondition(const QString& alias);

// The partner kinds a list shows, and the filter text that belongs to them.
enum class PartnerKinds {
    Suppliers,           // kind 0
    Stores,              // kind 1
    SuppliersAndStores,  // kinds 0 and 1
    NonSuppliers,        // every kind but 0
    Any,
};
const QString& PartnerScope(PartnerKinds kinds);

// Shorthands for the common lists.
QString DepartScopeCondition(const QString& alias = {});
QString StoreScopeCondition(const QString& alias = {});
QString PartnerScopeCondition(PartnerKinds kinds, const QString& alias = {});
