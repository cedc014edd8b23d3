// DeliveryWorkflow: the dispatch of documents to cars and porters.

#include "delivery/DeliveryWorkflow.h"

#include "core/Common.h"
#include "core/FollowOn.h"
#include "core/Numbering.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "delivery/DeliveryPrint.h"
#include "warehouse/DocumentWorkList.h"

#include <QSet>
#include <QSqlQuery>

// The return value and the shortage text answer different questions: false means the test itself
// failed, with the reason in error, while a document short of stock is told by a non-empty
// shortage. Callers have to look at both.
bool DeliveryWorkflow::testStock(const DeliveryVariant& road, const QString& inOutNo, int inOutType, QString& shortage,
                                 QSqlError& error) const
{
    shortage.clear();
    // A document is tested only when the variant tests its type and, besides, either tests always
    // or needsChecked() is 2. With stockTestAlways off and needsChecked() at 1, it passes without
    // a query.
    if (!road.stockTested(inOutType) || !(road.stockTestAlways || needsChecked() == 2))
        return true;
    return CheckDispatchStock(m_db, inOutNo, shortage, &error);
}

QString DeliveryWorkflow::dispatchCarsSelect()
{
    // PostgreSQL binds & tighter than =, so this reads (CarFlag & 1) = 0: a car with CarFlag 2 is
    // listed, one with 3 is not, and one with a null flag is left out.
    return QStringLiteral("select CarCPH, CarName, JsyMan from CarListInfo where CarFlag & 1 = 0");
}

QString DeliveryWorkflow::dispatchPortersSelect()
{
    // Tests one bit and ignores the others: UserClass 48 (32 + 16) passes, 16 does not.
    return QStringLiteral("select C_code, C_name from DepartPeson where UserClass & 32 = 32 and I_signed = 1");
}

int DeliveryWorkflow::printAfterDispatch() { return GetSysParam(39); }

int DeliveryWorkflow::dispatchLayout(const DeliveryVariant& variant)
{
    // A variant thus needs two adjacent layout numbers: with printLayout 4 the result is 4 or 5.
    return variant.printLayout + (GetSysParam(38) != 0 ? 1 : 0);
}

// Returns the first reason to refuse, or an empty text when the dispatch may go ahead. It runs
// before any transaction of dispatch opens, so its stock test is only an early answer; dispatch
// repeats the test for each document after stamping it.
QString DeliveryWorkflow::checkDispatch(const DeliveryVariant& variant, const QList<DispatchDocument>& documents,
                                        const QList<DispatchCar>& cars) const
{
    if (cars.isEmpty())
        return QStringLiteral("请选择车辆后操作！");
    // An empty list passes straight through this loop and is refused just after it.
    for (const DispatchDocument& doc : documents) {
        QString shortage;
        QSqlError error;
        if (!testStock(variant, doc.inOutNo, doc.inOutType, shortage, error)) {
            LogError(error, QStringLiteral("DeliveryWorkflow"), QStringLiteral("checkDispatch"), doc.inOutNo);
            return DatabaseFailureText(error);
        }
        if (!shortage.isEmpty())
            return shortage;
    }
    if (documents.isEmpty())
        return QStringLiteral("请选择单据后操作！");
    // One document on three cars or three documents on one car pass; two on two are refused.
    if (documents.size() > 1 && cars.size() > 1)
        return QStringLiteral("不能多单对多车，只能是1车多单或1单多车进行操作！");
    return {};
}

