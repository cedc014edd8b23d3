/*
 * Makes the warehouse known to the rest of the program at start-up. It declares the record
 * families of the count and opening lines, then registers forms as docked windows and, for
 * documents that other forms open, routines by name. Such a routine receives its arguments as a
 * list of texts and converts them for the typed Show function, so callers need no header of this
 * subsystem. The meaning of an argument lies in its position alone.
 */
#include "warehouse/Registrations.h"

#include "core/RecordFamilies.h"
#include "warehouse/UntDiaoboNoCheck.h"
#include "warehouse/UntDiaoboStoreInfo.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"
#include "warehouse/UntGoodsCodeSum.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntOntherInNoCheck.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "warehouse/UntOutStoreInfo.h"
#include "warehouse/UntStoreBaojing.h"
#include "warehouse/UntStoreChaxun.h"
#include "warehouse/UntStoreFenbu.h"
#include "warehouse/UntStoreInOutSum.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "warehouse/UntStoreTiaojiaInfo.h"
#include "warehouse/UntZucaiStoreInfo.h"
#include "widgets/Openers.h"

void RegisterWarehouseTargets()
{
    // the record families its forms save (core/RecordFamilies.h): count and
    // opening lines, written cell by cell, each by its own version
    RecordFamilies::declare({QStringLiteral("库房盘点"), QStringLiteral("StorePDDetail"), QStringLiteral("PDRecNum")});
    // Same table and key column as the count's family above; only the family name tells the two
    // apart.
    RecordFamilies::declare({QStringLiteral("库房期初"), QStringLiteral("StorePDDetail"), QStringLiteral("PDRecNum")});
    // Documents, and the routines other forms open them with.
    Openers::registerDocked<TFrmOutStoreInfo>(QStringLiteral("TFrmOutStoreInfo"));
    // (key, edit mode, opened from another form, job code, follow-on flag, job lookup)
    Openers::registerRoutine(QStringLiteral("ShowOtherIssue"), [](const QStringList& a) {
        // Lets callers leave off trailing arguments: a missing one reads as an empty text, and
        // `toInt` makes that 0. The list "12", "1" thus calls ShowOtherIssue(12, 1, 0, "", 0, 0).
        auto arg = [&a](int i) { return i < a.size() ? a[i] : QString(); };
        ShowOtherIssue(arg(0).toInt(), arg(1).toInt(), arg(2).toInt(), arg(3), arg(4).toInt(), arg(5).toInt());
    });
    Openers::registerDocked<TFrmInStoreInfo>(QStringLiteral("TFrmInStoreInfo"));
    // (key, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowOtherStockReceipt"), [](const QStringList& a) {
        // `value` gives an empty text beyond the end of the list, so here too missing arguments
        // become 0. Text that is no number also becomes 0.
        ShowOtherStockReceipt(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmDiaoboStoreInfo>(QStringLiteral("TFrmDiaoboStoreInfo"));
    // (number, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowTransfer"), [](const QStringList& a) {
        // The first argument stays text because a transfer is opened by its number: its out row
        // and in row share that number but have separate keys.
        ShowTransfer(a.value(0), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmZuCaiStoreInfo>(QStringLiteral("TFrmZuCaiStoreInfo"));
    // (number, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowAssemblyDocument"), [](const QStringList& a) {
        // Also opened by number; running it through `toInt` would turn a number that contains
        // letters into 0.
        ShowAssemblyDocument(a.value(0), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmStoreTiaojiaInfo>(QStringLiteral("TFrmStoreTiaojiaInfo"));
    // Lists and queries.
    Openers::registerDocked<TFrmOntherOutNoCheck>(QStringLiteral("TFrmOntherOutNoCheck"));
    // From here on the keys are the ones RegisterWarehouseListTargets uses as well. When a list is
    // added or its key renamed, both functions have to change together.
    Openers::registerDocked<TFrmStorePandian>(QStringLiteral("TFrmStorePandian"));
    Openers::registerDocked<TFrmStoreInit>(QStringLiteral("TFrmStoreInit"));
    Openers::registerDocked<TFrmGoodsCodeSum>(QStringLiteral("TFrmGoodsCodeSum"));
    Openers::registerDocked<TFrmStoreChaxun>(QStringLiteral("TFrmStoreChaxun"));
    Openers::registerDocked<TFrmStoreFenbu>(QStringLiteral("TFrmStoreFenbu"));
    Openers::registerDocked<TFrmStoreInOutSum>(QStringLiteral("TFrmStoreInOutSum"));
    Openers::registerDocked<TFrmStoreBaojing>(QStringLiteral("TFrmStoreBaojing"));
    Openers::registerDocked<TFrmOntherInNoCheck>(QStringLiteral("TFrmOntherInNoCheck"));
    Openers::registerDocked<TFrmDiaoboNoCheck>(QStringLiteral("TFrmDiaoboNoCheck"));
    Openers::registerDocked<TFrmGoodsCodeInoutChaXun>(QStringLiteral("TFrmGoodsCodeInoutChaXun"));
    Openers::registerDocked<TFrmGoodsCodeClChaXun>(QStringLiteral("TFrmGoodsCodeClChaXun"));
}
