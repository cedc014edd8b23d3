#include "sales/SalesSteps.h"

#include "core/DataModule.h"
#include "masterdata/MoneyVoucherService.h"
#include "sales/UntShoukuanSell.h"

namespace {
// the receipts a deleted document's number took from members' balances
bool GiveBackMemberTenders(StockDocStep& s, const QString& number)
{
    return number.isEmpty() || MoneyVouchers::reverseMemberTenders(s.db, number, s.operatorId, &s.error);
}
} // namespace

const TradeMember SalesMember{sdSalesIssue, odSalesOrder, 34, &TFrmShoukuanSell::write, &GiveBackMemberTenders};

std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId)
{
    return GatherVoucherInput(new TFrmShoukuanSell(documentId, RegisteredStockDocTraits(sdSalesIssue).moneyVoucherKind));
}

StepOutcome ApproveStoredSalesDocument(const ShownRecord& doc, const TradeVoucherGatherer& gather)
{
    return ApproveStoredDocument(DM_data->db(), doc.key, [&](const StoredTradeDocument& stored) {
        SalesSteps steps = SalesSteps::ofLogin(stored.kind);
        std::optional<MoneyVoucherInput> receipt;
        if (steps.voucherFor(doc.key, StepApprove))
            receipt = gather ? gather(doc.key) : GatherSalesReceipt(doc.key);
        return steps.approve(doc, receipt);
    });
}
