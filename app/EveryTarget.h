#pragma once

#include "accounts/Registrations.h"
#include "assets/Registrations.h"
#include "customers/Registrations.h"
#include "delivery/Registrations.h"
#include "masterdata/Registrations.h"
#include "personnel/Registrations.h"
#include "production/Registrations.h"
#include "purchasing/Registrations.h"
#include "sales/Registrations.h"
#include "service/Registrations.h"
#include "shell/ShellTargets.h"
#include "warehouse/Registrations.h"

// Every subsystem's forms and routines, registered at start by the program
// (and by the tests that drive it whole).
inline void RegisterEveryTarget()
{
    RegisterShellTargets();
    RegisterMasterdataTargets();
    RegisterWarehouseTargets();
    RegisterCustomersTargets();
    RegisterSalesTargets();
    RegisterPurchasingTargets();
    RegisterProductionTargets();
    RegisterServiceTargets();
    RegisterDeliveryTargets();
    RegisterAccountsTargets();
    RegisterAssetsTargets();
    RegisterPersonnelTargets();
}
