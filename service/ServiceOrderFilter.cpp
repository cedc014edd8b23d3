/*
 * Turns the order panel's choices into SQL conditions with bound values over FixRepInfo under
 * alias a, and supplies the select they are appended to. BuildServiceOrderFilter collects the
 * panel's fragments in a FilterBuilder, then adds the operator's restrictions from
 * ServiceOrderScopeCondition; ServiceOrderListStatement places the result between the list select
 * and its ordering. ServiceOrderInScope applies the same restrictions to a single order, so a
 * typed key and a list agree on what the operator may open. Fragments begin with " and " and
 * values keep the order of their placeholders, so text and values must be appended together.
 */
#include "service/ServiceOrderFilter.h"

#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"

#include <QSqlQuery>

namespace {
// Captions are decoded as UTF-8 because they hold Chinese text, while column names are plain
// ASCII. The column carries its alias "a.", so it fits only statements that name FixRepInfo that
// way.
ServiceOrderColumn col(const char* caption, const char* column)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(column)};
}
} // namespace

const QList<ServiceOrderColumn>& ServiceOrderDateKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QList<ServiceOrderColumn> kinds = {
        col("制单日期", "a.FixDate"),        col("派单日期", "a.PaidanDate"),   col("完工日期", "a.WangongDate"),
        col("审核日期", "a.CheckDate"),      col("打印日期", "a.PrintDate"),    col("预约日期", "a.QixianDate"),
        col("预计超期", "a.ChaoqiDate"),     col("完工录入日期", "a.InWangongDate"), col("回访日期", "a.HuifangDate"),
        col("最后回访日期", "a.HuifangEndDate"), col("质量日期", "a.ZhiliangDate")};
    return kinds;
}

const QList<ServiceOrderColumn>& ServiceOrderPersonKinds()
{
    static const QList<ServiceOrderColumn> kinds = {col("制单员", "a.ZDMan"),     col("派单员", "a.PaidanMan"),
                                                    col("审核员", "a.CheckMan"),  col("回访员", "a.HuifangMan"),
                                                    col("收银员", "a.SYMan"),     col("质量员", "a.ZhiliangMan")};
    return kinds;
}

const QList<ServiceOrderColumn>& ServiceOrderNumberKinds()
{
    static const QList<ServiceOrderColumn> kinds = {col("销售单号", "a.DanjuCode"),  col("保修单号", "a.BaoxiuCode"),
                                                    col("发票号", "a.FapiaoCode"),   col("质量结果", "a.ZhiliangReult"),
                                                    col("质量说明", "a.ZhiliangNote"), col("", "")};
    return kinds;
}

const QList<ServiceOrderColumn>& ServiceOrderTextKinds()
{
    // The entry "a.UserTele" is compared literally in BuildServiceOrderFilter to widen the search
    // to a.MobilePhone. Changing its spelling here alone would silently narrow that search to one
    // column.
    static const QList<ServiceOrderColumn> kinds = {
        col("用户姓名", "a.UserName"),    col("电话号码", "a.UserTele"),     col("用户地址", "a.UserAddress"),
        col("售后故障", "a.InitGuzhang"), col("商品编号", "a.GoodCode"),     col("销售单号", "a.DanjuCode"),
        col("保修单号", "a.BaoxiuCode"),  col("发票号", "a.FapiaoCode"),     col("质量结果", "a.ZhiliangReult"),
        col("质量说明", "a.ZhiliangNote"), col("原因分析", "a.FenxiResult"), col("处理方案", "a.Chulifangan"),
        col("分包单位", "a.WtDanwei")};
    return kinds;
}

QStringList ServiceChargeItems()
{
    return {QStringLiteral("已收"), QStringLiteral("已收部分"), QStringLiteral("未收")};
}

// Runs parallel to ServiceChargeItems: a fragment belongs to the item at the same position, so
// both lists must change together. With DJMoneys 100 and SKMoneys 100 the difference is 0 and the
// first fragment matches; with SKMoneys 40 it is 60 and the second does. Coalesce counts a null
// amount as 0, and an order whose DJMoneys is 0 or null matches none of the three.
QStringList ServiceChargeFragments()
{
    // 已收: charged and received in full, as the item says
    return {QStringLiteral(" and coalesce(a.DJMoneys, 0) <> 0 and coalesce(a.DJMoneys, 0) - coalesce(a.SKMoneys, 0) = 0 "),
            QStringLiteral(" and coalesce(a.DJMoneys, 0) - coalesce(a.SKMoneys, 0) <> 0 and coalesce(a.DJMoneys, 0) <> 0 "),
            QStringLiteral(" and a.SYDate is null and coalesce(a.DJMoneys, 0) <> 0 ")};
}

QStringList ServiceStateItems()
{
    return {QStringLiteral("未打印"), QStringLiteral("已打印"),   QStringLiteral("未派工"),
            QStringLiteral("已派工"), QStringLiteral("已派工未完工"), QStringLiteral("已完工"),
            QStringLiteral("未审核"), QStringLiteral("已审核"),   QStringLiteral("未质量检验"),
            QStringLiteral("已质量检验")};
}

