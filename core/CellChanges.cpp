/*
 * Saves the edited cells of a grid and holds the rules for what may be typed into them.
 * CellRule::accept turns typed input into the value to store or a reason for refusing it, and such
 * values reach SaveCellChanges as one batch. There the rows that carry a version are locked and
 * compared before the first update runs. A refusal leaves the error empty and the row lists say
 * why; ChangedRowsText and GoneRowsText word it for the user. Number and date cells are read
 * through numberOf and dateOf, so values compare alike whatever type they arrived in.
 */
#include "core/CellChanges.h"

#include "core/ColumnLengths.h"
#include "core/Common.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

bool SaveCellChanges(QSqlDatabase db, const QString& table, const QStringList& keyColumns,
                     const QList<CellChange>& changes, QSqlError* error, CellRows* rows)
{
    QStringList where;
    for (const QString& k : keyColumns)
        where << k + QStringLiteral(" = ?");
    // With key columns A and B this reads "A = ? and B = ?". Values are bound by position, so each
    // key must list its values in the order of keyColumns.
    const QString condition = where.join(QStringLiteral(" and "));
    // each row once, in the order first edited
    QList<const CellChange*> byRow;
    for (const CellChange& c : changes) {
        // A key of the wrong length would put the bound values out of step with the placeholders,
        // so the batch is refused before a transaction starts and `rows` is left untouched.
        if (c.key.size() != keyColumns.size())
            return Failed(error, {});
        // Only the first change of a row supplies the version to compare; versions in later
        // changes with the same key are not read.
        const bool seen = std::any_of(byRow.cbegin(), byRow.cend(), [&](const CellChange* r) { return r->key == c.key; });
        if (!seen)
            byRow << &c;
    }
    CellRows found;
    QSqlError failure;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        found = {};
        QSqlQuery q(db);
        // the rows as the grid read them: locked, then compared
        for (const CellChange* r : byRow) {
            // A row without a version is not locked here; if it is gone, its update finds that out
            // below.
            if (r->version.isEmpty())
                continue;
            if (!ExecBound(q, QStringLiteral("select %1 from %2 where %3 for update").arg(RowVersionSql(), table, condition),
                           r->key, err))
                return false;
            if (!q.next())
                found.gone << r->key;
            else if (ChangedSince(r->version, q.value(0).toString()))
                found.changedElsewhere << r->key;
        }
        // Tested after the loop so that the caller learns of every versioned row that changed or
        // vanished, not just the first. No error is set, which tells this refusal from a database
        // failure.
        if (!found.changedElsewhere.isEmpty() || !found.gone.isEmpty())
            return false;
        for (const CellChange& c : changes) {
            QVariantList values{c.value};
            values << c.key;
            if (!ExecBound(q, QStringLiteral("update %1 set %2 = ? where %3 returning %4")
                                  .arg(table, c.field, condition, RowVersionSql()),
                           values, err))
                return false;
            // The batch stops at the first row missing here, unlike the locking pass, which
            // collects them all.
            if (q.size() == 0)
                found.gone << c.key;
            // More than one row means the key does not identify a single row; returning false
            // undoes the update that has just run.
            if (q.size() != 1 || !q.next())
                return false;
            // several cells of a row: the last write's version stands
            const QString version = q.value(0).toString();
            auto it = std::find_if(found.written.begin(), found.written.end(),
                                   [&](const QPair<QVariantList, QString>& w) { return w.first == c.key; });
            if (it == found.written.end())
                found.written.append(qMakePair(c.key, version));
            else
                it->second = version;
        }
        return true;
    }, &failure);
    // the caller shows the failure, once
    if (!done && failure.isValid())
        AppendErrorRecord(QDateTime::currentDateTime(), failure.text(), QStringLiteral("QSqlError"),
                          QStringLiteral("CellChanges"), QStringLiteral("SaveCellChanges"), {});
    // The updates did not stand, so their versions are void; the lists of changed and missing rows
    // stay for the caller's message.
    if (!done)
        found.written.clear();
    if (error)
        *error = failure;
    if (rows)
        *rows = found;
    return done;
}

QString ChangedRowsText(const QStringList& rowNames)
{
    if (rowNames.isEmpty())
        return RecordChangedText;
    return RecordChangedText + QLatin1Char('\n') + QStringLiteral("他人已修改：") + rowNames.join(QStringLiteral("、"));
}

QString GoneRowsText(const QString& kind, const QStringList& rowNames)
{
    QStringList named;
    // Kind "商品" with the names "A " and "B" begins the message with 商品“A”、“B”.
    for (const QString& name : rowNames)
        named << QStringLiteral("“%1”").arg(name.trimmed());
    return kind + named.join(QStringLiteral("、")) + QStringLiteral("已被删除，不能保存！请重新查询后再修改。");
}

namespace {
// A cell's number whatever it was read or typed as; nothing for null.
std::optional<Decimal4> numberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Decimal4>())
        return value.value<Decimal4>();
    if (value.typeId() == QMetaType::QString)
        return Decimal4::parse(value.toString());
    bool ok = false;
    const double v = value.toDouble(&ok);
    // beyond numeric(18,4): no number of the column
    if (!ok || !std::isfinite(v) || std::abs(v) >= 1e15)
        return std::nullopt;
    return Decimal4::fromDouble(v);
}

// A cell's date: a date or time value, or "yyyy-mm-dd" text; invalid for
// anything else.
QDate dateOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    // Ten characters are enough for the date, so "2024-05-01 08:30" reads as 2024-05-01 and the
    // time is ignored.
    return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
}

