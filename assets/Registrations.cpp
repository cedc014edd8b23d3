/*
 * Fills two shared registries for the asset screens: RecordFamilies is told which table and key
 * column belong to a dialog caption, and Openers is told which string opens which form or routine.
 * The two lambdas turn string arguments into integers and call the dialog functions once their
 * target is opened. The strings are the link to whoever opens a target, so both sides have to
 * spell them alike.
 */
#include "assets/Registrations.h"

#include "core/RecordFamilies.h"
#include "assets/AssetSpecs.h"
#include "assets/EquipmentRecords.h"
#include "assets/UntFixListMuluEdit.h"
#include "assets/UntFixedChange.h"
#include "assets/UntFixedCheckClass.h"
#include "assets/UntFixedClear.h"
#include "assets/UntFixedRecords.h"
#include "assets/UntFixedDepValue.h"
#include "assets/UntFixedDueLists.h"
#include "assets/UntFixedList.h"
#include "assets/UntFixedListSearch.h"
#include "assets/UntFixedSum.h"
#include "widgets/Openers.h"

void RegisterAssetsTargets()
{
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("资产档案"), QStringLiteral("FixedListInfo"), QStringLiteral("FixID")});
    // A change is written into the asset's own row, so this caption names the same table and key
    // as 资产档案.
    RecordFamilies::declare({QStringLiteral("资产变更"), QStringLiteral("FixedListInfo"), QStringLiteral("FixID")});
    RecordFamilies::declare({QStringLiteral("资产减少"), QStringLiteral("FixedListInfo"), QStringLiteral("FixID")});
    // every equipment record kind by its dialog's caption (设备维修保养 …)
    for (int type = 0; type < EquipmentRecordKindCount; ++type) {
        // The index is cast straight to the enum, so the kinds have to be numbered from 0 without
        // gaps up to EquipmentRecordKindCount - 1.
        const EquipmentRecordKind& kind = EquipmentRecordKindOf(TEquipmentRecordType(type));
        RecordFamilies::declare({kind.dialogCaption, kind.traits().table, kind.traits().keyColumn});
    }
    RecordFamilies::declare({QStringLiteral("设备巡检参数"), QStringLiteral("FixedCheckClass"), QStringLiteral("CheckID")});
    RecordFamilies::declare({QStringLiteral("资产目录"), AssetCategoryTreeSpec().table, AssetCategoryTreeSpec().idColumn});
    // (mode, category key or -1)
    Openers::registerRoutine(QStringLiteral("EditAssetCategory"), [](const QStringList& a) {
        // An empty argument list gives mode 0 and node -1, which adds a top category; "1", "25"
        // renames category 25. The -1 stands in only for an absent second argument: one that is
        // present but not a number becomes 0.
        EditAssetCategory(a.value(0).toInt(), a.value(1, QStringLiteral("-1")).toInt());
    });
    // The key is plain text beside the template argument, so renaming the class does not rename
    // the target.
    Openers::registerDocked<TFrmFixedList>(QStringLiteral("TFrmFixedList"));
    Openers::registerDocked<TFrmFixedListSearch>(QStringLiteral("TFrmFixedListSearch"));
    Openers::registerDocked<TFrmFixedClear>(QStringLiteral("TFrmFixedClear"));
    Openers::registerDocked<TFrmFixedShigu>(QStringLiteral("TFrmFixedShigu"));
    Openers::registerDocked<TFrmFixedWeixiu>(QStringLiteral("TFrmFixedWeixiu"));
    Openers::registerDocked<TFrmFixedNenghao>(QStringLiteral("TFrmFixedNenghao"));
    Openers::registerDocked<TFrmFixedXunjian>(QStringLiteral("TFrmFixedXunjian"));
    Openers::registerDocked<TFrmFixedZujie>(QStringLiteral("TFrmFixedZujie"));
    Openers::registerDocked<TFrmFixedCheckClass>(QStringLiteral("TFrmFixedCheckClass"));
    // (FixID of an asset in use; empty: none)
    Openers::registerRoutine(QStringLiteral("ShowAssetChange"),
                             [](const QStringList& a) { ShowAssetChange(a.value(0).toInt()); });
    Openers::registerDocked<TFrmFixedWorkValue>(QStringLiteral("TFrmFixedWorkValue"));
    Openers::registerDocked<TFrmFixedDepValue>(QStringLiteral("TFrmFixedDepValue"));
    Openers::registerDocked<TFrmFixedBaoYang>(QStringLiteral("TFrmFixedBaoYang"));
    Openers::registerDocked<TFrmFixedXunCheck>(QStringLiteral("TFrmFixedXunCheck"));
    Openers::registerDocked<TFrmFixedSum>(QStringLiteral("TFrmFixedSum"));
}
