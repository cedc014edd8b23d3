#pragma once

#include "warehouse/StockDocument.h"

// The production kinds of the stock documents (InOutType), declared and
// registered here, beside the production forms.
inline constexpr TStockDocType sdMaterialReturn = static_cast<TStockDocType>(18);
inline constexpr TStockDocType sdMaterialIssue = static_cast<TStockDocType>(19);
inline constexpr TStockDocType sdProductionReceipt = static_cast<TStockDocType>(20);

// Registers the production kinds with the document family; a second call
// does nothing.  RegisterProductionTargets() calls it; a test or program
// that writes a production document without the forms calls it itself.
void RegisterProductionKinds();
