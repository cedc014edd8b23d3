// The reminder dashboard on the generated company (bench_gen's
// velmora_stock) with its customers, service orders and delivery jobs,
// extended once with production orders, vehicles and equipment.
//
// Ours: RefreshDashboard of the main window after a login: the first
// refresh on the new connection (a new session) and the median of later ones (warm), for
// the master operator and for a clerk with a data scope (two departments,
// half the stores, a partner type and two goods nodes; every reminder
// right).  Bare: the same statement with the same values through libpq on a
// connection of its own: prepared and run once on a new connection (a new session),
// then run prepared (warm), every count read.  The tables are read once
// before either first refresh, so both start warm (the same cache state).

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/Dashboard.h"
#include "core/DataModule.h"
#include "shell/UntMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <optional>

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

// Once per database: realistic numbers of the rows the counts read.  The
// customers are bench_gen's (10^5), topped up to 5 * 10^4 by the same
// generator on a company made without them.
bool extend(const QString& socketFolder, const QString& database, QSqlDatabase& db, QTextStream& out)
{
    if (!AddCustomers(socketFolder, database, 50000, 0, out))
        return false;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select count(*) from FixedListInfo")) && q.next() && q.value(0).toInt() > 0)
        return true;
    QElapsedTimer timer;
    timer.start();
    const QStringList steps = {
        // 10^4 production orders, nearly all completed, unless the generator
        // made its own
        QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, MadeGoodscode, "
                       "InputMan, EndDate, SuccEndDate, NexCkeckDate) "
                       "select 'SC' || lpad(n::text, 8, '0'), n % 10 / 9, 6, d, "
                       "(select min(StoreID) from YansecimaKf), "
                       "(select min(GoodsCode) from GoodsInfoList) + n % 9000, 'ADMIN', d + interval '20 day', "
                       "case when n % 20 <> 0 then d + interval '18 day' end, "
                       "case when n % 3 = 0 then d + interval '30 day' end "
                       "from (select n, localtimestamp - (n % 1095) * interval '1 day' as d "
                       "from generate_series(1, 10000) n) s "
                       "where not exists (select 1 from MadeInfoMaster)"),
        // 800 pieces of equipment (the vehicles are bench_gen's)
        QStringLiteral("insert into FixedListInfo (FixCode, FixName, FixFlag, BaoyangDate, InPutDate) "
                       "select 'ZC' || n, '设备' || n, case when n % 15 = 0 then 1 else 0 end, "
                       "current_date + (n * 11 % 365 - 60), current_date from generate_series(1, 800) n"),
        QStringLiteral("analyze MadeInfoMaster, CarListInfo, "
                       "FixedListInfo"),
    };
    for (const QString& s : steps)
        if (!run(db, s))
            return false;
    out << QStringLiteral("extended the company in %1 s\n").arg(timer.nsecsElapsed() / 1e9, 0, 'f', 1);
    return true;
}

// The statement's named values as $1, $2, … for libpq (longest names first,
// so that ":d4" does not take a piece of ":d44").
QString positional(const DashboardStatement& statement, QVariantList* values)
{
    QStringList names = statement.values.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString sql = statement.sql;
    for (const QString& name : names) {
        values->append(statement.values.value(name));
        sql.replace(name, QStringLiteral("$%1").arg(values->size()));
    }
    return sql;
}


// The clerk: every reminder right, no own-documents right, a data scope of
// two departments, the first half of the stores, one partner type (made
// when the company has none) and two goods nodes with their subtrees.
const QString Clerk = QStringLiteral("BENCHCLERK");

bool addClerk(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select 1 from DataGuanxia where C_code = '%1'").arg(Clerk)) && q.next())
        return true;
    QStringList steps = {
        QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values ('%1', '%1', '') "
                       "on conflict do nothing"),
        QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass, FlagInt) "
                       "values ('%1', '%1', (select min(DepartID) from Department), 0, 1) on conflict do nothing"),
        QStringLiteral("insert into TYClient (TypeName, ParentID) select '%1', 0 "
                       "where not exists (select 1 from TYClient)"),
        QStringLiteral("update TYClient set Paths = ',' || TypeID || ',' where Paths is null"),
        QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) "
                       "select '%1', DepartID, 0 from Department order by DepartID limit 2"),
        QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) select '%1', StoreID, 1 "
                       "from YansecimaKf order by StoreID limit (select (count(*) + 1) / 2 from YansecimaKf)"),
        QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) "
                       "select '%1', min(TypeID), 2 from TYClient"),
        QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) select '%1', MuluID, 3 "
                       "from GoodsMulu where ParentID is null or ParentID = 0 order by MuluID limit 2"),
        QStringLiteral("insert into UserPower (UserID, PowerID) select '%1', p from unnest(array[920000, "
                       "920101, 920102, 920201, 920202, 920203, 920204, 920205, 920208, 920401, 920403, 920301, "
                       "920302, 920801, 920802, 920803, 920601, 920602, 920701, 920503, 920504, 920404, 920405, "
                       "920804, 920702]) p on conflict do nothing"),
    };
    for (const QString& step : steps)
        if (!run(db, step.contains(QLatin1String("%1")) ? step.arg(Clerk) : step))
            return false;
    return true;
}

