/*
 * Reads, checks, saves and imports check items (quality or safety) and process steps. Both kinds
 * go the same way: save() trims a copy, then checkedSave() compares the stored version, runs
 * check() and runs write() inside one transaction. Refusals and database errors are kept apart: a
 * refusal fills ItemProblem, a failed statement fills QSqlError, and importOutcome() turns the
 * first into a skipped row and the second into a failed run. The import sinks write through
 * save(), so an imported row meets the same checks as any other.
 */
#include "production/CatalogItems.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace {
const QString kItemsUnit = QStringLiteral("CatalogItems");

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// An invalid value (a field not imported) as a NULL the driver binds.
QVariant orNull(const QVariant& v)
{
    // A figure of 0 is a value and passes unchanged; only an absent one becomes NULL.
    return v.isValid() && !v.isNull() ? v : nullText();
}

// A figure of an import row by the rule of the editor's box for it (each
// of these takes digits and a point, no sign; the column keeps four
// places): blank gives NULL, anything else the box would not take skips
// the row.
bool importNumber(const ImportRow& row, const QString& key, const QString& caption, QVariantMap* record,
                  QString* reason)
{
    QVariant number;
    // The same FigureBox goes to the test and to the refusal text, so the message explains the
    // rule that was applied. Change both together. A refused figure is not put into the record.
    if (!ImportNumber(row.value(key), FigureBox{}, &number)) {
        *reason = FigureRefusal(caption, row.text(key), FigureBox{});
        return false;
    }
    record->insert(key, number);
    return true;
}

// A refused row is skipped with the editor's message; a database error
// fails the run.
ImportSink::Outcome importOutcome(bool saved, const ItemProblem& problem, QString* reason)
{
    if (saved)
        return ImportSink::Outcome::Written;
    // A save that failed without a problem can only have met a database error, so an empty problem
    // is what tells Failed from Skipped. The reason is filled for a skipped row only.
    if (problem.isEmpty())
        return ImportSink::Outcome::Failed;
    *reason = problem.message;
    return ImportSink::Outcome::Skipped;
}

// Runs the checks and, when they pass, the write inside one transaction; a
// stored item changed since `version` was read is refused first.
template <class Check, class Write>
bool checkedSave(QSqlDatabase db, const CatalogItemTable& items, int id, const QString& version,
                 ItemProblem* problem, QSqlError* error, Check check, Write write)
{
    *problem = {};
    const bool saved = RunInTransaction(
        db,
        [&](QSqlError& err) {
            *problem = {};
            // Cleared inside the body as well, so that a run of it never starts with the refusal
            // of an earlier run.
            if (id > 0) {
                // Only a stored item has a version to compare; one with id 0 or less is about to
                // be inserted. The comparison belongs to the same transaction as the write, so the
                // lock covers the time between the two.
                LockedVersion row;
                if (!LockRowVersion(db, items.table, items.keyColumn + QStringLiteral(" = :key"),
                                    {{QStringLiteral(":key"), id}}, row, err))
                    return false;
                if (row.changedSince(version)) {
                    *problem = {RecordChangedText, ItemProblem::Field::None};
                    return false;
                }
            }
            // False from check() means that its query failed. A refused item gives true with the
            // problem filled, which the next line looks at.
            if (!check(err))
                return false;
            // The write runs only without a problem. A refusal makes the body false too, so
            // nothing is reported as saved.
            return problem->isEmpty() && write(err);
        },
        error);
    return saved;
}
} // namespace

