#include "core/Dashboard.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DeliveryReminders.h"
#include "core/OrdersRecord.h"
#include "core/QueryServices.h"
#include "core/ServiceOrderStates.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <map>
#include <mutex>

namespace {

// The restriction marks of a count, appended in this order.
enum Mark : unsigned {
    D = 1u << 0,      // department scope
    S = 1u << 1,      // store scope
    P01 = 1u << 2,    // partners: suppliers and stores
    PSup = 1u << 3,   // partners: suppliers
    PSt = 1u << 4,    // partners: stores
    OwnI = 1u << 5,   // own documents by InputMan (104060)
    OwnZ = 1u << 6,   // own documents by ZDMan (104060)
    G = 1u << 7,      // goods scope on c
    Jobs = 1u << 8,   // own jobs by ZDMan (150910)
    Tech = 1u << 9,   // a technician's own orders (role 128, parameter 60 = 1)
};

struct CountDef
{
    const char* sql;   // the count with its day window; every column of the counted table as a.
    int window;        // the parameter of ":d<window>", 0 none
    unsigned marks;
};

std::mutex declaredLock;
std::map<QString, QString>& declaredConditions()
{
    static std::map<QString, QString> conditions;
    return conditions;
}

// The kinds of the stock documents counted, by what the kinds declare, the
// order kinds by name, the delivery reminders' rows as their lists read
// them, and the conditions owners declared; a name nobody declared counts
// nothing.
QString withKindLists(QString sql)
{
    sql.replace(QStringLiteral("{deliveryDue}"), DeliveryDueCondition())
        .replace(QStringLiteral("{deliveryOverdue}"), DeliveryOverdueCondition())
        .replace(QStringLiteral("{purchasePlan}"), QString::number(odPurchasePlan))
        .replace(QStringLiteral("{salesOrder}"), QString::number(odSalesOrder))
        .replace(QStringLiteral("{productionPlan}"), QString::number(odProductionPlan))
        .replace(QStringLiteral("{purchase}"), StockKindList(skPurchaseGoods))
        .replace(QStringLiteral("{payable}"), StockKindList(skSupplierMoney))
        .replace(QStringLiteral("{sales}"), StockKindList(skSalesGoods))
        .replace(QStringLiteral("{traded}"), StockKindList(skPurchaseGoods | skSalesGoods))
        .replace(QStringLiteral("{transfer}"), StockKindList(skStoreTransfer))
        .replace(QStringLiteral("{serviceNotDispatched}"), ServiceNotDispatchedCondition())
        .replace(QStringLiteral("{serviceNotCompleted}"), ServiceNotCompletedCondition())
        .replace(QStringLiteral("{serviceRepeatDue}"), ServiceRepeatDueDate())
        .replace(QStringLiteral("{serviceRepeat}"), ServiceRepeatCondition())
        .replace(QStringLiteral("{serviceNotFollowedUp}"), ServiceNotFollowedUpCondition())
        .replace(QStringLiteral("{serviceReceiptDue}"), ServiceMoneyDueCondition())
        .replace(QStringLiteral("{installAppointment}"), InstallAppointmentCondition())
        .replace(QStringLiteral("{subcontractDue}"), ServiceSubcontractDueCondition());
    {
        const std::lock_guard<std::mutex> hold(declaredLock);
        for (const auto& [name, condition] : declaredConditions())
            sql.replace(u'{' + name + u'}', u'(' + condition + u')');
    }
    static const QRegularExpression undeclared(QStringLiteral("\\{\\w+\\}"));
    return sql.replace(undeclared, QStringLiteral("false"));
}

} // namespace

void DeclareDashboardCondition(const QString& name, const QString& condition)
{
    const std::lock_guard<std::mutex> hold(declaredLock);
    declaredConditions()[name] = condition;
}

