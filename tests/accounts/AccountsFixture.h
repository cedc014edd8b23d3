#pragma once

#include "tests/support/TestDatabase.h"

#include <QLineEdit>

// The company of the accounts tests: the finance department, its cashier C01
// (the operator's person), the worker P6, the partner 石材加工厂 (ClientID 2)
// and the accounts 现金 (cash), 工商银行 and 建设银行 (banks).
struct AccountsCompany
{
    int depart = 0;
    int cash = 0;
    int bank = 0;
    int bank2 = 0;
};

inline bool AddAccountsCompany(TestSession& s, AccountsCompany& c)
{
    if (!s.exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('CW', '财务部', 0)"))
        return false;
    c.depart = s.count("select DepartID from Department where DepartCode = 'CW'");
    if (!s.addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), c.depart, 4)
        || !s.exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)")
        || !s.exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                   "values (2, 'GY1', '石材加工厂', 0)")
        || !s.exec("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2), "
                   "('GH', '工商银行', 3), ('JS', '建设银行', 3)"))
        return false;
    c.cash = s.count("select KemuID from CanshuInit where KemuCode = 'XJ'");
    c.bank = s.count("select KemuID from CanshuInit where KemuCode = 'GH'");
    c.bank2 = s.count("select KemuID from CanshuInit where KemuCode = 'JS'");
    return s.loginAs(QStringLiteral("ADMIN"));
}

// An account box as the picker leaves it: a text and the account's id.
inline void PickAccount(QLineEdit* box, int id)
{
    box->setText(QStringLiteral("K-账户"));
    box->setProperty("Tag", id);
}
