#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"
#include "masterdata/PartnerLedger.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

// The stock documents: one header row in StoreGoodsInOut (two for the
// two-row kinds, one per side, sharing InOutNo) and its lines in
// StoreGoodsInOutDetail.  Kinds, state bits, follow-on bits and what differs
// between the kinds.

// InOutType: the stock kinds.  The kinds of other subsystems are declared,
// and registered, in their own folders (sales/SalesKinds.h …).  No form
// writes 6 to 10, 14 or 15.
enum TStockDocType : int {
    sdOtherReceipt = 0,
    sdOtherIssue = 1,
    sdTransfer = 2,
    sdStockCount = 3,
    sdAssembly = 4,
    sdStockPriceAdjust = 5,
};

// InOutFlags.  Bits 2 and 4 are never cleared.  Bit 32 means "followed up"
// only; the pieces of a sales batch split carry 64.
enum TDocStateFlag : int {
    dsOutSide = 1,
    dsPrinted = 2,
    dsChecked = 4,
    dsSplit = 8,
    dsSuperseded = 16,
    dsFollowedUp = 32,
    dsSplitPiece = 64,
};

// YewuFlag.  4 and 8 are whole values (the materials of a service order),
// never combined.
enum TYewuFlag : int {
    yfDelivery = 1,
    yfInstallation = 2,
    yfChargedMaterial = 4,
    yfWarrantyMaterial = 8,
    yfInstallDispatched = 128,
};

// The name the document viewer shows for a row of a kind: its caption, with
// the side for a two-row kind ("调拨单-出库" …); empty for a kind not held.
QString StockDocTypeText(int inOutType, int inOutFlags);

// A split source (bit 16) stands for nothing any more, its pieces do: no
// road prints, approves, edits or deletes it.  The refusal names the
// operation ("打印", "审核", "修改", "删除").
QString SupersededRefusal(const QString& operation);
// A document whose dispatch is open (its goods on their way out, or its
// installation dispatched; `DispatchOpenValue`) stays as it went: no road
// modifies, splits or deletes it until its dispatch is cancelled or it is
// approved.
// The refusal names the operation ("修改", "分批", "删除").
QString OnItsWayRefusal(const QString& operation);
// Whether a row of StoreGoodsInOut (under `alias`, none: its columns bare) is
// on its way out, as a selected value; the rule is the server's
// stock_row_on_its_way, the one every hold and test reads.
QString OnItsWayValue(const QString& alias = {});
// Whether a row is dispatched for installation and not yet approved, as a
// selected value.
QString InstallationDispatchOpenValue(const QString& alias = {});
// Whether a row's dispatch is open, as a selected value: on its way out, or
// dispatched for installation though its kind holds no goods (a return),
// whose installation order would be left for a document that is gone.
// What no road modifies, splits or deletes (`OnItsWayRefusal`).
QString DispatchOpenValue(const QString& alias = {});
// A split piece (bit 64) is not deleted: its source keeps the receivable,
// the money received and, when shipped at print, the order's quantities.
QString SplitPieceRemovalRefusal();
// Nor is a split piece moved to another partner: the receivable and the
// money received it shares with the other pieces stay with its source, so
// the piece would leave them on the old partner.
QString SplitPiecePartnerRefusal();

// Whether a kind names the customer fields after the supplier's contact.
bool StockDocHasSupplierContact(int inOutType);

// The steps a stored document's flags still allow (DocumentStep bits; StepSave
// is changing it): save and print until it is printed, approval once printed
// until approved, delete until approved; none once a batch split superseded
// it.  The service's steps refuse the others whatever a form offers.
int StockDocStepsOpen(int inOutFlags);

// Which stock test a kind's steps run on its out lines.
enum class StockTest {
    None,          // in documents
    OutLines,      // save: KC - KD - quantity (GoodsFlag & 2 exempt); approval: KC - quantity unless parameter 30 = 1
    CurrentStock,  // at save, always: KC - quantity (price adjustment)
    NegatedInLines,  // as OutLines, on in lines whose negative quantities take stock away (purchase return)
};

// The sign the quantities of a kind's lines must have.  The save refuses a
// line of any other sign, whatever filled it (dialog, import, plan, order).
enum class LineQuantities {
    Any,
    Positive,       // each above zero
    StoredNegated,  // goods coming back (the returns): typed and imported positive, stored negated, none above zero
};

