/*
 * Turns the rows of a goods sheet into document lines, held in memory until the caller's LineSink
 * takes them. DocumentLineImportSink::prepare looks up the goods numbers of the whole row range
 * with one query, convert checks a row against that result and keeps its line, and write marks the
 * line as accepted. prepare must come first, as it fills the goods map and the note length and
 * empties the lists of an earlier run. Those lists, m_converted, m_convertedRows and m_written,
 * run in parallel and stay sorted by sheet row. ImportLinesOfSheet drives the sink through
 * RunImport.
 */
#include "core/DocumentLineImport.h"

#include "core/ColumnLengths.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/system/SettingsFolder.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace {
GoodsLookup::Goods importedGoodsOfRow(const QSqlQuery& q)
{
    // The positions follow the select list of LineImport::LookupSql; a column added or moved there
    // has to be moved here too.
    GoodsLookup::Goods g;
    g.goodsCode = q.value(0).toInt();
    g.selfCode = q.value(1).toString();
    g.goodsName = q.value(2).toString();
    g.model = q.value(3).toString();
    g.style = q.value(4).toString();
    g.unit = q.value(5).toString();
    g.goodsFlag = q.value(6).toInt();
    g.chucangCode = q.value(7).toString();
    g.buyPrice = q.value(8).toDouble();
    g.salePrice = q.value(9).toDouble();
    return g;
}

// A quantity or price cell holding nothing; a number is never blank and
// needs no text made of it.
bool isBlankFigure(const QVariant& cell)
{
    return cell.typeId() != QMetaType::Double && SpreadsheetReader::textOf(cell).trimmed().isEmpty();
}

// A quantity or price cell as the line dialog takes it typed (a number
// cell by the figure the sheet shows): no exponent, no fifth place.
std::optional<Decimal4> importedFigure(const QVariant& cell)
{
    return Decimal4::typed(SpreadsheetReader::textOf(cell));
}
} // namespace

// The keys name the fields of an import row and are also the entry names GoodMxFieldMapStore
// writes to SYS.INI, so a renamed key no longer matches an entry already saved.
const QString LineImport::Section = QStringLiteral("GoodMxInputQuery");
const QString LineImport::SelfCodeKey = QStringLiteral("CMBSelfCode");
const QString LineImport::AmountKey = QStringLiteral("CMBAmount");
const QString LineImport::PriceKey = QStringLiteral("CMBSalePrice");
const QString LineImport::StateKey = QStringLiteral("CMBGoodsState");
const QString LineImport::NoteKey = QStringLiteral("CMBNote");

// SelfCode compares without letter case (citext), as the line dialog's
// look-up does; disabled goods are never found.
const QString LineImport::LookupSql = QStringLiteral(
    "select GoodsCode, SelfCode, GoodsName, Model, Style, Unit, GoodsFlag, ChucangCode, BuyPrice, SalePrice "
    "from GoodsInfoList where GoodsFlag & 1 = 0 "
    "and SelfCode = any (string_to_array(:codes, chr(10))::citext[])");

QList<ImportField> LineImport::fields()
{
    auto field = [](const QString& key, const QString& caption, bool required) {
        ImportField f;
        f.key = key;
        f.caption = caption;
        f.required = required;
        return f;
    };
    return {field(SelfCodeKey, QStringLiteral("商品编码"), true), field(AmountKey, QStringLiteral("数    量"), true),
            field(PriceKey, QStringLiteral("单    价"), true), field(StateKey, QStringLiteral("商品状态"), false),
            field(NoteKey, QStringLiteral("说    明"), false)};
}

bool LineImport::hasRequiredColumns(const QList<ImportField>& fields)
{
    // The three keys are the ones fields() marks as required. They are listed again here and
    // f.required is not read, so both places have to change together.
    for (const ImportField& f : fields)
        if ((f.key == SelfCodeKey || f.key == AmountKey || f.key == PriceKey) && f.column.trimmed().isEmpty())
            return false;
    return true;
}

