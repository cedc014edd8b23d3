#pragma once

#include <QString>

// The print steps report a printed record here (kinds: TPrintCounterKind).
void RegisterPrint(const QString& key, int kind);
