#pragma once

#include "core/SheetImport.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The import set-up's rules, without a window: the field maps kept in
// ExcelInsertList, the tables rows may be imported into, and the sink that
// writes a sheet row into such a table.

// The data types of a map row (LType); any other value is a document number.
enum TImportType : int {
    itText = 0,
    itNumber = 1,
    itAmount = 2,
    itDate = 3,
    itPerson = 4,
    itServicePerson = 5,
    itDocumentNumber = 6,
};
QString ImportTypeName(int type);

// A table the set-up imports into.  Only tables listed here are written;
// the map's target columns are checked against the table's own columns.
struct ImportTarget
{
    QString table;
    QString keyColumn;            // the identity, returned by the insert
    QString codeColumn;           // the document number, empty when none
    QString newCodeSql;           // the statement that gives a new number
    QString staffTable;           // rows of (key, C_code) for service persons
    QString operatorColumn;       // the operator id when not imported
    QStringList requiredColumns;  // a blank cell skips the row
    QStringList uniqueColumns;    // a row equal in these is not imported twice
    QString duplicateText;        // the reason given for such a row
    bool hasModes = true;         // "新增"/"修改" offered
};
std::optional<ImportTarget> ImportTargetOf(const QString& table);

// The map of one target table in ExcelInsertList.
class ExcelInsertListStore : public FieldMapStore
{
public:
    explicit ExcelInsertListStore(QString table) : m_table(std::move(table)) {}
    // Gives the whole field list, in PX order.
    bool load(QList<ImportField>& fields, QString* error) override;
    // Writes every row's column letters and tick in one transaction.
    bool save(const QList<ImportField>& fields, QString* error) override;
    // ZDCodeFlag of the first map row, as last loaded.
    int documentNumberFlag() const { return m_codeFlag; }

private:
    QString m_table;
    int m_codeFlag = 0;
};

// What the forms of a target's owner refuse, asked of each row before it is
// written: the subsystem owning the table registers them
// (RegisterTableImportRules), as masterdata knows no subsystem's forms.  A
// row refused gets the reason with its number; nothing of it is written.
class TableImportRules
{
public:
    virtual ~TableImportRules() = default;
    // Once before the rows are converted (the operator's lists).
    virtual bool prepare(QSqlDatabase db, QString* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(error);
        return true;
    }
    // A row just read, columns by their lower-case names: the owner turns
    // what the sheet names into what its column holds (a department's code
    // or name into its id) before the run checks what the columns can hold;
    // false refuses the row with the reason.
    virtual bool convert(QVariantMap& values, QString* reason)
    {
        Q_UNUSED(values);
        Q_UNUSED(reason);
        return true;
    }
    // The box the owner's form gives the figure column `column` (lower
    // case): its cells are read by that box's rule.  Nothing: the rule of
    // the map row's type, a money box's (no sign, four places) or, for an
    // integer column, a whole number without a sign.
    virtual std::optional<FigureBox> figureBox(const QString& column) const
    {
        Q_UNUSED(column);
        return std::nullopt;
    }
    // A record about to be inserted, columns by their lower-case names: the
    // owner may refuse it, or fill what its form fills (the department).
    virtual ImportSink::Outcome checkNew(QSqlDatabase db, QVariantMap& values, QString* reason, QSqlError* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(values);
        Q_UNUSED(reason);
        Q_UNUSED(error);
        return ImportSink::Outcome::Written;
    }
    // The stored row `key` (numbered `code`, locked by the caller) about to
    // get `columns` (lower-case names) and, `staff`, its staff replaced.
    virtual ImportSink::Outcome checkChange(QSqlDatabase db, const QVariant& key, const QString& code,
                                            const QStringList& columns, bool staff, QString* reason, QSqlError* error)
    {
        Q_UNUSED(db);
        Q_UNUSED(key);
        Q_UNUSED(code);
        Q_UNUSED(columns);
        Q_UNUSED(staff);
        Q_UNUSED(reason);
        Q_UNUSED(error);
        return ImportSink::Outcome::Written;
    }
};
// `make` gives the rules of one run into `table`; a later call replaces it.
void RegisterTableImportRules(const QString& table, std::function<std::unique_ptr<TableImportRules>()> make);

enum class ImportMode { Add, Modify };
enum class DuplicateNumber { Skip, Renumber };

// Writes sheet rows into an import target by its map: texts trimmed,
// numbers and amounts by the rule of the owner's box for them
// (TableImportRules::figureBox), dates through IsDateTime
// or a sheet date, persons by code or name among those the person boxes
// offer the operator (his scope, on duty), service persons as a list of
// codes or names separated by blanks or commas.  "新增" inserts (a number
// that exists is skipped or numbered anew); "修改" updates the row with the
// same number, a blank cell (a staff cell naming nobody too) keeping what is
// stored and a staff cell naming persons replacing the staff.  Each row
// passes the rules the table's owner registered.
class TableImportSink : public ImportSink
{
public:
    TableImportSink(ImportTarget target, ImportMode mode, DuplicateNumber duplicates, QString operatorId);
    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return m_target.table; }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

    // The fields of the run (the used ones are converted).
    void setFields(const QList<ImportField>& fields) { m_fields = fields; }

private:
    struct Column
    {
        QString name;  // as the catalog spells it
        QString type;  // the catalog's data type
        int length = 0;
    };
    Outcome insertRow(QSqlDatabase db, QVariantMap values, const QString& code, QVariant* key, QSqlError* error);
    bool writeStaff(QSqlDatabase db, const QVariant& key, const QStringList& codes, bool replace, QSqlError* error);

    ImportTarget m_target;
    ImportMode m_mode;
    DuplicateNumber m_duplicates;
    QString m_operator;
    QList<ImportField> m_fields;
    QHash<QString, Column> m_columns;  // lower-case name
    PersonLookup m_persons;
    std::unique_ptr<TableImportRules> m_rules;
};