// Parallel to ServiceStateItems by position; inserting or reordering an entry in one list alone
// would pair captions with the wrong condition. The states overlap: an order with both PaidanDate
// and WangongDate set matches 已派工 as well as 已完工, but not 已派工未完工.
QStringList ServiceStateFragments()
{
    return {QStringLiteral(" and a.PrintDate is null "),
            QStringLiteral(" and a.PrintDate is not null "),
            QStringLiteral(" and a.PaidanDate is null "),
            QStringLiteral(" and a.PaidanDate is not null "),
            QStringLiteral(" and a.PaidanDate is not null and a.WangongDate is null "),
            QStringLiteral(" and a.WangongDate is not null "),
            QStringLiteral(" and a.CheckDate is null "),
            QStringLiteral(" and a.CheckDate is not null "),
            QStringLiteral(" and a.ZhiliangDate is null "),
            QStringLiteral(" and a.ZhiliangDate is not null ")};
}

QStringList ServiceFollowUpResults()
{
    return {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"), QStringLiteral("不满意"),
            QStringLiteral("非常不满意")};
}

// A subquery with "in" instead of a join keeps an order to one row even if the person appears on
// its staff more than once.
SqlCondition ServiceStaffCondition(const QString& person)
{
    return {QStringLiteral(" and a.FixNum in (select p.FixNum from FixRepInfo_Penson p where p.C_code = ?) "), {person}};
}

SqlCondition BuildServiceOrderFilter(const ServiceOrderFilter& m, const QString& fixedCondition,
                                     const ServiceOrderScope& scope)
{
    FilterBuilder f(fixedCondition);
    // All four parts are needed: a ticked range with no column or with an invalid date at either
    // end is left out rather than sent half filled.
    if (m.dated && !m.dateColumn.isEmpty() && m.from.isValid() && m.to.isValid())
        f.dateRange(m.dateColumn, m.from, m.to);
    // Null, not zero, means no choice here: an entry whose value is 0 is still a condition.
    if (!m.fixType.isNull())
        f.add(QStringLiteral(" and a.FixType = ? "), {m.fixType});
    if (!m.serviceType.isNull())
        f.add(QStringLiteral(" and a.ServiceType = ? "), {m.serviceType});
    // The choice is one-based, since 0 is the blank item: charge 2 stands for 已收部分, the second
    // fragment.
    f.choice(m.charge, ServiceChargeFragments());
    f.contains(QStringLiteral("a.UserName"), m.userName);
    // One text is looked for in two columns, so the condition is built separately. It comes
    // without a leading " and ", which is added below, and is empty for a blank text; the check
    // prevents a dangling " and ".
    const SqlCondition phone = ContainsCondition({QStringLiteral("a.UserTele"), QStringLiteral("a.MobilePhone")}, m.phone);
    if (!phone.isEmpty())
        f.add(QStringLiteral(" and ") + phone.sql, phone.values);
    f.contains(QStringLiteral("a.UserAddress"), m.address)
        .contains(QStringLiteral("a.SPModel"), m.model)
        .contains(QStringLiteral("a.BuyStore"), m.shop)
        .contains(QStringLiteral("a.GoodCode"), m.goodsCode)
        .id(QStringLiteral("a.DepartID"), m.departId)
        .contains(QStringLiteral("a.InitGuzhang"), m.fault)
        .contains(QStringLiteral("a.InfoCome"), m.source)
        .contains(QStringLiteral("a.UserType"), m.customerType)
        .contains(QStringLiteral("a.Chulifangan"), m.plan)
        .id(QStringLiteral("a.FanganClass"), m.planClass)
        .contains(QStringLiteral("a.FixCode"), m.code)
        .contains(QStringLiteral("a.FenxiResult"), m.cause)
        .contains(QStringLiteral("a.Note"), m.note)
        .contains(QStringLiteral("a.WtDanwei"), m.subcontractor)
        .contains(QStringLiteral("a.ChaoqiInfo"), m.overdue)
        .contains(QStringLiteral("a.HuifangEnd"), m.followUp);
    if (!m.handIn.isNull())
        f.add(QStringLiteral(" and a.JiaodanFlag = ? "), {m.handIn});
    // Tested after trimming, because a text of blanks would otherwise be bound as a person code
    // and match no staff row.
    if (!m.staff.trimmed().isEmpty()) {
        const SqlCondition staff = ServiceStaffCondition(m.staff.trimmed());
        f.add(staff.sql, staff.values);
    }
    if (!m.personColumn.isEmpty())
        f.person(m.personColumn, m.person.trimmed());
    // This text enters the statement as SQL with no bound value, so it must come from
    // ServiceStateFragments and never from typed input.
    if (!m.stateFragment.isEmpty())
        f.add(m.stateFragment);
    if (!m.otherColumn.isEmpty()) {
        // 电话号码 of the reports' list searches both phone columns
        const QStringList columns = m.otherColumn == QLatin1String("a.UserTele")
                                        ? QStringList{QStringLiteral("a.UserTele"), QStringLiteral("a.MobilePhone")}
                                        : QStringList{m.otherColumn};
        const SqlCondition other = ContainsCondition(columns, m.otherText);
        if (!other.isEmpty())
            f.add(QStringLiteral(" and ") + other.sql, other.values);
    }
    // The restrictions are joined by "and" to everything before them, so no choice in the panel
    // can widen what the operator sees.
    const SqlCondition restrictions = ServiceOrderScopeCondition(scope);
    f.add(restrictions.sql, restrictions.values);
    return f.conditions();
}

