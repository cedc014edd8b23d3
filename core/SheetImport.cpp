/*
 * Imports rows of a spreadsheet through a sink that converts each row to a record and then writes
 * it. The user's choice of columns is kept in an ini file, and helpers turn cells into numbers,
 * amounts, dates and the keys of persons or departments. RunImport reads and converts the whole
 * range first, cuts the records into parts, and only then writes them part by part. A row that
 * cannot be used is skipped with a reason, while a failed write ends the run. The result carries
 * the counts, skips and restart row from which the closing message is made.
 */
#include "core/SheetImport.h"

#include "core/ColumnLengths.h"
#include "core/ComboLists.h"
#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/system/SettingsFolder.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <limits>

bool IniFieldMapStore::load(QList<ImportField>& fields, QString* error)
{
    Q_UNUSED(error);
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    for (ImportField& field : fields) {
        field.column = ini.readString(m_section, field.key).trimmed();
        // The tick is not stored by itself: a field counts as ticked exactly when a column was
        // saved for it.
        field.ticked = !field.column.isEmpty();
    }
    return true;
}

bool IniFieldMapStore::save(const QList<ImportField>& fields, QString* error)
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    // An unticked field is written as empty text, which is what makes load return it unticked.
    for (const ImportField& field : fields)
        ini.writeString(m_section, field.key, field.ticked ? field.column.trimmed() : QString());
    if (ini.save())
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1").arg(ini.path());
    return false;
}

QString ImportRow::text(const QString& key) const
{
    return SpreadsheetReader::textOf(cells.value(key)).trimmed();
}

// A failed run reports only its error. With first row 2 and a stop at row 52, the message says
// rows 2 to 51 are saved and asks to go on from row 52. The sink's summary replaces the standard
// count line only when the run was not stopped.
QString ImportResult::text() const
{
    if (failed)
        return QStringLiteral("导入失败，没有导入任何数据：%1").arg(error);
    QStringList lines;
    if (stoppedAtRow > 0)
        lines << QStringLiteral("导入中断：第%1行至第%2行已保存（导入 %3 条，跳过 %4 条），请勿重复导入；"
                                "请从第%5行起导入。")
                     .arg(firstRow)
                     .arg(stoppedAtRow - 1)
                     .arg(imported)
                     .arg(skipped.size())
                     .arg(stoppedAtRow)
              << QStringLiteral("中断原因：%1").arg(error);
    else
        lines << (summary.isEmpty()
                      ? QStringLiteral("导入完成：导入 %1 条，跳过 %2 条。").arg(imported).arg(skipped.size())
                      : summary);
    if (clamped)
        lines << QStringLiteral("导入终止行超过工作表的行数，只读到第%1行。").arg(lastRowRead);
    for (const ImportProblem& problem : skipped)
        lines << QStringLiteral("第%1行：%2").arg(problem.sheetRow).arg(problem.reason);
    return lines.join(QLatin1Char('\n'));
}

// Reads letters as base 26 with A as 1, so "AB" is 1*26+2 = 28. Zero means empty or not a column,
// and real columns start at 1.
int ColumnNumberOf(const QString& letters)
{
    const QString text = letters.trimmed().toUpper();
    if (text.isEmpty())
        return 0;
    qint64 number = 0;
    for (QChar c : text) {
        if (c < u'A' || c > u'Z')
            return 0;
        number = number * 26 + (c.unicode() - u'A' + 1);
        // Checked after each letter, so a long text is refused before the 64-bit sum could
        // overflow.
        if (number > std::numeric_limits<int>::max())
            return 0;
    }
    return int(number);
}

