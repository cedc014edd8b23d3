// The line dialog's goods look-ups on the generated company (bench_gen):
// the drop-down search while a number is typed and the exact look-up of a
// confirmed number, through the program's GoodsLookup against the bare
// prepared statement of the same SQL on the same server; and an import of
// 10^4 document lines from a workbook against the bare look-up of the same
// goods numbers.  Prints the ratios.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DocumentLineImport.h"
#include "core/GoodsLookup.h"
#include "core/QueryServices.h"
#include "core/SqlFilters.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
constexpr int Rounds = 7;

// What people type: every prefix of a goods number as it is typed, a name
// fragment, a model and a factory-code-like text that matches nothing.
QStringList searchTexts(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select SelfCode, GoodsName from GoodsInfoList order by md5(GoodsCode::text) limit 50"));
    QStringList names;
    while (q.next()) {
        codes << q.value(0).toString();
        names << q.value(1).toString();
    }
    QStringList texts;
    for (int i = 0; texts.size() < count && !codes.isEmpty(); ++i) {
        const QString code = codes[i % codes.size()];
        for (int n = 1; n <= code.size() && texts.size() < count; ++n)
            texts << code.left(n);
        texts << names[i % names.size()].left(2) << QStringLiteral("M%1").arg(i % 97) << QStringLiteral("无此%1").arg(i);
    }
    return texts.mid(0, count);
}

QStringList exactCodes(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select SelfCode from GoodsInfoList where GoodsFlag & 1 = 0 "
                             "order by md5(GoodsCode::text) limit ?"));
    q.addBindValue(count);
    q.exec();
    while (q.next())
        codes << q.value(0).toString().toLower(); // typed in lower case
    return codes;
}

// The document's lines as a plain list.
class BenchLines : public LineSink
{
public:
    QList<DocumentLine> lines;
    const DocumentLine* currentLine() const override { return nullptr; }
    void appendLine(const DocumentLine& line) override { lines.append(line); }
    void appendLines(const QList<DocumentLine>& more) override { lines.append(more); }
    void replaceCurrentLine(const DocumentLine& line) override { lines.append(line); }
};

// A workbook of `rows` lines: goods numbers drawn from the company's goods
// (some typed in lower case, some twice), quantity, price, state, remark.
bool writeLineWorkbook(const QString& path, QSqlDatabase& db, int rows, QStringList* codes)
{
    const QStringList pool = exactCodes(db, rows);
    if (pool.isEmpty())
        return false;
    SpreadsheetWriter book(path, QStringLiteral("明细"));
    const QStringList head{QStringLiteral("商品编号"), QStringLiteral("数量"), QStringLiteral("单价"),
                           QStringLiteral("状态"), QStringLiteral("说明")};
    for (int c = 0; c < head.size(); ++c)
        book.writeText(0, c, head[c]);
    QRandomGenerator random(22);
    for (int r = 1; r <= rows; ++r) {
        QString code = pool[random.bounded(int(pool.size()))];
        if (r % 3 == 0)
            code = code.toUpper();
        *codes << code;
        book.writeText(r, 0, code);
        book.writeNumber(r, 1, 1 + random.bounded(50));
        book.writeNumber(r, 2, random.bounded(100000) / 100.0);
        book.writeText(r, 3, GoodsStates()[r % 3]);
        book.writeText(r, 4, QStringLiteral("备注%1").arg(r));
    }
    return book.close();
}

// Seconds for one pass over the inputs; -1 on failure.
double timed(const std::function<bool(const QString&)>& call, const QStringList& inputs)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& input : inputs)
        if (!call(input))
            return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Reads every row and column, as the program's side does.
