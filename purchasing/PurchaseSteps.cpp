#include "purchasing/PurchaseSteps.h"

#include "purchasing/UntCaigouFkInfo.h"

const TradeMember PurchaseMember{sdPurchaseReceipt, odPurchasePlan, 22, &TFrmCaigouFkInfo::write};

std::optional<MoneyVoucherInput> GatherPurchasePayment(int documentId, TStockDocType kind)
{
    return GatherVoucherInput(new TFrmCaigouFkInfo(documentId, RegisteredStockDocTraits(kind).moneyVoucherKind));
}
