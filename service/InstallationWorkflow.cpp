/*
 * Moves sales documents through installation approval, dispatch to a department and installers,
 * and cancellation of a dispatch. Static functions give the states as SQL conditions, which lists
 * can share with the steps here. Each step first reduces its input to distinct documents, then
 * handles every document in a transaction of its own, so one failure does not undo the others. A
 * step repeats its decisive test inside that transaction, because another workstation may have
 * acted since the list was read. Outcomes collect in an InstallStepResult, and the message
 * functions turn it into text.
 */
#include "service/InstallationWorkflow.h"

#include "core/Common.h"
#include "core/FollowOn.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"
#include "service/ServiceMoney.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

namespace {
const QString ApproveModule = QStringLiteral("安装审批");
const QString DispatchModule = QStringLiteral("安装派工");
const QString CancelModule = QStringLiteral("安装取消");

// The documents in the given order, each once (a blank number is none).
QList<InstallDocumentRef> distinct(const QList<InstallDocumentRef>& documents)
{
    QList<InstallDocumentRef> out;
    QSet<QString> seen;
    // Taken by value so that the trimmed number is what the later statements and messages use.
    for (InstallDocumentRef doc : documents) {
        doc.inOutNo = doc.inOutNo.trimmed();
        // The kind belongs to the identity: S1 of kind 16 and S1 of kind 17 are two documents,
        // while "S1" and "S1 " of the same kind are one.
        const QString id = doc.inOutNo + QLatin1Char('/') + QString::number(doc.inOutType);
        if (doc.inOutNo.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        out << doc;
    }
    return out;
}

// A failed document goes to the error log only: the step's one message
// names it (and a step may run away from the window's thread).
void logFailure(const QSqlError& error, const QString& step, const QString& number)
{
    AppendErrorRecord(QDateTime::currentDateTime(), DatabaseFailureText(error), QStringLiteral("InstallationWorkflow"),
                      QStringLiteral("InstallationWorkflow"), step, number);
}

QString summary(const InstallStepResult& result, const QString& doneLine, const QString& skippedLine,
                const QString& failedLine)
{
    // The count line stands first even when it is 0. ordersLeft, shortages and kept already hold
    // whole sentences, so each entry becomes a line and an empty list adds none; the other groups
    // are joined behind their heading and need the test for emptiness.
    QStringList lines;
    lines << doneLine.arg(result.done.size());
    lines << result.ordersLeft;
    if (!result.skipped.isEmpty())
        lines << skippedLine + result.skipped.join(QStringLiteral("、"));
    lines << result.shortages;
    if (!result.completed.isEmpty())
        lines << QStringLiteral("以下单据有安装已经完工，未取消：") + result.completed.join(QStringLiteral("、"));
    lines << result.kept;
    if (!result.failed.isEmpty())
        lines << failedLine + result.failed.join(QStringLiteral("、"));
    return lines.join(QLatin1Char('\n'));
}
// A document whose dispatch made an order the customer paid on keeps its
// dispatch: the cancellation would delete the order its receipts name.
QString paidRefusal(const QString& number, const QString& orderCode)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside a document
    // number is not taken for a place to fill.
    return ServiceOrderPaidRefusal(QStringLiteral("单据号：%1的安装单%2").arg(number, orderCode), QStringLiteral("取消"));
}

// The open installation orders naming a cancelled document that no dispatch
// marked (one made by hand, or one of an older version's dispatch the
// upgrade could not tell) stay: only whoever knows one to be this dispatch's
// may delete it, and a next dispatch would make its own beside it, so the
// words name them.
QString ordersLeftNote(const QString& number, const QString& orderCodes)
{
    return QStringLiteral("单据号：%1已取消；安装单%2不是派工生成，已保留，如属此次派工请自行删除").arg(number, orderCodes);
}
} // namespace

