/*
 * Takes over the program's message sink, so that a message returns with an answer at once instead
 * of waiting for a user. Each message is recorded before the test's callback runs, and the answer
 * is chosen last, so a callback can still queue the answer to the message it is looking at.
 */
#include "tests/support/MessageRecorder.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>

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
    // Held weakly, because the callback may destroy this window before the focus is handed back to
    // it.
    const QPointer<QWidget> before = QApplication::activeWindow();
    if (m_takeFocus) {
        if (!m_box) {
            m_box = std::make_unique<QWidget>();
            m_box->setFocusPolicy(Qt::StrongFocus);
        }
        m_box->setWindowTitle(title);
        m_box->show();
        m_box->activateWindow();
        if (!QTest::qWaitForWindowActive(m_box.get()))
            qWarning("MessageRecorder: the message's window did not become active");
        m_box->setFocus();
    }
    if (m_whileShown)
        m_whileShown(m_messages.last());
    if (m_takeFocus) {
        m_box->hide();
        // the window below comes back as the box closes, after its caller goes on
        if (before)
            before->activateWindow();
    }
    return answerOf(buttons);
}

// A queued answer goes to the next message of whatever kind, so a plain notice uses one up too.
int MessageRecorder::answerOf(MsgButtons buttons)
{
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
