#pragma once

#include <QString>

// The print steps report a printed record here (kinds: TPrintCounterKind),
// inside their transaction.  Such a step follows the print contract
// (core/DocumentPrint.h): it runs only once its output can take the pages,
// so that no record is counted for a print that cannot go out.
void RegisterPrint(const QString& key, int kind);
