#include "assets/InspectionItems.h"

#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace InspectionItems {

namespace {
const QString kForeignKey = QStringLiteral("23503");

QVariant bound(const QVariant& v)
{
    const QString t = v.toString().trimmed();
    return v.isNull() || !IsCurrency(t) ? NullText() : QVariant(t);
}
} // namespace

std::optional<Refusal> check(QSqlDatabase db, const Item& item)
{
    const QString type = item.typeName.trimmed(), minor = item.minTypeName.trimmed();
    if (type.isEmpty())
        return Refusal{QStringLiteral("TypeName"), QStringLiteral("巡检大类不能为空!")};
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

bool save(QSqlDatabase db, Item& item, QSqlError* error)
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
    QSqlError e;
    QSqlQuery* q = RunCached(
        db,
        item.id == 0
            ? QStringLiteral("insert into FixedCheckClass (FixClassID, TypeName, MinTypeName, BeginValue, EndValue, "
                             "SuccessName, ErrorName, Notes) values (:category, :type, :minor, "
                             "cast(:lower as numeric), cast(:upper as numeric), :success, :error, :notes) "
                             "returning CheckID")
            : QStringLiteral("update FixedCheckClass set FixClassID = :category, TypeName = :type, "
                             "MinTypeName = :minor, BeginValue = cast(:lower as numeric), "
                             "EndValue = cast(:upper as numeric), SuccessName = :success, ErrorName = :error, "
                             "Notes = :notes where CheckID = :id returning CheckID"),
        values, &e);
    if (!q || !q->next()) {
        if (error)
            *error = e;
        return false;
    }
    item.id = q->value(0).toInt();
    q->finish();
    return true;
}

bool read(QSqlDatabase db, int id, Item* item)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select FixClassID, TypeName, MinTypeName, BeginValue::text, "
                                            "EndValue::text, SuccessName, ErrorName, Notes from FixedCheckClass "
                                            "where CheckID = :id"),
                             {{QStringLiteral(":id"), id}});
    if (!q || !q->next())
        return false;
    *item = Item{};
    item->id = id;
    item->category = q->value(0).toInt();
    item->typeName = q->value(1).toString();
    item->minTypeName = q->value(2).toString();
    item->lower = q->value(3);
    item->upper = q->value(4);
    item->successName = q->value(5).toString();
    item->errorName = q->value(6).toString();
    item->notes = q->value(7).toString();
    q->finish();
    return true;
}

bool paste(QSqlDatabase db, int from, int to, QSqlError* error)
{
    QSqlError e;
    const bool ok = RunCached(db,
                              QStringLiteral("insert into FixedCheckClass (FixClassID, TypeName, MinTypeName, "
                                             "BeginValue, EndValue, SuccessName, ErrorName, Notes) "
                                             "select :to, TypeName, MinTypeName, BeginValue, EndValue, SuccessName, "
                                             "ErrorName, Notes from FixedCheckClass where FixClassID = :from "
                                             "order by CheckID"),
                              {{QStringLiteral(":to"), to}, {QStringLiteral(":from"), from}}, &e)
                    != nullptr;
    if (!ok && error)
        *error = e;
    return ok;
}

RemoveOutcome remove(QSqlDatabase db, const QList<int>& ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    bool used = false;
    const bool ok = RunInTransaction(db, [&](QSqlError& error) {
        // the key refuses an item that results point to
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("delete from FixedCheckClass where CheckID = any(cast(:ids as integer[]))"),
                                 {{QStringLiteral(":ids"), QStringLiteral("{") + list.join(u',') + u'}'}}, &error);
        used = !q && error.nativeErrorCode() == kForeignKey;
        return q != nullptr;
    });
    return ok ? RemoveOutcome::Removed : used ? RemoveOutcome::Used : RemoveOutcome::Failed;
}

bool removeUnused(QSqlDatabase db, int category, QSqlError* error)
{
    QSqlError e;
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
    const int category = q->value(0).toInt();
    q->finish();
    return category;
}

QString itemsSql()
{
    return QStringLiteral("select a.CheckID, a.TypeName, a.MinTypeName, a.BeginValue, a.EndValue, a.Notes, "
                          "a.SuccessName, a.ErrorName, b.CkRecNum, b.CheckValue, coalesce(b.ResultFlag, 0) as ResultFlag, "
                          "b.ResultNote from FixedCheckClass a left join FixedCheck_Detail b "
                          "on b.CheckID = a.CheckID and b.RecNum = :record where a.FixClassID = :category "
                          "order by a.CheckID");
}

bool writeResults(QSqlDatabase db, int record, bool created, const QList<Result>& results, QSqlError& error)
{
    const QVariantMap keyValue{{QStringLiteral(":key"), record}};
    if (!created && !RunCached(db, QStringLiteral("delete from FixedCheck_Detail where RecNum = :key"), keyValue, &error))
        return false;
    QStringList rows;
    QVariantMap values = keyValue;
    for (const Result& r : results) {
        if (r.flag <= 0)
            continue;
        const QString n = QString::number(rows.size());
        rows << QStringLiteral("(:key, :c%1, :f%1, :n%1, round(cast(:v%1 as numeric), 4))").arg(n);
        values.insert(QStringLiteral(":c") + n, r.checkId);
        values.insert(QStringLiteral(":f") + n, r.flag);
        values.insert(QStringLiteral(":n") + n, NullableText(r.note));
        values.insert(QStringLiteral(":v") + n, bound(r.value));
    }
    if (rows.isEmpty())
        return true;
    return RunCached(db,
                     QStringLiteral("insert into FixedCheck_Detail (RecNum, CheckID, ResultFlag, ResultNote, CheckValue) "
                                    "values ")
                         + rows.join(QStringLiteral(", ")),
                     values, &error)
           != nullptr;
}

} // namespace InspectionItems
