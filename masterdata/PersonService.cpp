/*
 * Keeps a person's row in DepartPeson together with its data-scope rows in DataGuanxia and its
 * operator account in z_sys_user, and builds the SQL of the person picker. read fills a record and
 * remembers the row's xmin as its version; save hands that version to a check before it updates,
 * so an edit made in between is reported instead of overwritten. save does its writes in one
 * transaction and announces the change only after that succeeded. For a person already stored,
 * partner-type and goods-catalog rows do not pass through save but through addScopeNode and
 * removeScopeNode.
 */
#include "masterdata/PersonService.h"

#include "core/DataScope.h"
#include "core/MasterDataChanges.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/PasswordHash.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QDate>
#include <QPair>
#include <QSqlQuery>
#include <QStringList>

namespace Persons {

namespace {
// Prefix of the names under which failures are logged; each method appends its own, as in
// "PersonService.save".
const QString kPersonUnit = QStringLiteral("PersonService");

// A text as stored: trimmed, NULL kept.
QVariant trimmedOrNull(const QVariant& v)
{
    // The null is built with the string type rather than as an invalid variant, so it still counts
    // as a text.
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString().trimmed());
}

// The columns the record writes besides the code, the department and FlagInt.
QList<QPair<QString, QVariant>> personColumns(const PersonRecord& r)
{
    // save builds both the insert's column list and the update's set list from these pairs, so a
    // column added here is written by both. It must then be filled in read as well, or saving a
    // record just read would overwrite the stored value with the member's default.
    return {{QStringLiteral("C_name"), r.name.trimmed()},
            {QStringLiteral("C_sex"), trimmedOrNull(r.sex)},
            {QStringLiteral("nl"), r.age},
            {QStringLiteral("DT_birthday"), r.birthday},
            {QStringLiteral("jiguan"), r.nativePlace.trimmed()},
            {QStringLiteral("C_sfnumber"), r.idNumber.trimmed()},
            {QStringLiteral("C_addtel"), r.mobile.trimmed()},
            {QStringLiteral("qtdianhua"), r.phone2.trimmed()},
            {QStringLiteral("C_commail"), r.email.trimmed()},
            {QStringLiteral("QQ"), r.qq.trimmed()},
            {QStringLiteral("weixin"), r.weixin.trimmed()},
            {QStringLiteral("Xueli"), r.education.trimmed()},
            {QStringLiteral("beyexuexiao"), r.school.trimmed()},
            {QStringLiteral("C_adder"), r.address.trimmed()},
            {QStringLiteral("C_dutyS"), r.post},
            {QStringLiteral("C_duty"), r.title},
            {QStringLiteral("OnWorkDate"), r.onWorkDate},
            {QStringLiteral("OffWorkDate"), r.offWorkDate},
            {QStringLiteral("BasicSalary"), r.basicSalary},
            {QStringLiteral("OntherM"), r.otherAllowance},
            {QStringLiteral("ywtc"), r.salesRate},
            {QStringLiteral("PensonGsbl"), r.serviceRate},
            {QStringLiteral("PensonClbl"), r.materialRate},
            {QStringLiteral("C_sremark"), r.remark.trimmed()},
            {QStringLiteral("JszCode"), r.licence.trimmed()},
            {QStringLiteral("I_signed"), r.onDuty ? 1 : 0},
            {QStringLiteral("UserClass"), r.userClass}};
}

// DepartID holds the id of a department, a store, a partner type or a goods catalog; only Typeflag
// tells which.
const QString kInsertScope = QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values (:code, :id, :kind)");

// Writes one row per id and stops at the first failure, which makes save give up its whole
// transaction. An empty list writes nothing and succeeds; duplicate ids are not filtered out.
bool insertScope(QSqlDatabase db, const QString& code, int kind, const QList<int>& ids, QSqlError& error)
{
    for (int id : ids) {
        if (!RunCached(db, kInsertScope, {{QStringLiteral(":code"), code}, {QStringLiteral(":id"), id},
                                          {QStringLiteral(":kind"), kind}}, &error))
            return false;
    }
    return true;
}

// Captions are dropped because only ids are stored; read looks the captions up again.
QList<int> nodeIds(const QList<ScopeNode>& nodes)
{
    QList<int> ids;
    for (const ScopeNode& n : nodes)
        ids << n.id;
    return ids;
}

// A stored date before 1901-01-02 counts as none.
QVariant storedDate(const QVariant& v)
{
    // 1901-01-01 gives an empty variant, 1901-01-02 is kept. NULL yields an invalid QDate and so
    // an empty variant too.
    const QDate d = v.toDate();
    return d.isValid() && d >= QDate(1901, 1, 2) ? QVariant(d) : QVariant();
}

// The statement must select the caption first and the id second, the reverse of ScopeNode's member
// order.
QList<ScopeNode> scopeChoices(QSqlDatabase db, const QString& sql)
{
    QList<ScopeNode> nodes;
    QSqlQuery q(db);
    if (!q.exec(sql))
        return nodes;
    while (q.next())
        nodes.append({q.value(1).toInt(), q.value(0).toString().trimmed()});
    return nodes;
}
} // namespace

