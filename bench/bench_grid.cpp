// What a long list costs a grid, on the generated company (bench_gen):
// 库房查询 over every goods item and store in use.
//
// Ours: the grid model's reading of the list's statement (LoadGridRows: one
// round trip through libpq, the rows into the model's store), its rows per
// second and the heap bytes per row the model keeps; the form's first
// "查询" and the bare side's first reading of its statement, both from the
// same cache state (each after a restart of the server, or both warm where
// it cannot be restarted), and the median of later ones; the resident
// memory of the process after the login, with the
// form queried and after it closed, then with ten list tabs queried with
// their defaults and after they closed; 客户档案's "查询" (its defaults).
// Bare: the same statement through libpq in one round trip, the rows kept in
// libpq's result and every cell read; its heap bytes per row.

#include "bench/ListReading.h"
#include "core/DataModule.h"
#include "customers/UntCashCouponInfo.h"
#include "customers/UntCustomList.h"
#include "purchasing/UntCaigouChaXun.h"
#include "purchasing/UntStoreQuehuo.h"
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
#include <QToolButton>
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

// The bytes the heap hands out now (small blocks and mapped ones).
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The statement run on the server with its rows left there, so that its
// pages are in the server's cache for a warm first reading.
void warmUp(Bench::BareConnection& bare, const SqlCondition& s)
{
    bare.run(QStringLiteral("explain (analyze, timing off, summary off) ") + s.sql, s.values);
    bare.clear();
}

// A form shown and queried with its defaults, as a tab a user opened.
template <typename Form>
std::unique_ptr<TFrmQueryList> queried()
{
    auto form = std::make_unique<Form>();
    form->show();
    form->BtnQuery->click();
    return form;
}

// When a streamed list first paints rows: from the click of 查询 to the
// first paint of the grid's viewport with rows in it.
class FirstRowsProbe : public QObject
{
public:
    // Starts the clock; what the form's show left to do is done before (a
    // form the user clicks has been on screen: shown, exposed, activated).
    explicit FirstRowsProbe(DataGrid* grid) : m_grid(grid)
    {
        QCoreApplication::processEvents();
        m_grid->viewport()->installEventFilter(this);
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
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
        form->BtnQuery->click();
        const double all = probe.elapsed();
        whole << all;
        shown << probe.shown(all);
    }
    const int rows = form->DBGrid1->recordCount();
    Bench::print(out, {QStringLiteral("库房查询, first rows shown after 查询 (%1 rows; median of %2, the whole 查询 %3 s)")
                           .arg(rows)
                           .arg(rounds)
                           .arg(median(whole), 0, 'f', 3),
                       Bench::Unit::Seconds, median(shown), -1, Bench::Goal::oursAtMost(0.3)});
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_grid"), QStringLiteral("<socket-folder> [database] [rounds]"),
        QStringLiteral("A long list in a grid on the generated company (bench_gen; database velmora_stock by\n"
                       "default): 库房查询 over every goods item and store in use.  The grid model's reading of its\n"
                       "statement (rows per second, heap bytes per row kept) against the bare libpq reading\n"
                       "(rows kept in its result, every cell read); the form's first 查询 and the bare first reading,\n"
                       "each after a server restart, and the median of later ones; the resident\n"
                       "memory after the login, with the form queried and after it closed, with ten list tabs\n"
                       "queried and after they closed; 客户档案's 查询 with its defaults.  Median of 6 by default."),
        {QStringLiteral("grid model reading: rate ratio ours/bare >= 0.9"),
         QStringLiteral("grid model: <= 80 MiB for the list's rows (bytes per row <= 80 MiB / rows)"),
         QStringLiteral("库房查询's first 查询 <= 1 s; its median time ratio <= 1.2; its first rows shown <= 0.3 s after "
                        "查询, the first 查询's too"),
         QStringLiteral("resident memory: 库房查询's rows add <= 80 MiB, closed <= 16 MiB above the login's; ten "
                        "tabs <= 150 MiB, closed <= 8 MiB left for a forced malloc_trim"),
         QStringLiteral("客户档案's 查询 <= 0.3 s")},
        false, false, true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 5));
    Bench::printSettings(out);
    // A first reading starts from one cache state on both sides: the server
    // restarted before the login (ours) and again at the end (the bare side).
    const Bench::CacheState oursState = Bench::restartServer(options->dropPageCache);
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
    SqlCondition firstStatement;
    double oursFirst = -1;
    double firstShown = -1;
    int firstRows = 0;
    {
        auto form = std::make_unique<TFrmStoreChaxun>();
        form->show();
        firstStatement = form->statement();
        // a server that could not be restarted: both sides read warm, the
        // statement run on the server first (its rows left there)
        if (oursState == Bench::CacheState::Warm)
            warmUp(bare, firstStatement);
        FirstRowsProbe probe(form->DBGrid1);
        QElapsedTimer timer;
        timer.start();
        form->BtnQuery->click();
        oursFirst = timer.nsecsElapsed() / 1e9;
        firstShown = probe.shown(oursFirst);
        const int rows = form->DBGrid1->recordCount();
        firstRows = rows;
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
        customers.goal = Bench::Goal::oursAtMost(0.3);
        Bench::print(out, customers);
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

    // Last, the bare side's first reading of 库房查询's statement from the
    // state ours started from: the server restarted again (which ends the
    // program's connection: nothing of ours runs after it), on a connection
    // of its own.
    const Bench::CacheState bareState =
        oursState == Bench::CacheState::Warm ? oursState : Bench::restartServer(options->dropPageCache);
    const QString firstName = QStringLiteral("库房查询, first 查询 (%1 rows; %2)").arg(firstRows).arg(Bench::describe(oursState));
    if (bareState != oursState) {
        Bench::printFailed(out, firstName, QStringLiteral("the bare side's reading found another state: ")
                                               + Bench::describe(bareState));
        return 0;
    }
    Bench::BareConnection apart(database, Bench::BareConnection::Apart{});
    if (bareState == Bench::CacheState::Warm)
        warmUp(apart, firstStatement);
    const double bareFirst =
        Bench::secondsOf([&] { return apart.run(firstStatement.sql, firstStatement.values) >= 0; });
    apart.clear();
    Bench::print(out, {firstName, Bench::Unit::Seconds, oursFirst, bareFirst, Bench::Goal::oursAtMost(1.0)});
    Bench::print(out, {QStringLiteral("库房查询, first 查询: first rows shown (%1)").arg(Bench::describe(oursState)),
                       Bench::Unit::Seconds, firstShown, -1, Bench::Goal::oursAtMost(0.3)});
    return 0;
}
