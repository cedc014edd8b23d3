// Whether a large sheet keeps the pace of a small one, run once each (the
// large runs take minutes).
//
// The table import (客户资料 into CustomInfo, 导入数据 into FixRepInfo) of
// a sheet of <rows> and of ten times as many rows into an emptied table:
// ours, TableImportSink through RunImport (each row's duplicate look-up,
// then its insert, in one transaction); bare, the prepared
// `insert … on conflict do nothing` of the same values, in one transaction.
// Then the sales document import of <sales-rows> and of ten times as many
// rows of five-line documents of one goods item (every save moves the same
// balance row): ours, ImportSalesDocuments; bare, BareRoad's sales save of
// the same documents, committed as often as the import commits
// (SalesSheet).  Each size is followed by a row's time at the large size
// beside the small one's.  No goal: the figures are read side by side.

#include "bench/BenchSupport.h"
#include "bench/SalesSheet.h"
#include "core/QueryServices.h"
#include "core/SheetImport.h"
#include "masterdata/ExcelImport.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "sales/SalesImport.h"
#include "sales/SalesKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {
const QString PaceBenchDatabase = QStringLiteral("velmora_bench_import_pace");

struct Table
{
    QString title;      // the import's caption
    QString table;
    QStringList fields;  // the sheet's columns in order
    QString operatorColumn;
};

// A .csv of `rows` rows under a title row: a code, a name, a goods number, a model.
bool writeSheet(const QString& path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "编号,名称,商品编号,商品型号\n";
    for (int r = 1; r <= rows; ++r)
        out << QStringLiteral("P%1,客户%1,G%2,M%2\n").arg(r, 6, 10, QLatin1Char('0')).arg(r % 50);
    out.flush();
    return file.error() == QFile::NoError;
}

std::unique_ptr<SpreadsheetReader> readSheet(const QString& path)
{
    auto sheet = SpreadsheetReader::forFile(path);
    if (!sheet->open(path) || !sheet->readSheet(0)) {
        QTextStream(stderr) << path << ": " << sheet->error() << "\n";
        return nullptr;
    }
    return sheet;
}

QList<ImportField> fieldsOf(const Table& table)
{
    QList<ImportField> fields;
    for (const QString& key : table.fields) {
        ImportField field;
        field.key = key;
        field.caption = key;
        field.type = key == QLatin1String("FixCode") ? itDocumentNumber : itText;
        field.column = ColumnLetters(int(fields.size()) + 1);
        field.ticked = true;
        fields << field;
    }
    return fields;
}

// Seconds of the import of the sheet's rows into the emptied table.
double oursTable(QSqlDatabase& db, const Table& table, const SpreadsheetReader& sheet, int rows)
{
    if (!SalesSheet::run(db, QStringLiteral("delete from %1").arg(table.table))
        || !SalesSheet::run(db, QStringLiteral("vacuum analyze %1").arg(table.table)))
        return -1;
    const QList<ImportField> fields = fieldsOf(table);
    QElapsedTimer timer;
    timer.start();
    TableImportSink sink(*ImportTargetOf(table.table), ImportMode::Add, DuplicateNumber::Skip, QStringLiteral("ADMIN"));
    sink.setFields(fields);
    const ImportResult result = RunImport(db, sheet, fields, 2, rows + 1, sink);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (result.failed || result.imported != rows) {
        QTextStream(stderr) << table.title << ": the import did not write every row: " << result.text().left(500)
                            << "\n";
        return -1;
    }
    return seconds;
}

// The same rows by the bare insert that skips a code already there.
double bareTable(QSqlDatabase& db, const Table& table, int rows)
{
    if (!SalesSheet::run(db, QStringLiteral("delete from %1").arg(table.table))
        || !SalesSheet::run(db, QStringLiteral("vacuum analyze %1").arg(table.table)))
        return -1;
    QStringList marks;
    for (int i = 0; i <= table.fields.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("insert into %1 (%2, %3) values (%4) on conflict (%5) do nothing")
                            .arg(table.table, table.fields.join(QStringLiteral(", ")), table.operatorColumn,
                                 marks.join(QStringLiteral(", ")), table.fields.first()))) {
        QTextStream(stderr) << insert.lastError().text() << "\n";
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    bool ok = db.transaction();
    for (int r = 1; ok && r <= rows; ++r) {
        const QString code = QStringLiteral("P%1").arg(r, 6, 10, QLatin1Char('0'));
        const QVariantList values{code, QStringLiteral("客户%1").arg(r, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("G%1").arg(r % 50), QStringLiteral("M%1").arg(r % 50)};
        for (int i = 0; i < table.fields.size(); ++i)
            insert.bindValue(i, values[i]);
        insert.bindValue(int(table.fields.size()), QStringLiteral("ADMIN"));
        ok = insert.exec();
    }
    ok = ok && db.commit();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        QTextStream(stderr) << table.title << ": the bare inserts failed: " << insert.lastError().text() << "\n";
        db.rollback();
        return -1;
    }
    return seconds;
}

