#pragma once

#include <QList>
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

// The database's program version; false when it differs from ProgVersion.
bool VersionMatches();
// Every operator, ordered by id.
QList<OperatorItem> LoadOperators(bool* ok = nullptr);
// Operator id and name from a combo text "id|name"; a text without "|"
// gives an empty id.  The name is cut to at most 10 bytes.
OperatorItem ParseOperatorText(const QString& text);

enum class PasswordCheck { Accepted, Rejected, QueryFailed };
PasswordCheck CheckPassword(const QString& userId, const QString& password);

// Terminal admission for an operator (the master operator is exempt); shows
// the refusal message itself.
bool CheckTerminal(const QString& userId);

// Fills the login state of DM_data after an accepted password.  Returns false
// when the terminal was refused (LoginOK stays 0).
bool FillLoginState(const QString& userId, const QString& userName);

// Number formats from a decimal count.
QString DecimalFormat(int count);
QString DecimalDisplayFormat(int count);

} // namespace LoginService

// The scope filters of the logged-in operator, built from DataGuanxia.  They
// are SQL fragments made only of the program's own text and integer ids.
QString DepartScopeFilter();
QString StoreScopeFilter();
QString GoodsScopeFilter();
QString PartnerScopeFilter(int kind);
