#pragma once

#include "core/RegisterBook.h"

#include <QStringList>

// Work plans (Workplan): numbered from series 33 at their first save (the
// key as text when the series yields none), printed (kind 12, counted by
// the key), approved once printed, then completed (完成处理: a result and
// the completion date) under right 103076.  Rights 103071 … 103075.
RegisterTraits WorkPlanTraits();

inline constexpr int WorkPlanRights = 103070;
inline constexpr int RightWorkPlanComplete = 103076;
// The dictionary lists of the plan types and of the results.
inline constexpr int WorkPlanTypes = 22;
inline constexpr int WorkPlanResults = 23;

// The list's statement up to its conditions (table alias a), with the names
// of the type, the result, the persons and the department.
QString WorkPlanListSelect();

// 完成状态: "未完成", "未完成已到期", "已完成", "已完成已到期", and the
// condition of each on the server's date: a plan is overdue while open and
// due before today, completed late when completed after its due day.
QStringList WorkPlanCompletionStates();
QStringList WorkPlanCompletionFragments();
