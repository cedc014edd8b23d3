/*
 * Maintains the inspection items of an asset category, from checking, saving and copying to
 * deletion and import, and links them to the results of an inspection record. check() is a
 * separate step that save() does not repeat, so it has to be called first, as the import does for
 * each row. Editing relies on a row version: read() hands it out, and save() compares it under a
 * lock before it overwrites anything. Limits travel as text and become numbers only in SQL, which
 * keeps their decimal digits exact.
 */
#include "assets/InspectionItems.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace InspectionItems {

namespace {
// PostgreSQL's code for a violated foreign key, by which remove() tells an item in use from other
// failures.
const QString kForeignKey = QStringLiteral("23503");

QVariant bound(const QVariant& v)
{
    // " 10.50 " is bound as "10.50"; a blank or a text that is no amount is bound as null, so the
    // item has no limit on that side.
    const QString t = v.toString().trimmed();
    return v.isNull() || !IsCurrency(t) ? NullText() : QVariant(t);
}
} // namespace

std::optional<Refusal> check(QSqlDatabase db, const Item& item)
{
    const QString type = item.typeName.trimmed(), minor = item.minTypeName.trimmed();
    if (type.isEmpty())
        return Refusal{QStringLiteral("TypeName"), QStringLiteral("巡检大类不能为空!")};
    // Without a minor type any item of the same type in the category counts as a duplicate; with
    // one, only the same pair does. If "电机" with "温度" exists, "电机" alone is refused, but "电机" with
    // "振动" is accepted. Leaving out the item's own id lets an existing item be saved under its old
    // name.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select 1 from FixedCheckClass where FixClassID = :category "
                                            "and TypeName = :type and (:minor = '' or MinTypeName = :minor) "
                                            "and CheckID <> :id limit 1"),
                             {{QStringLiteral(":category"), item.category},
                              {QStringLiteral(":type"), type},
                              {QStringLiteral(":minor"), minor},
                              {QStringLiteral(":id"), item.id}});
    const bool duplicate = q && q->next();
    if (q)
        q->finish();
    if (duplicate)
        return Refusal{QStringLiteral("TypeName"), DuplicateText};
    if (item.successName.trimmed().isEmpty())
        return Refusal{QStringLiteral("SuccessName"), QStringLiteral("通过标题不能为空!")};
    if (item.errorName.trimmed().isEmpty())
        return Refusal{QStringLiteral("ErrorName"), QStringLiteral("未通过标题不能为空!")};
    return std::nullopt;
}

SaveOutcome save(QSqlDatabase db, Item& item, QSqlError* error)
{
    const QVariantMap values{{QStringLiteral(":category"), item.category},
                             {QStringLiteral(":type"), item.typeName.trimmed()},
                             {QStringLiteral(":minor"), NullableText(item.minTypeName)},
                             {QStringLiteral(":lower"), bound(item.lower)},
                             {QStringLiteral(":upper"), bound(item.upper)},
                             {QStringLiteral(":success"), NullableText(item.successName)},
                             {QStringLiteral(":error"), NullableText(item.errorName)},
                             {QStringLiteral(":notes"), NullableText(item.notes)},
                             {QStringLiteral(":id"), item.id}};
    bool changed = false;
    int id = item.id;
    QString version;
    const bool ok = RunInTransaction(db, [&](QSqlError& e) {
        // An id of 0 marks a new item, which has no stored row to lock or compare. For an existing
        // one the lock is held until the transaction ends, so no other change can slip in between
        // the comparison and the update.
        if (id != 0) {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("FixedCheckClass"), QStringLiteral("CheckID = :key"),
                                {{QStringLiteral(":key"), id}}, row, e))
                return false;
            if (row.changedSince(item.version)) {
                // The rollback looks the same for both reasons, so this flag is what later tells a
                // row edited by someone else from a database failure.
                changed = true;
                return false;
            }
        }
        // Both statements return the id and the new version, so the caller can save the same item
        // again without reading it first.
        QSqlQuery* q = RunCached(
            db,
            item.id == 0
                ? QStringLiteral("insert into FixedCheckClass (FixClassID, TypeName, MinTypeName, BeginValue, EndValue, "
                                 "SuccessName, ErrorName, Notes) values (:category, :type, :minor, "
                                 "cast(:lower as numeric), cast(:upper as numeric), :success, :error, :notes) "
                                 "returning CheckID, %1").arg(RowVersionSql())
                : QStringLiteral("update FixedCheckClass set FixClassID = :category, TypeName = :type, "
                                 "MinTypeName = :minor, BeginValue = cast(:lower as numeric), "
                                 "EndValue = cast(:upper as numeric), SuccessName = :success, ErrorName = :error, "
                                 "Notes = :notes where CheckID = :id returning CheckID, %1").arg(RowVersionSql()),
            values, &e);
        // If the statement itself failed, `e` has already been filled; if it ran but gave no row,
        // the error is taken from the query.
        if (!q || !q->next())
            return q ? Failed(&e, q->lastError()) : false;
        id = q->value(0).toInt();
        version = q->value(1).toString();
        q->finish();
        return true;
    }, error);
    if (!ok)
        return changed ? SaveOutcome::Changed : SaveOutcome::Failed;
    // Set only after the transaction has succeeded. A failed save leaves the item with its old id
    // and version, so a new item is not mistaken for a stored one.
    item.id = id;
    item.version = version;
    return SaveOutcome::Saved;
}