bool GoodMxFieldMapStore::load(QList<ImportField>& fields, QString* error)
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    // An empty goods number entry counts as no mapping saved yet. All the keys are then written
    // empty, which also clears any other column kept there, and a file that cannot be written ends
    // the load.
    if (ini.readString(section(), LineImport::SelfCodeKey).trimmed().isEmpty()) {
        for (const ImportField& field : LineImport::fields())
            ini.writeString(section(), field.key, QString());
        if (!ini.save()) {
            if (error)
                *error = QStringLiteral("无法写入 %1").arg(ini.path());
            return false;
        }
    }
    return IniFieldMapStore::load(fields, error);
}

DocumentLineImportSink::DocumentLineImportSink(LineImport::Kind kind, const SpreadsheetReader& sheet,
                                               const QList<ImportField>& fields, int firstRow, int lastRow,
                                               LineImport::Quantities quantities)
    : m_kind(std::move(kind)), m_quantities(quantities), m_sheet(sheet), m_firstRow(firstRow), m_lastRow(lastRow)
{
    for (const ImportField& f : fields)
        if (f.key == LineImport::SelfCodeKey && f.isUsed())
            m_codeColumn = ColumnNumberOf(f.column);
}

bool DocumentLineImportSink::prepare(QSqlDatabase db, QString* error)
{
    // A note the line's column cannot hold is refused here, as the line
    // dialog's edit refuses it, never at the document's save.
    m_notesLength = ColumnMaxLength(db, QStringLiteral("StoreGoodsInOutDetail"), QStringLiteral("Notes"));
    m_goods.clear();
    m_converted.clear();
    m_convertedRows.clear();
    m_written.clear();
    m_writtenCount = 0;
    // Room for a line per row, so that the lines are never moved as they come.
    const int rows = std::min(m_lastRow, m_sheet.rowCount()) - m_firstRow + 1;
    // Rows count from 1 and the range may reach past the sheet: rows 2 to 500 of a sheet with 120
    // rows reserve 119. A range that starts behind the last row gives 0 or less and reserves
    // nothing.
    if (rows > 0) {
        m_converted.reserve(rows);
        m_convertedRows.reserve(rows);
        m_written.reserve(rows);
    }
    // No column is not a failure of the run: the goods map stays empty, and convert() refuses the
    // rows one by one with a reason.
    if (m_codeColumn <= 0)
        return true;
    QStringList codes;
    QSet<QString> seen;
    for (int r = m_firstRow; r <= m_lastRow; ++r) {
        const QString code = m_sheet.text(r - 1, m_codeColumn - 1).trimmed();
        // A line feed cannot be in a goods number; it separates the list.
        if (code.isEmpty() || code.contains(QLatin1Char('\n')))
            continue;
        // The set grows only for a number not met before, so "ab1" and "AB1" are sent once, in the
        // spelling that came first.
        const qsizetype before = seen.size();
        seen.insert(code.toLower());
        if (seen.size() > before)
            codes << code;
    }
    if (codes.isEmpty())
        return true;
    m_goods.reserve(codes.size());
    QSqlQuery q(db);
    q.prepare(LineImport::LookupSql);
    // The whole list travels as one bound text, which the statement splits again at chr(10). This
    // is why a number containing a line feed was left out above.
    BindValue(q, QStringLiteral(":codes"), codes.join(QLatin1Char('\n')));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        const GoodsLookup::Goods goods = importedGoodsOfRow(q);
        // Goods whose numbers differ only in letter case share an entry. The last one read stays
        // in it, but the count of 2 makes convert() refuse the number as not unique.
        Found& found = m_goods[goods.selfCode.trimmed().toLower()];
        found.goods = goods;
        found.matches += 1;
    }
    return true;
}

