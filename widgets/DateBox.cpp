/*
 * Makes a plain line edit an optional date box by a property and an event filter. The property,
 * set at creation, says whether the box holds minutes, and its presence marks the box as one of
 * these. The date is kept nowhere but in the text, which the filter and the readers parse anew at
 * each use, so text that does not parse counts as no date.
 */
#include "widgets/DateBox.h"

#include "core/SqlBinding.h"

#include <QEvent>
#include <QLineEdit>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");
// members read it to tell a date box from their other edits
const char* const WithTimeProperty = "withTime";

bool hasTime(const QLineEdit* box)
{
    return box->property(WithTimeProperty).toBool();
}

// Puts the template in on entry, clears it on leave and fills today on a
// double click; the box itself stays a plain line edit.
class DateBoxFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        // The zero template does not parse (there is no month 0), so leaving clears it and a
        // double click replaces it, just as with a half-typed date.
        const bool valid = OptionalDateOf(box).isValid();
        const bool withTime = hasTime(box);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!valid && !box->isReadOnly())
                box->setText(withTime ? QStringLiteral("0000-00-00 00:00") : QStringLiteral("0000-00-00"));
            break;
        case QEvent::FocusOut:
            if (!valid)
                box->clear();
            break;
        case QEvent::MouseButtonDblClick:
            if (!valid && box->isEnabled() && !box->isReadOnly())
                box->setText(withTime ? QDateTime::currentDateTime().toString(MinuteFormat)
                                      : QDate::currentDate().toString(DateFormat));
            break;
        default:
            break;
        }
        // False passes the event on, so the line edit still does its own focus and mouse handling.
        return false;
    }
};
} // namespace

QLineEdit* MakeOptionalDateBox(QWidget* parent, const QString& objectName, bool withTime)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setProperty(WithTimeProperty, withTime);
    // The box is the filter's parent and deletes it.
    box->installEventFilter(new DateBoxFilter(box));
    return box;
}

bool IsOptionalDateBox(const QLineEdit* box)
{
    // Tests presence, not value: a date-only box holds false here.
    return box && box->property(WithTimeProperty).isValid();
}

QDateTime OptionalDateOf(const QLineEdit* box)
{
    if (hasTime(box))
        return QDateTime::fromString(box->text().trimmed(), MinuteFormat);
    const QDate d = QDate::fromString(box->text().trimmed(), DateFormat);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QVariant OptionalDateValue(const QLineEdit* box)
{
    const QDateTime d = OptionalDateOf(box);
    return d.isValid() ? NaiveTime(d) : NullText();
}

void ShowOptionalDate(QLineEdit* box, const QVariant& stored)
{
    const QDateTime d = stored.toDateTime();
    // Seconds are not shown: a stored 10:20:45 appears as 10:20 and reads back as 10:20:00.
    const bool shown = d.isValid() && d.date() >= QDate(1901, 1, 2);
    box->setText(shown ? d.toString(hasTime(box) ? MinuteFormat : DateFormat) : QString());
}
