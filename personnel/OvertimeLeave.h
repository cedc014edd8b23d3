#pragma once

#include "core/RegisterBook.h"

#include <QString>

// Overtime and leave records (WorkKaohe): numbered from series 34 at their
// first save (the key as text when the series yields none), printed (kind
// 13, counted by the key), approved once printed.  Rights 103081 … 103085.
// The hours are as typed, never computed from the start and end times.
RegisterTraits OvertimeLeaveTraits();

inline constexpr int OvertimeLeaveRights = 103080;
// The dictionary lists of the work periods and of the working-day types.
inline constexpr int WorkPeriods = 24;
inline constexpr int WorkDayTypes = 25;
// InoutType
inline constexpr int olOvertime = 0;
inline constexpr int olLeave = 1;

// The list's statement up to its conditions (table alias a), with the names
// of the kind, period, day type, persons and department.
QString OvertimeLeaveListSelect();

// The per-person summary over the list's conditions (alias a for the
// records, b for the person): its statement up to the conditions and its
// grouping and order.  Each person of DepartPeson with records is one row
// under the person's own department; records of a code without a person
// are left out.  JiabanHour, QingjiaHour, ChayiHour (overtime − leave),
// BuZhuMoneys and KouMoneys (NULL when no record has one), ChayiMoneys
// (allowances − deductions, a missing one counting 0).
QString OvertimeLeaveSummarySelect();
QString OvertimeLeaveSummaryTail();
