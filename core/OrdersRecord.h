#pragma once

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/DocumentLineImport.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "platform/report/ReportOutput.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <functional>
#include <optional>

// Plans and orders: purchase plans, sales orders and production plans, rows
// of OrderInOut with their lines in OrderInOutDetail.  They move no stock;
// approved, they are the source the stock documents take lines from.
enum TOrderDocType : int {
    odPurchasePlan = 0,
    odSalesOrder = 1,
    odProductionPlan = 2,
};

// The state bits of InOutFlags on OrderInOut.
enum TOrderStateFlag : int {
    ofOutSide = 1,
    ofPrinted = 2,
    ofChecked = 4,
    ofRejected = 128,
};

// What tells the kinds apart; the order forms of widgets/ read it.
struct OrderKindTraits
{
    TOrderDocType kind = odSalesOrder;
    int series = 0;        // numbering series (TXuhaoNo)
    int startFlags = 0;    // the whole InOutFlags every save writes
    QString caption;       // the entry form's caption, the module of its logs
    int partnerKind = -1;  // ClientInfo.LeixingFlag of the partner; -1: no partner
    QString TDM_data::*partnerScope = nullptr; // the operator's scope text for the partner
    int personRole = -1;   // role kind of the responsible person (FillPersonCombo); -1: none
    QString partnerLabel, nameLabel, phoneLabel, expectedDateLabel;
    QString expectedDateTitle{};  // the lists' date kind and column; empty: expectedDateLabel
    QString expectedDateInLists() const { return expectedDateTitle.isEmpty() ? expectedDateLabel : expectedDateTitle; }
    QString numberTitle = QStringLiteral("订单号");         // the lists' number column
    QString numberFilterLabel = QStringLiteral("订 单 号");  // the query panel's number filter
    bool writesAddress = false;
    bool partnerRequired = true;  // the save wants a partner (kinds with one)
    bool linesRequired = true;    // "商品列表不能为空！"
    bool plansGoods = false;      // one planned product (PlanGoodscode) in the header
    int entryRight = 0, approveRight = 0, queryRight = 0, pendingRight = 0;
    LineImport::Kind lineImport{};  // the entry's line import; without a caption: none
    QString priceField;    // the goods' price a new line starts from
    QString lineNoun = QStringLiteral("商品");  // what a line holds ("新增" + noun)
    bool reprintKeepsPrinter = false;  // a privileged print counts only PrintNum
};

const OrderKindTraits& OrderDocTraitsOf(TOrderDocType kind);

// The header list an order entry form reads: the order's key under the
// family's name (InOutRecnum), its columns and dates as text, the maker's
// name (MakerName) and the row's version (RowVersion), with a planned
// product's number and name when the kind plans one; no WHERE clause yet.
QString OrderHeaderSelect(bool plansGoods);
// The order query's lines with their headers, goods and names (each name
// from a keyed join), ending inside the WHERE clause.
QString OrderLinesDesign();

// One line: the goods, state ("成品" when blank), quantity, price, note;
// `key` (MXRecNum) and `fulfilled` (FHAmount) as stored.
struct OrderLine
{
    int key = 0;
    int goodsCode = 0;
    QString goodsState;
    Decimal4 amount;
    Decimal4 price;
    QString notes;
    Decimal4 fulfilled;
};

// A header as the entry forms write it.  Ids of 0 are stored as NULL (but
// the store, which is required).
struct OrderDocument
{
    int key = 0;          // 0: new
    QString version;      // the header's version as the form read it (RowVersion); empty: not compared
    QString number;       // empty: numbered by the save
    QDateTime date;
    int storeId = 0;
    int clientId = 0;
    int departId = 0;
    QString sellMan;
    QString userName, userTele, userAddress;
    QDate expectedDate;   // DaohuoDate
    QString note;
    int planGoods = 0;    // production plans
    std::optional<Decimal4> planNumber;
    QList<OrderLine> lines;
};

// A line's remaining quantity, SyFHAmount.
inline constexpr char OrderRemainderSql[] = "coalesce(Amount, 0) - coalesce(FHAmount, 0)";

// An operation-log row a step writes inside its transaction: the module and
// the remark before the header's number.  An empty module writes none.
struct OrderStepLog
{
    QString module;
    QString remark;
};

