/*
 * Runs the life of one register's record in PostgreSQL: saving, printing, approving and deleting,
 * with table, columns and rules taken from RegisterTraits. Print, approve and remove go through
 * onLockedRecord, which opens the transaction, locks the row and hands it to the step; save runs a
 * transaction of its own because it may have no row yet. Inside, a step checks the record's state
 * or version, writes, and calls the member's hooks on the same connection, so a false return
 * undoes the lot. A refusal found before anything is written returns true, with the reason in the
 * StepOutcome.
 */
#include "core/RegisterBook.h"

#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlField>
#include <QSqlQuery>

namespace {
const QString RegisterSaveFailed = QStringLiteral("保存失败,请重新操作!");
const QString RegisterNotThere = QStringLiteral("该单据不存在或已被删除！");

StepOutcome registerFailed(const QString& message, const QSqlError& error)
{
    StepOutcome out;
    out.fail(message, error);
    return out;
}
} // namespace

// With rightsBase 100, a template and no ownRights, Bits gives 101 to 105, PrintedOnly stops at
// 104 and None gives 101 to 103.
QList<int> RegisterTraits::rightCodes() const
{
    QList<int> codes{addRight(), modifyRight(), deleteRight()};
    if (prints())
        codes << printRight();
    if (approves())
        codes << approveRight();
    return codes;
}

// The kind goes into the text as a number, while :key is left for the caller to bind. On a shared
// table the kind keeps a key of another register from matching.
QString RegisterTraits::keyCondition() const
{
    QString sql = QStringLiteral(" where %1 = :key").arg(keyColumn);
    if (!kindColumn.isEmpty())
        sql += QStringLiteral(" and %1 = %2").arg(kindColumn).arg(kindValue);
    return sql;
}

// A row with flag 1 reads 已打印未审核. A NULL flag makes neither condition true and falls to both else
// texts. PostgreSQL binds & tighter than =, so the tests need no brackets.
QString RegisterTraits::stateTextSql(const QString& alias) const
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString printed, approved;
    switch (state) {
    case RegisterStateModel::Bits:
        printed = a + QStringLiteral("DanjuFlag & 1 = 1");
        approved = a + QStringLiteral("DanjuFlag & 2 = 2");
        break;
    case RegisterStateModel::InOutFlags:
        printed = a + QStringLiteral("InOutFlags & 1 = 1");
        approved = a + QStringLiteral("InOutFlags & 2 = 2");
        break;
    // PrintedOnly and None land here together with Dates, so a table listed with this text needs
    // both date columns.
    default:
        printed = a + QStringLiteral("PrintDate is not null");
        approved = a + QStringLiteral("CheckDate is not null");
        break;
    }
    return QStringLiteral("(case when %1 then '已打印' else '未打印' end) || "
                          "(case when %2 then '已审核' else '未审核' end)")
        .arg(printed, approved);
}

// The fragments open with " and " because they continue a WHERE already begun.
QStringList RegisterTraits::stateFragments(const QString& alias) const
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    if (state == RegisterStateModel::Bits || state == RegisterStateModel::InOutFlags) {
        const QString c = a + (state == RegisterStateModel::Bits ? QStringLiteral("DanjuFlag") : QStringLiteral("InOutFlags"));
        // The fourth fragment masks with 3 to test both bits at once: flag 1 gives 1 and matches,
        // 3 gives 3 and does not, and 5 gives 1 and matches, as the bit of value 4 is masked out.
        return {QStringLiteral(" and %1 & 1 = 0 ").arg(c), QStringLiteral(" and %1 & 1 = 1 ").arg(c),
                QStringLiteral(" and %1 & 2 = 0 ").arg(c), QStringLiteral(" and %1 & 3 = 1 ").arg(c),
                QStringLiteral(" and %1 & 2 = 2 ").arg(c)};
    }
    return {QStringLiteral(" and %1PrintDate is null ").arg(a), QStringLiteral(" and %1PrintDate is not null ").arg(a),
            QStringLiteral(" and %1CheckDate is null ").arg(a),
            QStringLiteral(" and %1CheckDate is null and %1PrintDate is not null ").arg(a),
            QStringLiteral(" and %1CheckDate is not null ").arg(a)};
}

