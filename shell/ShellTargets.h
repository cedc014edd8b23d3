#pragma once

// Registers the shell's own menu targets with the opener registry: the clock,
// navigation, exit, help, calculator, text editor, grid layouts, the
// announcement editor, the operation log, the terminals, the about box, the
// feedback form, the data backup, rights assignment and password change.
// Called once at start, before the main window.
void RegisterShellTargets();
