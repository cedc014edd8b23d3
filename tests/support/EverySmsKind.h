#pragma once

#include "customers/CustomerSmsKinds.h"
#include "masterdata/PersonListService.h"
#include "sales/SalesKinds.h"
#include "service/ServiceSmsKinds.h"

// The SMS kinds of every subsystem that sends messages, registered as the
// program registers them at start-up (the test binary links their owners).
inline void RegisterEverySmsKind()
{
    RegisterPersonSmsKinds();
    RegisterCustomerSmsKinds();
    RegisterSalesSmsKinds();
    RegisterServiceSmsKinds();
}
