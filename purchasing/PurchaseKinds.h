#pragma once

#include "warehouse/StockDocument.h"

// The purchase kinds of the stock documents (InOutType), declared and
// registered here, beside the purchase forms.
inline constexpr TStockDocType sdPurchaseReceipt = static_cast<TStockDocType>(11);
inline constexpr TStockDocType sdPurchaseReturn = static_cast<TStockDocType>(12);
inline constexpr TStockDocType sdPurchasePriceChange = static_cast<TStockDocType>(13);

// Registers the purchase kinds with the document family; a second call does
// nothing.  RegisterPurchasingTargets() calls it; a test or program that
// writes a purchase document without the forms calls it itself.
void RegisterPurchasingKinds();
