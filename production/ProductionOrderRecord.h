#pragma once

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/DocumentStep.h"
#include "core/OrdersRecord.h"
#include "core/RecordVersion.h"
#include "core/SqlFilters.h"
#include "masterdata/Journal.h"
#include "platform/report/ReportOutput.h"
#include "production/MaterialPlaces.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Production orders and outsourcing orders: rows of MadeInfoMaster, one
// product each, with their material lines in MadeInfo_Stuff.  InOutFlags
// carries only dsPrinted (2) and dsChecked (4) (warehouse/StockDocument.h).
enum TMadeOrderType : int {
    moProductionOrder = 0,
    moOutsourcingOrder = 1,
};

// MadeInfo_Log.SFlag.
enum TProductionLogKind : int {
    plSystemEntry = 0,
    plTrackingEntry = 1,
};

// What tells the two kinds apart.
struct MadeOrderTraits
{
    TMadeOrderType kind = moProductionOrder;
    int series = 0;            // numbering series (TXuhaoNo)
    QString caption;           // "生产单": texts, the module of the operation log
    int partnerKind = 1;       // ClientInfo.LeixingFlag of the partner
    QString TDM_data::*partnerScope = nullptr; // the operator's scope text for the partner
    bool partnerRequired = false;
    QString partnerMissingText; // the refusal when a required partner is missing
    int entryRight = 0;        // the menu right; the buttons add 2..7 (modify … pictures)
    QString templateName;      // the default print template, "Report/<name>.rmf"
    // What the entry form shows of the kind: the partner's label, whether a
    // safety officer is entered and the quality inspector's label.
    QString partnerLabel;
    bool safetyOfficer = true;
    QString inspectorLabel;
    int paymentRight = 0;      // "付款" of an approved order; 0: none
    // After its approval the form shows the order alone (else the list
    // drops it, unless the form was opened for that order).
    bool approvedShownAlone = false;

    int modifyRight() const { return entryRight + 2; }
    int deleteRight() const { return entryRight + 3; }
    int printRight() const { return entryRight + 4; }
    int approveRight() const { return entryRight + 5; }
    int trackingRight() const { return entryRight + 6; }
    int picturesRight() const { return entryRight + 7; }
};

const MadeOrderTraits& MadeOrderTraitsOf(TMadeOrderType kind);

// An order as the entry form reads it, one shape for its list, its key load
// and its read by key: the document family's header columns (the key as
// InOutRecnum, the maker as ZDMan and MakerName, times as text), the
// order's own and its version (RowVersion), over `a`.
QString MadeOrderDocumentSelect();
// The orders of a kind the entry form lists: not deleted, in the operator's
// department, store, partner (stores or suppliers by the kind) and goods
// scope, the operator's own when `ownOnly`; by key.
SqlCondition MadeOrderListStatement(const MadeOrderTraits& traits, bool ownOnly, const QString& operatorId);

// One material line as the order forms edit it.
struct MadeOrderLine
{
    int key = 0;          // RecNum as stored (lines are written anew at each save)
    int goodsCode = 0;
    QString goodsState;   // blank: "成品"
    Decimal4 amount;
    Decimal4 price;
    QString notes;
};

// A header as the order forms write it.  Ids of 0 and blank texts are
// stored as NULL; invalid dates (and those before 1901-01-02) as NULL.
struct MadeOrder
{
    int key = 0;          // 0: new
    QString version;      // the order's version as the form read it (RowVersion); empty: not compared
    QString number;       // a new order's typed number; empty: numbered by the save
    QDateTime date;
    int storeId = 0;
    int clientId = 0;
    int departId = 0;
    QString sellMan, safeMan, massMan;
    QString userName, userTele, userAddress, notes;
    int goodsCode = 0;
    std::optional<Decimal4> madeNumber; // empty: not a number (refused)
    std::optional<Decimal4> madePrice;  // empty: NULL, the amount counts it as 0
    QDateTime beginDate, endDate;
    QString planNumber;       // OldInOutNo
    QString quotationNumber;  // MadeBaoCode
    QString designCode;
    QList<MadeOrderLine> lines;
};

// A stored figure read as text (numeric::text): NULL as 0.
Decimal4 StoredDecimal(const QVariant& text);

// Stored dates before this day are shown as empty.
inline const QDate FirstShownDate(1901, 1, 2);
// A stored date as the forms show it: NULL for none and for the old
// stand-ins of "no date" before 1901-01-02.
QVariant ShownOrderDate(const QVariant& stored);

// The journal rows an order owns (its payments): an outsourcing order's
// 委托付款 rows (kind 13, as Journal::DocumentRows finds them); none for a
// production order.  They follow the order's partner when a save changes it
// (DocumentPartner::move); a free voucher quoting its number stays.
Journal::DocumentRows MadeOrderPayments(TMadeOrderType kind, int key, const QString& number);

