/*
 * Checks, saves, reads and deletes vehicle rows with their photo, and builds the SQL of the
 * vehicle lists and pickers. A caller runs check() before save(); save() does not repeat the field
 * checks and relies on the row version and the unique index for what others changed meanwhile.
 * Insert, update and read() share one column order. The import goes prepare(), convert(), write(),
 * and the last sends each row through the same check() and save() as a new vehicle. The statement
 * builders only return text and bound values; they run nothing.
 */
#include "delivery/VehicleFile.h"

#include "core/DataScope.h"
#include "core/FilterBuilder.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/DictionaryService.h"
#include "masterdata/PictureStore.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Vehicles {

// Gives the pickers here and the disposal list in VehicleDisposal the same department rule, so
// both show an operator the same range of vehicles.
QString ScopeCondition(const QString& alias)
{
    return DepartScopeCondition(alias);
}

namespace {

// PostgreSQL's error code for a unique violation; save() compares it with the native code to tell
// a taken plate from other failures.
const QString kUniqueViolation = QStringLiteral("23505");

// Blank means NULL or nothing but spaces. A numeric key of 0 is not blank, since its text is "0",
// so a dictionary entry numbered 0 passes the checks.
bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The stored columns in the order `values` gives them.
const QStringList& columns()
{
    // The order is a contract: values() binds by it and read() unpacks by it, so a new column has
    // to be added at the same place in all three. InputMan is left out because only the insert
    // writes it.
    static const QStringList c{
        QStringLiteral("CarCPH"),       QStringLiteral("CarName"),      QStringLiteral("CarType"),
        QStringLiteral("CarYanse"),     QStringLiteral("RanyouType"),   QStringLiteral("DepartID"),
        QStringLiteral("CarPailiang"),  QStringLiteral("ZuoweiNumber"), QStringLiteral("XingshiCode"),
        QStringLiteral("YunyingCode"),  QStringLiteral("FadongCode"),   QStringLiteral("DipanCode"),
        QStringLiteral("ChejiaCode"),   QStringLiteral("CarPmtype"),    QStringLiteral("Lichen"),
        QStringLiteral("BaoxianCode"),  QStringLiteral("BaoxianGs"),    QStringLiteral("BuyPrice"),
        QStringLiteral("BuyDate"),      QStringLiteral("InPutDate"),    QStringLiteral("NextBaoyangDate"),
        QStringLiteral("YearCheckDaoqiDate"), QStringLiteral("BaoxianDaoqiDate"), QStringLiteral("CarNotes"),
        QStringLiteral("JsyMan")};
    return c;
}

// The 25 values line up one to one with columns(). Plate and name are trimmed here, so what is
// stored matches the trimmed plate that check() compares.
QVariantList values(const Record& r)
{
    return {r.plate.trimmed(), r.name.trimmed(), r.type, r.colour, r.fuel, r.depart,
            r.displacement, r.seats, r.licence, r.permit, r.engine, r.chassis,
            r.frame, r.maker, r.mileage, r.policy, r.insurer, r.price,
            r.buyDate, r.inputDate, r.nextUpkeep, r.yearCheck, r.insuranceDue, r.notes,
            r.driver};
}

// Copies the query's error out at once, because the caller's query object is reused for the next
// statement or goes out of scope when the transaction step returns.
bool run(QSqlQuery& q, QSqlError& error)
{
    if (q.exec())
        return true;
    error = q.lastError();
    return false;
}

// Replaces the photo by deleting and inserting, which keeps one photo row per vehicle. It opens no
// transaction of its own: save() calls it inside one, so that a failed insert does not cost the
// old photo.
bool writePhoto(QSqlDatabase db, int recnum, const QByteArray& photo, QSqlError& error)
{
    QSqlQuery q(db);
    // FixNum alone does not identify the owner, as ImgDataInfo also holds pictures of other kinds
    // under their own numbers; Flag narrows the delete to vehicle photos.
    q.prepare(QStringLiteral("delete from ImgDataInfo where FixNum = ? and Flag = ?"));
    AddBindValue(q, recnum);
    AddBindValue(q, int(imVehiclePhoto));
    if (!run(q, error))
        return false;
    q.prepare(QStringLiteral("insert into ImgDataInfo (FixNum, Flag, PrcImge) values (?, ?, ?)"));
    AddBindValue(q, recnum);
    AddBindValue(q, int(imVehiclePhoto));
    AddBindValue(q, photo);
    return run(q, error);
}

} // namespace

