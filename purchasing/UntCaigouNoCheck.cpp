/*
 * Configures the generic pending list for purchase receipts and returns awaiting approval. The
 * configuration joins the query, the filter panel, the columns and the callbacks, and the form
 * merely passes it on. Approving a row runs ApproveStoredPurchaseDocument on the stored document
 * and turns its outcome into the list's own result type.
 */
#include "purchasing/UntCaigouNoCheck.h"

#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouYukuan.h"
#include "warehouse/DocumentViewer.h"
#include "warehouse/StockPendingLists.h"

PendingListQuery PurchasePendingQuery()
{
    PendingListQuery q;
    // The extra columns supply SonghuoDate and OldInOutNo, which the list shows; without them
    // those two would have no field behind them.
    q.baseText = PendingStockHeaderText(true, QStringLiteral("a.SonghuoDate, a.OldInOutNo"));
    // Begins with "and", so it can only follow a where clause that is already there.
    q.kindCondition = QStringLiteral(" and a.InOutType in (11, 12) ");
    q.partnerScope = PartnerKinds::Suppliers;
    return q;
}

std::function<PendingApproval(const ShownRecord& doc)> PurchaseDocApprover(TFrmCaigouIn::VoucherGatherer gather)
{
    // The gatherer is captured by value because the returned function outlives this call.
    return [gather](const ShownRecord& doc) { return PendingApprovalOf(ApproveStoredPurchaseDocument(doc, gather)); };
}

PendingListConfig PurchasePendingConfig()
{
    // Each choice pairs a caption with a column under the alias a, so the statement must keep that
    // alias for the header table.
    const QList<FilterOption> dateKinds{{QStringLiteral("采购日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmCaigouNoCheck");
    c.caption = QStringLiteral("采购入库未审核");
    c.query = PurchasePendingQuery();
    TradeFilterParts filters = PurchaseFilterParts(false);
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("制单日期"), 0, QStringLiteral("制单日期"), 1);
    filters.approvalDefault = 1;
    filters.printDefault = 2;
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    // The names are parted by spaces and the adjacent literals join into one string. The space
    // ending each piece is therefore needed: without it UserAddress and SonghuoDate would become a
    // single name.
    c.columns = TradeListColumns(PurchaseListWords(), QStringLiteral("InOutDate InOutNo StoreName ClientName DepartName UserName UserTele UserAddress "
                                                    "SonghuoDate DJMoneys OldInOutNo ZDManName SellManName PrintManName PrintDate "
                                                    "Note"));
    c.layoutKey = QStringLiteral("DBGrid1_CaigouNoCheckCX");
    c.exportTitle = QStringLiteral("采购入库未审核表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 600600;
    // Called without a gatherer, so an empty one reaches the approval.
    c.approve = PurchaseDocApprover();
    c.approvalLogModule = QStringLiteral("采购审核");
    c.approvalLogText = QStringLiteral("审核采购单号：");
    c.postingLogText = QStringLiteral("挂账采购单号：");
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmCaigouNoCheck::TFrmCaigouNoCheck(QWidget* parent) : TFrmPendingCheckList(PurchasePendingConfig(), parent)
{
}
