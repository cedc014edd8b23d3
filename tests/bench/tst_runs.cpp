// Every benchmark that makes its own company runs to its end and prints its
// figures: each once, at its smallest size and fewest rounds, on a cluster of
// this test's own (two benchmarks restart their server, and the suite's is
// shared by every test).  No verdict is read: a figure's goal is a speed, and
// a test does not judge the clock.  Those on the generated company stay
// manual (bench/README.md): making it takes minutes.

#include "tests/db/VelmoraDb.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>
#include <algorithm>

namespace {
// A benchmark's wait: far beyond its run on a busy machine; the test's own
// limit ends a hang before it.
constexpr int BenchWaitMs = 20 * 60 * 1000;

// The lines of a benchmark's output that are figures
// ("name | ours | bare | ratio | goal | verdict"), the heading left out.
QList<QStringList> figuresOf(const QString& output)
{
    QList<QStringList> figures;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() == 6 && fields.first() != QLatin1String("figure"))
            figures << fields;
    }
    return figures;
}
} // namespace

class TestBenchRuns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const Run made = velmoraDb({QStringLiteral("test-cluster-setup"), m_folder.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
        m_set = true;
    }

    void cleanupTestCase()
    {
        if (m_set)
            velmoraDb({QStringLiteral("test-cluster-cleanup"), m_folder.path()});
    }

    void runsToItsEnd_data()
    {
        QTest::addColumn<QStringList>("arguments");  // after the socket folder
        // texts a line of its output begins with (a text named twice, two lines)
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("measures");  // it prints figures
        const auto row = [](const char* program, const QStringList& arguments, const QStringList& lines = {},
                            bool measures = true) { QTest::newRow(program) << arguments << lines << measures; };
        // 8 units a run: one for each of 8 connections
        const QStringList eightOnce{QStringLiteral("8"), QStringLiteral("1")};
        const QString perSecond8 = QStringLiteral("SQL road, documents per second, 8 connection(s)");
        row("bench_road", eightOnce,
            {QStringLiteral("five-line other issues"), QStringLiteral("five-line sales documents"),
             QStringLiteral("five-line purchase receipts"), perSecond8, perSecond8, perSecond8,
             QStringLiteral("render and PDF file per printed document")});
        row("bench_stock_documents", eightOnce);
        row("bench_numbering", eightOnce);
        row("bench_member_balance", eightOnce);
        row("bench_production", eightOnce);
        row("bench_registers", eightOnce);
        row("bench_vehicle", eightOnce);
        row("bench_import", {QStringLiteral("10"), QStringLiteral("1")});
        row("bench_import_pace", {QStringLiteral("10"), QStringLiteral("10")});
        row("bench_goods", {QStringLiteral("10"), QStringLiteral("1")});
        row("bench_assets", {QStringLiteral("1")});
        // not a measurement: one short seed of the business walk, its books kept
        row("bench_walk", {QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("1")},
            {QStringLiteral("1 of 1 seeds kept the books")}, false);
    }

    // It ends with status 0 and prints its figures, none failed, and the
    // lines its row names.
    void runsToItsEnd()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        QFETCH(bool, measures);
        const QString program =
            QDir(QStringLiteral(VELMORA_BENCH_FOLDER)).filePath(QString::fromLatin1(QTest::currentDataTag()));
        const Run run =
            runProgram(program, QStringList{m_folder.filePath(QStringLiteral("run"))} + arguments, BenchWaitMs);
        const QByteArray told = (run.out + run.err).right(6000).toUtf8();
        QVERIFY2(run.exitCode == 0, told.constData());

        const QList<QStringList> figures = figuresOf(run.out);
        QVERIFY2(figures.isEmpty() != measures, told.constData());
        for (const QStringList& figure : figures)
            QVERIFY2(!figure[1].startsWith(QLatin1String("failed")), qPrintable(figure.join(QStringLiteral(" | "))));
        const QStringList printed = run.out.split(QLatin1Char('\n'));
        for (const QString& text : lines) {
            const auto begins = [&](const QString& line) { return line.startsWith(text); };
            QVERIFY2(std::count_if(printed.begin(), printed.end(), begins) >= lines.count(text),
                     qPrintable(text + QStringLiteral(" in:\n") + QString::fromUtf8(told)));
        }
    }

private:
    ServerFolder m_folder;
    bool m_set = false;
};

VELMORA_TEST_MAIN(TestBenchRuns)
#include "tst_runs.moc"
