/*
 * Binds the shared trade steps to purchase documents and supplies their payment dialog. An
 * approval finds the stored document first, takes the steps of its stored kind, gathers a payment
 * if one is due, and passes both on.
 */
#include "purchasing/PurchaseSteps.h"

#include "core/DataModule.h"
#include "purchasing/UntCaigouFkInfo.h"

// a return takes back an approved receipt of a supplier
const TradeMember PurchaseMember{
    sdPurchaseReceipt, odPurchasePlan, 22, &TFrmCaigouFkInfo::write, nullptr,
    TradeReturnSource{sdPurchaseReturn, sdPurchaseReceipt, dsPrinted | dsChecked, PartnerKinds::Suppliers}};

std::optional<MoneyVoucherInput> GatherPurchasePayment(int documentId, TStockDocType kind)
{
    return GatherVoucherInput(new TFrmCaigouFkInfo(documentId, RegisteredStockDocTraits(kind).moneyVoucherKind));
}

StepOutcome ApproveStoredPurchaseDocument(const ShownRecord& doc, const TradeVoucherGatherer& gather)
{
    return ApproveStoredDocument(DM_data->db(), doc.key, [&](const StoredTradeDocument& stored) {
        PurchaseSteps steps = PurchaseSteps::ofLogin(stored.kind);
        // Both marks are masked and compared with printed alone, so a document that is also
        // checked goes on without a dialog.
        const bool waiting = (stored.flags & (dsPrinted | dsChecked)) == dsPrinted;
        std::optional<MoneyVoucherInput> payment;
        if (waiting && steps.voucherAt(StepApprove))
            payment = gather ? gather(doc.key) : GatherPurchasePayment(doc.key, stored.kind);
        return steps.approve(doc, payment);
    });
}