// The text at position i names the fragment at position i of stateFragments, so the two lists must
// change together.
QStringList RegisterTraits::stateTexts() const
{
    return {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未审核"),
            state == RegisterStateModel::Dates ? QStringLiteral("已打未审") : QStringLiteral("未审核已打印"),
            QStringLiteral("已审核")};
}

// Copies of a QSqlDatabase share one connection, so the steps run on the caller's. The operator
// goes into the operator column, CheckMan, the print count and the log.
RegisterBook::RegisterBook(QSqlDatabase db, RegisterTraits traits, QString operatorId)
    : m_db(std::move(db)), m_traits(std::move(traits)), m_operator(std::move(operatorId))
{
}

// The row lock lasts until the transaction ends, so this belongs inside RunInTransaction; that
// keeps the state and version a step has checked true until it writes.
bool RegisterBook::lock(int key, QSqlRecord& record, QSqlError& error)
{
    return readRow(key, QStringLiteral(" for update"), record, error);
}

QSqlRecord RegisterBook::read(int key) const
{
    QSqlRecord record;
    QSqlError error;
    readRow(key, {}, record, error);
    return record;
}

// Tells two cases apart: false with `error` when the statement failed, true with an empty record
// when no row has the key. The version is selected in the same statement as the columns, so the
// two belong together.
bool RegisterBook::readRow(int key, const QString& lockClause, QSqlRecord& record, QSqlError& error) const
{
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select *, ") + RowVersionColumn() + QStringLiteral(" from ")
                                       + m_traits.table + m_traits.keyCondition() + lockClause,
                             {{QStringLiteral(":key"), key}}, &error);
    if (!q)
        return false;
    record = q->next() ? q->record() : QSqlRecord();
    // The values are copied out while the query still stands on the row, because finish gives up
    // the result.
    if (!record.isEmpty())
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, q->value(i));
    q->finish();
    return true;
}

// Empty both for a failed read and for a missing row. Called inside a step's transaction, it sees
// that step's own uncommitted writes.
QString RegisterBook::versionOf(int key, QSqlError& error)
{
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select ") + RowVersionSql() + QStringLiteral(" from ") + m_traits.table
                                       + m_traits.keyCondition(),
                             {{QStringLiteral(":key"), key}}, &error);
    const QString version = q && q->next() ? q->value(0).toString() : QString();
    if (q)
        q->finish();
    return version;
}

// On a mismatch it puts the refusal into `out` and returns true; the callers then return true as
// well, since nothing is written yet. QSqlRecord looks fields up without regard to case, which
// matters because PostgreSQL folds the unquoted RowVersion to lower case.
bool RegisterBook::changedSince(const ShownRecord& shown, const QSqlRecord& row, StepOutcome& out) const
{
    if (!ChangedSince(shown.version, row.value(RowVersionField).toString()))
        return false;
    out = RecordChangedRefusal();
    return true;
}

// A NULL flag converts to 0 and counts as not approved; 5 & 2 is 0, 7 & 2 is 2. PrintedOnly and
// None give false, so their records can be closed by closedColumn alone.
bool RegisterBook::isApproved(const QSqlRecord& record) const
{
    switch (m_traits.state) {
    case RegisterStateModel::Bits: return record.value(QStringLiteral("DanjuFlag")).toInt() & 2;
    case RegisterStateModel::InOutFlags: return record.value(QStringLiteral("InOutFlags")).toInt() & 2;
    case RegisterStateModel::Dates: return !record.value(QStringLiteral("CheckDate")).isNull();
    default: return false;
    }
}

bool RegisterBook::isClosed(const QSqlRecord& record) const
{
    return isApproved(record) || (!m_traits.closedColumn.isEmpty() && !record.value(m_traits.closedColumn).isNull());
}

