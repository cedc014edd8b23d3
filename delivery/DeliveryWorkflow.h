#pragma once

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

private:
    QSqlDatabase m_db;
    QString m_operator;
};
