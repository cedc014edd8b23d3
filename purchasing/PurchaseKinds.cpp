#include "purchasing/PurchaseKinds.h"

#include "core/StockKindRoles.h"

namespace {

// A purchase receipt or return names the plan it was received against, and
// each line the plan line it was filled from, and counts the other's posting
// as its own; a return also names the receipt it takes back.  A purchase price change names the document it re-prices, each
// of its lines says which of a pair it is and carries the other price; it
// is written printed and approved by its save, without a list, and posts in
// that save (its after-marks hook).  Their own forms decide on negative
// quantities, except that a return's lines are goods coming back, whatever
// filled them.
StockDocTraits purchaseKind(StockDocTraits t)
{
    using C = StockDocColumn;
    if (t.kind == sdPurchaseReceipt || t.kind == sdPurchaseReturn) {
        t.headerColumns = {{QStringLiteral("OldInOutNo")}};
        t.lineColumns = {{QLatin1String(OrderLineColumn), C::Integer}};
        if (t.kind == sdPurchaseReturn)
            t.headerColumns << StockDocColumn{QStringLiteral("TuiInOutNo")};
        t.partnerMissing = QStringLiteral("请选择供应商!");
        t.ownPostings = {TLedgerDataType::lePurchaseGoods, TLedgerDataType::lePurchaseReturnGoods};
    }
    if (t.kind == sdPurchasePriceChange) {
        t.steps = StepSave;
        t.headerColumns = {{QStringLiteral("TuiInOutNo")}};
        t.lineColumns = {{QStringLiteral("MXFlag"), C::Integer}, {QStringLiteral("CBPrice"), C::Money}};
    }
    t.moneyVoucherKind = 11;
    t.supplierContact = true;
    // a return's goods leave by a delivery dispatch like a sale's
    // (and the pick-up road collects the receipt and the return)
    t.roles = t.kind == sdPurchasePriceChange ? skSupplierMoney | skPriceOnly
              : t.kind == sdPurchaseReturn
                  ? skPurchaseGoods | skSupplierMoney | skDispatchedFromStock | skCollected | skReturn
                  : skPurchaseGoods | skSupplierMoney | skCollected;
    return t;
}

} // namespace

void RegisterPurchasingKinds()
{
    using L = TLedgerDataType;
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const bool registered = [] {
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save
        RegisterStockDocKinds("purchase", {
            purchaseKind(MakeStockDocTraits(sdPurchaseReceipt, 2, "采购入库单", {600403, 600404, 600600},
                L::lePurchaseGoods, false, false, T::None, P::ByParameters, Q::Any, false)),
            purchaseKind(MakeStockDocTraits(sdPurchaseReturn, 3, "采购退货单", {600503, 600504, 600600},
                L::lePurchaseReturnGoods, false, false, T::NegatedInLines, P::ByParameters, Q::StoredNegated,
                false)),
            purchaseKind(MakeStockDocTraits(sdPurchasePriceChange, 41, "采购调价单", {0, 0, 0},
                L::lePurchasePriceChange, false, false, T::None, P::None, Q::Any, true)),
        });
        return true;
    }();
    Q_UNUSED(registered);
}
