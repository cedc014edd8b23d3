#pragma once

#include "core/Rights.h"
#include "core/SqlFilters.h"
#include "core/SheetImport.h"

#include <QList>
#include <QMap>
#include <QSqlError>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The rules of the personnel list and the phone book, callable without a
// window.
namespace PersonList {

// What the list shows: a department (its subtree with `subtree`), or the
// search panel's conditions over all departments.
struct Filter
{
    int departId = -1;       // -1: no department condition
    bool subtree = false;
    QString code;            // contains
    QString name;            // contains
    int roles = 0;           // `UserClass` bits that must all be set
    bool includeInactive = false;
    int birthdayDays = -1;   // birthday this year from today to today + n days; -1 none
};

// The list statement with its computed columns (post and title texts,
// `PensonSx`, `I_signedName`, `DepartName`, `BirthDay`), values in order.
SqlCondition listStatement(const Filter& filter);

// The phone book: code and name contain, post (`ValueOrder` of list 2, -1
// any), duty (0 all, 1 on duty, 2 off duty).
SqlCondition phoneBookStatement(const QString& code, const QString& name, int post, int duty);

// Files a person under another department; false when it failed or the person is gone.
bool moveToDepartment(QSqlDatabase db, const QString& code, int departId);

enum class RemoveOutcome { Deleted, OwnPerson, MasterOperator, InUse, Failed };
// Deletes a person with its operator account, the account's rights and its
// data scope in one transaction.  Refused for the logged-in operator's own
// person, for the master operator and for a person any record names (a
// document, an order, a wage, a target, a job ...): InUse, with `uses` the
// kinds of record that name him ("库房单据、费用单据"); nothing is deleted.
RemoveOutcome remove(QSqlDatabase db, const QString& code, const QString& loginUser, QString* uses = nullptr);

// The properties a batch change writes; unset ones stay as they are.
struct BatchChange
{
    QMap<int, bool> roles;           // `UserClass` bit → set or cleared
    std::optional<bool> inactive;    // "人员停用": I_signed 0
    std::optional<bool> isOperator;  // `FlagInt` bit 1 and the operator account
    // each amount: the text typed for it, when it is to be written
    std::optional<QString> basicSalary;
    std::optional<QString> otherAllowance;
    std::optional<QString> salesRate;
    std::optional<QString> serviceRate;
    std::optional<QString> materialRate;
    bool isEmpty() const;
};

// Why a batch change is refused before anything is written, or empty: an
// amount that is blank or no number (a blank would wipe the amount of every
// listed person), and clearing "系统操作员" while the master operator or the
// logged-in operator is listed.
QString batchRefusal(const QStringList& codes, const BatchChange& change, const QString& loggedInId);

struct BatchResult
{
    enum class Outcome { Applied, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString refusal;  // Refused: the message of batchRefusal
    QSqlError error;
};
// Writes the change to every person of `codes` in one transaction: all or
// none; refused as batchRefusal says.
BatchResult applyBatch(QSqlDatabase db, const QStringList& codes, const BatchChange& change,
                       const QString& loggedInId);

// The fields of the person import.
QList<ImportField> importFields();

// Writes imported persons into one department; a code that exists is
// skipped and named.
class PersonImportSink : public ImportSink
{
public:
    explicit PersonImportSink(int departId) : m_departId(departId) {}
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("DepartPeson"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    int m_departId;
};

} // namespace PersonList

// The persons' messages of the SMS send list (dx.dxlx): the staff's (the
// personnel list, the staff birthdays), listed in the queue, and the plain
// list over the persons' fields.
inline constexpr int SmsStaffKind = 9;
inline constexpr int SmsPersonsPlainKind = 4;
// Registers them with the send list (masterdata/SmsSendList.h); a second
// call changes nothing.  RegisterMasterdataTargets() calls it.
void RegisterPersonSmsKinds();