bool DocumentLineImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    // The checks below run one after another, and the first that fails sets the reason and
    // returns. Nothing is stored before all have passed, so a refused row adds no line.
    const QString& noun = m_kind.noun;
    const QString code = row.text(LineImport::SelfCodeKey);
    if (code.isEmpty()) {
        *reason = noun + QStringLiteral("编号为空");
        return false;
    }
    // Exactly one enabled goods item, as the line dialog's look-up.
    const auto found = m_goods.constFind(code.toLower());
    if (found == m_goods.cend() || found->matches != 1) {
        *reason = QStringLiteral("%1编号“%2”不存在或已停用").arg(noun, code);
        return false;
    }
    const GoodsLookup::Goods& goods = found->goods;

    QString state = row.text(LineImport::StateKey);
    if (state.isEmpty())
        state = GoodsStates().first();
    else if (!GoodsStates().contains(state)) {
        *reason = QStringLiteral("%1状态“%2”不正确").arg(noun, state);
        return false;
    }

    const QVariant amountCell = row.value(LineImport::AmountKey);
    // Tested before the figure is read, because typed() refuses an empty text as well and the user
    // would be told of a wrong entry instead of a missing one.
    if (isBlankFigure(amountCell)) {
        *reason = noun + QStringLiteral("数量为空");
        return false;
    }
    const std::optional<Decimal4> amount = importedFigure(amountCell);
    const bool comingBack = m_quantities == LineImport::Quantities::StoredNegated;
    // A negative quantity is refused on every kind: the returns take theirs
    // positive and store them negated (Quantities::StoredNegated).
    if (!amount || amount->isNegative()) {
        *reason = QStringLiteral("%1数量“%2”输入错误").arg(noun, row.text(LineImport::AmountKey));
        // The hint to enter returns as positive numbers is added only when the cell held a
        // readable figure: "-5" gets it, "abc" does not.
        if (amount && comingBack)
            *reason += QStringLiteral("，退货数量请填正数");
        return false;
    }
    if (amount->isZero()) {
        *reason = noun + QStringLiteral("数量不能为零");
        return false;
    }

    const QVariant priceCell = row.value(LineImport::PriceKey);
    if (isBlankFigure(priceCell)) {
        *reason = noun + QStringLiteral("单价为空");
        return false;
    }
    const std::optional<Decimal4> price = importedFigure(priceCell);
    // Only an unreadable price is refused; zero and negative prices pass, unlike quantities.
    if (!price) {
        *reason = QStringLiteral("%1单价“%2”输入错误").arg(noun, row.text(LineImport::PriceKey));
        return false;
    }

    const QString notes = row.text(LineImport::NoteKey);
    // A length of 0 or less means that no limit is known, and the note is then not checked.
    if (m_notesLength > 0 && notes.size() > m_notesLength) {
        *reason = QStringLiteral("说明超过%1个字").arg(m_notesLength);
        return false;
    }

    DocumentLine line;
    line.goodsCode = goods.goodsCode;
    line.selfCode = goods.selfCode;
    line.chucangCode = goods.chucangCode;
    line.goodsName = goods.goodsName;
    line.model = goods.model;
    line.style = goods.style;
    line.unit = goods.unit;
    line.goodsState = state;
    // Zero minus the amount turns the sign: a return entered as 5 is kept as -5.
    line.amount = comingBack ? Decimal4() - *amount : *amount;
    line.salePrice = *price;
    line.notes = notes;
    if (m_kind.receivesWhatItIssues) {
        // A two-sided line receives what it issues, at the same price.
        line.inGoodsState = state;
        line.inSalePrice = *price;
    }
    // Comes last because it needs the quantity and both prices in place. 99999999999999 × 2 is
    // refused here, though each figure alone is valid. The products are not kept: moneys and
    // inMoneys stay 0 in this line.
    if (!LineAmountsInRange(line)) {
        *reason = noun + QStringLiteral("金额超出范围");
        return false;
    }
    // The run converts in sheet order: a line is appended, found again by
    // halving, and a row converted again replaces its line.
    const auto at = std::lower_bound(m_convertedRows.cbegin(), m_convertedRows.cend(), row.sheetRow);
    // Kept as a number because an insertion makes the iterator useless, and three lists need the
    // same position. With rows 2, 3 and 5 stored, row 4 is inserted at index 2 of each, row 5
    // replaces index 2, and row 6 is appended.
    const qsizetype index = at - m_convertedRows.cbegin();
    if (at == m_convertedRows.cend()) {
        m_converted.append(std::move(line));
        m_convertedRows.append(row.sheetRow);
        m_written.append(false);
    } else if (*at == row.sheetRow) {
        // The mark in m_written is left as it is, so a line already written stays written and is
        // not counted again.
        m_converted[index] = std::move(line);
    } else {
        m_converted.insert(index, std::move(line));
        m_convertedRows.insert(index, row.sheetRow);
        m_written.insert(index, false);
    }
    // The record carries only the sheet row; write() finds the finished line by it.
    record->insert(QStringLiteral("row"), row.sheetRow);
    return true;
}

