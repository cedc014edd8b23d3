/*
 * Turns the texts and values of an asset into exact decimals, checks them and moves them between
 * memory and PostgreSQL. Texts pass through one small set of parsers, where anything unparsable
 * counts as missing, not as zero; the derived figures and the checks build on those. Reading and
 * saving share one column list whose order ties placeholders, bound values and result positions
 * together. The version taken when an asset is read has to come back with its save, which compares
 * it under a row lock. An imported row is converted, completed with derived figures, checked and
 * then saved through the same functions. The list statements only build SQL and its values;
 * running them is left to the caller.
 */
#include "assets/AssetRegister.h"

#include "core/DataScope.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace Assets {

// Ends inside its where clause, so further text has to start with " and". A NULL FixFlag counts as
// in use through coalesce. `&` binds tighter than `=` here, so the test reads (flag & 1) = 0: flag
// 2 passes, flag 3 does not.
QString PickerSelect()
{
    return QStringLiteral("select d.DepartName, c.FixClassName, a.FixCode, a.FixName, a.FixModel, a.ShiyongType "
                          "from FixedListInfo a left join FixedClass c on c.FixClassID = a.FixClassID "
                          "left join Department d on d.DepartID = a.DepartID "
                          "where coalesce(a.FixFlag, 0) & 1 = 0");
}

QString ScopeCondition(const QString& alias)
{
    return DepartScopeCondition(alias);
}

namespace {

// SQLSTATE for a unique violation; save compares the native error code with it to tell a taken
// code from other database errors.
const QString kUniqueViolation = QStringLiteral("23505");

// None means "no amount", and callers skip the figure or check that needs it. A zero is a real
// amount and takes part in both.
std::optional<ExactDecimal> amountOf(const QString& text)
{
    const QString t = text.trimmed();
    if (!IsCurrency(t))
        return std::nullopt;
    return ExactDecimal::parse(t);
}

// Handles database values and box texts alike by going through the text form; NULL is sorted out
// first so it cannot be taken for a text.
std::optional<ExactDecimal> amountOf(const QVariant& v)
{
    return v.isNull() ? std::nullopt : amountOf(v.toString());
}

// The null test keeps a missing month count apart from a typed 0, which is a value the checks do
// compare.
std::optional<int> wholeOf(const QVariant& v)
{
    const QString t = v.toString().trimmed();
    if (v.isNull() || !IsInteger(t))
        return std::nullopt;
    return t.toInt();
}

QString twoPlaces(const ExactDecimal& d)
{
    return d.toString(2, 2);
}

// Four places for the database, as text so that no binary rounding creeps in. A missing figure
// becomes a NULL typed as a string, keeping the same type as a present one.
QVariant stored(const std::optional<ExactDecimal>& d)
{
    return d ? QVariant(d->toString(4, 4)) : QVariant(QMetaType::fromType<QString>());
}

// Built once on first use. The parse result is dereferenced unchecked because the literal is a
// valid number.
const ExactDecimal& hundredth()
{
    static const ExactDecimal d = *ExactDecimal::parse(u"0.01");
    return d;
}

// Copies the error out at once, since the transaction steps reuse one query object and the next
// prepare or exec replaces its last error.
bool run(QSqlQuery& q, QSqlError& error)
{
    if (q.exec())
        return true;
    error = q.lastError();
    return false;
}

QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// A missing depreciation leaves the amount as it is: 1000 with 250 gives 750, 1000 with nothing
// gives 1000. The result goes negative when more is depreciated than the amount; check refuses
// that case, not this function.
std::optional<ExactDecimal> netValue(const QString& amount, const QString& depreciated)
{
    const auto sum = amountOf(amount);
    if (!sum)
        return std::nullopt;
    const auto done = amountOf(depreciated);
    return done ? *sum - *done : *sum;
}

// Multiplies exactly and rounds once, at the end. Amount 12000, rate 1.67 and residual rate 5:
// 12000 x 1.67 x 0.01 = 200.4, then x 95 x 0.01 = 190.38. Without a residual rate it stays 200.4.
// The product is cut to four places and parsed again, so that the shown and the stored figure
// start from the same number.
std::optional<ExactDecimal> monthlyAmount(const QString& amount, const QString& rate, const QString& residualRate)
{
    const auto sum = amountOf(amount);
    const auto r = amountOf(rate);
    if (!sum || !r)
        return std::nullopt;
    ExactDecimal product = *sum * *r * hundredth();
    if (const auto lv = amountOf(residualRate))
        product = product * (*ExactDecimal::parse(u"100") - *lv) * hundredth();
    return ExactDecimal::parse(product.toString(4, 4));
}

} // namespace