InstallationRules InstallationRules::current()
{
    // The values fill the struct by position, so its field order and this list must change
    // together. A workflow works with the rules it was given at construction; a parameter changed
    // afterwards counts only for one built later.
    return {GetSysParam(48), GetSysParam(49), GetSysParam(50), GetSysParam(52)};
}

InstallationWorkflow::InstallationWorkflow(QSqlDatabase db, QString operatorId, QString terminal,
                                           InstallationRules rules)
    : m_db(std::move(db)), m_operator(std::move(operatorId)), m_terminal(std::move(terminal)), m_rules(rules)
{
}

// ---------------------------------------------------------------- states as SQL

QString InstallationWorkflow::listed(const QString& a)
{
    // Like the conditions below, this starts with " and " so that it can follow a where clause or
    // another condition. The alias goes into each %1.
    return QStringLiteral(" and %1.PrintDate is not null and %1.InOutType in (%2)").arg(a, StockKindList(skInstalled));
}

QString InstallationWorkflow::awaitingApproval(int approvalMode, const QString& a)
{
    // With mode 0 there is no approval step, so nothing awaits it and the condition matches no
    // row.
    if (approvalMode == 0)
        return QStringLiteral(" and 1 = 0 ");
    QString s = QStringLiteral(" and %1.FixCheckDate is null and %1.YewuFlag & 128 = 0").arg(a);
    // Mode 2 asks for approval only after a cancelled dispatch: cancelOne sets FenpQXDate and
    // approve clears it, so an approved document leaves this state again.
    if (approvalMode == 2)
        s += QStringLiteral(" and %1.FenpQXDate is not null ").arg(a);
    return s;
}

QString InstallationWorkflow::readyForDispatch(const InstallationRules& rules, const QString& a)
{
    // In mode 2 a document never cancelled passes without approval, and a cancelled one passes
    // once it is approved. Any other mode but 0 asks for the approval of each document.
    QString s = QStringLiteral(" and %1.YewuFlag & 128 = 0 ").arg(a);
    if (rules.approval == 2)
        s += QStringLiteral(" and (%1.FenpQXDate is null or %1.FixCheckDate is not null)").arg(a);
    else if (rules.approval != 0)
        s += QStringLiteral(" and %1.FixCheckDate is not null ").arg(a);
    // The value 1 asks for a checked document here, in SQL. The value 2 is a stock test instead,
    // which SQL conditions do not cover; dispatch and dispatchOne make it through
    // CheckInstallStock.
    if (rules.needsChecked == 1)
        s += QStringLiteral(" and %1.CheckDate is not null ").arg(a);
    return s;
}

QString InstallationWorkflow::dispatched(const QString& a)
{
    // The counterpart of the "& 128 = 0" in the two conditions above: a document with the bit set
    // can be cancelled, but neither approved nor dispatched again. cancelOne takes the bit away.
    return QStringLiteral(" and %1.YewuFlag & 128 = 128 ").arg(a);
}

// ---------------------------------------------------------------- approval

InstallStepResult InstallationWorkflow::approve(const QList<InstallDocumentRef>& documents)
{
    InstallStepResult result;
    for (const InstallDocumentRef& doc : distinct(documents)) {
        bool changed = false;
        QSqlError error;
        const bool ok = RunInTransaction(m_db, [&](QSqlError& stepError) {
            // only a document still unapproved and undispatched: one approved
            // meanwhile keeps its approver and time
            QSqlQuery* q = RunCached(m_db, QStringLiteral(
                "update StoreGoodsInOut set FixCheckDate = localtimestamp, FixCheckMan = :man, "
                "FenpQXDate = null, FenpQXMan = null "
                "where InOutNo = :no and InOutType = :kind and FixCheckDate is null and YewuFlag & 128 = 0"),
                {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":no"), doc.inOutNo},
                 {QStringLiteral(":kind"), doc.inOutType}}, &stepError);
            if (!q)
                return false;
            // No row changed is not an error: the step still returns true, and the document is
            // reported as skipped. The log row is written only for a real change.
            changed = q->numRowsAffected() > 0;
            if (changed)
                write_sys_log(m_db, m_operator, ApproveModule, QStringLiteral("安装审批单号：") + doc.inOutNo);
            return true;
        }, &error);
        // A failure is recorded and the loop goes on, so documents approved before or after it
        // keep their approval.
        if (!ok) {
            logFailure(error, QStringLiteral("approve"), doc.inOutNo);
            result.failed << doc.inOutNo;
        } else if (changed) {
            result.done << doc.inOutNo;
            result.doneKeys << doc.key;
        } else {
            result.skipped << doc.inOutNo;
        }
    }
    return result;
}

