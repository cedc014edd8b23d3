#pragma once

// Makes message boxes the default sink of the message service
// (core/Messages.h).  Called once at start by the program.
void InstallMessageBoxes();
