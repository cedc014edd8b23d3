#include "sales/SalesSteps.h"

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