// Stops at the first refusal, whose field tells the caller which input is meant. The order of the
// tests is the order in which the user meets the messages.
std::optional<Refusal> check(QSqlDatabase db, const Record& r)
{
    const QString plate = r.plate.trimmed();
    if (plate.isEmpty())
        return Refusal{Field::Plate, QStringLiteral("车牌号不能为空!")};
    QSqlQuery q(db);
    // Leaves out the record itself, so vehicle 12 can be saved again under its own plate. A new
    // vehicle has recnum 0 and is therefore compared with every stored row.
    q.prepare(QStringLiteral("select 1 from CarListInfo where CarCPH = ? and Recnum <> ?"));
    AddBindValue(q, plate);
    AddBindValue(q, r.recnum);
    // Gives the duplicate message before anything is written. Another workstation can still take
    // the plate after this query; the unique index catches that in save().
    if (q.exec() && q.next())
        return Refusal{Field::Plate, DuplicatePlateText};
    if (r.name.trimmed().isEmpty())
        return Refusal{Field::Name, QStringLiteral("车辆名称不能为空!")};
    if (isBlank(r.type))
        return Refusal{Field::Type, QStringLiteral("车辆类型不能为空!")};
    if (isBlank(r.colour))
        return Refusal{Field::Colour, QStringLiteral("车辆颜色不能为空!")};
    if (isBlank(r.fuel))
        return Refusal{Field::Fuel, QStringLiteral("燃油类型不能为空!")};
    if (isBlank(r.depart))
        return Refusal{Field::Depart, QStringLiteral("部门不能为空!")};
    return std::nullopt;
}

// Works on local copies of the key and version, and touches `r` only after the transaction has
// succeeded. The lambda returns false to abandon the work.
SaveOutcome save(QSqlDatabase db, Record& r, const QByteArray& photo, const QString& operatorId, QString* error)
{
    QSqlError e;
    // Set when the version check refuses the save. No SQL error exists in that case, so without
    // this flag the result would look like a plain failure.
    bool changed = false;
    int recnum = r.recnum;
    QString version;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // Key 0 means the vehicle is not stored yet. Any other key goes the locked update way
        // below.
        if (recnum == 0) {
            QStringList marks;
            for (int i = 0; i < columns().size(); ++i)
                marks << QStringLiteral("?");
            // One mark per entry of columns() plus a last one for InputMan, 26 in all. "returning"
            // yields the new key from the insert itself, which the photo and the version query
            // below need.
            q.prepare(QStringLiteral("insert into CarListInfo (%1, InputMan) values (%2, ?) returning Recnum")
                          .arg(columns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (const QVariant& v : values(r))
                AddBindValue(q, v);
            // Bound last to match the final mark. The update does not touch this column, so it
            // keeps naming the operator who entered the vehicle.
            AddBindValue(q, operatorId);
            if (!run(q, stepError) || !q.next())
                return false;
            recnum = q.value(0).toInt();
        } else {
            LockedVersion row;
            // Locks the row before its version is compared. Without the lock another transaction
            // could change the vehicle between the comparison and the update, and its change would
            // be overwritten unnoticed.
            if (!LockRowVersion(db, QStringLiteral("CarListInfo"), QStringLiteral("Recnum = :key"),
                                {{QStringLiteral(":key"), recnum}}, row, stepError))
                return false;
            // A row that has disappeared is treated like a changed one: the operator's copy no
            // longer matches the table either way.
            if (!row.found || row.changedSince(r.version)) {
                changed = true;
                return false;
            }
            QStringList sets;
            for (const QString& c : columns())
                sets << c + QStringLiteral(" = ?");
            q.prepare(QStringLiteral("update CarListInfo set %1 where Recnum = ?").arg(sets.join(QStringLiteral(", "))));
            for (const QVariant& v : values(r))
                AddBindValue(q, v);
            // The key belongs to the mark in the where clause, so it has to follow the 25 column
            // values.
            AddBindValue(q, recnum);
            if (!run(q, stepError))
                return false;
        }
        // Comes after the insert because a new vehicle has no key before it. An empty photo means
        // "leave the stored one alone"; taking a photo away goes through removePhoto().
        if (!photo.isEmpty() && !writePhoto(db, recnum, photo, stepError))
            return false;
        // Fetches the version that this very save produced. Without it `r` would keep the old
        // version, and a second save from the same dialog would be refused as changed.
        q.prepare(QStringLiteral("select %1 from CarListInfo where Recnum = ?").arg(RowVersionSql()));
        AddBindValue(q, recnum);
        if (!run(q, stepError) || !q.next())
            return false;
        version = q.value(0).toString();
        return true;
    }, &e);
    if (!ok) {
        if (error)
            *error = changed ? RecordChangedText : e.text();
        // Tested before the error code, as a version refusal leaves no database error to look at.
        if (changed)
            return SaveOutcome::Changed;
        return e.nativeErrorCode() == kUniqueViolation ? SaveOutcome::DuplicatePlate : SaveOutcome::Failed;
    }
    // Assigned only on success: after a failed insert recnum is still 0, so a retry inserts again
    // instead of updating a row that does not exist.
    r.recnum = recnum;
    r.version = version;
    return SaveOutcome::Saved;
}