// Goes by PrintDate in the flag models too, not by the bit of value 1, so approve depends on that
// date being set.
bool RegisterBook::isPrinted(const QSqlRecord& record) const
{
    return !record.value(QStringLiteral("PrintDate")).isNull();
}

// The step's return value decides the transaction: true commits, while false rolls back and
// replaces whatever the step put into `out` with `failure` and the error. A step that refuses must
// therefore return true, and do so before its first write, or that write would be committed.
StepOutcome RegisterBook::onLockedRecord(
    int key, const QString& failure, const std::function<bool(const QSqlRecord&, StepOutcome&, QSqlError&)>& step)
{
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        out = {};
        QSqlRecord row;
        if (!lock(key, row, error))
            return false;
        if (row.isEmpty()) {
            out = StepOutcome::refused(RegisterNotThere);
            return true;
        }
        return step(row, out, error);
    }, &out.error);
    if (!done)
        return registerFailed(failure, out.error);
    // Set for a refusal as well, so a key in the outcome does not mean success.
    out.key = key;
    return out;
}

// Creates the record when its key is 0 or less, otherwise updates it under a lock; both roads use
// the same collected columns and meet again at rowRefusal and writeLines. `record` takes over key,
// number and version once the transaction has succeeded, so after a failure it still describes the
// save as asked for.
StepOutcome RegisterBook::save(RegisterSave& record)
{
    StepOutcome out;
    int key = 0;
    QString number;
    QString version;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        out = {};
        key = record.key;
        const bool created = key <= 0;
        // A step works on a stored record; without a key there is none to lock.
        if (created && record.step) {
            out = StepOutcome::refused(RegisterNotThere);
            return true;
        }
        QVariantMap values;
        QStringList columns;
        // Placeholders go by position, columns[i] being bound as :f followed by i: two fields and
        // the operator give :f0, :f1 and :f2. The fields must not name the operator column as
        // well, since PostgreSQL rejects a statement that sets one column twice.
        for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it) {
            const QString p = QStringLiteral(":f%1").arg(columns.size());
            columns << it.key();
            values.insert(p, it.value());
        }
        if (!m_traits.operatorColumn.isEmpty()) {
            values.insert(QStringLiteral(":f%1").arg(columns.size()), m_operator);
            columns << m_traits.operatorColumn;
        }
        if (created) {
            // the number first: print counters find the record by it
            number = record.number.trimmed();
            // A typed number skips the series. An empty one stays empty under numberTyped, and
            // with series 0 it is filled from the key further down.
            if (number.isEmpty() && !m_traits.numberTyped && m_traits.series > 0
                && !NextDocumentCode(m_db, m_traits.series, 0, number, &error))
                return false;
            // The key is fetched before the insert because the number may be made from it.
            // pg_get_serial_sequence takes the column name literally, without folding its case,
            // hence the lowering. Sequences do not roll back, so a failed save leaves a gap in the
            // keys.
            QSqlQuery* k = RunCached(m_db, QStringLiteral("select nextval(pg_get_serial_sequence('%1', '%2'))")
                                               .arg(m_traits.table.toLower(), m_traits.keyColumn.toLower()),
                                     {}, &error);
            if (!k || !k->next())
                return false;
            key = k->value(0).toInt();
            k->finish();
            // With nothing typed, series 0 and key 57, the number becomes "57".
            if (number.isEmpty() && !m_traits.numberTyped)
                number = QString::number(key);
            QStringList names{m_traits.keyColumn, m_traits.numberColumn};
            QStringList places{QStringLiteral(":key"), QStringLiteral(":number")};
            values.insert(QStringLiteral(":key"), key);
            values.insert(QStringLiteral(":number"), NullableText(number));
            // Without the kind in the new row, keyCondition would not find it again.
            if (!m_traits.kindColumn.isEmpty()) {
                names << m_traits.kindColumn;
                places << QStringLiteral(":kind");
                values.insert(QStringLiteral(":kind"), m_traits.kindValue);
            }
            for (int i = 0; i < columns.size(); ++i) {
                names << columns[i];
                places << QStringLiteral(":f%1").arg(i);
            }
            // The insert itself returns the version, so no second read is needed to learn it.
            QSqlQuery* inserted = RunCached(m_db, QStringLiteral("insert into %1 (%2) values (%3) returning ")
                                                      .arg(m_traits.table, names.join(QStringLiteral(", ")),
                                                           places.join(QStringLiteral(", ")))
                                                      + RowVersionSql(),
                                            values, &error);
            if (!inserted || !inserted->next())
                return false;
            version = inserted->value(0).toString();
            inserted->finish();
        } else {
            QSqlRecord row;
            if (!lock(key, row, error))
                return false;
            if (row.isEmpty()) {
                out = StepOutcome::refused(RegisterNotThere);
                return true;
            }
            // A step is judged by stepRefusal alone, so it can pass on an approved record, and it
            // passes unasked when the register sets no stepRefusal. A plain save is stopped by
            // approval or a filled closedColumn.
            const QString refusal = !record.step ? (isClosed(row) ? m_traits.approvedModifyText : QString())
                                    : m_traits.stepRefusal ? m_traits.stepRefusal(row) : QString();
            if (!refusal.isEmpty()) {
                out = StepOutcome::refused(refusal);
                return true;
            }
            // Asked after the state, because an approval elsewhere moves the version too: the
            // operator then reads that the record is approved, not merely that it changed.
            if (changedSince({key, record.version}, row, out))
                return true;
            QStringList sets;
            // A step leaves the number alone. In a plain save an emptied number takes the next of
            // the series under numberRetyped, while numberTyped alone leaves it empty.
            if ((m_traits.numberTyped || m_traits.numberRetyped) && !record.step) {
                number = record.number.trimmed();
                if (number.isEmpty() && m_traits.numberRetyped && m_traits.series > 0
                    && !NextDocumentCode(m_db, m_traits.series, 0, number, &error))
                    return false;
                sets << QStringLiteral("%1 = :number").arg(m_traits.numberColumn);
                values.insert(QStringLiteral(":number"), NullableText(number));
            } else {
                number = row.value(m_traits.numberColumn).toString();  // kept from the first save
            }
            for (int i = 0; i < columns.size(); ++i)
                sets << QStringLiteral("%1 = :f%2").arg(columns[i]).arg(i);
            values.insert(QStringLiteral(":key"), key);
            // Stays the outcome's version when there is nothing to set: no fields, no operator
            // column and a number that is kept.
            version = row.value(RowVersionField).toString();
            if (!sets.isEmpty()) {
                QSqlQuery* updated = RunCached(m_db, QStringLiteral("update ") + m_traits.table + QStringLiteral(" set ")
                                                         + sets.join(QStringLiteral(", ")) + m_traits.keyCondition()
                                                         + QStringLiteral(" returning ") + RowVersionSql(),
                                               values, &error);
                // An update that returns no row counts as a failure, so one that hit nothing
                // cannot pass for a save.
                if (!updated || !updated->next())
                    return false;
                version = updated->value(0).toString();
                updated->finish();
            }
        }
        // The row is read back after the write, so the member judges it as stored, including
        // columns this save did not touch. Because it is already written, a refusal here has to
        // return false to roll it back.
        if (m_traits.rowRefusal) {
            QSqlRecord saved;
            QString refusal;
            if (!readRow(key, QString(), saved, error) || !m_traits.rowRefusal(m_db, saved, refusal, error))
                return false;
            if (!refusal.isEmpty()) {
                out = StepOutcome::refused(refusal);
                return false;
            }
        }
        // the member's lines are rows of their own tables: the record's
        // version is what its own write left
        record.refusal.clear();
        // `refusal` was emptied just before, so a text found now comes from this call and tells a
        // refusal from a failed statement. Both return false, which undoes the row together with
        // its lines.
        if (record.writeLines && !record.writeLines(m_db, key, created, error)) {
            if (!record.refusal.isEmpty())
                out = StepOutcome::refused(record.refusal);
            return false;
        }
        out.version = version;
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    // Refusals by rowRefusal and writeLines arrive with `done` false; without this test ahead of
    // the next they would be reported as a failed save.
    if (!done && out.status == StepOutcome::Refused)
        return out;
    if (!done)
        return registerFailed(RegisterSaveFailed, out.error);
    // Refusals made before any write arrive here with `done` true.
    if (!out.done())
        return out;
    record.key = out.key = key;
    record.number = out.number = number;
    record.version = out.version;
    return out;
}

