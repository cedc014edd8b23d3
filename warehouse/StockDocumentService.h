#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "warehouse/StockDocument.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

// Σ price × quantity, each product rounded to four places; invalid when a
// line's amount or the sum is out of range.
Decimal4 DocumentMoney(const QList<DocumentLine>& lines);

// What the steps depend on besides the document.
struct StockDocSettings
{
    QString operatorId;
    int approveSeparately = 1;   // parameter 27: 0 = printing also approves
    int postOnApproval = 0;      // parameter 28: 0 post at print, 1 at approval, other never
    int allowNegativeStock = 0;  // parameter 30: exactly 1 skips the approval test

    static StockDocSettings fromLogin();
};

// The steps every stock document form runs: save, print, approve, remove
// (those the kind offers; the others are refused).  The statements are the
// family's columns and the kind's declared ones; the kind's hooks run inside
// the step's transaction (StockDocHooks).
// Each is one transaction (retried whole on a serialization failure or
// deadlock); it re-reads the document's flags under a row lock and runs its
// stock test under locks on the balance rows it tests, so that what it
// tested still holds when it commits.  The service shows no message: the
// outcome carries the text for the form.
// A split source (bit 16) is neither printed, approved nor removed
// (`SupersededRefusal`), and a split piece (bit 64) is not removed
// (`SplitPieceRemovalRefusal`), whichever road asks; a document whose goods
// are on their way out is neither modified nor removed (`OnItsWayRefusal`).
// A document the caller read at a version (`StockDocument::version`, the
// `ShownRecord` of a step) that another save or step has moved since is
// refused with `RecordChangedText` after the state refusals (a document
// printed or approved meanwhile keeps its own message); the version is the
// out row's for two-row kinds, whose every step writes both rows.
class StockDocumentService
{
public:
    StockDocumentService(QSqlDatabase db, TStockDocType kind, StockDocSettings settings);
    // The service the forms use: the program's connection and the logged-in
    // operator's settings.
    static StockDocumentService ofLogin(TStockDocType kind);

    const StockDocTraits& traits() const { return *m_traits; }

    // The print step.  With a render, a step whose output cannot take the
    // pages (no printer and no PDF file) is refused before it runs, so
    // nothing is marked; `render` runs inside the transaction after the
    // marks (a ReportError rolls everything back); the pages go to the
    // output after the commit.  A null render prints nothing.
    using Render = std::function<RenderedReport(QSqlDatabase db, int key)>;

    // A caller's own writes in the step's transaction, after the marks, the
    // posting and the kind's after-marks hook, before the render (a kind's
    // steps that need more than its traits say: shipped quantities, a
    // receipt gathered before the step).  It refuses or fails as a hook does
    // (StockDocStep), and the whole step rolls back.
    using StepWrites = std::function<bool(StockDocStep& step)>;

    // A render given to the save of a kind written approved prints the
    // document the same way ("保存打印").
    StepOutcome save(const StockDocument& doc, const Render& render = {}, const PrintOutput& output = {},
                     const StepWrites& writes = {});

    StepOutcome print(const ShownRecord& doc, const Render& render, const PrintOutput& output = {},
                      const StepWrites& writes = {});

    StepOutcome approve(const ShownRecord& doc, const StepWrites& writes = {});
    // `writes` run after the approval test, before the reversal copies and
    // the delete (the lines are still there to read).
    StepOutcome remove(const ShownRecord& doc, const StepWrites& writes = {});

    // Locks, in the order of store, goods and state, every balance row the
    // saves of `docs` may lock (creating the missing ones), inside the
    // caller's transaction: a caller saving many documents in one
    // transaction takes them all before the first save, so that two such
    // callers sharing goods wait for each other instead of each holding a
    // row the other needs, as the saves alone, document after document, do.
    bool lockBalances(const QList<StockDocument>& docs, QSqlError& error) const;

    // The refusal texts of the stock tests.
    static QString shortageText(const QString& selfCode, const QString& goodsName, const QString& tail);
    // The refusal of a line above zero on a kind whose lines are stored
    // negated, naming the line (from 1) and its goods when known.
    static QString wrongSignText(int lineNo, const DocumentLine& line);

private:
    struct Rows;
    // A document's lines by the side of the stock they move.
    struct Sides
    {
        QList<DocumentLine> outLines;
        QList<DocumentLine> inLines;
        int inStore = 0;
    };
    Sides sidesOf(const StockDocument& doc) const;
    enum class Balances { None, Lock, LockAndTest };
    Balances approvalBalances() const;
    bool lockRows(int key, Rows& rows, QSqlError& error, Balances balances = Balances::None);
    bool mark(const Rows& rows, int bits, QSqlError& error);
    bool post(const Rows& rows, StepOutcome& out, QSqlError& error);
    StepOutcome finish(bool ok, StepOutcome out, const QSqlError& error, const QString& failure);
    bool refuseMissingStep(DocumentStep step, StepOutcome& out) const;
    bool runAfterMarks(DocumentStep step, const StockDocument* doc, const QList<int>& keys, StepOutcome& out,
                       QSqlError& error, const StepWrites& writes = {}) const;

    QSqlDatabase m_db;
    const StockDocTraits* m_traits;
    StockDocSettings m_settings;
};
