#include "widgets/OptionalDateBox.h"

#include "core/Common.h"
#include "core/SqlBinding.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");
const QString DateTemplate = QStringLiteral("0000-00-00");
const QString MinuteTemplate = QStringLiteral("0000-00-00 00:00");

bool hasTime(const QLineEdit* box)
{
    return box->property("withTime").toBool();
}

const QString& templateOf(const QLineEdit* box)
{
    return hasTime(box) ? MinuteTemplate : DateTemplate;
}

// The box holds the mask's shape (the template or a date typed over it):
// digits where the template has them, its separators elsewhere.
bool masked(const QLineEdit* box)
{
    const QString& shape = templateOf(box);
    const QString text = box->text();
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < shape.size(); ++i)
        if (shape[i].isDigit() ? !text[i].isDigit() : text[i] != shape[i])
            return false;
    return true;
}

// The mask "yyyy-mm-dd hh:nn": while the box holds its shape a typed digit
// replaces the digit at the cursor (separators are stepped over), a typed
// separator steps over its own, Backspace and Delete put back "0", and
// other characters are refused.  Keys without text (arrows, Tab, Ctrl+…)
// go to the box as usual.
bool typeOverMask(QLineEdit* box, const QKeyEvent* key)
{
    const QString& shape = templateOf(box);
    QString text = box->text();
    const qsizetype size = text.size();
    const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    const QString typed = key->text();
    if (!erase && (typed.size() != 1 || !typed[0].isPrint()))
        return false;
    qsizetype pos = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    if (box->hasSelectedText() && erase) {
        for (qsizetype i = pos; i < pos + box->selectedText().size() && i < size; ++i)
            if (shape[i].isDigit())
                text[i] = QLatin1Char('0');
    } else if (key->key() == Qt::Key_Backspace) {
        do
            --pos;
        while (pos >= 0 && !shape[pos].isDigit());
        if (pos < 0)
            return true;
        text[pos] = QLatin1Char('0');
    } else if (key->key() == Qt::Key_Delete) {
        while (pos < size && !shape[pos].isDigit())
            ++pos;
        if (pos >= size)
            return true;
        text[pos] = QLatin1Char('0');
    } else if (typed[0].isDigit()) {
        while (pos < size && !shape[pos].isDigit())
            ++pos;
        if (pos >= size)
            return true;
        text[pos++] = typed[0];
        while (pos < size && !shape[pos].isDigit())
            ++pos;
    } else if (pos < size && text[pos] == typed[0] && !shape[pos].isDigit()) {
        ++pos;
    } else {
        return true;
    }
    box->setText(text);
    box->setCursorPosition(int(pos));
    return true;
}

class OptionalDateFilter : public QObject
{
public:
    explicit OptionalDateFilter(QLineEdit* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress && !m_box->isReadOnly() && masked(m_box)
            && typeOverMask(m_box, static_cast<QKeyEvent*>(event)))
            return true;
        if (!OptionalDateOf(m_box).isValid()) {
            if (event->type() == QEvent::FocusIn && !m_box->isReadOnly()) {
                m_box->setText(templateOf(m_box));
                m_box->setCursorPosition(0);
            } else if (event->type() == QEvent::FocusOut) {
                m_box->clear();
            } else if (event->type() == QEvent::MouseButtonDblClick && m_box->isEnabled() && !m_box->isReadOnly()) {
                // the server's clock, as every stamp of the road it records
                const QDateTime now = GetServerDateTime();
                m_box->setText(hasTime(m_box) ? now.toString(MinuteFormat) : now.date().toString(DateFormat));
            }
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
