#pragma once

#include "core/PendingListQuery.h"

// The statements of the warehouse's pending-check lists, without a window
// (the forms and the benchmark read the same ones).
PendingListQuery OtherIssuePendingQuery();