struct Measured
{
    double statements = -1;
    double cold = -1;
    double coldBare = -1;
    Bench::Times warm;
    QStringList counts;
};

// A login of `operatorId` on a new connection, as the program makes it,
// then its first refresh and the median of `rounds` (or more) later ones, each against
// its bare twin.
std::optional<Measured> measure(const QString& socketFolder, const QString& database, const QString& operatorId,
                                int rounds)
{
    TDM_data dm;
    if (!Bench::logIn(dm, socketFolder, database, operatorId))
        return std::nullopt;
    // The tables' pages are read once beforehand on a connection of its
    // own, so that both first refreshes find them where a working server
    // keeps them: "cold" is a new session's first refresh, on a warm server.
    QVariantList values;
    const QString sql = positional(BuildDashboardStatement(), &values);
    {
        Bench::BareConnection warmUp(database);
        warmUp.run(sql, values);
    }
    Measured m;
    TFrmMain main;
    main.TimerTishi->stop();
    QElapsedTimer t;
    t.start();
    main.RefreshDashboard();
    m.cold = t.nsecsElapsed() / 1e9;
    {
        Bench::BareConnection bare(database);
        t.restart();
        if (bare.prepare(QStringLiteral("dashboard"), sql) && bare.runPrepared(QStringLiteral("dashboard"), values) == 1)
            m.coldBare = t.nsecsElapsed() / 1e9;
        m.warm = Bench::medianTimes(
            rounds,
            [&] {
                return Bench::secondsOf([&] {
                    main.RefreshDashboard();
                    return true;
                });
            },
            [&] {
                bare.clear();
                return Bench::secondsOf([&] { return bare.runPrepared(QStringLiteral("dashboard"), values) == 1; });
            });
    }
    {
        Bench::StatementCounter counter(dm.db());
        main.RefreshDashboard();
        if (counter.isValid())
            m.statements = double(counter.count());
    }
    for (QLabel* l : main.Tishi)
        m.counts << l->text();
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_dashboard"), QStringLiteral("<socket-folder> [database] [rounds]"),
        QStringLiteral("The main window's reminder dashboard after a login on the generated company (bench_gen;\n"
                       "velmora_stock by default, with its service orders and delivery jobs; its customers topped up\n"
                       "to 50000 when fewer, extended once with production orders, vehicles and equipment), for the\n"
                       "master operator and for a clerk with a data scope: the first refresh of a new session and\n"
                       "the median of later ones against its statement through libpq, prepared and run once on a\n"
                       "new connection and then run prepared; both warm (the tables read once before either).\n"
                       "Defaults: median of 20 refreshes, alternating which side refreshes first."),
        {QStringLiteral("first refresh of a new session, each operator: ours <= 300 ms"),
         QStringLiteral("later refresh (warm), each operator: time ratio ours/bare <= 1.2")},
        false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 20));
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    {
        // the extension is made once, on a connection of its own
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_dashboard_setup"), database);
        // The counted tables vacuumed as a working server's autovacuum keeps
        // them: a bulk-loaded company can leave its pages not yet marked
        // visible to all, so that every count would read the rows' pages.
        const bool extended =
            setup.isOpen() && extend(options->socketFolder(), database, setup, out) && addClerk(setup)
            && run(setup, QStringLiteral("vacuum StoreGoodsInOut, MadeInfoMaster, OrderInOut, FixRepInfo, "
                                         "FixRepInfo_Penson, CustomInfo, DepartPeson, CarListInfo, FixedListInfo, "
                                         "CarDelivery, GoodsInfoList"));
        setup.close();
        if (!extended)
            return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_dashboard_setup"));
    Bench::printSettings(out);

    struct Who
    {
        QString id;
        QString name;
    };
    const Who operators[] = {{QStringLiteral("ADMIN"), QStringLiteral("master operator")},
                             {Clerk, QStringLiteral("clerk with a data scope")}};
    QList<std::pair<QString, Measured>> results;
    for (const Who& who : operators) {
        const auto m = measure(options->socketFolder(), database, who.id, rounds);
        if (!m) {
            out << "dashboard: no login of " << who.id << "\n";
            return 1;
        }
        out << who.name << ": counts " << m->counts.join(QLatin1Char(' ')) << "\n";
        results.append({who.name, *m});
    }
    Bench::printHead(out);
    for (const auto& [name, m] : results) {
        Bench::print(out, {QStringLiteral("dashboard, %1, statements per refresh").arg(name), Bench::Unit::Statements,
                           m.statements, 1, Bench::Goal::none()});
        Bench::print(out, {QStringLiteral("dashboard, %1, first refresh of a new session (both warm)").arg(name),
                           Bench::Unit::Milliseconds, m.cold, m.coldBare, Bench::Goal::oursAtMost(0.3)});
        Bench::print(out, {QStringLiteral("dashboard, %1, a later refresh (warm, median of %2 or more)").arg(name).arg(Bench::evenRounds(rounds)),
                           Bench::Unit::Milliseconds, m.warm.ours, m.warm.bare, Bench::Goal::ratioAtMost(1.2), m.warm.spread});
    }
    return 0;
}
