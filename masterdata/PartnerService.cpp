/*
 * Keeps the partners of `ClientInfo`: lists and reads them, checks and saves edits, deletes,
 * imports rows and builds the pickers' queries. An edit starts with `read`, which notes the row's
 * version; `save` locks the row, compares that version, runs `check` and writes, all in one
 * transaction, then hands back the new version. Successful writes are announced through
 * `MasterDataChanged`. The import does not call `check` but applies the same uniqueness rules
 * inside its insert, so a change to those rules has to be made in both places.
 */
#include "masterdata/PartnerService.h"

#include "core/DataScope.h"
#include "core/MasterDataChanges.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace Partners {

namespace {
// Shared by the look-up in `check` and the unique-key failure in `save`, so the user reads the
// same message whichever of them finds the duplicate.
const QString kDuplicateCode = QStringLiteral("单位编号重复!");
} // namespace

// The position in this list is the stored `LeixingFlag`: 保险公司 stands at index 2 and is kind 2 in
// `listStatement`. `importKind` relies on the order too, so names must not be reordered, and a new
// one also needs a branch in that statement.
const QStringList& kindNames()
{
    static const QStringList names{QStringLiteral("供应商"), QStringLiteral("门店"), QStringLiteral("保险公司"),
                                   QStringLiteral("保养公司"), QStringLiteral("加油站"), QStringLiteral("车管所"),
                                   QStringLiteral("其他")};
    return names;
}

// The range test keeps `at` within the list. The -1 that `read` gives for a NULL flag ends up with
// the name of `pkOther`.
QString kindName(int kind)
{
    return kind >= pkSupplier && kind < pkOther ? kindNames().at(kind) : kindNames().at(pkOther);
}

// The `else` branch names a NULL or unknown flag the way `kindName` does. The one bound value is
// the partner type.
QString listStatement()
{
    return QStringLiteral(
        "select *, case LeixingFlag when 0 then '供应商' when 1 then '门店' when 2 then '保险公司' "
        "when 3 then '保养公司' when 4 then '加油站' when 5 then '车管所' else '其他' end as LeixingFlagName "
        "from ClientInfo where TypeID = ? order by ClientCode");
}

// Returns the first problem met, in the order code empty, code taken, name empty, name taken,
// together with the field it concerns. A database failure comes back in the same form, with the
// error's text and no field, so a result that is not empty does not always mean bad input.
Problem check(QSqlDatabase db, const PartnerRecord& record)
{
    const QString code = record.code.trimmed();
    const QString name = record.name.trimmed();
    if (code.isEmpty())
        return {QStringLiteral("单位编号不能为空!"), Problem::Field::Code};
    QSqlQuery q(db);
    QSqlError error;
    // another partner: in modify mode the partner's own row never counts
    if (!ExecBound(q, QStringLiteral("select 1 from ClientInfo where ClientCode = ? and ClientID <> ? limit 1"),
                    {code, record.id}, &error))
        return {error.text(), Problem::Field::None};
    if (q.next())
        return {kDuplicateCode, Problem::Field::Code};
    if (name.isEmpty())
        return {QStringLiteral("单位名称不能为空!"), Problem::Field::Name};
    // The code is compared exactly, but the name without regard to case or surrounding spaces: a
    // stored " ABC " clashes with a typed "abc ". The typed side was trimmed above, so only the
    // column needs `btrim`.
    if (!ExecBound(q, QStringLiteral("select 1 from ClientInfo where lower(btrim(ClientName)) = lower(?) "
                                      "and ClientID <> ? limit 1"),
                    {name, record.id}, &error))
        return {error.text(), Problem::Field::None};
    if (q.next())
        return {QStringLiteral("单位名称重复!"), Problem::Field::Name};
    return {};
}

