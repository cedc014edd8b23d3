/*
 * Builds the SQL of the cash and bank journal lists over FinSyInfo, aliased a, and the filter
 * controls that go with it. JournalListStatement joins the names, takes its conditions from
 * JournalListConditions and sets them between `where 1 = 1` and the order; PaymentQueryStatement
 * follows the same path for one kind. A condition fragment therefore begins with " and " and names
 * the journal's columns through a, and the panel's fragments must do the same. Values are bound to
 * question marks, so a fragment and its values are added together.
 */
#include "masterdata/JournalLists.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"

#include <QSqlError>
#include <QSqlQuery>

// Both columns are passed because one kind can carry a different name for each direction, as the
// two sides of a transfer do.
QString JournalTypeNameSql(const QString& alias)
{
    return QStringLiteral("fn_JournalKindName(%1.SyType, %1.SyInout)").arg(alias);
}

FilterBuilder JournalListConditions(const JournalListScope& scope, const std::function<void(FilterBuilder&)>& panel)
{
    FilterBuilder filters;
    if (scope.kinds.size() == 1) {
        filters.add(QStringLiteral(" and a.SyType = ?"), {scope.kinds.first()});
    } else if (!scope.kinds.isEmpty()) {
        QVariantList kinds;
        for (int k : scope.kinds)
            kinds << k;
        // One mark is made per kind, so three kinds give "in (?,?,?)" with three values. An empty
        // list never gets here and leaves the kinds open.
        filters.add(QStringLiteral(" and a.SyType in (") + QStringList(kinds.size(), QStringLiteral("?")).join(u',')
                        + QLatin1Char(')'),
                    kinds);
    }
    filters.departScope(QStringLiteral("a"));
    // The login ID is bound twice, once for each mark.
    if (DM_data && DM_data->RightOwnOnly)
        filters.add(QStringLiteral(" and (a.InputMan = ? or a.SyMan = ?)"), {DM_data->LoginUserID, DM_data->LoginUserID});
    filters.partnerScope(scope.partners, QStringLiteral("a"));
    // With both directions switched off both conditions stand, so no row with SyInout 0 or 1 is
    // listed.
    if (!scope.receipts)
        filters.add(QStringLiteral(" and a.SyInout <> 0"));
    if (!scope.payments)
        filters.add(QStringLiteral(" and a.SyInout <> 1"));
    // Calling an empty std::function would throw, so a list without a panel may pass none.
    if (panel)
        panel(filters);
    return filters;
}

SqlCondition JournalListStatement(const JournalListScope& scope, const std::function<void(FilterBuilder&)>& panel)
{
    static const QString names = QStringLiteral(
        "select a.*, ip.C_name as InputManName, sp.C_name as SyManName, pp.C_name as PrintManName,\n"
        " dp.C_name as DuizhangManName, d.DepartName, c.ClientName, k0.KemuName as CashIDName,\n"
        " k1.KemuName as BankIDName, k2.KemuName as BankIDName2, k3.KemuName as BankIDName3");
    // Left joins keep a journal row whose person, department, partner or account is not found; its
    // name is then NULL.
    static const QString from = QStringLiteral(
        "\nfrom FinSyInfo a\n"
        "left join DepartPeson ip on ip.C_code = a.InputMan\n"
        "left join DepartPeson sp on sp.C_code = a.SyMan\n"
        "left join DepartPeson pp on pp.C_code = a.PrintMan\n"
        "left join DepartPeson dp on dp.C_code = a.DuizhangMan\n"
        "left join Department d on d.DepartID = a.DepartID\n"
        "left join ClientInfo c on c.ClientID = a.ClientID\n"
        "left join CanshuInit k0 on k0.KemuID = a.CashID and k0.KemuFlag = 2\n"
        "left join CanshuInit k1 on k1.KemuID = a.BankID and k1.KemuFlag = 3\n"
        "left join CanshuInit k2 on k2.KemuID = a.BankID2 and k2.KemuFlag = 3\n"
        "left join CanshuInit k3 on k3.KemuID = a.BankID3 and k3.KemuFlag = 3\n"
        "where 1 = 1");
    QString select = names;
    if (scope.typeNames)
        select += QStringLiteral(",\n case when a.SyInout = 0 then '收款' else '付款' end as SFname,\n ")
                  + JournalTypeNameSql(QStringLiteral("a")) + QStringLiteral(" as TypeName");
    // SyRecnum settles the order of rows that share one SyDate.
    return JournalListConditions(scope, panel)
        .appended(select + from, QStringLiteral(" ORDER BY a.SyDate DESC, a.SyRecnum DESC"));
}

SqlCondition PaymentQueryStatement(int syType, const std::function<void(FilterBuilder&)>& panel)
{
    JournalListScope scope;
    scope.kinds = {syType};
    return JournalListStatement(scope, panel);
}

FilterControl JournalKindFilter()
{
    // An entry and its condition share one index, so both lists must grow together.
    QStringList items, conditions;
    if (DM_data) {
        QSqlQuery q(DM_data->db());
        if (q.exec(QStringLiteral("select Caption, SyType, SyInout from JournalKindChoice order by ListOrder, Caption"))) {
            while (q.next()) {
                items << q.value(0).toString();
                QString condition = QStringLiteral(" and a.SyType = %1").arg(q.value(1).toInt());
                // A NULL direction lets the entry cover receipts and payments alike; kind 200 with
                // direction 1 gives " and a.SyType = 200 and a.SyInout = 1".
                if (!q.value(2).isNull())
                    condition += QStringLiteral(" and a.SyInout = %1").arg(q.value(2).toInt());
                conditions << condition;
            }
        } else {
            LogError(q.lastError(), QStringLiteral("JournalLists"), QStringLiteral("JournalKindFilter"), QString());
        }
    }
    return FilterControl::choice(QStringLiteral("CBType"), QStringLiteral("单据类型"), items, conditions);
}

FilterControl JournalAccountNameFilter(const QString& name, const QString& caption, bool bank)
{
    // The %1 is left in the text for the condition on k.KemuName. The bank form uses exists, so a
    // row matches once however many of its three accounts fit.
    return FilterControl::textWithin(
        name, caption, QStringLiteral("k.KemuName"),
        bank ? QStringLiteral(" and exists (select 1 from CanshuInit k where k.KemuFlag = 3 "
                              "and k.KemuID in (a.BankID, a.BankID2, a.BankID3) and %1)")
             : QStringLiteral(" and a.CashID in (select k.KemuID from CanshuInit k where k.KemuFlag = 2 and %1)"));
}