// The order is a contract: save lines up its placeholders and bound values by it, and read takes
// its results by position in it. FixClassID is left out because an update must not touch it. A
// column added here is written and read without further change, but needs a value in the record,
// else it is saved empty.
const QStringList& EditedColumns()
{
    static const QStringList c{
        QStringLiteral("FixCode"),      QStringLiteral("FixName"),        QStringLiteral("FixModel"),
        QStringLiteral("FixUnit"),      QStringLiteral("Canshu"),         QStringLiteral("FixCome"),
        QStringLiteral("Biaohao"),      QStringLiteral("Cangjia"),        QStringLiteral("Baocundifang"),
        QStringLiteral("AddType"),      QStringLiteral("ShiyongType"),    QStringLiteral("ZheOldType"),
        QStringLiteral("Note"),         QStringLiteral("DepartID"),       QStringLiteral("BuyDate"),
        QStringLiteral("InPutDate"),    QStringLiteral("OutDate"),        QStringLiteral("BaoyangDate"),
        QStringLiteral("NextXunjianDate"), QStringLiteral("SumMoneys"),   QStringLiteral("YiZheMoneys"),
        QStringLiteral("SyuMoneys"),    QStringLiteral("ZheLv"),          QStringLiteral("WorkValue"),
        QStringLiteral("YiWorkValue"),  QStringLiteral("WorkMonthValue"), QStringLiteral("CanzhiMoney"),
        QStringLiteral("CanzhiLV"),     QStringLiteral("MonthDepMoneys"), QStringLiteral("SumMonth"),
        QStringLiteral("YiMonth")};
    return c;
}

// 60 months give 100 / 60 = 1.666…, returned as "1.67". The test for 0 and below comes before the
// division, so the divisor is at least 1 and the double is finite, which makes the dereference
// valid.
QString RateText(const QString& months)
{
    const QString t = months.trimmed();
    if (!IsInteger(t) || t.toInt() <= 0)
        return {};
    return twoPlaces(*ExactDecimal::fromDouble(100.0 / t.toInt()));
}

// The depreciated text is parsed a second time just to see whether anything was subtracted: "1000"
// with "0" shows two places, "1000" with an empty box stays as typed.
QString NetValueText(const QString& amount, const QString& depreciated)
{
    const auto net = netValue(amount, depreciated);
    if (!net)
        return {};
    return amountOf(depreciated) ? twoPlaces(*net) : amount;
}

QVariant NetValue(const QString& amount, const QString& depreciated)
{
    return stored(netValue(amount, depreciated));
}

// Rounds the four-place figure, not the raw product, so a change to the formula belongs in
// monthlyAmount, where the stored value follows it.
QString MonthlyAmountText(const QString& amount, const QString& rate, const QString& residualRate)
{
    // taken with four decimals, then shown with two
    const auto monthly = monthlyAmount(amount, rate, residualRate);
    return monthly ? twoPlaces(*monthly) : QString();
}

QVariant MonthlyAmount(const QString& amount, const QString& rate, const QString& residualRate)
{
    return stored(monthlyAmount(amount, rate, residualRate));
}

// Accepts the numeric text made by NetValue and MonthlyAmount as well as a column value, so a
// figure looks the same before saving and after reading back.
QString FigureText(const QVariant& figure)
{
    const auto d = amountOf(figure);
    return d ? twoPlaces(*d) : QString();
}

std::optional<ExactDecimal> AmountOf(const QVariant& v)
{
    return amountOf(v);
}

std::optional<int> WholeOf(const QVariant& v)
{
    return wholeOf(v);
}

