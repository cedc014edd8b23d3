#pragma once

#include "masterdata/Journal.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// The money a document owns: its own journal rows and its own partner
// ledger rows (its goods postings and every settlement held under its
// number, by voucher or by settlement).  A free voucher that only quotes
// the number is no money of the document.
struct DocumentMoneyRows
{
    Journal::DocumentRows journal;  // voucher kind 0: it owns none
    QString ledgerNumber;           // the ledger's DanCode; empty: it has no ledger rows
};

namespace DocumentPartner {

// The one rule of a partner change, whichever road changes it (修改,
// 特权修改, a production order's edits, the subcontract form): the
// document's money follows it to `clientId` in the caller's transaction, so
// that the balances of both partners stay what their documents give.  A
// ledger row always names a partner: with none (0) the ledger rows stay.
// `partnerName`: the journal rows name their partner by text too (UserName,
// trimmed; a subcontractor typed freely has no id, its rows a NULL ClientID).
bool move(QSqlDatabase db, const DocumentMoneyRows& doc, int clientId, QSqlError* error = nullptr,
          const std::optional<QString>& partnerName = std::nullopt);

} // namespace DocumentPartner
