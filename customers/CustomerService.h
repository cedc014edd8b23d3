#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// CustomFlag bits (TCustomFlag).
enum TCustomFlag : int { cfDisabled = 1, cfBlacklisted = 2 };

// One customer as the record dialog edits it.
struct CustomerRecord
{
    int id = 0;                     // CustomID; 0 for a new customer
    // The version of what the record writes as read (RecordVersion.h; the
    // balances are not part of it); empty: not compared.
    QString version;
    QMap<QString, QString> texts;   // the text columns (TextColumns()) by name
    QVariant customType;            // integer or NULL
    QVariant departId;              // integer or NULL
    QVariant birthDate;             // QDate or NULL
    // numeric(18,4) as exact text, or NULL
    QVariant discount;              // DisCount
    QVariant initPoints;            // InitJifen
    QVariant points;                // DanJifen
    QVariant initMoney;             // InitMoneys
    QVariant money;                 // DanMoneys
    bool disabled = false;          // CustomFlag bit 1
    bool blacklisted = false;       // CustomFlag bit 2
    // read only: names of the type and department, for a stored one the
    // operator's lists lack
    QString typeName;
    QString departName;
};

namespace Customers {

// The text columns of CustomInfo the dialog writes, in the dialog's order.
const QStringList& TextColumns();

// Reads a customer; false when there is none or the read failed.  A failure
// goes to `error` when given (the caller tells it), else to the error log.
bool read(QSqlDatabase db, int id, CustomerRecord* record, QSqlError* error = nullptr);

// Which control a check refers to.
enum class Field { None, Code, Name, Type, Tel, Department, Balance };
struct Problem
{
    QString message;
    Field field = Field::None;
    // refused because the stored balance moved since the dialog read it
    bool balanceMoved = false;
    bool isEmpty() const { return message.isEmpty(); }
};

// The first check the record fails, in the dialog's order: "客户编号不能为空!",
// "客户编号重复!" (another customer holds the code, letter case aside),
// "客户名称不能为空!", "客户类型不能为空!", "客户电话不能为空!", "部门不能为空!".
Problem check(QSqlDatabase db, const CustomerRecord& record);
// The department check of it: a customer belongs to a department.
Problem checkDepartment(const QVariant& departId);

// The message of a save refused because the stored balance changed since the
// dialog read it (the dialog then shows the stored balances).
QString StaleBalanceMessage();

// Checks and writes the customer in one transaction; a new customer's id is
// set, and the record's version the save left.  An existing customer whose
// record was saved elsewhere since `record.version` was read is refused with
// RecordChangedText, nothing written.  For an existing customer, a changed 当前金额 or 当前积分 is booked as
// one member transaction (kind 1, "手工调整") through the member account, and
// refused (nothing written) when the stored balance is no longer the one
// `loadedMoney`/`loadedPoints` hold.  Balances the dialog did not change are
// never written.  Empty problem on success; a failure's message is
// "保存失败,请重新操作!".
Problem save(QSqlDatabase db, CustomerRecord& record, const QVariant& loadedMoney, const QVariant& loadedPoints);

// A customer as a document names it: id, name, phone and address.
struct Contact
{
    int id = 0;
    QString name, tel, address;
};
// The customer with this code (trimmed, letter case ignored); nothing when
// none has it, and when the read failed, `error` then saying why.
std::optional<Contact> contactByCode(const QSqlDatabase& db, const QString& code, QSqlError* error = nullptr);

} // namespace Customers
