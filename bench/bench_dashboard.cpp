// The reminder dashboard on the generated company (bench_gen's
// velmora_stock), extended once with customers, service orders, production
// orders, vehicles, equipment and delivery jobs: RefreshDashboard of the
// main window after a login against the bare run of its statement.
//
//     bench_dashboard <socket-folder> [database] [rounds]

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/Dashboard.h"
#include "core/DataModule.h"
#include "core/LoginService.h"
#include "db/TestCluster.h"
#include "shell/UntMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <limits>

namespace {

bool run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        QTextStream(stderr) << sql.left(80) << ": " << q.lastError().text() << "\n";
        return false;
    }
    return true;
}

// Once per database: realistic numbers of the rows the counts read.
bool extend(QSqlDatabase& db, QTextStream& out)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select count(*) from CustomInfo")) && q.next() && q.value(0).toInt() > 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    const QStringList steps = {
        // 5 * 10^4 customers, one in twenty disabled
        QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomTel, BirthDate, CustomFlag, DepartID, "
                       "InPutDate) select 'KH' || n, '客户' || n, '138' || lpad(n::text, 8, '0'), "
                       "date '1950-01-01' + (n * 37 % 20000), case when n % 20 = 0 then 1 else 0 end, null, "
                       "localtimestamp - (n % 1000) * interval '1 day' from generate_series(1, 50000) n"),
        // 3 * 10^4 service orders over three years: most dispatched, finished and followed up
        QStringLiteral("insert into FixRepInfo (FixCode, FixDate, ZDMan, PaidanDate, WtDate, WangongDate, EndFuwuDate, "
                       "HuifangDate, TishiDay, DJMoneys, SKMoneys, NextSkDate, WtMoneys, WtFkMoneys, WtNextDate) "
                       "select 'FWB' || lpad(n::text, 8, '0'), d, 'ADMIN', "
                       "case when n % 10 <> 0 then d + interval '1 day' end, "
                       "case when n % 25 = 0 then d + interval '2 day' end, "
                       "case when n % 8 <> 0 then d + interval '5 day' end, null, "
                       "case when n % 4 <> 0 then d + interval '9 day' end, "
                       "case when n % 5 = 0 then 180 end, 300 + n % 500, case when n % 12 = 0 then 0 else 300 + n % 500 end, "
                       "case when n % 12 = 0 then d + interval '30 day' end, case when n % 25 = 0 then 200 end, "
                       "case when n % 50 = 0 then 100 else 0 end, case when n % 25 = 0 then d + interval '20 day' end "
                       "from (select n, localtimestamp - (n % 1095) * interval '1 day' as d "
                       "from generate_series(1, 30000) n) s"),
        // 40 technicians share them
        QStringLiteral("insert into DepartPeson (C_code, C_name) select 'JS' || n, '技术员' || n "
                       "from generate_series(0, 39) n on conflict do nothing"),
        QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, 'JS' || (FixNum % 40) "
                       "from FixRepInfo"),
        // 10^4 production orders, nearly all completed
        QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, MadeGoodscode, "
                       "InputMan, EndDate, SuccEndDate, NexCkeckDate) "
                       "select 'SC' || lpad(n::text, 8, '0'), n % 10 / 9, 6, d, "
                       "(select min(StoreID) from YansecimaKf), "
                       "(select min(GoodsCode) from GoodsInfoList) + n % 9000, 'ADMIN', d + interval '20 day', "
                       "case when n % 20 <> 0 then d + interval '18 day' end, "
                       "case when n % 3 = 0 then d + interval '30 day' end "
                       "from (select n, localtimestamp - (n % 1095) * interval '1 day' as d "
                       "from generate_series(1, 10000) n) s"),
        // 40 vehicles, 800 pieces of equipment
        QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarFlag, NextBaoyangDate) "
                       "select '车' || n, '货车' || n, case when n % 10 = 0 then 1 else 0 end, "
                       "current_date + (n * 7 % 90 - 30) from generate_series(1, 40) n"),
        QStringLiteral("insert into FixedListInfo (FixCode, FixName, FixFlag, BaoyangDate, InPutDate) "
                       "select 'ZC' || n, '设备' || n, case when n % 15 = 0 then 1 else 0 end, "
                       "current_date + (n * 11 % 365 - 60), current_date from generate_series(1, 800) n"),
        // 2 * 10^4 delivery jobs on documents, the newest still open
        QStringLiteral("insert into CarDelivery (DelClassID, DelCode, DelDate, InOutNo, InOutRecnum, InputMan, "
                       "DelFlag, ResultDate) select 1, 'PS' || n, a.InOutDate, a.InOutNo, a.InOutRecnum, 'ADMIN', "
                       "case when n % 50 = 0 then 0 else 1 end, "
                       "case when n % 50 <> 0 then a.InOutDate + interval '2 day' end "
                       "from (select row_number() over (order by InOutRecnum) as n, * from StoreGoodsInOut "
                       "where InOutRecnum % 5 = 0 limit 20000) a"),
        QStringLiteral("analyze CustomInfo, FixRepInfo, FixRepInfo_Penson, MadeInfoMaster, CarListInfo, "
                       "FixedListInfo, CarDelivery"),
    };
    for (const QString& s : steps)
        if (!run(db, s))
            return false;
    out << QStringLiteral("extended the company in %1 s\n").arg(timer.nsecsElapsed() / 1e9, 0, 'f', 1);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_dashboard <socket-folder> [database] [rounds]\n";
        return 2;
    }
    const QString database = args.size() > 2 ? args[2] : QStringLiteral("velmora_stock");
    const int rounds = args.size() > 3 ? args[3].toInt() : 20;
    Bench::setSocketFolder(args[1]);
    if (!StockDatabaseExists(args[1], database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    TDM_data dm;
    ConnectionSettings settings;
    settings.host = args[1];
    settings.database = database;
    settings.user = TestCluster::Role;
    settings.embedded = false;
    dm.DataModuleCreate(settings);
    QSqlDatabase db = dm.db();
    if (!db.isOpen() || !extend(db, out)
        || LoginService::FillLoginState(QStringLiteral("ADMIN"), {}) != LoginService::LoginFill::LoggedIn) {
        out << "dashboard: no login\n";
        return 1;
    }
    TFrmMain main;
    main.TimerTishi->stop();
    double bestOurs = std::numeric_limits<double>::max(), bestBare = bestOurs, first = 0;
    const DashboardStatement statement = BuildDashboardStatement();
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        main.RefreshDashboard();
        const double ours = t.nsecsElapsed() / 1e9;
        if (r == 0)
            first = ours;
        bestOurs = qMin(bestOurs, ours);
        // the same statement bare: prepared, bound and read on the same connection
        t.restart();
        QSqlQuery q(db);
        q.prepare(statement.sql);
        for (auto it = statement.values.cbegin(); it != statement.values.cend(); ++it)
            q.bindValue(it.key(), it.value());
        if (!q.exec() || !q.next()) {
            out << "dashboard: bare statement failed " << q.lastError().text() << "\n";
            return 1;
        }
        for (int c = 0; c < DashboardRowCount; ++c)
            q.value(c);
        bestBare = qMin(bestBare, t.nsecsElapsed() / 1e9);
    }
    QStringList counts;
    for (QLabel* l : main.Tishi)
        counts << l->text();
    out << QStringLiteral("dashboard: first refresh %1 ms, best %2 ms, bare statement %3 ms, ratio %4 "
                          "(best of %5; goal <= 300 ms)\n  counts %6\n")
               .arg(first * 1000, 0, 'f', 1)
               .arg(bestOurs * 1000, 0, 'f', 1)
               .arg(bestBare * 1000, 0, 'f', 1)
               .arg(bestOurs / bestBare, 0, 'f', 2)
               .arg(rounds)
               .arg(counts.join(QLatin1Char(' ')));
    return 0;
}
