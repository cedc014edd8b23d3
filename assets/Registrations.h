#pragma once

// Registers the assets' targets of the menu and the buttons (widgets/Openers.h).
void RegisterAssetsTargets();
