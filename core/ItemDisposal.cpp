/*
 * Takes registered items out of service, brings them back and prints their disposal record, with
 * each write or print as one RunStep transaction. The SQL is put together from the table and
 * column names in `Kind`, while the values are bound. findInUse gives the key that read loads,
 * check tests the record so read, and save compares its version with the locked row to notice a
 * change made in between. save and print share countAndPrint, so the counter and the pages belong
 * to the same step as the rest.
 */
#include "core/ItemDisposal.h"

#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

namespace ItemDisposal {

namespace {
const QString kPrintFailed = QStringLiteral("打印出错！");

bool isBlank(const QVariant& v)
{
    // NULL, empty text and spaces count as blank; a value of 0 does not, as its text is "0".
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The code the step's statement returned; an item no longer there (or no
// longer in the state the step needs) is refused as changed meanwhile.
bool codeOf(QSqlQuery* q, StepOutcome& step, QString* code)
{
    // A null query is a database error already held in the caller's `error`, so `step` is left
    // alone; only a missing row becomes a refusal.
    if (!q)
        return false;
    if (!q->next()) {
        step = RecordChangedRefusal();
        return false;
    }
    *code = q->value(0).toString();
    // Ends the read, so that the cached statement keeps no open result while the step goes on.
    q->finish();
    return true;
}

// Counts the print on the item and sends its disposal record to `output`,
// inside the caller's transaction.
bool countAndPrint(QSqlDatabase db, const Kind& kind, int id, const QString& code, const QString& operatorId,
                   const PrintOutput& output, StepOutcome& step, QSqlError& error)
{
    // The counter's record depends on the register: for key 17 with code "A-5" it is "17" when
    // `printByKey` is set, otherwise "A-5". If counting fails, nothing is sent to the output.
    if (!AddPrintCount(db, kind.printByKey ? QString::number(id) : code, kind.printKind, operatorId))
        return false;
    step.key = id;
    step.number = code;
    // The row is rendered over the step's own connection, so after a save the record shows the
    // values just written although they are not committed yet.
    return PrintInStep(
        db, [&] { return RegisterBook::renderListRow(db, kind.templateName, kind.listSelect, kind.key, id); },
        output, code, step, error);
}
} // namespace

std::optional<Refusal> check(const Kind& kind, const Record& r, const QString& typedCode)
{
    if (typedCode.trimmed().isEmpty())
        return Refusal{Field::Code, kind.codeEmptyText};
    // Guards against saving onto an item read earlier while the box now names another. "ab12 "
    // matches a stored "AB12"; key 0 means that no item was read.
    if (r.id == 0 || r.code.trimmed().compare(typedCode.trimmed(), Qt::CaseInsensitive) != 0)
        return Refusal{Field::Code, UnknownCodeText};
    if (isBlank(r.method))
        return Refusal{Field::Method, kind.methodEmptyText};
    if (isBlank(r.depart))
        return Refusal{Field::Depart, QStringLiteral("处理部门不能为空!")};
    if (isBlank(r.person))
        return Refusal{Field::Person, QStringLiteral("处理人员不能为空!")};
    return std::nullopt;
}

int findInUse(QSqlDatabase db, const Kind& kind, const QString& code)
{
    // The kind's scope is appended to the condition under the alias `a`, so it has to begin with "
    // and".
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select a.%1 from %2 a where a.%3 = :code and a.%4 & 1 = 0")
                                     .arg(kind.key, kind.table, kind.code, kind.flag)
                                 + (kind.scope ? kind.scope(QStringLiteral("a")) : QString()),
                             {{QStringLiteral(":code"), code.trimmed()}});
    if (!q)
        return -1;
    // Takes the first row when several items share the code.
    const int id = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return id;
}

bool read(QSqlDatabase db, const Kind& kind, int id, Record* r)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select %1, ChuliFlag, ChuliDepartID, ChuliMan, ChuliName, ChuliDate, "
                                            "ChuliMoneys::text, ChuliNote, %2 from %3 where %4 = :key")
                                 .arg(kind.code, RowVersionColumn(), kind.table, kind.key),
                             {{QStringLiteral(":key"), id}});
    // A failed read and a missing item both give false, and `r` then keeps its former contents.
    if (!q || !q->next())
        return false;
    *r = Record{};
    r->id = id;
    r->code = q->value(0).toString().trimmed();
    r->method = q->value(1);
    r->depart = q->value(2);
    r->person = q->value(3);
    r->name = q->value(4);
    r->date = q->value(5);
    r->amount = q->value(6);
    r->note = q->value(7);
    r->version = q->value(8).toString();
    q->finish();
    return true;
}