ImportSink::Outcome DocumentLineImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                                  QSqlError* error)
{
    Q_UNUSED(db);
    Q_UNUSED(reason);
    Q_UNUSED(error);
    // Marked by sheet row, so a run attempted again writes each line once.
    const qsizetype index = indexOfRow(record.value(QStringLiteral("row")).toInt());
    // The test keeps m_writtenCount equal to the number of marks set, which lines() and
    // takeLines() rely on. A row that has no line gives -1 and changes nothing.
    if (index >= 0 && !m_written[index]) {
        m_written[index] = true;
        ++m_writtenCount;
    }
    return Outcome::Written;
}

QList<DocumentLine> DocumentLineImportSink::lines() const
{
    // Equal counts mean that every line is marked, so the list is returned as it is, sharing its
    // data instead of copying line by line.
    if (m_writtenCount == m_converted.size())
        return m_converted;
    QList<DocumentLine> written;
    written.reserve(m_writtenCount);
    for (qsizetype i = 0; i < m_converted.size(); ++i)
        if (m_written[i])
            written.append(m_converted[i]);
    return written;
}

QList<DocumentLine> DocumentLineImportSink::takeLines()
{
    // Has to run before the lists are cleared, since lines() reads them. When all lines are
    // written the list is moved out without a copy. A second call returns an empty list.
    QList<DocumentLine> taken = m_writtenCount == m_converted.size() ? std::exchange(m_converted, {}) : lines();
    m_converted.clear();
    m_convertedRows.clear();
    m_written.clear();
    m_writtenCount = 0;
    return taken;
}

qsizetype DocumentLineImportSink::indexOfRow(int sheetRow) const
{
    // The halving search depends on m_convertedRows being in ascending order, which convert()
    // keeps up when it inserts.
    const auto at = std::lower_bound(m_convertedRows.cbegin(), m_convertedRows.cend(), sheetRow);
    return at != m_convertedRows.cend() && *at == sheetRow ? at - m_convertedRows.cbegin() : -1;
}

std::optional<DocumentLine> DocumentLineImportSink::convertedLine(int sheetRow) const
{
    const qsizetype index = indexOfRow(sheetRow);
    // Returns a copy of the line whether or not write() has marked it.
    return index < 0 ? std::nullopt : std::optional<DocumentLine>(m_converted[index]);
}

std::optional<GoodsLookup::Goods> DocumentLineImportSink::goodsOf(const QString& selfCode) const
{
    // The key must be formed as in prepare(), trimmed and in lower case. The number of matches is
    // not tested, so goods that convert() refuses as ambiguous are still returned here.
    const auto found = m_goods.constFind(selfCode.trimmed().toLower());
    return found == m_goods.cend() ? std::nullopt : std::optional<GoodsLookup::Goods>(found->goods);
}

ImportResult ImportLinesOfSheet(QSqlDatabase db, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                                int firstRow, int lastRow, const LineImport::Kind& kind, LineSink& lines,
                                const std::function<void(int done, int total)>& progress,
                                LineImport::Quantities quantities)
{
    DocumentLineImportSink sink(kind, sheet, fields, firstRow, lastRow, quantities);
    const ImportResult result = RunImport(db, sheet, fields, firstRow, lastRow, sink, progress);
    // The caller's list is touched only after a run that did not fail, and then in one call, so a
    // failed run leaves it as it was.
    if (!result.failed)
        lines.takeLines(sink.takeLines());
    return result;
}