namespace {
bool isBlankImportCell(const QVariant& cell)
{
    // A number is never blank; its text need not be made.
    if (cell.typeId() == QMetaType::Double)
        return false;
    return !cell.isValid() || cell.isNull() || SpreadsheetReader::textOf(cell).trimmed().isEmpty();
}

// What a box takes, made once a thread for each kind of box: an import
// reads thousands of figures.
const QRegularExpression& figurePattern(const FigureBox& box)
{
    thread_local QHash<int, QRegularExpression> patterns;
    // Places and sign share one key: two places give 4 without a sign and 5 with one.
    const int kind = box.places * 2 + (box.sign ? 1 : 0);
    auto found = patterns.find(kind);
    if (found == patterns.end()) {
        const QString places = box.places == 0                     ? QString()
                               : box.places == FigureBox::AnyPlaces ? QStringLiteral("(\\.[0-9]*)?|\\.[0-9]+")
                                                                    : QStringLiteral("(\\.[0-9]{0,%1})?|\\.[0-9]{1,%1}")
                                                                          .arg(box.places);
        // The outer group keeps the alternatives inside the anchors and the sign in front of both.
        // With two places "12", "12." and ".5" match, while "." and "1.234" do not. The returned
        // reference points into the hash, so use it before another pattern is inserted.
        found = patterns.insert(kind, QRegularExpression(QStringLiteral("^%1([0-9]+%2)$")
                                                             .arg(box.sign ? QStringLiteral("-?") : QString(), places)));
    }
    return *found;
}
} // namespace

// A blank cell succeeds with a null number, so a caller that needs a figure must test for null
// itself. On refusal the number is null too. An accepted figure is handed over as text, which
// keeps its decimal digits exact.
bool ImportNumber(const QVariant& cell, const FigureBox& box, QVariant* number)
{
    *number = QVariant();
    if (isBlankImportCell(cell))
        return true;
    // the figure the sheet shows (a number cell by its shown value, so that
    // 19.99 kept as a binary double stays 19.99), never the double's digits
    const QString text = SpreadsheetReader::textOf(cell).trimmed();
    if (!figurePattern(box).match(text).hasMatch())
        return false;
    const std::optional<ExactDecimal> exact = ExactDecimal::parse(text);
    if (!exact)
        return false;
    *number = exact->toString();
    return true;
}

// For two places without a sign the ending reads "不带负号的数字，最多2位小数"; with zero places the kind
// becomes "整数".
QString FigureRefusal(const QString& caption, const QString& text, const FigureBox& box)
{
    const QString kind = box.places == 0 ? QStringLiteral("整数") : QStringLiteral("数字");
    QString takes = box.sign ? kind : QStringLiteral("不带负号的") + kind;
    if (box.places > 0)
        takes += QStringLiteral("，最多%1位小数").arg(box.places);
    return QStringLiteral("%1“%2”不正确，应填写%3").arg(caption, text, takes);
}

// Follows ImportNumber's contract: blank gives true with a null amount, refusal gives false with a
// null amount, and the accepted value is text.
bool ImportAmount(const QVariant& cell, QVariant* amount)
{
    *amount = QVariant();
    if (isBlankImportCell(cell))
        return true;
    // the money boxes' rule: digits with at most four places, no exponent,
    // and no sign, as their boxes take none
    const std::optional<Decimal4> typed = Decimal4::typed(SpreadsheetReader::textOf(cell));
    if (!typed || typed->isNegative())
        return false;
    *amount = typed->toShortString();
    return true;
}

QString ImportCaption(const QList<ImportField>& fields, const QString& key)
{
    for (const ImportField& f : fields)
        if (f.key.compare(key, Qt::CaseInsensitive) == 0)
            return f.caption;
    // A record may hold a column that no field maps; its key then stands in for the caption in the
    // message.
    return key;
}