namespace CheckItems {

SqlCondition listStatement(CheckItemKind kind, int node)
{
    // Safety items hang under no category node, so the node is ignored and nothing is bound;
    // quality items are listed for one node.
    if (kind == CheckItemKind::Safety)
        return {QStringLiteral("select * from MadeSafeClass order by TypeName, CheckID"), {}};
    return {QStringLiteral("select a.* from MadeMassClass a where a.MuluID = ? order by a.CheckID"), {node}};
}

namespace {
bool isQuality(CheckItemKind kind)
{
    return kind == CheckItemKind::Quality;
}

QString majorMissing(CheckItemKind kind)
{
    return isQuality(kind) ? QStringLiteral("质量大类不能为空!") : QStringLiteral("安全大类不能为空!");
}

QString duplicate(CheckItemKind kind)
{
    return isQuality(kind) ? QStringLiteral("质量类目重复!") : QStringLiteral("安全类目重复!");
}

// Starts from a full copy, so the id, node, version and limits pass through and only the texts
// change. check() and save() both call it; trimming a second time changes nothing.
CheckItem trimmed(const CheckItem& item)
{
    CheckItem t = item;
    t.typeName = item.typeName.trimmed();
    t.minTypeName = item.minTypeName.trimmed();
    t.successName = item.successName.trimmed();
    t.errorName = item.errorName.trimmed();
    t.notes = item.notes.trimmed();
    return t;
}

// Inserts or updates by the id and puts the new row version into the item, so it can be saved
// again without being read first. Expects trimmed, checked values and an open transaction from
// checkedSave().
bool write(QSqlDatabase db, CheckItemKind kind, CheckItem& item, QSqlError& error)
{
    const CatalogItemTable& t = table(kind);
    // The values stand in the order of the column names below; a field added to one list has to be
    // added to the other at the same place. Safety items have 5 of them, quality items 8.
    QVariantList values = {item.typeName, item.minTypeName, item.successName, item.errorName, item.notes};
    QString columns = QStringLiteral("TypeName, MinTypeName, SuccessName, ErrorName, Notes");
    if (isQuality(kind)) {
        columns += QStringLiteral(", MuluID, BeginValue, EndValue");
        values << item.node << orNull(item.beginValue) << orNull(item.endValue);
    }
    QSqlQuery q(db);
    if (item.id <= 0) {
        QStringList marks;
        for (qsizetype i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        // Returning the key and xmin from the insert itself spares a second query. An insert that
        // gives no row counts as failed.
        if (!ExecBound(q,
                       QStringLiteral("insert into %1 (%2) values (%3) returning CheckID, xmin::text")
                           .arg(t.table, columns, marks.join(u',')),
                       values, error)
            || !q.next())
            return false;
        item.id = q.value(0).toInt();
        item.version = q.value(1).toString();
        return true;
    }
    QStringList sets;
    // Splits on the same comma and space that join the names above: "TypeName, MinTypeName"
    // becomes "TypeName = ?" and "MinTypeName = ?".
    for (const QString& c : columns.split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = ?");
    // The id comes last because its placeholder, in the where clause, follows those of the set
    // list.
    values << item.id;
    if (!ExecBound(q,
                   QStringLiteral("update %1 set %2 where CheckID = ? returning xmin::text").arg(t.table, sets.join(u',')),
                   values, error))
        return false;
    // An update that matches no row is no SQL error, so one is made here; otherwise the caller
    // would get false with neither a problem nor an error to show.
    if (!q.next()) {
        error = QSqlError(QString(), QStringLiteral("check item %1 not found").arg(item.id), QSqlError::StatementError);
        return false;
    }
    item.version = q.value(0).toString();
    return true;
}
} // namespace

// The descriptions are built once and live until the program ends, so the reference may be kept.
// For safety items the category column and the field list are empty.
const CatalogItemTable& table(CheckItemKind kind)
{
    static const CatalogItemTable safety{QStringLiteral("MadeSafeClass"), QStringLiteral("CheckID"), {}, {}};
    static const CatalogItemTable quality{
        QStringLiteral("MadeMassClass"), QStringLiteral("CheckID"), QStringLiteral("MuluID"),
        {QStringLiteral("TypeName"), QStringLiteral("MinTypeName"), QStringLiteral("BeginValue"),
         QStringLiteral("EndValue"), QStringLiteral("SuccessName"), QStringLiteral("ErrorName"),
         QStringLiteral("Notes")}};
    return isQuality(kind) ? quality : safety;
}

// False covers a missing row as well as a failed query; the failure is only logged. The caller's
// item changes only on success, because the fields are gathered in a local one first. xmin has to
// be named in the select, as * does not include PostgreSQL's system columns.
bool read(QSqlDatabase db, CheckItemKind kind, int id, CheckItem* item)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!ExecBound(q, QStringLiteral("select *, xmin::text as RowVersion from %1 where CheckID = ?").arg(table(kind).table),
                   {id}, &error)) {
        LogIgnoredError(error, kItemsUnit + QStringLiteral(".read"), {});
        return false;
    }
    if (!q.next())
        return false;
    CheckItem r;
    r.id = id;
    r.typeName = q.value(QStringLiteral("TypeName")).toString();
    r.minTypeName = q.value(QStringLiteral("MinTypeName")).toString();
    r.successName = q.value(QStringLiteral("SuccessName")).toString();
    r.errorName = q.value(QStringLiteral("ErrorName")).toString();
    r.notes = q.value(QStringLiteral("Notes")).toString();
    r.version = q.value(RowVersionField).toString();
    if (isQuality(kind)) {
        r.node = q.value(QStringLiteral("MuluID")).toInt();
        // The limits stay QVariant so that a NULL limit remains distinct from 0.
        r.beginValue = q.value(QStringLiteral("BeginValue"));
        r.endValue = q.value(QStringLiteral("EndValue"));
    }
    *item = r;
    return true;
}

// The result says whether the check could be made, not whether the item passed: a refused item
// gives true with the problem filled, and false means a database error. One problem is reported at
// a time, in the order class, duplicate, pass title, fail title.
bool check(QSqlDatabase db, CheckItemKind kind, const CheckItem& item, ItemProblem* problem, QSqlError* error)
{
    const CheckItem t = trimmed(item);
    *problem = {};
    if (t.typeName.isEmpty()) {
        *problem = {majorMissing(kind), ItemProblem::Field::TypeName};
        return true;
    }
    // another item only: the item's own row never counts
    QString sql = QStringLiteral("select 1 from %1 where TypeName = ? and CheckID <> ?").arg(table(kind).table);
    QVariantList values = {t.typeName, t.id};
    // Without a minor class this condition is left out, so the item then clashes with any other
    // item of the same major class, whatever minor class that one has.
    if (!t.minTypeName.isEmpty()) {
        sql += QStringLiteral(" and MinTypeName = ?");
        values << t.minTypeName;
    }
    // Quality items have to be unique within their node only: the same classes may stand under
    // node 3 and under node 4. Safety items are compared across the whole table.
    if (isQuality(kind)) {
        sql += QStringLiteral(" and MuluID = ?");
        values << t.node;
    }
    QSqlQuery q(db);
    if (!ExecBound(q, sql + QStringLiteral(" limit 1"), values, error))
        return false;
    if (q.next())
        *problem = {duplicate(kind), ItemProblem::Field::TypeName};
    else if (t.successName.isEmpty())
        *problem = {QStringLiteral("通过标题不能为空!"), ItemProblem::Field::SuccessName};
    else if (t.errorName.isEmpty())
        *problem = {QStringLiteral("未通过标题不能为空!"), ItemProblem::Field::ErrorName};
    return true;
}

// Works on a trimmed copy and hands it back only when the save went through. After a refusal or an
// error the caller's item still has its own texts, id and version, so the user can correct it and
// try again.
bool save(QSqlDatabase db, CheckItemKind kind, CheckItem& item, ItemProblem* problem, QSqlError* error)
{
    CheckItem t = trimmed(item);
    const bool saved = checkedSave(
        db, table(kind), t.id, t.version, problem, error, [&](QSqlError& err) { return check(db, kind, t, problem, &err); },
        [&](QSqlError& err) { return write(db, kind, t, err); });
    if (saved)
        item = t;
    return saved;
}

// The keys are the ones convert() puts into the record and write() takes out, so the three have to
// agree. The fields marked true are those check() refuses when blank.
QList<ImportField> importFields(CheckItemKind kind)
{
    if (isQuality(kind))
        return MakeImportFields({{"TypeName", "质量大类", true},
                                 {"MinTypeName", "质量小类", false},
                                 {"BeginValue", "指标下限", false},
                                 {"EndValue", "指标上限", false},
                                 {"SuccessName", "通过标题", true},
                                 {"ErrorName", "未通过标题", true},
                                 {"Notes", "说明", false}});
    return MakeImportFields({{"TypeName", "安全大类", true},
                             {"MinTypeName", "安全小类", false},
                             {"SuccessName", "通过标题", true},
                             {"ErrorName", "未通过标题", true},
                             {"Notes", "说明", false}});
}

// Stops at the first refusal, whose reason is the one reported. The texts are taken first, then
// the two limits, which only quality items have.
bool ItemImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    const bool quality = isQuality(m_kind);
    if (!ImportTexts(row,
                     {{"TypeName", quality ? "质量大类" : "安全大类", 100},
                      {"MinTypeName", quality ? "质量小类" : "安全小类", 100},
                      {"SuccessName", "通过标题", 30},
                      {"ErrorName", "未通过标题", 30},
                      {"Notes", "说明", 255}},
                     record, reason))
        return false;
    return !quality
           || (importNumber(row, QStringLiteral("BeginValue"), QStringLiteral("指标下限"), record, reason)
               && importNumber(row, QStringLiteral("EndValue"), QStringLiteral("指标上限"), record, reason));
}

