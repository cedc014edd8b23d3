#pragma once

// Registers the production's targets of the menu and the buttons (widgets/Openers.h).
void RegisterProductionTargets();
