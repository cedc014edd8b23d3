#pragma once

// Registers the purchasing's targets of the menu and the buttons (widgets/Openers.h).
void RegisterPurchasingTargets();
