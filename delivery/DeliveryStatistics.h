#pragma once

#include "delivery/DeliveryFigures.h"
#include "widgets/RankingReport.h"

// "配送统计": the delivery query's criteria, the groups ranked by the
// measure, the fee sums with their total and the count of jobs.
class TFrmDeliverySum : public TFrmRankingReport
{
    Q_OBJECT
public:
    explicit TFrmDeliverySum(QWidget* parent = nullptr);
};
