#pragma once

#include "core/PendingListQuery.h"

// The statements of the warehouse's pending-check lists, without a window
// (the forms and the benchmark read the same ones).
PendingListQuery OtherIssuePendingQuery();
PendingListQuery OtherReceiptPendingQuery();
// The lines of one other receipt (its key bound), in their order.
QString OtherReceiptLinesStatement();
// Transfers: their out rows, with the in row's key and store found by
// number, kind and side.
PendingListQuery TransferPendingQuery();
// The store filter of the transfer list: the store gives or receives.
QString TransferStoreFragment();