// The steps of one kind.  Each runs in one transaction that first re-reads
// the header's InOutFlags under a row lock, so a header approved meanwhile
// at another workstation is refused; each returns what the form shows.
// A header read at a version (`OrderDocument::version`, a step's
// `ShownRecord`) that has moved since is refused with `RecordChangedText`
// after the state refusals.  Lines change only with their header (the
// save, a rejection's notes) until it is approved.
class OrdersRecord
{
public:
    OrdersRecord(QSqlDatabase db, TOrderDocType kind, QString operatorId);
    virtual ~OrdersRecord() = default;
    OrdersRecord(const OrdersRecord&) = default;

    const OrderKindTraits& traits() const { return *m_traits; }

    // Writes the header (numbered from the kind's series at the first save,
    // else its key as text), its lines and the kind's starting flags;
    // clears the rejection's operator and date.  Sets doc.key and doc.number.
    StepOutcome save(OrderDocument& doc);
    StepOutcome print(const ShownRecord& doc);
    // The print that also renders: refused unless the pages can go out
    // (CanPrintTo); `render` runs inside the step's transaction after the
    // mark and the pages go to `output` after the commit.
    using Render = std::function<RenderedReport(QSqlDatabase db, int key)>;
    StepOutcome print(const ShownRecord& doc, const Render& render, const PrintOutput& output);
    // Privileged print of a printed header, approved or not: rendered and
    // counted (PrintNum, PrintMan, PrintDate; PrintNum alone for kinds whose
    // traits keep the printer) in one transaction; the pages go out after
    // the commit.
    StepOutcome reprint(const ShownRecord& doc, const Render& render, const PrintOutput& output);
    // `log`: the operation-log row written with the step (rolled back with it).
    StepOutcome approve(const ShownRecord& doc, const OrderStepLog& log = {});
    // `lineNotes`: MXRecNum → the line's new note.
    StepOutcome reject(const ShownRecord& doc, const QString& note, const QList<std::pair<int, QString>>& lineNotes = {},
                       const OrderStepLog& log = {});
    // Refuses approved headers and those with fulfilled lines; then asks
    // first and logs, unless the caller (a form that asks and logs) has
    // asked already.
    StepOutcome remove(const ShownRecord& doc, bool askFirst = true);

    // "单据已审核", "单据已打印未审核" or "单据未打印未审核"; empty when the
    // header is not there.
    QString stateText(int key);
    // Whether the header is approved as the database holds it now (false
    // when it is not there or cannot be read).
    bool isApproved(int key);

    // The steps a header's flags still allow (DocumentStep bits; StepSave is
    // changing it): every step but approval until it is approved, approval
    // once printed; none once approved.  The steps refuse the others.
    static int stepsOpen(int flags);

    // The lines a document takes from the approved header of this kind with
    // that number, by parameter 23: 0 only lines with a remaining quantity,
    // with it; 1 every line with its full quantity; any other value every
    // line with its remaining quantity.  Nothing when there is no such
    // header ("该单不存在或未审核！").
    std::optional<QList<OrderLine>> linesToTake(const QString& number, int parameter23, QSqlError* error = nullptr);

    // The kind's print layout (its caption: "销售订单"): header with the
    // names, state text and lines ("lines"); throws ReportError.
    static RenderedReport render(QSqlDatabase db, int key, const QString& templateName);

protected:
    // Where a kind's headers lie and what its steps say where kinds differ:
    // the plans and orders of OrderInOut, or the orders of another header
    // table built on this record (their lines go with the header).
    struct Shape
    {
        QString table;              // the header table
        QString keyColumn;          // its key
        int kind = 0;               // InOutType
        QString caption;            // the module and remark of the logs
        QString fulfilledSql;       // over the header `h`: a line is fulfilled
        QString lockColumns;        // the member's own columns the lock reads, after the version
        bool reprintKeepsPrinter = false;
        bool approvalNeedsPrint = false;  // "请先打印后审核!"
        QString approvedAlready;    // the approval's refusal of an approved header
    };
    OrdersRecord(QSqlDatabase db, Shape shape, QString operatorId);

