#include "sales/UntSellYukuan.h"

#include "core/DataModule.h"
#include "masterdata/UntPickers.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntShoukuanSell.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "warehouse/TradeLists.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>

PendingListQuery SalesBalanceQuery()
{
    return TradeBalanceQuery({QStringLiteral("when 16 then '销售单' when 17 then '退货单'"), QStringLiteral("需送货"), true,
                              QStringLiteral(" and a.InOutType in (16, 17) and a.InOutFlags & 64 = 0 "),
                              PartnerKinds::Stores});
}

namespace {
// What the two lists over the one panel differ in.
struct SalesBalanceList
{
    QString objectName;
    QString caption;
    QString layoutKey;
    QString exportTitle;
    bool agreedOnly;       // only agreed dates due within parameter 14's days, queried when shown
    bool installDate;      // 安装日期 among the date kinds
    QString deliveryLabel; // the label of the delivery combo
};

const SalesBalanceList& salesBalanceList(bool agreedOnly)
{
    static const SalesBalanceList balances{QStringLiteral("FrmSellYukuan"),
                                           QStringLiteral("余款处理"),
                                           QStringLiteral("DBGrid1_SellYukuanCX"),
                                           QStringLiteral("余款处理信息表"),
                                           false,
                                           true,
                                           QStringLiteral("送货安装")};
    static const SalesBalanceList agreed{QStringLiteral("FrmSellYuYue"),
                                         QStringLiteral("约定收款"),
                                         QStringLiteral("DBGrid1_SellYuYueCX"),
                                         QStringLiteral("约定收款信息表"),
                                         true,
                                         false,
                                         QStringLiteral("送货情况")};
    return agreedOnly ? agreed : balances;
}
} // namespace

PendingListConfig SalesBalanceConfig(bool agreedOnly)
{
    const SalesBalanceList& list = salesBalanceList(agreedOnly);
    QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                  {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                  {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                  {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")},
                                  {QStringLiteral("约定收款日期"), QStringLiteral("a.NextSkDate")}};
    if (list.installDate)
        dateKinds << FilterOption{QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")};
    PendingListConfig c;
    c.objectName = list.objectName;
    c.caption = list.caption;
    c.query = SalesBalanceQuery();
    TradeFilterParts filters;
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("销售日期"), 0, QStringLiteral("约定收款日期"), 5);
    filters.partner = StorePartnerFilter();
    filters.texts = SalesTextLabels();
    filters.lastText = CustomerCodeFilter();
    filters.delivery = DeliveryFilter(list.deliveryLabel, QStringLiteral("送货"));
    filters.kinds = DocumentKindFilter({{QStringLiteral("销售单"), 16}, {QStringLiteral("销售退货单"), 17}});
    filters.person = TradePersonFilter({{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                                        {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                        {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                                        {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}});
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("销售日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("销售单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DJMoneys"), QStringLiteral("销售金额"), 80},
                 {QStringLiteral("SYmoneys"), QStringLiteral("已收金额"), 80},
                 {QStringLiteral("WKmoneys"), QStringLiteral("未收金额"), 80},
                 {QStringLiteral("NextSkDate"), QStringLiteral("约定收款日期"), 130},
                 {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("送货地址"), 150},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("送货日期"), 130},
                 {QStringLiteral("OldInOutNo"), QStringLiteral("订单号"), 100},
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 120},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("销售员"), 60},
                 {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 130},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("EndHuifangManName"), QStringLiteral("回访人员"), 60},
                 {QStringLiteral("HuifangEnd"), QStringLiteral("送货员回访"), 100},
                 {QStringLiteral("YewuHuifangResult"), QStringLiteral("销售员回访"), 100},
                 {QStringLiteral("EndHuifangDate"), QStringLiteral("回访日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = list.layoutKey;
    c.exportTitle = list.exportTitle;
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.lineColumns.insert(8, {QStringLiteral("OldSalePrice"), QStringLiteral("原价"), 70});
    c.lineColumns.insert(9, {QStringLiteral("Discount"), QStringLiteral("折扣"), 50});
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    c.action = {QStringLiteral("BtnReceive"), QStringLiteral("立即收款"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key > 0)
                        ShowSalesReceipt(key, 12, QString(), Decimal4());
                }, 0, {}};
    if (list.agreedOnly)
        c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) {
            AddAgreedDateDue(filters, DM_data->SysParams[14]);
        };
    else
        c.panelDefaults = [](TQueryFilterPanel& panel) {
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
        };
    c.queryOnShow = list.agreedOnly;
    return c;
}

TFrmSellYukuan::TFrmSellYukuan(QWidget* parent) : TFrmPendingCheckList(SalesBalanceConfig(false), parent) {}

TFrmSellYuYue::TFrmSellYuYue(QWidget* parent) : TFrmPendingCheckList(SalesBalanceConfig(true), parent) {}
