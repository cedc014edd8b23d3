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

// The rows the service reports read, "from … where 1 = 1" over
// `FixRepInfo a` with `s.Fuwunum`, `s.C_code`, `s.OwnFee`, `m.ClCbmoneys`
// and `p.Mode`: each order once (Fuwunum 1, the own part the staff's sum)…
QString ServiceOrderRows();
// … or one row per staff row (Fuwunum the staff count, the row's own
// value); `keepUnstaffed`: an order without staff once, without a person.
QString ServiceStaffRows(bool keepUnstaffed);
// Every type the service reports group by, in this order: 年, 年月, 日期,
// 部门, 购买门店, 售后类型, 服务性质, 制单员, 服务员 (on the staff rows, an
// order without staff under "其他"), 分包单位, 商品型号; an empty key or
// label reads "其他".
QList<PeriodGrouping> ServiceGroupings();

// The commission of one order as SQL, divided by `s.Fuwunum`, with the own
// part: the four commission columns while parameter 62 is 0 or 2, the own
// values while it is 1 or 2, neither otherwise.
QString ServiceCommissionSql();