// Each document gets a transaction of its own, so one that fails or is short leaves those already
// dispatched in place. The result sorts the numbers into done, skipped and failed, and only a
// refusal by checkDispatch stops the whole call.
DispatchResult DeliveryWorkflow::dispatch(const DeliveryVariant& variant, const QList<DispatchDocument>& documents,
                                          const QList<DispatchCar>& cars, const QStringList& porters)
{
    DispatchResult result;
    result.refusal = checkDispatch(variant, documents, cars);
    if (result.refused())
        return result;
    // Read once, ahead of the loop, so that every document is stamped under the same conditions.
    // The update is check and claim in one: its where clause decides whether the document may
    // still go, and its row count tells the answer.
    const int approval = approvalMode();
    const int checked = needsChecked();
    // still ready for dispatch: another workstation's dispatch (or a change
    // of its state) since the list was read leaves it alone
    const QString stamp = QStringLiteral("update StoreGoodsInOut set SongHuoPdDate = localtimestamp, SongHuoPdMan = :man "
                                         "where InOutNo = :no and InOutType = :kind")
                          + asksForDelivery(QStringLiteral("StoreGoodsInOut"))
                          + readyForDispatch(approval, checked, QStringLiteral("StoreGoodsInOut"));
    QSet<QString> seen;
    for (const DispatchDocument& doc : documents) {
        // Numbers are compared trimmed, so "A1" and " A1 " are dispatched once. A second pass
        // would find the document already stamped and list it as skipped as well as done.
        const QString number = doc.inOutNo.trimmed();
        if (number.isEmpty() || seen.contains(number))
            continue;
        seen.insert(number);
        bool stamped = false;
        QString shortage;
        QList<int> jobs;
        QSqlError error;
        const bool ok = RunInTransaction(m_db, [&](QSqlError& stepError) {
            // Cleared inside the step, so that a run of it repeated by RunInTransaction would not
            // carry over the job numbers of a run rolled back.
            stamped = false;
            shortage.clear();
            jobs.clear();
            QSqlQuery* q = RunCached(m_db, stamp,
                                     {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":no"), number},
                                      {QStringLiteral(":kind"), doc.inOutType}},
                                     &stepError);
            if (!q)
                return false;
            // True with stamped still false is how a skipped document is told from a failed one
            // below.
            if (q->numRowsAffected() <= 0)
                return true;  // nothing written
            stamped = true;
            // A shortage returns false without a database error; the text left in shortage is what
            // tells the two apart after the rollback.
            if (!testStock(variant, number, doc.inOutType, shortage, stepError) || !shortage.isEmpty())
                return false;  // short: rolls the stamp back
            // One job for each car, each with its own code: a document on three cars makes three
            // CarDelivery rows.
            for (const DispatchCar& car : cars) {
                QString code;
                if (!NextDocumentCode(m_db, variant.numberingSeries, 0, code, &stepError))
                    return false;
                // The left() calls cut long texts to the given lengths, and a blank driver or
                // empty code is stored as null. The returned DelID is needed for the porters'
                // rows, for printing and for a missing code.
                q = RunCached(m_db, QStringLiteral(
                    "insert into CarDelivery (DelClassID, DelDate, CarCPH, SongLaMan, InOutNo, InOutRecnum, UserName, "
                    "UserTele, UserAddress, GoodsInfo, InputMan, DelCode) values (:class, localtimestamp, :plate, "
                    "nullif(trim(:driver), ''), :no, :recnum, left(:name, 50), left(:tele, 50), left(:address, 200), "
                    "left(:goods, 1000), :man, nullif(:code, '')) returning DelID"),
                    {{QStringLiteral(":class"), int(variant.jobClass)}, {QStringLiteral(":plate"), car.plate},
                     {QStringLiteral(":driver"), car.driver}, {QStringLiteral(":no"), number},
                     {QStringLiteral(":recnum"), NullableId(doc.inOutRecnum)},
                     {QStringLiteral(":name"), NullableText(doc.userName)},
                     {QStringLiteral(":tele"), NullableText(doc.userTele)},
                     {QStringLiteral(":address"), NullableText(doc.userAddress)},
                     {QStringLiteral(":goods"), NullableText(doc.goodsName)}, {QStringLiteral(":man"), m_operator},
                     {QStringLiteral(":code"), code}},
                    &stepError);
                // Without a query the error is already in stepError; a query that ran but gave no
                // row still has to have its error copied there.
                if (!q || !q->next())
                    return q ? Failed(&stepError, q->lastError()) : false;
                const int job = q->value(0).toInt();
                // Releases the result before the cached statement is run again for the next car.
                q->finish();
                jobs << job;
                // a series that yields no code: the job's own number
                if (code.isEmpty()
                    && !RunCached(m_db, QStringLiteral("update CarDelivery set DelCode = DelID::text where DelID = :id"),
                                  {{QStringLiteral(":id"), job}}, &stepError))
                    return false;
            }
            // The cross join gives every job every porter: two jobs and three porters make six
            // rows, in the order of the jobs and then of the porters as chosen.
            if (!porters.isEmpty()
                && !RunCached(m_db, QStringLiteral(
                                  "insert into CarDelivery_Detail (DelID, TruckMan) "
                                  "select j.id, p.code from unnest(cast(:jobs as integer[])) with ordinality j(id, n) "
                                  "cross join unnest(cast(:porters as varchar[])) with ordinality p(code, m) "
                                  "order by j.n, p.m"),
                              {{QStringLiteral(":jobs"), IntArray(jobs)}, {QStringLiteral(":porters"), TextArray(porters)}},
                              &stepError))
                return false;
            // Reached only once stamp, jobs and porters are written; a skipped document has
            // returned earlier and leaves no log entry.
            write_sys_log(m_db, m_operator, variant.dispatchModule, variant.dispatchRemark + number);
            return true;
        }, &error);
        // Asked before ok, because a shortage also makes ok false but has no database error to
        // log.
        if (!shortage.isEmpty()) {
            result.steps.failed << number;
            result.shortages << shortage;
        } else if (!ok) {
            LogError(error, QStringLiteral("DeliveryWorkflow"), QStringLiteral("dispatch"), number);
            result.steps.failed << number;
        } else if (stamped) {
            result.steps.done << number;
            // Job numbers are taken over only after a successful transaction, so the result never
            // holds a job that was rolled back.
            result.jobs << jobs;
        } else {
            result.steps.skipped << number;
        }
    }
    return result;
}

