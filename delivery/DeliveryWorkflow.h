#pragma once

#include "core/DocumentStep.h"
#include "core/EachInTransaction.h"
#include "platform/report/ReportOutput.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The class of a delivery job (CarDelivery.DelClassID).
enum TDeliveryClass {
    dcDelivery = 0,       // sales issues and returns
    dcPickUp = 1,         // purchase receipts and returns, transfers
    dcOtherDelivery = 2,  // without a stock document
};

// The result bits of a job (CarDelivery.DelFlag); 0 while the job is open.
enum TDeliveryResultFlag {
    drDelivered = 1,
    drNotDelivered = 2,
};

enum class DeliveryJobState { Open, Done, Failed };

// Where a document that asks for delivery stands (the latest state it has
// reached); Other: not on the road (no wish, superseded, or unprinted and
// not yet dispatchable).
enum class DeliveryDocumentState { Other, AwaitingApproval, ReadyForDispatch, Dispatched, Delivered, ReceiptConfirmed };

// What differs between a delivery and a pick-up.  The road's kinds are
// those whose roles name the road (core/StockKindRoles.h).
struct DeliveryVariant
{
    TDeliveryClass jobClass;
    int numberingSeries;       // the job number's series
    unsigned roadRole;         // skShippedToCustomer or skCollected
    bool stockTestAlways;      // the dispatch tests the stock whatever parameter 36 says
    int printLayout;           // the job print's layout; +1 with parameter 38
    QString verb;              // "送" or "拉" of labels and messages
    QString dispatchModule;    // the dispatch's log row: module
    QString dispatchRemark;    // and the text before the document's number

    // The document kinds of the road (a two-row kind by its receiving row).
    QList<int> kinds() const;
    // The road's kinds as a condition on the document `a` (" and …").
    QString kindCondition(const QString& a = QStringLiteral("a")) const;
    // A dispatch tests the stock of the road's kinds that take goods out of
    // a store: dispatched from stock, or a transfer.
    bool stockTested(int inOutType) const;
};

// A document as the dispatch list shows it: what its jobs copy.
struct DispatchDocument
{
    QString inOutNo;
    int inOutType = 0;
    int inOutRecnum = 0;      // the listed row (a transfer's receiving row)
    QString userName;
    QString userTele;
    QString userAddress;      // a transfer: "issuing store 到 receiving store"
    QString goodsName;
};

// A car chosen for a dispatch: plate, name and its regular driver.
struct DispatchCar
{
    QString plate;
    QString name;
    QString driver;           // JsyMan; empty when the car has none
};

// The delivery columns of one document row as read (set: the date is there).
struct DeliveryDocumentColumns
{
    int yewuFlag = 0;
    int inOutFlags = 0;
    bool printed = false;     // PrintDate
    bool checked = false;     // CheckDate
    bool approved = false;    // SongHuoCheckDate
    bool dispatched = false;  // SongHuoPdDate
    bool cancelled = false;   // QuxiaoDate
    bool delivered = false;   // SongDaoDate
    bool confirmed = false;   // QueRenDate
};

// A document a step addresses: its number and kind (both rows of a transfer).
struct DeliveryDocumentRef
{
    QString inOutNo;
    int inOutType = 0;
};

// What a step over several documents or jobs did to each.
using DeliveryStepResult = EachStepResult;

// What a dispatch did: refused before writing anything, or each document
// dispatched, skipped (dispatched or no longer ready meanwhile) or failed
// (short of stock under the locks, or the database refused; nothing of it
// written).
struct DispatchResult
{
    QString refusal;            // the check's message: nothing was written
    DeliveryStepResult steps;
    QStringList shortages;      // the stock messages of documents failed so
    QList<int> jobs;            // the jobs created, in creation order
    bool refused() const { return !refusal.isEmpty(); }
};

// Where a job's result is entered: the two settlements and the change.
enum class DeliveryResultUse { SettleDelivery, SettlePickUp, Change };

// The words of a result entry: the panel's labels, the check's messages,
// the log row and the message after a save.
struct DeliveryResultWording
{
    QString resultGroup;    // "送货情况"
    QString doneCaption;    // "已送到"
    QString doneDate;       // "送到日期"
    QString failedCaption;  // "未送到"
    QString nextDate;       // "下次送货日期"
    QString reason;         // "未送到原因"
    QString person;         // "送货人员"
    QString quantity;       // "送货总量"
    QString trips;          // "送货车数"
    QString remark;         // "备注"
    QString noDriver, noResult, noDoneDate, noReason;  // the check's messages after the plate's
    QString logModule;      // the log row: module
    QString logRemark;      // and the text before the job's number
    QString saved;          // the message after a save
};

