#include "masterdata/Registrations.h"

#include "masterdata/UntXuhaoNo.h"
#include "widgets/Openers.h"

void RegisterMasterdataTargets()
{
    Openers::registerAction(QStringLiteral("ShowNumbering"), [] { ShowNumbering(); });
}
