#pragma once

// Registers the shell's own menu targets with the opener registry: the clock,
// navigation, exit, help, calculator, text editor, grid layouts and the
// announcement editor.  Called once at start, before the main window.
void RegisterShellTargets();
