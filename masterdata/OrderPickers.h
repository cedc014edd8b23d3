#pragma once

#include "widgets/OrderEntry.h"
#include "widgets/OrderQuery.h"

// The master-data pickers of the plan and order forms (sales orders,
// purchase plans): store, partner of the kind, department, person of the
// role and the chosen department, and the regions under the address.
OrderHeaderPickers OrderEntryPickers();
// The query panel's: stores, partners of `partnerKind`, departments and
// persons of every role.
OrderQueryPickers OrderQueryPickersOf(int partnerKind);