// When a kind posts its amount to the partner ledger.  A posting that needs
// more than these rules is written by the kind's after-marks hook.
enum class LedgerPosting {
    None,
    ByParameters,  // at print or approval as parameters 27 and 28 say, at most once
    Revaluation,   // at save, the in total less the out total, on the in row
};

// A document as the form holds it before a save.
struct StockDocument
{
    int key = 0;        // the stored row (two-row kinds: the out row); 0 for a new document
    QString version;    // the stored row's version as the form read it (RowVersion); empty: not compared
    QString number;     // kept when not blank, else numbered at save
    QDateTime date;     // invalid: the server's time
    int storeId = 0;    // two-row kinds: the out store
    int inStoreId = 0;  // two-row kinds: the in store
    int clientId = 0;   // 0: none
    int departId = 0;   // 0: none
    QString sellMan;
    QString shiyongMan; // empty: none
    QString userName, userTele, userAddress, note, yewuCode;
    int yewuFlag = 0;
    // The pick-up date (transfers): set, it is written (invalid: null);
    // unset, a stored row keeps its own.
    std::optional<QDateTime> songhuoDate;
    // The lines as the form holds them (goods, state, quantity, price and
    // note are written; a blank state is "成品").  One-row kinds: the lines;
    // two-row kinds: the out lines.
    QList<DocumentLine> lines;
    QList<DocumentLine> inLines;  // two-row kinds: the in lines
    // The values of the kind's own header columns, by column name.
    QVariantMap extra;
};

// A column a kind writes besides the family's: its name in StoreGoodsInOut
// (header) or StoreGoodsInOutDetail (lines) and how its value is bound.
// Values travel in `StockDocument::extra` / `DocumentLine::extra`: text,
// int, Decimal4 for money, QDateTime for times; a missing value is null.
// A line column may instead be computed by the server in the lines' one
// insert: `value` is then its SQL value over the unnested line `l` (l.goods,
// l.state, l.amount, l.price) and the header's bound values (:store, :client,
// :sellMan and :h_ + a declared header column's name); the line's own value
// is not written.
struct StockDocColumn
{
    enum Type { Text, Integer, Money, Time };
    StockDocColumn() = default;
    StockDocColumn(QString columnName, Type columnType = Text, QString serverValue = {})
        : name(std::move(columnName)), type(columnType), value(std::move(serverValue))
    {
    }
    QString name;
    Type type = Text;
    QString value;  // lines only; empty: the line's bound value
};

// What a step hook sees: the step's connection inside its transaction, the
// document (save) or its rows (print, approval), and the outcome.  A hook
// refuses by setting `out.status = Refused` with the message and the field,
// or fails by setting `error`; either way it returns false and the whole
// step rolls back.
struct StockDocStep
{
    DocumentStep step;
    QSqlDatabase db;
    const StockDocument* document;  // save only
    QList<int> keys;                // the document's rows, once written
    StepOutcome& out;
    QSqlError& error;
    QString operatorId;
};

// The code a kind adds to the service's steps, each inside the step's one
// transaction.  Empty hooks do nothing.
struct StockDocHooks
{
    // Before a line is written (save): values the line computes (commission).
    std::function<bool(StockDocStep&, DocumentLine& line)> perLine;
    // After the marks of save, print and approval (and the posting): extra
    // writes such as shipped quantities.
    std::function<bool(StockDocStep&)> afterMarks;
    // The number of a new document of a kind whose series is 0.
    std::function<bool(StockDocStep&, QString& number)> number;
};