// Returns false both when the query fails and when no such vehicle exists, and leaves `*r`
// untouched in both cases.
bool read(QSqlDatabase db, int recnum, Record* r)
{
    QSqlQuery q(db);
    // The version is selected after the stored columns, so it sits at index columns().size(), here
    // 25.
    q.prepare(QStringLiteral("select %1, %2 from CarListInfo where Recnum = ?")
                  .arg(columns().join(QStringLiteral(", ")), RowVersionColumn()));
    AddBindValue(q, recnum);
    if (!q.exec() || !q.next())
        return false;
    QVariantList v;
    for (int i = 0; i < columns().size(); ++i)
        v << q.value(i);
    *r = Record{};
    r->recnum = recnum;
    r->version = q.value(columns().size()).toString();
    r->plate = v[0].toString().trimmed();
    r->name = v[1].toString().trimmed();
    // The record's members in the order of columns() from the third on. Entry 0, the type, takes
    // v[2] (CarType), and entry 22, the driver, takes v[24] (JsyMan).
    QVariant* fields[] = {&r->type,    &r->colour,  &r->fuel,      &r->depart,    &r->displacement, &r->seats,
                          &r->licence, &r->permit,  &r->engine,    &r->chassis,   &r->frame,        &r->maker,
                          &r->mileage, &r->policy,  &r->insurer,   &r->price,     &r->buyDate,      &r->inputDate,
                          &r->nextUpkeep, &r->yearCheck, &r->insuranceDue, &r->notes, &r->driver};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = v[i + 2];
    return true;
}

bool loadPhoto(QSqlDatabase db, int recnum, QByteArray* photo)
{
    photo->clear();
    QSqlQuery q(db);
    // Should a vehicle have more than one photo row, the one with the highest ImgRecNum is shown.
    q.prepare(QStringLiteral("select PrcImge from ImgDataInfo where FixNum = ? and Flag = ? order by ImgRecNum desc"));
    AddBindValue(q, recnum);
    AddBindValue(q, int(imVehiclePhoto));
    if (!q.exec())
        return false;
    // No row is not an error: the photo stays empty, as cleared above, and the result is still
    // true.
    if (q.next())
        *photo = q.value(0).toByteArray();
    return true;
}

// Deleting where no photo exists also returns true. It starts no transaction, so remove() can call
// it as a step of its own.
bool removePhoto(QSqlDatabase db, int recnum)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("delete from ImgDataInfo where FixNum = ? and Flag = ?"));
    AddBindValue(q, recnum);
    AddBindValue(q, int(imVehiclePhoto));
    return q.exec();
}

