/*
 * Passes a record's key and print kind on to AddPrintCount.
 */
#include "masterdata/PrintRegistration.h"

#include "core/PrintCounters.h"

void RegisterPrint(const QString& key, int kind)
{
    AddPrintCount(key, kind);
}
