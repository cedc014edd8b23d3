#pragma once

#include "widgets/RankingReport.h"

// The orders the production period reports count, ranked by 年, 年月, 日期,
// the partner, store, department, the eight roles, the design and quotation
// numbers, the product alone and each of them with the product; the sums
// 笔数, 数量, 已入数量, 半成品数, 损坏数量, 金额 and 成本, the average price.
// Without a window: the benchmark reads the same statement.
RankingSpec MadeRankingSpec();

// The production ranking's config: the production panel, content
// 日期和商品, mode 数量; 成本 only with the cost right.
RankingReportConfig MadeRankingConfig();

// "生产排行榜"
class TFrmMadeOrderList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmMadeOrderList(QWidget* parent = nullptr);
};
