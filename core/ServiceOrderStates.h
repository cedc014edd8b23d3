#pragma once

#include <QString>

// The states of service orders (FixRepInfo a) that the reminder lists and
// the dashboard's counters select, told once so that a list shows what its
// counter counts.  No leading "and".

// No follow-up recorded (HuifangDate empty).
QString ServiceNotFollowedUpCondition();
// Dispatched or subcontracted, not completed.
QString ServiceNotCompletedCondition();
// Neither dispatched nor subcontracted nor completed.
QString ServiceNotDispatchedCondition();
// Completed with a reminder in days (TishiDay above 0); the window of the
// due date is the caller's, on ServiceRepeatDueDate().
QString ServiceRepeatCondition();
// The day a completed order is due again: the last repeat service (else the
// completion) plus TishiDay days, a date.  Due within n days (parameter 63)
// when it is before current_date + n + 1.
QString ServiceRepeatDueDate();
// Subcontracted (WtDate) with an agreed amount not paid in full (more or
// less paid than agreed).
QString ServiceSubcontractOwedCondition();
// A technician's own orders: those with `person` (a placeholder, "?" or
// ":op") on the staff.
QString ServiceStaffOrdersCondition(const QString& person);
