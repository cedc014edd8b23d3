// What a long list costs a grid, on the generated company (bench_gen):
// 库房查询 over every goods item and store in use.
//
// Ours: the grid model's reading of the list's statement (LoadGridRows: one
// round trip through libpq, the rows into the model's store), its rows per
// second and the heap bytes per row the model keeps; the form's first
// "查询" until its rows are read and the bare side's first reading of its
// statement, each from the same cache state (Bench::firstReadings, cold and
// warm; on a larger company too), and the median of later ones; the resident
// memory of the process after the login, with the
// form queried and after it closed, then with ten list tabs queried with
// their defaults and after they closed; 客户档案's "查询" (its defaults).
// Bare: the same statement through libpq in one round trip, the rows kept in
// libpq's result and every cell read; its heap bytes per row.

#include "bench/ListReading.h"
#include "core/DataModule.h"
#include "platform/system/LargeBlocks.h"
#include "customers/UntCashCouponInfo.h"
#include "customers/UntCustomList.h"
#include "purchasing/UntCaigouChaXun.h"
#include "purchasing/UntStoreQuehuo.h"
#include "sales/SalesKinds.h"
#include "sales/UntSellChaXun.h"
#include "warehouse/StockQueries.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"
#include "warehouse/UntStoreBaojing.h"
#include "warehouse/UntStoreChaxun.h"
#include "warehouse/UntStoreFenbu.h"
#include "warehouse/UntStoreInOutSum.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <QFile>
#include <QTextStream>
#include <malloc.h>
#include <unistd.h>

namespace {
constexpr double MiB = 1024.0 * 1024.0;

// The resident memory of the process, after the deferred deletes and the
// memory release a closed form asks for have run.
double residentBytes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : -1;
}

// The bytes the heap hands out now (small blocks and mapped ones), and
// the large blocks a grid's columns map apart from it.
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd + LargeBlocks::mappedBytes());
}

// When a streamed list first paints rows: from the click of 查询 to the
// first paint of the grid's viewport with rows in it; and when its rows
// are all read (DataGrid::rowsRead), before the form sums and paints them.
class FirstRowsProbe : public QObject
{
public:
    // Starts the clock; what the form's show left to do is done before (a
    // form the user clicks has been on screen: shown, exposed, activated).
    explicit FirstRowsProbe(DataGrid* grid) : m_grid(grid)
    {
        QElapsedTimer activation;
        activation.start();
        do
            QCoreApplication::processEvents();
        while (!grid->window()->isActiveWindow() && activation.elapsed() < 1000);
        // what the activation itself posted
        QCoreApplication::processEvents();
        m_grid->viewport()->installEventFilter(this);
        connect(grid, &DataGrid::rowsRead, this, [this] {
            if (m_read < 0)
                m_read = elapsed();
        });
        m_clock.start();
    }
    ~FirstRowsProbe() override
    {
        if (m_grid)
            m_grid->viewport()->removeEventFilter(this);
    }
    // Seconds to the first rows painted; the whole reading's when none were
    // painted during it (a list that came at once).
    double shown(double whole) const { return m_shown >= 0 ? m_shown : whole; }
    // Seconds to the rows read; the whole 查询's when the grid read none.
    double read(double whole) const { return m_read >= 0 ? m_read : whole; }
    double elapsed() const { return m_clock.nsecsElapsed() / 1e9; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_shown < 0 && event->type() == QEvent::Paint && m_grid->recordCount() > 0)
            m_shown = elapsed();
        return false;
    }

private:
    QPointer<DataGrid> m_grid;
    QElapsedTimer m_clock;
    double m_shown = -1;
    double m_read = -1;
};


