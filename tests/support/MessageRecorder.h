#pragma once

#include "core/Messages.h"

#include <QList>
#include <QQueue>
#include <QString>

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

    void answerNext(int answer) { m_answers.enqueue(answer); }
    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    bool contains(const QString& text) const { return texts().contains(text); }
    Message last() const { return m_messages.isEmpty() ? Message{} : m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QQueue<int> m_answers;
};
