#pragma once

#include <QString>

// The rows of the two delivery reminders, told once for the reminder lists
// and the dashboard's counters, so that a list shows what its counter
// counts.  Document alias a, job alias b; no leading "and".

// Documents that ask for delivery or pick-up, are printed and not yet
// dispatched (a transfer by its receiving row).  The window of the wanted
// date (SonghuoDate, parameter 41) is the caller's.
QString DeliveryDueCondition();

// Open jobs (b) of documents (a) that ask for delivery or pick-up (a
// transfer by its receiving row) whose wanted date lies before now.
QString DeliveryOverdueCondition();