// Sets no id, so a row that repeats a stored item is refused as a duplicate and skipped rather
// than written over it.
ImportSink::Outcome ItemImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                          QSqlError* error)
{
    CheckItem item;
    item.node = m_node;
    item.typeName = record.value(QStringLiteral("TypeName")).toString();
    item.minTypeName = record.value(QStringLiteral("MinTypeName")).toString();
    item.successName = record.value(QStringLiteral("SuccessName")).toString();
    item.errorName = record.value(QStringLiteral("ErrorName")).toString();
    item.notes = record.value(QStringLiteral("Notes")).toString();
    // A safety record has no such keys and gives invalid values here, which the table write for
    // that kind does not bind.
    item.beginValue = record.value(QStringLiteral("BeginValue"));
    item.endValue = record.value(QStringLiteral("EndValue"));
    ItemProblem problem;
    const bool saved = save(db, m_kind, item, &problem, error);
    return importOutcome(saved, problem, reason);
}

} // namespace CheckItems

namespace ProcessSteps {

namespace {
// As for check items, only the texts change; price, weight, department and worker pass through as
// they are.
ProcessStep trimmed(const ProcessStep& step)
{
    ProcessStep t = step;
    t.code = step.code.trimmed();
    t.name = step.name.trimmed();
    t.note = step.note.trimmed();
    t.notes = step.notes.trimmed();
    return t;
}

bool write(QSqlDatabase db, ProcessStep& step, const QString& operatorId, QSqlError& error)
{
    QSqlQuery q(db);
    // One list serves both statements, in the order of their placeholders; the update appends the
    // id for its where clause. The operator is ninth in both. On update it is used only when the
    // stored maker is blank: "  " is trimmed to nothing, becomes NULL and gives way to the
    // operator, while "A01" stays.
    const QVariantList values = {step.node,          step.code,          step.name,
                                 step.note,          orNull(step.price), orNull(step.weight),
                                 orNull(step.departId), orNull(step.sellMan), operatorId,
                                 step.notes};
    if (step.id <= 0) {
        if (!ExecBound(q,
                       QStringLiteral("insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, MadeTypeNote, "
                                      "SetPrice, SetMixOf, DepartID, SellMan, InputMan, Notes) "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning SetID, xmin::text"),
                       values, error)
            || !q.next())
            return false;
        step.id = q.value(0).toInt();
        step.version = q.value(1).toString();
        return true;
    }
    // who made the step stays its maker
    if (!ExecBound(q,
                   QStringLiteral("update MadeTypeSet set MuluID = ?, MadeTypeCode = ?, MadeTypeName = ?, "
                                  "MadeTypeNote = ?, SetPrice = ?, SetMixOf = ?, DepartID = ?, SellMan = ?, "
                                  "InputMan = coalesce(nullif(btrim(InputMan), ''), ?), Notes = ? where SetID = ? "
                                  "returning xmin::text"),
                   QVariantList(values) << step.id, error))
        return false;
    // No row back means that the step no longer exists, which is turned into an error so that the
    // save does not fail silently.
    if (!q.next()) {
        error = QSqlError(QString(), QStringLiteral("step %1 not found").arg(step.id), QSqlError::StatementError);
        return false;
    }
    step.version = q.value(0).toString();
    return true;
}
} // namespace

const CatalogItemTable& table()
{
    static const CatalogItemTable steps{
        QStringLiteral("MadeTypeSet"), QStringLiteral("SetID"), QStringLiteral("MuluID"),
        {QStringLiteral("DepartID"), QStringLiteral("SellMan"), QStringLiteral("MadeTypeCode"),
         QStringLiteral("MadeTypeName"), QStringLiteral("MadeTypeNote"), QStringLiteral("SetPrice"),
         QStringLiteral("SetMixOf"), QStringLiteral("InputMan"), QStringLiteral("Notes")}};
    return steps;
}

// The names are looked up by subselects, so a step without a worker or department is still listed,
// with a NULL name. The one placeholder takes the node.
QString listStatement()
{
    return QStringLiteral(
        "select a.*, (select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName, "
        "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName "
        "from MadeTypeSet a where a.MuluID = ? order by a.SetID");
}

// Gives false for a missing step and for a failed query, which is logged, and leaves the caller's
// step untouched in both cases.
bool read(QSqlDatabase db, int id, ProcessStep* step)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!ExecBound(q, QStringLiteral("select *, xmin::text as RowVersion from MadeTypeSet where SetID = ?"), {id},
                   &error)) {
        LogIgnoredError(error, kItemsUnit + QStringLiteral(".readStep"), {});
        return false;
    }
    if (!q.next())
        return false;
    ProcessStep r;
    r.id = id;
    r.node = q.value(QStringLiteral("MuluID")).toInt();
    r.code = q.value(QStringLiteral("MadeTypeCode")).toString();
    r.name = q.value(QStringLiteral("MadeTypeName")).toString();
    r.note = q.value(QStringLiteral("MadeTypeNote")).toString();
    // These four stay QVariant, so a NULL in the table comes back from write() as NULL and not as
    // 0 or an empty text.
    r.price = q.value(QStringLiteral("SetPrice"));
    r.weight = q.value(QStringLiteral("SetMixOf"));
    r.departId = q.value(QStringLiteral("DepartID"));
    r.sellMan = q.value(QStringLiteral("SellMan"));
    r.notes = q.value(QStringLiteral("Notes")).toString();
    r.version = q.value(RowVersionField).toString();
    *step = r;
    return true;
}