// Stops at the first failure, so the order decides which box gets the focus. It takes no lock:
// another save can still come between this check and the write, and save has to settle that case
// itself.
std::optional<Refusal> check(QSqlDatabase db, const Record& r, bool needDepartment)
{
    const QString code = r.value(QStringLiteral("FixCode")).toString().trimmed();
    if (code.isEmpty())
        return Refusal{QStringLiteral("FixCode"), QStringLiteral("资产编号不能为空!")};
    QSqlQuery q(db);
    // Leaves out the asset itself, so that saving it under its unchanged code passes. A new asset
    // has id 0 and is compared with the saved ones.
    q.prepare(QStringLiteral("select 1 from FixedListInfo where FixCode = ? and FixID <> ?"));
    AddBindValue(q, code);
    AddBindValue(q, r.id);
    // A query that fails does not refuse the asset here; the unique index still decides when the
    // row is written.
    if (q.exec() && q.next())
        return Refusal{QStringLiteral("FixCode"), DuplicateCodeText};
    if (r.value(QStringLiteral("FixName")).toString().trimmed().isEmpty())
        return Refusal{QStringLiteral("FixName"), QStringLiteral("资产名称不能为空!")};
    // A missing or NULL department converts to 0 and is refused together with it.
    if (needDepartment && r.value(QStringLiteral("DepartID")).toInt() <= 0)
        return Refusal{QStringLiteral("DepartID"), QStringLiteral("部门不能为空!")};
    const auto sum = amountOf(r.value(QStringLiteral("SumMoneys")));
    const auto done = amountOf(r.value(QStringLiteral("YiZheMoneys")));
    // Compared only when both amounts are present. Equal amounts pass, as for a fully depreciated
    // asset: 1000 of 1000 is accepted, 1000.01 is refused.
    if (sum && done && *done > *sum)
        return Refusal{QStringLiteral("YiZheMoneys"), QStringLiteral("已折旧金额不能大于资产金额!")};
    const auto months = wholeOf(r.value(QStringLiteral("SumMonth")));
    const auto monthsDone = wholeOf(r.value(QStringLiteral("YiMonth")));
    // The same rule for months: 60 of 60 passes, 61 of 60 does not, and one missing count skips
    // the check.
    if (months && monthsDone && *monthsDone > *months)
        return Refusal{QStringLiteral("YiMonth"), QStringLiteral("已折月份不能大于总折月份!")};
    const auto residual = amountOf(r.value(QStringLiteral("CanzhiLV")));
    // Exactly 100 is allowed; it makes the monthly amount 0, since the factor 100 - rate vanishes.
    if (residual && *residual > *ExactDecimal::parse(u"100"))
        return Refusal{QStringLiteral("CanzhiLV"), QStringLiteral("残值率不能大于100%!")};
    return std::nullopt;
}

