/*
 * Reads and edits the numbered entries of the dictionary lists. The reading functions query
 * directly and give back an empty list when the query fails. The changing ones each run a lambda
 * in one transaction; it returns false either with an SQL error or with a refusal set aside
 * beforehand, and finish turns the two into an Outcome. Adding and changing pass through
 * findDuplicate first, whose lock on the list row lasts until that transaction ends.
 */
#include "masterdata/DictionaryService.h"

#include "core/Common.h"
#include "core/DictionaryFlags.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace Dictionary {

namespace {
const QString kUnit = QStringLiteral("DictionaryService");

// Shifts only A to Z by 32, so Q (81) becomes q (113). Other characters, accented and full-width
// letters among them, stay as they are and must match exactly.
QString foldLatin(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// The error has to reach err: a lambda that returns false without one is taken by finish for a
// refusal, not for a failure.
bool exec(QSqlQuery& q, QSqlError& err)
{
    if (q.exec())
        return true;
    err = q.lastError();
    return false;
}

// Whether another entry in use of the list has the text (the list row is
// locked first, so that concurrent adds and changes of one list queue).
bool findDuplicate(QSqlDatabase db, int itemId, int exceptOrder, const QString& text, bool* found, QSqlError& err)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from SBItem where ItemID = ? for update"));
    AddBindValue(q, itemId);
    if (!exec(q, err))
        return false;
    q.prepare(QStringLiteral("select ValueOrder, SBValues from SBItemValue where ItemID = ? and ValueFlags & ? = 0"));
    AddBindValue(q, itemId);
    AddBindValue(q, DictEntryRemoved);
    if (!exec(q, err))
        return false;
    *found = false;
    while (q.next()) {
        // The entry being changed is skipped, so that turning "abc" into "ABC" is no duplicate of
        // itself. Adding passes -1, which matches no number given out here, as those start at 1.
        // The texts are compared here and not in the SQL, to follow the same letter-case rule as
        // sameText.
        if (q.value(0).toInt() != exceptOrder && sameText(q.value(1).toString(), text))
            *found = true;
    }
    return true;
}

// A valid SQL error outranks the refusal and is logged under the name in proc; a plain refusal is
// an ordinary answer and leaves no log entry.
Outcome finish(bool done, const QSqlError& failure, Outcome refusal, const char* proc)
{
    if (done)
        return Outcome::Done;
    if (failure.isValid()) {
        LogError(failure, kUnit, QLatin1String(proc), {});
        return Outcome::Failed;
    }
    return refusal;
}
} // namespace

bool sameText(const QString& a, const QString& b)
{
    return foldLatin(a) == foldLatin(b);
}

QList<List> lists(QSqlDatabase db)
{
    QList<List> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ItemID, ItemName from SBItem order by ItemID"))) {
        LogError(q.lastError(), kUnit, QStringLiteral("lists"), {});
        return out;
    }
    while (q.next())
        out << List{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return out;
}

QStringList texts(QSqlDatabase db, int itemId)
{
    QStringList result;
    // RunCached may hand back a null pointer, which ends the loop at once and leaves the result
    // empty. The texts carry no numbers: a position is only the rank by ValueOrder.
    QSqlQuery* q = RunCached(db, QStringLiteral("select SBValues from SBItemValue where ItemID = :item order by ValueOrder"),
                             {{QStringLiteral(":item"), itemId}});
    while (q && q->next())
        result << q->value(0).toString();
    return result;
}

QList<Entry> entries(QSqlDatabase db, int itemId)
{
    QList<Entry> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ValueOrder, SBValues from SBItemValue where ItemID = ? and ValueFlags & ? = 0 "
                             "order by ValueOrder"));
    AddBindValue(q, itemId);
    AddBindValue(q, DictEntryRemoved);
    if (!q.exec()) {
        LogError(q.lastError(), kUnit, QStringLiteral("entries"), {});
        return out;
    }
    while (q.next())
        out << Entry{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

Outcome add(QSqlDatabase db, int itemId, const QString& text, int* order)
{
    // Starts as Failed, so that an insert that returns no row without raising an error still
    // counts as a failure.
    Outcome refusal = Outcome::Failed;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        bool duplicate = false;
        if (!findDuplicate(db, itemId, -1, text, &duplicate, err))
            return false;
        if (duplicate) {
            refusal = Outcome::Duplicate;
            return false;
        }
        // removed entries count: their numbers are never given again
        QSqlQuery q(db);
        // With entries 1, 2 and 3, of which 3 is removed, the new one gets 4. On an empty list max
        // gives null, coalesce makes it 0 and the number is 1. The list row locked by
        // findDuplicate keeps two concurrent adds from reading the same maximum.
        q.prepare(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) "
                                 "select ?, coalesce(max(ValueOrder), 0) + 1, ?, ? from SBItemValue where ItemID = ? "
                                 "returning ValueOrder"));
        AddBindValue(q, itemId);
        AddBindValue(q, text);
        AddBindValue(q, DictEntryAdded);
        AddBindValue(q, itemId);
        if (!exec(q, err) || !q.next())
            return false;
        // Written before the transaction has ended, so a caller may use the number only when the
        // outcome is Done.
        if (order)
            *order = q.value(0).toInt();
        return true;
    }, &failure);
    return finish(done, failure, refusal, "add");
}

Outcome modify(QSqlDatabase db, int itemId, int order, const QString& text)
{
    // Starts as Missing: when the update meets no row, because the number does not exist or is
    // removed, the lambda returns false without an error and this answer stands.
    Outcome refusal = Outcome::Missing;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        bool duplicate = false;
        if (!findDuplicate(db, itemId, order, text, &duplicate, err))
            return false;
        if (duplicate) {
            refusal = Outcome::Duplicate;
            return false;
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update SBItemValue set SBValues = ? where ItemID = ? and ValueOrder = ? "
                                 "and ValueFlags & ? = 0"));
        AddBindValue(q, text);
        AddBindValue(q, itemId);
        AddBindValue(q, order);
        AddBindValue(q, DictEntryRemoved);
        return exec(q, err) && q.numRowsAffected() == 1;
    }, &failure);
    return finish(done, failure, refusal, "modify");
}

Outcome remove(QSqlDatabase db, int itemId, int order)
{
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery q(db);
        // Sets the one bit and keeps the others, such as DictEntryAdded. The condition on the same
        // bit makes a second removal touch no row, which comes back as Missing.
        q.prepare(QStringLiteral("update SBItemValue set ValueFlags = ValueFlags | ? where ItemID = ? and ValueOrder = ? "
                                 "and ValueFlags & ? = 0"));
        AddBindValue(q, DictEntryRemoved);
        AddBindValue(q, itemId);
        AddBindValue(q, order);
        AddBindValue(q, DictEntryRemoved);
        return exec(q, err) && q.numRowsAffected() == 1;
    }, &failure);
    return finish(done, failure, Outcome::Missing, "remove");
}

} // namespace Dictionary