// 库房查询's first 查询 on `database` (a login of its own) from `state`: the
// form made, its 查询 timed until the rows are read, against the bare first
// reading; the whole 查询 (the sums, the status, the first paint) apart.
Bench::FirstQuery storeQueryFirst(const Bench::Options& options, const QString& database, Bench::CacheState state,
                                  int samples, QList<double>* firstShown, QList<double>* wholeQuery)
{
    TDM_data session;
    if (!Bench::logIn(session, options.socketFolder(), database)) {
        Bench::FirstQuery none;
        none.state = state;
        none.why = QStringLiteral("no login on ") + database;
        return none;
    }
    SqlCondition statement;
    {
        const auto shown = std::make_unique<TFrmStoreChaxun>();
        shown->show();
        statement = shown->statement();
    }
    std::unique_ptr<TFrmStoreChaxun> form;
    int rows = -1;
    const Bench::FirstReading ours{[&] {
                                       if (!Bench::reconnect())
                                           return false;
                                       form = std::make_unique<TFrmStoreChaxun>();
                                       form->show();
                                       return true;
                                   },
                                   [&] {
                                       FirstRowsProbe probe(form->DBGrid1);
                                       Bench::queryToEnd(*form);
                                       rows = form->DBGrid1->recordCount();
                                       const double whole = probe.elapsed();
                                       *firstShown << probe.shown(whole);
                                       *wholeQuery << whole;
                                       form.reset();
                                       return probe.read(whole);
                                   }};
    return Bench::compareFirstQuery(state, database, statement, samples, ours, rows);
}

// The first readings of 库房查询, cold and warm, and on a larger company
// how each side's figure grows with its rows.
void printFirstReadings(const Bench::Options& options, const QString& database, int samples, QTextStream& out)
{
    const QString name = QStringLiteral("库房查询, first 查询 until its rows are read");
    const Bench::Goal goal = Bench::Goal::ratioAtMost(1.1);
    const QString larger = options.text(3, {});
    for (const Bench::CacheState state : {Bench::CacheState::Cold, Bench::CacheState::Warm}) {
        QList<double> shown, whole;
        const Bench::FirstQuery first = storeQueryFirst(options, database, state, samples, &shown, &whole);
        Bench::printFirstQuery(out, name, first, goal);
        Bench::print(out, {QStringLiteral("库房查询, first 查询: first rows shown (%1; median of %2; the whole 查询 %3 s)")
                               .arg(Bench::describe(state))
                               .arg(shown.size())
                               .arg(Bench::median(whole), 0, 'f', 3),
                           Bench::Unit::Seconds, Bench::median(shown), -1, Bench::Goal::oursAtMost(0.3)});
        if (larger.isEmpty())
            continue;
        QList<double> moreShown, moreWhole;
        const Bench::FirstQuery more = storeQueryFirst(options, larger, state, samples, &moreShown, &moreWhole);
        Bench::printFirstQuery(out, QStringLiteral("%1 on %2").arg(name, larger), more, goal);
        Bench::print(out, {QStringLiteral("库房查询, first 查询 on %1: first rows shown (%2; the whole 查询 %3 s)")
                               .arg(larger, Bench::describe(state))
                               .arg(Bench::median(moreWhole), 0, 'f', 3),
                           Bench::Unit::Seconds, Bench::median(moreShown), -1, Bench::Goal::oursAtMost(0.3)});
        const Bench::Readings &small = first.readings, &large = more.readings;
        if (small.failed() || large.failed() || small.ours() <= 0 || small.bare() <= 0)
            continue;
        Bench::print(out, {QStringLiteral("库房查询's first 查询 (%1), each side's growth from %2 to %3 (rows ×%4)")
                               .arg(Bench::describe(state).section(QLatin1Char(':'), 0, 0), database, larger)
                               .arg(double(more.rows) / qMax(first.rows, 1), 0, 'f', 2),
                           Bench::Unit::Gain, large.ours() / small.ours(), large.bare() / small.bare(),
                           Bench::Goal::none()});
    }
}

// A form shown and queried with its defaults, as a tab a user opened.
template <typename Form>
std::unique_ptr<TFrmQueryList> queried()
{
    auto form = std::make_unique<Form>();
    form->show();
    Bench::queryToEnd(*form);
    return form;
}

