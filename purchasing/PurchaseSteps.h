#pragma once

#include "purchasing/PurchaseKinds.h"
#include "warehouse/TradeDocumentSteps.h"

// The purchase steps: the trade steps of a purchase receipt or return, as
// its entry form, check form and pending list run them (header, lines,
// marks, the purchase posting by parameters 27 and 28), with the received
// quantities of the plan the stored document names and the purchase
// payment by parameter 22.
extern const TradeMember PurchaseMember;
using PurchaseSteps = TradeMemberSteps<PurchaseMember>;
using PurchaseStepSettings = TradeStepSettings;

// Shows the purchase payment dialog of a document gathering only (the kind's
// payment kind, no note, no fixed amount) and returns its checked input;
// none when it was closed unsaved.
std::optional<MoneyVoucherInput> GatherPurchasePayment(int documentId, TStockDocType kind = sdPurchaseReceipt);

// Approval in place of a stored purchase receipt or return through the
// steps of its kind (the return's stock test, posting, plan quantities).
// The payment is gathered first when parameter 22 asks for it at approval,
// and only for a printed, unapproved document (the steps refuse the others
// without a dialog).  `gather`: the payment dialog (tests stand in for it);
// null: the purchase one.
StepOutcome ApproveStoredPurchaseDocument(const ShownRecord& doc, const TradeVoucherGatherer& gather = {});
