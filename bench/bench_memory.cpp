// The program's memory with the everyday lists open, on the generated
// company (bench_gen): the main window after the login, then ten list tabs
// opened through their menu targets and each "查询" pressed with its
// defaults, then the tabs closed.  Resident memory (VmRSS) at each of the
// three moments; the rows each tab holds and what they add; the bytes a row
// of 客户档案 and of 库房查询 keeps in the grid's store against the text of
// its cells.  The memory figures have no bare twin and stand against their
// goals alone.  Last, 库房查询's first "查询" in a tab of the main window
// until its rows are read, beside the bare side's first reading of its
// statement (libpq), each from the same cache state (Bench::firstReadings,
// cold and warm), and the tab's first repaint after it on its own.

#include "app/EveryTarget.h"
#include "bench/ListReading.h"
#include "core/DataModule.h"
#include "platform/system/SystemInfo.h"
#include "shell/Startup.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/GridResult.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryListForm.h"
#include "widgets/Openers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QToolButton>
#include <algorithm>

namespace {
constexpr double MiB = 1024.0 * 1024.0;

// The resident memory of the process (VmRSS), after the deferred deletes
// and whatever else is queued have run.
double residentBytes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    }
    return -1;
}

// Lets the event loop run for a while (the main window's timers fill the
// dashboard after it is shown).
void settle(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct Tab
{
    QString key;      // the menu target
    QString caption;  // as the menu names it
};

// The rows a form's grids show.
int rowsShown(const QWidget* form)
{
    int rows = 0;
    for (const DataGrid* grid : form->findChildren<DataGrid*>())
        rows += grid->gridModel()->recordCount();
    return rows;
}

// 库房查询's first 查询 in a tab of the main window, opened through its menu
// target, until its rows are read, against the bare first reading of its
// statement, cold and warm; the tab's first repaint after it is timed on its
// own (it has no bare twin).  The tab is closed after each reading.
void printFirstReadings(WorkArea* area, const QString& database, QTextStream& out)
{
    constexpr int samples = 6;
    const QString target = QStringLiteral("TFrmStoreChaxun");
    TFrmQueryList* form = nullptr;
    const auto open = [&] {
        form = Openers::open(target) ? qobject_cast<TFrmQueryList*>(area->currentForm()) : nullptr;
        QCoreApplication::processEvents();
        return form != nullptr;
    };
    if (!open()) {
        out << "库房查询: the menu target " << target << " opened no list tab\n";
        return;
    }
    const SqlCondition statement = form->statement();
    area->closeActiveByButton();
    int rows = -1;
    QList<double> repaints, afterRead;
    const Bench::FirstReading ours{[&] { return Bench::reconnect() && open(); },
                                   [&] {
                                       QElapsedTimer timer;
                                       double read = -1;
                                       const QMetaObject::Connection readEnd = QObject::connect(
                                           form->DBGrid1, &DataGrid::rowsRead, form, [&] {
                                               if (read < 0)
                                                   read = timer.nsecsElapsed() / 1e9;
                                           });
                                       timer.start();
                                       Bench::queryToEnd(*form);
                                       rows = rowsShown(form);
                                       const double whole = timer.nsecsElapsed() / 1e9;
                                       QObject::disconnect(readEnd);
                                       if (read < 0)
                                           read = whole;
                                       afterRead << whole - read;
                                       timer.restart();
                                       form->repaint();
                                       repaints << timer.nsecsElapsed() / 1e9;
                                       area->closeActiveByButton();
                                       return read;
                                   }};
    for (const Bench::CacheState state : {Bench::CacheState::Cold, Bench::CacheState::Warm}) {
        repaints.clear();
        afterRead.clear();
        const Bench::FirstQuery first = Bench::compareFirstQuery(state, database, statement, samples, ours, rows);
        Bench::printFirstQuery(out, QStringLiteral("库房查询, first 查询 in a tab until its rows are read"), first,
                               Bench::Goal::ratioAtMost(1.1));
        if (!afterRead.isEmpty())
            Bench::print(out, {QStringLiteral("库房查询, the tab's 查询 after its rows were read: sums and status (%1; median of %2)")
                                   .arg(Bench::describe(state))
                                   .arg(afterRead.size()),
                               Bench::Unit::Seconds, Bench::median(afterRead), -1, Bench::Goal::none()});
        std::sort(repaints.begin(), repaints.end());
        if (!repaints.isEmpty())
            Bench::print(out, {QStringLiteral("库房查询, the tab's repaint after its first 查询 (%1; median of %2)")
                                   .arg(Bench::describe(state))
                                   .arg(repaints.size()),
                               Bench::Unit::Seconds, repaints[repaints.size() / 2], -1, Bench::Goal::none()});
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_memory"), QStringLiteral("<socket-folder> [database]"),
        QStringLiteral("The program's resident memory on the generated company (bench_gen; database\n"
                       "velmora_stock by default): the main window after the login, with ten everyday list tabs\n"
                       "opened through the menu and queried with their defaults (库房查询, 客户档案, 消费明细,\n"
                       "销售查询, 出入查询, 投诉处理, 客户回访, 库存分布, 库存报警, 商品汇总), and after they\n"
                       "closed; what each tab adds; the bytes a row of 客户档案 and 库房查询 keeps in the grid's\n"
                       "store against its cells' text; 库房查询's first 查询 in a tab until its rows are read, against\n"
                       "the bare first reading of its statement, cold and warm, and the tab's repaint after it."),
        {QStringLiteral("ten tabs queried: resident memory <= 150 MiB"),
         QStringLiteral("客户档案's store: <= 300 B a row, or its cells' text and <= 100 B a row"),
         QStringLiteral("库房查询's first 查询: time ratio <= 1.1, cold and warm")},
        false, false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    Bench::printSettings(out);

    // as the program starts: formats, its targets, the login, the main window
    ProcessFormats::apply();
    RegisterEveryTarget();
    TDM_data dm;
    if (!Bench::logIn(dm, options->socketFolder(), database)) {
        out << "no login on " << database << " (run bench_gen first)\n";
        return 1;
    }
    Startup startup;
    TFrmMain* main = startup.showMainWindow();
    settle(3000);
    Bench::printHead(out);
    const double atLogin = residentBytes();
    Bench::print(out, {QStringLiteral("resident memory after the login (main window)"), Bench::Unit::Bytes, atLogin,
                       -1, Bench::Goal::none()});

    const QList<Tab> tabs = {
        {QStringLiteral("TFrmStoreChaxun"), QStringLiteral("库房查询")},
        {QStringLiteral("TFrmCustomList"), QStringLiteral("客户档案")},
        {QStringLiteral("TFrmCustomListXiaofei"), QStringLiteral("消费明细")},
        {QStringLiteral("TFrmSellChaXun"), QStringLiteral("销售查询")},
        {QStringLiteral("TFrmGoodsCodeInoutChaXun"), QStringLiteral("出入查询")},
        {QStringLiteral("TFrmKefuToushu"), QStringLiteral("投诉处理")},
        {QStringLiteral("TFrmHuifangList"), QStringLiteral("客户回访")},
        {QStringLiteral("TFrmStoreFenbu"), QStringLiteral("库存分布")},
        {QStringLiteral("TFrmStoreBaojing"), QStringLiteral("库存报警")},
        {QStringLiteral("TFrmStoreInOutSum"), QStringLiteral("商品汇总")},
    };
    WorkArea* area = main->RzPageControl1;
    int allRows = 0;
    double before = atLogin;
    for (const Tab& tab : tabs) {
        if (!Openers::open(tab.key) || !area->currentForm()) {
            out << tab.caption << ": the menu target " << tab.key << " opened no tab\n";
            return 1;
        }
        ModuleForm* form = area->currentForm();
        auto* query = form->findChild<QToolButton*>(QStringLiteral("BtnQuery"));
        if (!query) {
            out << tab.caption << ": no 查询 button\n";
            return 1;
        }
        QCoreApplication::processEvents();
        auto* list = qobject_cast<TFrmQueryList*>(form);
        if (list)
            Bench::queryToEnd(*list);
        else
            query->click();
        form->repaint();
        const int rows = rowsShown(form);
        allRows += rows;
        const double now = residentBytes();
        Bench::print(out, {QStringLiteral("%1 queried (%2 rows): resident memory added").arg(tab.caption).arg(rows),
                           Bench::Unit::Bytes, std::max(0.0, now - before), -1, Bench::Goal::none()});
        if (rows > 0 && (tab.key == QLatin1String("TFrmCustomList") || tab.key == QLatin1String("TFrmStoreChaxun")))
            Bench::print(out, {QStringLiteral("%1 queried: resident memory added a row").arg(tab.caption),
                               Bench::Unit::Bytes, (now - before) / rows, -1, Bench::Goal::none()});
        // what a row of the list keeps: its statement read into the grid's
        // store once more, beside the form's own
        if (list && (tab.key == QLatin1String("TFrmCustomList") || tab.key == QLatin1String("TFrmStoreChaxun"))) {
            const SqlCondition s = list->statement();
            const GridReading reading = ReadGridRows(DM_data->db(), s.sql, s.values);
            if (reading.rows && reading.rows->rowCount() > 0) {
                const double n = reading.rows->rowCount();
                const double text = static_cast<double>(reading.rows->textBytes()) / n;
                const bool customers = tab.key == QLatin1String("TFrmCustomList");
                Bench::print(out, {QStringLiteral("%1, its cells' text a row (%2 columns)")
                                       .arg(tab.caption)
                                       .arg(reading.rows->fieldCount()),
                                   Bench::Unit::Bytes, text, -1, Bench::Goal::none()});
                Bench::print(out, {QStringLiteral("%1, the grid's store a row").arg(tab.caption), Bench::Unit::Bytes,
                                   static_cast<double>(reading.rows->bytes()) / n, -1,
                                   customers ? Bench::Goal::oursAtMost(std::max(300.0, text + 100.0))
                                             : Bench::Goal::none()});
            }
        }
        before = now;
    }
    Bench::print(out, {QStringLiteral("ten list tabs queried (%1 rows): resident memory").arg(allRows),
                       Bench::Unit::Bytes, residentBytes(), -1, Bench::Goal::oursAtMost(150 * MiB)});

    // each closed by its tab's close button, as a user closes them
    while (area->currentForm())
        area->closeActiveByButton();
    settle(500);
    const double closed = residentBytes();
    Bench::print(out, {QStringLiteral("ten tabs closed: resident memory"), Bench::Unit::Bytes, closed, -1,
                       Bench::Goal::none()});
    Bench::print(out, {QStringLiteral("ten tabs closed: above the login's"), Bench::Unit::Bytes,
                       std::max(0.0, closed - atLogin), -1, Bench::Goal::none()});

    printFirstReadings(area, database, out);
    return 0;
}
