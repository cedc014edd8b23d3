/*
 * Builds the phone numbers of a promotion and queues one text per number in `dx`. Numbers come
 * from a pasted list through listNumbers or from a range through rangeNumbers, which relies on
 * rangeRefusal having passed the same input. queue then fixes the text of every number in memory
 * and writes the rows in batches inside one transaction, so a failed batch leaves nothing queued.
 */
#include "customers/SmsPromotion.h"

#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "customers/CustomerSmsKinds.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace SmsPromotion {

namespace {
constexpr int NumberWidth = 11;
// Rows per statement: each binds two values, well inside the server's limit
// of bound values.
constexpr qsizetype RowsPerInsert = 10000;
} // namespace

QStringList listNumbers(const QString& text)
{
    QStringList numbers;
    for (const QString& line : text.trimmed().split(QLatin1Char('\n'))) {
        const QString number = line.trimmed();
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}

QString rangeRefusal(const QString& prefix, const QString& from, const QString& to)
{
    const QString p = prefix.trimmed();
    if (p.isEmpty())
        return QStringLiteral("请输入号码前缀..");
    if (p.size() < 7)
        return QStringLiteral("请输入号码前缀大于等于7位..");
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return QStringLiteral("请输入号码段..");
    // The prefix and the typed digits share 11 places: a prefix of 7 leaves 4, so "12345" is
    // refused.
    if (p.size() + from.trimmed().size() > NumberWidth)
        return QStringLiteral("号码段开始数长度+号码前缀长度不能超过11位..");
    if (p.size() + to.trimmed().size() > NumberWidth)
        return QStringLiteral("号码段结束数长度+号码前缀长度不能超过11位..");
    return {};
}

QStringList rangeNumbers(const QString& prefix, const QString& from, const QString& to)
{
    const QString p = prefix.trimmed();
    const int width = NumberWidth - int(p.size());
    bool fromOk = false;
    bool toOk = false;
    const int start = from.trimmed().toInt(&fromOk);
    const int end = to.trimmed().toInt(&toOk);
    QStringList numbers;
    if (!fromOk || !toOk || width <= 0)
        return numbers;
    numbers.reserve(qMax(0, end - start + 1));
    // The width is a minimum: prefix 1380000 with 12 to 14 gives 13800000012, 13800000013 and
    // 13800000014, but a longer n would not be cut. That is why the length check of rangeRefusal
    // comes first.
    for (int n = start; n <= end; ++n)
        numbers << p + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return numbers;
}

QString textFor(const QString& text, const QString& number)
{
    QString out = text;
    // For 13800000012 the marker becomes "0012"; a number of 7 characters or fewer turns it into
    // nothing.
    return out.replace(TailMarker, number.mid(7, 4));
}

int randomPage(int pages)
{
    return pages > 1 ? int(QRandomGenerator::global()->bounded(pages)) : 0;
}

Result queue(QSqlDatabase db, const QString& operatorId, const QStringList& numbers, const QStringList& texts,
             const std::function<int(int pages)>& pick)
{
    Result result;
    if (texts.isEmpty()) {
        result.ok = true;
        return result;
    }
    // each number draws its own text, so the rows are made here and written
    // by multi-row inserts
    QVariantList values;
    values.reserve(numbers.size() * 2);
    for (const QString& number : numbers) {
        // pick is asked once per number, and only when there is a choice; an answer outside the
        // pages is clamped to the first or last. Drawing before the transaction means a repeated
        // attempt writes the same texts.
        const int page = texts.size() > 1 ? qBound(0, pick(int(texts.size())), int(texts.size()) - 1) : 0;
        values << number << textFor(texts.at(page).trimmed(), number);
    }
    QSqlError failure;
    result.ok = RunInTransaction(db, [&](QSqlError& stepError) {
        // 25000 numbers go out as statements of 10000, 10000 and 5000 rows.
        for (qsizetype first = 0; first < numbers.size(); first += RowsPerInsert) {
            const qsizetype rows = qMin(RowsPerInsert, numbers.size() - first);
            QString sql = QStringLiteral("insert into dx (czy, tjrq, haoma, nr, dxlx, YewuCode) "
                                         "select ?, localtimestamp, v.haoma, v.nr, %1, null from (values ")
                              .arg(SmsPromotionKind);
            for (qsizetype r = 0; r < rows; ++r)
                sql += r == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
            sql += QStringLiteral(") as v(haoma, nr)");
            QSqlQuery q(db);
            q.prepare(sql);
            // The operator's placeholder stands before the value list in the SQL, so it must be
            // bound first.
            AddBindValue(q, operatorId.trimmed());
            // `values` holds number and text in turn, so row i starts at index 2i; the second
            // batch begins at 20000.
            for (qsizetype i = first * 2; i < (first + rows) * 2; ++i)
                AddBindValue(q, values.at(i));
            if (!q.exec()) {
                stepError = q.lastError();
                return false;
            }
        }
        return true;
    }, &failure);
    if (result.ok)
        result.queued = int(numbers.size());
    else
        result.error = failure.text();
    return result;
}

} // namespace SmsPromotion