// Follows the same contract as the check of the items above: true means the check was made, and
// the problem tells whether the step is refused. Blank fields are found before the database is
// asked.
bool check(QSqlDatabase db, const ProcessStep& step, ItemProblem* problem, QSqlError* error)
{
    const ProcessStep t = trimmed(step);
    *problem = {};
    if (t.code.isEmpty()) {
        *problem = {QStringLiteral("工序编号不能为空!"), ItemProblem::Field::Code};
        return true;
    }
    if (t.name.isEmpty()) {
        *problem = {QStringLiteral("工序名称不能为空!"), ItemProblem::Field::Name};
        return true;
    }
    QSqlQuery q(db);
    // Only the code has to be unique, and only within one node; names may repeat. The step's own
    // id is excluded, so saving a step without changing its code is not taken for a repetition.
    if (!ExecBound(q,
                   QStringLiteral("select 1 from MadeTypeSet where MuluID = ? and MadeTypeCode = ? and SetID <> ? "
                                  "limit 1"),
                   {t.node, t.code, t.id}, error))
        return false;
    if (q.next())
        *problem = {QStringLiteral("工序重复!"), ItemProblem::Field::Code};
    return true;
}

// The operator reaches write() only, where it is the maker of a new step or of one stored without
// a maker. The caller's step takes the new id, version and trimmed texts only after success.
bool save(QSqlDatabase db, ProcessStep& step, const QString& operatorId, ItemProblem* problem, QSqlError* error)
{
    ProcessStep t = trimmed(step);
    const bool saved = checkedSave(
        db, table(), t.id, t.version, problem, error, [&](QSqlError& err) { return check(db, t, problem, &err); },
        [&](QSqlError& err) { return write(db, t, operatorId, err); });
    if (saved)
        step = t;
    return saved;
}