// A porter of a job and his fee (null or not a number: 0).
struct DeliveryPorterFee
{
    QString code;
    QVariant fee;
};
// A porter of a job as stored, with his name.
struct DeliveryJobPorter
{
    QString code;
    QString name;
    QVariant fee;
};

// A job as stored, as its dialogs show it: dates, amounts and the kind as
// read (NULL where empty).
struct DeliveryJob
{
    QString code;           // DelCode
    QString plate;
    QVariant delDate;
    QVariant kind;          // OntherType
    QString person;         // SongLaMan
    QString contact, address, phone, content;
    int flags = 0;          // DelFlag (TDeliveryResultFlag)
    QVariant doneDate, nextDate;
    QString reason;         // NoSuceeNote
    QString notes;
    QVariant goodsNumber, trips, freight, porterage, kilometres, tolls, otherCosts;
    QString version;        // core/RecordVersion.h
};

// A job's result as entered: delivered or not, the car and driver used,
// quantities and costs (null when the box held no number) and the porters.
struct DeliveryResultInput
{
    enum Result { None, Done, Failed };
    Result result = None;
    QDateTime doneDate;     // the completion date; invalid when none
    QDateTime nextDate;     // not delivered: the next date; invalid when none
    QString reason;         // not delivered: why
    QString plate;
    QString driver;         // the person code
    QVariant goodsNumber, trips, freight, porterage, kilometres, tolls, otherCosts;
    QString notes;
    QList<DeliveryPorterFee> porters;
    QString version;        // the job's version as read (core/RecordVersion.h); empty: not compared
};

// An other delivery (class 2, no stock document) as entered in its dialog.
struct OtherDeliveryInput
{
    int delId = 0;          // 0: a new job
    QString plate;
    QDateTime delDate;
    QString kindText;       // the kind as typed
    QVariant kind;          // its dictionary entry (ValueOrder); null when none is chosen
    QString person;         // the delivery person's code
    QString contact, address, phone, content;
    QVariant goodsNumber, trips, freight, porterage, kilometres, tolls, otherCosts;
    QDateTime doneDate;     // invalid: not done yet
    QString notes;
    QList<DeliveryPorterFee> porters;
    QString version;        // the job's version as read (core/RecordVersion.h); empty: not compared
};

// The delivery workflow: the states of jobs and documents, told once as SQL
// fragments for the lists and as predicates for the code, and the steps
// every delivery form calls.  A step takes the operator and the server's
// time, addresses documents by number and kind, and runs each document in
// a transaction of its own, so that one refused document leaves the others
// stepped.
class DeliveryWorkflow
{
public:
    DeliveryWorkflow(QSqlDatabase db, QString operatorId);

    // The parameters that steer the workflow (0 when the row is missing).
    static int approvalMode();    // 35: 0 no approval, 1 printed documents, 2 cancelled ones
    static int needsChecked();    // 36: 1 dispatch needs CheckDate
    static int goodsNameMode();   // 37: the mode of fn_GetDeliveryGoodsName

    static const DeliveryVariant& variant(TDeliveryClass jobClass);
    // dcDelivery for the kinds taken to a customer, dcPickUp otherwise.
    static TDeliveryClass classOfKind(int inOutType);
    // The kinds either road carries, as a condition on `a` (" and …").
    static QString roadKinds(const QString& a = QStringLiteral("a"));

    // SQL fragments, each beginning with " and ", over the alias of the
    // document ("a") or of the job ("b").
    // Asks for delivery or pick-up and is not superseded.
    static QString asksForDelivery(const QString& a = QStringLiteral("a"));
    // Of a two-row kind (a transfer) only the receiving row.
    static QString listedRow(const QString& a = QStringLiteral("a"));
    // Printed and not approved; nothing with mode 0, only cancelled ones with 2.
    static QString awaitingApproval(int approvalMode, const QString& a = QStringLiteral("a"));
    // Not dispatched, approved where the mode asks for it (mode 2: only while
    // the document carries a cancellation), checked with needsChecked 1.
    static QString readyForDispatch(int approvalMode, int needsChecked, const QString& a = QStringLiteral("a"));
    static QString dispatched(const QString& a = QStringLiteral("a"));
    // Delivered: no job of the document is left without a completion date
    // (a failed job holds it back); SongDaoDate records it.
    static QString allJobsFinished(const QString& a = QStringLiteral("a"));
    static QString delivered(const QString& a = QStringLiteral("a"));
    // On its way out of the store: dispatched, delivered or confirmed.  Until
    // it is approved (or superseded) such a document holds what it takes
    // from the stock free for dispatch (fn_StoreNumber_SH).
    static QString onItsWay(const QString& a = QStringLiteral("a"));
    static QString receiptConfirmed(const QString& a = QStringLiteral("a"));
    // Of the kinds whose receipt a customer confirms: taken to a customer,
    // not a return.
    static QString confirmable(const QString& a = QStringLiteral("a"));
    static QString openJob(const QString& b = QStringLiteral("b"));
    static QString doneJob(const QString& b = QStringLiteral("b"));
    static QString failedJob(const QString& b = QStringLiteral("b"));
    // No job of the document keeps it dispatched: none is open or settled
    // as delivered (failed ones do not count).  Only then may a failure or
    // a cancellation send it back to approval and dispatch: goods a car has
    // delivered stay on their way out, and the document with them.
    static QString nothingKeepsDispatched(const QString& a = QStringLiteral("a"));

