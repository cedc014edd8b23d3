#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class SpreadsheetReader;

// Importing the rows of a spreadsheet: the field list, where its column
// choices are kept (FieldMapStore), what turns a row into a record and
// writes it (ImportSink), and the run that every import dialog shares
// (RunImport).  No window is needed: tests and benchmarks call the run.

// One field the user may import: which sheet column it is read from and
// whether it is ticked.  `key` is the member's own name of the field (a
// target column, an INI key); `type` is the member's own data type.
struct ImportField
{
    QString key;
    QString caption;
    int type = 0;
    bool required = false;
    QString note;
    QString column;  // column letters, empty when not mapped
    bool ticked = false;
    QVariant storeId;  // the store's own key of the field (a map row)

    bool isUsed() const { return ticked && !column.trimmed().isEmpty(); }
};

// Where the column choices of an import are kept between runs.
class FieldMapStore
{
public:
    virtual ~FieldMapStore() = default;
    // Fills the columns and ticks of `fields` (a store may give the whole list).
    virtual bool load(QList<ImportField>& fields, QString* error) = 0;
    virtual bool save(const QList<ImportField>& fields, QString* error) = 0;
};

// Column choices in a section of "SYS.INI": one key per field holding its
// column letters; an empty value is a field not imported.
class IniFieldMapStore : public FieldMapStore
{
public:
    explicit IniFieldMapStore(QString section) : m_section(std::move(section)) {}
    bool load(QList<ImportField>& fields, QString* error) override;
    bool save(const QList<ImportField>& fields, QString* error) override;
    QString section() const { return m_section; }

private:
    QString m_section;
};

// The cells of one sheet row, by field key (the used fields only).
class ImportRow
{
public:
    int sheetRow = 0;  // as the sheet shows it, from 1
    QHash<QString, QVariant> cells;

    bool has(const QString& key) const { return cells.contains(key); }
    QVariant value(const QString& key) const { return cells.value(key); }
    // The cell as text, trimmed.
    QString text(const QString& key) const;
};

struct ImportResult;

// Turns rows into records and writes them; one per import kind.
class ImportSink
{
public:
    virtual ~ImportSink() = default;
    // Before the rows are converted: reads what conversion needs (look-ups).
    virtual bool prepare(QSqlDatabase db, QString* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(error);
        return true;
    }
    // Turns one row into a record; false with a reason skips the row.
    virtual bool convert(const ImportRow& row, QVariantMap* record, QString* reason) = 0;

    // The table the records are written to, when their keys are its
    // columns: the run refuses by its row a record holding a text longer
    // than its column or a figure its column cannot hold (ImportFits), as
    // it refuses any other bad cell, instead of the database failing the
    // whole run.
    virtual QString table() const { return {}; }

    // Passed: nothing of the row itself is written and nothing is said of
    // it (a row of a document another row of it refused, a row the sink
    // passes over); it is neither counted nor listed.
    enum class Outcome { Written, Skipped, Failed, Passed };
    // False for a sink that writes into memory alone (the lines of a
    // document being entered): the run then opens no transaction.
    virtual bool writesToDatabase() const { return true; }
    // How many records one transaction of the run writes: 0 writes them all
    // in one, so that a database error leaves nothing written.  A sink whose
    // records are whole on their own (documents saved as their form saves
    // them) may let the run commit every so many: rows a transaction updates
    // again and again keep every version it made until it ends, and each
    // later read walks them, so one transaction of thousands of documents
    // slows with every document it saved.  A database error then keeps the
    // parts committed before it (ImportResult::stoppedAtRow).
    virtual int recordsPerTransaction() const { return 0; }
    // Whether a part may begin at this record, the part before it holding
    // `recordsInPart` records: a sink whose records gather into larger pieces
    // (the rows of one document) begins a part only where every piece begun
    // before it has all its records before it, so that a stop leaves the
    // sheet written up to one row and nothing from it on.  Parts grow past
    // recordsPerTransaction() until such a record comes.  Where a part would
    // grow longer than the sink lets one transaction hold its shared rows,
    // the sink refuses the sheet instead: false with `refusal` saying why.
    // The run cuts every part before it writes any, so a refused sheet
    // leaves nothing written.
    virtual bool partMayBeginAt(const QVariantMap& record, qsizetype recordsInPart, QString* refusal) const
    {
        Q_UNUSED(record);
        Q_UNUSED(recordsInPart);
        Q_UNUSED(refusal);
        return true;
    }
    // At the beginning of each part's transaction (again when it is
    // retried), before its first write, with the part's records: a sink
    // whose writes lock shared rows (stock balances) takes them here, all of
    // them in one fixed order, so that two runs at once wait for each other
    // instead of each holding a row the other needs.  False with the
    // database error fails the part.
    virtual bool beginPart(QSqlDatabase db, const QList<QVariantMap>& records, QSqlError* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(records);
        Q_UNUSED(error);
        return true;
    }
    // Whether the run has the server plan each of its statements for the
    // rows as they stand (RunImport).  False for a sink whose writes are the
    // program's own saves (documents through their steps), whose many
    // statements keep their plans as the form's do: planning them all again
    // for every document costs more than any plan gains.
    virtual bool plansForTheRowsAsTheyStand() const { return true; }
    // Writes one record inside the run's transaction.  Skipped (with a
    // reason) must leave nothing written for the row; Failed (with the
    // database error) rolls the whole run back.
    virtual Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) = 0;
    // Last in each part's transaction (again when it is retried), after its
    // writes and, in the last part, after finish(): a sink that keeps where
    // its run has reached writes it here, so that the mark commits with the
    // part it follows.  `nextRow` is the sheet row the next part begins at,
    // 0 after the last part (the run's end).  False with the database error
    // fails the part.
    virtual bool partWritten(QSqlDatabase db, int nextRow, QSqlError* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(nextRow);
        Q_UNUSED(error);
        return true;
    }
    // After the last write, inside the run's transaction (again when the
    // run is retried): a sink whose records gather into larger pieces (the
    // rows of one document) writes what is left here and may restate the
    // result in its own pieces (`imported`, `summary`).  False with the
    // database error rolls the whole run back.
    virtual bool finish(QSqlDatabase db, ImportResult& result, QSqlError* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(result);
        Q_UNUSED(error);
        return true;
    }
};

