#pragma once

// Registers the warehouse's targets of the menu and the buttons (widgets/Openers.h).
void RegisterWarehouseTargets();