// The order inside the step is lock, compare, update, log, print; a false return at one of them
// gives up the step.
StepOutcome save(QSqlDatabase db, const Kind& kind, Record& r, const QString& operatorId,
                 const std::optional<PrintOutput>& output)
{
    StepOutcome out = RunStep(db, SaveFailedText, [&](StepOutcome& step, QSqlError& error) {
        // The row is locked before its version is compared; otherwise another workstation could
        // write between the comparison and the update.
        LockedVersion row;
        if (!LockRowVersion(db, kind.table, kind.key + QStringLiteral(" = :key"), {{QStringLiteral(":key"), r.id}},
                            row, error))
            return false;
        if (!row.found || row.changedSince(r.version)) {
            step = RecordChangedRefusal();
            return false;
        }
        // The flag keeps its other bits: 4 becomes 5, and NULL becomes 1 through coalesce. Date
        // and amount are cast because they are bound as variants that may be text or NULL. The
        // statement returns the version after the update, which the next save has to be compared
        // with.
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("update %1 set ChuliFlag = :method, ChuliDepartID = :depart, ChuliMan = :person, "
                           "ChuliName = :name, ChuliNote = :note, ChuliDate = cast(:date as timestamp), "
                           "ChuliMoneys = cast(:amount as numeric), HFMan = :op, HFDate = localtimestamp, "
                           "%2 = coalesce(%2, 0) | 1 where %3 = :key%4 returning %5, %6")
                .arg(kind.table, kind.flag, kind.key,
                     kind.onlyInUse ? QStringLiteral(" and coalesce(%1, 0) & 1 = 0").arg(kind.flag) : QString(),
                     kind.code, RowVersionSql()),
            {{QStringLiteral(":method"), r.method},
             {QStringLiteral(":depart"), r.depart},
             {QStringLiteral(":person"), r.person},
             {QStringLiteral(":name"), r.name},
             {QStringLiteral(":note"), r.note},
             {QStringLiteral(":date"), r.date},
             {QStringLiteral(":amount"), r.amount},
             {QStringLiteral(":op"), operatorId},
             {QStringLiteral(":key"), r.id}},
            &error);
        if (!q)
            return false;
        // The row was found and locked above, so no row here comes from the `onlyInUse` condition:
        // the item is already disposed.
        if (!q->next()) {
            step = RecordChangedRefusal();
            return false;
        }
        const QString code = q->value(0).toString();
        step.version = q->value(1).toString();
        q->finish();
        write_sys_log(db, operatorId, kind.saveModule, kind.saveLog + code);
        step.key = r.id;
        step.message = QStringLiteral("保存成功!");
        // Printing comes last, when the disposal stands in the row, and its failure gives up the
        // save as well.
        if (output && !countAndPrint(db, kind, r.id, code, operatorId, *output, step, error))
            return false;
        return true;
    });
    if (output)
        EndPrintStep(out, SaveFailedText);
    // With the new version the same record can be saved again without being refused as changed.
    // After a refusal the old version stays, so saving is refused until the item is read again.
    if (out.done())
        r.version = out.version;
    return out;
}

// No version is compared; the test of the flag in the update is the guard. When two workstations
// restore one item, the second waits for the row, finds the bit cleared and is refused. Clearing
// with ~1 keeps the other bits: 5 becomes 4.
StepOutcome restore(QSqlDatabase db, const Kind& kind, int id, const QString& operatorId)
{
    return RunStep(db, QStringLiteral("恢复失败!"), [&](StepOutcome& step, QSqlError& error) {
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("update %1 set %2 = %2 & ~1, ChuliFlag = null, ChuliMoneys = null, "
                           "ChuliDepartID = null, ChuliNote = null, ChuliName = null, HFMan = :op, "
                           "HFDate = localtimestamp where %3 = :key and %2 & 1 = 1 returning %4")
                .arg(kind.table, kind.flag, kind.key, kind.code),
            {{QStringLiteral(":op"), operatorId}, {QStringLiteral(":key"), id}}, &error);
        QString code;
        if (!codeOf(q, step, &code))
            return false;
        write_sys_log(db, operatorId, kind.restoreModule, kind.restoreLog + code);
        step.key = id;
        step.message = QStringLiteral("恢复成功!");
        return true;
    });
}

StepOutcome print(QSqlDatabase db, const Kind& kind, int id, const QString& operatorId, const PrintOutput& output)
{
    // The row stays locked from reading the code until the step ends, so the item cannot be
    // changed or deleted between the count and the pages.
    StepOutcome out = RunStep(db, kPrintFailed, [&](StepOutcome& step, QSqlError& error) {
        QSqlQuery* q = RunCached(
            db, QStringLiteral("select %1 from %2 where %3 = :key for update").arg(kind.code, kind.table, kind.key),
            {{QStringLiteral(":key"), id}}, &error);
        QString code;
        if (!codeOf(q, step, &code))
            return false;
        return countAndPrint(db, kind, id, code, operatorId, output, step, error);
    });
    EndPrintStep(out, kPrintFailed);
    return out;
}

// The order of the parts is fixed: `listSelect` ends in its where clause, each condition continues
// it with " and", and the sort order closes the statement. Only the conditions bring bound values.
SqlCondition listStatement(const Kind& kind, const SqlCondition& conditions)
{
    SqlCondition s;
    s.sql = kind.listSelect + conditions.sql + kind.listOrder;
    s.values = conditions.values;
    return s;
}

} // namespace ItemDisposal