// False covers both a failed read, which is logged, and a partner that no longer exists, which is
// not. In both cases `record` is left untouched.
bool read(QSqlDatabase db, int id, PartnerRecord* record)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!ExecBound(q, QStringLiteral("select *, xmin::text as RowVersion from ClientInfo where ClientID = ?"), {id},
                   &error)) {
        LogIgnoredError(error, QStringLiteral("PartnerService.read"), {});
        return false;
    }
    if (!q.next())
        return false;
    auto text = [&q](const char* field) { return q.value(QLatin1String(field)).toString().trimmed(); };
    record->id = id;
    record->typeId = q.value(QStringLiteral("TypeID")).toInt();
    record->code = text("ClientCode");
    record->name = text("ClientName");
    // `toInt` on a NULL gives 0, which is the supplier kind; -1 keeps a partner without a kind
    // apart from suppliers.
    record->kind = q.value(QStringLiteral("LeixingFlag")).isNull() ? -1 : q.value(QStringLiteral("LeixingFlag")).toInt();
    record->connector = text("Connector");
    record->telephone = text("TelePhone");
    record->mobile = text("MobilePhone");
    record->address = text("Address");
    record->fax = text("Fax");
    record->email = text("Email");
    record->bank = text("KaihuBank");
    record->bankCode = text("KaihuBankCode");
    record->notes = text("Notes");
    // `save` compares this with the row's version under lock, so a record must keep it unchanged
    // between reading and saving.
    record->version = q.value(RowVersionField).toString();
    return true;
}

// An id of 0 or less adds a partner, any other id updates that one. On false, `problem` holds the
// refusal and is empty when the cause was a database failure, which `error` then carries. `record`
// receives its id and version only after the transaction has succeeded, so a failed add can be
// tried again as an add.
bool save(QSqlDatabase db, PartnerRecord& record, Problem* problem, QSqlError* error)
{
    const bool adding = record.id <= 0;
    // The twelve values stand in the order of the twelve names in `columns`; insert and update are
    // both built from this pair, so a new field goes into both at the same position, and the
    // insert needs one more placeholder.
    const QVariantList values{record.code.trimmed(),     record.name.trimmed(),    record.kind,
                              record.connector.trimmed(), record.telephone.trimmed(), record.mobile.trimmed(),
                              record.address.trimmed(),  record.fax.trimmed(),     record.email.trimmed(),
                              record.bank.trimmed(),     record.bankCode.trimmed(), record.notes.trimmed()};
    const QString columns = QStringLiteral("ClientCode, ClientName, LeixingFlag, Connector, TelePhone, MobilePhone, "
                                           "Address, Fax, Email, KaihuBank, KaihuBankCode, Notes");
    Problem refusal;
    int newId = 0;
    QString version;
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        refusal = {};
        // The lock comes before the comparison and lasts until the transaction ends, so nobody can
        // change the row between the test and the update. If the dialog read version "812" and
        // another station's save made it "815", the edit is refused instead of overwriting that
        // save.
        if (!adding) {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("ClientInfo"), QStringLiteral("ClientID = :key"),
                                {{QStringLiteral(":key"), record.id}}, row, err))
                return false;
            if (row.changedSince(record.version)) {
                refusal = {RecordChangedText, Problem::Field::None};
                return false;
            }
        }
        // Runs inside the transaction and after the version test, so a stale record is reported as
        // changed before its fields are judged.
        refusal = check(db, record);
        if (!refusal.isEmpty())
            return false;
        if (adding) {
            // `TypeID` comes first, ahead of the shared columns, which makes thirteen
            // placeholders. The update below does not set it, so an edit leaves the partner under
            // its type.
            if (!ExecBound(q, QStringLiteral("insert into ClientInfo (TypeID, %1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                              "?, ?, ?) returning ClientID, xmin::text").arg(columns),
                            QVariantList{record.typeId} + values, &err))
                return false;
            if (!q.next())
                return false;
            newId = q.value(0).toInt();
            version = q.value(1).toString();
            return true;
        }
        // Splitting at ", " turns the column list into "ClientCode = ?, ClientName = ?, …"; the
        // names must therefore be separated by exactly a comma and one space. The key is bound
        // last, for the `where`.
        QStringList sets;
        for (const QString& c : columns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        if (!ExecBound(q, QStringLiteral("update ClientInfo set %1 where ClientID = ? returning xmin::text")
                              .arg(sets.join(QStringLiteral(", "))),
                        values + QVariantList{record.id}, &err))
            return false;
        if (!q.next())
            return false;
        version = q.value(0).toString();
        return true;
    }, &failure);
    // The new version goes back into the record, so the same dialog can save again without its own
    // first save counting as a change from elsewhere.
    if (done) {
        if (adding)
            record.id = newId;
        record.version = version;
        MasterDataChanged(db, PartnerTable);
        return true;
    }
    // another workstation stored the code meanwhile
    if (failure.nativeErrorCode() == QLatin1String("23505"))
        refusal = {kDuplicateCode, Problem::Field::Code};
    if (problem)
        *problem = refusal;
    // Only unexpected failures are logged. A duplicate code has become a refusal by now and is
    // skipped, though `error` still receives the database's message.
    if (failure.isValid() && refusal.isEmpty())
        LogIgnoredError(failure, QStringLiteral("PartnerService.save"), {});
    if (error)
        *error = failure;
    return false;
}

