#include "purchasing/UntCaigouOrderList.h"

#include "purchasing/UntCaogouFenxi.h"
#include "sales/UntSellOrderList.h"
#include "widgets/PeriodReport.h"

RankingSpec PurchaseRankingSpec()
{
    RankingSpec s = SalesRankingSpec();
    s.source = PurchasePeriodSpec(PeriodBucket::Day).source;
    QList<RankingKey> singles = SalesRankingSingles(false);
    for (RankingKey& k : singles) {
        if (k.caption == QStringLiteral("门店"))
            k.caption = QStringLiteral("供应商");
        else if (k.caption == QStringLiteral("销售员"))
            k = {QStringLiteral("责任人"),
                 {RankingDimension::person(QStringLiteral("SellManName"), QStringLiteral("a.SellMan"))}};
    }
    s.keys = RankingKeysWithGoods(singles, RankingDimension::goods(QStringLiteral("c")));
    s.values = {{QStringLiteral("SumDan"), QStringLiteral("1")},
                {QStringLiteral("SumAmount"), QStringLiteral("b.Amount")},
                {QStringLiteral("SumMoneyes"), QStringLiteral("b.Amount * b.SalePrice")}};
    s.measures.removeLast();  // no margin
    return s;
}

RankingReportConfig PurchaseRankingConfig()
{
    RankingReportConfig c;
    c.objectName = QStringLiteral("FrmCaigouOrderList");
    c.caption = QStringLiteral("采购排行榜");
    c.spec = PurchaseRankingSpec();
    c.usePanelOf(PurchasePeriodConfig(PeriodBucket::Day));
    c.defaultKey = 13;  // 日期和商品
    c.defaultMeasure = 1;
    c.columns = RankingColumns(QStringLiteral("供应商"), QStringLiteral("责任人"), false);
    c.alwaysShown = {QStringLiteral("mc"), QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                     QStringLiteral("AvePrice"), QStringLiteral("SumMoneyes")};
    c.panes = {{QStringLiteral("数量："), QStringLiteral("SumAmount")},
               {QStringLiteral("笔数："), QStringLiteral("SumDan"), RankingPane::Kind::Whole},
               {QStringLiteral("金额："), QStringLiteral("SumMoneyes")}};
    return c;
}

TFrmCaigouOrderList::TFrmCaigouOrderList(QWidget* parent) : TFrmRankingReport(PurchaseRankingConfig(), parent) {}
