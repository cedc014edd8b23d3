#include "sales/UntSellFenxi.h"

#include "core/DataModule.h"
#include "masterdata/UntPickers.h"
#include "sales/UntSellNoCheck.h"
#include "warehouse/UntOntherOutNoCheck.h"

PeriodReportSpec SalesPeriodSpec(PeriodBucket bucket, bool withMargin)
{
    using G = PeriodGrouping;
    const QString date = QStringLiteral("a.InOutDate");
    PeriodReportSpec s;
    s.bucket = bucket;
    s.dateColumn = date;
    s.source = QStringLiteral(
        "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "join GoodsInfoList c on c.GoodsCode = b.GoodsCode "
        "where a.InOutType in (16, 17) and a.InOutFlags & 64 = 0");
    s.groupings = {
        G::period(bucket, date),
        G::keyed(QStringLiteral("门店"), QStringLiteral("a.ClientID"),
                 QStringLiteral("(select x.ClientName from ClientInfo x where x.ClientID = %1 limit 1)")),
        G::keyed(QStringLiteral("库房"), QStringLiteral("a.StoreID"),
                 QStringLiteral("(select x.TypeName from YansecimaKf x where x.StoreID = %1 limit 1)")),
        G::keyed(QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                 QStringLiteral("(select x.DepartName from Department x where x.DepartID = %1 limit 1)")),
        G::shared(QStringLiteral("销售员"), {QStringLiteral("a.SellMan"), QStringLiteral("a.SellMan2")}),
        G::person(QStringLiteral("制单员"), QStringLiteral("a.ZDMan")),
        G::person(QStringLiteral("打印员"), QStringLiteral("a.PrintMan")),
        G::person(QStringLiteral("审核员"), QStringLiteral("a.CheckMan")),
    };
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("1")},
                  {QStringLiteral("数量"), QStringLiteral("b.Amount")},
                  {QStringLiteral("金额"), QStringLiteral("b.Amount * b.SalePrice"), true}};
    if (withMargin)
        s.measures << PeriodMeasure{QStringLiteral("毛利"),
                                    QStringLiteral("b.Amount * (b.SalePrice - coalesce(b.CBPrice, 0))"), true};
    return s;
}

void AppendSalesReportScope(FilterBuilder& filters)
{
    filters.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Stores, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
}

QList<FilterControl> SalesReportFilters()
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    QList<FilterControl> filters{
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("销售日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("审核日期"), dateKinds, 2),
    };
    filters += SalesPartyFilters();
    filters += PendingGoodsFilters();
    filters.insert(filters.size() - 1,
                   F::goodsState(QStringLiteral("CBGoodsState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")));
    // the shared texts without the customer code
    for (const FilterControl& f : SalesTextFilters()) {
        if (f.name == QStringLiteral("CustomCode"))
            continue;
        filters << f;
        if (f.name == QStringLiteral("UserName"))
            filters.last().label = QStringLiteral("联 系 人");
        else if (f.name == QStringLiteral("UserAddress"))
            filters.last().label = QStringLiteral("送货地址");
    }
    filters += {
        F::choice(QStringLiteral("YewuFlag"), QStringLiteral("送货安装"),
                  {QStringLiteral("需送货"), QStringLiteral("不需送货"), QStringLiteral("需安装"), QStringLiteral("不需安装"),
                   QStringLiteral("需送货不安装"), QStringLiteral("需安装不送货"), QStringLiteral("需送货安装"),
                   QStringLiteral("都不需要")},
                  {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 "),
                   QStringLiteral(" and a.YewuFlag & 2 = 2 "), QStringLiteral(" and a.YewuFlag & 2 = 0 "),
                   QStringLiteral(" and a.YewuFlag & 3 = 1 "), QStringLiteral(" and a.YewuFlag & 3 = 2 "),
                   QStringLiteral(" and a.YewuFlag & 3 = 3 "), QStringLiteral(" and a.YewuFlag & 3 = 0 ")}),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments()),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments()),
        F::choice(QStringLiteral("InOutType"), QStringLiteral("单据类型"),
                  {QStringLiteral("销售单"), QStringLiteral("退货单")},
                  {QStringLiteral(" and a.InOutType = 16 "), QStringLiteral(" and a.InOutType = 17 ")}),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                  {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                   {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}},
                  0, [](QComboBox* combo) { SelectPerson(combo); }),
    };
    return filters;
}

PeriodReportConfig SalesPeriodConfig(PeriodBucket bucket)
{
    PeriodReportConfig c;
    switch (bucket) {
    case PeriodBucket::Day:
        c.objectName = QStringLiteral("FrmSellFenxi");
        c.caption = QStringLiteral("销售日报");
        break;
    case PeriodBucket::Week:
        c.objectName = QStringLiteral("FrmSellWeeks");
        c.caption = QStringLiteral("销售周报");
        break;
    case PeriodBucket::Month:
        c.objectName = QStringLiteral("FrmSellMonths");
        c.caption = QStringLiteral("销售月报");
        c.bucketWidth = c.countBucketWidth = 60;
        break;
    }
    c.spec = SalesPeriodSpec(bucket, DM_data->RightCostPrice);
    c.filters = SalesReportFilters();
    c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) { AppendSalesReportScope(filters); };
    return c;
}

TFrmSellFenxi::TFrmSellFenxi(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Day), parent) {}

TFrmSellWeeks::TFrmSellWeeks(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Week), parent) {}

TFrmSellMonths::TFrmSellMonths(QWidget* parent) : TFrmPeriodReport(SalesPeriodConfig(PeriodBucket::Month), parent)
{
}