// Id 0 inserts, any other id updates. It does not call check, so callers run that first. The new
// id and version are kept in local variables and reach `r` only after the transaction has
// succeeded; a failed save leaves `r` as it was and can be tried again.
SaveOutcome save(QSqlDatabase db, Record& r, const QString& operatorId, QString* error)
{
    QVariantList values;
    for (const QString& c : EditedColumns()) {
        QVariant v = r.value(c);
        // Trims texts only; dates and numbers keep their type for binding. The code is therefore
        // stored in the trimmed form that check compared.
        if (v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        values << v;
    }
    QSqlError e;
    bool changed = false;
    int id = r.id;
    QString version;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        if (id == 0) {
            QStringList marks;
            // One placeholder per edited column; the two more in the statement are for FixClassID
            // and InputMan, bound last in that order.
            for (int i = 0; i < EditedColumns().size(); ++i)
                marks << QStringLiteral("?");
            q.prepare(QStringLiteral("insert into FixedListInfo (%1, FixClassID, InputMan) values (%2, ?, ?) "
                                     "returning FixID")
                          .arg(EditedColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (const QVariant& v : values)
                AddBindValue(q, v);
            // A category of 0 or below means none and is written as NULL, not as a reference to a
            // category 0.
            AddBindValue(q, r.category > 0 ? QVariant(r.category) : nullInt());
            AddBindValue(q, operatorId);
            // The insert must also hand back its row, because the generated FixID is needed for
            // reading the version below.
            if (!run(q, stepError) || !q.next())
                return false;
            id = q.value(0).toInt();
        } else {
            LockedVersion row;
            // The lock comes before the comparison and lasts until the transaction ends, so no
            // other writer can alter the row between the version test and the update.
            if (!LockRowVersion(db, QStringLiteral("FixedListInfo"), QStringLiteral("FixID = :key"),
                                {{QStringLiteral(":key"), id}}, row, stepError))
                return false;
            // An asset deleted meanwhile counts as changed too. No database error exists in this
            // case, so the flag carries the reason out while the false return rolls back.
            if (!row.found || row.changedSince(r.version)) {
                changed = true;
                return false;
            }
            // the category stays: moving is the job of "更换目录"
            QStringList sets;
            for (const QString& c : EditedColumns())
                sets << c + QStringLiteral(" = ?");
            q.prepare(QStringLiteral("update FixedListInfo set %1 where FixID = ?").arg(sets.join(QStringLiteral(", "))));
            for (const QVariant& v : values)
                AddBindValue(q, v);
            // The id goes last because its placeholder follows those of the set list.
            AddBindValue(q, id);
            if (!run(q, stepError))
                return false;
        }
        // Read inside the transaction, while the row is still held by it, so it is the version of
        // this write and not of a later one. An empty version fails the save, as the record could
        // not be compared next time.
        version = ReadRowVersion(db, QStringLiteral("FixedListInfo"), QStringLiteral("FixID = :key"),
                                 {{QStringLiteral(":key"), id}}, &stepError);
        return !version.isEmpty();
    }, &e);
    if (!ok) {
        // The error text is optional for callers; the outcome alone tells the cases apart.
        if (error)
            *error = changed ? RecordChangedText : e.text();
        if (changed)
            return SaveOutcome::Changed;
        // Goes by the code, not the message text, which depends on the server's language.
        return e.nativeErrorCode() == kUniqueViolation ? SaveOutcome::DuplicateCode : SaveOutcome::Failed;
    }
    r.id = id;
    r.version = version;
    return SaveOutcome::Saved;
}

// `r` is replaced only once a row has been found, so a missing asset or a failed query leaves the
// caller's record untouched.
bool read(QSqlDatabase db, int id, Record* r)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select %1, FixClassID, %2 from FixedListInfo where FixID = ?")
                  .arg(EditedColumns().join(QStringLiteral(", ")), RowVersionColumn()));
    AddBindValue(q, id);
    if (!q.exec() || !q.next())
        return false;
    *r = Record{};
    r->id = id;
    // The edited columns take positions 0 to n - 1; FixClassID follows at n and the version at n +
    // 1, as in the select above. A NULL category reads as 0, which save turns back into NULL for a
    // new asset.
    const int n = int(EditedColumns().size());
    for (int i = 0; i < n; ++i)
        r->values.insert(EditedColumns().at(i), q.value(i));
    r->category = q.value(n).toInt();
    r->version = q.value(n + 1).toString();
    return true;
}

// Looks for obstacles and deletes under one row lock. The two flags live outside the transaction
// step, which can only report success or failure, and explain afterwards why it was rolled back.
// An id without a row ends as Failed.
RemoveOutcome remove(QSqlDatabase db, int id)
{
    bool inUse = false;
    bool holdsValue = false;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        // the lock keeps a booking or a record from naming the asset while it
        // goes, and a save from giving it a value
        q.prepare(QStringLiteral(
            "select exists (select 1 from Fixed_DepValue d where d.FixID = a.FixID and d.DepValue is not null) "
            "or exists (select 1 from Fixed_FuzhuInfo f where f.FixID = a.FixID), "
            "coalesce(a.SumMoneys, 0) <> 0 or coalesce(a.YiZheMoneys, 0) <> 0 "
            "from FixedListInfo a where a.FixID = ? for update"));
        AddBindValue(q, id);
        if (!run(q, stepError) || !q.next())
            return false;
        // Being in use goes before holding a value, so an asset with both is reported as InUse.
        // NULL amounts count as 0: amount NULL and depreciation 0 may go, amount 1000 may not.
        inUse = q.value(0).toBool();
        holdsValue = !inUse && q.value(1).toBool();
        if (inUse || holdsValue)
            return false;
        // The dependent rows go before the asset they name. The depreciation rows still present
        // here have no DepValue, since a booked one has already stopped the deletion.
        for (const char* sql : {"delete from Fixed_WorkValue where FixID = ?", "delete from Fixed_DepValue where FixID = ?",
                                "delete from FixedListInfo where FixID = ?"}) {
            q.prepare(QLatin1String(sql));
            AddBindValue(q, id);
            if (!run(q, stepError)) {
                // a table added later that names the asset
                inUse = IsForeignKeyViolation(stepError);
                return false;
            }
        }
        return true;
    });
    // The flags are tested before `ok`, because each of them comes with a failed transaction and
    // would otherwise be reported as a plain failure.
    if (inUse)
        return RemoveOutcome::InUse;
    if (holdsValue)
        return RemoveOutcome::HoldsValue;
    return ok ? RemoveOutcome::Deleted : RemoveOutcome::Failed;
}

