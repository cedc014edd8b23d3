#pragma once

// Registers the accounts' targets of the menu and the buttons (widgets/Openers.h).
void RegisterAccountsTargets();
