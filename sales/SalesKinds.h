#pragma once

#include "warehouse/StockDocument.h"

// The sales kinds of the stock documents (InOutType), declared and
// registered here, beside the sales forms.
inline constexpr TStockDocType sdSalesIssue = static_cast<TStockDocType>(16);
inline constexpr TStockDocType sdSalesReturn = static_cast<TStockDocType>(17);

// Registers the sales kinds with the document family; a second call does
// nothing.  RegisterSalesTargets() calls it; a test or program that writes a
// sales document without the forms calls it itself.
void RegisterSalesKinds();
