#pragma once

// Registers the service's targets of the menu and the buttons (widgets/Openers.h).
void RegisterServiceTargets();
