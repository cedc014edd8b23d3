// The goods import on 10^4 rows: a workbook written here and read once
// (its time printed apart).
//
// Ours: the goods import's sink through RunImport (every row converted, then
// written in one transaction).  Bare: the same insert statement prepared
// once, bound with the same values as the import types them, every row in
// one transaction.  The table is emptied and vacuumed outside the timing;
// the medians of runs alternating which side runs first.
//
// Then the sales document import: 1,000 rows of 200 five-line documents
// (a workbook written here, read apart) through the sales import's sink,
// each document saved by the sales steps under its own savepoint, the run
// committed every 100 documents.  Bare: BareRoad's sales save of the same 200
// documents (made beforehand, the commission as a literal), each under a
// savepoint, committed as often (SalesSheet).  The documents are deleted
// and the tables vacuumed outside the timing.

#include "bench/BenchSupport.h"
#include "bench/SalesSheet.h"
#include "core/QueryServices.h"
#include "core/SheetImport.h"
#include "bench/BareRoad.h"
#include "core/Transaction.h"
#include "masterdata/GoodsService.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "sales/SalesImport.h"
#include "sales/SalesKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <limits>

namespace {
// Times two imports in a scratch database that it creates and drops itself, each against a
// hand-written twin storing the same data. The goods rows come from a function of the row number
// alone, so the workbook and the values bound by the bare side are built separately and still
// agree. Within each durability setting, Bench::medianTimes calls a pair of lambdas that empty the
// tables first, then restart the one shared timer, and return seconds, or -1 when a run failed or
// wrote too little. The sales half reuses the connection, the temporary folder and the timer of
// the goods half.
const QString ImportBenchDatabase = QStringLiteral("velmora_bench_import");

// One goods row: the cells in the order of Goods::importFields.
QVariantList goodsRow(int i)
{
    // A double, so that the divisions below keep their fractions: for i = 10, 100 + n / 4 is
    // 102.5, where integer division would give 102. The stored type matters too, since
    // writeGoodsWorkbook writes only double cells as numbers.
    const double n = i;
    // Row 12 gives code BI000012, type 辅料 (12 % 3 is 0), M-12 and 32cm. The code holds the whole
    // row number, so no two rows share one, while the remainders make other columns repeat. Cells
    // are matched to fields by position alone, so a change in the order of Goods::importFields
    // must be followed here.
    return {QStringLiteral("BI%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("导入商品%1").arg(i),
            i % 3 == 0 ? QStringLiteral("辅料") : QStringLiteral("商品"),
            QStringLiteral("M-%1").arg(i % 97),
            QStringLiteral("%1cm").arg(20 + i % 180),
            QStringLiteral("件"),
            QStringLiteral("F%1").arg(i),
            QString(),
            QStringLiteral("系列%1").arg(i % 13),
            QStringLiteral("品牌%1").arg(i % 7),
            n / 100,
            5.0,
            100 + n / 4,
            200 + n / 2,
            190 + n / 2,
            double(i % 50),
            12.5,
            30.0,
            QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
            QStringLiteral("室外"),
            QStringLiteral("批量导入的商品 %1").arg(i)};
}

// Captions go in row 0 and goods row r in row r, counted from zero. The import counts sheet rows
// from one, which is why it is later given rows 2 to rows + 1.
bool writeGoodsWorkbook(const QString& path, int rows)
{
    SpreadsheetWriter book(path, QStringLiteral("商品"));
    const QList<ImportField> fields = Goods::importFields();
    for (int c = 0; c < fields.size(); ++c)
        book.writeText(0, c, fields[c].caption);
    for (int r = 1; r <= rows; ++r) {
        const QVariantList cells = goodsRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            // The variant's type picks the kind of cell. An empty text, such as the eighth value
            // of each goods row, writes no cell at all.
            if (cells[c].typeId() == QMetaType::Double)
                book.writeNumber(r, c, cells[c].toDouble());
            else if (!cells[c].toString().isEmpty())
                book.writeText(r, c, cells[c].toString());
        }
    }
    return book.close();
}

using SalesSheet::run;

// The sales import's goods.
constexpr int SalesGoods = 50;

// Empties the table between runs, outside the timing.
bool clearGoods(QSqlDatabase& db, int node)
{
    // Deletes only the rows under the bench's own node, and vacuums only if that succeeded. Vacuum
    // cannot run inside a transaction block, so a run must have committed or rolled back before
    // the next one gets here.
    return run(db, QStringLiteral("delete from GoodsInfoList where MuluID = %1").arg(node))
        && run(db, QStringLiteral("vacuum analyze GoodsInfoList"));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterSalesKinds();
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_import"), QStringLiteral("<socket-folder> [rows] [rounds]"),
        QStringLiteral("A goods workbook it writes (every import field), read once, imported through the goods\n"
                       "import's sink against the bare prepared insert of the same values in one transaction;\n"
                       "then 1000 rows of 200 sales documents through the sales import against the bare sales\n"
                       "saves of the same documents, each under a savepoint, committed every 100 documents.\n"
                       "Defaults: 10000 rows, median of 6 runs."),
        {QStringLiteral("goods import: time ratio ours/bare <= 1.5")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int rows = options->number(1, 10000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 5));

    // The folder is deleted with this object, so it has to stay in main's scope: the sales
    // workbook is written into it later.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.xlsx"));
    if (!writeGoodsWorkbook(path, rows)) {
        QTextStream(stderr) << "could not write the workbook\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The sheet is parsed once and the same reader serves every import run, so the import times
    // hold no file reading.
    auto sheet = SpreadsheetReader::forFile(path);
    if (!sheet->open(path) || !sheet->readSheet(0)) {
        QTextStream(stderr) << sheet->error() << "\n";
        return 1;
    }
    const double readSeconds = timer.nsecsElapsed() / 1e9;

    QList<ImportField> fields = Goods::importFields();
    for (int i = 0; i < fields.size(); ++i) {
        // Field i sits in the writer's column i, counted from zero, while ColumnLetters is given i
        // + 1.
        fields[i].column = ColumnLetters(i + 1);
        fields[i].ticked = true;
    }
    // The bare side binds the values the sink writes: the same cells, typed
    // as the import types them.
    const QStringList& columns = Goods::importColumns();
    // Built before any timer starts, so the bare runs pay only for looking values up and binding
    // them. The keys carry the leading colon of the statement's placeholders.
    QList<QVariantMap> values;
    for (int r = 1; r <= rows; ++r) {
        const QVariantList cells = goodsRow(r);
        QVariantMap row;
        for (int c = 0; c < fields.size(); ++c)
            row.insert(QLatin1Char(':') + fields[c].key, cells[c]);
        // Derived from the type text in the third cell (辅料 or 商品) through the import's own
        // conversion. QMap::insert replaces a value already stored under this key.
        row.insert(QStringLiteral(":SPType"), Goods::importType(cells[2].toString()));
        values << row;
    }

    if (!Bench::createDatabase(ImportBenchDatabase))
        return 1;
    out << "goods import of " << rows << " rows, median of " << Bench::evenRounds(rounds) << " runs\n";
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_import"), ImportBenchDatabase);
        const int node = Goods::addNode(db, -1, QStringLiteral("导入"));
        QSqlQuery bare(db);
        // When the node could not be added, the statement is not prepared. A failed set-up skips
        // the goods runs below but still lets the sales part go ahead.
        const bool ready = node >= 0 && bare.prepare(Goods::importInsertStatement());
        if (!ready)
            QTextStream(stderr) << "set-up failed: " << bare.lastError().text() << "\n";
        Bench::forEachDurability(*options, out, [&] {
            Bench::printHead(out);
            Bench::print(out, {QStringLiteral("workbook read (no bare twin)"), Bench::Unit::Seconds, readSeconds, -1,
                               Bench::Goal::none()});
            const auto oursRun = [&]() -> double {
                if (!clearGoods(db, node))
                    return -1;
                // Restarted after the clearing, so delete and vacuum stay out of the figure;
                // building the sink counts as part of the import.
                timer.restart();
                Goods::GoodsImportSink sink(node);
                // Sheet row 1 holds the captions. With 10000 rows the range is 2 to 10001, which
                // is exactly 10000 rows.
                const ImportResult result = RunImport(db, *sheet, fields, 2, rows + 1, sink);
                const double seconds = timer.nsecsElapsed() / 1e9;
                // A run that skipped rows would look faster than it is, so anything short of the
                // full count is discarded as failed.
                if (result.failed || result.imported != rows) {
                    QTextStream(stderr) << "the import did not write every row: " << result.text().left(500) << "\n";
                    return -1;
                }
                return seconds;
            };
            const auto bareRun = [&]() -> double {
                if (!clearGoods(db, node))
                    return -1;
                timer.restart();
                bool ok = db.transaction();
                // The first failure ends the loop through ok, and the same flag then keeps the
                // commit below from being tried.
                for (qsizetype r = 0; ok && r < values.size(); ++r) {
                    bare.bindValue(QStringLiteral(":MuluID"), node);
                    for (const QString& c : columns)
                        bare.bindValue(QLatin1Char(':') + c, values[r].value(QLatin1Char(':') + c));
                    // Exactly one row must be reported per insert, the counterpart of the imported
                    // count checked on the other side.
                    ok = bare.exec() && bare.numRowsAffected() == 1;
                }
                // The commit lies inside the timed span, because its cost depends on the
                // durability setting being measured.
                ok = ok && db.commit();
                const double seconds = timer.nsecsElapsed() / 1e9;
                if (!ok) {
                    QTextStream(stderr) << "the bare inserts failed: " << bare.lastError().text() << "\n";
                    // Ends the transaction left open by the failure; otherwise the vacuum before
                    // the next run would be refused.
                    db.rollback();
                    return -1;
                }
                return seconds;
            };
            // Without a prepared statement no run is made, and a default Times is printed in place
            // of measurements.
            const Bench::Times best = ready ? Bench::medianTimes(rounds, oursRun, bareRun) : Bench::Times{};
            Bench::print(out, {QStringLiteral("goods import, %1 rows").arg(rows), Bench::Unit::Seconds, best.ours,
                               best.bare, Bench::Goal::ratioAtMost(1.5), best.spread});
        });
        // Lets go of the prepared goods insert; the lambdas that refer to it have finished by now.
        bare = QSqlQuery();

        // the sales document import
        const int salesRows = 1000;
        const QString salesPath = folder.filePath(QStringLiteral("sales.xlsx"));
        // The reader is made before the file exists. The condition below relies on its
        // left-to-right order: the workbook is written first, then opened, then read, and only
        // then is the company prepared.
        auto salesSheet = SpreadsheetReader::forFile(salesPath);
        if (!SalesSheet::writeWorkbook(salesPath, salesRows, SalesGoods) || !salesSheet->open(salesPath) || !salesSheet->readSheet(0)
            || !SalesSheet::prepareCompany(db, SalesGoods)) {
            QTextStream(stderr) << "the sales import could not be set up\n";
            return 1;
        }
        QList<ImportField> salesFields = SalesImport::fields();
        for (int i = 0; i < salesFields.size(); ++i) {
            salesFields[i].column = ColumnLetters(i + 1);
            salesFields[i].ticked = true;
        }
        // The documents are made once, outside the timing. Their number, 200 for 1000 rows of five
        // lines each, is also what an import run is checked against.
        const QList<StockDocument> docs = SalesSheet::documents(salesRows, SalesGoods);
        SalesStepSettings settings;
        settings.document.operatorId = QStringLiteral("ADMIN");
        out << "sales document import of " << salesRows << " rows (" << docs.size() << " documents), median of "
            << Bench::evenRounds(rounds) << " runs\n";
        Bench::forEachDurability(*options, out, [&] {
            Bench::printHead(out);
            const auto oursRun = [&]() -> double {
                if (!SalesSheet::clear(db))
                    return -1;
                timer.restart();
                SalesImport::Counts counts;
                const ImportResult result = ImportSalesDocuments(db, settings, {}, 1, *salesSheet, salesFields, 2,
                                                                 salesRows + 1, {}, &counts);
                const double seconds = timer.nsecsElapsed() / 1e9;
                // Success is counted in documents here, not in rows as for the goods.
                if (result.failed || counts.written != docs.size()) {
                    QTextStream(stderr) << "the sales import did not write every document: "
                                        << result.text().left(500) << "\n";
                    return -1;
                }
                return seconds;
            };
            const auto bareRun = [&]() -> double {
                if (!SalesSheet::clear(db))
                    return -1;
                timer.restart();
                const bool ok = SalesSheet::bareSave(db, docs);
                const double seconds = timer.nsecsElapsed() / 1e9;
                if (!ok) {
                    QTextStream(stderr) << "the bare sales saves failed\n";
                    return -1;
                }
                return seconds;
            };
            // No readiness check is needed as for the goods, since a failed sales set-up has
            // already left main.
            const Bench::Times best = Bench::medianTimes(rounds, oursRun, bareRun);
            Bench::print(out, {QStringLiteral("sales import, %1 rows, %2 documents").arg(salesRows).arg(docs.size()),
                               Bench::Unit::Seconds, best.ours, best.bare, Bench::Goal::none(), best.spread});
        });
    }
    // Stands after the block because Qt wants no QSqlDatabase or QSqlQuery still using a
    // connection when it is removed. The drop follows last, as the server refuses to drop a
    // database that still has a session open.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_import"));
    Bench::dropDatabase(ImportBenchDatabase);
    return 0;
}