// A row's time at the large size beside the small one's.
void printPace(QTextStream& out, const QString& title, double small, int smallRows, double large, int largeRows)
{
    Bench::print(out, {QStringLiteral("%1, a row's time: %2 rows | %3 rows").arg(title).arg(largeRows).arg(smallRows),
                       Bench::Unit::Microseconds, large < 0 ? -1 : large / largeRows,
                       small < 0 ? -1 : small / smallRows, Bench::Goal::none()});
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterSalesKinds();
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_import_pace"), QStringLiteral("<socket-folder> [table-rows] [sales-rows]"),
        QStringLiteral("The table import (客户资料, 导入数据) of table-rows and of ten times as many rows, against\n"
                       "the bare insert … on conflict do nothing; the sales document import of sales-rows and ten\n"
                       "times as many rows (five-line documents of one goods item) against the bare sales saves.\n"
                       "Each run once; then a row's time at the large size beside the small one's.\n"
                       "Defaults: 7000 table rows, 5000 sales rows."),
        {QStringLiteral("none: the figures are read side by side")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int tableRows = options->number(1, 7000);
    const int salesRows = options->number(2, 5000);
    const QList<Table> tables{
        {QStringLiteral("客户资料"), QStringLiteral("CustomInfo"),
         {QStringLiteral("CustomCode"), QStringLiteral("CustomName")}, QStringLiteral("InputMan")},
        {QStringLiteral("导入数据"), QStringLiteral("FixRepInfo"),
         {QStringLiteral("FixCode"), QStringLiteral("UserName"), QStringLiteral("GoodCode"), QStringLiteral("SPModel")},
         QStringLiteral("ZDMan")},
    };

    QTemporaryDir folder;
    const QList<int> sizes{tableRows, tableRows * 10};
    const QList<int> salesSizes{salesRows, salesRows * 10};
    std::unique_ptr<SpreadsheetReader> sheets[2];
    std::unique_ptr<SpreadsheetReader> salesSheets[2];
    for (int s = 0; s < 2; ++s) {
        const QString path = folder.filePath(QStringLiteral("rows%1.csv").arg(sizes[s]));
        const QString salesPath = folder.filePath(QStringLiteral("sales%1.xlsx").arg(salesSizes[s]));
        if (!writeSheet(path, sizes[s]) || !SalesSheet::writeWorkbook(salesPath, salesSizes[s], 1)) {
            QTextStream(stderr) << "could not write the sheets\n";
            return 1;
        }
        sheets[s] = readSheet(path);
        salesSheets[s] = readSheet(salesPath);
        if (!sheets[s] || !salesSheets[s])
            return 1;
    }

    if (!Bench::createDatabase(PaceBenchDatabase))
        return 1;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_import_pace"), PaceBenchDatabase);
        if (!SalesSheet::prepareCompany(db, 1)) {
            QTextStream(stderr) << "the sales company could not be set up\n";
            return 1;
        }
        QList<ImportField> salesFields = SalesImport::fields();
        for (int i = 0; i < salesFields.size(); ++i) {
            salesFields[i].column = ColumnLetters(i + 1);
            salesFields[i].ticked = true;
        }
        SalesStepSettings settings;
        settings.document.operatorId = QStringLiteral("ADMIN");
        Bench::forEachDurability(*options, out, [&] {
            Bench::printHead(out);
            for (const Table& table : tables) {
                double ours[2];
                for (int s = 0; s < 2; ++s) {
                    ours[s] = oursTable(db, table, *sheets[s], sizes[s]);
                    const double bare = bareTable(db, table, sizes[s]);
                    Bench::print(out, {QStringLiteral("%1 import, %2 rows").arg(table.title).arg(sizes[s]),
                                       Bench::Unit::Seconds, ours[s], bare, Bench::Goal::none()});
                    out.flush();
                }
                printPace(out, table.title, ours[0], sizes[0], ours[1], sizes[1]);
            }
            double ours[2];
            for (int s = 0; s < 2; ++s) {
                const QList<StockDocument> docs = SalesSheet::documents(salesSizes[s], 1);
                ours[s] = -1;
                if (SalesSheet::clear(db)) {
                    QElapsedTimer timer;
                    timer.start();
                    SalesImport::Counts counts;
                    const ImportResult result = ImportSalesDocuments(db, settings, {}, 1, *salesSheets[s], salesFields,
                                                                     2, salesSizes[s] + 1, {}, &counts);
                    ours[s] = timer.nsecsElapsed() / 1e9;
                    if (result.failed || counts.written != docs.size()) {
                        QTextStream(stderr) << "the sales import did not write every document: "
                                            << result.text().left(500) << "\n";
                        ours[s] = -1;
                    }
                }
                double bare = -1;
                if (SalesSheet::clear(db)) {
                    QElapsedTimer timer;
                    timer.start();
                    if (SalesSheet::bareSave(db, docs))
                        bare = timer.nsecsElapsed() / 1e9;
                    else
                        QTextStream(stderr) << "the bare sales saves failed\n";
                }
                Bench::print(out, {QStringLiteral("销售单导入, %1 rows, %2 documents").arg(salesSizes[s]).arg(docs.size()),
                                   Bench::Unit::Seconds, ours[s], bare, Bench::Goal::none()});
                out.flush();
            }
            printPace(out, QStringLiteral("销售单导入"), ours[0], salesSizes[0], ours[1], salesSizes[1]);
        });
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_import_pace"));
    Bench::dropDatabase(PaceBenchDatabase);
    return 0;
}
