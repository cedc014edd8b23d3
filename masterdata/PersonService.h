#pragma once

#include "core/SqlFilters.h"
#include "core/Rights.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

// Role bits of `DepartPeson.UserClass`.
enum TUserClass {
    ucDriver = 1, ucSalesman = 2, ucFinance = 4, ucStorekeeper = 8,
    ucOtherStaff = 16, ucPorter = 32, ucProduction = 64, ucServiceTech = 128
};
// Kinds of data-scope rows (`DataGuanxia.Typeflag`).
enum TDataScopeKind { gxDepartment = 0, gxStore = 1, gxPartnerType = 2, gxGoodsCatalog = 3 };
// `FlagInt` bit of a person who is a system operator.
inline constexpr int PersonOperatorFlag = 1;

// One person as the person record writes it: nullable fields are QVariants
// (NULL when their text was not a number or a date).
struct PersonRecord
{
    QString version;     // the person row's version as read (RecordVersion.h); empty: not compared
    QString code;
    QString name;
    QVariant departId;   // set when the person is added
    QVariant sex;        // text; NULL stays NULL
    QVariant age;        // integer
    QVariant birthday;   // date
    QString nativePlace;
    QString idNumber;
    QString mobile;
    QString phone2;
    QString email;
    QString qq;
    QString weixin;
    QString education;
    QString school;
    QString address;
    QVariant post;       // ValueOrder of dictionary list 2
    QVariant title;      // ValueOrder of dictionary list 3
    QVariant onWorkDate; // NULL when there is none
    QVariant offWorkDate;
    QVariant basicSalary;
    QVariant otherAllowance;
    QVariant salesRate;
    QVariant serviceRate;
    QVariant materialRate;
    QString remark;
    QString licence;
    bool onDuty = true;
    int userClass = 0;
    bool isOperator = false;
};

// A scope node: a partner-type or goods-catalog node and its caption.
struct ScopeNode
{
    int id = 0;
    QString text;
    bool operator==(const ScopeNode& o) const { return id == o.id; }
};

// An operator's data scope.
struct PersonScope
{
    QList<int> departments;
    QList<int> stores;
    QList<ScopeNode> partnerTypes;
    QList<ScopeNode> goodsCatalogs;
};

namespace Persons {

// The person picker's list: the persons of the operator's departments with
// their department's name and their roles as words (bit 16 last), persons
// without a department first.
PickerList pickerList();
// The person picker's own conditions over DepartPeson a: the signed-on
// persons unless `withStopped`, each ticked role bit (0 to 7) and the
// caller's role kind (-1: none), the department (0: any).
SqlCondition pickerConditions(bool withStopped, const QList<int>& roleBits, int roleKind, int departId);

// What a person's scope may tick: every department (by id) and every store
// (by name), names trimmed; a failed read gives none.
QList<ScopeNode> scopeDepartments(QSqlDatabase db);
QList<ScopeNode> scopeStores(QSqlDatabase db);

// Reads a person and its scope; false when there is no such person.
bool read(QSqlDatabase db, const QString& code, PersonRecord* record, PersonScope* scope);

struct SaveResult
{
    // Changed: the person was saved elsewhere since `record.version` was read.
    enum class Outcome { Saved, CodeTaken, AccountMustStay, Changed, Failed };
    Outcome outcome = Outcome::Failed;
    QString version;              // Saved: the person row's version the save left
    bool accountCreated = false;  // "添加操作员:" is due
    KeptAccount keptAccount = KeptAccount::None;  // AccountMustStay: whose
    QSqlError error;
};
// Writes the person row, the department and store scope and the operator
// account in one transaction (nothing at all when any of it fails).  Adding
// also writes the node scope the form holds (a new person has no rows yet);
// modifying leaves the node rows, which are written as they are chosen.
// The account is created with the initial password, updated (name,
// `C_deptid` 1) or deleted; scope rows stay.  `FlagInt` keeps its other bits.
// Clearing the operator box of the master operator or of the logged-in
// operator is refused (AccountMustStay) and writes nothing.
SaveResult save(QSqlDatabase db, bool adding, const PersonRecord& record, const PersonScope& scope,
                const QString& loggedInId);

// Writes or deletes one node scope row of a saved person at once.
bool addScopeNode(QSqlDatabase db, const QString& code, int kind, int nodeId, QSqlError* error = nullptr);
bool removeScopeNode(QSqlDatabase db, const QString& code, int kind, int nodeId, QSqlError* error = nullptr);

} // namespace Persons
