#include "purchasing/UntCaogouFenxi.h"

#include "masterdata/UntPickers.h"
#include "sales/UntSellFenxi.h"
#include "widgets/ScopedCombo.h"

PeriodReportSpec PurchasePeriodSpec(PeriodBucket bucket)
{
    PeriodReportSpec s = SalesPeriodSpec(bucket, false);
    s.source = QStringLiteral(
        "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "join GoodsInfoList c on c.GoodsCode = b.GoodsCode "
        "where a.InOutType in (11, 12, 13)");
    s.groupings[1].caption = QStringLiteral("供应商");
    s.groupings[4] = PeriodGrouping::person(QStringLiteral("负责人"), QStringLiteral("a.SellMan"));
    return s;
}

void AppendPurchaseReportScope(FilterBuilder& filters)
{
    filters.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Suppliers, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
}

PeriodReportConfig PurchasePeriodConfig(PeriodBucket bucket)
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    PeriodReportConfig c = SalesPeriodConfig(bucket);
    const QString period = bucket == PeriodBucket::Day    ? QStringLiteral("Fenxi")
                           : bucket == PeriodBucket::Week ? QStringLiteral("Weeks")
                                                          : QStringLiteral("Months");
    c.objectName = QStringLiteral("FrmCaogou") + period;
    c.caption = c.caption.replace(QStringLiteral("销售"), QStringLiteral("采购"));
    c.spec = PurchasePeriodSpec(bucket);
    for (FilterControl& f : c.filters) {
        if (f.kind == FilterControl::Kind::DateRange) {
            f.options = dateKinds;
            f.label = f.options.at(f.defaultIndex).caption;
        } else if (f.name == QStringLiteral("CMBClientID")) {
            f = F::master(QStringLiteral("CMBClientID"), QStringLiteral("供 应 商"), QStringLiteral("a.ClientID"),
                          sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                          [](QComboBox* combo) { SelectPartner(combo, 0); });
        } else if (f.name == QStringLiteral("UserAddress")) {
            f.label = QStringLiteral("拉货地址");
        } else if (f.name == QStringLiteral("OldInOutNo")) {
            f.label = QStringLiteral("计划单号");
        } else if (f.name == QStringLiteral("InOutNo")) {
            f.label = QStringLiteral("采购单号");
        } else if (f.name == QStringLiteral("YewuFlag")) {
            f.label = QStringLiteral("拉货情况");
            f.items = {QStringLiteral("需拉货"), QStringLiteral("不需拉货")};
            f.fragments = f.fragments.mid(0, 2);
        } else if (f.name == QStringLiteral("InOutType")) {
            f.items = {QStringLiteral("采购入库单"), QStringLiteral("采购退货单"), QStringLiteral("采购调价单")};
            f.fragments = {QStringLiteral(" and a.InOutType = 11 "), QStringLiteral(" and a.InOutType = 12 "),
                           QStringLiteral(" and a.InOutType = 13 ")};
        } else if (f.kind == FilterControl::Kind::Person) {
            // purchase documents name one responsible person
            f.options = {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                         {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                         {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                         {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
        }
    }
    c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) { AppendPurchaseReportScope(filters); };
    return c;
}

TFrmCaogouFenxi::TFrmCaogouFenxi(QWidget* parent) : TFrmPeriodReport(PurchasePeriodConfig(PeriodBucket::Day), parent)
{
}

TFrmCaogouWeeks::TFrmCaogouWeeks(QWidget* parent)
    : TFrmPeriodReport(PurchasePeriodConfig(PeriodBucket::Week), parent)
{
}

TFrmCaogouMonths::TFrmCaogouMonths(QWidget* parent)
    : TFrmPeriodReport(PurchasePeriodConfig(PeriodBucket::Month), parent)
{
}
