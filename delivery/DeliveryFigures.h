#pragma once

#include "core/RankingReport.h"

// The delivery statistics' groupings (年, 年月, 日期, 车辆, 送货员, 搬运员,
// 单据类型) and measures (笔数, 运费, 搬运费, 过路费, 其他费, 合计费用,
// 运单总量, 次数) over the delivery query's jobs.  Grouped by porter each
// porter of a job is a row of its own that adds 1 to 笔数 and the porter's
// fee to 搬运费, nothing else.
RankingSpec DeliveryStatisticsSpec();
// The grouping by porter in the spec's keys.
constexpr int DeliveryStatisticsPorterKey = 5;
