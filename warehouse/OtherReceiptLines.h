#pragma once

#include "widgets/LineEntry.h"

// The other receipt's line dialog: priced from the latest purchase price,
// with the store's stock only (no open quantity).  The purchase receipt's
// and the assembly's line dialogs start from it.
LineEntryConfig OtherReceiptLineConfig();
