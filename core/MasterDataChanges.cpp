/*
 * Hands each change signal to Transaction::afterCommit under a key of its table, and emits it from
 * the one process-wide notifier.
 */
#include "core/MasterDataChanges.h"

#include "core/Transaction.h"

MasterDataNotifier* MasterDataNotifier::instance()
{
    static MasterDataNotifier notifier;
    return &notifier;
}

void MasterDataChanged(const QSqlDatabase& db, const QString& table)
{
    Transaction::afterCommit(db, QStringLiteral("MasterDataChanged:") + table,
                             [table] { emit MasterDataNotifier::instance()->changed(table); });
}
