/*
 * Supplies what the pending lists of stock documents have in common: an approval callback and the
 * filters of their panel. StockDocApprover passes the shown record to the document service, and
 * PendingApprovalOf turns the step's outcome into the list's own result type. The filters assume a
 * statement with the header under alias a and the goods under alias c.
 */
#include "warehouse/StockPendingLists.h"

#include "masterdata/Pickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/StockDocumentService.h"
#include "widgets/ScopedCombo.h"

PendingApproval PendingApprovalOf(const StepOutcome& step)
{
    PendingApproval result;
    // done() is asked first; after that Refused is kept apart, and whatever other status is left
    // counts as Failed.
    result.status = step.done() ? PendingApproval::Done
                    : step.status == StepOutcome::Refused ? PendingApproval::Refused
                                                           : PendingApproval::Failed;
    result.message = step.message;
    result.number = step.number;
    result.posted = step.posted;
    return result;
}

std::function<PendingApproval(const ShownRecord& doc)> StockDocApprover(TStockDocType kind)
{
    // ofLogin runs at each approval and not when the callback is made; only the kind is kept.
    return [kind](const ShownRecord& doc) { return PendingApprovalOf(StockDocumentService::ofLogin(kind).approve(doc)); };
}

QList<FilterControl> PendingDateRanges(const QString& label)
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("单据日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}};
    // Both ranges offer the same two dates, so one can limit the document date while the other
    // limits the print date. They stand on one panel, which is why their control names differ.
    return {F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                          QStringLiteral("InOutDate2")},
                         label, dateKinds, 0),
            F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                          QStringLiteral("InOutDate4")},
                         label, dateKinds, 1)};
}

QList<FilterControl> PendingGoodsFilters()
{
    using F = FilterControl;
    return {F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
            F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
            F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
            F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID"))};
}

QList<FilterControl> PendingStateFilters()
{
    using F = FilterControl;
    // The defaults count from 1: 1 is 未审核 for the approval state and 2 is 已打印 for the print state.
    return {F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                      {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), 1),
            F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                      {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments(), 2),
            F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                      {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                       {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                       {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                      0, [](QComboBox* combo) { SelectPerson(combo); })};
}