// Values the lists work out, as SQL over the order's (material line's)
// alias: the quantity not yet received ("未入库数"), the unpaid balance of an
// outsourcing order, and the material left on the floor ("剩余数量"), which
// under parameter 42 = 1 counts only what was issued.
QString NoSuccNumberSql(const QString& alias);
QString UnpaidAmountSql(const QString& alias);
QString MaterialLeftSql(const QString& alias, int materialControl);

// The material lines of an order, in their order, with the goods' data.
QList<DocumentLine> MadeOrderLines(QSqlDatabase db, int key, QSqlError* error = nullptr);

// The product an order is made of, as the entry form shows it: its code,
// its name with model and style, and its step category (-1: none).
struct MadeOrderProduct
{
    QString selfCode;
    QString name;
    int stepNode = -1;
};
std::optional<MadeOrderProduct> MadeOrderProductOf(QSqlDatabase db, int goodsCode);

// What an approved production plan gives an order made from it: its
// header's store, partner, department, salesman, notes and user, the planned
// product and quantity, and its lines.
struct PlanForOrder
{
    int key = 0;
    QString number;           // as stored, whatever the letter case typed
    int storeId = 0, clientId = 0, departId = 0;
    QString sellMan, notes, userName, userTele, userAddress;
    std::optional<Decimal4> planned;
    int goodsCode = 0;
    QList<DocumentLine> lines;
};
// The approved production plan of that number; none when there is none,
// and when the read failed, `error` then saying why.
std::optional<PlanForOrder> ApprovedPlanForOrder(QSqlDatabase db, const QString& number, QSqlError* error = nullptr);

// The steps of one kind on one connection, on the orders record (its
// steps' locks, refusals, print marks and state reads) with the hooks of a
// production order.  Each runs in one transaction
// that first re-reads the order `for update`, so that an order approved
// meanwhile at another workstation is refused; each returns what the form
// shows and shows nothing itself.  An order read at a version (`MadeOrder::
// version`, a step's `ShownRecord`) that has moved since is refused with
// `RecordChangedText` after the state refusals.  Each writes its order-log entry and its
// operation-log row inside the step (one statement under a savepoint:
// their failure does not undo the step).
class ProductionOrderRecord : protected OrdersRecord
{
public:
    ProductionOrderRecord(QSqlDatabase db, TMadeOrderType kind, QString operatorId);

    const MadeOrderTraits& traits() const { return m_traits; }

    // Writes the header with InOutFlags 0 and the operator as InputMan, and
    // replaces the lines.  DJMoneys = MadeNumber × MadePrice.  A new order
    // takes the typed number, else the next of its series, else its key as
    // text.  Sets order.key and order.number.  The payment columns are never
    // written: an order with payments (a paid sum or a payment row of
    // kind 13) keeps its amount, and a save that would change it is refused
    // naming the payments; a changed partner takes the order's payments
    // (MadeOrderPayments).
    StepOutcome save(MadeOrder& order);

    // Marks the order printed.  With a render (the default: the kind's
    // template), the output must be able to take the pages (else nothing is
    // marked); the pages are rendered inside the step and sent to the
    // output after the commit.
    using OrdersRecord::Render;
    StepOutcome print(const ShownRecord& order, const PrintOutput& output = {});
    StepOutcome print(const ShownRecord& order, const Render& render, const PrintOutput& output = {});

    // The privileged print: the order printed again whatever its state,
    // counting PrintNum only (flags, printer and print date stay); logged
    // "特权打印" + caption.
    using OrdersRecord::reprint;

    // Approves a printed order and adds its quantity to the production
    // plan's and the quotation's fulfilled quantities.
    using OrdersRecord::approve;

    // Deletes an order that is neither approved nor paid, with its lines,
    // step and dispatch rows, log entries and pictures.  Asks nothing.
    StepOutcome remove(const ShownRecord& order);

    using OrdersRecord::isApproved;
    using OrdersRecord::stateText;

    // The kind's default print: the order and its lines on the template.
    RenderedReport render(QSqlDatabase db, int key) const;

protected:
    void logStep(int key, const QString& step, const QString& number) override;
    bool afterApproval(const Locked& row, QSqlError& error) override;
    bool refuseRemoval(int key, const Locked& row, std::optional<StepOutcome>& refusal, QSqlError& error) override;
    bool removeDependents(int key, QSqlError& error) override;

private:
    struct Made;
    // The numbers of the order's payment rows in the journal (SyType 13).
    bool paymentsOf(int key, QStringList& numbers, QSqlError& error);
    void writeLogs(int key, const QString& orderNote, const QString& operationNote);

    const MadeOrderTraits& m_traits;
};