RemoveOutcome remove(QSqlDatabase db, int recnum)
{
    bool inUse = false;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // the lock keeps a job or record from naming the plate while it goes
        q.prepare(QStringLiteral("select exists (select 1 from CarDelivery d where d.CarCPH = a.CarCPH) "
                                 "or exists (select 1 from CarFuzhuInfo r where r.CarCPH = a.CarCPH) "
                                 "from CarListInfo a where a.Recnum = ? for update"));
        AddBindValue(q, recnum);
        // A vehicle that is already gone gives no row here and ends as Failed, not as Deleted.
        if (!run(q, stepError) || !q.next())
            return false;
        if (q.value(0).toBool()) {
            inUse = true;
            return false;
        }
        if (!removePhoto(db, recnum)) {
            stepError = q.lastError();
            return false;
        }
        q.prepare(QStringLiteral("delete from CarListInfo where Recnum = ?"));
        AddBindValue(q, recnum);
        return run(q, stepError);
    });
    // Looked at before `ok`, which is false for a refused delete as well as for a failed one.
    if (inUse)
        return RemoveOutcome::InUse;
    return ok ? RemoveOutcome::Deleted : RemoveOutcome::Failed;
}

// The column name is inserted into the SQL text and cannot be bound, so it must come from the
// program and never from typed input. The number of days goes through the filter builder.
SqlCondition dueStatement(const QString& dateColumn, int days)
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    f.add(QStringLiteral(" and a.%1 is not null").arg(dateColumn));
    f.dueWithin(QStringLiteral("a.") + dateColumn, days);
    // PostgreSQL evaluates & before =, so the condition reads (CarFlag & 1) = 0: a flag of 2 stays
    // in the list, a flag of 3 marks a disposed vehicle and drops out.
    return f.appended(
        QStringLiteral(
            "select (select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = a.CarType) as CarTypeName, "
            "(select f.SBValues from SBItemValue f where f.ItemID = 6 and f.ValueOrder = a.RanyouType) as RanyouName, "
            "(select c.ClientName from ClientInfo c where c.ClientID = a.ClientID) as ClientName, "
            "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName, "
            "a.* from CarListInfo a where a.CarFlag & 1 = 0"),
        QStringLiteral(" order by a.CarCPH, a.CarName"));
}

// Adds no department scope of its own, unlike dueStatement(); a caller that wants one passes it in
// `conditions`.
SqlCondition listStatement(const SqlCondition& conditions)
{
    SqlCondition s;
    // Each state masks the bits it depends on. GuakaoFlag 3 gives 3 & 5 = 1, "挂靠中", and 3 & 3 = 3,
    // "固定结算价"; 7 gives 7 & 5 = 5, "挂靠终止". With bit 1 clear neither case matches and both texts are
    // NULL.
    s.sql = QStringLiteral(
        "select (select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = a.CarType) as CarTypeName, "
        "(select f.SBValues from SBItemValue f where f.ItemID = 6 and f.ValueOrder = a.RanyouType) as RanyouName, "
        "(select c.ClientName from ClientInfo c where c.ClientID = a.ClientID) as ClientName, "
        "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName, "
        "(select p.C_name from DepartPeson p where p.C_code = a.JsyMan) as JsyName, "
        "case when a.CarFlag & 1 = 1 then '已清理' else '正常' end as CarState, "
        "case when a.GuakaoFlag & 5 = 1 then '挂靠中' when a.GuakaoFlag & 5 = 5 then '挂靠终止' end as GuakaoText, "
        "case when a.GuakaoFlag & 3 = 1 then '租赁费比列' when a.GuakaoFlag & 3 = 3 then '固定结算价' end as JiesuanText, "
        "a.* from CarListInfo a where 1 = 1")
            + conditions.sql + QStringLiteral(" order by a.CarCPH, a.CarName");
    s.values = conditions.values;
    return s;
}