QString InstallationWorkflow::approvalMessage(const InstallStepResult& result)
{
    if (result.allDone())
        return QStringLiteral("审批成功！");
    return summary(result, QStringLiteral("已审批 %1 张单据。"),
                   QStringLiteral("以下单据已被他人审批、派工或已不存在，未再审批："),
                   QStringLiteral("以下单据审批失败，未作更改："));
}

// ---------------------------------------------------------------- dispatch

InstallStepResult InstallationWorkflow::dispatch(const QList<InstallDocumentRef>& documents, int departId,
                                                 const QStringList& installers)
{
    InstallStepResult result;
    const QList<InstallDocumentRef> docs = distinct(documents);
    // A negative departId means no department was chosen; 0 counts as a choice. The refusals in
    // this part come before the first write, so a refused run leaves the documents as they were.
    if (m_rules.needsDepartment() && departId < 0) {
        result.refusal = QStringLiteral("请选择分派部门后操作！");
        return result;
    }
    if (m_rules.needsInstallers() && installers.isEmpty()) {
        result.refusal = QStringLiteral("请选择分派人员后操作！");
        return result;
    }
    // Tests the whole selection before the first document is dispatched. If A has stock and B is
    // short, the run stops with B's message and A is not dispatched either. A database error here
    // also refuses the run, unlike one in the loop further down, which fails a single document.
    if (m_rules.needsChecked == 2) {
        for (const InstallDocumentRef& doc : docs) {
            if (!StockKindHolds(doc.inOutType, skInstalledFromStock))
                continue;  // a return brings goods back
            QString message;
            QSqlError error;
            // the test's locks end with it: the dispatch tests again under its own
            if (!RunInTransaction(m_db, [&](QSqlError& e) { return CheckInstallStock(m_db, doc.inOutNo, message, &e); },
                                  &error)) {
                logFailure(error, QStringLiteral("dispatch"), doc.inOutNo);
                result.refusal = QStringLiteral("派工出错！") + QLatin1Char('\n') + DatabaseFailureText(error);
                return result;
            }
            if (!message.isEmpty()) {
                result.refusal = message;
                return result;
            }
        }
    }
    if (docs.isEmpty()) {
        result.refusal = QStringLiteral("请选择单据后操作！");
        return result;
    }

    for (const InstallDocumentRef& doc : docs) {
        bool ready = false;
        QString shortage;
        QSqlError error;
        const bool ok = RunInTransaction(m_db, [&](QSqlError& stepError) {
            // Cleared inside the step, so a step run again could not report the outcome of an
            // earlier run.
            ready = false;
            shortage.clear();
            return dispatchOne(doc, departId, installers, ready, shortage, stepError);
        }, &error);
        if (ok) {
            result.done << doc.inOutNo;
            result.doneKeys << doc.key;
        } else if (!shortage.isEmpty()) {
            // The order of these tests matters. A document short of stock was found ready, so
            // without this branch it would end among the failures. One not ready counts as skipped
            // only when no error is set, because a failed lock also leaves `ready` false.
            result.shortages << shortage;
        } else if (!ready && !error.isValid()) {
            result.skipped << doc.inOutNo;
        } else {
            logFailure(error, QStringLiteral("dispatch"), doc.inOutNo);
            result.failed << doc.inOutNo;
        }
    }
    return result;
}