// A named detail is added even when it has no rows; without a name the template gets the master
// values alone.
RenderedReport RegisterBook::renderRecord(QSqlDatabase db, const QString& templateName, const QSqlRecord& record,
                                          const QString& detailName, const ReportRows& details)
{
    ReportData data;
    AddCompanyVariables(data, db);
    QVariantMap master;
    for (int i = 0; i < record.count(); ++i)
        master.insert(record.fieldName(i), record.value(i));
    data.master = master;
    if (!detailName.isEmpty())
        data.addDetail(detailName, details);
    return RenderDocument(templateName, data, db);
}

// A failed query and a missing row both throw ReportError, since the return value is the report
// itself and cannot carry a refusal. The key column is spliced in as text, the key is bound.
RenderedReport RegisterBook::renderListRow(QSqlDatabase db, const QString& templateName, const QString& listSelect,
                                           const QString& keyColumn, const QVariant& key)
{
    QSqlQuery* q = RunCached(db, listSelect + QStringLiteral(" and a.%1 = :key").arg(keyColumn),
                             {{QStringLiteral(":key"), key}});
    if (!q || !q->next())
        throw ReportError(templateName);
    ReportData data;
    AddCompanyVariables(data, db);
    data.master = ReportRecordOf(*q);
    q->finish();
    return RenderDocument(templateName, data, db);
}

