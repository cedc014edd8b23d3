/*
 * Keeps a check box and a masked date field in step: the field is enabled only while the box is
 * both enabled and ticked. show() fills the pair from stored values and value() reads it back,
 * while the event filter reacts to focus, double clicks and the box being switched on or off.
 */
#include "widgets/TickedDate.h"

#include "core/Common.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
const QString TickedDateFormat = QStringLiteral("yyyy-MM-dd HH:mm");
} // namespace

TickedDate::TickedDate(const QString& tickText, const QString& tickName, const QString& dateName, QWidget* parent)
    : QObject(parent), tick(new QCheckBox(tickText, parent)), date(new QLineEdit(parent))
{
    tick->setObjectName(tickName);
    date->setObjectName(dateName);
    // The trailing "; " makes a space the blank character. The mask keeps its separators in an
    // untouched field, so its text is never empty and the code tests it with parse() instead.
    date->setInputMask(QStringLiteral("9999-99-99 99:99; "));
    tick->installEventFilter(this);
    date->installEventFilter(this);
    connect(tick, &QCheckBox::toggled, this, [this] { enableDate(); });
    // Connecting emits nothing, so the unticked start has to be applied here.
    enableDate();
}

QHBoxLayout* TickedDate::makeLayout() const
{
    auto* row = new QHBoxLayout;
    row->addWidget(tick);
    row->addWidget(date, 1);
    return row;
}

QDateTime TickedDate::parse(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), TickedDateFormat);
}

void TickedDate::show(bool ticked, const QVariant& stored)
{
    tick->setChecked(ticked);
    const QDateTime time = stored.toDateTime();
    // A stored 1901-01-01 leaves the field blank, while 1901-01-02 00:00 is shown.
    date->setText(ticked && time.isValid() && time.date() >= QDate(1901, 1, 2) ? time.toString(TickedDateFormat)
                                                                                 : QString());
}

QDateTime TickedDate::value() const
{
    return tick->isChecked() ? parse(date->text()) : QDateTime();
}

void TickedDate::enableDate()
{
    date->setEnabled(tick->isEnabled() && tick->isChecked());
}

bool TickedDate::eventFilter(QObject* watched, QEvent* event)
{
    // toggled does not fire when the box is merely enabled or disabled, so that change is caught
    // here.
    if (watched == tick && event->type() == QEvent::EnabledChange) {
        enableDate();
    } else if (watched == date) {
        const bool valid = parse(date->text()).isValid();
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (date->isEnabled() && !valid)
                date->setText(GetServerDateTime().toString(TickedDateFormat));
            break;
        case QEvent::FocusIn:
            // The zeros are no valid date either (month 0), so leaving them untouched clears the
            // field again on FocusOut, and value() stays invalid.
            if (!QDateTime::fromString(date->text().trimmed() + QStringLiteral(":00"),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     .isValid())
                date->setText(QStringLiteral("0000-00-00 00:00"));
            break;
        case QEvent::FocusOut:
            if (!valid)
                date->clear();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