bool InstallationWorkflow::lockReady(const InstallDocumentRef& doc, bool& ready, int& record, QSqlError& error)
{
    // a row another workstation dispatched, cancelled or changed meanwhile
    // is read as it now stands once its lock is ours.  The document is found
    // by its number alone and its readiness read as a value: in the
    // condition, it let the planner scan every installation document for the
    // number (the partial index of those documents matches it).
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select a.YewuFlag & 2 = 2 and a.InOutFlags & 16 = 0")
                                 + listed() + readyForDispatch(m_rules)
                                 + QStringLiteral(", a.InOutRecnum from StoreGoodsInOut a where a.InOutNo = :no and a.InOutType = :kind "
                                                  "for update"),
                             {{QStringLiteral(":no"), doc.inOutNo}, {QStringLiteral(":kind"), doc.inOutType}}, &error);
    if (!q)
        return false;
    // The conditions start with " and ", so in the select list they continue the first test into
    // one boolean. A missing document gives no row, and a null in the test reads as false; both
    // mean not ready, which is a normal answer and returns true. The row lock lasts until the
    // transaction ends, so the readiness still holds while dispatchOne works.
    ready = q->next() && q->value(0).toBool();
    record = ready ? q->value(1).toInt() : 0;
    // Frees the cached query's result before the next statements run.
    q->finish();
    return true;
}

// False without an error and without `ready`: the document is no longer
// ready; false with `shortage`: it is short of stock.  Either rolls back.
bool InstallationWorkflow::dispatchOne(const InstallDocumentRef& doc, int departId, const QStringList& installers,
                                       bool& ready, QString& shortage, QSqlError& error)
{
    int record = 0;
    // A failed query and a document no longer ready both leave here; the caller tells them apart
    // by `error`.
    if (!lockReady(doc, ready, record, error) || !ready)
        return false;
    if (m_rules.needsChecked == 2 && StockKindHolds(doc.inOutType, skInstalledFromStock)) {
        if (!CheckInstallStock(m_db, doc.inOutNo, shortage, &error) || !shortage.isEmpty())
            return false;
    }
    const QVariantMap key{{QStringLiteral(":no"), doc.inOutNo}, {QStringLiteral(":kind"), doc.inOutType},
                          {QStringLiteral(":man"), m_operator}};
    // the department goes first: the orders take it
    QStringList sets;
    // Starts from the common values and gains :dep only when the statement names it.
    QVariantMap values = key;
    if (departId >= 0) {
        sets << QStringLiteral("FenpDepID = :dep, FenpDepMan = :man, FenpDepDate = localtimestamp");
        values.insert(QStringLiteral(":dep"), departId);
    }
    if (!installers.isEmpty())
        sets << QStringLiteral("FenpFixMan = :man, FenpFixDate = localtimestamp");
    // Department 5 with installers joins both assignments into one update. With neither, no update
    // is needed, and the orders are still made below.
    if (!sets.isEmpty()
        && !RunCached(m_db, QStringLiteral("update StoreGoodsInOut set ") + sets.join(QStringLiteral(", "))
                                + QStringLiteral(" where InOutNo = :no and InOutType = :kind"),
                      values, &error))
        return false;
    // This call makes the installation orders, so the department has to be stored before it, and
    // the installers can be attached only after it. The statements below find the new orders by
    // FenpaiRecnum, the record number of this document.
    if (!RunCached(m_db, QStringLiteral("select P_FixRepInfoSave_Fenpai(:no, :term, :man)"),
                   {{QStringLiteral(":no"), doc.inOutNo}, {QStringLiteral(":term"), m_terminal},
                    {QStringLiteral(":man"), m_operator}},
                   &error))
        return false;
    // With installers B, A and orders 7, 8 the rows go in as 7-B, 8-B, 7-A, 8-A. Without
    // installers this block is passed over, and it adds neither staff nor a stamp to the orders.
    if (!installers.isEmpty()) {
        // every installer to every order the dispatch made, installer by
        // installer: a hand-made order naming the document is not the
        // dispatch's
        if (!RunCached(m_db,
                       QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) "
                                      "select f.FixNum, c.code from unnest(cast(:codes as citext[])) "
                                      "with ordinality as c(code, n) "
                                      "cross join FixRepInfo f where f.FenpaiRecnum = :doc "
                                      "order by c.n, f.FixNum"),
                       {{QStringLiteral(":codes"), TextArray(installers)}, {QStringLiteral(":doc"), record}},
                       &error))
            return false;
        // The same stamp the batch dispatch of service orders writes and tests: once PaidanDate is
        // set, DispatchServiceOrders skips these orders and keeps their installers.
        if (!RunCached(m_db,
                       QStringLiteral("update FixRepInfo set PaidanMan = :man, PaidanDate = localtimestamp "
                                      "where FenpaiRecnum = :doc"),
                       {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":doc"), record}}, &error))
            return false;
    }
    // Reached only after each statement above succeeded, and still inside the document's
    // transaction.
    write_sys_log(m_db, m_operator, DispatchModule, QStringLiteral("安装派工单号：") + doc.inOutNo);
    return true;
}

