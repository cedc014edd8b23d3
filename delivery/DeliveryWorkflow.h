#pragma once

#include "core/DocumentStep.h"
#include "platform/report/ReportOutput.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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

// What differs between a delivery and a pick-up.
struct DeliveryVariant
{
    TDeliveryClass jobClass;
    int numberingSeries;       // the job number's series
    QList<int> kinds;          // the document kinds (a transfer by its receiving row)
    bool stockTestAlways;      // the dispatch tests the stock whatever parameter 36 says
    int printLayout;           // the job print's layout; +1 with parameter 38
    QString verb;              // "送" or "拉" of labels and messages
    QList<int> stockTestedKinds;  // the kinds a dispatch tests for stock
    QString dispatchModule;    // the dispatch's log row: module
    QString dispatchRemark;    // and the text before the document's number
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

// What a step over several documents did to each.
struct DeliveryStepResult
{
    QStringList done;     // stepped
    QStringList skipped;  // no longer in the state the list showed (stepped elsewhere meanwhile)
    QStringList failed;   // the database refused; nothing of it written
    bool allDone() const { return skipped.isEmpty() && failed.isEmpty(); }
};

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
    // dcDelivery for sales issues and returns, dcPickUp otherwise.
    static TDeliveryClass classOfKind(int inOutType);

    // SQL fragments, each beginning with " and ", over the alias of the
    // document ("a") or of the job ("b").
    // Asks for delivery or pick-up and is not superseded.
    static QString asksForDelivery(const QString& a = QStringLiteral("a"));
    // Of a transfer only the receiving row.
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
    static QString receiptConfirmed(const QString& a = QStringLiteral("a"));
    static QString openJob(const QString& b = QStringLiteral("b"));
    static QString doneJob(const QString& b = QStringLiteral("b"));
    static QString failedJob(const QString& b = QStringLiteral("b"));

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

    // 配送打印 of several jobs, in their order (DeliveryPrint::printJobs).
    StepOutcome printJobs(const QList<int>& delIds, int layout, const PrintOutput& output = {}) const;

    // The documents of the given numbers as the dispatch list shows them
    // (a transfer by its receiving row), in the given order.
    QList<DispatchDocument> dispatchDocuments(const QStringList& numbers) const;

private:
    QSqlDatabase m_db;
    QString m_operator;
};
