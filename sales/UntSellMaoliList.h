#pragma once

#include "sales/SalesReports.h"
#include "widgets/RankingReport.h"

// The sales margin summaries: the sales ranking's keys without the
// introducer ("…汇总表"), with cost (a line without a cost price adds none)
// and the margin rate, ordered by margin.  Without a window: the benchmark
// reads the same statement.
RankingSpec SalesMarginSpec();

// The margin report's config: summaries and "明细表" (the start), cost,
// margin and rate only with the cost right.
RankingReportConfig SalesMarginConfig();

// "销售毛利"
class TFrmSellMaoliList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmSellMaoliList(QWidget* parent = nullptr);
};
