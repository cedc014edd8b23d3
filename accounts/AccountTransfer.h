#pragma once

#include "masterdata/Journal.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

// "账务转移": money moved between two cash or bank accounts, written as the
// journal's pair of rows (Journal::transfer).

// The boxes of the dialog as it gathered them.
struct AccountTransferInput
{
    int departId = 0;
    QString personText;         // the person box as shown
    QString person;             // the chosen person's code; empty: the operator
    QString dateText;           // "yyyy-mm-dd hh:nn"
    QString amountText;
    int outAccount = 0;         // KemuID picked; 0: none
    int inAccount = 0;
    QString summary;
    QString notes;
    bool print = false;         // 保存打印, to this output
    PrintOutput output;
};

enum class AccountTransferField { None, Department, Date, Person, Amount, OutAccount, InAccount };

struct AccountTransferProblem
{
    QString message;
    AccountTransferField field = AccountTransferField::None;
    bool ok() const { return message.isEmpty(); }
};

struct AccountTransferResult
{
    bool saved = false;
    QSqlError error;
    TransferRows rows;
    std::optional<RenderedReport> pages;   // rendered inside the save when printing
};

namespace AccountTransfers {

// The transfer's printed voucher.
inline const QString TemplateName = QStringLiteral("账务转移单");

// The check before saving, stopping at the first failure.
AccountTransferProblem check(const AccountTransferInput& input);

// Both rows, their number and, when printing, the print counter of the pair
// (kind 16) and the rendered voucher, in one transaction of its own: a
// failure leaves nothing.
AccountTransferResult save(QSqlDatabase db, const AccountTransferInput& input, const QString& operatorId);

// The printed transfer: its number, date, department, person, amount, the
// out account and its part (as CashName, CashMoney) and the in account and
// its part (BankName, BankMoney: the names the journal's vouchers print),
// summary and remark (ReportError on a bad
// template).
RenderedReport render(QSqlDatabase db, int outRecnum);

} // namespace AccountTransfers