// The delete is simply tried, and a foreign key violation is read as "in use", so no list of
// referring tables has to be kept here. `InUse` is neither logged nor put into `error`. An id with
// no row deletes nothing and still counts as `Deleted`.
RemoveOutcome remove(QSqlDatabase db, int id, QSqlError* error)
{
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        return ExecBound(q, QStringLiteral("delete from ClientInfo where ClientID = ?"), {id}, &err);
    }, &failure);
    if (done) {
        MasterDataChanged(db, PartnerTable);
        return RemoveOutcome::Deleted;
    }
    // every table that names a partner declares its key
    if (IsForeignKeyViolation(failure))
        return RemoveOutcome::InUse;
    LogIgnoredError(failure, QStringLiteral("PartnerService.remove"), {});
    if (error)
        *error = failure;
    return RemoveOutcome::Failed;
}

// The flag marks the required columns, the same three that `convert` refuses when empty. The field
// names are the keys `convert` and `write` use, so they must match there.
QList<ImportField> importFields()
{
    return MakeImportFields({{"LeixingFlag", "单位类别", true},  {"ClientCode", "单位编号", true},
                             {"ClientName", "单位名称", true},   {"Connector", "联系人", false},
                             {"TelePhone", "电话", false},       {"MobilePhone", "手机", false},
                             {"Address", "地址", false},         {"Fax", "传真号码", false},
                             {"Email", "Email", false},          {"KaihuBank", "开户银行", false},
                             {"KaihuBankCode", "开户帐号", false}, {"Notes", "备注", false}});
}

// The text must equal a kind name once trimmed: "加油站 " gives 4. Any other text gives `pkStore`,
// not the kind of 其他.
int importKind(const QString& text)
{
    const int kind = kindNames().indexOf(text.trimmed());
    return kind < 0 ? pkStore : kind;
}

namespace {
// The imported text columns and their widths.
const QList<ImportTextColumn>& partnerImportTexts()
{
    // `LeixingFlag` is missing here because `convert` stores it as a number instead of a text. The
    // widths are character limits for the import.
    static const QList<ImportTextColumn> texts = {
        {"ClientCode", "单位编号", 30}, {"ClientName", "单位名称", 100}, {"Connector", "联系人", 50},
        {"TelePhone", "电话", 50},      {"MobilePhone", "手机", 50},     {"Address", "地址", 200},
        {"Fax", "传真号码", 50},        {"Email", "Email", 50},          {"KaihuBank", "开户银行", 100},
        {"KaihuBankCode", "开户帐号", 50}, {"Notes", "备注", 200}};
    return texts;
}
} // namespace

// Only an empty kind is refused; an unknown one passes through `importKind`. The number is added
// last, after the text columns have been accepted, and on false `reason` says why the row was left
// out.
bool PartnerImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    const QString kind = row.text(QStringLiteral("LeixingFlag"));
    if (kind.isEmpty()) {
        *reason = QStringLiteral("单位类别为空");
        return false;
    }
    if (!ImportTexts(row, partnerImportTexts(), record, reason))
        return false;
    if (record->value(QStringLiteral("ClientCode")).toString().isEmpty()) {
        *reason = QStringLiteral("单位编号为空");
        return false;
    }
    if (record->value(QStringLiteral("ClientName")).toString().isEmpty()) {
        *reason = QStringLiteral("单位名称为空");
        return false;
    }
    record->insert(QStringLiteral("LeixingFlag"), importKind(kind));
    return true;
}

