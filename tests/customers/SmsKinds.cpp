/*
 * Has every SMS kind registered when the test program sets up.
 */
#include "tests/support/EverySmsKind.h"
#include "tests/support/TestMain.h"

VELMORA_TEST_SETUP(smsKinds, [] { RegisterEverySmsKind(); })