// Takes the register's own render or the default one and hands over to the other print. Render is
// spelled out because both arms of the conditional need one type.
StepOutcome RegisterBook::print(const ShownRecord& record, const PrintOutput& output)
{
    const QString name = m_traits.templateName;
    return print(record,
                 m_traits.render ? m_traits.render
                                 : Render([name](QSqlDatabase db, const QSqlRecord& row) {
                                       return renderRecord(db, name, row);
                                   }),
                 output);
}

// The version is checked first, then the marks are written, then the pages are made, in one
// transaction, so a failed render undoes the count. Approval is not tested here.
StepOutcome RegisterBook::print(const ShownRecord& record, const Render& render, const PrintOutput& output)
{
    if (!m_traits.prints())
        return StepOutcome::refused(QStringLiteral("该单据不能打印！"));
    // Asked before the transaction, so a missing printer costs neither a lock nor a count. With no
    // render there are no pages and the question is skipped.
    if (render && !CanPrintTo(output))
        return StepOutcome::refused(NoPrinterRefusal);
    const int key = record.key;
    StepOutcome printed = onLockedRecord(key, m_traits.printFailedText,
                                         [&](const QSqlRecord& row, StepOutcome& out, QSqlError& error) {
        if (changedSince(record, row, out))
            return true;
        out.number = row.value(m_traits.numberColumn).toString();
        out.version = row.value(RowVersionField).toString();
        if (m_traits.onPrint && !m_traits.onPrint(m_db, row, error))
            return false;
        // onPrint and the counter can both run for one register, onPrint first.
        if (m_traits.printKind >= 0 || m_traits.onPrint) {
            if (m_traits.printKind >= 0)
                AddPrintCount(m_db, m_traits.printCountsByKey ? QString::number(key) : out.number,
                              m_traits.printKind, m_operator);
            // the counter writes the record: the dialog goes on from here
            out.version = versionOf(key, error);
            // An empty version is not compared, so handing one out would let the dialog's next
            // step go unchecked; the print fails instead.
            if (out.version.isEmpty())
                return false;
        }
        // The render gets the row as locked, with its values from before onPrint and the counter
        // ran.
        if (render && !PrintInStep(m_db, [&] { return render(m_db, row); }, output, out.number, out, error))
            return false;
        out.status = StepOutcome::Done;
        return true;
    });
    EndPrintStep(printed, m_traits.printFailedText);
    return printed;
}