QString InstallationWorkflow::dispatchMessage(const InstallStepResult& result)
{
    if (!result.refusal.isEmpty())
        return result.refusal;
    if (result.allDone())
        return QStringLiteral("派工成功！");
    return summary(result, QStringLiteral("已派工 %1 张单据。"),
                   QStringLiteral("以下单据已被他人派工或取消，未再派工："),
                   QStringLiteral("以下单据派工失败，未作更改："));
}

// ---------------------------------------------------------------- cancellation

InstallStepResult InstallationWorkflow::cancel(const QList<InstallDocumentRef>& documents)
{
    InstallStepResult result;
    const QList<InstallDocumentRef> docs = distinct(documents);
    if (docs.isEmpty()) {
        result.refusal = QStringLiteral("请选择单据后操作！");
        return result;
    }
    // The two lists run in parallel, number and kind at the same position, because the statement
    // below unnests them as pairs.
    QStringList numbers;
    QList<int> kinds;
    for (const InstallDocumentRef& doc : docs) {
        numbers << doc.inOutNo;
        kinds << doc.inOutType;
    }
    // only the orders each dispatch made: an order no dispatch marked
    // neither blocks nor goes with it (reason 0 completed, 1 paid)
    QSqlError error;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select d.n, r.reason, r.code from "
                                            "unnest(cast(:nos as citext[]), cast(:kinds as integer[])) with ordinality "
                                            "as d(no, kind, n) "
                                            "join StoreGoodsInOut a on a.InOutNo = d.no and a.InOutType = d.kind "
                                            "cross join lateral (select case when f.WangongDate is not null then 0 "
                                            "else 1 end, f.FixCode::text, f.FixNum from FixRepInfo f "
                                            "where f.FenpaiRecnum = a.InOutRecnum and (f.WangongDate is not null or ")
                                 + ServiceOrderPaid(QStringLiteral("f"))
                                 + QStringLiteral(")) r(reason, code, fixnum) order by d.n, r.reason, r.fixnum limit 1"),
                             {{QStringLiteral(":nos"), TextArray(numbers)}, {QStringLiteral(":kinds"), IntArray(kinds)}},
                             &error);
    // When this look ahead fails nothing has been cancelled yet, so the whole run is refused and
    // the error is logged under all the numbers.
    if (!q) {
        logFailure(error, QStringLiteral("cancel"), numbers.join(u','));
        result.refusal = QStringLiteral("取消出错！") + QLatin1Char('\n') + DatabaseFailureText(error);
        return result;
    }
    // the first in list order stops the whole run
    if (q->next()) {
        // The ordinality counts from 1 and the list from 0: n = 2 is the second number,
        // numbers[1]. Within a document a completed order is reported before a paid one.
        const QString number = numbers.value(q->value(0).toInt() - 1);
        const int reason = q->value(1).toInt();
        const QString code = q->value(2).toString().trimmed();
        result.refusal = reason == 0 ? QStringLiteral("单据号：") + number + QStringLiteral("有安装已经完工不能做取消操作！")
                                     : paidRefusal(number, code);
        q->finish();
        return result;
    }
    q->finish();

    for (const InstallDocumentRef& doc : docs) {
        bool stillDispatched = false, hasCompleted = false;
        QString keptBy, ordersLeft;
        QSqlError stepFailure;
        const bool ok = RunInTransaction(m_db, [&](QSqlError& stepError) {
            // All four outputs are reset at the start of the step, for the same reason as in
            // dispatch.
            stillDispatched = false;
            hasCompleted = false;
            keptBy.clear();
            ordersLeft.clear();
            return cancelOne(doc, stillDispatched, hasCompleted, keptBy, ordersLeft, stepError);
        }, &stepFailure);
        if (ok) {
            result.done << doc.inOutNo;
            result.doneKeys << doc.key;
            // A cancelled document can still have something to tell: the note on orders left
            // behind goes beside its entry in `done`.
            if (!ordersLeft.isEmpty())
                result.ordersLeft << ordersLeft;
        } else if (hasCompleted) {
            result.completed << doc.inOutNo;
        } else if (!keptBy.isEmpty()) {
            // Completed and paid documents were found still dispatched and carry no database
            // error, so they need their own branches before the last one, which would log them as
            // failures.
            result.kept << keptBy;
        } else if (!stillDispatched && !stepFailure.isValid()) {
            result.skipped << doc.inOutNo;
        } else {
            logFailure(stepFailure, QStringLiteral("cancel"), doc.inOutNo);
            result.failed << doc.inOutNo;
        }
    }
    return result;
}

