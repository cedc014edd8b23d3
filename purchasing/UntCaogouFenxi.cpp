/*
 * Configures the daily, weekly and monthly purchase reports, which differ only in the bucket their
 * constructors pass to PurchasePeriodConfig. That function takes the statement from
 * PurchasePeriodSpec, borrows the purchase lists' filters and adds the operator's scope as
 * conditions. The spec and the scope need no form.
 */
#include "purchasing/UntCaogouFenxi.h"

#include "purchasing/UntCaigouYukuan.h"
#include "warehouse/TradeLists.h"

PeriodReportSpec PurchasePeriodSpec(PeriodBucket bucket)
{
    return TradePeriodSpec(bucket, QStringLiteral("a.InOutType in (11, 12, 13)"), QStringLiteral("供应商"),
                           PeriodGrouping::person(QStringLiteral("负责人"), QStringLiteral("a.SellMan")));
}

void AppendPurchaseReportScope(FilterBuilder& filters)
{
    // The scopes name the aliases a and c, so they fit only a statement that uses a for the
    // document and c for the goods.
    filters.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Suppliers, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
}

PeriodReportConfig PurchasePeriodConfig(PeriodBucket bucket)
{
    const QList<FilterOption> dateKinds{{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    PeriodReportConfig c = NamedPeriodConfig(bucket, QStringLiteral("Caogou"), QStringLiteral("采购"));
    c.spec = PurchasePeriodSpec(bucket);
    TradeFilterParts filters = PurchaseFilterParts(true);
    // 0 and 2 are the positions of 制单日期 and 审核日期 in dateKinds.
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("制单日期"), 0, QStringLiteral("审核日期"), 2);
    filters.goodsState = true;
    // PurchaseFilterParts has set the payment state filter here; the reports drop it before the
    // filters are built.
    filters.lastText.reset();
    c.filters = TradeFilters(filters);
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