    struct Locked
    {
        bool found = false;
        int flags = 0;
        QString number;
        bool fulfilled = false;
        QString version;
        QSqlRecord columns;  // the row as read, with the shape's own lock columns
    };
    bool lock(int key, Locked& row, QSqlError& error);
    // The refusal of a step on a header read at `version` that is gone,
    // unprinted (when `unprintedText` is set), approved (when `approvedText`
    // is set) or changed since.
    static std::optional<StepOutcome> openRefusal(const QString& version, const Locked& row,
                                                  const QString& approvedText, const QString& unprintedText = {});
    // The print with pages of a member whose default render is its own.
    StepOutcome printMarked(const ShownRecord& doc, bool privileged, const Render& render, const PrintOutput& output);
    // The kind's print layout from a header and a lines statement (:key);
    // `linePlaces` gives figures of its lines places of their own (by name).
    static RenderedReport renderWith(QSqlDatabase db, int key, const QString& templateName, const QString& headerSql,
                                     const QString& linesSql, const QHash<QString, int>& linePlaces = {});

    // Hooks of a member, each inside its step's transaction.
    // A step's own log rows ("打印", "特权打印", "审核") after its marks.
    virtual void logStep(int key, const QString& step, const QString& number) { Q_UNUSED(key); Q_UNUSED(step); Q_UNUSED(number); }
    // What an approval adds to the approved header's mark.
    virtual bool afterApproval(const Locked& row, QSqlError& error) { Q_UNUSED(row); Q_UNUSED(error); return true; }
    // A refusal of the delete besides the state's (set `refusal`); false when the read failed.
    virtual bool refuseRemoval(int key, const Locked& row, std::optional<StepOutcome>& refusal, QSqlError& error);
    // The header's rows that no cascade removes, before the header goes.
    virtual bool removeDependents(int key, QSqlError& error) { Q_UNUSED(key); Q_UNUSED(error); return true; }

    QSqlDatabase m_db;
    QString m_operator;

private:
    // A mark on an open header in one transaction: the row locked and
    // re-read, refused when gone or approved (`approvedText`), then `mark`.
    StepOutcome markOpen(const ShownRecord& doc, const QString& approvedText, const QString& failureText,
                         const std::function<bool(const Locked&, QSqlError&)>& mark, const OrderStepLog& log = {},
                         const QString& unprintedText = {});
    // A print step with pages: the mark, the render, the commit, the pages out.
    StepOutcome printWith(const ShownRecord& doc, const QString& approvedText, const QString& markSql, const Render& render,
                          const PrintOutput& output, const QString& step);

    const OrderKindTraits* m_traits = nullptr;  // OrderInOut's kinds
    Shape m_shape;
};

// What a stock document takes from an approved order or plan of a kind: its
// store, partner, department, responsible person, remark, user name and
// phone, and its lines by parameter 23 (OrdersRecord::linesToTake) at the
// order's prices with the goods' fields, each naming its order line
// (`OrderLineColumn`).
struct OrderFill
{
    int storeId = 0;
    int clientId = 0;  // 0: none
    int departId = 0;  // 0: none
    QString sellMan, note, userName, userTele;
    QList<DocumentLine> lines;
};

// The words for an order or plan number that finds nothing the operator
// may take.
inline const QString OrderMissingText = QStringLiteral("该单不存在或未审核！");

class FilterBuilder;
// The operator's scope of orders and plans of a kind (his departments,
// stores and partners of the kind's side; his own under the own-documents
// right): what the order lists and pickers offer.
FilterBuilder& OrderScope(FilterBuilder& f, TOrderDocType kind, const QString& alias);

// The key of the approved order or plan of the kind with that number as the
// operator's pickers offer it: what a typed number finds and what a save
// may link to.  0 when there is none (another store's number looks like a
// number of nothing) or the read failed (`error` says so).
int ApprovedOrderInScope(const QSqlDatabase& db, TOrderDocType kind, const QString& number, QSqlError* error = nullptr);

// Whether a save may link its record to `link`: none, one it keeps (`kept`:
// the stored record's own, a return's source's) or one ApprovedOrderInScope
// finds.  False when the read failed too (`error` says so); a false with no
// error is refused as `OrderMissingText`.
bool OrderLinkAllowed(const QSqlDatabase& db, TOrderDocType kind, const QString& link, const QStringList& kept,
                      QSqlError* error = nullptr);

// Nothing when no approved order of the kind in the operator's scope has
// that number (or the read failed: `error` says so).
std::optional<OrderFill> FillFromOrder(const QSqlDatabase& db, const QString& number, TOrderDocType kind,
                                       int parameter23, QSqlError* error = nullptr);