namespace {
// Left joins keep assets whose department or operator is empty or no longer found. The closing "1
// = 1" lets conditions starting with " and" be appended, or none at all.
const QString kNames = QStringLiteral(
    "select d.DepartName, p.C_name as InputManName, a.* from FixedListInfo a "
    "left join Department d on d.DepartID = a.DepartID "
    "left join DepartPeson p on p.C_code = a.InputMan where 1 = 1");
}

// The values travel with the SQL because they belong to its placeholders in order; the text added
// around the conditions brings no placeholders of its own.
SqlCondition listStatement(const SqlCondition& conditions)
{
    return {kNames + conditions.sql + QStringLiteral(" order by a.FixCode"), conditions.values};
}

// An asset never disposed of has no disposal department, method or person, and the left joins
// leave those names NULL instead of dropping it. The ItemID test sits in the join for the same
// reason: moved to the where clause it would remove assets without a method.
SqlCondition queryStatement(const SqlCondition& conditions)
{
    return {QStringLiteral(
                "select d.DepartName, p.C_name as InputManName, c.FixClassName, cd.DepartName as ChuliDepartIDName, "
                "s.SBValues as ChuliFlagName, cp.C_name as ChuliManName, "
                "case when a.FixFlag & 1 = 0 then '正常' else '已减少' end as FixFlagName, a.* "
                "from FixedListInfo a "
                "left join Department d on d.DepartID = a.DepartID "
                "left join DepartPeson p on p.C_code = a.InputMan "
                "left join FixedClass c on c.FixClassID = a.FixClassID "
                "left join Department cd on cd.DepartID = a.ChuliDepartID "
                "left join SBItemValue s on s.ItemID = 19 and s.ValueOrder = a.ChuliFlag "
                "left join DepartPeson cp on cp.C_code = a.ChuliMan where 1 = 1")
                + conditions.sql + QStringLiteral(" order by a.FixCode, a.FixName"),
            conditions.values};
}

// The column name becomes part of the SQL text, since a name cannot be bound; it has to be a
// column fixed in code. The number of days goes through the filter builder.
SqlCondition dueStatement(const QString& dateColumn, int days)
{
    // the predicate of the partial indexes on both dates
    FilterBuilder f(QStringLiteral(" and coalesce(a.FixFlag, 0) & 1 = 0"));
    f.add(QStringLiteral(" and a.%1 is not null").arg(dateColumn));
    f.dueWithin(QStringLiteral("a.") + dateColumn, days);
    f.departScope(QStringLiteral("a"));
    const SqlCondition c = f.conditions();
    return {QStringLiteral("select d.DepartName, c.FixClassName, a.* from FixedListInfo a "
                           "left join Department d on d.DepartID = a.DepartID "
                           "left join FixedClass c on c.FixClassID = a.FixClassID where true")
                + c.sql + QStringLiteral(" order by a.FixCode, a.FixName"),
            c.values};
}

// Conditions name the alias `a`, which listStatement and queryStatement both give the asset table.
// The department scope is added whatever the search holds, so an empty search is still limited to
// it.
SqlCondition searchConditions(const Search& s)
{
    FilterBuilder f;
    f.contains(QStringLiteral("a.FixCode"), s.code);
    f.contains(QStringLiteral("a.FixName"), s.name);
    f.contains(QStringLiteral("a.FixModel"), s.model);
    f.id(QStringLiteral("a.DepartID"), s.depart);
    f.choice(s.state, {QStringLiteral(" and a.FixFlag & 1 = 0"), QStringLiteral(" and a.FixFlag & 1 = 1")});
    f.departScope(QStringLiteral("a"));
    return f.conditions();
}

