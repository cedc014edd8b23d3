#pragma once

// Registers the master-data targets of the menu and the buttons (core/Openers.h).
void RegisterMasterdataTargets();
