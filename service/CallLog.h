#pragma once

#include "core/FilterBuilder.h"
#include "core/PeriodReport.h"

// The incoming calls (`RepInfo_TelReced`, written by the call recorder
// outside the program), read only.

// The calls with the name of the person who took each (ZdManName) and the
// customer and key of the service order whose code the call names
// (UserName, FixNum; empty for a call naming no order), under `filters`.
SqlCondition CallLogStatement(const FilterBuilder& filters);

// The calls of one service order: its code or either phone number; an
// empty phone is left out, so calls recorded without a number are not
// listed for an order without one.
FilterBuilder OrderCallsFilter(const QString& code, const QString& phone1, const QString& phone2);

// The call statistics: the number of calls per day of the month, grouped
// by year and month ("2020年3月") or by the person who took them.
PeriodReportSpec CallStatisticsSpec();