namespace {
// Covers the columns convert can take over as plain text in one call. Dates, figures and the
// department are absent because they need a conversion of their own.
const QList<ImportTextColumn>& importTexts()
{
    static const QList<ImportTextColumn> texts = {
        {"FixCode", "资产编号", 50},     {"FixName", "资产名称", 100},   {"FixModel", "资产型号", 100},
        {"FixUnit", "单位", 20},         {"Canshu", "详细参数", 500},    {"Biaohao", "国标编号", 50},
        {"Cangjia", "生产厂家", 100},    {"Baocundifang", "存放位置", 100}, {"FixCome", "资产来源", 50},
        {"AddType", "增加方式", 50},     {"ShiyongType", "使用情况", 50}, {"ZheOldType", "折旧方式", 20},
        {"Note", "备注", 500}};
    return texts;
}
const QStringList kImportDates{QStringLiteral("OutDate"), QStringLiteral("BuyDate"), QStringLiteral("InPutDate"),
                               QStringLiteral("BaoyangDate"), QStringLiteral("NextXunjianDate")};
// as the asset editor's boxes take them: these digits and a point, no sign
const QStringList kImportAmounts{QStringLiteral("SumMoneys"), QStringLiteral("YiZheMoneys"),
                                 QStringLiteral("WorkValue"), QStringLiteral("YiWorkValue"),
                                 QStringLiteral("WorkMonthValue")};
// and these digits alone
const QStringList kImportWholes{QStringLiteral("CanzhiMoney"), QStringLiteral("CanzhiLV")};
// Kept apart from the other whole numbers because months are stored as int and need a range test
// as well.
const QStringList kImportMonths{QStringLiteral("SumMonth"), QStringLiteral("YiMonth")};
} // namespace

// Keys are column names of EditedColumns, and the captions also serve convert's messages. A field
// added here must be converted there too, or its cells never reach the record. SyuMoneys, ZheLv
// and MonthDepMoneys are not offered, as write derives them.
QList<ImportField> importFields()
{
    return MakeImportFields({{"FixCode", "资产编号", true},       {"FixName", "资产名称", true},
                             {"FixModel", "资产型号", false},     {"FixUnit", "单位", false},
                             {"Canshu", "详细参数", false},       {"Biaohao", "国标编号", false},
                             {"Cangjia", "生产厂家", false},      {"Baocundifang", "存放位置", false},
                             {"FixCome", "资产来源", false},      {"AddType", "增加方式", false},
                             {"ShiyongType", "使用情况", false},  {"DepartID", "部门", false},
                             {"ZheOldType", "折旧方式", false},   {"OutDate", "出厂日期", false},
                             {"BuyDate", "购买日期", false},      {"InPutDate", "登记日期", false},
                             {"BaoyangDate", "下次保养", false},  {"NextXunjianDate", "下次巡检", false},
                             {"SumMoneys", "资产金额", false},    {"YiZheMoneys", "已折金额", false},
                             {"SumMonth", "总折月份", false},     {"YiMonth", "已折月份", false},
                             {"CanzhiMoney", "预计残值", false},  {"CanzhiLV", "残值率(%)", false},
                             {"WorkValue", "总工作量", false},    {"YiWorkValue", "已工作量", false},
                             {"WorkMonthValue", "工作量值", false}, {"Note", "备注", false}});
}

// Has to succeed before the first convert, which looks up department names in what is loaded here.
bool AssetImportSink::prepare(QSqlDatabase db, QString* error)
{
    return m_departs.load(db, error);
}