QString msg(const char* pattern, const QString& title)
{
    // arg fills the lowest-numbered marker, so a pattern that also has %2 keeps it for the
    // caller's next arg.
    return QString::fromUtf8(pattern).arg(title);
}
} // namespace

CellRule CellRule::text(int maxLength)
{
    CellRule rule;
    rule.maxLength = maxLength;
    return rule;
}

CellRule CellRule::date()
{
    CellRule rule;
    rule.kind = Kind::Date;
    return rule;
}

CellRule CellRule::money()
{
    // One smallest unit below 10^14, that is 99999999999999.9999: the 14 digits before the point
    // and 4 after it that numeric(18,4) holds.
    const Decimal4 limit = Decimal4::fromUnits(100'000'000'000'000 * Decimal4::Scale - 1);
    return number(4, Decimal4{} - limit, limit, Blank::Zero);
}

CellRule CellRule::integer()
{
    // Held as qint64 because the int limits multiplied by Scale would overflow an int.
    constexpr qint64 least = std::numeric_limits<int>::min();
    constexpr qint64 greatest = std::numeric_limits<int>::max();
    return number(0, Decimal4::fromUnits(least * Decimal4::Scale), Decimal4::fromUnits(greatest * Decimal4::Scale),
                  Blank::Refused);
}

CellRule CellRule::number(int places, Decimal4 minimum, Decimal4 maximum, Blank blank)
{
    CellRule rule;
    rule.kind = Kind::Number;
    rule.places = places;
    rule.minimum = minimum;
    rule.maximum = maximum;
    rule.blank = blank;
    return rule;
}

std::optional<QVariant> CellRule::accept(const QVariant& typed, const QString& title, QString* refusal) const
{
    auto refuse = [&](const QString& reason) -> std::optional<QVariant> {
        if (refusal)
            *refusal = reason;
        return std::nullopt;
    };
    if (kind == Kind::Date) {
        const QDate date = dateOf(typed);
        // Blank input becomes a null that still carries the date type; other text that is no date
        // is refused.
        if (date.isValid() || typed.toString().trimmed().isEmpty())
            return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
        return refuse(msg("%1不是有效的日期！", title));
    }
    if (kind == Kind::Text) {
        const QString text = typed.toString();
        // The text is not trimmed, so leading and trailing spaces count towards the limit and are
        // stored.
        if (maxLength > 0 && CharacterCount(text) > maxLength)
            return refuse(TooLongText(title, maxLength));
        return QVariant(text);
    }
    auto tooSmall = [&] {
        return refuse(minimum.isZero() ? msg("%1不能为负数！", title)
                                       : msg("%1不能小于%2！", title).arg(minimum.toShortString()));
    };
    auto tooLarge = [&] { return refuse(msg("%1不能大于%2！", title).arg(maximum.toShortString())); };

    const QString text = typed.toString().trimmed();
    Decimal4 value;
    // Blank::Zero has no branch of its own: value stays at zero and goes on to the bounds, so a
    // blank cell is still refused when the minimum is above zero.
    if (text.isEmpty()) {
        if (blank == Blank::Refused)
            return refuse(msg("%1不能为空！", title));
        if (blank == Blank::Null)
            return QVariant(places == 0 ? QMetaType::fromType<int>() : QMetaType::fromType<double>());
    } else if (const std::optional<Decimal4> parsed = Decimal4::parse(text)) {
        value = *parsed;
    } else {
        // more digits than numeric(18,4) holds is a number out of range
        bool ok = false;
        // Tells a number that is too long from text that is no number: twenty nines read as about
        // 1e20 and get the upper-bound message, with a minus sign the lower-bound one, while "abc"
        // is refused as not numeric.
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::abs(v) < 1e14)
            return refuse(msg("%1输入错误，请输入数字！", title));
        return v < 0 ? tooSmall() : tooLarge();
    }
    // Whole-number columns refuse a fraction instead of rounding it: 12.5 is refused, 12.0 passes.
    if (places == 0 && value.units() % Decimal4::Scale != 0)
        return refuse(msg("%1须为整数！", title));
    // Rounding comes before the bounds so that the value tested is the value stored. With two
    // places and a maximum of 100, 100.004 becomes 100.00 and passes, while 100.006 becomes 100.01
    // and is refused.
    if (places > 0 && places < 4)
        value = *Decimal4::parse(value.toString(places));
    if (value.units() < minimum.units())
        return tooSmall();
    if (value.units() > maximum.units())
        return tooLarge();
    if (places > 0)
        return value.toSql();
    const qint64 whole = value.units() / Decimal4::Scale;
    // The value goes out as an int if it survives narrowing; 3000000000 does not and is passed as
    // a 64-bit integer.
    return whole == qint64(int(whole)) ? QVariant(int(whole)) : QVariant(qlonglong(whole));
}

QString CellRule::editText(const QVariant& value) const
{
    if (kind == Kind::Date)
        return dateOf(value).toString(Qt::ISODate);
    if (kind == Kind::Text)
        return value.toString();
    const std::optional<Decimal4> number = numberOf(value);
    return number ? number->toShortString() : QString();
}

bool CellRule::same(const QVariant& a, const QVariant& b) const
{
    if (kind == Kind::Date)
        return dateOf(a) == dateOf(b);
    if (kind == Kind::Text)
        return a.toString() == b.toString();
    // Two nulls are equal, but null and 0 differ, so clearing a cell that held 0 counts as a
    // change.
    return numberOf(a) == numberOf(b);
}
