/*
 * Loads, checks and saves customer records, and finds a contact by its code. save() works on a
 * copy inside one transaction: it locks an existing row and compares its version, runs check(),
 * books a changed balance through the member account and then writes the other columns, so that
 * booking and record succeed or fail together. The caller's record receives the id and the version
 * only after success. Reading, inserting, updating and the version share the same column lists,
 * and values are matched to them by position.
 */
#include "customers/CustomerService.h"

#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"
#include "customers/MemberAccount.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace Customers {

namespace {
// numericValues() and the array of pointers in read() must keep this order, because figures and
// columns are paired by position alone.
const QStringList NumericColumns = {QStringLiteral("DisCount"), QStringLiteral("InitJifen"),
                                    QStringLiteral("DanJifen"), QStringLiteral("InitMoneys"),
                                    QStringLiteral("DanMoneys")};

// A null of string type, because the figures are held as text and cast to numeric by the
// statements.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Keeps "nothing chosen" apart from the number 0; check() tests for it with isNull().
QVariant nullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// NULL counts 0, as every reader of the balances takes it.
Decimal4 valueOf(const QVariant& v)
{
    // Text that is no number becomes an invalid value and not 0, so save() can refuse it; taken as
    // 0, a mistyped balance would be booked as the loss of the whole amount.
    return v.isNull() ? Decimal4() : Decimal4::parse(v.toString()).value_or(Decimal4::invalid());
}

QList<QVariant> numericValues(const CustomerRecord& r)
{
    return {r.discount, r.initPoints, r.points, r.initMoney, r.money};
}

// A customer's version: what the record writes, not the balances the member
// account moves (the balance boxes have a rule of their own), so that a
// top-up or a sale elsewhere is no change to the record.
QString versionSql()
{
    QStringList columns = TextColumns();
    // The flags take part with their two lowest bits only, the ones updateCustomer() replaces, so
    // a change to a higher bit is no conflict. A NULL flag counts as 0.
    columns << QStringLiteral("DisCount") << QStringLiteral("InitJifen") << QStringLiteral("InitMoneys")
            << QStringLiteral("CustomType") << QStringLiteral("DepartID") << QStringLiteral("BirthDate")
            << QStringLiteral("coalesce(CustomFlag, 0) & 3");
    return ColumnsVersionSql(columns);
}

const QString CustomerTable = QStringLiteral("CustomInfo");
const QString ByCustomer = QStringLiteral("CustomID = :key");
} // namespace

// A column added here is read, inserted, updated and made part of the version without a further
// change, as each of those walks this list. The names are also the keys of the record's texts.
const QStringList& TextColumns()
{
    static const QStringList columns = {
        QStringLiteral("CustomCode"),   QStringLiteral("CustomName"),    QStringLiteral("CustomSex"),
        QStringLiteral("CustomTel"),    QStringLiteral("CustomByTel"),   QStringLiteral("CustomAdder"),
        QStringLiteral("QQ"),           QStringLiteral("Weixin"),        QStringLiteral("Email"),
        QStringLiteral("Zhengjian"),    QStringLiteral("ZhengjianCode"), QStringLiteral("CustomGs"),
        QStringLiteral("Faren"),        QStringLiteral("GSRegCode"),     QStringLiteral("Zhucezhijin"),
        QStringLiteral("GSChuZhenCode"), QStringLiteral("GSBankInfo"),   QStringLiteral("GSAdder"),
        QStringLiteral("JszCode"),      QStringLiteral("DanbaoRen"),     QStringLiteral("DanbaoSex"),
        QStringLiteral("DanbaoTel"),    QStringLiteral("DanbaoAdder"),   QStringLiteral("DanbaoZJ"),
        QStringLiteral("DanbaoZJCode"), QStringLiteral("DanbaoGs"),      QStringLiteral("Notes")};
    return columns;
}

