#pragma once

#include "core/DocumentLine.h"
#include "core/MoneyVoucher.h"
#include "platform/report/ReportEngine.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

// The cash and bank journal `FinSyInfo`: one row per receipt or payment of
// money, whatever its source.  The money voucher dialogs, the account
// transfer and the deletes of documents write it through these routines,
// always inside the caller's transaction (they open none of their own, so a
// failure fails the caller's step).

// SyInout: payments are stored with positive amounts and told apart here.
enum TSyInout : int { syReceipt = 0, syPayment = 1 };

// SyType: the source kind of a row (FixNum and CarCode name the source).
enum TSyType : int {
    stMemberTopUp = 1,
    stOtherIncomeExpense = 2,
    stExpenseApplication = 3,
    stReimbursement = 4,
    stPurchasePayment = 11,
    stSalesReceipt = 12,
    stOutsourcingPayment = 13,
    stServiceReceipt = 20,
    stSubcontractPayment = 21,
    stOtherReceiptPayment = 100,
    stAccountTransfer = 200,
};

// One money part of a row: an account part carries its account (KemuID),
// the balance, voucher and other parts none.  A part not given is NULL, and
// so is its account column.
struct JournalPart
{
    int accountId = 0;
    std::optional<Decimal4> amount;
};

struct JournalEntry
{
    TSyInout direction = syReceipt;
    int kind = stMemberTopUp;
    int sourceId = -1;          // FixNum; -1 for a free entry
    QString sourceCode;         // CarCode
    QString customCode;
    QString userName;
    int clientId = 0;           // 0: none
    int departId = 0;           // 0: none
    QString syMan;              // who received or paid
    QString inputMan;           // the operator
    QDateTime syDate;           // invalid: the server's time
    QString notes;
    QString comeNote;
    std::optional<Decimal4> total;
    // cash, bank, bank 2, bank 3
    std::array<JournalPart, 4> accounts;
    std::optional<Decimal4> balance;   // HYMoney: paid from the customer's stored balance
    std::optional<Decimal4> vouchers;  // DJQMoney
    QString voucherCodes;              // DJQCodeList
    QString otherName;
    std::optional<Decimal4> other;
};

// A written row: its key and its voucher number.
struct JournalRow
{
    int recnum = 0;
    QString code;
};

// Money moved from one cash or bank account to another: a payment row on the
// account it leaves and a receipt row on the one it enters, both of kind 200
// with one voucher number.  An account of kind 2 (cash) takes the amount as
// its cash part, any other as its first bank part; the amount keeps the sign
// typed, and one account may stand on both sides.
struct TransferEntry
{
    int departId = 0;
    QString syMan;
    QString inputMan;
    QDateTime syDate;           // invalid: the server's time
    QString notes;
    QString summary;            // ComeNote; empty: "账务转出" / "账务转入"
    Decimal4 amount;
    int outAccount = 0;         // KemuID
    int inAccount = 0;
};

struct TransferRows
{
    JournalRow out;
    JournalRow in;
};

namespace Journal {

// The journal row of a voucher dialog's checked input; the operator enters
// it and receives or pays when no person was chosen.
JournalEntry entryOf(const MoneyVoucherInput& input, const QString& operatorId);

// The numbering series of a direction: 26 receipts, 27 payments.
int seriesOf(TSyInout direction);

// Inserts the row, then numbers it from the direction's series (the text of
// its key when the series yields no code).
bool insert(QSqlDatabase db, const JournalEntry& entry, JournalRow& row, QSqlError* error = nullptr);

// Writes the two rows of a transfer and numbers them from series 35 (the
// out row's key as text when the series yields no code).  An account that
// does not exist fails.
bool transfer(QSqlDatabase db, const TransferEntry& entry, TransferRows& rows, QSqlError* error = nullptr);

// The printed voucher of a journal row (ReportError on a bad template).
RenderedReport render(QSqlDatabase db, int recnum, const QString& templateName);

// The rows a stock document owns: those of its voucher kind (SyType) that
// name its key as their source, or that name no source and carry its number
// (typed by hand in earlier versions).  Another row quoting the number is no
// row of the document.  Kind 0: the document owns none.
struct DocumentRows
{
    int voucherKind = 0;
    int key = 0;
    QString number;
};

// The condition on FinSyInfo's columns for those rows, with its values.
QString documentRowsCondition();
QVariantMap documentRowsValues(const DocumentRows& doc);

// A document is deleted: a reversal copy of every row it owns (voucher
// number + "HC", the server's time, every amount negated); the rows
// themselves stay.  Returns the copies written, -1 on error.
int reverseDocument(QSqlDatabase db, const DocumentRows& doc, QSqlError* error = nullptr);

// Reconciled by the operator now, and undone; a row that no longer exists
// fails ("该记录已不存在").
bool reconcile(QSqlDatabase db, int recnum, const QString& operatorId, QSqlError* error = nullptr);
bool undoReconcile(QSqlDatabase db, int recnum, QSqlError* error = nullptr);

// A document's partner changed (DocumentPartner::move): the rows it owns
// (and their reversal copies) follow; with `partnerName` their UserName too.
bool changePartner(QSqlDatabase db, const DocumentRows& doc, int clientId, QSqlError* error = nullptr,
                   const std::optional<QString>& partnerName = std::nullopt);

} // namespace Journal