// 库房查询's 查询 on a form of its own, `rounds` times: when its first rows
// are painted (the grid streams a long list) and when the whole 查询 ends.
void printFirstRowsShown(QTextStream& out, int rounds)
{
    auto form = std::make_unique<TFrmStoreChaxun>();
    form->show();
    QList<double> shown, whole;
    for (int round = 0; round < rounds; ++round) {
        FirstRowsProbe probe(form->DBGrid1);
        Bench::queryToEnd(*form);
        const double all = probe.elapsed();
        whole << all;
        shown << probe.shown(all);
    }
    const int rows = form->DBGrid1->recordCount();
    Bench::print(out, {QStringLiteral("库房查询, first rows shown after 查询 (%1 rows; median of %2, the whole 查询 %3 s)")
                           .arg(rows)
                           .arg(rounds)
                           .arg(Bench::median(whole), 0, 'f', 3),
                       Bench::Unit::Seconds, Bench::median(shown), -1, Bench::Goal::oursAtMost(0.3)});
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    RegisterSalesKinds();  // the sales list among the tabs takes its kinds by role, as at the program's start
    const Bench::Usage usage{
        QStringLiteral("bench_grid"), QStringLiteral("<socket-folder> [database] [rounds] [larger-database]"),
        QStringLiteral("A long list in a grid on the generated company (bench_gen; database velmora_stock by\n"
                       "default): 库房查询 over every goods item and store in use.  The grid model's reading of its\n"
                       "statement (rows per second, heap bytes per row kept) against the bare libpq reading\n"
                       "(rows kept in its result, every cell read); the form's first 查询 until its rows are read\n"
                       "against the bare first reading, cold and warm, and the median of later ones; the resident\n"
                       "memory after the login, with the form queried and after it closed, with ten list tabs\n"
                       "queried and after they closed; 客户档案's 查询 with its defaults.  Median of 6 by default.\n"
                       "A larger company (bench_gen <dir> <larger-database> <documents> <goods>) reads the first\n"
                       "查询 there too, with how each side's figure grows."),
        {QStringLiteral("grid model reading: rate ratio ours/bare >= 0.9"),
         QStringLiteral("grid model: <= 80 MiB for the list's rows (bytes per row <= 80 MiB / rows)"),
         QStringLiteral("库房查询's first 查询: time ratio <= 1.1, cold and warm; later 查询s: median time ratio <= 1.2; the "
                        "first rows shown <= 0.3 s after 查询, the first 查询's too"),
         QStringLiteral("resident memory: 库房查询's rows add <= 80 MiB, closed <= 16 MiB above the login's; ten "
                        "tabs <= 150 MiB, closed <= 8 MiB left for a forced malloc_trim"),
         QStringLiteral("客户档案's 查询: time ratio <= 1.1, and <= 0.3 s")},
        false, false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 5));
    Bench::printSettings(out);
    TDM_data dm;
    if (!Bench::logIn(dm, options->socketFolder(), database)) {
        out << "no login on " << database << " (run bench_gen first)\n";
        return 1;
    }
    Bench::printHead(out);
    const double atLogin = residentBytes();
    Bench::print(out, {QStringLiteral("resident memory after the login"), Bench::Unit::Bytes, atLogin, -1,
                       Bench::Goal::none()});

    // 库房查询's first 查询 on this connection, then what it holds and gives back.
    Bench::BareConnection bare(database);
    {
        auto form = std::make_unique<TFrmStoreChaxun>();
        form->show();
        Bench::queryToEnd(*form);
        const double queried = residentBytes();
        form.reset();
        const double closed = residentBytes();
        Bench::print(out, {QStringLiteral("库房查询 queried: resident memory added"), Bench::Unit::Bytes,
                           queried - atLogin, -1, Bench::Goal::oursAtMost(80 * MiB)});
        Bench::print(out, {QStringLiteral("库房查询 closed: resident memory above the login's"), Bench::Unit::Bytes,
                           qMax(0.0, closed - atLogin), -1, Bench::Goal::oursAtMost(16 * MiB)});
    }

    // The grid model against libpq's result: speed and bytes kept.
    {
        const SqlCondition list = StockQueries::storeStock({});
        int rows = 0;
        double oursBytes = -1, bareBytes = -1;
        std::unique_ptr<GridModel> model;
        const Bench::Times best = Bench::medianTimes(
            rounds,
            [&] {
                model.reset();
                const double before = heapBytes();
                model = std::make_unique<GridModel>();
                const double seconds = Bench::secondsOf(
                    [&] { return LoadGridRows(*model, DM_data->db(), list.sql, list.values); });
                rows = model->recordCount();
                oursBytes = heapBytes() - before;
                return seconds;
            },
            [&] {
                bare.clear();
                const double before = heapBytes();
                const double seconds = Bench::secondsOf([&] { return bare.run(list.sql, list.values) >= 0; });
                bareBytes = heapBytes() - before;
                return seconds;
            });
        model.reset();
        bare.clear();
        const double n = qMax(rows, 1);
        Bench::print(out, {QStringLiteral("grid model reading of 库房查询's statement, rows per second (%1 rows)").arg(rows),
                           Bench::Unit::PerSecond, best.ours > 0 ? rows / best.ours : -1,
                           best.bare > 0 ? rows / best.bare : -1, Bench::Goal::ratioAtLeast(0.9), best.spread.inverted()});
        Bench::print(out, {QStringLiteral("grid model, heap bytes per row kept (%1 rows)").arg(rows), Bench::Unit::Bytes,
                           oursBytes / n, bareBytes / n, Bench::Goal::oursAtMost(80 * MiB / n)});
    }

    printFirstRowsShown(out, rounds);
    Bench::print(out, Bench::compareQuery(
                          bare, QStringLiteral("库房查询, 查询"),
                          [] {
                              auto f = std::make_unique<TFrmStoreChaxun>();
                              f->show();
                              return std::unique_ptr<TFrmQueryList>(std::move(f));
                          },
                          rounds));
    {
        Bench::Figure customers = Bench::compareQuery(
            bare, QStringLiteral("客户档案, 查询 with its defaults"),
            [] {
                auto f = std::make_unique<TFrmCustomList>();
                f->show();
                return std::unique_ptr<TFrmQueryList>(std::move(f));
            },
            rounds);
        customers.goal = Bench::Goal::ratioAtMost(1.1);
        Bench::print(out, customers);
        // and the list's own time limit, apart
        Bench::print(out, {QStringLiteral("客户档案, 查询 with its defaults: its time"), Bench::Unit::Seconds,
                           customers.ours, -1, Bench::Goal::oursAtMost(0.3)});
    }

    // Ten tabs a user keeps open, each queried with its defaults.
    {
        std::vector<std::unique_ptr<TFrmQueryList>> tabs;
        tabs.push_back(queried<TFrmStoreChaxun>());
        tabs.push_back(queried<TFrmStoreFenbu>());
        tabs.push_back(queried<TFrmStoreBaojing>());
        tabs.push_back(queried<TFrmStoreInOutSum>());
        tabs.push_back(queried<TFrmGoodsCodeInoutChaXun>());
        tabs.push_back(queried<TFrmStoreQuehuo>());
        tabs.push_back(queried<TFrmCustomList>());
        tabs.push_back(queried<TFrmCashCouponInfo>());
        tabs.push_back(queried<TFrmSellChaXun>());
        tabs.push_back(queried<TFrmCaigouChaXun>());
        int rows = 0;
        for (const auto& tab : tabs)
            rows += tab->DBGrid1->recordCount();
        Bench::print(out, {QStringLiteral("ten list tabs queried (%1 rows): resident memory").arg(rows),
                           Bench::Unit::Bytes, residentBytes(), -1, Bench::Goal::oursAtMost(150 * MiB)});
        tabs.clear();
        const double after = residentBytes();
        Bench::print(out, {QStringLiteral("ten tabs closed: resident memory above the login's"), Bench::Unit::Bytes,
                           qMax(0.0, after - atLogin), -1, Bench::Goal::none()});
        // what the process keeps without using it: the measure
        malloc_trim(0);
        Bench::print(out, {QStringLiteral("ten tabs closed: resident memory a forced malloc_trim still frees"),
                           Bench::Unit::Bytes, qMax(0.0, after - residentBytes()), -1,
                           Bench::Goal::oursAtMost(8 * MiB)});
    }

    // Last, as they restart the server: the first readings.
    bare.clear();
    printFirstReadings(*options, database, rounds, out);
    return 0;
}
