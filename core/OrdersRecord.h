#pragma once

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "platform/report/ReportOutput.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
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
    int importKind = 0;    // document-line import kind; 0: none
    QString priceField;    // the goods' price a new line starts from
    QString lineNoun = QStringLiteral("商品");  // what a line holds ("新增" + noun)
    bool reprintKeepsPrinter = false;  // a privileged print counts only PrintNum
};

const OrderKindTraits& OrderDocTraitsOf(TOrderDocType kind);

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

    const OrderKindTraits& traits() const { return m_traits; }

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

private:
    struct Locked
    {
        bool found = false;
        int flags = 0;
        QString number;
        bool fulfilled = false;
        QString version;
    };
    bool lock(int key, Locked& row, QSqlError& error);
    // A mark on an open header in one transaction: the row locked and
    // re-read, refused when gone or approved (`approvedText`), then `mark`.
    StepOutcome markOpen(const ShownRecord& doc, const QString& approvedText, const QString& failureText,
                         const std::function<bool(QSqlError&)>& mark, const OrderStepLog& log = {});
    // A print step with pages: the mark, the render, the commit, the pages out.
    StepOutcome printWith(const ShownRecord& doc, const QString& approvedText, const QString& markSql, const Render& render,
                          const PrintOutput& output);

    QSqlDatabase m_db;
    const OrderKindTraits& m_traits;
    QString m_operator;
};

// What a stock document takes from an approved order or plan of a kind: its
// store, partner, department, responsible person, remark, user name and
// phone, and its lines by parameter 23 (OrdersRecord::linesToTake) at the
// order's prices with the goods' fields.
struct OrderFill
{
    int storeId = 0;
    int clientId = 0;  // 0: none
    int departId = 0;  // 0: none
    QString sellMan, note, userName, userTele;
    QList<DocumentLine> lines;
};

// Nothing when no approved order of the kind has that number (or the read
// failed: `error` says so).
std::optional<OrderFill> FillFromOrder(const QSqlDatabase& db, const QString& number, TOrderDocType kind,
                                       int parameter23, QSqlError* error = nullptr);