bool InstallationWorkflow::cancelOne(const InstallDocumentRef& doc, bool& stillDispatched, bool& completed,
                                     QString& keptBy, QString& ordersLeft, QSqlError& error)
{
    // the document first, then its orders: the dispatch locks in that order
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select a.InOutRecnum from StoreGoodsInOut a "
                                            "where a.InOutNo = :no and a.InOutType = :kind")
                                 + dispatched() + QStringLiteral(" for update"),
                             {{QStringLiteral(":no"), doc.inOutNo}, {QStringLiteral(":kind"), doc.inOutType}}, &error);
    if (!q)
        return false;
    // No row means the document was cancelled meanwhile or is gone. Returning false without an
    // error lets the caller count it as skipped.
    stillDispatched = q->next();
    const int record = stillDispatched ? q->value(0).toInt() : 0;
    q->finish();
    if (!stillDispatched)
        return false;
    // From here on the orders are found by the document's record number, which hand-made ones do
    // not carry. The count reads from a subselect because PostgreSQL does not allow "for update"
    // together with an aggregate; the inner select locks the rows and the outer one counts them.
    const QVariantMap byDocument{{QStringLiteral(":doc"), record}};
    // the orders this dispatch made; one completed at another workstation
    // is read as it now stands
    q = RunCached(m_db,
                  QStringLiteral("select count(*) filter (where WangongDate is not null) from "
                                 "(select WangongDate from FixRepInfo where FenpaiRecnum = :doc for update) o"),
                  byDocument, &error);
    if (!q || !q->next())
        return false;
    completed = q->value(0).toInt() > 0;
    q->finish();
    // One completed order is enough to keep the whole dispatch, including the orders still open.
    if (completed)
        return false;
    // a receipt written meanwhile counts: the orders are locked now
    q = RunCached(m_db,
                  QStringLiteral("select a.FixCode from FixRepInfo a where a.FenpaiRecnum = :doc and ")
                      + ServiceOrderPaid() + QStringLiteral(" order by a.FixNum limit 1"),
                  byDocument, &error);
    if (!q)
        return false;
    if (q->next()) {
        // Names the first paid order by FixNum only; others may be paid as well.
        keptBy = paidRefusal(doc.inOutNo, q->value(0).toString().trimmed());
        q->finish();
        return false;
    }
    q->finish();
    // Puts the document back before its dispatch. "& ~128" removes one bit and keeps the rest: 130
    // (128 + 2) becomes 2, so the bit 2 that lockReady asks for survives and the document can be
    // dispatched again. As FixCheckDate is emptied and FenpQXDate set, modes 1 and 2 both ask for
    // a new approval first; in mode 0 it is ready at once.
    if (!RunCached(m_db,
                   QStringLiteral("update StoreGoodsInOut set FenpQXDate = localtimestamp, FenpQXMan = :man, "
                                  "FixCheckDate = null, FixCheckMan = null, FenpDepID = null, FenpDepMan = null, "
                                  "FenpDepDate = null, FenpFixMan = null, FenpFixDate = null, "
                                  "YewuFlag = coalesce(YewuFlag, 0) & ~128 where InOutRecnum = :doc"),
                   {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":doc"), record}}, &error))
        return false;
    // The deletion below wraps its routine in count(), which calls it for each order of the
    // dispatch and returns a single row.
    write_sys_log(m_db, m_operator, CancelModule, QStringLiteral("安装取消单号：") + doc.inOutNo);
    // the order-bound rows go with their orders; follow-ups and pictures by
    // the order deletion's own routine
    if (!RunCached(m_db,
                   QStringLiteral("select count(P_FixRepInfoDel(FixNum)) from FixRepInfo "
                                  "where FenpaiRecnum = :doc and WangongDate is null"),
                   byDocument, &error))
        return false;
    // read, not locked: they are only named, and another workstation may
    // go on with them
    q = RunCached(m_db,
                  QStringLiteral("select string_agg(btrim(u.FixCode), '、' order by u.FixNum) "
                                 "from StoreGoodsInOut a join FixRepInfo u on u.DanjuCode = a.InOutNo "
                                 "where a.InOutRecnum = :doc and u.FixType = 0 and u.FenpaiRecnum is null "
                                 "and u.WangongDate is null"),
                  byDocument, &error);
    // string_agg gives one row even when it finds no order, so a missing row is treated as a
    // failure. In that case its value is null, the text is empty and no note is made.
    if (!q || !q->next())
        return false;
    const QString codes = q->value(0).toString();
    q->finish();
    // The note does not stop the cancellation: the step returns true and the transaction is kept.
    if (!codes.isEmpty())
        ordersLeft = ordersLeftNote(doc.inOutNo, codes);
    return true;
}

QString InstallationWorkflow::cancelMessage(const InstallStepResult& result)
{
    if (!result.refusal.isEmpty())
        return result.refusal;
    // Orders left behind rule out the short success text, since the user has to read which ones
    // they are.
    if (result.allDone() && result.ordersLeft.isEmpty())
        return QStringLiteral("取消成功！");
    // every document cancelled named on a line of its own: nothing to add
    if (result.allDone() && result.ordersLeft.size() == result.done.size())
        return result.ordersLeft.join(QLatin1Char('\n'));
    // Also reached when all were cancelled but only some left orders: two cancelled with one note
    // give the count line and then that note.
    return summary(result, QStringLiteral("已取消 %1 张单据。"),
                   QStringLiteral("以下单据已被他人取消或已不存在，未再取消："),
                   QStringLiteral("以下单据取消失败，未作更改："));
}
