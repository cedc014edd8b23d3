#pragma once

#include <QString>

// The built-in master operator: its trimmed id is "admin" in any letter case.
// The one test for it, wherever the program asks.
bool isMasterOperator(const QString& userId);

// Whether the logged-in operator holds a right code; code 0 is held by
// everyone and the master operator holds every code.
bool HasRight(int code);
