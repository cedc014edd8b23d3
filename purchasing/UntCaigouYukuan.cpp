#include "purchasing/UntCaigouYukuan.h"

#include "core/DataModule.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "warehouse/UntGoodscodeInoutInfo.h"

#include <QCheckBox>

PendingListQuery PurchaseBalanceQuery()
{
    return TradeBalanceQuery({QStringLiteral("when 11 then '入库单' when 12 then '退货单' when 13 then '调价单'"),
                              QStringLiteral("需拉货"), false, QStringLiteral(" and a.InOutType in (11, 12, 13) "),
                              PartnerKinds::Suppliers});
}

TradeFilterParts PurchaseFilterParts()
{
    TradeFilterParts parts;
    parts.partner = SupplierFilter();
    parts.texts = {QStringLiteral("联 系 人"), QStringLiteral("拉货地址"), QStringLiteral("计划单号"),
                   QStringLiteral("采购单号")};
    parts.lastText = PaymentStateFilter();
    parts.delivery = DeliveryFilter(QStringLiteral("拉货情况"), QStringLiteral("拉货"));
    parts.kinds = DocumentKindFilter(
        {{QStringLiteral("采购入库单"), 11}, {QStringLiteral("采购退货单"), 12}, {QStringLiteral("采购调价单"), 13}});
    return parts;
}

PendingListConfig PurchaseBalanceConfig(bool agreedOnly)
{
    const QList<FilterOption> dateKinds{{QStringLiteral("采购日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                        {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c;
    c.objectName = agreedOnly ? QStringLiteral("FrmCaigouYuYue") : QStringLiteral("FrmCaigouYukuan");
    c.caption = agreedOnly ? QStringLiteral("约定付款") : QStringLiteral("未付款处理");
    c.query = PurchaseBalanceQuery();
    TradeFilterParts filters = PurchaseFilterParts();
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("采购日期"), 0, QStringLiteral("约定付款日期"), 4);
    filters.person = TradePersonFilter({{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                                        {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                        {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}});
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("采购日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("采购单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("供应商"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DJMoneys"), QStringLiteral("采购金额"), 80},
                 {QStringLiteral("SYmoneys"), QStringLiteral("已付金额"), 80},
                 {QStringLiteral("WKmoneys"), QStringLiteral("未付金额"), 80},
                 {QStringLiteral("NextSkDate"), QStringLiteral("约定付款日期"), 130},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉货地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉货日期"), 130},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), 100},
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 120},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 130},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = agreedOnly ? QStringLiteral("DBGrid1_CaigouYuYueCX") : QStringLiteral("DBGrid1_CaigouYukuanCX");
    c.exportTitle = agreedOnly ? QStringLiteral("约定付款信息表") : QStringLiteral("未付款处理信息表");
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    c.action = {QStringLiteral("BtnPay"), QStringLiteral("立即付款"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key > 0)
                        ShowPurchasePayment(key, 11, QString(), Decimal4());
                }, 0, {}};
    if (agreedOnly)
        c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) {
            AddAgreedDateDue(filters, DM_data->SysParams[14]);
        };
    else
        c.panelDefaults = [](TQueryFilterPanel& panel) {
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
        };
    c.queryOnShow = agreedOnly;
    return c;
}

TFrmCaigouYukuan::TFrmCaigouYukuan(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(false), parent) {}

TFrmCaigouYuYue::TFrmCaigouYuYue(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(true), parent) {}
