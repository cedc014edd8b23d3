/*
 * Seeds after-sales orders straight into FixRepInfo for the service tests and hands back the
 * database key, which the tests use for dispatch calls and updates. Both helpers go through the
 * caller's TestSession, so the rows stay as long as that session's database does, and a caller
 * picks codes no other test filters on.
 */
#pragma once

#include "tests/support/TestDatabase.h"

#include <QString>

// A service order with three staff (JS1, JS2, JS3); returns its key.
inline int addServiceOrder(TestSession& s, const QString& code)
{
    const int fixNum = s.value(QStringLiteral("insert into FixRepInfo (FixCode, FixType, ServiceType, UserName, MobilePhone, "
                                              "UserAddress, SPModel, GoodCode, InitGuzhang, DJMoneys) values "
                                              "(?, 1, 1, '林晓', '13800000000', '鼓楼区五四路88号', '铜雕-80', 'XQ-1', "
                                              "'底座松动', 300) returning FixNum"),
                           {code})
                         .toInt();
    // Staff rows go in as JS1, JS2, JS3, the order the dispatch tests expect back for an order
    // left untouched.
    s.exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values (?, 'JS1', 2.5), (?, 'JS2', 1), "
                          "(?, 'JS3', 0.5)"),
           {fixNum, fixNum, fixNum});
    return fixNum;
}

// An after-sales order of today for 林晓, then `sets` ("DJMoneys = 300, …")
// applied; returns its key.
inline int addOrder(TestSession& s, const QString& code, const QString& sets = {})
{
    const int key = s.value(QStringLiteral("insert into FixRepInfo (FixCode, FixType, UserName, MobilePhone) "
                                           "values (?, 1, '林晓', '13800000000') returning FixNum"),
                            {code})
                        .toInt();
    // The assignments become part of the SQL text, so string values bring their own quotes; the
    // key alone is bound.
    if (!sets.isEmpty())
        s.exec(QStringLiteral("update FixRepInfo set ") + sets + QStringLiteral(" where FixNum = ?"), {key});
    return key;
}
