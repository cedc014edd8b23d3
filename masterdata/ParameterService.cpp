/*
 * Builds the parameter editor's list query and writes its edited values back. The list carries
 * each row's `xmin` as `RowVersion`.
 */
#include "masterdata/ParameterService.h"

namespace Parameters {

SqlCondition listQuery(const QString& filter)
{
    const SqlCondition contains = ContainsCondition({QStringLiteral("Name"), QStringLiteral("Note")}, filter);
    SqlCondition q;
    q.sql = QStringLiteral("select SysID, Name, ValueInt, Note, xmin::text as RowVersion from Sysbase "
                           "where Name is not null");
    // The fixed `where` above lets the filter join with a plain `and`; without a filter no value
    // is bound.
    if (!contains.isEmpty()) {
        q.sql += QStringLiteral(" and ") + contains.sql;
        q.values = contains.values;
    }
    q.sql += QStringLiteral(" order by SysID");
    return q;
}

bool save(QSqlDatabase db, const QList<CellChange>& changes, CellRows* rows)
{
    // All fields are checked before anything is written.
    for (const CellChange& c : changes) {
        if (c.field.compare(QLatin1String("ValueInt"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return SaveCellChanges(db, QStringLiteral("Sysbase"), {QStringLiteral("SysID")}, changes, nullptr, rows);
}

} // namespace Parameters