bool read(QSqlDatabase db, int id, Item* item)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select FixClassID, TypeName, MinTypeName, BeginValue::text, "
                                            "EndValue::text, SuccessName, ErrorName, Notes, %1 from FixedCheckClass "
                                            "where CheckID = :id").arg(RowVersionSql()),
                             {{QStringLiteral(":id"), id}});
    // Returns before `*item` is reset, so a failed read leaves the caller's item as it was.
    if (!q || !q->next())
        return false;
    *item = Item{};
    item->id = id;
    item->category = q->value(0).toInt();
    item->typeName = q->value(1).toString();
    item->minTypeName = q->value(2).toString();
    // The limits stay variants, as a NULL limit would otherwise become an empty text. The column
    // numbers follow the select list, so a column inserted there shifts those after it.
    item->lower = q->value(3);
    item->upper = q->value(4);
    item->successName = q->value(5).toString();
    item->errorName = q->value(6).toString();
    item->notes = q->value(7).toString();
    item->version = q->value(8).toString();
    q->finish();
    return true;
}

SqlCondition listStatement(int category)
{
    // Sorted by CheckID like itemsSql(), so the items stand in the same order in both lists.
    return {QStringLiteral("select a.* from FixedCheckClass a where a.FixClassID = ? order by a.CheckID"), {category}};
}

const CatalogItemTable& table()
{
    // Describes the items to the shared copying code that paste() calls. A column added to save()
    // and read() has to be added here as well.
    static const CatalogItemTable items{
        QStringLiteral("FixedCheckClass"), QStringLiteral("CheckID"), QStringLiteral("FixClassID"),
        {QStringLiteral("TypeName"), QStringLiteral("MinTypeName"), QStringLiteral("BeginValue"),
         QStringLiteral("EndValue"), QStringLiteral("SuccessName"), QStringLiteral("ErrorName"), QStringLiteral("Notes")}};
    return items;
}

bool paste(QSqlDatabase db, int from, int to, QSqlError* error)
{
    return CatalogItems::copyNode(db, table(), from, to, error);
}

RemoveOutcome remove(QSqlDatabase db, const QList<int>& ids)
{
    // The ids become one PostgreSQL array literal: 3 and 7 give "{3,7}". The statement text is
    // thus the same for any number of ids. An empty list gives "{}", which deletes nothing and
    // counts as removed.
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    bool used = false;
    const bool ok = RunInTransaction(db, [&](QSqlError& error) {
        // the key refuses an item that results point to
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("delete from FixedCheckClass where CheckID = any(cast(:ids as integer[]))"),
                                 {{QStringLiteral(":ids"), QStringLiteral("{") + list.join(u',') + u'}'}}, &error);
        // The delete is a single statement, so one item in use keeps all the chosen items in
        // place. The reason is noted here because the error object belongs to the transaction
        // step.
        used = !q && error.nativeErrorCode() == kForeignKey;
        return q != nullptr;
    });
    return ok ? RemoveOutcome::Removed : used ? RemoveOutcome::Used : RemoveOutcome::Failed;
}

bool removeUnused(QSqlDatabase db, int category, QSqlError* error)
{
    QSqlError e;
    // Unlike remove(), this passes over items that have results and deletes the rest, so success
    // does not mean that the category is now empty.
    const bool ok =
        RunCached(db,
                  QStringLiteral("delete from FixedCheckClass i where i.FixClassID = :category and not exists "
                                 "(select 1 from FixedCheck_Detail d where d.CheckID = i.CheckID)"),
                  {{QStringLiteral(":category"), category}}, &e)
        != nullptr;
    if (!ok && error)
        *error = e;
    return ok;
}

