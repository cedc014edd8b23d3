// A title click on a long list, on the generated company (bench_gen):
// 出入查询 over every stock document line, its date ranges unticked.
//
// Ours: the title click (GridTitleSort) on 金额, 单价, 数量, 出入单号 and
// 制单日期, ascending and descending by turns, until the rows stand in
// their new order (the repaint after it is left out: the bare side has none);
// each a first click on its title (another column sorted before it, outside
// the clock).  Then the same title clicked again (its order reversed from
// the ranks the first click kept), its own time beside the first's.
// Bare: the same column's values, each parsed once into its key (a decimal
// exactly, a date to its time, a text as it stands) and the rows ordered by
// them with std::stable_sort.
// Then the list's other whole-list tools on the same rows, each its own time
// (no bare twin): the foot's sums, the quick locate of a value no row holds
// (exact on 金额, partial on 出入单号) and Ctrl+A.

#include "bench/ListReading.h"
#include "core/DataModule.h"
#include "platform/decimal/ExactDecimal.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/UntDingwei.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QTextStream>
#include <algorithm>
#include <numeric>
#include <optional>
#include <variant>

namespace {
// The bare twin's key of one value: parsed once, from the value's text.
using Key = std::variant<std::monostate, std::optional<ExactDecimal>, qint64, QString>;

enum class KeyKind { Decimal, Time, Text };

Key keyOf(const QString& text, bool isNull, KeyKind kind)
{
    if (isNull)
        return std::monostate{};
    switch (kind) {
    case KeyKind::Decimal: return ExactDecimal::parse(text);
    case KeyKind::Time: return QDateTime::fromString(text, Qt::ISODate).toMSecsSinceEpoch();
    case KeyKind::Text: return text;
    }
    return std::monostate{};
}

// Nulls first; a text that is no number before the numbers.
int compareKeys(const Key& a, const Key& b)
{
    if (a.index() != b.index())
        return a.index() == 0 ? -1 : (b.index() == 0 ? 1 : 0);
    if (const auto* x = std::get_if<std::optional<ExactDecimal>>(&a)) {
        const auto& y = std::get<std::optional<ExactDecimal>>(b);
        if (!*x || !y)
            return *x ? 1 : (y ? -1 : 0);
        const std::strong_ordering o = **x <=> *y;
        return o < 0 ? -1 : (o > 0 ? 1 : 0);
    }
    if (const auto* x = std::get_if<qint64>(&a)) {
        const qint64 y = std::get<qint64>(b);
        return *x < y ? -1 : (*x > y ? 1 : 0);
    }
    if (const auto* x = std::get_if<QString>(&a))
        return x->compare(std::get<QString>(b));
    return 0;
}

// The column of the grid whose title is `title`; -1 when none.
int columnTitled(const DataGrid& grid, const QString& title)
{
    const GridModel* m = grid.gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_grid_sort"), QStringLiteral("<socket-folder> [database] [rounds]"),
        QStringLiteral("A title click on 出入查询 of the generated company (bench_gen; database velmora_stock by\n"
                       "default), its date ranges unticked: the grid's sort of 金额, 单价, 数量, 出入单号 and 制单日期,\n"
                       "ascending and descending by turns, each a first click on its title, against the bare twin\n"
                       "that parses the column's values once and orders the rows with std::stable_sort; then the\n"
                       "same title clicked again, its own time.  Then the foot's sums, the quick locate of a value\n"
                       "no row holds and Ctrl+A on the same rows, each its own time.  Median of 6 by default."),
        {QStringLiteral("a title sort: time ratio ours/bare <= 1.5"),
         QStringLiteral("the same title clicked again: none (its time beside the first click's)"),
         QStringLiteral("the whole-list tools: none (their times, to see none holds the window for seconds)")},
        false, false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int rounds = Bench::evenRounds(options->number(2, 5));
    Bench::printSettings(out);
    TDM_data dm;
    if (!Bench::logIn(dm, options->socketFolder(), database)) {
        out << "no login on " << database << " (run bench_gen first)\n";
        return 1;
    }
    Bench::printHead(out);

    TFrmGoodsCodeInoutChaXun form;
    form.resize(1200, 800);
    form.show();
    for (const char* name : {"CBDate1", "CBDate2"})
        if (auto* box = qobject_cast<QCheckBox*>(form.Panel->control(QLatin1String(name))))
            box->setChecked(false);
    Bench::queryToEnd(form);
    DataGrid& grid = *form.DBGrid1;
    GridModel& model = *grid.gridModel();
    const int rows = model.recordCount();
    out << "出入查询: " << rows << " rows\n";
    out.flush();

    const QList<std::pair<QString, KeyKind>> columns{{QStringLiteral("金额"), KeyKind::Decimal},
                                                     {QStringLiteral("单价"), KeyKind::Decimal},
                                                     {QStringLiteral("数量"), KeyKind::Decimal},
                                                     {QStringLiteral("出入单号"), KeyKind::Text},
                                                     {QStringLiteral("制单日期"), KeyKind::Time}};
    for (const auto& [title, kind] : columns) {
        const int column = columnTitled(grid, title);
        const int field = column >= 0 ? model.fieldOfColumn(column) : -1;
        if (field < 0) {
            Bench::printFailed(out, QStringLiteral("title sort of %1").arg(title), QStringLiteral("no such column"));
            continue;
        }
        const int position = grid.horizontalHeader()->visualIndex(column);
        // the bare side's input: the values' texts as the server sends them, in the list's order
        std::vector<QString> texts(static_cast<size_t>(rows));
        std::vector<bool> nulls(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const QVariant v = model.value(r, field);
            nulls[static_cast<size_t>(r)] = v.isNull();
            texts[static_cast<size_t>(r)] = kind == KeyKind::Time ? v.toDateTime().toString(Qt::ISODateWithMs) : v.toString();
        }
        // another column sorted last, in the order that makes this click the one after it
        const int other = model.fieldOfColumn(columnTitled(grid, title == QStringLiteral("数量") ? QStringLiteral("制单日期")
                                                                                                 : QStringLiteral("数量")));
        const auto click = [&] {
            return Bench::secondsOf([&] { GridTitleSort(&grid, position); return model.recordCount() == rows; });
        };
        bool ascending = true;
        bool oursAscending = true;
        std::vector<int> bareOrder;
        const Bench::Times times = Bench::medianTimes(
            rounds,
            [&] {
                model.sortByField(other, oursAscending ? Qt::DescendingOrder : Qt::AscendingOrder);
                oursAscending = !oursAscending;
                return click();
            },
            [&] {
                return Bench::secondsOf([&] {
                    std::vector<Key> keys(texts.size());
                    for (size_t i = 0; i < texts.size(); ++i)
                        keys[i] = keyOf(texts[i], nulls[i], kind);
                    std::vector<int> order(texts.size());
                    std::iota(order.begin(), order.end(), 0);
                    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                        const int c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
                        return ascending ? c < 0 : c > 0;
                    });
                    ascending = !ascending;
                    bareOrder = std::move(order);
                    return true;
                });
            });
        Bench::print(out, {QStringLiteral("title sort of %1 (%2 rows)").arg(title).arg(rows), Bench::Unit::Seconds,
                           times.ours, times.bare, Bench::Goal::ratioAtMost(1.5), times.spread});
        QList<double> again;
        for (int round = 0; round < rounds; ++round)
            again << click();
        Bench::print(out, {QStringLiteral("the same title clicked again (%1)").arg(title), Bench::Unit::Seconds,
                           Bench::median(again), -1, Bench::Goal::none()});
        out.flush();
    }

    // The other tools that take the whole list, each once on the window's thread.
    const auto once = [&](const QString& name, const std::function<bool()>& work) {
        Bench::print(out, {name, Bench::Unit::Seconds, Bench::secondsOf(work), -1, Bench::Goal::none()});
        out.flush();
    };
    once(QStringLiteral("the foot's sums (金额, 数量)"), [&] {
        model.total(model.fields()[model.fieldOfColumn(columnTitled(grid, QStringLiteral("金额")))].name);
        model.total(model.fields()[model.fieldOfColumn(columnTitled(grid, QStringLiteral("数量")))].name);
        return true;
    });
    once(QStringLiteral("quick locate, exact, of a 金额 no row holds"), [&] {
        return LocateRow(model, model.fieldOfColumn(columnTitled(grid, QStringLiteral("金额"))),
                         QStringLiteral("-0.0001"), false) < 0;
    });
    once(QStringLiteral("quick locate, partial, of a 出入单号 no row holds"), [&] {
        return LocateRow(model, model.fieldOfColumn(columnTitled(grid, QStringLiteral("出入单号"))),
                         QStringLiteral("无此单号"), true) < 0;
    });
    once(QStringLiteral("Ctrl+A (selects every row)"), [&] {
        grid.selectAll();
        QCoreApplication::processEvents();
        return true;
    });
    return 0;
}