// A run over a sheet that never reached its end: the sheet row its saved
// parts reached, where it goes on, and when it began.
struct ImportRunMark
{
    int nextRow = 0;
    QDateTime began;
};

struct ImportProblem
{
    int sheetRow = 0;
    QString reason;
};

struct ImportResult
{
    bool failed = false;  // nothing was written
    QString error;        // why, when failed
    int imported = 0;
    QList<ImportProblem> skipped;
    int lastRowRead = 0;  // below the asked last row when the sheet ends first
    bool clamped = false;
    QString summary;      // a sink's own first line instead of the count of rows
    int firstRow = 0;  // the first row asked
    // A run written in parts that a database error stopped: the first row of
    // the first piece not written (`error` says why), where a run that goes
    // on begins.  The rows before it are done: the parts before stay
    // written, `imported` counts the rows they wrote and `skipped` lists
    // theirs; nothing from this row on is written.
    int stoppedAtRow = 0;

    // "导入完成：导入 N 条，跳过 M 条。" (or the stop: the rows saved, where to
    // go on and why it stopped), the note of a last row beyond the sheet,
    // and one line per skipped row; or the failure.
    QString text() const;
};

// Rows from `firstRow` to `lastRow` (as the sheet shows them, from 1) of the
// sheet the reader has read; never past the sheet's used rows (the result
// says when the last row was brought down to them).  A ticked field without
// a column stops the run before any row is read.  Every row is converted
// first; rows that cannot be imported are listed with their reason and
// skipped; the others are written in one transaction (or in the sink's
// parts), and a database error rolls the whole run (its part) back; a run in
// parts then stops, the result naming the row to go on from (stoppedAtRow).
// The parts are cut before the first write: a sheet the sink refuses there
// (partMayBeginAt) fails with nothing written.
// Rows whose used cells are all empty are passed
// over without a word.  `progress` is told (done, total) as the run goes.
// Every statement of the run is planned for the rows as they stand when it
// runs (unless the sink says otherwise): a look-up prepared while its table
// was small would otherwise keep a plan that reads the whole table, and the
// run itself makes it large.
ImportResult RunImport(QSqlDatabase db, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                       int firstRow, int lastRow, ImportSink& sink,
                       const std::function<void(int done, int total)>& progress = {});

// The column number (from 1) of column letters ("A" 1, "AD" 30, "AAA" 703),
// the inverse of ColumnLetters; 0 when the text is no column letters.
int ColumnNumberOf(const QString& letters);

// What the box a form gives a figure takes, and so what an import takes
// for the same field: digits, one point and at most `places` after it (a
// whole number takes no point), a "-" first only where the box takes one,
// never an exponent or any other character.  The digits before the point
// are the column's to judge (ImportFits), so a figure too large for it is
// named as such.
struct FigureBox
{
    static constexpr int AnyPlaces = -1;  // as many places as typed
    bool sign = false;
    int places = 4;  // four: what numeric(18,4) keeps unrounded

    static FigureBox money() { return {}; }  // the money boxes: Decimal4::typed, no sign
    static FigureBox signedMoney() { return {true, 4}; }
    static FigureBox whole() { return {false, 0}; }
    static FigureBox decimals() { return {false, AnyPlaces}; }  // a double column's box
};

