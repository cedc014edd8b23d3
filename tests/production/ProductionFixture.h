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
