#include "tests/support/TestMain.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"

// The kinds of the documents this folder's tests dispatch, registered as the
// program registers them at start-up (the stock tests read their roles).
VELMORA_TEST_SETUP(documentKinds, [] {
    RegisterSalesKinds();
    RegisterPurchasingKinds();
})
