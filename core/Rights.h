#pragma once

#include <QString>
#include <functional>

// The built-in master operator: its trimmed id is "admin" in any letter case.
// The one test for it, wherever the program asks.
bool isMasterOperator(const QString& userId);

// Accounts no form may delete: the master operator's (without it nobody could
// reset a password again) and the logged-in operator's own.  The database
// keeps the master operator's account too (a trigger of z_sys_user).
enum class KeptAccount { None, OwnAccount, MasterOperator };
KeptAccount accountMustStay(const QString& userId, const QString& loggedInId);
// The refusal shown when a change would delete such an account.
QString keptAccountMessage(KeptAccount account);

// Whether the logged-in operator holds a right code; code 0 is held by
// everyone and the master operator holds every code.
bool HasRight(int code);

// Told every code HasRight is asked, held or not (the rights test's net for
// the codes a form asks without naming them); none by default.
void SetRightAskedObserver(std::function<void(int code)> observer);
