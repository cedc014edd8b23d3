#pragma once

#include "core/PendingListQuery.h"
#include "sales/SalesKinds.h"
#include "warehouse/TradeDocumentSteps.h"

// The sales steps: the trade steps of a sales document or return, as the
// sales form, its check forms and pending lists run them (header, lines
// with cost and commission, marks, the '销售货款' posting by parameters 27
// and 28), with the sales order's shipped quantities, the sales receipt by
// parameter 34, and on delete the tenders its receipts took from members
// given back.
extern const TradeMember SalesMember;
using SalesSteps = TradeMemberSteps<SalesMember>;
using SalesStepSettings = TradeStepSettings;

// Shows the sales receipt dialog of a document gathering only (kind 12, no
// note, no fixed amount) and returns its checked input; none when it was
// closed unsaved.
std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId);

// Approval in place of a stored sales document or return through the steps
// of its kind (a return has no stock test); the receipt is gathered first
// when parameter 34 asks for it at approval, except for split pieces (bit
// 64).  `gather`: the receipt dialog (tests stand in for it); null: the
// sales one.
StepOutcome ApproveStoredSalesDocument(const ShownRecord& doc, const TradeVoucherGatherer& gather = {});

// The statement of the sales pending list, without a window (the form and
// the benchmark read the same one): printed, unapproved, not superseded
// sales documents and returns, one row per document, with the outstanding
// amount `WKmoneys` and the names of store, persons, partner and department.
PendingListQuery SalesPendingQuery();