QList<ScopeNode> scopeDepartments(QSqlDatabase db)
{
    return scopeChoices(db, QStringLiteral("select DepartName, DepartID from Department order by DepartID"));
}

QList<ScopeNode> scopeStores(QSqlDatabase db)
{
    return scopeChoices(db, QStringLiteral("select TypeName, StoreID from YansecimaKf order by TypeName"));
}

// False stands for a failed select, which is logged, and for an unknown code, which is not; record
// and scope are untouched in both cases. A null scope asks for the person row alone.
bool read(QSqlDatabase db, const QString& code, PersonRecord* r, PersonScope* scope)
{
    QSqlQuery q(db);
    QSqlError error;
    // xmin is PostgreSQL's system column with the transaction that wrote this row version, so it
    // differs after an update. It has to be named beside the star, which does not include system
    // columns.
    if (!ExecBound(q, QStringLiteral("select *, xmin::text as RowVersion from DepartPeson where C_code = ?"),
                   {code.trimmed()}, error)) {
        LogIgnoredError(error, kPersonUnit + QStringLiteral(".read"), {});
        return false;
    }
    if (!q.next())
        return false;
    // text turns NULL into an empty string, while value keeps it, so an unset age or salary does
    // not become 0.
    auto text = [&q](const char* f) { return q.value(QLatin1String(f)).toString().trimmed(); };
    auto value = [&q](const char* f) { return q.value(QLatin1String(f)); };
    r->code = text("C_code");
    r->name = text("C_name");
    r->departId = value("DepartID");
    r->sex = trimmedOrNull(value("C_sex"));
    r->age = value("nl");
    r->birthday = storedDate(value("DT_birthday"));
    r->nativePlace = text("jiguan");
    r->idNumber = text("C_sfnumber");
    r->mobile = text("C_addtel");
    r->phone2 = text("qtdianhua");
    r->email = text("C_commail");
    r->qq = text("QQ");
    r->weixin = text("weixin");
    r->education = text("Xueli");
    r->school = text("beyexuexiao");
    r->address = text("C_adder");
    r->post = value("C_dutyS");
    r->title = value("C_duty");
    r->onWorkDate = value("OnWorkDate");
    r->offWorkDate = storedDate(value("OffWorkDate"));
    r->basicSalary = value("BasicSalary");
    r->otherAllowance = value("OntherM");
    r->salesRate = value("ywtc");
    r->serviceRate = value("PensonGsbl");
    r->materialRate = value("PensonClbl");
    r->remark = text("C_sremark");
    r->licence = text("JszCode");
    // Only 1 counts as on duty: NULL or another number reads as false, and save would write it
    // back as 0.
    r->onDuty = value("I_signed").toInt() == 1;
    r->userClass = value("UserClass").toInt();
    r->version = q.value(RowVersionField).toString();
    // Only bit 1 is looked at: FlagInt 5 is an operator, 4 is not. The other bits are not carried
    // in the record, so save has to merge its bit into the stored value.
    r->isOperator = value("FlagInt").toInt() & PersonOperatorFlag;
    if (!scope)
        return true;
    *scope = {};
    // Captions are fetched for partner types and goods catalogs only. A node that no longer exists
    // gives a NULL caption but keeps its row, and limit 1 keeps each subselect from failing on
    // several matches.
    if (!ExecBound(q, QStringLiteral(
                          "select a.Typeflag, a.DepartID, case a.Typeflag "
                          "when 2 then (select x.TypeName from TYClient x where x.TypeID = a.DepartID limit 1) "
                          "when 3 then (select x.MuluName from GoodsMulu x where x.MuluID = a.DepartID limit 1) end "
                          "from DataGuanxia a where a.C_code = ? and a.Typeflag between 0 and 3 order by a.GxID"),
                   {r->code}, error)) {
        LogIgnoredError(error, kPersonUnit + QStringLiteral(".read scope"), {});
        return true;
    }
    while (q.next()) {
        const int id = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case gxDepartment: scope->departments << id; break;
        case gxStore: scope->stores << id; break;
        case gxPartnerType: scope->partnerTypes << ScopeNode{id, q.value(2).toString().trimmed()}; break;
        case gxGoodsCatalog: scope->goodsCatalogs << ScopeNode{id, q.value(2).toString().trimmed()}; break;
        }
    }
    return true;
}

