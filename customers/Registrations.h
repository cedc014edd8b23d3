#pragma once

// Registers the customers' targets of the menu and the buttons (widgets/Openers.h).
void RegisterCustomersTargets();
