#pragma once

#include "masterdata/PartnerLedger.h"
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

// "应收账款" and "应付账款": money received from or paid to partners against
// the approved stock documents they still owe (or an advance without a
// document), written to the partner ledger and the documents' settled
// amount `SKMoneys`.

// What tells the receivable form from the payable one.
struct SettlementTwin
{
    LedgerSide side = LedgerSide::Receivables;
    QString formName;              // object name, grid layout key
    QString caption;               // also the log module
    QString partnerKindCondition;  // on ClientInfo b: the side's partners
    QString kinds;                 // InOutType list of the documents, "1, 4, 6"
    QString comboCondition;        // the partner combo's extra condition
    int pickerKind = 100;          // SelectPartner
    TLedgerDataType documentKind = TLedgerDataType::leSalesReceipt;
    TLedgerDataType advanceKind = TLedgerDataType::leAdvanceReceipt;
    int series = 27;
    QString partnerLabel, methodLabel, amountLabel, saveText;
    QString partnerTitle, settledTitle, outstandingTitle, nowTitle;  // grid titles
    QString settledStatus, outstandingStatus, nowStatus;             // status panes
    QString methodMissing, amountWrong, partnerMissing, nothingTicked;
    QString logPrefix;
    QString exportTitle;
    QString noteTemplate;
    QString overSettled;  // %1: the document's number
};

const SettlementTwin& ReceivableSettlement();
const SettlementTwin& PayableSettlement();

// A ticked document and the amount settled on it now.
struct SettlementLine
{
    int inOutRecnum = 0;
    Decimal4 amount;
};

struct SettlementInput
{
    bool methodChosen = false;
    int payMethod = 0;          // ValueOrder of the payment method
    bool kindChosen = false;
    bool advance = false;       // 单据类型 "预收款"/"预付款"
    QString sellManText;        // the 经办人 box as shown
    QString sellMan;            // the chosen person's code
    QString amountText;         // advance amount
    int clientId = 0;           // advance partner; 0: none
    bool listOpen = false;
    QList<SettlementLine> lines;  // ticked rows in list order
};

enum class SettlementField { None, Method, Kind, SellMan, Amount, Partner, List };

struct SettlementProblem
{
    QString message;  // empty with a field: stop without a word
    SettlementField field = SettlementField::None;
    bool ok() const { return field == SettlementField::None; }
};

struct SettlementResult
{
    bool saved = false;
    QString code;     // the settlement's number (after a commit)
    QString refusal;  // a document the amounts no longer fit; nothing written
    QSqlError error;
};

// The note's one row.
struct SettlementNote
{
    QString kindText, methodText, code, amountText, sellManName, partnerName, operatorName;
    QDate date;  // null: the server's date (a reprint gives the row's)
};

namespace Settlements {

// The working list: open documents of the side approved in [from, to + 1
// day), optionally of one partner.  Bound in order: from, the day after
// to, [partner].
QString listSql(const SettlementTwin& twin, bool onePartner);
QVariantList listValues(const QDate& from, const QDate& to, int clientId);

// The check before a save, stopping at the first failure.
SettlementProblem check(const SettlementTwin& twin, const SettlementInput& input);

// One transaction: the number of the side's series; an advance's ledger row,
// or per line (in order) the document locked and its amounts re-read, the
// ledger row, `SKMoneys` raised and `SKDate` set when it is cleared.  An
// amount taking the settled sum past the document's amount (in its sign)
// refuses the whole save naming the document.
SettlementResult save(QSqlDatabase db, const SettlementTwin& twin, const SettlementInput& input,
                      const QString& operatorId);

// The note's data: the company (variables and COMname/COMtel), the row's
// texts, the amount (a figure when it reads as one) and the note's date.  Throws ReportError when the company cannot
// be read.
ReportData noteData(QSqlDatabase db, const SettlementNote& note);
// The rendered note (ReportError on a bad template).
RenderedReport render(QSqlDatabase db, const SettlementTwin& twin, const SettlementNote& note);

} // namespace Settlements
