#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The rights of operators (UserPower) against the rights tree (PowerQX):
// what the rights form reads and writes.  Every write is one transaction.
namespace OperatorRights {

struct PowerRow
{
    int code = 0;
    QString name;
    int parent = 0;
};

struct OperatorAccount
{
    QString id;
    QString name;
};
// Every operator account, ordered by id; empty with `error` after a failed read.
QList<OperatorAccount> operatorAccounts(QSqlDatabase db, QSqlError* error);

// The rights an operator does not hold, plus the held groups (a held group
// stays the parent of its withheld children); top levels first.
QList<PowerRow> withheldRights(QSqlDatabase db, const QString& userId, QSqlError* error);
// The rights an operator holds; top levels first.
QList<PowerRow> grantedRights(QSqlDatabase db, const QString& userId, QSqlError* error);

// The first searchable right whose name contains the text (letter case
// ignored); 0 when none does, -1 after a failed read.
int findRight(QSqlDatabase db, const QString& text, QSqlError* error);

enum class WriteOutcome { Done, Missing, SameOperator, SourceMissing, Failed };
// The operator's rows become exactly these codes.  Each write locks the
// account first: rights are never written for an account removed meanwhile
// (Missing), so a later account of that id inherits nothing.
WriteOutcome SaveOperatorRights(QSqlDatabase db, const QString& userId, const QList<int>& codes, QSqlError* error);
// The operator's rows become those of another operator, read before any row
// is deleted.  Refused for the operator itself (SameOperator) and for a
// source account removed since it was copied (SourceMissing).
WriteOutcome PasteOperatorRights(QSqlDatabase db, const QString& fromId, const QString& toId, QSqlError* error);
WriteOutcome RemoveOperatorRights(QSqlDatabase db, const QString& userId, QSqlError* error);

enum class RemoveOutcome { Removed, OwnAccount, MasterOperator, Missing, Failed };
// Deletes the account and its rights.  The logged-in operator's own account is
// refused, and so is the master operator's: without it nobody could reset a
// password again.
RemoveOutcome RemoveOperator(QSqlDatabase db, const QString& userId, const QString& loggedInId, QSqlError* error);

} // namespace OperatorRights
