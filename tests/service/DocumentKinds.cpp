#include "tests/support/TestMain.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"

// The kinds of the documents this folder's installations carry, registered
// as the program registers them at start-up (the work lists name them by
// their traits, the installation's stock test reads their roles).
VELMORA_TEST_SETUP(documentKinds, [] {
    RegisterSalesKinds();
    RegisterPurchasingKinds();
})
