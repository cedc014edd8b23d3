#pragma once

#include "tests/support/TestDatabase.h"

// The company of the production tests: two stores, a store partner
// (ClientID 1) and a supplier (2), a catalog root 1 > 2 > 3 beside a second
// root 4, goods 1 to 4 in node 3 and goods 5 in node 4.
inline bool AddProductionCompany(TestSession& s)
{
    return s.exec("insert into YansecimaKf (StoreID, TypeName, ZTFlags) overriding system value values "
                  "(1, '一号库', 0), (2, '二号库', 0)")
           && s.exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                     "values (1, 'MD1', '一号门店', 1), (2, 'GY1', '石材加工厂', 0)")
           && s.exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value values "
                     "(1, '雕塑', null, ',1,'), (2, '石雕', 1, ',1,2,'), (3, '狮子', 2, ',1,2,3,'), (4, '木雕', null, ',4,')")
           && s.exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice, BuyPrice, MuluID) "
                     "overriding system value select g, 'S' || g, '雕像' || g, 100, 150, "
                     "case when g = 5 then 4 else 3 end from generate_series(1, 5) g")
           && s.exec("select setval(pg_get_serial_sequence('goodsmulu', 'muluid'), 10)");
}

// The production department, the cashier C01 in it and the worker P6; the
// department's id, 0 when a row could not be written.
inline int AddProductionPeople(TestSession& s)
{
    if (!s.exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('SC', '生产部', 0)"))
        return 0;
    const int depart = s.count("select DepartID from Department where DepartCode = 'SC'");
    const bool ok = s.addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4)
                    && s.exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)");
    return ok ? depart : 0;
}
