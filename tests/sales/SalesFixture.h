#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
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

// The stock balances (current and held quantities, average prices) that a
// rebuild from the documents changes, one text per difference; empty when
// the kept balances are what the documents give.
inline QStringList stockDiffersFromDocuments(QSqlDatabase db)
{
    QStringList differences;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("create temp table books_kept as select * from StoreGoodsShu"))
        || !q.exec(QStringLiteral("select rebuild_storegoodsshu()"))) {
        differences << q.lastError().text();
        q.exec(QStringLiteral("drop table if exists books_kept"));
        return differences;
    }
    if (q.exec(QStringLiteral(
            "select format('stock %s/%s/%s: kept %s @ %s, documents give %s @ %s', "
            "coalesce(k.StoreID, s.StoreID), coalesce(k.GoodsCode, s.GoodsCode), coalesce(k.GoodsState, s.GoodsState), "
            "k.CurrNumber, k.AvePrice, s.CurrNumber, s.AvePrice) "
            "from books_kept k full join StoreGoodsShu s using (StoreID, GoodsCode, GoodsState) "
            "where coalesce(k.CurrNumber, 0) <> coalesce(s.CurrNumber, 0) "
            "or coalesce(k.KDNumber, 0) <> coalesce(s.KDNumber, 0) "
            "or coalesce(k.AvePrice, 0) <> coalesce(s.AvePrice, 0)")))
        while (q.next())
            differences << q.value(0).toString();
    else
        differences << q.lastError().text();
    q.exec(QStringLiteral("drop table books_kept"));
    return differences;
}

// The number of balance rows a rebuild from the documents changes: 0 when
// the kept balances are what the documents give.
inline int rebuildDifferences(QSqlDatabase db)
{
    return int(stockDiffersFromDocuments(db).size());
}

// Where the books differ from what the live documents give, one text per
// difference; empty when they agree.
// - Each goods posting ('销售货款', '采购入库货款', '采购退货货款') is the one
//   row of a live sales or purchase document (16, 17, 11, 12) with a partner
//   past its posting step (`postedBit`: 2 printed, 4 approved), at its
//   DJMoneys, and every such document has it.
// - Each order line's shipped (received) quantity is the sum of the lines
//   naming it (OrderMXRecNum) in the live documents past their fulfilment
//   step (`fulfilledBit`) that name its order: sales documents and returns
//   a sales order, purchase receipts and returns a purchase plan.  Such a
//   line of goods the order holds names one of its lines: a line filled by
//   hand names the one it counted on.
// - The stock balances are what a rebuild from the documents gives.
inline QStringList booksDifferFromDocuments(QSqlDatabase db, int postedBit, int fulfilledBit)
{
    QStringList differences;
    auto collect = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            differences << q.lastError().text();
            return;
        }
        while (q.next())
            differences << q.value(0).toString();
    };
    collect(QStringLiteral(
        "with d as (select InOutRecnum, InOutNo, DJMoneys from StoreGoodsInOut "
        "where InOutType in (11, 12, 16, 17) and InOutFlags & ? <> 0 and ClientID > 0), "
        "y as (select InOutRecnum, sum(YwMoney) as money, count(*) as n from ClientYewu "
        "where DataType in ('销售货款', '采购入库货款', '采购退货货款') group by InOutRecnum) "
        "select format('ledger of document %s (%s): %s posted %s times, documents give %s', "
        "coalesce(d.InOutRecnum, y.InOutRecnum), d.InOutNo, y.money, coalesce(y.n, 0), d.DJMoneys) "
        "from d full join y on y.InOutRecnum = d.InOutRecnum "
        "where y.n is distinct from 1 or d.DJMoneys is distinct from y.money"),
            {postedBit});
    // the document lines past their fulfilment step that name an order
    const QString documentLines = QStringLiteral(
        "from StoreGoodsInOut d join StoreGoodsInOutDetail l on l.InOutRecnum = d.InOutRecnum "
        "join OrderInOut o on o.InOutNo = d.OldInOutNo "
        "and o.InOutType = case when d.InOutType in (16, 17) then 1 else 0 end ");
    const QString fulfilled =
        QStringLiteral("where d.InOutType in (11, 12, 16, 17) and d.InOutFlags & ? <> 0 and ? > 0 ");
    collect(QStringLiteral("with s as (select od.MXRecNum, sum(l.Amount) as amount ") + documentLines
                + QStringLiteral("join OrderInOutDetail od on od.MXRecNum = l.OrderMXRecNum "
                                 "and od.OrderRecnum = o.OrderRecnum ")
                + fulfilled
                + QStringLiteral(
                    "group by od.MXRecNum) "
                    "select format('order %s line %s of goods %s: shipped %s, documents give %s', o.InOutNo, "
                    "od.MXRecNum, od.GoodsCode, coalesce(od.FHAmount, 0), coalesce(s.amount, 0)) "
                    "from OrderInOutDetail od join OrderInOut o on o.OrderRecnum = od.OrderRecnum "
                    "left join s on s.MXRecNum = od.MXRecNum "
                    "where coalesce(od.FHAmount, 0) <> coalesce(s.amount, 0)"),
            {fulfilledBit, fulfilledBit});
    collect(QStringLiteral("select format('document %s line %s of goods %s names no line of order %s', "
                           "d.InOutNo, l.MXRecNum, l.GoodsCode, o.InOutNo) ")
                + documentLines + fulfilled
                + QStringLiteral(
                    "and l.GoodsCode in (select GoodsCode from OrderInOutDetail where OrderRecnum = o.OrderRecnum) "
                    "and not exists (select 1 from OrderInOutDetail od where od.MXRecNum = l.OrderMXRecNum "
                    "and od.OrderRecnum = o.OrderRecnum and od.GoodsCode = l.GoodsCode)"),
            {fulfilledBit, fulfilledBit});
    differences << stockDiffersFromDocuments(db);
    return differences;
}

} // namespace SalesFixture
