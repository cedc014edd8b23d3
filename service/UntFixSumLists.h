#pragma once

#include "widgets/RankingReport.h"

// The service rankings (service/ServiceSummaryReports.h) on the ranking
// report: the service order panel of the period reports with 清除条件, zero
// cells empty, the type's columns shown at show and on a change of type.
RankingReportConfig ServiceSummaryConfig(const QString& objectName, const QString& caption, RankingSpec spec);

// "服务提成统计": 汇总表 or 明细表 (the default) per service person.
class TFrmFixmanSumList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmFixmanSumList(QWidget* parent = nullptr);
};

// "服务毛利分析": the margin per type or per order (明细表, the default).
class TFrmFixMaoliSumList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmFixMaoliSumList(QWidget* parent = nullptr);
};

// "服务排行榜": the types ranked by one of the fourteen measures.
class TFrmFixOderSumList : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmFixOderSumList(QWidget* parent = nullptr);
};
