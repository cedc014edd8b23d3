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
// A technician's own orders: those with `person` (a placeholder, "?" or
// ":op") on the staff.
QString ServiceStaffOrdersCondition(const QString& person);

// Money still open on an order: its amount (`charged`, the charges or a
// subcontract's agreed sum) is not 0 and differs from what was settled
// (`received`); an over-settled order stays open.
QString ServiceOwedCondition(const QString& charged = QStringLiteral("a.DJMoneys"),
                             const QString& received = QStringLiteral("a.SKMoneys"));
// An agreed next date set on an order with money open; the window on the
// date (parameter 14) is the caller's.
QString ServiceMoneyDueCondition(const QString& nextDate = QStringLiteral("a.NextSkDate"),
                                 const QString& charged = QStringLiteral("a.DJMoneys"),
                                 const QString& received = QStringLiteral("a.SKMoneys"));
// A printed installation document (StoreGoodsInOut a) with a wanted
// installation date, neither approved for installation nor dispatched: an
// appointment, due when the date falls within parameter 53 days (past dates
// included; the window is the caller's).
QString InstallAppointmentCondition();
// Subcontracted (WtDate) with its sum open and an agreed next payment date
// set; the window on WtNextDate (parameter 14) is the caller's.
QString ServiceSubcontractDueCondition();
