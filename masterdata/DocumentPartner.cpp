/*
 * Moves a document's ledger rows first and its journal rows second; a failed ledger step ends the
 * move, leaving the rollback to the caller.
 */
#include "masterdata/DocumentPartner.h"

#include "masterdata/PartnerLedger.h"

namespace DocumentPartner {

bool move(QSqlDatabase db, const DocumentMoneyRows& doc, int clientId, QSqlError* error,
          const std::optional<QString>& partnerName)
{
    // A blank number skips the ledger without counting as failure.
    if (clientId > 0 && !doc.ledgerNumber.trimmed().isEmpty()
        && !PartnerLedger::changePartner(db, doc.ledgerNumber.trimmed(), clientId, error))
        return false;
    return Journal::changePartner(db, doc.journal, clientId, error, partnerName);
}

} // namespace DocumentPartner
