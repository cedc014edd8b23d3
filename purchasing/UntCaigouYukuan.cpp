#include "purchasing/UntCaigouYukuan.h"

#include "masterdata/UntPickers.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/UntSellYukuan.h"
#include "widgets/ScopedCombo.h"

PendingListQuery PurchaseBalanceQuery()
{
    PendingListQuery q = SalesBalanceQuery();
    q.baseText.replace(QStringLiteral("a.FixOrderDate, "), QString())
        .replace(QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = a.EndHuifangMan limit 1) "
                                "as EndHuifangManName,\n"),
                 QString())
        .replace(QStringLiteral("when 16 then '销售单' when 17 then '退货单'"),
                 QStringLiteral("when 11 then '入库单' when 12 then '退货单' when 13 then '调价单'"))
        .replace(QStringLiteral("'需送货'"), QStringLiteral("'需拉货'"));
    q.kindCondition = QStringLiteral(" and a.InOutType in (11, 12, 13) ");
    q.partnerScope = PartnerKinds::Suppliers;
    return q;
}

void MakePurchaseTwinFilter(FilterControl& f)
{
    using F = FilterControl;
    if (f.name == QStringLiteral("CMBClientID")) {
        f = F::master(QStringLiteral("CMBClientID"), QStringLiteral("供 应 商"), QStringLiteral("a.ClientID"),
                      sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                      [](QComboBox* combo) { SelectPartner(combo, 0); });
    } else if (f.name == QStringLiteral("UserName")) {
        f.label = QStringLiteral("联 系 人");
    } else if (f.name == QStringLiteral("UserAddress")) {
        f.label = QStringLiteral("拉货地址");
    } else if (f.name == QStringLiteral("OldInOutNo")) {
        f.label = QStringLiteral("计划单号");
    } else if (f.name == QStringLiteral("InOutNo")) {
        f.label = QStringLiteral("采购单号");
    } else if (f.name == QStringLiteral("CustomCode")) {
        f = F::choice(QStringLiteral("cmbMoney"), QStringLiteral("付款状态"),
                      {QStringLiteral("未付款"), QStringLiteral("已付部分")},
                      {QStringLiteral(" and coalesce(a.SYmoneys, 0) = 0 "),
                       QStringLiteral(" and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0 ")});
    } else if (f.name == QStringLiteral("YewuFlag")) {
        f.label = QStringLiteral("拉货情况");
        f.items = {QStringLiteral("需拉货"), QStringLiteral("不需拉货")};
    } else if (f.name == QStringLiteral("InOutType")) {
        f.items = {QStringLiteral("采购入库单"), QStringLiteral("采购退货单"), QStringLiteral("采购调价单")};
        f.fragments = {QStringLiteral(" and a.InOutType = 11 "), QStringLiteral(" and a.InOutType = 12 "),
                       QStringLiteral(" and a.InOutType = 13 ")};
    }
}

PendingListConfig PurchaseBalanceConfig(bool agreedOnly)
{
    const QList<FilterOption> dateKinds{{QStringLiteral("采购日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                        {QStringLiteral("拉货日期"), QStringLiteral("a.SonghuoDate")},
                                        {QStringLiteral("约定付款日期"), QStringLiteral("a.NextSkDate")}};
    PendingListConfig c = SalesBalanceConfig(agreedOnly);
    c.objectName = agreedOnly ? QStringLiteral("FrmCaigouYuYue") : QStringLiteral("FrmCaigouYukuan");
    c.caption = agreedOnly ? QStringLiteral("约定付款") : QStringLiteral("未付款处理");
    c.query = PurchaseBalanceQuery();
    for (FilterControl& f : c.filters) {
        MakePurchaseTwinFilter(f);
        if (f.kind == FilterControl::Kind::DateRange) {
            f.label = f.name == QStringLiteral("CBZhidan") ? QStringLiteral("采购日期") : QStringLiteral("约定付款日期");
            f.options = dateKinds;
            f.defaultIndex = f.name == QStringLiteral("CBZhidan") ? 0 : 4;
        } else if (f.kind == FilterControl::Kind::Person) {
            f.options = {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                         {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                         {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                         {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
        }
    }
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
    c.lineColumns = PendingLineColumns();
    c.action = {QStringLiteral("BtnPay"), QStringLiteral("立即付款"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key > 0)
                        ShowPurchasePayment(key, 11, QString(), Decimal4());
                }, 0, {}};
    return c;
}

TFrmCaigouYukuan::TFrmCaigouYukuan(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(false), parent) {}

TFrmCaigouYuYue::TFrmCaigouYuYue(QWidget* parent) : TFrmPendingCheckList(PurchaseBalanceConfig(true), parent) {}
