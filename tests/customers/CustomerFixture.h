#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>

// The rows the customer tests start from: one department, one customer type
// and customers with their balances.
namespace CustomerFixture {

inline bool exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Empties the customer tables and adds the department "门店" and the type "普通".
inline bool reset(QSqlDatabase db)
{
    return exec(db, QStringLiteral("delete from CustomInfo_Xf"))
           && exec(db, QStringLiteral("delete from CustomInfo"))
           && exec(db, QStringLiteral("delete from CustomInfo_Type"))
           && exec(db, QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                      "select 'MD', '门店', 0 where not exists "
                                      "(select 1 from Department where DepartName = '门店')"))
           && exec(db, QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) "
                                      "values ('普通', 1, 0, 0)"));
}

// Departments with these ids (named "部门<id>"), for rows that name
// departments by number; the identity then goes on above them.
inline bool addDepartments(QSqlDatabase db, const QList<int>& ids)
{
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return exec(db, QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) "
                                   "select i, 'D' || i, '部门' || i, 0 from unnest(array[%1]) i "
                                   "on conflict do nothing")
                        .arg(list.join(QLatin1Char(','))))
           && exec(db, QStringLiteral("select setval(pg_get_serial_sequence('department', 'departid'), "
                                      "(select max(DepartID) from Department))"));
}

inline int departId(TestSession& s)
{
    return s.value(QStringLiteral("select DepartID from Department where DepartName = '门店'")).toInt();
}

inline int typeId(TestSession& s)
{
    return s.value(QStringLiteral("select CustomType from CustomInfo_Type where TypeName = '普通' and TypeFlag = 0"))
        .toInt();
}

// Adds a customer; money and points are SQL literals ("100", "null").
inline int addCustomer(TestSession& s, const QString& code, const QString& money = QStringLiteral("null"),
                       const QString& points = QStringLiteral("null"), int flags = 0)
{
    QSqlQuery q(s.dm().db());
    q.prepare(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomTel, CustomType, DepartID, "
                             "DanMoneys, DanJifen, CustomFlag) values (?, ?, ?, ?, ?, %1, %2, ?) returning CustomID")
                  .arg(money, points));
    q.addBindValue(code);
    q.addBindValue(QStringLiteral("客户") + code);
    q.addBindValue(QStringLiteral("1380000") + code.right(4));
    q.addBindValue(typeId(s));
    q.addBindValue(departId(s));
    q.addBindValue(flags);
    if (!q.exec() || !q.next()) {
        qWarning("addCustomer: %s", qPrintable(q.lastError().text()));
        return 0;
    }
    return q.value(0).toInt();
}

} // namespace CustomerFixture
