/*
 * Number edits are guarded twice. An event filter works out the text that a key, paste or
 * input-method commit would leave and asks NumberInput::accepts before the edit changes. A
 * validator then covers the other ways in, checking characters only. Both are children of the edit
 * and hold their own copy of the rules.
 */
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QValidator>

namespace {
qsizetype placesOf(const QString& text)
{
    // "12.50" gives 5 - 2 - 1 = 2 places; "12." gives 0.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : text.size() - point - 1;
}

// Judges typed and pasted text by the edit's text after it.
class NumberKeyFilter final : public QObject
{
public:
    NumberKeyFilter(QLineEdit* edit, const NumberInput& input) : QObject(edit), m_edit(edit), m_input(input) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        QString typed;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            typed = key->matches(QKeySequence::Paste) ? QApplication::clipboard()->text() : key->text();
            if (typed.isEmpty() || !typed.front().isPrint())
                return false;  // backspace and the keys that type nothing
        } else if (event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            // Text that also replaces characters around the caret can't be foreseen by
            // TextAfterTyping, so it is left to the validator.
            if (input->commitString().isEmpty() || input->replacementLength() != 0)
                return false;
            typed = input->commitString();
        } else {
            return false;
        }
        if (m_edit->isReadOnly() || m_input.accepts(TextAfterTyping(m_edit, typed), m_edit->text()))
            return false;
        // Swallowed whole: a paste with one wrong character changes nothing.
        event->accept();
        return true;
    }

private:
    QLineEdit* m_edit;
    NumberInput m_input;
};

// What reaches the edit by other ways (the context menu's paste, a drop)
// keeps to the edit's characters.
class NumberCharacters final : public QValidator
{
public:
    NumberCharacters(const NumberInput& input, QObject* parent) : QValidator(parent), m_input(input) {}
    State validate(QString& text, int&) const override
    {
        return m_input.charactersOnly(text) ? Acceptable : Invalid;
    }

private:
    NumberInput m_input;
};
} // namespace

bool NumberInput::charactersOnly(const QString& text) const
{
    for (const QChar c : text) {
        // Compared by range because QChar::isDigit also takes the digits of other scripts.
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && !(minus && c == QLatin1Char('-')) && !(point && c == QLatin1Char('.')))
            return false;
    }
    return true;
}

bool NumberInput::accepts(const QString& after, const QString& before) const
{
    if (!charactersOnly(after))
        return false;
    // The last "-" is looked for, so "--1" (index 1) fails as "1-2" does; without one the index is
    // -1.
    if (after.lastIndexOf(QLatin1Char('-')) > 0)
        return false;
    const qsizetype point = after.indexOf(QLatin1Char('.'));
    if (point < 0)
        return true;
    if (after.indexOf(QLatin1Char('.'), point + 1) >= 0)
        return false;
    if (places < 0)
        return true;
    // With places = 2, "1.234" typed over "1.23" is refused (3 > 2), but "9.2345" over "1.2345"
    // passes, since the old text already had 4.
    return point > 0 && placesOf(after) <= std::max<qsizetype>(places, placesOf(before));
}

QString TextAfterTyping(const QLineEdit* edit, const QString& typed)
{
    QString text = edit->text();
    int caret = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        // The cursor may stand at either end of a selection, so insertion goes by its start: "123"
        // with "23" selected and 4 typed gives "14".
        caret = edit->selectionStart();
        text.remove(caret, edit->selectionLength());
    }
    return text.insert(caret, typed);
}

void SetNumberInput(QLineEdit* edit, const NumberInput& input)
{
    edit->installEventFilter(new NumberKeyFilter(edit, input));
    edit->setValidator(new NumberCharacters(input, edit));
}