int categoryFor(QSqlDatabase db, int fixId)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select fn_GetFixedCheckClassID(:asset)"),
                             {{QStringLiteral(":asset"), fixId}});
    if (!q || !q->next())
        return 0;
    // A null from the function also turns into 0, so callers get 0 both for an asset without a
    // category and for a failed query.
    const int category = q->value(0).toInt();
    q->finish();
    return category;
}

// The caller binds :record and :category. The record is tested in the join condition, so an item
// without a result is still listed, with empty result columns and a ResultFlag of 0. In the where
// clause the same test would hide the items not yet inspected.
QString itemsSql()
{
    // figures as text without trailing zeros, as the grid shows them
    return QStringLiteral("select a.CheckID, a.TypeName, a.MinTypeName, trim_scale(a.BeginValue)::text as BeginValue, "
                          "trim_scale(a.EndValue)::text as EndValue, a.Notes, a.SuccessName, a.ErrorName, b.CkRecNum, "
                          "trim_scale(b.CheckValue)::text as CheckValue, coalesce(b.ResultFlag, 0) as ResultFlag, "
                          "b.ResultNote from FixedCheckClass a left join FixedCheck_Detail b "
                          "on b.CheckID = a.CheckID and b.RecNum = :record where a.FixClassID = :category "
                          "order by a.CheckID");
}

bool writeResults(QSqlDatabase db, int record, bool created, const QList<Result>& results, QSqlError& error)
{
    static const CheckResultTable details{QStringLiteral("FixedCheck_Detail"), QStringLiteral("RecNum"), true};
    return WriteCheckResults(db, details, record, created, results, error);
}

QList<ImportField> importFields()
{
    // The keys must match those that convert() and write() look up. The three fields marked true
    // are the ones that check() refuses when empty.
    return MakeImportFields({{"TypeName", "巡检大类", true},
                             {"MinTypeName", "巡检小类", false},
                             {"BeginValue", "指标下限", false},
                             {"EndValue", "指标上限", false},
                             {"SuccessName", "通过标题", true},
                             {"ErrorName", "未通过标题", true},
                             {"Notes", "说明", false}});
}

bool ItemImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    if (!ImportTexts(row,
                     {{"TypeName", "巡检大类", 100},
                      {"MinTypeName", "巡检小类", 100},
                      {"SuccessName", "通过标题", 30},
                      {"ErrorName", "未通过标题", 30},
                      {"Notes", "说明", 255}},
                     record, reason))
        return false;
    // as the editor's boxes take them: digits and a point, no sign
    for (const auto& [key, caption] : {std::pair{"BeginValue", "指标下限"}, std::pair{"EndValue", "指标上限"}}) {
        QVariant number;
        // The same default FigureBox serves the test and the refusal text, so the message
        // describes the rule that was applied. The first figure refused ends the conversion of the
        // row.
        if (!ImportNumber(row.value(QLatin1String(key)), FigureBox{}, &number)) {
            *reason = FigureRefusal(QString::fromUtf8(caption), row.text(QLatin1String(key)), FigureBox{});
            return false;
        }
        record->insert(QLatin1String(key), number);
    }
    return true;
}

ImportSink::Outcome ItemImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                          QSqlError* error)
{
    Item item;
    item.category = m_category;
    item.typeName = record.value(QStringLiteral("TypeName")).toString();
    item.minTypeName = record.value(QStringLiteral("MinTypeName")).toString();
    item.successName = record.value(QStringLiteral("SuccessName")).toString();
    item.errorName = record.value(QStringLiteral("ErrorName")).toString();
    item.notes = record.value(QStringLiteral("Notes")).toString();
    // Passed on as variants, so that an empty cell reaches save() as a missing limit and not as
    // zero.
    item.lower = record.value(QStringLiteral("BeginValue"));
    item.upper = record.value(QStringLiteral("EndValue"));
    // The table is queried anew for each row, so the second of two equal rows in one import meets
    // the first, already written, and is skipped with the duplicate text as its reason.
    if (const auto refusal = check(db, item)) {
        *reason = refusal->message;
        return Outcome::Skipped;
    }
    return save(db, item, error) == SaveOutcome::Saved ? Outcome::Written : Outcome::Failed;
}

} // namespace InspectionItems