namespace {
// The sheet columns taken over as plain text. Type, fuel and department are missing because
// convert() turns their names into keys; colour is here because a vehicle stores it as text. A
// column added here also belongs in importFields() and write().
const QList<ImportTextColumn>& importTexts()
{
    static const QList<ImportTextColumn> texts = {
        {"CarCPH", "车牌号", 20},       {"CarName", "车辆名称", 50},  {"CarYanse", "车辆颜色", 20},
        {"CarPailiang", "车辆排量", 20}, {"XingshiCode", "行驶证号", 50}, {"YunyingCode", "运营证号", 50},
        {"FadongCode", "发动机号", 50},  {"DipanCode", "底盘编号", 50}, {"ChejiaCode", "车架编号", 50},
        {"CarPmtype", "车辆厂家", 100},  {"BaoxianCode", "保险单号", 50}, {"BaoxianGs", "保险公司", 100},
        {"CarNotes", "备注", 200}};
    return texts;
}

// Names are trimmed so that stray spaces in the dictionary do not prevent a match. If two entries
// bear the same name, the one read later replaces the earlier.
bool readNames(QSqlDatabase db, const QString& sql, QHash<QString, int>* names, QString* error)
{
    names->clear();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next())
        names->insert(q.value(0).toString().trimmed(), q.value(1).toInt());
    return true;
}

// The key of a named entry; a named one that is not there skips the row.
bool keyOf(const QHash<QString, int>& names, const QString& name, const QString& caption, QVariant* key,
           QString* reason)
{
    *key = QVariant(QMetaType::fromType<int>());
    // An empty cell is no error at this point and yields a NULL key; check() refuses it in write()
    // with the message of that field.
    if (name.isEmpty())
        return true;
    if (!names.contains(name)) {
        *reason = caption + QStringLiteral("不存在：") + name;
        return false;
    }
    *key = names.value(name);
    return true;
}
} // namespace

// The six fields marked true are the ones check() insists on, so the two have to be changed
// together.
QList<ImportField> importFields()
{
    return MakeImportFields({{"CarCPH", "车牌号", true},       {"CarName", "车辆名称", true},
                             {"CarType", "车辆类型", true},    {"CarYanse", "车辆颜色", true},
                             {"RanyouType", "燃油类型", true}, {"DepartID", "部门", true},
                             {"CarPailiang", "车辆排量", false}, {"XingshiCode", "行驶证号", false},
                             {"YunyingCode", "运营证号", false}, {"FadongCode", "发动机号", false},
                             {"DipanCode", "底盘编号", false},  {"ChejiaCode", "车架编号", false},
                             {"CarPmtype", "车辆厂家", false},  {"BaoxianCode", "保险单号", false},
                             {"BaoxianGs", "保险公司", false},  {"CarNotes", "备注", false}});
}

// Runs before the rows, so that convert() can look names up in memory without a query per row. The
// chain stops at the first lookup that fails, with its error set.
bool VehicleImportSink::prepare(QSqlDatabase db, QString* error)
{
    return readNames(db, QStringLiteral("select SBValues, ValueOrder from SBItemValue where ItemID = 4"), &m_types, error)
           && readNames(db, QStringLiteral("select SBValues, ValueOrder from SBItemValue where ItemID = 6"), &m_fuels,
                        error)
           && m_departs.load(db, error);
}

// The keys enter the record only after all three names are resolved; the first unknown name skips
// the row with its reason.
bool VehicleImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    if (!ImportTexts(row, importTexts(), record, reason))
        return false;
    QVariant type, fuel, depart;
    if (!keyOf(m_types, row.text(QStringLiteral("CarType")), QStringLiteral("车辆类型"), &type, reason)
        || !keyOf(m_fuels, row.text(QStringLiteral("RanyouType")), QStringLiteral("燃油类型"), &fuel, reason)
        || !m_departs.idOf(row.text(QStringLiteral("DepartID")), &depart, reason))
        return false;
    record->insert(QStringLiteral("CarType"), type);
    record->insert(QStringLiteral("RanyouType"), fuel);
    record->insert(QStringLiteral("DepartID"), depart);
    return true;
}

