#include "customers/MemberAccount.h"
#include "tests/support/TestMain.h"

// The money vouchers' balance parts book on the member accounts, as the
// program installs them at start-up.
VELMORA_TEST_SETUP(memberTenders, [] { MemberAccount::InstallTenderBooking(); })
