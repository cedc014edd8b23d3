#include "core/RecordFamilies.h"

namespace {
QList<RecordFamily>& declared()
{
    static QList<RecordFamily> families;
    return families;
}
} // namespace

namespace RecordFamilies {

void declare(const RecordFamily& family)
{
    for (RecordFamily& f : declared())
        if (f.name == family.name) {
            f = family;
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