bool ImportFits(const QSqlDatabase& db, const QString& table, const QVariantMap& record,
                const QList<ImportField>& fields, QString* reason)
{
    const QHash<QString, int> widths = ColumnLengths(db, table);
    const QHash<QString, FigureColumn> figures = FigureColumns(db, table);
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        // Only texts and doubles are measured; values of other types, such as dates and integers,
        // pass unchecked.
        if (it.value().typeId() != QMetaType::QString && it.value().typeId() != QMetaType::Double)
            continue;
        const QString text = SpreadsheetReader::textOf(it.value()).trimmed();
        if (text.isEmpty())
            continue;
        // The record's keys keep the sink's spelling, while both maps are searched by lower-case
        // name.
        const QString column = it.key().toLower();
        // A column without a known width reads as 0 and is not limited.
        if (const int width = widths.value(column); width > 0 && CharacterCount(text) > width) {
            *reason = TooLongText(ImportCaption(fields, it.key()), width);
            return false;
        }
        if (const auto figure = figures.constFind(column); figure != figures.cend() && !FigureFits(*figure, text)) {
            *reason = (figure->integer ? QStringLiteral("%1不是整数或超出范围：%2")
                                       : QStringLiteral("%1超出范围：%2"))
                          .arg(ImportCaption(fields, it.key()), text);
            return false;
        }
    }
    return true;
}

QList<ImportField> MakeImportFields(const QList<ImportFieldRow>& rows)
{
    QList<ImportField> fields;
    for (const ImportFieldRow& row : rows) {
        ImportField f;
        f.key = QLatin1String(row.key);
        f.caption = QString::fromUtf8(row.caption);
        f.required = row.required;
        fields << f;
    }
    return fields;
}

// Stops at the first text that is too long, with the earlier columns already in the record, so the
// record is usable only on true. A length of 0 means no limit.
bool ImportTexts(const ImportRow& row, const QList<ImportTextColumn>& columns, QVariantMap* record, QString* reason)
{
    for (const ImportTextColumn& column : columns) {
        const QString key = QLatin1String(column.key);
        const QString text = row.text(key);
        if (column.length > 0 && text.size() > column.length) {
            *reason = QStringLiteral("%1超过%2个字").arg(QString::fromUtf8(column.caption)).arg(column.length);
            return false;
        }
        record->insert(key, text);
    }
    return true;
}

// Blank gives true with a null value. Cells already typed as date or date-time skip the text
// parsing, and a bare date becomes midnight of that day.
bool ImportDateTime(const QVariant& cell, QVariant* dateTime)
{
    *dateTime = QVariant();
    if (isBlankImportCell(cell))
        return true;
    if (cell.typeId() == QMetaType::QDate) {
        *dateTime = QDateTime(cell.toDate(), QTime(0, 0));
        return true;
    }
    if (cell.typeId() == QMetaType::QDateTime) {
        *dateTime = cell;
        return true;
    }
    const QString text = SpreadsheetReader::textOf(cell).trimmed();
    if (!IsDateTime(text))
        return false;
    // "2024-3-5 14:30" splits into the date "2024-3-5" and the rest "14:30", which only the H:m
    // format accepts. Without a blank the whole text must be the date and the time stays 0:00.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QDate date = QDate::fromString(blank < 0 ? text : text.left(blank), QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return false;  // a time alone is no date
    QTime time(0, 0);
    if (blank >= 0) {
        const QString rest = text.mid(blank + 1);
        for (const QString& format : {QStringLiteral("H:m:s.z"), QStringLiteral("H:m:s"), QStringLiteral("H:m")})
            if (QTime::fromString(rest, format).isValid()) {
                time = QTime::fromString(rest, format);
                break;
            }
    }
    *dateTime = QDateTime(date, time);
    return true;
}

// Replaces what was loaded before; a failed query therefore leaves the lookup empty. Keys are
// collected in lists under the lower-case code and name, so that keyOf can tell a duplicate from a
// single match.
bool ImportLookup::load(QSqlDatabase db, const QString& sql, QString* error, int textColumn, int keyColumn,
                        int codeColumn)
{
    m_byCode.clear();
    m_byName.clear();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // A negative code column, or one past the end of the result, leaves only names to search by.
    const bool coded = codeColumn >= 0 && codeColumn < q.record().count();
    while (q.next()) {
        const QVariant key = q.value(keyColumn);
        if (coded)
            if (const QString code = q.value(codeColumn).toString().trimmed(); !code.isEmpty())
                m_byCode[code.toLower()].append(key);
        if (const QString name = q.value(textColumn).toString().trimmed(); !name.isEmpty())
            m_byName[name.toLower()].append(key);
    }
    return true;
}

