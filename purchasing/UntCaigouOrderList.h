#pragma once

#include "widgets/RankingReport.h"

// The purchase lines the period reports count (receipts, returns negative,
// price changes as their line pairs), ranked by the trade rankings' keys
// with the supplier and the one responsible person, no introducer; the sums
// 笔数, 数量 and 金额.  Without a window: the benchmark reads the same
// statement.
RankingSpec PurchaseRankingSpec();
// The purchase ranking's config: the purchase reports' panel, key
// 日期和商品, measure 数量.
RankingReportConfig PurchaseRankingConfig();

// "采购排行榜"
class TFrmCaigouOrderList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmCaigouOrderList(QWidget* parent = nullptr);
};
