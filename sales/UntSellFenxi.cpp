/*
 * Produces the daily, weekly and monthly sales reports from one configuration that varies only
 * with the period bucket. SalesPeriodConfig brings together the measures and grouping, the filter
 * panel and the scope conditions, and each form class just passes its bucket to it. The login's
 * right to cost prices is read while the form is constructed and decides whether the margin is
 * part of the report.
 */
#include "sales/UntSellFenxi.h"

#include "core/DataModule.h"
#include "core/StockKindRoles.h"
#include "sales/UntSellNoCheck.h"
#include "warehouse/TradeLists.h"

// Documents with bit 64, the split pieces, are left out, so a split sale counts once, through its
// source.
PeriodReportSpec SalesPeriodSpec(PeriodBucket bucket, bool withMargin)
{
    PeriodReportSpec s = TradePeriodSpec(
        bucket, QStringLiteral("a.InOutType in (%1) and a.InOutFlags & 64 = 0").arg(StockKindList(skSalesGoods)), QStringLiteral("门店"),
        PeriodGrouping::shared(QStringLiteral("销售员"), {QStringLiteral("a.SellMan"), QStringLiteral("a.SellMan2")}));
    // The margin is quantity times price less cost: 3 pieces sold at 50 with a cost of 30 give 60.
    // A missing cost counts as 0, giving 150; without the coalesce the line's margin would be null
    // and drop out of the sum.
    if (withMargin)
        s.measures << PeriodMeasure{QStringLiteral("毛利"),
                                    QStringLiteral("b.Amount * (b.SalePrice - coalesce(b.CBPrice, 0))"), true};
    return s;
}

void AppendSalesReportScope(FilterBuilder& filters)
{
    // The aliases must be those of the report statement, a for the document and c for the goods.
    filters.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Stores, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
}

QList<FilterControl> SalesReportFilters()
{
    const QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    TradeFilterParts filters;
    // The numbers 0 and 2 are the positions of the sales and approval dates in dateKinds and must
    // follow any reordering of that list.
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("销售日期"), 0, QStringLiteral("审核日期"), 2);
    filters.partner = StorePartnerFilter();
    filters.goodsState = true;
    filters.texts = SalesTextLabels();
    filters.texts.contact = QStringLiteral("联 系 人");
    filters.texts.address = QStringLiteral("送货地址");
    // Labels and conditions pair up by position. A YewuFlag of 3 is found by the first, third and
    // seventh choice, a value of 1 by the first, fourth and fifth.
    filters.delivery = FilterControl::choice(
        QStringLiteral("YewuFlag"), QStringLiteral("送货安装"),
        {QStringLiteral("需送货"), QStringLiteral("不需送货"), QStringLiteral("需安装"), QStringLiteral("不需安装"),
         QStringLiteral("需送货不安装"), QStringLiteral("需安装不送货"), QStringLiteral("需送货安装"),
         QStringLiteral("都不需要")},
        {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 "),
         QStringLiteral(" and a.YewuFlag & 2 = 2 "), QStringLiteral(" and a.YewuFlag & 2 = 0 "),
         QStringLiteral(" and a.YewuFlag & 3 = 1 "), QStringLiteral(" and a.YewuFlag & 3 = 2 "),
         QStringLiteral(" and a.YewuFlag & 3 = 3 "), QStringLiteral(" and a.YewuFlag & 3 = 0 ")});
    filters.kinds = DocumentKindFilter({{QStringLiteral("销售单"), 16}, {QStringLiteral("退货单"), 17}});
    filters.person = TradePersonFilter({{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                                        {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                        {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}});
    return TradeFilters(filters);
}

PeriodReportConfig SalesPeriodConfig(PeriodBucket bucket)
{
    PeriodReportConfig c = NamedPeriodConfig(bucket, QStringLiteral("Sell"), QStringLiteral("销售"));
    c.spec = SalesPeriodSpec(bucket, DM_data->RightCostPrice);
    c.filters = SalesReportFilters();
    // The panel is deliberately not consulted, so nothing chosen on it can lift the scope
    // conditions.
    c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) { AppendSalesReportScope(filters); };
    return c;
}

TFrmSellFenxi::TFrmSellFenxi(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Day), parent) {}

TFrmSellWeeks::TFrmSellWeeks(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Week), parent) {}

TFrmSellMonths::TFrmSellMonths(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Month), parent)
{
}