// Works on the row and the loaded departments without touching the database. It stops at the first
// bad cell, and a record left half filled by a false return is not meant for write.
bool AssetImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    if (!ImportTexts(row, importTexts(), record, reason))
        return false;
    if (record->value(QStringLiteral("FixCode")).toString().isEmpty()) {
        *reason = QStringLiteral("资产编号不能为空!");
        return false;
    }
    if (record->value(QStringLiteral("FixName")).toString().isEmpty()) {
        *reason = QStringLiteral("资产名称不能为空!");
        return false;
    }
    for (const QString& key : kImportDates) {
        QVariant v;
        if (!ImportDateTime(row.value(key), &v)) {
            *reason = QStringLiteral("日期不正确：") + row.text(key);
            return false;
        }
        // Drops the time of day, as the columns hold dates; an empty cell becomes a NULL typed as
        // a date.
        record->insert(key, v.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(v.toDateTime().date()));
    }
    for (const QString& key : kImportAmounts) {
        QVariant v;
        if (!ImportAmount(row.value(key), &v)) {
            *reason = QStringLiteral("%1不正确：%2").arg(ImportCaption(importFields(), key), row.text(key));
            return false;
        }
        record->insert(key, v);
    }
    // Both groups pass the same whole-number test; the months then go on to the int conversion.
    for (const QString& key : kImportWholes + kImportMonths) {
        QVariant v;
        if (!ImportNumber(row.value(key), FigureBox::whole(), &v)) {
            *reason = FigureRefusal(ImportCaption(importFields(), key), row.text(key), FigureBox::whole());
            return false;
        }
        if (kImportMonths.contains(key)) {
            bool inRange = true;
            // The flag catches a whole number beyond int, such as 3000000000 against the limit of
            // 2147483647; without it toInt would quietly give 0 months.
            v = v.isNull() ? nullInt() : QVariant(v.toString().toInt(&inRange));
            if (!inRange) {
                *reason = QStringLiteral("%1不是整数或超出范围：%2").arg(ImportCaption(importFields(), key), row.text(key));
                return false;
            }
        }
        record->insert(key, v);
    }
    QVariant depart;
    if (!m_departs.idOf(row.text(QStringLiteral("DepartID")), &depart, reason))
        return false;
    record->insert(QStringLiteral("DepartID"), depart);
    return true;
}

// The record keeps id 0, so save inserts and an import never overwrites an existing asset. A
// refused row is Skipped with a reason for the user; Failed is kept for database errors.
ImportSink::Outcome AssetImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                           QSqlError* error)
{
    Record r;
    r.category = m_category;
    for (const QString& c : EditedColumns()) {
        const QVariant v = record.value(c);
        // An empty text becomes NULL, so an imported blank cell is not stored as an empty string.
        r.values.insert(c, v.typeId() == QMetaType::QString && v.toString().isEmpty()
                               ? QVariant(QMetaType::fromType<QString>())
                               : v);
    }
    if (r.value(QStringLiteral("InPutDate")).isNull())
        r.values.insert(QStringLiteral("InPutDate"), QDate::currentDate());
    // the figures as the dialog derives them
    const auto text = [&r](const char* c) {
        // NULL turns into an empty text, which the figure functions treat as missing.
        return r.value(QLatin1String(c)).isNull() ? QString() : r.value(QLatin1String(c)).toString();
    };
    // The rate comes first because the monthly amount is built on its two-place text. Amount
    // 12000, depreciated 3000, 60 months and residual rate 5 give net value 9000, rate 1.67 and
    // monthly amount 190.38.
    const QString rate = RateText(text("SumMonth"));
    r.values.insert(QStringLiteral("SyuMoneys"), NetValue(text("SumMoneys"), text("YiZheMoneys")));
    r.values.insert(QStringLiteral("ZheLv"), rate.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(rate));
    r.values.insert(QStringLiteral("MonthDepMoneys"), MonthlyAmount(text("SumMoneys"), rate, text("CanzhiLV")));
    // The department may be missing in an import, hence the false. The code is added to the
    // message so the row can be found in the sheet.
    if (const auto refusal = check(db, r, false)) {
        *reason = refusal->message + r.value(QStringLiteral("FixCode")).toString();
        return Outcome::Skipped;
    }
    QString failure;
    switch (save(db, r, m_operator, &failure)) {
    case SaveOutcome::Saved:
        return Outcome::Written;
    case SaveOutcome::DuplicateCode:
    // Changed arises only when an existing row is updated, which the id of 0 rules out here; it is
    // listed to keep the switch complete.
    case SaveOutcome::Changed:
        *reason = DuplicateCodeText + r.value(QStringLiteral("FixCode")).toString();
        return Outcome::Skipped;
    // Save hands out only a text, so the error is rebuilt from it after the switch.
    case SaveOutcome::Failed:
        break;
    }
    *error = QSqlError(failure, failure, QSqlError::StatementError);
    return Outcome::Failed;
}

} // namespace Assets