bool readAll(QSqlQuery& q)
{
    if (!q.exec()) {
        QTextStream(stderr) << q.lastError().text() << "\n";
        return false;
    }
    while (q.next())
        for (int c = 0; c < 10; ++c)
            (void)q.value(c);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_lines <socket-folder> [database] [calls]\n"
                               "  the database (velmora_stock) is made by bench_gen first\n";
        return 2;
    }
    const QString database = args.size() > 2 ? args[2] : QStringLiteral("velmora_stock");
    const int calls = args.size() > 3 ? args[3].toInt() : 300;
    if (!StockDatabaseExists(args[1], database)) {
        QTextStream(stderr) << "no database " << database << ": run bench_gen " << args[1] << " first\n";
        return 1;
    }
    Bench::setSocketFolder(args[1]);
    QSqlDatabase db = Bench::connect(QStringLiteral("lines"), database);
    if (!db.isOpen()) {
        QTextStream(stderr) << db.lastError().text() << "\n";
        return 1;
    }
    const QStringList texts = searchTexts(db, calls);
    const QStringList codes = exactCodes(db, calls);

    QSqlQuery bareSearch(db);
    QSqlQuery bareExact(db);
    if (!bareSearch.prepare(GoodsLookup::SearchSql) || !bareExact.prepare(GoodsLookup::ExactSql)) {
        QTextStream(stderr) << "prepare failed\n";
        return 1;
    }
    long long searchRows = 0;
    long long found = 0;
    const std::function<bool(const QString&)> work[2][2] = {
        {[&](const QString& t) {
             searchRows += GoodsLookup::search(db, t).size();
             return true;
         },
         [&](const QString& t) {
             bareSearch.bindValue(QStringLiteral(":p"), ContainsPattern(t));
             bareSearch.bindValue(QStringLiteral(":limit"), GoodsLookup::SearchLimit);
             return readAll(bareSearch);
         }},
        {[&](const QString& c) {
             found += GoodsLookup::exact(db, c).has_value();
             return true;
         },
         [&](const QString& c) {
             bareExact.bindValue(QStringLiteral(":code"), c.trimmed());
             return readAll(bareExact);
         }}};
    double best[2][2] = {{1e9, 1e9}, {1e9, 1e9}};
    // Alternating rounds, best of each: the machine's noise hits both alike.
    for (int round = 0; round < Rounds; ++round)
        for (int f = 0; f < 2; ++f)
            for (int side = 0; side < 2; ++side) {
                const double t = timed(work[f][side], f == 0 ? texts : codes);
                if (t < 0)
                    return 1;
                best[f][side] = std::min(best[f][side], t);
            }
    if (found != qint64(Rounds) * codes.size()) {
        QTextStream(stderr) << "the exact look-up missed goods typed in lower case\n";
        return 1;
    }

    QSqlQuery goods(db);
    goods.exec(QStringLiteral("select count(*) from GoodsInfoList"));
    goods.next();
    out << "goods look-ups on " << database << " (" << goods.value(0).toLongLong() << " goods), best of " << Rounds
        << " rounds\n";
    const char* names[2] = {"drop-down search", "exact look-up"};
    const int counts[2] = {int(texts.size()), int(codes.size())};
    for (int f = 0; f < 2; ++f) {
        const double oursUs = best[f][0] * 1e6 / counts[f];
        const double bareUs = best[f][1] * 1e6 / counts[f];
        out << names[f] << ": " << counts[f] << " calls, ours " << QString::number(oursUs, 'f', 1) << " us/call, bare "
            << QString::number(bareUs, 'f', 1) << " us/call, ratio " << QString::number(oursUs / bareUs, 'f', 2);
        if (f == 0)
            out << " (" << QString::number(double(searchRows) / Rounds / counts[f], 'f', 1) << " rows/call)";
        out << "\n";
    }

    // The line import: 10^4 rows of a workbook read when its sheet is chosen,
    // against the one bare statement that finds the same goods numbers.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.xlsx"));
    constexpr int ImportRows = 10000;
    QStringList importCodes;
    if (!writeLineWorkbook(path, db, ImportRows, &importCodes)) {
        QTextStream(stderr) << "could not write the workbook\n";
        return 1;
    }
    QList<ImportField> fields = LineImport::fields();
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].column = ColumnLetters(i + 1);
        fields[i].ticked = true;
    }
    QStringList distinct;
    {
        QSet<QString> seen;
        for (const QString& code : std::as_const(importCodes))
            if (!seen.contains(code.toLower())) {
                seen.insert(code.toLower());
                distinct << code;
            }
    }
    QSqlQuery bareLookup(db);
    if (!bareLookup.prepare(LineImport::LookupSql)) {
        QTextStream(stderr) << "prepare failed\n";
        return 1;
    }
    double bestRead = 1e9;
    double bestImport = 1e9;
    double bestBare = 1e9;
    qsizetype imported = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        auto sheet = SpreadsheetReader::forFile(path);
        if (!sheet->open(path) || !sheet->readSheet(0)) {
            QTextStream(stderr) << sheet->error() << "\n";
            return 1;
        }
        bestRead = std::min(bestRead, timer.nsecsElapsed() / 1e9);
        timer.restart();
        BenchLines lines;
        const ImportResult result = ImportLinesOfSheet(db, *sheet, fields, 2, ImportRows + 1, 1, lines);
        bestImport = std::min(bestImport, timer.nsecsElapsed() / 1e9);
        if (result.failed || !result.skipped.isEmpty()) {
            QTextStream(stderr) << "the import refused rows: " << result.text().left(500) << "\n";
            return 1;
        }
        imported = lines.lines.size();
        timer.restart();
        bareLookup.bindValue(QStringLiteral(":codes"), distinct.join(QLatin1Char('\n')));
        if (!readAll(bareLookup))
            return 1;
        bestBare = std::min(bestBare, timer.nsecsElapsed() / 1e9);
    }
    out << "line import: " << imported << " lines (" << distinct.size() << " goods numbers), workbook read "
        << QString::number(bestRead * 1e3, 'f', 1) << " ms, import " << QString::number(bestImport * 1e3, 'f', 1)
        << " ms, bare look-up " << QString::number(bestBare * 1e3, 'f', 1) << " ms, ratio "
        << QString::number(bestImport / bestBare, 'f', 2) << "\n";

    bareSearch = QSqlQuery();
    bareExact = QSqlQuery();
    bareLookup = QSqlQuery();
    db.close();
    return 0;
}