ImportSink::Outcome VehicleImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                             QSqlError* error)
{
    // Turns blank text into a NULL string, so an empty cell is stored as NULL and not as ''.
    auto text = [&record](const char* key) {
        const QString t = record.value(QLatin1String(key)).toString().trimmed();
        return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
    };
    // recnum stays 0, so the import only adds vehicles and never updates one. Seats, mileage,
    // price and the due dates are not in the sheet and stay NULL.
    Record r;
    r.plate = record.value(QStringLiteral("CarCPH")).toString();
    r.name = record.value(QStringLiteral("CarName")).toString();
    r.type = record.value(QStringLiteral("CarType"));
    r.colour = text("CarYanse");
    r.fuel = record.value(QStringLiteral("RanyouType"));
    r.depart = record.value(QStringLiteral("DepartID"));
    r.displacement = text("CarPailiang");
    r.licence = text("XingshiCode");
    r.permit = text("YunyingCode");
    r.engine = text("FadongCode");
    r.chassis = text("DipanCode");
    r.frame = text("ChejiaCode");
    r.maker = text("CarPmtype");
    r.policy = text("BaoxianCode");
    r.insurer = text("BaoxianGs");
    r.notes = text("CarNotes");
    r.inputDate = QDateTime::currentDateTime();
    // Checked row by row against the table, so a plate that occurs twice in one sheet is found
    // once the first row is visible to the query.
    if (const auto refusal = check(db, r)) {
        *reason = refusal->message + r.plate.trimmed();
        return Outcome::Skipped;
    }
    QString failure;
    switch (save(db, r, {}, m_operator, &failure)) {
    case SaveOutcome::Saved:
        return Outcome::Written;
    // The plate was taken between the check and the insert. Changed arises only from an update,
    // which an import row never is; it is listed to complete the switch.
    case SaveOutcome::DuplicatePlate:
    case SaveOutcome::Changed:
        *reason = DuplicatePlateText + r.plate.trimmed();
        return Outcome::Skipped;
    // A database failure, unlike a skipped row, is handed on as an SQL error built from save()'s
    // text.
    case SaveOutcome::Failed:
        break;
    }
    *error = QSqlError(failure, failure, QSqlError::StatementError);
    return Outcome::Failed;
}

QStringList colours(QSqlDatabase db)
{
    return Dictionary::texts(db, 5);
}

PickerList PickerListOf(bool activeOnly)
{
    PickerList l;
    l.select = QStringLiteral(
        "select t.SBValues as CarTypeName, f.SBValues as RanyouName, d.DepartName, "
        "a.ZuoweiNumber, a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang, a.FadongCode, a.ChejiaCode "
        "from CarListInfo a left join SBItemValue t on t.ItemID = 4 and t.ValueOrder = a.CarType "
        "left join SBItemValue f on f.ItemID = 6 and f.ValueOrder = a.RanyouType "
        "left join Department d on d.DepartID = a.DepartID where 1 = 1");
    if (activeOnly)
        l.conditions << QStringLiteral(" and a.CarFlag & 1 = 0");
    l.conditions << Vehicles::ScopeCondition(QStringLiteral("a"));
    // The list of vehicles in use is grouped by department first; the full list runs by plate
    // alone.
    l.orderBy = activeOnly ? QStringLiteral(" order by DepartName, a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang")
                           : QStringLiteral(" order by a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang");
    return l;
}

SqlCondition PickerSearch(const QString& text)
{
    // Each column is wrapped in coalesce because joining with NULL gives NULL, which would hide a
    // vehicle without a colour from every search. Plate "A123" and name "Van" are searched as
    // "A123Van", so "3V" finds it.
    SqlCondition c = ContainsCondition({QStringLiteral("coalesce(a.CarCPH, '') || coalesce(a.CarName, '') || "
                                                       "coalesce(a.CarYanse, '') || coalesce(a.CarPailiang, '')")},
                                       text);
    c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}

} // namespace Vehicles
