// Service order saves on the generated company (bench_gen's velmora_stock,
// with its 10^5 service orders): a new order with three technicians saved
// and saved again through ServiceOrderService, on 1 and on 8 connections,
// against the bare SQL of the same writes (the insert with its code from
// the series, the staff, then the update and the staff written anew, each
// save in a transaction of its own).  The orders a run adds are deleted
// again at the end.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "service/ServiceOrderService.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>

namespace {

ServiceOrder newOrder(int i)
{
    ServiceOrder o;
    o.setValue(QStringLiteral("FixType"), 1 + i % 4);
    o.setValue(QStringLiteral("ServiceType"), 1);
    o.setValue(QStringLiteral("UserName"), QStringLiteral("用户%1").arg(i));
    o.setValue(QStringLiteral("MobilePhone"), QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0')));
    o.setValue(QStringLiteral("SPModel"), QStringLiteral("M-%1").arg(i % 300));
    o.setValue(QStringLiteral("GoodCode"), QStringLiteral("G%1").arg(i % 9000));
    o.setValue(QStringLiteral("SPnumber"), 1);
    o.setValue(QStringLiteral("InitGuzhang"), QStringLiteral("不工作"));
    o.setValue(QStringLiteral("DJMoneys"), QStringLiteral("150"));
    for (int k = 0; k < 3; ++k)
        o.staff << ServiceStaff{QStringLiteral("JS%1").arg((i + k) % 40), QString(), QStringLiteral("1.5"), 0};
    return o;
}

const QString BareInsert = QStringLiteral(
    "insert into FixRepInfo (FixCode, FixType, ServiceType, FixDate, ZDMan, UserName, MobilePhone, SPModel, "
    "GoodCode, SPnumber, InitGuzhang, DJMoneys, QKMoney) values (fn_NewFixCode(), :type, 1, localtimestamp, :op, "
    ":name, :phone, :model, :goods, 1, :fault, cast(:money as numeric), cast(:money as numeric)) returning FixNum");
const QString BareUpdate = QStringLiteral(
    "update FixRepInfo set UserName = :name, WangongDate = localtimestamp, DJMoneys = cast(:money as numeric), "
    "QKMoney = cast(:money as numeric) - SKMoneys where FixNum = :key");
const QString BareDeleteStaff = QStringLiteral("delete from FixRepInfo_Penson where FixNum = :key");
const QString BareInsertStaff = QStringLiteral(
    "insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values (:key, :c1, 1.5), (:key, :c2, 1.5), (:key, :c3, 1.5)");

bool bareStaff(QSqlDatabase& db, int key, int i)
{
    return RunCached(db, BareInsertStaff,
                     {{QStringLiteral(":key"), key},
                      {QStringLiteral(":c1"), QStringLiteral("JS%1").arg(i % 40)},
                      {QStringLiteral(":c2"), QStringLiteral("JS%1").arg((i + 1) % 40)},
                      {QStringLiteral(":c3"), QStringLiteral("JS%1").arg((i + 2) % 40)}})
           != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_service"), QStringLiteral("<socket-folder> [database] [orders-per-run] [rounds]"),
        QStringLiteral("Service orders on the generated company (bench_gen; velmora_stock by default): a new order\n"
                       "with three technicians saved and saved again through ServiceOrderService (row lock and\n"
                       "version, the save procedure, the staff, the version read back) against the bare insert,\n"
                       "update and staff writes, on 1 and 8 connections, with the statements per save.  The orders\n"
                       "added are deleted at the end.  Defaults: 2000 orders per run, best of 3 runs."),
        {QStringLiteral("orders per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("statements per save (BEGIN and COMMIT included): ours <= 30")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int total = options->number(2, 2000);
    const int rounds = options->number(3, 3);
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    int firstAdded = 0;
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_service_setup"), database);
        QSqlQuery q(setup);
        if (!q.exec(QStringLiteral("select coalesce(max(FixNum), 0) + 1 from FixRepInfo")) || !q.next()) {
            out << "no service orders in " << database << "\n";
            return 1;
        }
        firstAdded = q.value(0).toInt();
        setup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_setup"));

    std::atomic<int> counter{0};
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const int i = counter++;
        ServiceOrderService service(db, QStringLiteral("ADMIN"), QStringLiteral("BENCH"));
        ServiceOrder o = newOrder(i);
        if (!service.save(o, ServiceOrderVariant::AfterSales, ServiceOrder()).done())
            return false;
        const ServiceOrder loaded = o;
        o.setValue(QStringLiteral("UserName"), QStringLiteral("改%1").arg(i));
        o.setValue(QStringLiteral("WangongDate"), QDateTime::currentDateTime());
        return service.save(o, ServiceOrderVariant::AfterSales, loaded).done();
    };
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const int i = counter++;
        int key = 0;
        {
            Transaction t(db);
            QSqlQuery* q = RunCached(db, BareInsert,
                                     {{QStringLiteral(":type"), 1 + i % 4}, {QStringLiteral(":op"), QStringLiteral("ADMIN")},
                                      {QStringLiteral(":name"), QStringLiteral("用户%1").arg(i)},
                                      {QStringLiteral(":phone"), QStringLiteral("137%1").arg(i, 8, 10, QLatin1Char('0'))},
                                      {QStringLiteral(":model"), QStringLiteral("M-%1").arg(i % 300)},
                                      {QStringLiteral(":goods"), QStringLiteral("G%1").arg(i % 9000)},
                                      {QStringLiteral(":fault"), QStringLiteral("不工作")},
                                      {QStringLiteral(":money"), QStringLiteral("150")}});
            if (!q || !q->next())
                return false;
            key = q->value(0).toInt();
            q->finish();
            if (!bareStaff(db, key, i) || !t.commit())
                return false;
        }
        Transaction t(db);
        return RunCached(db, BareUpdate,
                         {{QStringLiteral(":name"), QStringLiteral("改%1").arg(i)},
                          {QStringLiteral(":money"), QStringLiteral("150")},
                          {QStringLiteral(":key"), key}})
               && RunCached(db, BareDeleteStaff, {{QStringLiteral(":key"), key}}) && bareStaff(db, key, i) && t.commit();
    };

    bool ran = true;
    out << "service order saves, " << total << " new orders per run, each saved twice, best of " << rounds << " runs\n";
    Bench::forEachDurability(*options, out, [&] {
        Bench::printHead(out);
        // a unit is two saves
        const double oursStatements = Bench::statementsPerUnit(database, 50, ours, Bench::Wrap::OwnTransaction);
        const double bareStatements = Bench::statementsPerUnit(database, 50, bare, Bench::Wrap::OwnTransaction);
        Bench::print(out, {QStringLiteral("statements per save (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                           oursStatements < 0 ? -1 : oursStatements / 2, bareStatements < 0 ? -1 : bareStatements / 2,
                           Bench::Goal::oursAtMost(30)});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::bestRates(database, threads, total, ours, bare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("new order saved and saved again, orders per second, %1 connection(s)")
                                   .arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5)});
        }
    });
    {
        // the company as it was
        QSqlDatabase cleanup = Bench::connect(QStringLiteral("bench_service_cleanup"), database);
        QSqlQuery q(cleanup);
        if (!q.exec(QStringLiteral("delete from FixRepInfo where FixNum >= %1").arg(firstAdded)))
            ran = false;
        cleanup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_service_cleanup"));
    return ran ? 0 : 1;
}
