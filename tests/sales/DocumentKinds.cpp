#include "tests/support/TestMain.h"
#include "customers/MemberAccount.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"

// The kinds of the documents this folder's tests write and the member
// accounts their receipts book on, registered as the program registers them
// at start-up.
VELMORA_TEST_SETUP(documentKinds, [] {
    RegisterSalesKinds();
    RegisterPurchasingKinds();
    MemberAccount::InstallTenderBooking();
})
