#pragma once

#include "core/DocumentLine.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <array>
#include <optional>

// A receipt or payment as a money voucher dialog gathered it: the boxes'
// texts and the ids picked, nothing written.  The dialogs check it
// (CheckMoneyVoucher) and hand it to their member's write, which runs inside
// a transaction (their own, or a print or approval step's).

// The boxes a check failure points at.
enum class MoneyVoucherField {
    None, Partner, Department, Date, Person, Total,
    Cash, Bank, Bank2, Bank3,     // the account boxes
    CashAmount, BankAmount, Bank2Amount, Bank3Amount,
    Balance, VoucherCodes, VoucherAmount, OtherName, OtherAmount, Notes,
};

struct MoneyVoucherTender
{
    int accountId = 0;          // KemuID; 0: no account picked
    QString amountText;
};

// Whom a document names, as a voucher reads it with the document and as
// the write finds it under lock: its partner (0: none), member code, the
// name it gives (the partner of a member whose partner is a name) and its
// department; texts trimmed.
struct MoneyVoucherParties
{
    int clientId = 0;
    QString customCode;
    QString userName;
    int departId = 0;

    bool operator==(const MoneyVoucherParties&) const = default;
};

struct MoneyVoucherInput
{
    bool payment = false;       // SyInout 1
    int kind = 0;               // SyType
    int sourceId = -1;          // FixNum; -1: a free entry
    QString sourceCode;         // CarCode (业务单号, 销售单号, 采购单号)
    QString customCode;
    QString userName;
    int clientId = 0;           // 门店 or 供应商
    int departId = 0;
    QString person;             // code of 收款人员 / 付款人员; empty: the operator
    QString dateText;           // "yyyy-mm-dd hh:nn"
    QString nextDateText;       // 下次收款日期 / 下次付款日期
    QString notes;
    QString comeNote;           // the summary as stored
    QString totalText;
    // cash, bank, bank 2, bank 3
    std::array<MoneyVoucherTender, 4> accounts;
    QString shownBalanceText;   // 客户余额 as the dialog showed it
    // What the source had settled when the dialog read it (a service order's
    // received or paid sum); empty: not compared.
    QString readSettledText;
    // Whom the document named when the dialog read it; none: not compared.
    // The write books on the document's row as it locks it and refuses when
    // that row names others (another station moved the document meanwhile).
    std::optional<MoneyVoucherParties> readParties;
    QString balanceText;        // 冲抵余额
    QString voucherCodes;
    QString voucherAmountText;
    QString otherName;
    QString otherAmountText;
    // 保存打印 was pressed, to this output
    bool print = false;
    PrintOutput output;
};

// A box holds an amount when its text is a figure as a clerk types it
// (Decimal4::typed); an empty box holds none.
std::optional<Decimal4> MoneyAmount(const QString& text);
// A box holds text that is neither empty nor a figure: refused by the box's
// name, never taken for an empty box.
bool MoneyTextWrong(const QString& text);
// A valid "yyyy-mm-dd hh:nn" text, or an invalid date-time.
QDateTime MoneyVoucherDate(const QString& text);

struct MoneyVoucherLeadCheck
{
    MoneyVoucherField field;    // Partner or Department: must be chosen
    QString message;
};

// What differs between the members' checks.
struct MoneyVoucherRules
{
    bool payment = false;                   // "付款" instead of "收银" in the messages
    QList<MoneyVoucherLeadCheck> leads;     // the member's first checks
    // The partner is a name, typed or picked (UserName): its lead check
    // wants the text, not a listed partner.
    bool partnerByName = false;
    bool offersBalance = false;             // 冲抵余额 counts
    bool offersVouchers = false;            // 代金券额 counts
};

struct MoneyVoucherProblem
{
    QString message;
    MoneyVoucherField field = MoneyVoucherField::None;
    QSqlError error;            // a failed read

    bool ok() const { return message.isEmpty() && !error.isValid(); }
};

// The member a voucher names, found by its code or telephone (the first
// member in use, by CustomID): its code and name as stored (trimmed) and its
// balance (DanMoneys, exact).
struct MoneyVoucherCustomer
{
    QString code;
    QString name;
    Decimal4 balance;
};
// A typed text finds the member in use whose code it is; only when none
// has that code, the oldest whose telephone it is.  Nothing when none, or
// the read failed (`error` set).
std::optional<MoneyVoucherCustomer> FindMoneyVoucherCustomer(QSqlDatabase db, const QString& codeOrTel, QSqlError* error);
// The same member's key; 0 when none.
int FindMemberId(QSqlDatabase db, const QString& codeOrTel, QSqlError* error);

// Whether any cash or bank account exists to split an amount over; true
// when the look-up fails (the check then speaks for itself).
bool MoneyAccountsExist(QSqlDatabase db);

// The check before saving, stopping at the first failure.  Vouchers are
// checked whatever parameter 7 says (known, unused, not void, their amounts
// covering 代金券额); parameter 7 adds the department and date checks.
MoneyVoucherProblem CheckMoneyVoucher(QSqlDatabase db, const MoneyVoucherInput& input, const MoneyVoucherRules& rules);

// What a write did.
struct MoneyVoucherResult
{
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Failed;
    QString message;            // a refusal's text
    QSqlError error;            // a failure's cause
    int recnum = 0;             // SyRecnum
    QString code;               // DanJucode
    Decimal4 amount;            // the total
    // A refusal because the source changed since it was read: what it has
    // settled and what is left now, as the write read them under lock.
    QString settledNow;
    QString outstandingNow;
    std::optional<RenderedReport> pages;  // rendered inside the write when printing

    bool saved() const { return status == Status::Saved; }
};

// The messages of the save.
inline const QString MoneyVoucherSaveFailed = QStringLiteral("保存出错, 请检查原因！");
inline const QString MoneyVoucherBalanceShort = QStringLiteral("客户余额不足！");
// A document number that names no document of the member (in its scope).
inline const QString MoneyVoucherNumberUnknown = QStringLiteral("该单号不存在！");
