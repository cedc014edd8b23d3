/*
 * Stores and reads the judged items of a check record. WriteCheckResults clears the record's old
 * rows and inserts the new ones with a single statement; it opens no transaction, so the caller
 * must hold one, or a failed insert would leave the old results deleted. ReadCheckItems runs the
 * caller's query and copies its rows into plain items, picking columns by name.
 */
#include "core/CheckResults.h"

#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QStringList>

bool WriteCheckResults(QSqlDatabase db, const CheckResultTable& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error)
{
    const QVariantMap keyValue{{QStringLiteral(":key"), key}};
    if (!created
        && !RunCached(db, QStringLiteral("delete from %1 where %2 = :key").arg(table.table, table.recordColumn),
                      keyValue, &error))
        return false;
    QStringList rows;
    QVariantMap values = keyValue;
    for (const CheckResult& r : results) {
        if (r.flag <= 0)
            continue;
        // Numbered by rows kept, not by position in results: flags 1, 0, 2 give :c0 and :c1. The
        // statement text thus depends only on the table and the number of judged items.
        const QString n = QString::number(rows.size());
        rows << (table.measured ? QStringLiteral("(:key, :c%1, :f%1, :n%1, round(cast(:v%1 as numeric), 4))")
                                : QStringLiteral("(:key, :c%1, :f%1, :n%1)"))
                    .arg(n);
        values.insert(QStringLiteral(":c") + n, r.checkId);
        values.insert(QStringLiteral(":f") + n, r.flag);
        values.insert(QStringLiteral(":n") + n, NullableText(r.note));
        if (table.measured) {
            const QString v = r.value.toString().trimmed();
            values.insert(QStringLiteral(":v") + n, r.value.isNull() || !IsCurrency(v) ? NullText() : QVariant(v));
        }
    }
    // With nothing judged the delete above still stands, and an insert without any value rows
    // would not be valid SQL.
    if (rows.isEmpty())
        return true;
    // CheckValue is named under the same `measured` test that adds :v to each row; the two must
    // stay in step, or the column and value counts differ.
    return RunCached(db,
                     QStringLiteral("insert into %1 (%2, CheckID, ResultFlag, ResultNote%3) values ")
                             .arg(table.table, table.recordColumn,
                                  table.measured ? QStringLiteral(", CheckValue") : QString())
                         + rows.join(QStringLiteral(", ")),
                     values, &error)
           != nullptr;
}

bool ReadCheckItems(QSqlDatabase db, const QString& sql, const QVariantMap& values, const QStringList& leadingFields,
                    QList<CheckItemRow>& items)
{
    items.clear();
    QSqlQuery* q = RunCached(db, sql, values);
    if (!q)
        return false;
    while (q->next()) {
        CheckItemRow item;
        item.checkId = q->value(QStringLiteral("CheckID")).toInt();
        item.flag = q->value(QStringLiteral("ResultFlag")).toInt();
        item.successName = q->value(QStringLiteral("SuccessName")).toString();
        item.errorName = q->value(QStringLiteral("ErrorName")).toString();
        item.note = q->value(QStringLiteral("ResultNote")).toString();
        // figures come as text from the statement
        for (const QString& field : leadingFields)
            item.leading << q->value(field).toString();
        items << item;
    }
    // Ends the read but keeps the statement, which is not deleted here, ready to run again.
    q->finish();
    return true;
}