// False means either a failed query or a missing row, and only the failure sets the error. The
// caller's record is left untouched in both cases.
bool read(QSqlDatabase db, int id, CustomerRecord* record, QSqlError* error)
{
    QStringList select = TextColumns();
    // Cast to text so that the figures arrive with their exact decimals and do not pass through a
    // floating-point number.
    for (const QString& c : NumericColumns)
        select << c + QStringLiteral("::text");
    select << QStringLiteral("CustomType") << QStringLiteral("DepartID") << QStringLiteral("BirthDate")
           << QStringLiteral("CustomFlag")
           << QStringLiteral("(select t.TypeName from CustomInfo_Type t where t.CustomType = c.CustomType)")
           << QStringLiteral("(select d.DepartName from Department d where d.DepartID = c.DepartID)") << versionSql();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ") + select.join(QStringLiteral(", "))
              + QStringLiteral(" from CustomInfo c where CustomID = ?"));
    AddBindValue(q, id);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        else
            LogIgnoredError(q.lastError(), QStringLiteral("CustomerService.read"), {});
        return false;
    }
    if (!q.next())
        return false;
    CustomerRecord r;
    r.id = id;
    // From here on the values are taken by position, in the order of the select list above; a
    // column inserted there has to be read at the same place here.
    int i = 0;
    for (const QString& c : TextColumns())
        r.texts.insert(c, q.value(i++).toString());
    QVariant* numbers[] = {&r.discount, &r.initPoints, &r.points, &r.initMoney, &r.money};
    for (QVariant* n : numbers) {
        const QVariant v = q.value(i++);
        *n = v.isNull() ? nullText() : QVariant(v.toString());
    }
    // NULL is kept as a null, because toInt() would make it 0 and check() would then accept it as
    // a chosen type. The department below is treated alike.
    r.customType = q.value(i).isNull() ? nullInt() : QVariant(q.value(i).toInt());
    ++i;
    r.departId = q.value(i).isNull() ? nullInt() : QVariant(q.value(i).toInt());
    ++i;
    r.birthDate = q.value(i++);
    // A NULL CustomFlag reads as 0, which leaves both marks off.
    const int flags = q.value(i++).toInt();
    r.disabled = flags & cfDisabled;
    r.blacklisted = flags & cfBlacklisted;
    r.typeName = q.value(i++).toString();
    r.departName = q.value(i++).toString();
    r.version = q.value(i++).toString();
    *record = r;
    return true;
}

Problem check(QSqlDatabase db, const CustomerRecord& record)
{
    const QString code = record.texts.value(QStringLiteral("CustomCode")).trimmed();
    if (code.isEmpty())
        return {QStringLiteral("客户编号不能为空!"), Field::Code};
    QSqlQuery q(db);
    // The customer's own id is excluded, so an unchanged code passes. The code is compared trimmed
    // because that is how it is stored.
    q.prepare(QStringLiteral("select 1 from CustomInfo where CustomCode = ? and CustomID <> ? limit 1"));
    AddBindValue(q, code);
    AddBindValue(q, record.id);
    if (!q.exec())
        return {QStringLiteral("保存失败,请重新操作!"), Field::None};
    if (q.next())
        return {QStringLiteral("客户编号重复!"), Field::Code};
    if (record.texts.value(QStringLiteral("CustomName")).trimmed().isEmpty())
        return {QStringLiteral("客户名称不能为空!"), Field::Name};
    if (record.customType.isNull())
        return {QStringLiteral("客户类型不能为空!"), Field::Type};
    if (record.texts.value(QStringLiteral("CustomTel")).trimmed().isEmpty())
        return {QStringLiteral("客户电话不能为空!"), Field::Tel};
    return checkDepartment(record.departId);
}

// Shared by check() and the customer import, so both refuse a missing department with the same
// words. Only null counts as missing.
Problem checkDepartment(const QVariant& departId)
{
    if (departId.isNull())
        return {QStringLiteral("部门不能为空!"), Field::Department};
    return {};
}

QString StaleBalanceMessage()
{
    return QStringLiteral("当前金额或当前积分已在别处变动(如充值)，已显示当前数值，请核对后再修改!");
}

