#pragma once

#include "core/DataScope.h"
#include "core/SqlFilters.h"
#include "warehouse/StockDocument.h"

// The open-document lists of the stock entry forms, built on the family's
// header select (`select`, documents `a`); the scopes and the
// own-documents rule (right 104060) are the logged-in operator's.
namespace StockEntryLists {

// A one-row kind's documents not yet approved (" where ...").
SqlCondition oneRowOpen(TStockDocType kind);
// `select` + the condition, then the department, store and partner scopes
// and the own documents.
SqlCondition scoped(const QString& select, SqlCondition condition, PartnerKinds partners);
// The list in the order of entry.
SqlCondition ordered(SqlCondition list);

// A two-row kind's out rows not yet approved, in the department scope only
// (the document names two stores), own documents, in the order of entry.
SqlCondition twoRowOpen(const QString& select, TStockDocType kind);
// One of them by number.
SqlCondition twoRowByNumber(const QString& select, TStockDocType kind, const QString& number);

} // namespace StockEntryLists
