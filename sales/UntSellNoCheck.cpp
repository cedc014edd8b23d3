/*
 * Supplies the wording, filters, kinds and columns that sales document lists have in common, and
 * builds from them the list of sales documents awaiting approval. The functions return fresh
 * values and keep no state, so a caller may adjust its copy, as SalesPendingConfig does with the
 * filter parts before turning them into controls. The finished config also carries the callbacks
 * for approving a document and showing its detail.
 */
#include "sales/UntSellNoCheck.h"

#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "sales/SalesKinds.h"
#include "sales/SalesSteps.h"
#include "warehouse/DocumentViewer.h"
#include "warehouse/TradeLists.h"
#include "warehouse/StockPendingLists.h"

// Returns a callback that can outlive this call, since it holds its own copy of gather. Each call
// approves the stored document and converts the outcome to the pending list's result type.
std::function<PendingApproval(const ShownRecord& doc)> SalesDocApprover(ReceiptGatherer gather)
{
    return [gather](const ShownRecord& doc) { return PendingApprovalOf(ApproveStoredSalesDocument(doc, gather)); };
}

TradeTextLabels SalesTextLabels()
{
    // Filled by position: user name, address, order number, document number. Swapping two would
    // still compile but mix up the captions.
    return {QStringLiteral("用户姓名"), QStringLiteral("用户地址"), QStringLiteral("订 单 号"), QStringLiteral("销售单号")};
}

QList<FilterControl> SalesPartyFilters()
{
    return TradePartyFilters(StorePartnerFilter());
}

QList<FilterControl> SalesTextFilters()
{
    // The customer code goes after the shared texts; SalesFilterParts asks for the same order
    // through lastText.
    return TradeTextFilters(SalesTextLabels()) << CustomerCodeFilter();
}

TradeKindNames SalesKindNames()
{
    // every kind that sells goods, whoever owns it: a kind added later is
    // listed and counted with the sales, under its caption
    TradeKindNames kinds;
    for (int kind : StockKinds(skSalesGoods)) {
        kinds.append({kind, kind == sdSalesIssue    ? QStringLiteral("销售单")
                            : kind == sdSalesReturn ? QStringLiteral("退货单")
                                                    : StockDocTypeText(kind, 0)});
    }
    return kinds;
}

TradeListSide SalesListSide()
{
    return {SalesKindNames(), QStringLiteral("需送货"), true, PartnerKinds::Stores};
}

TradeListWords SalesListWords()
{
    // Designated initialisers have to follow the order in which TradeListWords declares its
    // members.
    return {.date = QStringLiteral("销售日期"), .number = QStringLiteral("销售单号"), .partner = QStringLiteral("门店"),
            .amount = QStringLiteral("销售金额"), .money = QStringLiteral("收"), .contact = QStringLiteral("用户姓名"),
            .address = QStringLiteral("送货地址"), .delivery = QStringLiteral("送货日期"), .source = QStringLiteral("订单号"),
            .responsible = QStringLiteral("销售员")};
}

QList<GridColumn> SalesPendingLineColumns()
{
    QList<GridColumn> columns = PendingLineColumns();
    // Needs at least eight columns in the list. The list price takes position 8 and the discount
    // 9, counted after the first insert, so the former column 8 ends up at 10; inserted in the
    // reverse order, the two would be separated.
    columns.insert(8, {QStringLiteral("OldSalePrice"), QStringLiteral("原价"), 70});
    columns.insert(9, {QStringLiteral("Discount"), QStringLiteral("折扣"), 50});
    return columns;
}

TradeFilterParts SalesFilterParts(const QString& deliveryLabel, bool approver)
{
    TradeFilterParts parts;
    parts.partner = StorePartnerFilter();
    parts.texts = SalesTextLabels();
    parts.lastText = CustomerCodeFilter();
    parts.delivery = DeliveryFilter(deliveryLabel, QStringLiteral("送货"));
    parts.kinds = DocumentKindFilter({{QStringLiteral("销售单"), sdSalesIssue}, {QStringLiteral("销售退货单"), sdSalesReturn}});
    QList<FilterOption> persons{{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                                {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                                {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}};
    // Position 1 puts the approver right after the salesperson. The list of unapproved documents
    // passes false, having no approver to search for.
    if (approver)
        persons.insert(1, {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")});
    parts.person = TradePersonFilter(persons);
    return parts;
}

PendingListConfig SalesPendingConfig()
{
    const QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")},
                                        {QStringLiteral("约定收款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmSellNoCheck");
    c.caption = QStringLiteral("销售出库未审核");
    c.query = SalesPendingQuery();
    TradeFilterParts filters = SalesFilterParts(QStringLiteral("送货情况"), false);
    // Dates and defaults have to be filled in before TradeFilters reads the parts.
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("制单日期"), 0, QStringLiteral("制单日期"), 1);
    filters.approvalDefault = 1;
    filters.printDefault = 2;
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    // Field names separated by spaces. The pieces are joined as they stand, so each but the last
    // needs its trailing space, or UserName and UserTele would become one name.
    c.columns = TradeListColumns(SalesListWords(), QStringLiteral("InOutDate InOutNo StoreName ClientName DepartName DJMoneys CustomCode UserName "
                                                    "UserTele UserAddress SonghuoDate OldInOutNo ZDManName SellManName SellManName2 "
                                                    "PrintManName PrintDate Note"));
    c.layoutKey = QStringLiteral("DBGrid1_SellNoCheckCX");
    c.exportTitle = QStringLiteral("销售出库未审核信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 700600;
    c.approve = SalesDocApprover();
    c.approvalLogModule = QStringLiteral("出库审核");
    c.approvalLogText = QStringLiteral("审核销售单号：");
    c.postingLogText = QStringLiteral("挂账销售单号：");
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmSellNoCheck::TFrmSellNoCheck(QWidget* parent) : TFrmPendingCheckList(SalesPendingConfig(), parent)
{
}
