#pragma once

#include "accounts/UntOtherMoney.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "tests/accounts/AccountsFixture.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QStringList>
#include <memory>

// What the tests of the accounts' own documents share.

// The accounts company with the master operator as a person too.
inline bool AddOtherMoneyCompany(TestSession& s, AccountsCompany& c)
{
    return AddAccountsCompany(s, c)
           && s.exec("insert into DepartPeson (C_code, C_name, UserClass) values ('ADMIN', '管理员', 0) "
                     "on conflict do nothing");
}

// Each case starts without documents, journal rows or log rows, the master
// operator logged in.
inline bool ClearOtherMoneyDocuments(TestSession& s)
{
    s.dm().LoginUserID = QStringLiteral("ADMIN");
    return s.exec("delete from FinSyInfo") && s.exec("delete from qtsk") && s.exec("delete from z_sys_log");
}

// What the journal dialog hands back when saved: the whole amount in cash.
inline MoneyVoucherInput SavedMoneyEntry(const AccountsCompany& company, Decimal4 amount)
{
    MoneyVoucherInput e;
    e.departId = company.depart;
    e.dateText = QStringLiteral("2024-03-05 10:00");
    e.totalText = amount.toString();
    e.accounts[0] = {company.cash, amount.toString()};
    return e;
}

// The list's row of a document; -1 when not shown.
inline int RowOfDocument(TFrmOtherMoneyList& list, int key)
{
    GridModel* m = list.DBGrid1->gridModel();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, m->fieldIndex(QStringLiteral("SkRecnum"))).toInt() == key)
            return r;
    return -1;
}

inline void SelectDocument(TFrmOtherMoneyList& list, int key)
{
    list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(RowOfDocument(list, key), 0));
    list.updateRowButtons();
}

// Empties the dialog's fields named in `order` from `field` on: "item",
// "department", "type", "seller" (SellMan), "handler" (ZDMan), "amount"
// (made no number), "method".
inline void EmptyFieldsFrom(TFrmOtherMoneyEdit& d, const QStringList& order, const QString& field)
{
    for (qsizetype i = order.indexOf(field); i >= 0 && i < order.size(); ++i) {
        const QString f = order[i];
        if (f == "item")
            d.CmbSKtite->setEditText({});
        else if (f == "department")
            d.CmbDepart->setCurrentIndex(-1);
        else if (f == "type")
            d.CmbDanjutype->setCurrentIndex(-1);
        else if (f == "seller")
            d.CmbPerson->setCurrentIndex(-1);
        else if (f == "handler")
            d.CmbZDMan->setCurrentIndex(-1);
        else if (f == "amount")
            d.EdtSKMoneys->setText(QStringLiteral("1.2.3"));
        else
            d.CmbSKtype->setCurrentIndex(-1);
    }
}

// A new document's dialog, shown and filled as a valid save needs it
// (水电费, 320.5, the first type and method, the worker P6).
inline std::unique_ptr<TFrmOtherMoneyEdit> FilledOtherMoneyDialog(const AccountsCompany& company, bool income = false)
{
    std::unique_ptr<TFrmOtherMoneyEdit> d;
    if (income)
        d = std::make_unique<TFrmShouRuEdit>();
    else
        d = std::make_unique<TFrmFeiyongEdit>();
    d->openRecord(0, false);
    d->show();
    d->CmbSKtite->setEditText(QStringLiteral("水电费"));
    ComboSelectID(d->CmbDepart, company.depart);
    d->CmbDanjutype->setCurrentIndex(0);
    ComboSelectCode(d->CmbPerson, QStringLiteral("P6"));
    d->EdtSKMoneys->setText(QStringLiteral("320.5"));
    d->CmbSKtype->setCurrentIndex(0);
    d->EdtSkNote->setText(QStringLiteral("三月水电"));
    return d;
}
