// The line dialog's goods look-ups on the generated company (bench_gen),
// and an import of 10^4 document lines from a workbook it writes.
//
// Look-ups, ours: GoodsLookup's drop-down search (every prefix of typed goods
// numbers, name fragments, models, texts that match nothing) and exact
// look-up (numbers typed in lower case).  Bare: the same SQL prepared once
// through libpq, the same values bound, the rows kept and every cell read.
//
// Line import, ours: ImportLinesOfSheet on the read sheet (the workbook's
// read is timed apart).  Bare: the one look-up statement of the sheet's
// distinct goods numbers through libpq, then every row turned into a line
// from the goods found (goods number, quantity, price, state, remark), as
// plainly as it can be done.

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
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
// One round is a full pass of both sides over the same inputs. Keep the number even, since the
// rounds alternate which side goes first and each should go first equally often.
constexpr int Rounds = 8;

// What people type: every prefix of a goods number as it is typed, a name
// fragment, a model and a factory-code-like text that matches nothing.
QStringList searchTexts(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    // Ordering by a hash of the key scatters the choice over the goods, yet the same data gives
    // the same 50 on every run, so figures can be compared between runs.
    q.exec(QStringLiteral("select SelfCode, GoodsName from GoodsInfoList order by md5(GoodsCode::text) limit 50"));
    QStringList names;
    while (q.next()) {
        codes << q.value(0).toString();
        names << q.value(1).toString();
    }
    QStringList texts;
    // Each turn takes one goods number and adds all its prefixes, then three other texts. For
    // "A12" at i = 0 that is "A", "A1", "A12", the name's first two characters, "M0" and "无此0".
    // Without goods the loop never starts, which also keeps the modulo from dividing by zero; the
    // result is then empty.
    for (int i = 0; texts.size() < count && !codes.isEmpty(); ++i) {
        const QString code = codes[i % codes.size()];
        for (int n = 1; n <= code.size() && texts.size() < count; ++n)
            texts << code.left(n);
        texts << names[i % names.size()].left(2) << QStringLiteral("M%1").arg(i % 97) << QStringLiteral("无此%1").arg(i);
    }
    // The three texts at the end of a turn are added without looking at the count, so the list can
    // run over by up to three; the surplus is cut here.
    return texts.mid(0, count);
}

QStringList exactCodes(QSqlDatabase& db, int count)
{
    QStringList codes;
    QSqlQuery q(db);
    // Goods with the lowest bit of GoodsFlag set are left out. The hash order again makes the
    // choice repeatable, and the list is shorter than `count` when fewer goods qualify.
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
    void takeLines(QList<DocumentLine>&& more) override
    {
        // An empty list takes over the incoming one whole, so an import that delivers its lines in
        // one go costs no copying here; later deliveries are added behind.
        if (lines.isEmpty())
            lines = std::move(more);
        else
            lines.append(std::move(more));
    }
    // This sink has no current line to replace, so the line is added instead and still counts
    // among the imported ones.
    void replaceCurrentLine(const DocumentLine& line) override { lines.append(line); }
};