    // The same rules on values read.
    static DeliveryJobState jobState(bool hasResultDate, int delFlag);
    static bool asksForDelivery(const DeliveryDocumentColumns& d);
    static bool awaitingApproval(const DeliveryDocumentColumns& d, int approvalMode);
    static bool readyForDispatch(const DeliveryDocumentColumns& d, int approvalMode, int needsChecked);
    static DeliveryDocumentState documentState(const DeliveryDocumentColumns& d, int approvalMode, int needsChecked);

    // 配送批准: stamps the approval of each document not yet approved and
    // ends its cancellation; logs the number of each one approved.  The
    // documents are taken in the given order, each once.
    DeliveryStepResult approve(const QList<DeliveryDocumentRef>& documents);
    // "审批成功！" when every document was approved, else which were not.
    static QString approvalMessage(const DeliveryStepResult& result);

    // The check before a dispatch, in this order: no car; a marked
    // document short of stock (the variant's kinds: a pick-up always, a
    // delivery with parameter 36 = 2; documents not yet approved); no
    // document; several documents to several cars.  Empty when it passes.
    QString checkDispatch(const DeliveryVariant& variant, const QList<DispatchDocument>& documents,
                          const QList<DispatchCar>& cars) const;
    // 送货派工 / 拉货派工: after the check, each document in its own
    // transaction: stamped dispatched (only while still ready for it, so a
    // document goes out from one workstation only), stock-tested again under
    // the balance rows' locks, one job per car (numbered from the variant's
    // series, else its DelID) with every porter, and the log row.
    DispatchResult dispatch(const DeliveryVariant& variant, const QList<DispatchDocument>& documents,
                            const QList<DispatchCar>& cars, const QStringList& porters);
    // The message after a dispatch: "派工成功！" when every document was
    // dispatched and nothing printed, the documents not dispatched when
    // there are any, else none (empty).
    static QString dispatchMessage(const DispatchResult& result, bool printed);
    // Parameter 39: 1 ask, 2 print at once, anything else no print.
    static int printAfterDispatch();
    // The layout a dispatch prints its jobs with: the variant's, + 1 with
    // parameter 38.
    static int dispatchLayout(const DeliveryVariant& variant);

    // The words of a result entry.
    static const DeliveryResultWording& resultWording(DeliveryResultUse use);
    // The check of a result entry, in this order: no plate, no driver, no
    // result ticked, delivered without a completion date, not delivered
    // without a reason.  Done when it passes; else refused with the message
    // and the field to focus ("CarCPH", "SongLaMan", "Result", "NoSuceeNote").
    static StepOutcome checkResult(const DeliveryResultInput& input, const DeliveryResultWording& words);
    // 送达核算 / 拉回核算 of an open job, in one transaction: the job (still
    // open, else refused: settled or cancelled meanwhile), its porters
    // rewritten, its document (delivered: SongDaoDate once no job of it is
    // left without a completion date; not delivered: the wanted date moved
    // to the next date when given, and the approval and dispatch undone
    // once no job of it is left open or delivered) and the log row.  A job saved
    // elsewhere since `input.version` was read is refused with
    // RecordChangedText; a result that makes a document holding nothing
    // delivered is refused, nothing written, when its stock is short
    // (testStock, with the dispatch's words).
    StepOutcome settle(int delId, const DeliveryResultInput& input, DeliveryResultUse use);
    // 配送修改 of a job with a result, in one transaction: the job made done
    // (its first ResultMan kept) or failed, stamped UpdateMan/UpdateDate,
    // its porters and document as after a settlement; a done document also
    // counts as dispatched.  A job of a document whose receipt is confirmed
    // cannot become failed; otherwise that clears the delivered date.  A job
    // saved elsewhere since `input.version` was read is refused with
    // RecordChangedText.  A failed job made done puts its document back on
    // its way out (approved, dispatched, delivered) only when its stock
    // passes the dispatch's test under the locks; short, it is refused with
    // the dispatch's words and nothing is written.
    StepOutcome change(int delId, const DeliveryResultInput& input);

    // 收货确认: stamps QueRenDate on each delivered, unconfirmed document
    // taken to a customer (not a return) of the given numbers.
    DeliveryStepResult confirmReceipt(const QStringList& numbers);
    // "确认成功！" when every document was confirmed, else which were not.
    static QString confirmationMessage(const DeliveryStepResult& result);