// The state is tested before the version, so a record approved elsewhere is reported as approved.
// The checks come ahead of the update, which is why a refusal can return true.
StepOutcome RegisterBook::approve(const ShownRecord& record)
{
    if (!m_traits.approves())
        return StepOutcome::refused(QStringLiteral("该单据不需审核！"));
    const int key = record.key;
    return onLockedRecord(key, QStringLiteral("审核出错！"),
                          [&](const QSqlRecord& row, StepOutcome& out, QSqlError& error) {
        if (isApproved(row)) {
            out = StepOutcome::refused(QStringLiteral("该单已审核，不需再审核!"));
            return true;
        }
        if (!isPrinted(row)) {
            out = StepOutcome::refused(m_traits.notPrintedText);
            return true;
        }
        if (changedSince(record, row, out))
            return true;
        QString refusal;
        // The same question as in save, but here the row is not yet written, so a refusal has
        // nothing to roll back.
        if (m_traits.rowRefusal && !m_traits.rowRefusal(m_db, row, refusal, error))
            return false;
        if (!refusal.isEmpty()) {
            out = StepOutcome::refused(refusal);
            return true;
        }
        QString flag;
        // NULL | 2 is NULL in SQL, hence the coalesce: NULL becomes 2, 1 becomes 3 and 5 becomes
        // 7. Under Dates the text stays empty, CheckDate being the mark.
        if (m_traits.state == RegisterStateModel::Bits)
            flag = QStringLiteral("DanjuFlag = coalesce(DanjuFlag, 0) | 2, ");
        else if (m_traits.state == RegisterStateModel::InOutFlags)
            flag = QStringLiteral("InOutFlags = coalesce(InOutFlags, 0) | 2, ");
        if (!RunCached(m_db, QStringLiteral("update ") + m_traits.table + QStringLiteral(" set ") + flag
                                 + QStringLiteral("CheckMan = :man, CheckDate = localtimestamp")
                                 + m_traits.keyCondition(),
                       {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":key"), key}}, &error))
            return false;
        // The hook gets the values read under the lock, so the flag and CheckDate in `row` are
        // those from before the approval.
        if (m_traits.onApprove && !m_traits.onApprove(m_db, row, error))
            return false;
        out.number = row.value(m_traits.numberColumn).toString();
        write_sys_log(m_db, m_operator, m_traits.caption,
                      m_traits.approveLogPrefix + (m_traits.approveLogsKey ? QString::number(key) : out.number));
        out.status = StepOutcome::Done;
        out.approved = true;
        return true;
    });
}

// Printing does not protect a record: one printed but neither approved nor closed can still be
// deleted.
StepOutcome RegisterBook::remove(const ShownRecord& record)
{
    const int key = record.key;
    return onLockedRecord(key, QStringLiteral("删除失败！"),
                          [&](const QSqlRecord& row, StepOutcome& out, QSqlError& error) {
        if (isClosed(row)) {
            out = StepOutcome::refused(m_traits.approvedDeleteText);
            return true;
        }
        if (changedSince(record, row, out))
            return true;
        // Runs while the row still exists, so the member can look up what hangs on it; returning
        // false keeps the record.
        if (m_traits.onRemove && !m_traits.onRemove(m_db, row, error))
            return false;
        // result lines name the record by a cascading key
        if (!RunCached(m_db, QStringLiteral("delete from ") + m_traits.table + m_traits.keyCondition(),
                       {{QStringLiteral(":key"), key}}, &error))
            return false;
        // `row` is a copy in memory, so the number is still at hand for the log after the delete.
        out.number = row.value(m_traits.numberColumn).toString();
        const QString prefix = m_traits.deleteLogPrefix.isEmpty()
                                   ? QStringLiteral("删除") + m_traits.caption + QStringLiteral("单号：")
                                   : m_traits.deleteLogPrefix;
        write_sys_log(m_db, m_operator, m_traits.caption, prefix + out.number);
        out.status = StepOutcome::Done;
        return true;
    });
}
