#pragma once

#include "core/FilterBuilder.h"
#include "accounts/Settlement.h"
#include "masterdata/PartnerLedger.h"

#include <QDate>
#include <QString>

// "应收统计" and "应付统计": the partner ledger of one side for a period, as
// detail rows and as one balance row per partner.  They only read.

// What tells the receivable statistics from the payable ones.
struct PartnerStatsTwin
{
    LedgerSide side = LedgerSide::Receivables;
    QString formName;          // object name
    QString caption;           // also the log module
    QString partnerCondition;  // on ClientInfo c: the side's partners ("c.LeixingFlag <> 0")
    QString comboCondition;    // the partner combo's extra condition
    int pickerKind = 100;      // SelectPartner
    QString partnerLabel, payerLabel, codeLabel, methodLabel, kindLabel, printText, movedStatus;
    QString partnerTitle, kindTitle, movedTitle, methodTitle, payerTitle, codeTitle;  // grid titles
    QString detailLayoutKey, summaryLayoutKey;
    QString detailExportTitle, summaryExportTitle;
    QString noteTemplate;      // the reprinted settlement note
};

const PartnerStatsTwin& ReceivableStatistics();
const PartnerStatsTwin& PayableStatistics();

// The panel as the operator left it; empty texts, 0 ids and unchosen
// methods filter nothing.
struct PartnerStatsFilter
{
    QDate from, to;           // always: [from, to + 1 day) on YwDate
    int clientId = 0;
    QString danCode, sfCode, note, dataType;  // contained, trimmed
    bool methodChosen = false;
    int payMethod = 0;        // ValueOrder of the payment method
    QString sellMan, zdMan;   // person codes
    int partnerType = 0;      // a node of the partner type tree: its subtree
};

namespace PartnerStatistics {

// The panel's conditions over the ledger's alias a, in the panel's order.
FilterBuilder conditions(const PartnerStatsFilter& filter);
// The partner type's subtree as a condition on a partner key column;
// empty for node 0.
SqlCondition partnerTypeCondition(const QString& column, int partnerType);
// Every ledger row of the side's partners passing the filter, with the
// names of its method, persons and partner and the kind of its stock
// document (-1 without one), newest first.
SqlCondition detailStatement(const PartnerStatsTwin& twin, const PartnerStatsFilter& filter);
// One row per partner with a row passing the filter: InitMoney from all its
// rows before the first date whatever the other filters, YwMoney and
// SkMoney over the rows passing it, Yue by the side's sign; by name.
SqlCondition summaryStatement(const PartnerStatsTwin& twin, const PartnerStatsFilter& filter);

// A detail row's settlement note rebuilt from the row: kind DataType,
// method, code SFcode, amount SkMoney, date YwDate, persons and partner by
// their names.
SettlementNote reprintNote(const QVariantMap& row);
// The note rendered with the side's template (ReportError on a bad
// template or an unreadable company); no print counter moves.
RenderedReport reprint(QSqlDatabase db, const PartnerStatsTwin& twin, const SettlementNote& note);

} // namespace PartnerStatistics
