#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Changing an operator's password.  No stored password is ever read back:
// an operator proves the old one, and the master operator may set another
// operator's password without it (a reset).
namespace PasswordChange {

// The login's password box takes no more.
inline constexpr int MaxLength = 10;

// The accounts the logged-in operator may change: c_userid, c_username and
// c_name (the department of the operator's person row).  For an ordinary
// operator one bound value, the own id, limits it to the own row.
QString listStatement(bool everyAccount);
bool listsEveryAccount(const QString& loggedInId);

// Whether the old password must be given to change `targetId`.
bool needsOldPassword(const QString& loggedInId, const QString& targetId);

enum class Outcome { Changed, NoOperator, NotAllowed, BlankNew, TooLong, Mismatch, WrongOld, Missing, Failed };

// Checks and stores a new password (trimmed, as the login compares it) for
// the target account; nothing is written unless every check holds.
Outcome change(QSqlDatabase db, const QString& loggedInId, const QString& targetId, const QString& oldPassword,
               const QString& newPassword, const QString& confirmation, QSqlError* error = nullptr);

// What the user is told.
QString message(Outcome outcome);

} // namespace PasswordChange
