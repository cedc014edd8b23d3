#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Statements of the sales tests, values bound in order.
namespace SalesFixture {

inline bool exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql); // some statements (create table as) cannot be prepared
    } else {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// The first column of the first row; invalid (and a warning) on failure.
inline QVariant value(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    return q.value(0);
}

// Two stores, a store partner (ClientID 1) and a supplier (2), a catalog
// root 1 > 2 > 3 and goods 1 to 4 in node 3 with list price 100 and buying
// price 150.
inline bool addCompany(QSqlDatabase db)
{
    return exec(db, QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                   "(1, '一号库', 0), (2, '二号库', 0)"))
           && exec(db, QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                      "overriding system value values (1, 'MD1', '一号门店', 1), (2, 'GY1', '供应商', 0)"))
           && exec(db, QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                                      "values (1, '雕塑', 0, ',1,'), (2, '石雕', 1, ',1,2,'), (3, '狮子', 2, ',1,2,3,')"))
           && exec(db, QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice, BuyPrice, MuluID) "
                                      "overriding system value "
                                      "select g, 'S' || g, '雕像' || g, 100, 150, 3 from generate_series(1, 4) g"));
}

// Balance rows (current and held quantities) that a rebuild from the
// documents changes: 0 when the kept balances are what the documents give;
// -1 when the rebuild cannot run.
inline int rebuildDifferences(QSqlDatabase db)
{
    if (!exec(db, QStringLiteral("create temp table kept as select * from StoreGoodsShu"))
        || !exec(db, QStringLiteral("select rebuild_storegoodsshu()")))
        return -1;
    const int differences =
        value(db, QStringLiteral("select count(*) from kept k full join StoreGoodsShu s using (StoreID, GoodsCode, "
                                 "GoodsState) where coalesce(k.CurrNumber, 0) <> coalesce(s.CurrNumber, 0) "
                                 "or coalesce(k.KDNumber, 0) <> coalesce(s.KDNumber, 0)"))
            .toInt();
    exec(db, QStringLiteral("drop table kept"));
    return differences;
}

} // namespace SalesFixture