// The transaction body returns false both for a refusal and for a database error; the outcome it
// set beforehand tells them apart afterwards. The trimmed code is the key in all three tables.
SaveResult save(QSqlDatabase db, bool adding, const PersonRecord& record, const PersonScope& scope,
                const QString& loggedInId)
{
    const QString code = record.code.trimmed();
    const QString name = record.name.trimmed();
    SaveResult result;
    // Clearing the box leads to the delete from z_sys_user further down, so the check runs first,
    // before a transaction is opened.
    if (!record.isOperator) {
        result.keptAccount = accountMustStay(code, loggedInId);
        if (result.keptAccount != KeptAccount::None) {
            result.outcome = SaveResult::Outcome::AccountMustStay;
            return result;
        }
    }
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Each run of the body starts from an empty result, so nothing of an earlier run could
        // survive in it.
        result = {};
        const QList<QPair<QString, QVariant>> columns = personColumns(record);
        QStringList names;
        QVariantList values;
        for (const auto& c : columns) {
            names << c.first;
            values << c.second;
        }
        const int operatorBit = record.isOperator ? PersonOperatorFlag : 0;
        if (adding) {
            // This finds the ordinary duplicate before anything is written. Another workstation
            // can still insert the code after it, which the error branch below the transaction
            // handles.
            if (!ExecBound(q, QStringLiteral("select 1 from DepartPeson where C_code = ?"), {code}, err))
                return false;
            if (q.next()) {
                result.outcome = SaveResult::Outcome::CodeTaken;
                return false;
            }
            // The three extra marks are for code, department and FlagInt, which come first in the
            // values too. The 27 pairs of personColumns thus give 30 marks, and chopped(2) cuts
            // the last comma and blank.
            const QString marks = QStringLiteral("?, ").repeated(names.size() + 3).chopped(2);
            if (!ExecBound(q, QStringLiteral("insert into DepartPeson (C_code, DepartID, FlagInt, %1) values (%2) "
                                             "returning xmin::text")
                                  .arg(names.join(QStringLiteral(", ")), marks),
                           QVariantList{code, record.departId, operatorBit} + values, err))
                return false;
        } else {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("DepartPeson"), QStringLiteral("C_code = :code"),
                                {{QStringLiteral(":code"), code}}, row, err))
                return false;
            if (row.changedSince(record.version)) {
                result.outcome = SaveResult::Outcome::Changed;
                return false;
            }
            // Two names a and b give "a = ?, b = ?"; the operator bit and the code follow in the
            // order of their marks. A stored FlagInt of 6 becomes 7 for an operator, and 7 goes
            // back to 6 when the box is cleared; coalesce keeps a NULL from swallowing the new
            // bit. DepartID is not among the columns, so modifying leaves the department as it is.
            const QString sets = names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
            // the other bits of FlagInt belong to other functions
            if (!ExecBound(q, QStringLiteral("update DepartPeson set %1, FlagInt = (coalesce(FlagInt, 0) & ~1) | ? "
                                             "where C_code = ? returning xmin::text").arg(sets),
                           values + QVariantList{operatorBit, code}, err))
                return false;
        }
        // No returned row means no person was written, which fails the save. The version must be
        // read here, before q is used for the next statement; the statements below do not write
        // DepartPeson, so it stays valid.
        if (!q.next())
            return false;
        result.version = q.value(0).toString();
        // scope: departments and stores always; nodes of a new person
        const QString kinds = adding ? QStringLiteral("(0, 1, 2, 3)") : QStringLiteral("(0, 1)");
        // Deleting before inserting makes the stored set equal the one passed in, also when that
        // is empty. Kinds 2 and 3 of an existing person must be left out, since their rows are not
        // written again below.
        if (!ExecBound(q, QStringLiteral("delete from DataGuanxia where C_code = ? and Typeflag in %1").arg(kinds), {code},
                       err))
            return false;
        if (!insertScope(db, code, gxDepartment, scope.departments, err)
            || !insertScope(db, code, gxStore, scope.stores, err))
            return false;
        if (adding
            && (!insertScope(db, code, gxPartnerType, nodeIds(scope.partnerTypes), err)
                || !insertScope(db, code, gxGoodsCatalog, nodeIds(scope.goodsCatalogs), err)))
            return false;
        // the operator account
        if (!record.isOperator)
            return ExecBound(q, QStringLiteral("delete from z_sys_user where C_userid = ?"), {code}, err);
        // Updating first lets an existing account keep its password; only a newly inserted one
        // gets the initial password.
        if (!ExecBound(q, QStringLiteral("update z_sys_user set C_deptid = 1, C_username = ? where C_userid = ?"),
                       {name, code}, err))
            return false;
        // PostgreSQL counts matched rows even when no value changes, so saving under the same name
        // does not lead to a second insert.
        if (q.numRowsAffected() > 0)
            return true;
        if (!ExecBound(q, QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values (?, ?, ?)"),
                       {code, name, PasswordHash::make(InitialPassword)}, err))
            return false;
        result.accountCreated = true;
        return true;
    }, &result.error);
    // A save that was rolled back announces nothing.
    if (done) {
        result.outcome = SaveResult::Outcome::Saved;
        MasterDataChanged(db, PersonTable);
        return result;
    }
    if (result.outcome != SaveResult::Outcome::CodeTaken && result.outcome != SaveResult::Outcome::Changed) {
        result.outcome = SaveResult::Outcome::Failed;
        // two workstations adding the same code: the key settles it
        if (adding && result.error.nativeErrorCode() == QLatin1String("23505")) {
            // 23505 is PostgreSQL's unique violation, but it could come from any table written
            // above, so the person is looked up before the code is called taken. The lookup comes
            // after the transaction because PostgreSQL rejects further statements inside a failed
            // one.
            QSqlQuery again(db);
            QSqlError ignored;
            if (ExecBound(again, QStringLiteral("select 1 from DepartPeson where C_code = ?"), {code}, ignored)
                && again.next())
                result.outcome = SaveResult::Outcome::CodeTaken;
        }
        if (result.error.isValid())
            LogIgnoredError(result.error, kPersonUnit + QStringLiteral(".save"), {});
        // The body may have created the account before the transaction failed as a whole; that
        // account is gone again.
        result.accountCreated = false;
    }
    return result;
}

