/*
 * Keeps one process-wide list of record families, filled through declare and read through all and
 * find, with the name as the unique key.
 */
#include "core/RecordFamilies.h"

#include <QtGlobal>

namespace {
QList<RecordFamily>& declared()
{
    // Built on the first call, so a declaration made during static initialisation finds it ready.
    static QList<RecordFamily> families;
    return families;
}
} // namespace

namespace RecordFamilies {

void declare(const RecordFamily& family)
{
    // Names compare with case, table and key without; a matching repeat leaves the first
    // declaration in place.
    for (const RecordFamily& f : declared())
        if (f.name == family.name) {
            // two families under one name would leave one of them untested
            if (f.table.compare(family.table, Qt::CaseInsensitive) != 0 || f.key.compare(family.key, Qt::CaseInsensitive) != 0)
                qFatal("record family %s declared twice", qPrintable(family.name));
            return;
        }
    declared().append(family);
}

QList<RecordFamily> all()
{
    return declared();
}

RecordFamily find(const QString& name)
{
    for (const RecordFamily& f : declared())
        if (f.name == name)
            return f;
    return {};
}

} // namespace RecordFamilies
