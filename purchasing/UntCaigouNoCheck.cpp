#include "purchasing/UntCaigouNoCheck.h"

#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouYukuan.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "warehouse/UntOntherOutNoCheck.h"

PendingListQuery PurchasePendingQuery()
{
    PendingListQuery q;
    q.baseText = PendingStockHeaderText(true, QStringLiteral("a.SonghuoDate, a.OldInOutNo"));
    q.kindCondition = QStringLiteral(" and a.InOutType in (11, 12) ");
    q.partnerScope = PartnerKinds::Suppliers;
    return q;
}

std::function<PendingApproval(const ShownRecord& doc)> PurchaseDocApprover(TFrmCaigouIn::VoucherGatherer gather)
{
    return [gather](const ShownRecord& doc) { return PendingApprovalOf(ApproveStoredPurchaseDocument(doc, gather)); };
}

PendingListConfig PurchasePendingConfig()
{
    const QList<FilterOption> dateKinds{{QStringLiteral("采购日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmCaigouNoCheck");
    c.caption = QStringLiteral("采购入库未审核");
    c.query = PurchasePendingQuery();
    TradeFilterParts filters = PurchaseFilterParts();
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("制单日期"), 0, QStringLiteral("制单日期"), 1);
    filters.approvalDefault = 1;
    filters.printDefault = 2;
    filters.person = TradePersonFilter({{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                                        {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}});
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("采购日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("采购单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("供应商"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉货地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉货日期"), 130},
                 {QStringLiteral("DJMoneys"), QStringLiteral("采购金额"), 80},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), 100},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_CaigouNoCheckCX");
    c.exportTitle = QStringLiteral("采购入库未审核表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 600600;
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
