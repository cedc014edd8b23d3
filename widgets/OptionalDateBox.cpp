#include "widgets/OptionalDateBox.h"

#include "core/SqlBinding.h"

#include <QEvent>
#include <QLineEdit>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");

bool hasTime(const QLineEdit* box)
{
    return box->property("withTime").toBool();
}

class OptionalDateFilter : public QObject
{
public:
    explicit OptionalDateFilter(QLineEdit* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && !OptionalDateOf(m_box).isValid()) {
            const bool withTime = hasTime(m_box);
            if (event->type() == QEvent::FocusIn && !m_box->isReadOnly())
                m_box->setText(withTime ? QStringLiteral("0000-00-00 00:00") : QStringLiteral("0000-00-00"));
            else if (event->type() == QEvent::FocusOut)
                m_box->clear();
            else if (event->type() == QEvent::MouseButtonDblClick && m_box->isEnabled() && !m_box->isReadOnly())
                m_box->setText(withTime ? QDateTime::currentDateTime().toString(MinuteFormat)
                                        : QDate::currentDate().toString(DateFormat));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
};
} // namespace

void MakeOptionalDateBox(QLineEdit* box, bool withTime)
{
    box->setProperty("withTime", withTime);
    box->installEventFilter(new OptionalDateFilter(box));
}

QLineEdit* MakeOptionalDateBox(QWidget* parent, const QString& objectName, bool withTime)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    MakeOptionalDateBox(box, withTime);
    return box;
}

QDateTime OptionalDateOf(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (hasTime(box))
        return QDateTime::fromString(text, MinuteFormat);
    // a typed date may leave out the leading zeros
    QDate d = QDate::fromString(text, DateFormat);
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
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
    const bool shown = d.isValid() && d.date() >= QDate(1901, 1, 2);
    box->setText(!shown ? QString() : d.toString(hasTime(box) ? MinuteFormat : DateFormat));
}