// Cell conversions shared by the import kinds.  A blank cell gives a null
// value and true; a cell that is not what is asked gives false.  A figure
// is read from the text the sheet shows (a number cell by its shown value)
// and given as the text of its exact decimal ("100000", "12345.6789"),
// which the server reads as numeric and Decimal4::parse reads back; never
// through a double's text.
bool ImportNumber(const QVariant& cell, const FigureBox& box, QVariant* number);
// The refusal of a figure ImportNumber did not take, saying what its box
// takes: "工序单价“-5”不正确，应填写不带负号的数字，最多4位小数".
QString FigureRefusal(const QString& caption, const QString& text, const FigureBox& box);
// An amount by the money boxes' rule (Decimal4::typed): no exponent, at
// most four places and fourteen digits before the point, and no sign, as
// the money boxes of the imported records take none.
bool ImportAmount(const QVariant& cell, QVariant* amount);

// The caption of the field of `key` (letter case aside), the key itself
// where no field has it: what a refusal names.
QString ImportCaption(const QList<ImportField>& fields, const QString& key);

// A record's value its column of `table` cannot hold: a text longer than
// the column's width ("摘要最多60个字符！"), a figure past a numeric column's
// digits ("资产金额超出范围：…") or an integer column's range; the column named
// by the caption of its field.  Keys that are no column of the table are
// passed over.
bool ImportFits(const QSqlDatabase& db, const QString& table, const QVariantMap& record,
                const QList<ImportField>& fields, QString* reason);
bool ImportDateTime(const QVariant& cell, QVariant* dateTime);  // IsDateTime or a sheet date

// The fields of an import from (key, caption, required) rows.
struct ImportFieldRow
{
    const char* key;
    const char* caption;
    bool required;
};
QList<ImportField> MakeImportFields(const QList<ImportFieldRow>& rows);

// A text column of a record: the cell trimmed, at most `length` characters
// (the column's width; 0 for a text without one).  A longer text is refused with a reason naming the
// caption, so the row is skipped instead of failing the whole run.
struct ImportTextColumn
{
    const char* key;
    const char* caption;
    int length;
};
bool ImportTexts(const ImportRow& row, const QList<ImportTextColumn>& columns, QVariantMap* record, QString* reason);

// Finds a record of a list the clerk's box would offer him (the statement
// of its fill) by what a sheet names: its code (without letter case) first,
// then its name (without letter case).  A text no record of the list bears
// is refused like an unknown one; a name two records bear is refused asking
// for the code, never taken at random.  Every import reads its departments,
// partners, stores and persons through it.
class ImportLookup
{
public:
    // How an unknown text is worded: "找不到部门“x”" or "部门不存在：x".
    enum class Wording { NotFound, Missing };
    explicit ImportLookup(QString noun, Wording wording = Wording::NotFound)
        : m_noun(std::move(noun)), m_wording(wording)
    {
    }
    // `sql`: the program's own statement selecting a text, a key and
    // (optionally) a code, in the columns given.
    bool load(QSqlDatabase db, const QString& sql, QString* error, int textColumn = 0, int keyColumn = 1,
              int codeColumn = 2);
    // The key the text names, a null key for an empty text; false with the
    // reason ("<noun>“x”重名，请填写<noun>编号" for a shared name).
    bool keyOf(const QString& text, QVariant* key, QString* reason) const;

private:
    QString m_noun;
    Wording m_wording;
    QHash<QString, QVariantList> m_byCode;  // lower-case code → keys
    QHash<QString, QVariantList> m_byName;  // lower-case name → keys
};

// Persons by code or name.
class PersonLookup
{
public:
    explicit PersonLookup(QString noun = QStringLiteral("人员"),
                          ImportLookup::Wording wording = ImportLookup::Wording::NotFound)
        : m_persons(std::move(noun), wording)
    {
    }
    // `condition`: the program's own text beginning with " and " (a role,
    // a scope) that narrows the persons found.
    bool load(QSqlDatabase db, QString* error, const QString& condition = {});
    // The persons a person box of every role offers the operator.
    bool loadOffered(QSqlDatabase db, QString* error);
    // The person's code, or empty with a reason.
    QString codeOf(const QString& codeOrName, QString* reason) const;

private:
    ImportLookup m_persons;
};

// Departments by name or code among those of the operator's data scope, the
// departments his pickers list: a row naming another department is refused
// as the picker would not offer it.
class DepartmentLookup
{
public:
    bool load(QSqlDatabase db, QString* error);
    // The department's id, a null int for an empty name; false with the
    // reason ("部门不存在：<name>" for a name outside the scope).
    bool idOf(const QString& name, QVariant* id, QString* reason) const;

private:
    ImportLookup m_departs{QStringLiteral("部门"), ImportLookup::Wording::Missing};
};
