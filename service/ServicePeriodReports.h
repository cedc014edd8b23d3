#pragma once

#include "core/PeriodReport.h"

// The service orders' cross-tab reports (服务日报, 服务周报, 服务月报) over
// `FixRepInfo a`, bucketed by the entry date `FixDate`.  Each order carries
// its derived values: `s.Fuwunum` (its staff count for the 服务员 type,
// else 1), `s.OwnFee` (the own part: the staff row's own value for 服务员,
// else the order's sum; only while parameter 62 is 1 or 2),
// `m.ClCbmoneys` (the material issues' cost, one grouped join) and the
// mode `p.Mode` (parameter 62).  A measure is the order's value divided by
// `Fuwunum` in numeric (two persons: half each), plus the own part
// undivided where it counts.  The 服务员 type reads one row per staff row
// (an order without staff once, under "其他").
PeriodReportSpec ServicePeriodSpec(PeriodBucket bucket);

// The commission of one order as SQL, divided by `s.Fuwunum`, with the own
// part: the four commission columns while parameter 62 is 0 or 2, the own
// values while it is 1 or 2, neither otherwise.
QString ServiceCommissionSql();
