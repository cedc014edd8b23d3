#pragma once

// Registers the sales' targets of the menu and the buttons (widgets/Openers.h).
void RegisterSalesTargets();
