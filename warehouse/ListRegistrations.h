#pragma once

// Registers the warehouse's lists (the pending-check lists) as targets of
// the menu (widgets/Openers.h).
void RegisterWarehouseListTargets();
