#pragma once

#include "core/DocumentLineImport.h"
#include "core/SheetImport.h"
#include "sales/SalesSteps.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SpreadsheetReader;

// Importing sales documents from a sheet: which column holds which field
// ("SYS.INI", section "SetSellInfoQuery") and the run that turns the rows
// into documents saved through the sales steps, as the sales form saves them.
namespace SalesImport {

extern const QString Section;
// The keys of the section, which are also the field keys.
extern const QString SourceKey;     // 原单号
extern const QString DateKey;       // 销售日期
extern const QString PartnerKey;    // 门店
extern const QString DepartKey;     // 部门
extern const QString SellManKey;    // 销售人员
extern const QString MemoKey;       // 备注
extern const QString DeliveryKey;   // 送货日期
extern const QString InstallKey;    // 安装日期

// The 17 fields in the order of the map; required: date, store partner,
// goods number, quantity and price.
QList<ImportField> fields();
// Every required field shows a column.
bool hasRequiredColumns(const QList<ImportField>& fields);

// Which store partners, departments and salespersons an import may name: the
// program's own conditions beginning with " and " (empty: any).
struct Scope
{
    QString partners;  // over ClientInfo
    QString departs;   // over Department
    QString sellMen;   // over DepartPeson
    // The logged-in operator's scopes; salespersons of the salesperson role
    // (unless parameter 3 lists every role), in use.
    static Scope ofLogin();
};

// The last run over the worksheet `sheet` of the file at `path` when it
// never finished (its parts written up to a row, the rest never reached):
// where it goes on.  None when that run finished, or no run was kept.
std::optional<ImportRunMark> unfinishedRun(QSqlDatabase db, const QString& path, const QString& sheet);

// Counts of a run in documents.
struct Counts
{
    int written = 0;
    int refused = 0;
};

} // namespace SalesImport

// The section "SetSellInfoQuery": a key that is missing is written empty
// before the map is read, one by one, so that a map saved without some
// column keeps the others.
class SalesImportFieldMapStore : public IniFieldMapStore
{
public:
    SalesImportFieldMapStore() : IniFieldMapStore(SalesImport::Section) {}
    bool load(QList<ImportField>& fields, QString* error) override;
};

// The rows become sales documents: grouped by source number when that column
// is mapped (rows of one number need not be consecutive), else one document a
// row; a row without a goods number is passed over.  A document's header is
// its first row's (date, store partner, department, salesperson, texts,
// delivery and installation dates; the source number goes into the remark),
// its store the one given; its lines are checked as the line import checks
// them, at the goods' list price as the original price.  Every row is
// converted before any write; at the write of a document's first row the
// whole document is saved through the sales steps under a savepoint of the
// run's transaction.  The run commits every few hundred rows: each save moves
// its goods' balance rows, and a transaction of thousands of documents would
// walk every version of them the earlier saves left.  A part begins only at a
// row before which every document begun has all its rows, so a document is
// never split and a stop leaves the sheet saved up to one row.  A part may
// grow past twice its length only while one document of consecutive rows
// alone holds it open: where a document whose rows stand apart would hold it
// open longer, the sheet is refused before any row is saved, naming the
// document, as one transaction would otherwise hold the balance rows of every
// goods item it sells until the end of the run; each part
// locks the balance rows of all its documents first, in the order of store,
// goods and state, so that two stations importing goods they share wait for
// each other.  A document with a value that cannot be used, or one the save
// refuses (stock short, …), is not written and is listed once with its
// source number, row and reason; a database error rolls its part back and
// stops the run, the parts before it written, the result naming the first
// row of the first document not saved.
class SalesImportSink : public ImportSink
{
public:
    SalesImportSink(SalesStepSettings settings, SalesImport::Scope scope, int storeId, const SpreadsheetReader& sheet,
                    const QList<ImportField>& fields, int firstRow, int lastRow);
    ~SalesImportSink() override;

    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;
    bool finish(QSqlDatabase db, ImportResult& result, QSqlError* error) override;
    int recordsPerTransaction() const override;
    bool partMayBeginAt(const QVariantMap& record, qsizetype recordsInPart, QString* refusal) const override;
    bool beginPart(QSqlDatabase db, const QList<QVariantMap>& records, QSqlError* error) override;
    bool partWritten(QSqlDatabase db, int nextRow, QSqlError* error) override;
    // Each part keeps the run's mark for this file's worksheet, with the
    // row the next part begins at; the last marks the run finished
    // (SalesImport::unfinishedRun reads it).
    void keepRunMark(const QString& path, const QString& sheet);
    bool plansForTheRowsAsTheyStand() const override { return false; }

    // The documents of the parts committed.
    SalesImport::Counts counts() const;
    // The saved documents' keys (of the parts committed), in the order of
    // their first rows.
    QList<int> writtenKeys() const;

private:
    struct Pending;
    struct Partner
    {
        int id = 0;
        QString name;
    };
    bool header(const ImportRow& row, Pending& doc, QString* reason) const;
    bool line(const ImportRow& row, Pending& doc, QString* reason);
    static int idOf(const ImportLookup& lookup, const QString& text, QString* reason);
    // `committedOnly`: of the parts committed; else of the attempts made.
    SalesImport::Counts countsOf(bool committedOnly) const;

    SalesStepSettings m_settings;
    std::unique_ptr<SalesSteps> m_steps;  // on the run's connection, made in prepare
    SalesImport::Scope m_scope;
    int m_storeId;
    bool m_grouped;  // the source number is mapped
    DocumentLineImportSink m_lines;
    PersonLookup m_sellMen;
    ImportLookup m_partners{QStringLiteral("门店")};
    ImportLookup m_departs{QStringLiteral("部门")};
    QHash<QString, int> m_lengths;         // header column → its width
    QList<std::shared_ptr<Pending>> m_docs;
    QHash<QString, int> m_docOfSource;
    QHash<int, int> m_docOfRow;  // sheet row → document
    int m_docOfLastRow = -1;     // the document of the last row converted that has one
    // Per document (in the order of their first rows): the last row of it or
    // of any document before it; made when the parts are cut.
    mutable QList<int> m_reachedRows;
    QString m_markPath;   // empty: the run keeps no mark
    QString m_markSheet;
    QString m_runToken;   // the run's own, so that a retried part writes its mark once
};

// The whole import without a window: `storeId` the store of every
// document, `settings` those of the sales steps, `scope` what it may name.
ImportResult ImportSalesDocuments(QSqlDatabase db, const SalesStepSettings& settings, const SalesImport::Scope& scope,
                                  int storeId,
                                  const SpreadsheetReader& sheet, const QList<ImportField>& fields, int firstRow,
                                  int lastRow, const std::function<void(int done, int total)>& progress = {},
                                  SalesImport::Counts* counts = nullptr);
