#include "widgets/OptionalDateBox.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "core/SqlBinding.h"
#include "widgets/LeavingRule.h"

#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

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

// Says why a date was not taken; after the event that found it, so that
// no box opens while the focus is moving.
QString dateRefusal(const QLineEdit* box)
{
    return hasTime(box) ? QStringLiteral("日期时间输入有误，请按“年-月-日 时:分”输入！")
                        : QStringLiteral("日期输入有误，请按“年-月-日”输入！");
}

void refuseDate(QLineEdit* box)
{
    QTimer::singleShot(0, box, [text = dateRefusal(box)] { ShowWarning(text); });
}

// Text that holds no date at all: blank, an input mask's bare separators
// or the untouched template.
bool holdsNothing(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    return text == templateOf(box) || std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

class OptionalDateFilter : public QObject
{
public:
    explicit OptionalDateFilter(QLineEdit* box) : QObject(box), m_box(box)
    {
        // an act that reads the box unleft ends it as leaving does; its
        // refusal is said at once, the box kept to mend
        SetLeavingRule(box, [this] {
            if (m_box->isReadOnly() || !m_box->isEnabled() || settle())
                return true;
            ShowWarning(dateRefusal(m_box));
            m_box->setFocus();
            return false;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return QObject::eventFilter(watched, event);
        const bool editable = !m_box->isReadOnly() && m_box->isEnabled();
        if (event->type() == QEvent::KeyPress && editable) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                paste();
                return true;
            }
            if (masked(m_box) && typeOverMask(m_box, key))
                return true;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            // a date refused on leaving stays to be mended
            if (editable && holdsNothing(m_box)) {
                m_box->setText(templateOf(m_box));
                m_box->setCursorPosition(0);
            }
            break;
        case QEvent::FocusOut:
            if (editable)
                leave(static_cast<QFocusEvent*>(event)->reason());
            else if (!OptionalDateOf(m_box).isValid())
                m_box->clear();
            break;
        case QEvent::MouseButtonDblClick:
            if (editable && !OptionalDateOf(m_box).isValid()) {
                // the server's clock, as every stamp of the road it records
                const QDateTime now = GetServerDateTime();
                m_box->setText(hasTime(m_box) ? now.toString(MinuteFormat) : now.date().toString(DateFormat));
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void show(const QDateTime& d)
    {
        m_box->setText(d.toString(hasTime(m_box) ? MinuteFormat : DateFormat));
    }

    // Pasted text becomes the date it writes, whole; text that writes
    // none is refused and the box kept.
    void paste()
    {
        const QDateTime d = ParseTypedDate(QGuiApplication::clipboard()->text(), hasTime(m_box));
        if (d.isValid())
            show(d);
        else
            refuseDate(m_box);
    }

    // Left: nothing typed clears the box; a date written another way is
    // shown the box's way; a text that is no date is refused and kept.
    void leave(Qt::FocusReason reason)
    {
        if (!settle() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            refuseDate(m_box);
    }

    // False for a text that is no date (kept as typed).
    bool settle()
    {
        if (holdsNothing(m_box)) {
            m_box->clear();
            return true;
        }
        if (OptionalDateOf(m_box).isValid())
            return true;
        const QDateTime d = ParseTypedDate(m_box->text(), hasTime(m_box));
        if (d.isValid())
            show(d);
        return d.isValid();
    }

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

QDateTime ParseTypedDate(const QString& text, bool withTime)
{
    // year, month and day with "-", "/", "." (or 年, 月, 日) between them, or eight
    // digits; then, after blanks or "T", hours and minutes (seconds
    // dropped), or four digits after eight
    static const QRegularExpression shape(QStringLiteral(
        "^\\s*(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{2})(\\d{2}))"
        "(?:(?:\\s+|T)(\\d{1,2}):(\\d{2})(?::\\d{2}(?:\\.\\d+)?)?|(\\d{2})(\\d{2}))?\\s*$"));
    QString written = text;
    written.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    written.remove(QStringLiteral("日"));
    const QRegularExpressionMatch m = shape.match(written);
    if (!m.hasMatch())
        return {};
    const bool separated = !m.captured(2).isEmpty();
    const QDate date(m.captured(1).toInt(), m.captured(separated ? 3 : 5).toInt(),
                     m.captured(separated ? 4 : 6).toInt());
    if (!date.isValid())
        return {};
    if (!withTime)
        return date.startOfDay();
    QTime time(0, 0);
    if (m.capturedLength(7) > 0)
        time = QTime(m.captured(7).toInt(), m.captured(8).toInt());
    else if (m.capturedLength(9) > 0)
        time = QTime(m.captured(9).toInt(), m.captured(10).toInt());
    return time.isValid() ? QDateTime(date, time) : QDateTime();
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