    // A row of the cancellation list: the job and its document.
    struct CancelRow
    {
        int delId = 0;
        QString delCode;
        QString inOutNo;
    };
    // Parameter 40: 1 a cancellation takes every open job of the document.
    static bool cancelsByDocument();
    // 配送取消, each row in its own transaction.  By document: the
    // document's open jobs (locked) deleted with their porters; a row of a
    // document cancelled by an earlier row is passed over.  By job: the row's
    // job while it is still open.  The document gets QuxiaoDate/QuxiaoMan
    // and loses its approval and dispatch only when a job went and no job of
    // it is left open or delivered (a job settled as delivered keeps it
    // dispatched, its goods on their way out); when all jobs left have
    // delivered it is delivered.  Rows are named by the document's number
    // (by document) or the job's (by job).
    DeliveryStepResult cancel(const QList<CancelRow>& rows, bool byDocument);
    // "取消成功！" when every row was cancelled, else which were not.
    static QString cancellationMessage(const DeliveryStepResult& result);

    // The other delivery's checks, in this order: plate, delivery person,
    // kind (as typed), content; refused with the message and the field
    // ("CarCPH", "SongLaMan", "OntherType", "GoodsInfo").
    static StepOutcome checkOtherDelivery(const OtherDeliveryInput& input);
    // 其他配送 "保存", one transaction: the class-2 row (a new one with
    // InputMan and its number from series 42, else its DelID as text; an
    // existing one only while it has no completion date), done (ResultDate,
    // ResultMan, DelFlag 1) with a completion date, open without; the
    // porters rewritten; an existing one saved elsewhere since
    // `input.version` was read is refused with RecordChangedText.  Done:
    // key = DelID, number = DelCode.
    StepOutcome saveOtherDelivery(const OtherDeliveryInput& input);
    // 其他配送 "删除": the job and its porters while it has no completion date.
    StepOutcome removeOtherDelivery(int delId);

    // The list of other deliveries (class 2) with the names it shows, read
    // by joins, ending inside its WHERE (alias a).
    static QString otherDeliveryListSelect();

    // A job as stored; none when there is no such job or the read failed
    // (then `error` is set).
    std::optional<DeliveryJob> job(int delId, QSqlError* error = nullptr) const;
    // The porters of a job with their names and fees as stored, in the
    // order they were entered; empty after a failed read (`error` set).
    QList<DeliveryJobPorter> porters(int delId, QSqlError* error = nullptr) const;

    // 配送打印 of several jobs, in their order (DeliveryPrint::printJobs).
    StepOutcome printJobs(const QList<int>& delIds, int layout, const PrintOutput& output = {}) const;

    // The candidates of a dispatch, each open for more conditions: the cars
    // not disposed (plate, name, driver) and the active porters of every
    // department (the data scope does not limit them).
    static QString dispatchCarsSelect();
    static QString dispatchPortersSelect();

    // The documents of the given numbers as the dispatch list shows them
    // (a transfer by its receiving row), in the given order.
    QList<DispatchDocument> dispatchDocuments(const QStringList& numbers) const;

private:
    // The one stock test of every road that puts a document on its way out
    // again (a dispatch, a result that makes it delivered): what it takes
    // against the stock free for dispatch, for the kinds the road's variant
    // tests (a pick-up's transfers and purchase returns always, a
    // delivery's sales issues with parameter 36 = 2; CheckDispatchStock).
    // Inside the road's transaction, the document's rows locked first: its
    // balance rows stay locked until the road commits.  `shortage` gets the
    // dispatch's words naming the goods short; empty when it passes.
    bool testStock(const DeliveryVariant& road, const QString& inOutNo, int inOutType, QString& shortage,
                   QSqlError& error) const;
    // The document's side of a job's new result, inside the job's
    // transaction (its rows locked first).  A result that puts the document
    // on its way out again (delivered while it held nothing) passes the
    // stock test first, and a delivered result needs its document still
    // there; else `refusal` is set (the stock words, "该单据已不存在！") and
    // the caller refuses and rolls back.
    bool applyResultToDocument(const QString& inOutNo, const DeliveryResultInput& input, bool resetDocument,
                               QString& refusal, QSqlError& error);
    bool rewritePorters(int delId, const QList<DeliveryPorterFee>& porters, QSqlError& error);
    // The document's side of a cancellation that took a job of it, its rows
    // locked: cancelled and sent back to approval and dispatch once no job
    // keeps it dispatched; else, when every job left has delivered,
    // delivered on the last of their dates.
    bool cancelOnDocument(const QString& inOutNo, QSqlError& error);

    QSqlDatabase m_db;
    QString m_operator;
};