struct StockDocTraits
{
    TStockDocType kind = sdOtherIssue;
    int series = 0;               // numbering series; 0: numbered by its own steps
    QString caption;              // the form's caption, the module of its logs
    int deleteRight = 0, printRight = 0, approveRight = 0;
    std::optional<TLedgerDataType> ledger;
    bool twoRows = false;         // an out row and an in row with one number
    bool outSide = false;         // one-row kinds: the row's side
    StockTest test = StockTest::None;
    bool costOnOutLines = true;   // out lines get CBPrice at save
    bool costIsLinePrice = false; // ... their own price (the price adjustment's old price), not the store's cost
    LedgerPosting posting = LedgerPosting::None;
    LineQuantities quantities = LineQuantities::Any;
    bool approvedAtSave = false;      // written printed and approved by the save
    bool distinctStores = false;      // two-row kinds: the out and in store must differ
    bool twoStores = false;           // two-row kinds: the out and in store are chosen apart
    bool inLinesRequired = false;     // only the in lines must not be empty (the assembly)
    int steps = AllDocumentSteps;     // the steps the kind offers (DocumentStep bits)
    // The save's refusals of a missing responsible person and, when set, of
    // a missing partner (empty: the partner may be left out).
    QString personMissing = QStringLiteral("请选择责任人！");
    QString partnerMissing;
    // The kind's own columns besides the family's, written by every save and
    // read with the document.
    QList<StockDocColumn> headerColumns;
    QList<StockDocColumn> lineColumns;
    StockDocHooks hooks;
    // The kind the money voucher handed off at its print or approval opens
    // with (the sales receipt's, the purchase payment's); 0: none.
    int moneyVoucherKind = 0;
    // The ledger kinds that count as this kind's own posting: a save removes
    // them before it writes again, and one of them stands for the posting
    // (a purchase receipt's and return's count as each other's); empty: the
    // kind's ledger alone.
    QList<TLedgerDataType> ownPostings;
    // The customer fields name the supplier's contact.
    bool supplierContact = false;
    // What the counts and lists outside the kind's owner take it for
    // (StockKindRole bits, core/StockKindRoles.h).
    unsigned roles = 0;
    // The kind's name in the movement lists; empty: the caption.
    QString movementName;
    // Its item in the movement query's 单据类型; empty: its movement name.
    QString movementChoice;
    // The template its prints render with; empty: the caption.
    QString printTemplate;

    bool offers(DocumentStep step) const { return (steps & step) != 0; }
    QString templateName() const { return printTemplate.isEmpty() ? caption : printTemplate; }
};

// The traits of a kind that has a writer; null for the others.
const StockDocTraits* StockDocTraitsOf(int inOutType);

// Every kind with a writer: the stock kinds, then the registered ones.
QList<const StockDocTraits*> StockDocKinds();

// The traits of a kind the program writes; a kind nobody registered stops
// the program, naming it (its subsystem's registration was not called).
const StockDocTraits& RegisteredStockDocTraits(int inOutType);

// A row of a kind's traits, as the kinds' tables write them.
StockDocTraits MakeStockDocTraits(TStockDocType kind, int series, const char* caption, std::array<int, 3> rights,
                                  std::optional<TLedgerDataType> ledger, bool twoRows, bool outSide, StockTest test,
                                  LedgerPosting posting, LineQuantities quantities, bool approvedAtSave);

// Adds a kind at start-up (a subsystem's registration, beside its forms).
// Refused, with the reason, when the kind is held already or a declared
// column is no plain name, is one the family writes itself, or is not a
// column of its table (StoreGoodsInOut for the header, StoreGoodsInOutDetail
// for the lines) as the schema has it.  Registered before the program's
// connection is open, the kind is checked against the schema when a service
// first opens it (VerifyStockDocColumns).
bool RegisterStockDocKind(const StockDocTraits& traits, QString* refusal = nullptr);
// A subsystem's kinds at its start-up: a refusal is a fault of the program,
// which stops naming the subsystem and the reason.
void RegisterStockDocKinds(const char* subsystem, std::initializer_list<StockDocTraits> kinds);

// The kinds, stock kinds and registered ones, whose roles hold any of
// `roles`, as an SQL list ("16, 17"; "-1" when none).  `side`: only those
// with rows on that side (In, Out); Any: all.
enum class StockSide { Any, In, Out };
QString StockDocKindList(unsigned roles, StockSide side = StockSide::Any);

// The movement lists' name of every kind ("采购入库单" …) as an SQL case over
// `column`, and the kinds whose rows show their side ("出库", "入库").
QString StockDocMovementNameSql(const QString& column);
QString StockDocSidedKinds();

// Checks the kinds registered without a connection against the tables of
// `db`, until each has been read once (a lost connection leaves them for the
// next call); false with the first misfit in `refusal`.
bool VerifyStockDocColumns(QSqlDatabase db, QString* refusal = nullptr);