// The person must be saved already: a save with adding set deletes the rows stored under its code
// first.
bool addScopeNode(QSqlDatabase db, const QString& code, int kind, int nodeId, QSqlError* error)
{
    QSqlError e;
    if (RunCached(db, kInsertScope, {{QStringLiteral(":code"), code.trimmed()}, {QStringLiteral(":id"), nodeId},
                                     {QStringLiteral(":kind"), kind}}, &e))
        return true;
    LogIgnoredError(e, kPersonUnit + QStringLiteral(".addScopeNode"), {});
    return Failed(error, e);
}

// The kind belongs in the condition because the same number can be a department and a partner type
// at once. A row that is not there counts as removed.
bool removeScopeNode(QSqlDatabase db, const QString& code, int kind, int nodeId, QSqlError* error)
{
    QSqlQuery q(db);
    QSqlError e;
    if (ExecBound(q, QStringLiteral("delete from DataGuanxia where C_code = ? and DepartID = ? and Typeflag = ?"),
                  {code.trimmed(), nodeId, kind}, e))
        return true;
    LogIgnoredError(e, kPersonUnit + QStringLiteral(".removeScopeNode"), {});
    return Failed(error, e);
}

PickerList pickerList()
{
    PickerList l;
    // Each word but the first carries a leading blank, which ltrim removes when it opens the text:
    // UserClass 10 (2 + 8) gives "业务员 库管员". A NULL UserClass falls to the else branches and gives
    // an empty text. "where 1 = 1" lets conditions be appended as " and ...".
    l.select = QStringLiteral(
        "select x.DepartName, "
        "a.C_code, a.C_name, a.C_addtel, ltrim("
        "(case when a.UserClass & 1 = 1 then '驾驶员' else '' end) || "
        "(case when a.UserClass & 2 = 2 then ' 业务员' else '' end) || "
        "(case when a.UserClass & 4 = 4 then ' 财务员' else '' end) || "
        "(case when a.UserClass & 8 = 8 then ' 库管员' else '' end) || "
        "(case when a.UserClass & 32 = 32 then ' 搬运员' else '' end) || "
        "(case when a.UserClass & 64 = 64 then ' 生产人员' else '' end) || "
        "(case when a.UserClass & 128 = 128 then ' 安装售后员' else '' end) || "
        "(case when a.UserClass & 16 = 16 then ' 其他人员' else '' end)) as PensonSx "
        "from DepartPeson a left join Department x on x.DepartID = a.DepartID where 1 = 1") + DepartScopeCondition(QStringLiteral("a"));
    // PostgreSQL would put NULL departments last by default. The code at the end fixes the order
    // of persons with the same name.
    l.orderBy = QStringLiteral(" order by a.DepartID nulls first, a.C_name, a.C_code");
    return l;
}

// Returns only " and ..." pieces that rely on the alias a of pickerList. Ticked bits are
// positions, not masks: 5 gives "a.UserClass & 32 = 32". They add up, so a person must hold every
// ticked role and the caller's as well.
SqlCondition pickerConditions(bool withStopped, const QList<int>& roleBits, int roleKind, int departId)
{
    SqlCondition c;
    if (!withStopped)
        c.sql += QStringLiteral(" and a.I_signed = 1");
    for (int bit : roleBits)
        c.sql += QStringLiteral(" and a.UserClass & %1 = %1").arg(1 << bit);
    if (roleKind >= 0 && roleKind <= 7)
        c.sql += QStringLiteral(" and a.UserClass & %1 = %1").arg(1 << roleKind);
    // The department is the only bound value, so values holds one entry or none, matching the
    // marks in the text.
    if (departId > 0) {
        c.sql += QStringLiteral(" and a.DepartID = ?");
        c.values << departId;
    }
    return c;
}

} // namespace Persons
