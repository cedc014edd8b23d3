#include "core/DocumentRecords.h"

#include "core/OrderLines.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

namespace DocumentRecords {

QString linesSql(const QStringList& lineColumns)
{
    QString more;
    for (const QString& c : lineColumns)
        more += QStringLiteral(", a.") + c;
    return QStringLiteral("select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, "
                          "a.Amount::text, a.SalePrice::text, a.GoodsState, a.Notes")
           + more
           + QStringLiteral(" from StoreGoodsInOutDetail a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                            "where a.InOutRecnum = :key order by a.MXRecNum");
}

bool readLines(QSqlDatabase db, int key, const QStringList& lineColumns, QList<DocumentLine>& lines,
               QSqlError* error)
{
    lines.clear();
    QSqlQuery* q = RunCached(db, linesSql(lineColumns), {{QStringLiteral(":key"), key}}, error);
    if (!q)
        return false;
    lines = ReadGoodsLines(q, false, [&lineColumns](const QSqlQuery& row, DocumentLine& l) {
        for (int c = 0; c < lineColumns.size(); ++c)
            l.extra.insert(lineColumns[c], row.value(11 + c));
    });
    return true;
}

bool readRecord(QSqlDatabase db, const SqlCondition& statement, QSqlRecord& record, QSqlError* error)
{
    record = QSqlRecord();
    QSqlQuery q(db);
    q.prepare(statement.sql);
    for (int i = 0; i < statement.values.size(); ++i)
        BindValue(q, i, statement.values[i]);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return false;
    }
    if (q.next())
        record = q.record();
    return true;
}

} // namespace DocumentRecords
