#include "masterdata/Registrations.h"

#include "core/Openers.h"
#include "masterdata/UntXuhaoNo.h"

void RegisterMasterdataTargets()
{
    Openers::registerAction(QStringLiteral("ShowNumbering"), [] { ShowNumbering(); });
}
