#pragma once

#include "widgets/RankingReport.h"

// The ranking keys over sales lines: 年, 年月, 日期, 门店, 库房, 部门, 销售员
// (the two salespersons share a line), 制单员, 打印员, 审核员 and, with the
// introducer, 介绍人 (documents without one left out).
QList<RankingKey> SalesRankingSingles(bool withIntroducer);
// The sales lines the period reports count (returns negative), ranked by
// the keys alone, the goods, and each key with the goods; the sums 笔数,
// 数量, 金额 and 毛利, the average price.  Without a window: the benchmark
// reads the same statement.
RankingSpec SalesRankingSpec();

// The sales ranking's config: the sales reports' panel, key 日期和商品,
// measure 数量; 毛利 only with the cost right.
RankingReportConfig SalesRankingConfig();

// "销售排行榜"
class TFrmSellOrderList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmSellOrderList(QWidget* parent = nullptr);
};