// Each flag only allows its restriction; the operator's rights, role and parameters decide whether
// it applies. Those that apply add up: with both the own-orders and the technician restriction in
// force, an order must have been made by the operator and also list him on its staff. When none
// applies, no condition is added here.
SqlCondition ServiceOrderScopeCondition(const ServiceOrderScope& scope)
{
    FilterBuilder f;
    if (scope.department)
        f.departScope(QStringLiteral("a"));
    if (scope.ownJobs && DM_data->RightOwnJobsOnly)
        f.add(QStringLiteral(" and a.ZDMan = ?"), {DM_data->LoginUserID});
    // The role is a bit mask, so other roles may be set beside this one: class 130 (128 + 2)
    // passes the test, class 127 does not. The parameter must be 1 as well.
    if (scope.technician && (DM_data->LoginUserClass & 128) == 128 && GetSysParam(60) == 1) {
        const SqlCondition own = ServiceStaffCondition(DM_data->LoginUserID);
        f.add(own.sql, own.values);
    }
    return f.conditions();
}

bool ServiceOrderInScope(QSqlDatabase db, int fixNum, QSqlError* error)
{
    // Uses the default scope, in which all three restrictions are allowed.
    const SqlCondition scope = ServiceOrderScopeCondition();
    QSqlQuery q(db);
    // The order number is bound first because its placeholder precedes those of the restrictions.
    // The row is fetched only if the statement ran, so a failed read and an order out of scope
    // both give false, and only the error tells them apart.
    return ExecBound(q, QStringLiteral("select 1 from FixRepInfo a where a.FixNum = ?") + scope.sql,
                     QVariantList{fixNum} + scope.values, error)
           && q.next();
}

// Left joins keep an order in the list when a person, department or dictionary code is empty or
// unknown; its name is then null. Each join must find at most one row per order, or the order
// would be listed repeatedly. The text ends in "WHERE 1 = 1" so that conditions starting with "
// and " can follow directly, or none at all.
const QString& ServiceOrderListDesign()
{
    // names come from keyed joins, one per name, instead of a look-up per row
    static const QString design = QStringLiteral(
        "SELECT a.*, zd.C_name as ZDManName, pd.C_name as PaidanManName, ck.C_name as CheckManName,\n"
        " hf.C_name as HuifangManName, zl.C_name as ZhiliangManName, d.DepartName,\n"
        " kt.SBValues as FixTypeName, st.SBValues as ServiceTypeName, jd.SBValues as JiaodanFlagName,\n"
        " fc.SBValues as FanganClassName, ef.C_name as EndFuwuManName, wt.C_name as WtManName,\n"
        " fn_GetFuwuListName(a.FixNum) as FuwuListMan\n"
        "FROM FixRepInfo a\n"
        " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
        " LEFT JOIN DepartPeson pd ON pd.C_code = a.PaidanMan\n"
        " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
        " LEFT JOIN DepartPeson hf ON hf.C_code = a.HuifangMan\n"
        " LEFT JOIN DepartPeson zl ON zl.C_code = a.ZhiliangMan\n"
        " LEFT JOIN DepartPeson ef ON ef.C_code = a.EndFuwuMan\n"
        " LEFT JOIN DepartPeson wt ON wt.C_code = a.WtMan\n"
        " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
        " LEFT JOIN SBItemValue kt ON kt.ItemID = 34 AND kt.ValueOrder = a.FixType\n"
        " LEFT JOIN SBItemValue st ON st.ItemID = 35 AND st.ValueOrder = a.ServiceType\n"
        " LEFT JOIN SBItemValue jd ON jd.ItemID = 36 AND jd.ValueOrder = a.JiaodanFlag\n"
        " LEFT JOIN FixRepInfo_DaimaValue fc ON fc.ItemID = 3 AND fc.ItemRecnum = a.FanganClass\n"
        "WHERE 1 = 1");
    return design;
}

SqlCondition ServiceOrderListStatement(const SqlCondition& conditions)
{
    // The select itself has no placeholders, so the conditions' values pass through unchanged. The
    // line break before ORDER BY separates it from a last condition that ends without a space,
    // such as "a.ZDMan = ?".
    return {ServiceOrderListDesign() + conditions.sql + QStringLiteral("\n ORDER BY a.FixDate DESC "),
            conditions.values};
}