// An empty text means there is nothing to tell: all was dispatched and the print-out already shows
// it. Otherwise a partial outcome gets one line for each kind, and a short document appears twice,
// by number among the failed and with its shortage text at the end.
QString DeliveryWorkflow::dispatchMessage(const DispatchResult& result, bool printed)
{
    if (result.refused())
        return result.refusal;
    if (result.steps.allDone())
        return printed ? QString() : QStringLiteral("派工成功！");
    QStringList lines;
    lines << QStringLiteral("已派工 %1 张单据。").arg(result.steps.done.size());
    if (!result.steps.skipped.isEmpty())
        lines << QStringLiteral("以下单据已被他人派工或已不在待派状态，未再派工：")
                     + result.steps.skipped.join(QStringLiteral("、"));
    if (!result.steps.failed.isEmpty())
        lines << QStringLiteral("以下单据派工失败，未作更改：") + result.steps.failed.join(QStringLiteral("、"));
    lines << result.shortages;
    return lines.join(QLatin1Char('\n'));
}

// Reads the listed rows again for the given numbers and returns them in the order of numbers. A
// number no longer listed is left out silently; a failed query is logged and gives an empty list.
QList<DispatchDocument> DeliveryWorkflow::dispatchDocuments(const QStringList& numbers) const
{
    DocumentWorkListSpec spec;
    spec.storeRouteAddress = true;
    spec.baseRows = listedRow();
    QSqlError error;
    // The added condition starts with "and" and names the alias a, so the select has to end inside
    // its where clause and keep that alias. Passing the numbers as one array takes a single query
    // for them all.
    QSqlQuery* q = RunCached(m_db, DocumentWorkListSelect(spec, goodsNameMode())
                                       + QStringLiteral(" and a.InOutNo = any (cast(:nos as varchar[]))"),
                             {{QStringLiteral(":nos"), TextArray(numbers)}}, &error);
    QHash<QString, DispatchDocument> found;
    while (q && q->next()) {
        DispatchDocument d;
        d.inOutNo = q->value(QStringLiteral("InOutNo")).toString();
        d.inOutType = q->value(QStringLiteral("InOutType")).toInt();
        d.inOutRecnum = q->value(QStringLiteral("InOutRecnum")).toInt();
        d.userName = q->value(QStringLiteral("UserName")).toString();
        d.userTele = q->value(QStringLiteral("UserTele")).toString();
        d.userAddress = q->value(QStringLiteral("UserAddress")).toString();
        d.goodsName = q->value(QStringLiteral("GoodsName")).toString();
        // Should several rows carry the same number, the last one read wins.
        found.insert(d.inOutNo, d);
    }
    if (!q)
        LogError(error, QStringLiteral("DeliveryWorkflow"), QStringLiteral("dispatchDocuments"), numbers.join(u','));
    QList<DispatchDocument> documents;
    // The lookup is by exact text, so a number with stray blanks is not found. One given twice
    // comes back twice, and dispatch drops the repeat.
    for (const QString& number : numbers)
        if (found.contains(number))
            documents << found.value(number);
    return documents;
}

// Takes CarDelivery ids, the kind dispatch gathers in its result's jobs, not document numbers.
StepOutcome DeliveryWorkflow::printJobs(const QList<int>& delIds, int layout, const PrintOutput& output) const
{
    return DeliveryPrint::printJobs(m_db, delIds, layout, m_operator, output);
}
