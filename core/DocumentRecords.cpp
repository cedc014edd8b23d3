#include "core/DocumentRecords.h"

#include "core/OrderLines.h"
#include "core/RecordVersion.h"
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

QString dateColumn(const QString& column)
{
    // the server's ISO text (the driver sets that date style), as cheap as
    // the time itself on the wire
    return QStringLiteral("a.%1::text as %1").arg(column);
}

QString headerSelect(const QString& moreColumns)
{
    // the maker's name is joined, not looked up per shown document (person
    // codes compare without letter case)
    return QStringLiteral("select a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutFlags, ") + dateColumn(QStringLiteral("InOutDate"))
           + QStringLiteral(", a.StoreID, a.ClientID, a.DepartID, a.SellMan, a.ShiyongMan, a.ZDMan, a.UserName, "
                            "a.UserTele, a.UserAddress, a.Note, a.YewuCode, a.YewuFlag, ")
           + dateColumn(QStringLiteral("PrintDate")) + QStringLiteral(", ") + dateColumn(QStringLiteral("CheckDate"))
           + QStringLiteral(", m.MakerName, ") + RowVersionColumn(QStringLiteral("a"))
           + (moreColumns.isEmpty() ? QString() : QStringLiteral(", ") + moreColumns)
           // lateral: the server looks each maker up once (keyed on the
           // code as stored), not once per row
           + QStringLiteral(" from StoreGoodsInOut a left join lateral (select p.C_name as MakerName from DepartPeson p "
                            "where p.C_code = trim(a.ZDMan)::citext limit 1) m on true");
}

} // namespace DocumentRecords
