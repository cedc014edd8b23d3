#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// SMS promotion: one advertising text per number of a list or of a number
// range, queued in `dx` as promotion messages, callable without a window.
namespace SmsPromotion {

// The marker a text may hold for the number's last four digits.
inline const QString TailMarker = QStringLiteral("（尾号）");

// The trimmed, non-blank lines of a pasted list.
QStringList listNumbers(const QString& text);
// The first refusal of a number range in the form's order, empty when it
// may be built.
QString rangeRefusal(const QString& prefix, const QString& from, const QString& to);
// The trimmed prefix followed by each number from `from` to `to`, padded
// with zeros to 11 − prefix length digits; none when the end is below the
// start.
QStringList rangeNumbers(const QString& prefix, const QString& from, const QString& to);
// The text with every marker replaced by characters 8 to 11 of the number.
QString textFor(const QString& text, const QString& number);

struct Result
{
    bool ok = false;
    int queued = 0;
    QString error;
};
// Queues one message per number, all in one transaction: for each number the
// text of page pick(texts.size()) (0-based; the first page when there is one
// text), trimmed, with the marker replaced.
Result queue(QSqlDatabase db, const QString& operatorId, const QStringList& numbers, const QStringList& texts,
             const std::function<int(int pages)>& pick);
// A fresh uniform draw from 0 to pages − 1.
int randomPage(int pages);

} // namespace SmsPromotion
