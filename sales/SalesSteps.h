#pragma once

#include "core/DocumentStep.h"
#include "core/MoneyVoucher.h"
#include "sales/SalesKinds.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

// What the sales steps depend on besides the stock document's settings.
struct SalesStepSettings
{
    StockDocSettings document;   // operator, parameters 27, 28, 30
    int fulfilOnApproval = 0;    // parameter 31: 0 shipped quantities at print, 1 at approval, other never
    int receiptAfter = 0;        // parameter 34: 1 receipt at print, 2 at approval, other never

    static SalesStepSettings fromLogin();
};

// The save, print and approval of a sales document, as the sales form, its
// check forms and pending lists run them: the stock document service of the
// kind (header, lines with cost and commission, marks, the '销售货款'
// posting by parameters 27 and 28) and, in the same transaction, the
// shipped quantities of the sales order named by the stored document and a
// receipt gathered before the step.  Shows nothing.
class SalesSteps
{
public:
    SalesSteps(QSqlDatabase db, SalesStepSettings settings, TStockDocType kind = sdSalesIssue);
    static SalesSteps ofLogin(TStockDocType kind = sdSalesIssue);

    // Whether the step's rules call for the receipt dialog: print with 34 =
    // 1, or 34 = 2 when printing approves (27 = 0); approval with 34 = 2.
    bool receiptAt(DocumentStep step) const;
    // Whether the step of the stored document asks for the receipt dialog:
    // its rule (receiptAt) says so and the document is no split piece (bit
    // 64), whose money is received on its source.  False when the document
    // is gone.
    bool receiptFor(int key, DocumentStep step) const;
    // Whether the step ships against the sales order: print with 31 = 0, or
    // 31 = 1 when printing approves; approval with 31 = 1.
    bool shipsAt(DocumentStep step) const;

    StepOutcome save(const StockDocument& doc);
    // `receipt`: the receipt dialog's checked input, written in the step's
    // transaction (none: the step goes on without one); a receipt that asked
    // to be printed prints after the commit.
    StepOutcome print(const ShownRecord& doc, const StockDocumentService::Render& render, const PrintOutput& output = {},
                      const std::optional<MoneyVoucherInput>& receipt = std::nullopt);
    StepOutcome approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& receipt = std::nullopt);
    // The delete of a document not approved, in one transaction: the
    // service's (refusal of an approved one, of a split source and of a
    // split piece, the ledger's and journal's reversal copies, the rows), the sales order's shipped quantities
    // lowered when this document's shipping ran (printed while parameter 31
    // is 0, printed and approved while it is 1), and the tenders its
    // receipts took from members given back.  A failure says "删除出错！".
    StepOutcome remove(const ShownRecord& doc);

    const StockDocumentService& service() const { return m_service; }

private:
    QSqlDatabase m_db;
    SalesStepSettings m_settings;
    StockDocumentService m_service;
};

// Shows the sales receipt dialog of a document gathering only (kind 12, no
// note, no fixed amount) and returns its checked input; none when it was
// closed unsaved.
std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId);