// Succeeds with a null key for blank text, so a caller that requires a value must test for it.
// Otherwise exactly one match is needed.
bool ImportLookup::keyOf(const QString& text, QVariant* key, QString* reason) const
{
    *key = QVariant();
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return true;
    QVariantList keys = m_byCode.value(typed.toLower());
    // Names are tried only when no code matches: if "01" is one person's code and another's name,
    // the code wins.
    if (keys.isEmpty())
        keys = m_byName.value(typed.toLower());
    if (keys.size() == 1) {
        *key = keys.first();
        return true;
    }
    if (reason) {
        // Several matches ask for the code instead of the name; no match uses the wording chosen
        // for this lookup.
        if (!keys.isEmpty())
            *reason = QStringLiteral("%1“%2”重名，请填写%1编号").arg(m_noun, typed);
        else if (m_wording == Wording::Missing)
            *reason = QStringLiteral("%1不存在：%2").arg(m_noun, typed);
        else
            *reason = QStringLiteral("找不到%1“%2”").arg(m_noun, typed);
    }
    return false;
}

bool PersonLookup::load(QSqlDatabase db, QString* error, const QString& condition)
{
    // The condition is appended as it stands, so it must be empty or begin with " and". In the
    // arguments after it, column 1 is the name and column 0 serves as both key and code.
    return m_persons.load(db, QStringLiteral("select C_code, C_name from DepartPeson where 1 = 1") + condition, error,
                          1, 0, 0);
}

bool PersonLookup::loadOffered(QSqlDatabase db, QString* error)
{
    // The same column numbers apply here, so the statement must return the code first and the name
    // second.
    return m_persons.load(db, ComboLists::scopedPersonsStatement(-1, {}, false), error, 1, 0, 0);
}

QString PersonLookup::codeOf(const QString& codeOrName, QString* reason) const
{
    QVariant code;
    // Refuses blank text, which keyOf would accept with a null key; an empty result here thus
    // means no usable person.
    if (codeOrName.trimmed().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("找不到人员“”");
        return {};
    }
    return m_persons.keyOf(codeOrName, &code, reason) ? code.toString().trimmed() : QString();
}

bool DepartmentLookup::load(QSqlDatabase db, QString* error)
{
    return m_departs.load(db, ComboLists::scopedStatement(ComboLists::ScopedList::Departments, {}), error);
}

bool DepartmentLookup::idOf(const QString& name, QVariant* id, QString* reason) const
{
    // Blank text is a success without a department; the null is then given the integer type
    // instead of staying an untyped QVariant.
    if (!m_departs.keyOf(name, id, reason))
        return false;
    *id = id->isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(id->toInt());
    return true;
}

