#include "assets/Registrations.h"

#include "assets/UntFixListMuluEdit.h"
#include "assets/UntFixedDepValue.h"
#include "assets/UntFixedList.h"
#include "assets/UntFixedListSearch.h"
#include "widgets/Openers.h"

void RegisterAssetsTargets()
{
    // (mode, category key or -1)
    Openers::registerRoutine(QStringLiteral("EditAssetCategory"), [](const QStringList& a) {
        EditAssetCategory(a.value(0).toInt(), a.value(1, QStringLiteral("-1")).toInt());
    });
    Openers::registerDocked<TFrmFixedList>(QStringLiteral("TFrmFixedList"));
    Openers::registerDocked<TFrmFixedListSearch>(QStringLiteral("TFrmFixedListSearch"));
    Openers::registerDocked<TFrmFixedWorkValue>(QStringLiteral("TFrmFixedWorkValue"));
    Openers::registerDocked<TFrmFixedDepValue>(QStringLiteral("TFrmFixedDepValue"));
}
