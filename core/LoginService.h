#pragma once

#include <QList>
#include <QSqlError>
#include <QString>

// The login's rules, callable without a window: the version check, the
// operator list, the password check, terminal admission and the login state.

struct OperatorItem
{
    QString id;
    QString name;
    QString text() const { return id + QLatin1Char('|') + name; }
};

namespace LoginService {

// The message of every failure after which the login cannot go on.
inline constexpr char SystemFailureText[] = "系统出现异常，请联系管理员！";

// Writes a failed read of the login to the error log and shows
// SystemFailureText.
void ReportFailure(const QSqlError& error, const QString& procTag);

enum class VersionCheck { Matches, Differs, Failed };
// The database's program version against ProgVersion.
VersionCheck CheckVersion(QSqlError* error = nullptr);
// Every operator, ordered by id.
QList<OperatorItem> LoadOperators(bool* ok = nullptr);
// Operator id and name from a combo text "id|name"; a text without "|"
// gives an empty id.  The name is cut to at most 10 bytes.
OperatorItem ParseOperatorText(const QString& text);

enum class PasswordCheck { Accepted, Rejected, QueryFailed };
// The id compares without letter case; `storedId` receives the operator's
// id as stored, `error` a failed read.
PasswordCheck CheckPassword(const QString& userId, const QString& password, QString* storedId = nullptr,
                            QSqlError* error = nullptr);

enum class Admission { Admitted, Refused, Failed };
// Terminal admission for an operator (the master operator is exempt); shows
// the refusal message itself.  A failed read is Failed, never a refusal.
Admission CheckTerminal(const QString& userId, QSqlError* error = nullptr);

enum class LoginFill { LoggedIn, TerminalRefused, Failed };
// Fills the login state of DM_data after an accepted password.  On a refused
// terminal LoginOK stays 0.  Any failed read leaves the whole login state
// empty (no operator, no rights, scopes that list nothing), writes the error
// log and shows SystemFailureText: the program must not go on.
LoginFill FillLoginState(const QString& userId, const QString& userName);

// The login state of nobody.
void ClearLoginState();

// Number formats from a decimal count.
QString DecimalFormat(int count);
QString DecimalDisplayFormat(int count);
// The places a decimal count shows: 1 to 4 as set, 2 for any other.
int DecimalPlaces(int count);

} // namespace LoginService

// The scope filters of the logged-in operator, built from DataGuanxia.  They
// are SQL fragments made only of the program's own text and integer ids.
// `error`, when given, receives a failed read (the text is then empty).
QString DepartScopeFilter(QSqlError* error = nullptr);
QString StoreScopeFilter(QSqlError* error = nullptr);
QString GoodsScopeFilter(QSqlError* error = nullptr);
QString PartnerScopeFilter(int kind, QSqlError* error = nullptr);
