#include "widgets/OptionalDateBox.h"

#include <QDate>
#include <QEvent>
#include <QLineEdit>

namespace {
bool isDateText(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d")).isValid();
}

class OptionalDateFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || isDateText(box->text()))
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!box->isReadOnly())
                box->setText(QStringLiteral("0000-00-00"));
            break;
        case QEvent::FocusOut:
            box->clear();
            break;
        case QEvent::MouseButtonDblClick:
            if (box->isEnabled() && !box->isReadOnly())
                box->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            break;
        default:
            break;
        }
        return false;
    }
};
} // namespace

void MakeOptionalDateBox(QLineEdit* box)
{
    box->installEventFilter(new OptionalDateFilter(box));
}