// There are three endings. With failed set, the sink's database work was not committed; with
// stoppedAtRow set, the earlier parts stay written and the run can resume at that row; otherwise
// all parts were written. Progress counts to twice the number of rows, the first half for reading
// and the second for writing.
ImportResult RunImport(QSqlDatabase db, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                       int firstRow, int lastRow, ImportSink& sink,
                       const std::function<void(int done, int total)>& progress)
{
    ImportResult result;
    auto fail = [&result](const QString& why) {
        result.failed = true;
        result.error = why;
        return result;
    };
    if (firstRow < 1 || lastRow < firstRow)
        return fail(QStringLiteral("导入起始行和导入终止行不正确"));
    result.firstRow = firstRow;

    struct Used
    {
        QString key;
        int column;
    };
    QList<Used> used;
    QStringList missing;
    for (const ImportField& field : fields) {
        // A tick without a column ends the run at once, while missing required fields are
        // collected so that one message names them all.
        if (field.ticked && field.column.trimmed().isEmpty())
            return fail(QStringLiteral("“%1”未选择对应列").arg(field.caption));
        if (!field.isUsed()) {
            if (field.required)
                missing << field.caption;
            continue;
        }
        const int column = ColumnNumberOf(field.column);
        if (column == 0)
            return fail(QStringLiteral("“%1”的对应列“%2”不正确").arg(field.caption, field.column));
        used.append({field.key, column});
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("请选择必选项：%1").arg(missing.join(QStringLiteral("、"))));
    if (used.isEmpty())
        return fail(QStringLiteral("没有选择要导入的内容"));

    // a last row beyond the sheet reads what the sheet holds and says so
    if (lastRow > sheet.rowCount()) {
        lastRow = sheet.rowCount();
        result.clamped = true;
    }
    result.lastRowRead = lastRow;

    QString error;
    if (!sink.prepare(db, &error))
        return fail(error);

    // After the cut above, the last row may lie before the first: from row 10 in a sheet of 5 rows
    // the sum is -4, so it is held at 0.
    const int rows = std::max(0, lastRow - firstRow + 1);
    struct Converted
    {
        int sheetRow;
        QVariantMap record;
    };
    QList<Converted> records;
    // One row's cells, refilled for every row: the keys stay, only the
    // values change.
    ImportRow row;
    for (int r = firstRow; r <= lastRow; ++r) {
        row.sheetRow = r;
        bool blank = true;
        for (const Used& u : used) {
            // Sheet rows and column numbers count from 1 here, but the reader counts from 0.
            const QVariant cell = sheet.value(r - 1, u.column - 1);
            // The row is blank only if each mapped cell is; content in unmapped columns does not
            // count.
            blank = blank && isBlankImportCell(cell);
            row.cells.insert(u.key, cell);
        }
        if (progress)
            progress(r - firstRow + 1, 2 * rows);
        // Blank rows are passed over silently and do not appear among the skips.
        if (blank)
            continue;
        QVariantMap record;
        QString reason;
        // The width and range check runs only after a successful conversion and only when the sink
        // names a table. Either refusal lists the row with its reason and the run goes on.
        if (sink.convert(row, &record, &reason)
            && (sink.table().isEmpty() || ImportFits(db, sink.table(), record, fields, &reason)))
            records.append({r, record});
        else
            result.skipped.append({r, reason});
    }

    // Each part's transaction plans its statements for the rows as they stand:
    // a statement cached on the connection keeps the plan made while its
    // table was small (a scan of it), and the rows this run writes make the
    // table large before any analyze can see them.
    // The skips found while writing belong to the attempt that commits.
    QList<ImportProblem> partSkips;
    const auto writePart = [&](qsizetype begin, qsizetype end, int importedBefore, QSqlError& stepError) {
        // Count, summary and skips go back to their state before the part, so running this step
        // again counts nothing twice.
        partSkips.clear();
        result.imported = importedBefore;
        result.summary.clear();
        if (sink.writesToDatabase() && sink.plansForTheRowsAsTheyStand()) {
            QSqlQuery plans(db);
            // "set local" ends with the transaction, so other work on the connection keeps its own
            // plan setting.
            if (!plans.exec(QStringLiteral("set local plan_cache_mode = force_custom_plan")))
                return Failed(&stepError, plans.lastError());
        }
        QList<QVariantMap> part;
        part.reserve(end - begin);
        for (qsizetype i = begin; i < end; ++i)
            part.append(records[i].record);
        // The sink sees the whole part before its first record is written.
        if (!sink.beginPart(db, part, &stepError))
            return false;
        for (qsizetype i = begin; i < end; ++i) {
            QString reason;
            switch (sink.write(db, records[i].record, &reason, &stepError)) {
            case ImportSink::Outcome::Written:
                ++result.imported;
                break;
            case ImportSink::Outcome::Skipped:
                partSkips.append({records[i].sheetRow, reason});
                break;
            // A passed record counts neither as imported nor as skipped.
            case ImportSink::Outcome::Passed:
                break;
            case ImportSink::Outcome::Failed:
                return false;
            }
            if (progress)
                progress(rows + int((i + 1) * rows / records.size()), 2 * rows);
        }
        // Runs in the last part only and inside its step, so for a database sink a failure here
        // rolls that part back as well.
        if (end == records.size() && !sink.finish(db, result, &stepError))
            return false;
        // Tells the sink the sheet row at which the next part begins, or 0 after the last part.
        return sink.partWritten(db, end < records.size() ? records[end].sheetRow : 0, &stepError);
    };
    // Every part is cut before the first write, so that a sheet the sink
    // refuses where a part would grow too long leaves nothing written.
    const qsizetype perPart = sink.recordsPerTransaction() > 0 ? sink.recordsPerTransaction() : records.size();
    QList<qsizetype> partEnds;
    qsizetype cut = 0;
    // The body runs once even without records, giving a single part that ends at 0; beginPart,
    // finish and partWritten are thus still called.
    do {
        qsizetype end = std::min(records.size(), cut + perPart);
        QString refusal;
        // The limit is a minimum wherever the sink objects to a cut. With 250 records and 100 a
        // part the ends are 100, 200 and 250; if the record at index 100 may not begin a part, the
        // first end moves to 101 and the next is sought from 201.
        while (end < records.size() && !sink.partMayBeginAt(records[end].record, end - cut, &refusal)) {
            if (!refusal.isEmpty()) {
                result.skipped.clear();
                return fail(refusal);
            }
            ++end;
        }
        partEnds.append(end);
        cut = end;
    } while (cut < records.size());

    QList<ImportProblem> writeSkips;  // of the parts committed
    QSqlError dbError;
    qsizetype begin = 0;
    for (const qsizetype end : partEnds) {
        const int importedBefore = result.imported;
        // Captures begin by reference, so it must run before begin moves on to the next part.
        const auto step = [&](QSqlError& stepError) { return writePart(begin, end, importedBefore, stepError); };
        // A sink that does not write to the database runs its step directly, without a transaction
        // around it.
        if (!(sink.writesToDatabase() ? RunInTransaction(db, step, &dbError) : step(dbError))) {
            const QString why = dbError.text().trimmed().isEmpty() ? QStringLiteral("数据库出错") : dbError.text();
            result.summary.clear();
            // The first part failed, so no earlier part exists to resume after; the run is
            // reported as failed, without counts or skips.
            if (begin == 0) {
                result.imported = 0;
                result.skipped.clear();
                return fail(why);
            }
            // The parts before stay written: the run goes on from this
            // part's first row, and the rows from it on that could not be
            // converted are listed again then.
            result.imported = importedBefore;
            result.error = why;
            result.stoppedAtRow = records[begin].sheetRow;
            // With a stop at row 52, a conversion skip at row 40 stays listed and one at row 60 is
            // removed.
            result.skipped.removeIf(
                [&result](const ImportProblem& problem) { return problem.sheetRow >= result.stoppedAtRow; });
            break;
        }
        // Reached only after the part succeeded, so the write skips of a broken part are never
        // listed.
        writeSkips.append(partSkips);
        begin = end;
    }
    result.skipped.append(writeSkips);
    // Conversion and write skips were gathered separately; sorting puts them in sheet order for
    // the message.
    std::stable_sort(result.skipped.begin(), result.skipped.end(),
              [](const ImportProblem& a, const ImportProblem& b) { return a.sheetRow < b.sheetRow; });
    // Completes the progress even when no record was written; a stopped run stays where it was.
    if (progress && result.stoppedAtRow == 0)
        progress(2 * rows, 2 * rows);
    return result;
}