// Worker and department cannot be imported; write() below leaves them unset, and they are stored
// as NULL.
QList<ImportField> importFields()
{
    return MakeImportFields({{"MadeTypeCode", "工序编号", true},
                             {"MadeTypeName", "工序名称", true},
                             {"MadeTypeNote", "工序描述", false},
                             {"SetPrice", "工序单价", false},
                             {"SetMixOf", "进度占比(%)", false},
                             {"Notes", "说明", false}});
}

// The && chain ends at the first refusal, so the reason belongs to the first field that fails,
// texts before figures. A blank price or weight is no refusal and goes into the record as NULL.
bool StepImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    return ImportTexts(row,
                       {{"MadeTypeCode", "工序编号", 20},
                        {"MadeTypeName", "工序名称", 100},
                        {"MadeTypeNote", "工序描述", 200},
                        {"Notes", "说明", 500}},
                       record, reason)
           && importNumber(row, QStringLiteral("SetPrice"), QStringLiteral("工序单价"), record, reason)
           && importNumber(row, QStringLiteral("SetMixOf"), QStringLiteral("进度占比(%)"), record, reason);
}

// Rows are saved one by one through save(), so a code that occurs twice in the imported rows is
// written the first time and skipped as a duplicate the second.
ImportSink::Outcome StepImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                          QSqlError* error)
{
    ProcessStep step;
    step.node = m_node;
    step.code = record.value(QStringLiteral("MadeTypeCode")).toString();
    step.name = record.value(QStringLiteral("MadeTypeName")).toString();
    step.note = record.value(QStringLiteral("MadeTypeNote")).toString();
    step.price = record.value(QStringLiteral("SetPrice"));
    step.weight = record.value(QStringLiteral("SetMixOf"));
    step.notes = record.value(QStringLiteral("Notes")).toString();
    ItemProblem problem;
    const bool saved = save(db, step, m_operator, &problem, error);
    // Kept apart from the error, the problem lets one bad row be skipped while a database failure
    // ends the run.
    return importOutcome(saved, problem, reason);
}

} // namespace ProcessSteps
