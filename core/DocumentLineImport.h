#pragma once

#include "core/DocumentLine.h"
#include "core/GoodsLookup.h"
#include "core/SheetImport.h"

#include <QHash>
#include <QList>

// Importing the goods lines of a document being entered from a sheet: each
// row gives goods number, quantity, price and, optionally, state and remark.
// The lines go into the document's in-memory lines (a LineSink); nothing
// reaches the database before the document is saved.
namespace LineImport {
// A document form's line import as the form's owner declares it: the
// import form's caption, what a line holds in the row messages, and whether
// a line receives what it issues (two-sided lines: the in side takes the
// state and price the out side was given).  A kind without a caption
// imports no lines.
struct Kind
{
    QString caption;  // "其他出库明细导入"
    QString noun = QStringLiteral("商品");  // "辅料": "辅料编号为空"
    bool receivesWhatItIssues = false;
    bool imports() const { return !caption.isEmpty(); }
};

// The "SYS.INI" section that keeps the columns, one map for every kind.
extern const QString Section;
// The field keys, which are also the keys of the section.
extern const QString SelfCodeKey;
extern const QString AmountKey;
extern const QString PriceKey;
extern const QString StateKey;
extern const QString NoteKey;
QList<ImportField> fields();
// Goods number, quantity and price all have a column.
bool hasRequiredColumns(const QList<ImportField>& fields);

// The one statement that finds every goods number of a sheet (:codes is the
// numbers joined by line feeds).
extern const QString LookupSql;

// How a sheet's quantity becomes the line's: as the sheet gives it, or, for
// a document whose lines are stored negated (goods coming back), given
// positive and stored negated.
enum class Quantities { AsGiven, StoredNegated };
} // namespace LineImport

// The section "GoodMxInputQuery": a first use writes the five keys empty.
class GoodMxFieldMapStore : public IniFieldMapStore
{
public:
    GoodMxFieldMapStore() : IniFieldMapStore(LineImport::Section) {}
    bool load(QList<ImportField>& fields, QString* error) override;
};

// Turns the rows into lines as the kind's line dialog makes them: the goods
// found by its number (enabled, exactly one), a quantity above zero (stored
// negated with Quantities::StoredNegated), a price, the state ("成品" when
// not imported or blank) and the remark.  A row that fails is listed and not
// added; lines of one goods item stay separate lines.
class DocumentLineImportSink : public ImportSink
{
public:
    // The goods numbers are read from `sheet` rows firstRow..lastRow (as
    // the sheet shows them) when the run prepares: one statement for all.
    DocumentLineImportSink(LineImport::Kind kind, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                           int firstRow, int lastRow,
                           LineImport::Quantities quantities = LineImport::Quantities::AsGiven);

    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;
    // The lines stay in memory until the document is saved.
    bool writesToDatabase() const override { return false; }

    // The lines written by the run, in sheet order.
    QList<DocumentLine> lines() const;
    // The same lines handed over: the sink keeps no line afterwards.
    QList<DocumentLine> takeLines();
    // The line a row was converted to; none when the row was refused.
    std::optional<DocumentLine> convertedLine(int sheetRow) const;
    // The goods item a converted line names (its list price, …).
    std::optional<GoodsLookup::Goods> goodsOf(const QString& selfCode) const;

private:
    LineImport::Kind m_kind;
    LineImport::Quantities m_quantities;
    int m_notesLength = 0;
    const SpreadsheetReader& m_sheet;
    int m_codeColumn = 0;
    int m_firstRow;
    int m_lastRow;
    struct Found
    {
        GoodsLookup::Goods goods;
        int matches = 0;  // enabled goods of the number
    };
    QHash<QString, Found> m_goods;  // lower-case number → goods
    // The converted lines in sheet order (a row converted again replaces its
    // line), their sheet rows and whether the run wrote them.
    QList<DocumentLine> m_converted;
    QList<int> m_convertedRows;
    QList<bool> m_written;
    qsizetype m_writtenCount = 0;

    qsizetype indexOfRow(int sheetRow) const;  // -1 when not converted
};

// The whole import into `lines`: the run over the rows, then the lines that
// passed appended in sheet order (none when the run failed).
ImportResult ImportLinesOfSheet(QSqlDatabase db, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                                int firstRow, int lastRow, const LineImport::Kind& kind, LineSink& lines,
                                const std::function<void(int done, int total)>& progress = {},
                                LineImport::Quantities quantities = LineImport::Quantities::AsGiven);
