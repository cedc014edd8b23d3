/*
 * Turns the values of an order search panel into SQL text with bound values, over an order row `a`
 * joined to its goods row `c`. The caption lists double as lookup tables: the filter stores a
 * position, and the entry at that position supplies the column. BuildMadeOrderFilter chains the
 * panel's conditions on one FilterBuilder and adds the operator's scopes last, through the same
 * helper that serves MadeOrderScopeCondition and the reminders. The fragments rely on the aliases
 * of MadeOrderListDesign, so a query that takes them must use `a` and `c` in the same way.
 */
#include "production/MadeOrderFilter.h"

#include "core/FilterBuilder.h"

const QList<MadeOrderColumn>& MadeOrderDateKinds()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // MadeOrderDates::kind is a position in this list: kind 1 filters a.PrintDate, and reordering
    // the entries would silently change what a stored position means.
    static const QList<MadeOrderColumn> kinds = {
        {QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
        {QStringLiteral("完工日期"), QStringLiteral("a.SuccEndDate")},
        {QStringLiteral("成本核算日期"), QStringLiteral("a.CBHSDate")}};
    return kinds;
}

const QList<MadeOrderColumn>& MadeOrderRoles()
{
    // MadeOrderFilter::role is a position here, so caption and column must move together: role 3
    // compares the person's code with a.InputMan.
    static const QList<MadeOrderColumn> roles = {
        {QStringLiteral("总负责人"), QStringLiteral("a.SellMan")},
        {QStringLiteral("总安全员"), QStringLiteral("a.SafeMan")},
        {QStringLiteral("总质检员"), QStringLiteral("a.MassMan")},
        {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
        {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
        {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
        {QStringLiteral("完工人员"), QStringLiteral("a.SuccEndMan")},
        {QStringLiteral("成本核算员"), QStringLiteral("a.CBHSMan")}};
    return roles;
}

const QList<MadeOrderColumn>& MadeOrderRemarkKinds()
{
    static const QList<MadeOrderColumn> kinds = {{QStringLiteral("完工说明"), QStringLiteral("a.SuccEndNote")},
                                                 {QStringLiteral("成本说明"), QStringLiteral("a.CBNote")}};
    return kinds;
}

QStringList MadeOrderApprovalItems()
{
    return {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未完工已审核"), QStringLiteral("已完工")};
}

// Runs parallel to MadeOrderApprovalItems, shifted by one for the blank item: approval 3 takes the
// third fragment. In PostgreSQL `&` binds tighter than `=`, so the test reads (flags & 4) = 4;
// flags of 5 give 4 and count as approved, flags of 3 give 0 and do not.
QStringList MadeOrderApprovalFragments()
{
    // "not completed" is the completion date, the one column the completion always writes
    return {QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 "),
            QStringLiteral(" and a.InOutFlags & 4 = 4 and a.SuccEndDate is null "),
            QStringLiteral(" and a.SuccEndDate is not null ")};
}

QStringList MadeOrderPrintItems()
{
    return {QStringLiteral("未打印"), QStringLiteral("已打印")};
}

QStringList MadeOrderKindItems()
{
    return {QStringLiteral("生产单"), QStringLiteral("委外单")};
}

QStringList MadeOrderKindFragments()
{
    // Item 1 selects InOutType 0 and item 2 selects InOutType 1; the stored type is one less than
    // the panel's position.
    return {QStringLiteral(" and a.InOutType = 0 "), QStringLiteral(" and a.InOutType = 1 ")};
}

namespace {
void appendDates(FilterBuilder& f, const MadeOrderDates& dates)
{
    // A row that is unticked, has a position outside the list or lacks a valid day at either end
    // adds no condition at all. The range test also has to come before at(), which requires a
    // valid index.
    if (dates.ticked && dates.kind >= 0 && dates.kind < MadeOrderDateKinds().size() && dates.from.isValid()
        && dates.to.isValid())
        f.dateRange(MadeOrderDateKinds().at(dates.kind).column, dates.from, dates.to);
}

// The operator's department, store, partner (shops and suppliers) and goods
// scopes, and with the own-documents right the orders he entered.
void appendOrderScopes(FilterBuilder& f)
{
    // The goods scope is the one that needs the product alias `c`; the others test columns of the
    // order itself.
    const QString a = QStringLiteral("a");
    f.departScope(a)
        .storeScope(a)
        .partnerScope(PartnerKinds::SuppliersAndStores, a)
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.InputMan"));
}
} // namespace

SqlCondition BuildMadeOrderFilter(const MadeOrderFilter& m)
{
    FilterBuilder f;
    // The two date rows are independent and both must hold, so two rows of the same kind leave
    // only the days they share.
    appendDates(f, m.first);
    appendDates(f, m.second);
    f.id(QStringLiteral("a.StoreID"), m.storeId)
        .id(QStringLiteral("a.ClientID"), m.clientId)
        .id(QStringLiteral("a.DepartID"), m.departId)
        .contains(QStringLiteral("c.SelfCode"), m.selfCode)
        .contains(QStringLiteral("c.GoodsName"), m.goodsName)
        .contains(QStringLiteral("c.Model"), m.model)
        .catalogNode(QStringLiteral("c.MuluID"), m.catalogNode)
        .contains(QStringLiteral("a.UserName"), m.userName)
        .contains(QStringLiteral("a.UserTele"), m.userTele)
        .equals(QStringLiteral("a.UserAddress"), m.userAddress)
        .contains(QStringLiteral("a.InOutNo"), m.number)
        .contains(QStringLiteral("a.MadeBaoCode"), m.quotationNumber)
        .contains(QStringLiteral("a.DesignCode"), m.designCode)
        .contains(QStringLiteral("a.OldInOutNo"), m.planNumber)
        .contains(QStringLiteral("a.Notes"), m.notes);
    // A position of -1 switches the remark search off, and the bounds test keeps it away from
    // at().
    if (m.remarkKind >= 0 && m.remarkKind < MadeOrderRemarkKinds().size())
        f.contains(MadeOrderRemarkKinds().at(m.remarkKind).column, m.remark);
    // Built apart from `f` because its text has to sit inside a sub-select. Testing membership
    // with `in`, not a join, keeps an order with several matching material lines to one row. The
    // values are handed over with the text, so they stay in step with its placeholders.
    const SqlCondition material = ContainsCondition({QStringLiteral("s.Notes")}, m.materialNotes);
    if (!material.isEmpty())
        f.add(QStringLiteral(" and a.ScRecNum in (select s.ScRecNum from MadeInfo_Stuff s where %1) ").arg(material.sql),
              material.values);
    f.choice(m.approval, MadeOrderApprovalFragments())
        .choice(m.print, PrintStateFragments())
        .choice(m.orderKind, MadeOrderKindFragments());
    // A null DJMoneys counts as 0 here, so an order without an amount is left out, just like one
    // whose amount is 0.
    if (m.unpaidOnly)
        f.add(QStringLiteral(" and a.SYDate is null and coalesce(a.DJMoneys, 0) <> 0 "));
    // Role 0 is a real role, not a blank item, so it is the blank person code that leaves this
    // condition out.
    if (m.role >= 0 && m.role < MadeOrderRoles().size())
        f.person(MadeOrderRoles().at(m.role).column, m.person.trimmed());
    appendOrderScopes(f);
    return f.conditions();
}

SqlCondition MadeOrderScopeCondition()
{
    FilterBuilder f;
    appendOrderScopes(f);
    return f.conditions();
}

// Joining the goods with an inner join drops an order whose product has no GoodsInfoList row,
// while the left joins keep orders with no store, person, client or department. `WHERE 1 = 1`
// gives the fragments, which start with " and", something to follow.
const QString& MadeOrderListDesign()
{
    // names come from keyed joins, one per name, instead of a look-up per row
    static const QString design = QStringLiteral(
        "SELECT a.*, c.SelfCode, c.GoodsCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, st.TypeName as StoreName,\n"
        " zd.C_name as ZDManName, sm.C_name as SellManName, pm.C_name as PrintManName, mm.C_name as MassManName,\n"
        " sf.C_name as SafeManName, ck.C_name as CheckManName, se.C_name as SuccEndManName, cb.C_name as CBHSManName,\n"
        " cl.ClientName, d.DepartName\n"
        "FROM MadeInfoMaster a JOIN GoodsInfoList c ON c.GoodsCode = a.MadeGoodscode\n"
        " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
        " LEFT JOIN DepartPeson zd ON zd.C_code = a.InputMan\n"
        " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
        " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
        " LEFT JOIN DepartPeson mm ON mm.C_code = a.MassMan\n"
        " LEFT JOIN DepartPeson sf ON sf.C_code = a.SafeMan\n"
        " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
        " LEFT JOIN DepartPeson se ON se.C_code = a.SuccEndMan\n"
        " LEFT JOIN DepartPeson cb ON cb.C_code = a.CBHSMan\n"
        " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
        " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
        "WHERE 1 = 1");
    return design;
}

SqlCondition OrderReminderStatement(OrderReminder reminder, int days, const std::function<void(FilterBuilder&)>& panel)
{
    // "date - today <= days" as a bound on the date itself, so that the
    // partial index of open orders by that date is read
    FilterBuilder f;
    // The strict bound one day further on takes in the whole last day, whatever time the column
    // carries. With days = 3 on the 10th the bound is the 14th, so the 13th still counts; with
    // days = -2 it is the 9th, so the 8th is the latest day kept. The cast makes the sum a date
    // plus whole days.
    f.add(reminder == OrderReminder::Due
              ? QStringLiteral(" and a.SuccEndDate is null and a.EndDate is not null"
                               " and a.EndDate < current_date + (?)::integer + 1")
              : QStringLiteral(" and a.SuccEndDate is null and a.NexCkeckDate is not null and a.InOutType = 0"
                               " and a.NexCkeckDate < current_date + (?)::integer + 1"),
          {days});
    // The default argument is an empty std::function, and calling one would throw.
    if (panel)
        panel(f);
    appendOrderScopes(f);
    // ScRecNum settles the order among documents with the same InOutDate.
    return f.appended(MadeOrderListDesign(), QStringLiteral(" ORDER BY a.InOutDate DESC, a.ScRecNum DESC"));
}