// A workbook of `rows` lines: goods numbers drawn from the company's goods
// (some typed in lower case, some twice), quantity, price, state, remark.
bool writeLineWorkbook(const QString& path, QSqlDatabase& db, int rows, QStringList* codes)
{
    const QStringList pool = exactCodes(db, rows);
    // Drawing from an empty pool is impossible, so stop before any workbook is begun.
    if (pool.isEmpty())
        return false;
    SpreadsheetWriter book(path, QStringLiteral("明细"));
    const QStringList head{QStringLiteral("商品编号"), QStringLiteral("数量"), QStringLiteral("单价"),
                           QStringLiteral("状态"), QStringLiteral("说明")};
    for (int c = 0; c < head.size(); ++c)
        book.writeText(0, c, head[c]);
    // The fixed seed, with the repeatable order of the pool, gives the same rows on every run over
    // the same data.
    QRandomGenerator random(22);
    for (int r = 1; r <= rows; ++r) {
        // Drawn with replacement, so a goods number can come up on several rows and both imports
        // have duplicates to fold before their look-up.
        QString code = pool[random.bounded(int(pool.size()))];
        // The pool is in lower case, so rows 3, 6, 9 and so on are in upper case and the rest in
        // lower; the import has to match goods whatever the case.
        if (r % 3 == 0)
            code = code.toUpper();
        *codes << code;
        book.writeText(r, 0, code);
        book.writeNumber(r, 1, 1 + random.bounded(50));
        // Prices run from 0.00 to 999.99 with two decimals: a draw of 12345 becomes 123.45.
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
    // The first failing call ends the pass, so a time is only ever returned for a pass in which
    // every input was answered.
    for (const QString& input : inputs)
        if (!call(input))
            return -1;
    return timer.nsecsElapsed() / 1e9;
}

// The bare import: the goods found by one statement, then each row a line.
bool bareLineImport(Bench::BareConnection& bare, const SpreadsheetReader& sheet, int rows, QList<DocumentLine>* lines)
{
    QStringList codes;
    QSet<QString> seen;
    for (int r = 1; r <= rows; ++r) {
        const QString code = sheet.text(r, 0).trimmed();
        // Numbers differing only in case count as one, and the first spelling met is the one sent:
        // "ab1" followed by "AB1" sends just "ab1".
        if (!code.isEmpty() && !seen.contains(code.toLower())) {
            seen.insert(code.toLower());
            codes << code;
        }
    }
    // libpq takes numbered parameters, so the named one is rewritten. All numbers travel as one
    // newline-separated value, which keeps this a single round trip however many goods the sheet
    // names.
    const int found = bare.run(QString(LineImport::LookupSql).replace(QStringLiteral(":codes"), QStringLiteral("$1")),
                               {codes.join(QLatin1Char('\n'))});
    // Only a negative result is a failure of the statement. Zero goods found passes here and fails
    // at the first row looked up below.
    if (found < 0)
        return false;
    QHash<QString, GoodsLookup::Goods> goods;
    goods.reserve(found);
    for (int i = 0; i < found; ++i) {
        GoodsLookup::Goods g;
        // The cells are taken by position, so these numbers must follow the column order of
        // LineImport::LookupSql; column 6 is not used here.
        g.goodsCode = bare.value(i, 0).toInt();
        g.selfCode = bare.value(i, 1);
        g.goodsName = bare.value(i, 2);
        g.model = bare.value(i, 3);
        g.style = bare.value(i, 4);
        g.unit = bare.value(i, 5);
        g.chucangCode = bare.value(i, 7);
        // The key is trimmed and lowered exactly as the row's text is in the loop below; changing
        // one without the other would make rows miss their goods.
        goods.insert(g.selfCode.trimmed().toLower(), g);
    }
    lines->reserve(rows);
    for (int r = 1; r <= rows; ++r) {
        const auto g = goods.constFind(sheet.text(r, 0).trimmed().toLower());
        // One row without goods fails the whole import, so a partly done one never yields a time.
        if (g == goods.cend())
            return false;
        DocumentLine l;
        l.goodsCode = g->goodsCode;
        l.selfCode = g->selfCode;
        l.chucangCode = g->chucangCode;
        l.goodsName = g->goodsName;
        l.model = g->model;
        l.style = g->style;
        l.unit = g->unit;
        l.amount = Decimal4::fromDouble(sheet.value(r, 1).toDouble());
        l.salePrice = Decimal4::fromDouble(sheet.value(r, 2).toDouble());
        l.goodsState = sheet.text(r, 3).trimmed();
        l.notes = sheet.text(r, 4).trimmed();
        lines->append(l);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_lines"), QStringLiteral("<socket-folder> [database] [calls]"),
        QStringLiteral("The line dialog's goods look-ups on the generated company (bench_gen; velmora_stock by\n"
                       "default): the drop-down search and the exact look-up through GoodsLookup against the\n"
                       "same SQL prepared through libpq (per call); then a 10^4-line import from a workbook it\n"
                       "writes (ImportLinesOfSheet) against the bare look-up of its goods numbers and a plain\n"
                       "loop that makes the lines.  Defaults: 300 calls, median of 8 rounds."),
        {QStringLiteral("look-ups: time ratio ours/bare <= 1.2"),
         QStringLiteral("line import: time ratio ours/bare <= 1.5")},
        false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int calls = options->number(2, 300);
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        QTextStream(stderr) << "no database " << database << ": run bench_gen " << options->socketFolder()
                            << " first\n";
        return 1;
    }
    QSqlDatabase db = Bench::connect(QStringLiteral("lines"), database);
    Bench::BareConnection bare(database);
    if (!db.isOpen() || !bare.isOpen())
        return 1;
    const QStringList texts = searchTexts(db, calls);
    const QStringList codes = exactCodes(db, calls);
    // The numbering fixes the order in which runPrepared must get its values further down: the
    // pattern as $1, then the row limit as $2.
    if (!bare.prepare(QStringLiteral("search"), QString(GoodsLookup::SearchSql)
                                                    .replace(QStringLiteral(":limit"), QStringLiteral("$2"))
                                                    .replace(QStringLiteral(":p"), QStringLiteral("$1")))
        || !bare.prepare(QStringLiteral("exact"), QString(GoodsLookup::ExactSql).replace(QStringLiteral(":code"),
                                                                                         QStringLiteral("$1")))) {
        QTextStream(stderr) << "prepare failed\n";
        return 1;
    }
    QSqlQuery goods(db);
    goods.exec(QStringLiteral("select count(*) from GoodsInfoList"));
    goods.next();
    Bench::printSettings(out);
    out << "goods look-ups on " << database << " (" << goods.value(0).toLongLong() << " goods), median of " << Bench::evenRounds(Rounds)
        << " rounds; times per call\n";
    // Ends the count query's result before the timed look-ups use the same connection.
    goods.finish();
    Bench::printHead(out);

    long long found = 0, asked = 0;  // the rounds' count is medianTimes' own
    // The first index is the look-up (0 search, 1 exact), the second the side (0 ours, 1 bare).
    // `names` and the choice of inputs in the loop below follow the same order.
    const std::function<bool(const QString&)> work[2][2] = {
        {[&](const QString& t) { return GoodsLookup::search(db, t).size() >= 0; },
         [&](const QString& t) { return bare.runPrepared(QStringLiteral("search"), {ContainsPattern(t), GoodsLookup::SearchLimit}) >= 0; }},
        {[&](const QString& c) {
             // A miss is counted, not returned as a failure, so the pass runs on and the shortfall
             // is reported once after the timing.
             found += GoodsLookup::exact(db, c).has_value();
             ++asked;
             return true;
         },
         [&](const QString& c) { return bare.runPrepared(QStringLiteral("exact"), {c.trimmed()}) >= 0; }}};
    const char* names[2] = {"drop-down search", "exact look-up"};
    for (int f = 0; f < 2; ++f) {
        const QStringList& inputs = f == 0 ? texts : codes;
        const Bench::Times best = Bench::medianTimes(
            Rounds, [&] { return timed(work[f][0], inputs); }, [&] { return timed(work[f][1], inputs); });
        // The medians are for a whole pass, so they are divided by its calls: 0.06 s over 300
        // calls is shown as 200 µs.
        Bench::print(out, {QStringLiteral("%1 (%2 calls)").arg(QLatin1String(names[f])).arg(inputs.size()),
                           Bench::Unit::Microseconds, best.ours / inputs.size(), best.bare / inputs.size(),
                           Bench::Goal::ratioAtMost(1.2), best.spread});
    }
    bare.clear();
    // Every number asked for was read from the goods table and only lowered, so each should be
    // found in every round.
    if (found != asked)
        QTextStream(stderr) << "the exact look-up missed goods typed in lower case\n";

    // The line import: 10^4 rows of a workbook read when its sheet is chosen.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.xlsx"));
    constexpr int ImportRows = 10000;
    QStringList importCodes;
    if (!writeLineWorkbook(path, db, ImportRows, &importCodes)) {
        QTextStream(stderr) << "could not write the workbook\n";
        return 1;
    }
    QList<ImportField> fields = LineImport::fields();
    // Field i is tied to the column at place i, so this relies on LineImport::fields() having the
    // order of the headings in writeLineWorkbook.
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].column = ColumnLetters(i + 1);
        fields[i].ticked = true;
    }
    // The clock covers opening the file and reading its sheet. The sheet is then reused by both
    // imports, so their times hold no file reading.
    QElapsedTimer timer;
    timer.start();
    auto sheet = SpreadsheetReader::forFile(path);
    if (!sheet->open(path) || !sheet->readSheet(0)) {
        QTextStream(stderr) << sheet->error() << "\n";
        return 1;
    }
    // The -1 stands for the bare time, as there is no bare reading to compare with.
    Bench::print(out, {QStringLiteral("workbook of %1 lines read (no bare twin)").arg(ImportRows),
                       Bench::Unit::Milliseconds, timer.nsecsElapsed() / 1e9, -1, Bench::Goal::none()});
    qsizetype imported = 0, plain = 0;
    const Bench::Times best = Bench::medianTimes(
        Rounds,
        [&] {
            // Made outside the timed part and destroyed after it, so every round starts empty and
            // freeing the lines is not measured.
            BenchLines lines;
            // lines of one side, as the other issue imports them
            const LineImport::Kind kind{QStringLiteral("其他出库明细导入")};
            return Bench::secondsOf([&] {
                // The rows are given counting from 1 with the heading as row 1, so 10000 lines are
                // rows 2 to 10001; bareLineImport counts from 0 and reads the same lines as 1 to
                // 10000.
                const ImportResult result = ImportLinesOfSheet(db, *sheet, fields, 2, ImportRows + 1, kind, lines);
                imported = lines.lines.size();
                if (result.failed || !result.skipped.isEmpty())
                    QTextStream(stderr) << "the import refused rows: " << result.text().left(500) << "\n";
                // A skipped row fails the round even if the import itself went through, because
                // the bare side turns every row into a line.
                return !result.failed && result.skipped.isEmpty();
            });
        },
        [&] {
            QList<DocumentLine> lines;
            bare.clear();
            return Bench::secondsOf([&] {
                const bool ok = bareLineImport(bare, *sheet, ImportRows, &lines);
                plain = lines.size();
                return ok;
            });
        });
    // If the two sides ended with different numbers of lines their times are not comparable, so
    // ours is replaced by -1, the value that marks a failure in `timed` too.
    Bench::print(out, {QStringLiteral("line import (%1 lines)").arg(imported), Bench::Unit::Milliseconds,
                       imported == plain ? best.ours : -1, best.bare, Bench::Goal::ratioAtMost(1.5), best.spread});
    bare.clear();
    db.close();
    return 0;
}
