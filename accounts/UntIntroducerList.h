#pragma once

#include "widgets/RankingReport.h"

// "介绍分析": the sales and returns that name an introducer, ranked per
// introducer (汇总表) or per introducer and goods (明细表).

// The sales lines of the sales reports (returns negative, split pieces
// out) whose trimmed introducer is not blank, by the two report kinds; the
// sums 笔数, 数量, 金额 and 毛利 and the average price.  Without a window: the
// benchmark reads the same statement.
RankingSpec IntroducerRankingSpec();
// The sales reports' panel with the introducer's own fields: 介 绍 人 after
// the line remark, and one 打印审核 combo in place of the approval and print
// states.
QList<FilterControl> IntroducerFilters();
RankingReportConfig IntroducerReportConfig();

// "介绍分析", log module "介绍人分析"
class TFrmIntroducerList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmIntroducerList(QWidget* parent = nullptr);
    QString logModule() const override;
    QString enterRemark() const override;
};
