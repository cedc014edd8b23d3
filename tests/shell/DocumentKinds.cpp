#include "tests/support/TestMain.h"
#include "production/ProductionKinds.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"

// The kinds of the documents this folder's tests count, registered as the
// program registers them at start-up.
VELMORA_TEST_SETUP(documentKinds, [] {
    RegisterSalesKinds();
    RegisterPurchasingKinds();
    RegisterProductionKinds();
})
