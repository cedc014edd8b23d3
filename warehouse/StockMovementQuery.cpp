/*
 * Fills a MovementQuerySpec with callbacks that tie a general movement query to the stock
 * documents. The rows and the modify routine come from StockMovements, the state tests read the
 * header's flag bits, and viewing and printing go to the document viewer.
 */
#include "warehouse/StockMovementQuery.h"

#include "core/FilterBuilder.h"
#include "warehouse/DocumentViewer.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockMovements.h"
#include "warehouse/TradeDocumentQuery.h"

void BindStockMovements(MovementQuerySpec& spec, const QString& kindCondition)
{
    // Copies kindCondition, because the spec keeps the callback after this call returns. The inner
    // lambda may capture by reference, as it runs inside statement.
    spec.statement = [kindCondition](const std::function<void(FilterBuilder&)>& panel) {
        return StockMovements::statement([&](FilterBuilder& f) {
            if (!kindCondition.isEmpty())
                f.add(kindCondition);
            panel(f);
        });
    };
    spec.modifyTarget = [](int kind, int key, const QString& number) -> std::optional<MovementModify> {
        const auto target = StockMovements::modifyTargetOf(kind);
        if (!target)
            return std::nullopt;
        return MovementModify{target->routine, target->right,
                              StockMovements::modifyArguments(*target, key, number)};
    };
    // receipts, issues, assemblies, transfers
    spec.modifyRights = {800100, 800200, 800300, 800400};
    spec.reprintable = [](int flags) { return (flags & dsPrinted) && !(flags & dsSuperseded); };
    spec.unapproved = [](int flags) { return !(flags & dsChecked); };
    spec.showDocument = [](int key) { ShowInOutDetail(key); };
    spec.privilegePrint = [](QWidget* parent, int key, bool renderFirst) { PrivilegeReprint(parent, key, renderFirst); };
}
