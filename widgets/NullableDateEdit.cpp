/*
 * The "no date" state lives in the date itself: a date at the edit's minimum means none, so no
 * separate flag can fall out of step. Stepping, digit keys and mouse presses go through
 * startEditing before the base class acts, while a paste sets the date directly.
 */
#include "widgets/NullableDateEdit.h"

#include "widgets/OptionalDateBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// The edit's minimum stands for "no date" and shows blank.
const QDate kNoDate(1901, 1, 1);
} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setMinimumDate(kNoDate);
    // One blank, because Qt takes an empty special text as none set and would show the minimum
    // date.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
}

void NullableDateEdit::setValue(const QVariant& date)
{
    const QDate d = date.isNull() ? QDate() : date.toDate();
    setDate(d.isValid() && d > kNoDate ? d : kNoDate);
}

QVariant NullableDateEdit::value() const
{
    return isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(date());
}

bool NullableDateEdit::isNull() const
{
    return date() <= kNoDate;
}

void NullableDateEdit::startEditing()
{
    if (isNull() && !isReadOnly())
        setDate(QDate::currentDate());
}

void NullableDateEdit::stepBy(int steps)
{
    if (isNull()) {
        startEditing();
        return;
    }
    QDateEdit::stepBy(steps);
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event)
{
    // a pasted date is read whole, written as people write dates
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        const QDateTime pasted = ParseTypedDate(QGuiApplication::clipboard()->text(), false);
        if (pasted.isValid() && pasted.date() > kNoDate)
            setDate(pasted.date());
        // Consumed even when the text writes no date, so the edit keeps its value.
        event->accept();
        return;
    }
    if (isNull() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        startEditing();
        // Today's year is selected first, so the digit passed on below begins a new year.
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent* event)
{
    startEditing();
    QDateEdit::mousePressEvent(event);
}