namespace {
// Writes a new customer with its balances as typed.
bool insertCustomer(QSqlDatabase db, CustomerRecord& r, QSqlError& err)
{
    // The columns are built in the order the values are bound further down: the texts, the five
    // figures, then type, department, birth date, flags and operator.
    QStringList columns = TextColumns();
    columns << NumericColumns << QStringLiteral("CustomType") << QStringLiteral("DepartID")
            << QStringLiteral("BirthDate") << QStringLiteral("CustomFlag") << QStringLiteral("InputMan");
    QStringList marks;
    // Figures are bound as text and need the cast; the other values go in as they are.
    for (const QString& c : columns)
        marks << (NumericColumns.contains(c) ? QStringLiteral("?::numeric") : QStringLiteral("?"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into CustomInfo (") + columns.join(QStringLiteral(", "))
              + QStringLiteral(") values (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") returning CustomID"));
    for (const QString& c : TextColumns())
        AddBindValue(q, r.texts.value(c).trimmed());
    for (const QVariant& v : numericValues(r))
        AddBindValue(q, v);
    AddBindValue(q, r.customType);
    AddBindValue(q, r.departId);
    AddBindValue(q, r.birthDate);
    AddBindValue(q, (r.disabled ? cfDisabled : 0) | (r.blacklisted ? cfBlacklisted : 0));
    AddBindValue(q, DM_data ? DM_data->LoginUserID : QString());
    if (!q.exec() || !q.next()) {
        err = q.lastError();
        return false;
    }
    // This sets the id in the working copy of save(), so a transaction that fails afterwards
    // leaves the caller's record without an id.
    r.id = q.value(0).toInt();
    return true;
}

// Writes an existing customer.  The balances change only through the member
// account; here they only go from 0 to NULL or back when the dialog says so
// and the stored value is that value.
bool updateCustomer(QSqlDatabase db, const CustomerRecord& r, QSqlError& err)
{
    QStringList sets;
    for (const QString& c : TextColumns())
        sets << c + QStringLiteral(" = ?");
    // A balance is overwritten only where stored and typed value are equal with NULL taken as 0.
    // Typed 0 over a stored NULL stores 0 and a typed NULL over 0 stores NULL, but 50 over a
    // stored 80 leaves 80.
    sets << QStringLiteral("DisCount = ?::numeric") << QStringLiteral("InitJifen = ?::numeric")
         << QStringLiteral("InitMoneys = ?::numeric")
         << QStringLiteral("DanJifen = case when coalesce(DanJifen, 0) = coalesce(?::numeric, 0) then ?::numeric "
                           "else DanJifen end")
         << QStringLiteral("DanMoneys = case when coalesce(DanMoneys, 0) = coalesce(?::numeric, 0) then ?::numeric "
                           "else DanMoneys end")
         << QStringLiteral("CustomType = ?") << QStringLiteral("DepartID = ?") << QStringLiteral("BirthDate = ?")
         << QStringLiteral("CustomFlag = (coalesce(CustomFlag, 0) & ~3) | ?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update CustomInfo set ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" where CustomID = ?"));
    for (const QString& c : TextColumns())
        AddBindValue(q, r.texts.value(c).trimmed());
    AddBindValue(q, r.discount);
    AddBindValue(q, r.initPoints);
    AddBindValue(q, r.initMoney);
    // Each balance is bound twice, for the comparison and for the new value of its case
    // expression.
    AddBindValue(q, r.points);
    AddBindValue(q, r.points);
    AddBindValue(q, r.money);
    AddBindValue(q, r.money);
    AddBindValue(q, r.customType);
    AddBindValue(q, r.departId);
    AddBindValue(q, r.birthDate);
    // The statement clears the two lowest bits and puts these in their place, so higher bits
    // survive: a stored 5 (4 + 1) saved with neither mark becomes 4.
    AddBindValue(q, (r.disabled ? cfDisabled : 0) | (r.blacklisted ? cfBlacklisted : 0));
    AddBindValue(q, r.id);
    if (!q.exec()) {
        err = q.lastError();
        return false;
    }
    // False with no error set means that no row had this id, which save() reports as a deleted
    // customer.
    return q.numRowsAffected() == 1;
}
} // namespace

// loadedMoney and loadedPoints are the balances as they were before editing. They serve twice: the
// difference to the record's values is what gets booked, and comparing them with the stored values
// shows whether a balance has moved since.
Problem save(QSqlDatabase db, CustomerRecord& record, const QVariant& loadedMoney, const QVariant& loadedPoints)
{
    Problem problem;
    QSqlError failure;
    CustomerRecord written = record;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Both are set again at the start, so a run of this function never builds on what an
        // earlier one left behind.
        written = record;
        problem = {};
        const QVariantMap key{{QStringLiteral(":key"), written.id}};
        if (written.id > 0) {
            LockedVersion row;
            if (!LockRowVersion(db, CustomerTable, ByCustomer, key, row, err, versionSql()))
                return false;
            if (!row.found) {
                problem = {QStringLiteral("该客户已被删除，不能保存!"), Field::None};
                return false;
            }
            // saved elsewhere since the dialog read it
            if (row.changedSince(written.version)) {
                problem = {RecordChangedText, Field::None};
                return false;
            }
        }
        problem = check(db, written);
        if (!problem.isEmpty())
            return false;
        // A new customer's balances go in with the insert itself and no booking is made; the steps
        // after this block concern existing customers only.
        if (written.id <= 0) {
            if (!insertCustomer(db, written, err))
                return false;
            // The key above was built before the id was known, so the new row needs one of its
            // own.
            written.version = ReadRowVersion(db, CustomerTable, ByCustomer, {{QStringLiteral(":key"), written.id}},
                                             &err, versionSql());
            return !written.version.isEmpty();
        }

        // A change is booked as a movement and not as a new total: 100 loaded and 150 typed gives
        // +50, 80 typed gives -20. NULL against 0 gives no change and is left to updateCustomer().
        const Decimal4 moneyChange = valueOf(written.money) - valueOf(loadedMoney);
        const Decimal4 pointsChange = valueOf(written.points) - valueOf(loadedPoints);
        // An unreadable balance is refused here, before anything has been booked or written.
        if (!moneyChange.isValid() || !pointsChange.isValid()) {
            problem = {QStringLiteral("保存失败,请重新操作!"), Field::Balance};
            return false;
        }
        // With both balances unchanged the stored ones are not compared, so editing a name or a
        // phone is not refused because of a top-up elsewhere.
        if (!moneyChange.isZero() || !pointsChange.isZero()) {
            QSqlQuery lock(db);
            // The lock holds until the transaction ends, so the balances cannot move between the
            // comparison below and the booking.
            lock.prepare(QStringLiteral("select DanMoneys::text, DanJifen::text from CustomInfo where CustomID = ? "
                                        "for update"));
            AddBindValue(lock, written.id);
            if (!lock.exec()) {
                err = lock.lastError();
                return false;
            }
            if (!lock.next()) {
                problem = {QStringLiteral("该客户已被删除，不能保存!"), Field::None};
                return false;
            }
            // a top-up at another workstation since the dialog read the
            // balance: the typed value would overwrite it
            if (valueOf(lock.value(0)) != valueOf(loadedMoney) || valueOf(lock.value(1)) != valueOf(loadedPoints)) {
                problem = {StaleBalanceMessage(), Field::Balance, true};
                return false;
            }
            MemberChange change;
            change.customerId = written.id;
            // An adjustment downwards has the same kind, only with a negative amount; the note
            // marks the booking as made by hand.
            change.kind = mtTopUp;
            // only the balance that changed is booked; the other part stays NULL
            if (!moneyChange.isZero())
                change.money = moneyChange;
            if (!pointsChange.isZero())
                change.points = pointsChange;
            change.departId = DM_data ? DM_data->LoginDepartID : -1;
            change.handler = DM_data ? DM_data->LoginUserID : QString();
            change.notes = QStringLiteral("手工调整");
            // An adjustment by hand may take either balance below 0.
            change.mayGoNegativeMoney = true;
            change.mayGoNegativePoints = true;
            const MemberBooking booking = MemberAccount::book(db, change);
            if (!booking.booked()) {
                err = booking.error;
                return false;
            }
        }
        if (updateCustomer(db, written, err)) {
            // Read after the update and in the same transaction, so the record carries the version
            // of its own write and a further save from it is not taken for a conflict.
            written.version = ReadRowVersion(db, CustomerTable, ByCustomer, key, &err, versionSql());
            return !written.version.isEmpty();
        }
        if (!err.isValid())
            problem = {QStringLiteral("该客户已被删除，不能保存!"), Field::None};
        return false;
    }, &failure);
    if (done) {
        // Only the id and the version go back; the record keeps its texts as typed, although they
        // are stored trimmed.
        record.id = written.id;
        record.version = written.version;
        return {};
    }
    // A refusal goes before the database error, as it says more exactly what stopped the save.
    if (!problem.isEmpty())
        return problem;
    // another workstation took the code meanwhile
    if (failure.nativeErrorCode() == QLatin1String("23505"))
        return {QStringLiteral("客户编号重复!"), Field::Code};
    LogIgnoredError(failure, QStringLiteral("CustomerService.save"), {});
    return {QStringLiteral("保存失败,请重新操作!"), Field::None};
}

// An empty code, a failed query and an unknown code all give no contact; the error is what sets
// the failure apart.
std::optional<Contact> contactByCode(const QSqlDatabase& db, const QString& code, QSqlError* error)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    // The code must match in full once its outer spaces are gone. The ordering makes the result
    // definite: of several rows with one code, the lowest id would be taken.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select CustomID, CustomName, CustomTel, CustomAdder from CustomInfo "
                                            "where CustomCode = :code order by CustomID limit 1"),
                             {{QStringLiteral(":code"), code.trimmed()}}, error);
    if (!q || !q->next())
        return std::nullopt;
    return Contact{q->value(0).toInt(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString()};
}

} // namespace Customers