namespace {

// Day windows compare with the day after the window's last day, which is the
// whole-day difference of the dates without reading every row.
constexpr CountDef Counts[DashboardRowCount] = {
    // 1 production orders due
    {"select count(*) from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode "
     "where a.SuccEndDate is null and a.EndDate is not null and a.EndDate < current_date + (:d44)::integer + 1",
     44, D | S | P01 | OwnI | G},
    // 2 safety inspections due
    {"select count(*) from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode "
     "where a.SuccEndDate is null and a.NexCkeckDate is not null and {productionOrder} "
     "and a.NexCkeckDate < current_date + (:d13)::integer + 1",
     13, D | S | P01 | OwnI | G},
    // 3 purchase plans printed, not approved
    {"select count(*) from OrderInOut a where a.InOutType = {purchasePlan} and a.InOutFlags & 6 = 2", 0, D | S | PSup | OwnZ},
    // 4 production plans printed, not approved
    {"select count(*) from OrderInOut a join GoodsInfoList c on c.GoodsCode = a.PlanGoodscode "
     "where a.InOutType = {productionPlan} and a.InOutFlags & 6 = 2",
     0, D | S | PSt | OwnZ | G},
    // 5 sales orders printed, not approved
    {"select count(*) from OrderInOut a where a.InOutType = {salesOrder} and a.InOutFlags & 6 = 2", 0, D | S | PSt | OwnZ},
    // 6 purchase receipts and returns printed, not approved
    {"select count(*) from StoreGoodsInOut a where a.CheckDate is null and a.InOutType in ({purchase}) "
     "and a.InOutFlags & 6 = 2",
     0, D | S | PSup | OwnZ},
    // 7 sales documents and returns printed, not approved, not superseded
    {"select count(*) from StoreGoodsInOut a where a.CheckDate is null and a.InOutFlags & 16 = 0 "
     "and a.InOutType in ({sales}) and a.InOutFlags & 6 = 2",
     0, D | S | PSt | OwnZ},
    // 8 transfers (out rows) printed, not approved
    {"select count(*) from StoreGoodsInOut a where a.CheckDate is null and a.InOutType in ({transfer}) "
     "and a.InOutFlags & 7 = 3",
     0, D | S | OwnZ},
    // 9 agreed payments due
    {"select count(*) from StoreGoodsInOut a where a.SYDate is null "
     "and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0 and a.InOutType in ({payable}) "
     "and a.NextSkDate < current_date + (:d14)::integer + 1",
     14, D | S | PSup | OwnZ},
    // 10 agreed receipts due: no split piece (64), or a split source replaced by its pieces
    {"select count(*) from StoreGoodsInOut a where a.SYDate is null "
     "and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0 and a.InOutType in ({sales}) "
     "and (a.InOutFlags & 64 = 0 or a.InOutFlags & 24 = 24) "
     "and a.NextSkDate < current_date + (:d14)::integer + 1",
     14, D | S | PSt | OwnZ},
    // 11 appointed deliveries coming due; transfers on their in rows
    {"select count(*) from StoreGoodsInOut a where {deliveryDue} "
     "and a.SonghuoDate < current_date + (:d41)::integer + 1",
     41, D | S | P01 | OwnZ},
    // 12 deliveries overdue
    {"select count(*) from StoreGoodsInOut a join CarDelivery b on b.InOutNo = a.InOutNo "
     "where {deliveryOverdue}",
     0, D | S | P01 | OwnZ},
    // 13 installation appointments coming due
    {"select count(*) from StoreGoodsInOut a where a.YewuFlag & 2 = 2 and a.InOutFlags & 16 = 0 "
     "and a.PrintDate is not null and a.InOutType in ({sales}) and {installAppointment} "
     "and a.FixOrderDate < current_date + (:d53)::integer + 1",
     53, D | S | P01 | OwnZ},
    // 14 service orders not dispatched
    {"select count(*) from FixRepInfo a where {serviceNotDispatched}", 0, D | Jobs},
    // 15 service orders dispatched or subcontracted, not finished
    {"select count(*) from FixRepInfo a where {serviceNotCompleted}", 0, D | Jobs | Tech},
    // 16 customer birthdays from today to today + n days, within this year; the
    // month-and-day range reads the birthday index, the second test decides
    {"select count(*) from CustomInfo a where a.CustomFlag & 1 = 0 and a.BirthDate is not null "
     "and birthday_key(a.BirthDate) between birthday_key(current_date) and birthday_window_end((:d12)::integer) "
     "and a.BirthDate + (extract(year from localtimestamp) - extract(year from a.BirthDate)) * interval '1 year' "
     "between current_date and localtimestamp + (:d12)::integer * interval '1 day'",
     12, D},
    // 17 staff birthdays
    {"select count(*) from DepartPeson a where a.I_signed = 1 and a.DT_birthday is not null "
     "and a.DT_birthday + (extract(year from localtimestamp) - extract(year from a.DT_birthday)) * interval '1 year' "
     "between current_date and localtimestamp + (:d12)::integer * interval '1 day'",
     12, D},
    // 18 sales documents not followed up (32)
    {"select count(*) from StoreGoodsInOut a where a.InOutType in ({sales}) and a.InOutFlags & 32 = 0 "
     "and (a.InOutFlags & 8 = 0 or a.InOutFlags & 24 = 24)",
     0, D | S | P01 | OwnZ},
    // 19 vehicle maintenance due
    {"select count(*) from CarListInfo a where coalesce(a.CarFlag, 0) & 1 = 0 and a.NextBaoyangDate is not null "
     "and a.NextBaoyangDate < current_date + (:d13)::integer + 1",
     13, D},
    // 20 equipment maintenance due
    {"select count(*) from FixedListInfo a where coalesce(a.FixFlag, 0) & 1 = 0 and a.BaoyangDate is not null "
     "and a.BaoyangDate < current_date + (:d13)::integer + 1",
     13, D},
    // 21 subcontract payments due
    {"select count(*) from FixRepInfo a where {subcontractDue} "
     "and a.WtNextDate < current_date + (:d14)::integer + 1",
     14, D | Jobs | Tech},
    // 22 service receipts due
    {"select count(*) from FixRepInfo a where {serviceReceiptDue} "
     "and a.NextSkDate < current_date + (:d14)::integer + 1",
     14, D | Jobs | Tech},
    // 23 repeat service due
    {"select count(*) from FixRepInfo a where {serviceRepeat} and {serviceRepeatDue} < current_date + (:d63)::integer + 1",
     63, D | Jobs | Tech},
    // 24 service orders not followed up
    {"select count(*) from FixRepInfo a where {serviceNotFollowedUp}", 0, D | Jobs | Tech},
};

QString restrictions(unsigned marks)
{
    const TDM_data& dm = *DM_data;
    const QString a = QStringLiteral("a");
    QString out;
    if (marks & D)
        out += ScopeCondition(dm.DepartScope, a);
    if (marks & S)
        out += ScopeCondition(dm.StoreScope, a);
    if (marks & P01)
        out += ScopeCondition(dm.PartnerScope01, a);
    if (marks & PSup)
        out += ScopeCondition(dm.PartnerScopeSupplier, a);
    if (marks & PSt)
        out += ScopeCondition(dm.PartnerScopeStore, a);
    if ((marks & OwnI) && dm.RightOwnOnly)
        out += QStringLiteral(" and a.InputMan = :op");
    if ((marks & OwnZ) && dm.RightOwnOnly)
        out += QStringLiteral(" and a.ZDMan = :op");
    if (marks & G)
        out += GoodsScopeCondition(QStringLiteral("c"));
    if ((marks & Jobs) && dm.RightOwnJobsOnly)
        out += QStringLiteral(" and a.ZDMan = :op");
    if ((marks & Tech) && (dm.LoginUserClass & 128) == 128 && GetSysParam(60) == 1)
        out += QStringLiteral(" and ") + ServiceStaffOrdersCondition(QStringLiteral(":op"));
    return out;
}

} // namespace

