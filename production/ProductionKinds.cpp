#include "production/ProductionKinds.h"

#include "core/Dashboard.h"
#include "core/Numbering.h"
#include "core/StockKindRoles.h"

namespace {

// A production receipt is the order's next sub-number (the order's own
// number, "-", n), taken inside the save under the order's lock that the
// receipt step holds, so two workstations number one after the other.
StockDocTraits productionReceipt(StockDocTraits t)
{
    t.hooks.number = [](StockDocStep& step, QString& number) {
        return NextInOutNo(step.db, step.document->yewuCode, number, &step.error);
    };
    // as production/sql/0015_kind_roles.sql writes them for the server's functions
    t.roles = skProductionGoods;
    return t;
}

// The material documents: their role, their name in the movement lists and
// their item in the movement query's choice.
StockDocTraits material(StockDocTraits t, const char* movementName, const char* movementChoice)
{
    t.roles = skMaterial;
    t.movementName = QString::fromUtf8(movementName);
    t.movementChoice = QString::fromUtf8(movementChoice);
    return t;
}

} // namespace

void RegisterProductionKinds()
{
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const bool registered = [] {
        // the dashboard counts the safety inspections due of production
        // orders, not of outsourcing orders
        DeclareDashboardCondition(QStringLiteral("productionOrder"), QStringLiteral("a.InOutType = 0"));
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save; production posts nothing, its own forms decide
        // on negative quantities and the material steps never test stock: what production takes is
        // recorded as taken
        RegisterStockDocKinds("production", {
            material(MakeStockDocTraits(sdMaterialReturn, 45, "生产材料入库", {0, 0, 0}, std::nullopt, false, false,
                T::None, P::None, Q::Any, true), "材料入库单", "材料入库"),
            material(MakeStockDocTraits(sdMaterialIssue, 46, "生产材料单", {0, 0, 0}, std::nullopt, false, true,
                T::None, P::None, Q::Any, true), "材料出库单", "材料出库"),
            productionReceipt(MakeStockDocTraits(sdProductionReceipt, 0, "生产入库单", {0, 0, 0}, std::nullopt, false,
                false, T::None, P::None, Q::Any, true)),
        });
        return true;
    }();
    Q_UNUSED(registered);
}
