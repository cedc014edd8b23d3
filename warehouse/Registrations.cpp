#include "warehouse/Registrations.h"

#include "warehouse/UntOutStoreInfo.h"
#include "warehouse/UntInStoreInfo.h"
#include "warehouse/UntDiaoboStoreInfo.h"
#include "warehouse/UntStoreTiaojiaInfo.h"
#include "warehouse/UntZucaiStoreInfo.h"
#include "widgets/Openers.h"

void RegisterWarehouseTargets()
{
    Openers::registerDocked<TFrmOutStoreInfo>(QStringLiteral("TFrmOutStoreInfo"));
    // (key, edit mode, opened from another form, job code, follow-on flag, job lookup)
    Openers::registerRoutine(QStringLiteral("ShowOtherIssue"), [](const QStringList& a) {
        auto arg = [&a](int i) { return i < a.size() ? a[i] : QString(); };
        ShowOtherIssue(arg(0).toInt(), arg(1).toInt(), arg(2).toInt(), arg(3), arg(4).toInt(), arg(5).toInt());
    });
    Openers::registerDocked<TFrmInStoreInfo>(QStringLiteral("TFrmInStoreInfo"));
    // (key, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowOtherStockReceipt"), [](const QStringList& a) {
        ShowOtherStockReceipt(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmDiaoboStoreInfo>(QStringLiteral("TFrmDiaoboStoreInfo"));
    // (number, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowTransfer"), [](const QStringList& a) {
        ShowTransfer(a.value(0), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmZuCaiStoreInfo>(QStringLiteral("TFrmZuCaiStoreInfo"));
    // (number, edit mode, opened from another form)
    Openers::registerRoutine(QStringLiteral("ShowAssemblyDocument"), [](const QStringList& a) {
        ShowAssemblyDocument(a.value(0), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmStoreTiaojiaInfo>(QStringLiteral("TFrmStoreTiaojiaInfo"));
}