// Takes the record that `convert` filled. A taken name makes the select yield no row, and a taken
// code is passed over by `on conflict`, so neither raises an error that would abort a surrounding
// PostgreSQL transaction. All rows go under the sink's own partner type.
ImportSink::Outcome PartnerImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                             QSqlError* error)
{
    // the edit dialog's checks: a code anyone holds, a name anyone holds
    static const QString insert = QStringLiteral(
        "insert into ClientInfo (TypeID, ClientCode, ClientName, LeixingFlag, Connector, TelePhone, MobilePhone, "
        "Address, Fax, Email, KaihuBank, KaihuBankCode, Notes) "
        "select :type, :code, :name, :kind, :connector, :tel, :mobile, :address, :fax, :email, :bank, :account, "
        ":notes where not exists (select 1 from ClientInfo where lower(btrim(ClientName)) = lower(:name2)) "
        "on conflict (ClientCode) do nothing");
    auto value = [&record](const char* key) { return record.value(QLatin1String(key)); };
    QSqlQuery* q = RunCached(db, insert,
                             {{QStringLiteral(":type"), m_typeId},
                              {QStringLiteral(":code"), value("ClientCode")},
                              {QStringLiteral(":name"), value("ClientName")},
                              {QStringLiteral(":name2"), value("ClientName")},
                              {QStringLiteral(":kind"), value("LeixingFlag")},
                              {QStringLiteral(":connector"), value("Connector")},
                              {QStringLiteral(":tel"), value("TelePhone")},
                              {QStringLiteral(":mobile"), value("MobilePhone")},
                              {QStringLiteral(":address"), value("Address")},
                              {QStringLiteral(":fax"), value("Fax")},
                              {QStringLiteral(":email"), value("Email")},
                              {QStringLiteral(":bank"), value("KaihuBank")},
                              {QStringLiteral(":account"), value("KaihuBankCode")},
                              {QStringLiteral(":notes"), value("Notes")}},
                             error);
    if (!q)
        return Outcome::Failed;
    if (q->numRowsAffected() > 0) {
        MasterDataChanged(db, PartnerTable);
        return Outcome::Written;
    }
    // No row was inserted, so this second query finds out why. An existing code is reported first,
    // even when the name is taken as well; otherwise the name must have been the cause.
    q = RunCached(db, QStringLiteral("select 1 from ClientInfo where ClientCode = :code"),
                  {{QStringLiteral(":code"), value("ClientCode")}}, error);
    if (!q)
        return Outcome::Failed;
    *reason = q->next() ? QStringLiteral("单位编号已存在：") + value("ClientCode").toString()
                        : QStringLiteral("单位名称已存在：") + value("ClientName").toString();
    return Outcome::Skipped;
}

// The select ends in `where 1 = 1`, so each condition can begin with `and` and the list may be
// empty. Codes 0 and 1 are the stored kinds themselves, while 10, 100 and 200 stand for groups:
// suppliers and stores, all but suppliers, and every kind. 200 and an unlisted code differ only in
// the partner scope, which 200 applies.
PickerList pickerList(int partnerKind)
{
    PickerList l;
    l.select = QStringLiteral("select ClientID, ClientCode, ClientName, Connector, TelePhone from ClientInfo where 1 = 1 ");
    switch (partnerKind) {
    case 0:
        l.conditions = {QStringLiteral(" and LeixingFlag = 0 "), PartnerScopeCondition(PartnerKinds::Suppliers)};
        break;
    case 1:
        l.conditions = {QStringLiteral(" and LeixingFlag = 1 "), PartnerScopeCondition(PartnerKinds::Stores)};
        break;
    case 10:
        l.conditions = {QStringLiteral(" and LeixingFlag in (0, 1) "),
                        PartnerScopeCondition(PartnerKinds::SuppliersAndStores)};
        break;
    case 100:
        l.conditions = {QStringLiteral(" and LeixingFlag <> 0 "), PartnerScopeCondition(PartnerKinds::NonSuppliers)};
        break;
    case 200:
        l.conditions = {PartnerScopeCondition(PartnerKinds::Any)};
        break;
    default:
        break;  // every kind, without the partner scope
    }
    l.orderBy = QStringLiteral(" order by ClientCode");
    return l;
}

} // namespace Partners
