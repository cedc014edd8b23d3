#include "production/ProductionKinds.h"
#include "core/Numbering.h"

namespace {

// A production receipt is the order's next sub-number (the order's own
// number, "-", n), taken inside the save under the order's lock that the
// receipt step holds, so two workstations number one after the other.
StockDocTraits productionReceipt(StockDocTraits t)
{
    t.hooks.number = [](StockDocStep& step, QString& number) {
        return NextInOutNo(step.db, step.document->yewuCode, number, &step.error);
    };
    return t;
}

} // namespace

void RegisterProductionKinds()
{
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const bool registered = [] {
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save; production posts nothing, its own forms decide
        // on negative quantities and the material steps never test stock: what production takes is
        // recorded as taken
        RegisterStockDocKinds("production", {
            MakeStockDocTraits(sdMaterialReturn, 45, "生产材料入库", {0, 0, 0}, std::nullopt, false, false, T::None,
                P::None, Q::Any, true),
            MakeStockDocTraits(sdMaterialIssue, 46, "生产材料单", {0, 0, 0}, std::nullopt, false, true, T::None,
                P::None, Q::Any, true),
            productionReceipt(MakeStockDocTraits(sdProductionReceipt, 0, "生产入库单", {0, 0, 0}, std::nullopt, false,
                false, T::None, P::None, Q::Any, true)),
        });
        return true;
    }();
    Q_UNUSED(registered);
}
