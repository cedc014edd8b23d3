#include "tests/support/MessageRecorder.h"

#include <QStringList>

MessageRecorder::MessageRecorder()
{
    setMessageSink(this);
}

MessageRecorder::~MessageRecorder()
{
    // A newer recorder may have taken over already; leave it in place.
    if (messageSink() == this)
        setMessageSink(nullptr);
}

int MessageRecorder::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    m_messages.append({text, title, icon, buttons});
    if (m_whileShown)
        m_whileShown(m_messages.last());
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
