#pragma once

// Registers the personnel's targets of the menu and the buttons (widgets/Openers.h).
void RegisterPersonnelTargets();
