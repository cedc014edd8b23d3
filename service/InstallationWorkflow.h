#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A document an installation step addresses: its number and kind (one the
// installation road installs) and its key (for the dispatch sheet).
struct InstallDocumentRef
{
    QString inOutNo;
    int inOutType = 0;
    int key = 0;
};

// The parameters that steer the installation road, read once for a step.
struct InstallationRules
{
    int approval = 0;       // 48: 0 no approval, 1 every dispatch, 2 after a cancellation
    int target = 0;         // 49: 0 a department, 1 installers, 2 both, other values neither
    int needsChecked = 0;   // 50: 1 dispatch needs CheckDate, 2 the stock test of sales issues
    int printAfter = 0;     // 52: 1 ask whether to print the sheets, 2 print them

    static InstallationRules current();
    bool needsDepartment() const { return target == 0 || target == 2; }
    bool needsInstallers() const { return target == 1 || target == 2; }
};

// What a step over several documents did to each.
struct InstallStepResult
{
    QString refusal;          // a check refused the whole step: nothing written
    QStringList done;         // stepped, in the order given
    QList<int> doneKeys;      // their keys
    QStringList skipped;      // no longer in the state the list showed (stepped elsewhere meanwhile)
    QStringList shortages;    // the stock test's message of each document short of stock
    QStringList failed;       // the database refused; nothing of it written
    QStringList completed;    // an installation order was completed meanwhile: not cancelled
    QStringList kept;         // the refusal of each kept for its orders (one paid on meanwhile): not cancelled
    QStringList ordersLeft;   // cancelled beside open installation orders naming it that no dispatch made: the
                              // words naming them, one line a document (they stay as they were)
    bool allDone() const
    {
        return refusal.isEmpty() && skipped.isEmpty() && shortages.isEmpty() && failed.isEmpty() && completed.isEmpty()
               && kept.isEmpty();
    }
};

// The installation road of printed sales documents and returns that ask for
// installation: its states, told once as SQL fragments for the lists, and
// its steps, approval and dispatch.  A step takes the operator and the
// server's time, addresses documents by number and kind, and runs each
// document in a transaction of its own, so that one refused or failing
// document leaves the others stepped.
class InstallationWorkflow
{
public:
    InstallationWorkflow(QSqlDatabase db, QString operatorId, QString terminal,
                         InstallationRules rules = InstallationRules::current());

    // SQL fragments over the document's alias, each beginning with " and ".
    // Printed sales documents and returns (the installation lists' rows,
    // after the family's "asks for installation, not superseded").
    static QString listed(const QString& a = QStringLiteral("a"));
    // Not approved and not dispatched; nothing with mode 0, only cancelled
    // ones with 2.
    static QString awaitingApproval(int approvalMode, const QString& a = QStringLiteral("a"));
    // Not dispatched; approved where the mode asks for it (mode 2: only
    // while the document carries a cancellation, so that a document never
    // cancelled is dispatched); checked with needsChecked 1.
    static QString readyForDispatch(const InstallationRules& rules, const QString& a = QStringLiteral("a"));
    static QString dispatched(const QString& a = QStringLiteral("a"));

    // 安装批准: stamps the approval of each document still unapproved and
    // undispatched and ends its cancellation; logs the number of each one
    // approved.
    InstallStepResult approve(const QList<InstallDocumentRef>& documents);
    // "审批成功！" when every document was approved, else which were not.
    static QString approvalMessage(const InstallStepResult& result);

    // 安装分派: the checks first (department and installers as parameter 49
    // asks, the stock of each sales issue with parameter 50 = 2, a document
    // at all), refusing the step with the first message; then each document
    // in its own transaction: its row locked and its readiness tested again,
    // the stock test again under the balance locks, the department, the
    // orders (P_FixRepInfoSave_Fenpai, which marks them with the document's
    // key), the installers of every order so marked and the dispatch stamp,
    // the log row.  departId < 0: none chosen.
    InstallStepResult dispatch(const QList<InstallDocumentRef>& documents, int departId,
                               const QStringList& installers);
    // "派工成功！" when every document was dispatched, else what was not.
    static QString dispatchMessage(const InstallStepResult& result);

    // 安装取消 acts on the orders the dispatch made (marked with the
    // document's key), never on an order no dispatch marked (made by hand,
    // or one of an older version's dispatch the upgrade could not tell):
    // refused as a whole, nothing written, when a document has a marked
    // order completed or with a payment (ServiceOrderPaid; the first document
    // named), or none is given; then each document in its own transaction:
    // its row and its orders locked, completion and payment tested again
    // under the lock, the dispatch undone (approval, department and
    // installers cleared, the cancellation stamped, bit 128 cleared), the log
    // row, and the marked orders deleted with their dependants as
    // P_FixRepInfoDel deletes them.  The open unmarked orders naming the
    // document stay as they were and are named (`ordersLeft`): whoever knows
    // one to be this dispatch's deletes it by the order's own 删除.
    // Material issues of the orders stay.
    InstallStepResult cancel(const QList<InstallDocumentRef>& documents);
    // "取消成功！" when every document was cancelled and nothing was left,
    // the documents cancelled beside orders left, one line each, with them
    // the number cancelled where not every one has its line, and what was
    // not cancelled.
    static QString cancelMessage(const InstallStepResult& result);

private:
    // The document's row, locked, when it is still ready for dispatch, and
    // its key (`record`), which marks the orders the dispatch makes.
    bool lockReady(const InstallDocumentRef& doc, bool& ready, int& record, QSqlError& error);
    // False without an error: the document is no longer dispatched
    // (`stillDispatched` false), has a completed order (`completed`), or is
    // kept for an order with a payment (the refusal in `keptBy`).  True with
    // the words naming the open unmarked orders left, if any (`ordersLeft`).
    bool cancelOne(const InstallDocumentRef& doc, bool& stillDispatched, bool& completed, QString& keptBy,
                   QString& ordersLeft, QSqlError& error);
    bool dispatchOne(const InstallDocumentRef& doc, int departId, const QStringList& installers, bool& ready,
                     QString& shortage, QSqlError& error);

    QSqlDatabase m_db;
    QString m_operator;
    QString m_terminal;
    InstallationRules m_rules;
};
