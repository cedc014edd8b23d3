#include "tests/support/MessageRecorder.h"

#include <QStringList>

MessageRecorder::MessageRecorder() : m_previous(messageSink())
{
    setMessageSink(this);
}

MessageRecorder::~MessageRecorder()
{
    setMessageSink(m_previous);
}

int MessageRecorder::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    m_messages.append({text, title, icon, buttons});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? IDYES : IDOK;
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const Message& m : m_messages)
        list << m.text;
    return list;
}
