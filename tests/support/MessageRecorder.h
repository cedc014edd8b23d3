#pragma once

#include "core/Messages.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <QQueue>
#include <QString>
#include <QStringList>

// Stands in for the message boxes while it lives: records every message and
// answers questions from a script (Yes when the script is empty).  The newest
// recorder takes the messages; destroying it restores the message boxes.
class MessageRecorder : public MessageSink
{
public:
    struct Message
    {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    MessageRecorder();
    ~MessageRecorder() override;

    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    // Passing notes are kept apart: they are not messages anybody answers.
    void note(const QString& text) override { m_notes << text; }
    const QStringList& notes() const { return m_notes; }

    void answerNext(int answer) { m_answers.enqueue(answer); }
    // Each message takes the focus to a window of its own while it is up, as
    // a real message box does: the form's window goes inactive, its focused
    // input keeps the focus of its window, and no leaving rule runs.
    void takeFocusWhileShown() { m_takeFocus = true; }
    // Runs while each message is up (what a form shows under it).
    void whileShown(std::function<void(const Message&)> look) { m_whileShown = std::move(look); }
    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString& text) const { return texts().contains(text); }
    Message last() const { return m_messages.isEmpty() ? Message{} : m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    int answerOf(MsgButtons buttons);

    QList<Message> m_messages;
    QStringList m_notes;
    QQueue<int> m_answers;
    std::function<void(const Message&)> m_whileShown;
    bool m_takeFocus = false;
    std::unique_ptr<QWidget> m_box;  // the window a message takes the focus to
};
