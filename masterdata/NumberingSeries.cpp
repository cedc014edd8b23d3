/*
 * Reads the numbering series of `SetXuhaoNo` in one query, ordered by number. A failed read and an
 * empty table both give an empty list, so `error` is what tells them apart.
 */
#include "masterdata/NumberingSeries.h"

#include <QSqlError>
#include <QSqlQuery>

namespace NumberingSeries {

QList<NumberingSeriesRow> list(QSqlDatabase db, QSqlError* error)
{
    QList<NumberingSeriesRow> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select XuNo, XuName, Qianzui, CurrNo, MaxNo from SetXuhaoNo order by XuNo"))) {
        if (error)
            *error = q.lastError();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                     q.value(4).toInt()});
    return rows;
}

} // namespace NumberingSeries
