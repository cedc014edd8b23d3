#pragma once

#include "core/DocumentStep.h"
#include "core/MoneyVoucher.h"
#include "purchasing/PurchaseKinds.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlDatabase>
#include <optional>

// What the purchase steps depend on besides the stock document's settings.
struct PurchaseStepSettings
{
    StockDocSettings document;   // operator, parameters 27, 28, 30
    int fulfilOnApproval = 0;    // parameter 31: 0 received quantities at print, 1 at approval, other never
    int paymentAfter = 0;        // parameter 22: 1 payment at print, 2 at approval, other never

    static PurchaseStepSettings fromLogin();
};

// The save, print and approval of a purchase receipt or return, as its entry
// form, check form and pending list run them: the stock document service of
// the kind (header, lines, marks, the purchase posting by parameters 27 and
// 28) and, in the same transaction, the received quantities of the plan the
// stored document names and a payment gathered before the step.  Shows
// nothing.
class PurchaseSteps
{
public:
    PurchaseSteps(QSqlDatabase db, PurchaseStepSettings settings, TStockDocType kind = sdPurchaseReceipt);
    static PurchaseSteps ofLogin(TStockDocType kind = sdPurchaseReceipt);

    // Whether the step's rules call for the payment dialog (parameter 22).
    bool paymentAt(DocumentStep step) const;
    // Whether the step advances the plan's received quantities (parameter 31).
    bool receivesAt(DocumentStep step) const;

    StepOutcome save(const StockDocument& doc);
    // `payment`: the payment dialog's checked input, written in the step's
    // transaction (none: the step goes on without one); a payment that asked
    // to be printed prints after the commit.
    StepOutcome print(const ShownRecord& doc, const StockDocumentService::Render& render, const PrintOutput& output = {},
                      const std::optional<MoneyVoucherInput>& payment = std::nullopt);
    StepOutcome approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& payment = std::nullopt);
    // The delete of a receipt not approved, in one transaction: the
    // service's (refusal of an approved one, the ledger's and journal's
    // reversal copies, the rows) and the plan's received quantities lowered
    // when this receipt's had been added.  A failure says "删除出错！".
    StepOutcome remove(const ShownRecord& doc);

    const StockDocumentService& service() const { return m_service; }

private:
    PurchaseStepSettings m_settings;
    StockDocumentService m_service;
};

// Shows the purchase payment dialog of a document gathering only (the kind's
// payment kind, no note, no fixed amount) and returns its checked input;
// none when it was closed unsaved.
std::optional<MoneyVoucherInput> GatherPurchasePayment(int documentId, TStockDocType kind = sdPurchaseReceipt);