DashboardStatement BuildDashboardStatement()
{
    DashboardStatement s;
    s.sql = QStringLiteral("select ");
    for (int r = 0; r < DashboardRowCount; ++r) {
        QString sub = QStringLiteral("select '*'");
        if (DM_data->RemindRights[size_t(r)]) {
            const CountDef& def = Counts[r];
            // counts as text, so that every column reads like the "*" of a row without its right
            sub = withKindLists(QString::fromUtf8(def.sql)).replace(QStringLiteral("count(*)"), QStringLiteral("count(*)::text"))
                  + restrictions(def.marks);
            if (def.window != 0)
                s.values.insert(QStringLiteral(":d%1").arg(def.window), GetSysParam(def.window));
            if (sub.contains(QStringLiteral(":op")))
                s.values.insert(QStringLiteral(":op"), DM_data->LoginUserID);
        }
        s.sql += QStringLiteral("(%1) as Tishi%2").arg(sub).arg(r + 1, 2, 10, QLatin1Char('0'));
        if (r + 1 < DashboardRowCount)
            s.sql += QStringLiteral(",\n ");
    }
    return s;
}

bool ReadDashboard(const QSqlDatabase& db, const DashboardStatement& statement, DashboardCounts& counts,
                   QSqlError* error)
{
    QSqlQuery* q = RunCached(db, statement.sql, statement.values, error);
    if (!q)
        return false;
    if (!q->next())
        return Failed(error, q->lastError());
    DashboardCounts read;
    for (int r = 0; r < DashboardRowCount; ++r)
        read[size_t(r)] = q->value(r).toString();
    q->finish();
    counts = read;
    return true;
}
